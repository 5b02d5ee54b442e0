#include "app/shell/startup.h"

#include "app/db/leftovers.h"

#include "app/db/database.h"
#include "app/db/databaseopening.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"
#include "app/shell/about.h"
#include "app/shell/application.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "app/shell/translations.h"
#include "model/acquisition.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "model/trace.h"
#include "platform/registered_messages.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

// --- Single instance ------------------------------------------------------------------------

TSingleInstance::TSingleInstance(const QString& programFolder, QObject* parent) : QObject(parent) {
    const QString folder = QDir(programFolder).absolutePath();
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("TfmVantriMain.lock")));
    lock_->setStaleLockTime(0); // only a lock whose process is gone is stale
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    const QByteArray h = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    serverName_ = QStringLiteral("TfmVantriMain-%1-%2").arg(user, QString::fromLatin1(h));
}

TSingleInstance::~TSingleInstance() {
    if (server_) server_->close();
    if (lock_) lock_->unlock();
}

bool TSingleInstance::Acquire() {
    if (lock_->tryLock(0)) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(serverName_); // left behind by a run that died
        if (!server_->listen(serverName_))
            outstring(QStringLiteral("Single instance: cannot listen on %1").arg(serverName_));
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* peer = server_->nextPendingConnection()) {
                connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                    if (peer->canReadLine() && peer->readLine(16).trimmed() == "raise") emit raiseRequested();
                    peer->disconnectFromServer();
                });
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
        return true;
    }
    // Another instance runs: ask it to come forward.
    QLocalSocket s;
    s.connectToServer(serverName_);
    if (s.waitForConnected(1000)) {
        s.write("raise\n");
        s.waitForBytesWritten(1000);
        s.disconnectFromServer();
    }
    return false;
}

QString RunningSiblingProgram(const QString& procFolder) {
    static const QStringList names = {QStringLiteral("trelvo"), QStringLiteral("equilon"),
                                      QStringLiteral("archivon")};
    const QDir proc(procFolder);
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        pid.toInt(&isNumber);
        if (!isNumber) continue;
        QFile f(proc.filePath(pid + QStringLiteral("/comm")));
        if (!f.open(QIODevice::ReadOnly)) continue;
        QString comm = QString::fromUtf8(f.read(64)).trimmed().toLower();
        if (comm.endsWith(QStringLiteral(".exe"))) comm.chop(4);
        for (const QString& n : names)
            if (comm == n) return n.at(0).toUpper() + n.mid(1);
    }
    return {};
}

bool EnsureDefaultUser(TF_Data& data) {
    QSqlQuery q = data.Query();
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM USERS")) || !q.next() || q.value(0).toInt() != 0)
        return false;
    q.finish();
    TDataTable& t = *data.tUser;
    if (!t.Active()) t.Open();
    t.Append();
    t.SetField("NOM", QStringLiteral("ADMIN"));
    t.SetField("PASS_WD", QString());
    t.Post();
    return true;
}

// --- Start-up -------------------------------------------------------------------------------

TVantriStartup::TVantriStartup(TOpenMeasurement& measurement) : measurement_(measurement) {
    ShowError = [](const QString& text) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), text);
    };
}

TVantriStartup::~TVantriStartup() {
    // Reverse order of creation; the main window first (FormDestroy).
    fmVantriMain = nullptr;
    main_.reset();
    fmInputBox = nullptr;
    inputBox_.reset();
    F_Confirm = nullptr;
    confirm_.reset();
    fmInputPhrase = nullptr;
    inputPhrase_.reset();
    F_About = nullptr;
    about_.reset();
    fmDisplay = nullptr;
    display_.reset();
    fmLogin = nullptr;
    login_.reset();
    measurement_.Clear();
    opening_.reset(); // a database being made is finished first
    F_Data = nullptr;
    data_.reset();
    platform::MessageBus::instance().closeEndpoint();
    instance_.reset();
    translations_.reset();
    palette_.reset();
    quitSignals_.reset();
}

void TVantriStartup::InitUnits() {
    InitRunGlobals();
    palette_ = std::make_unique<PaletteOwner>();
    InitSettings();
    QDir().mkpath(ExePath);
}

QStringList TVantriStartup::CreateSettingsFiles() {
    QStringList created;
    const QString main = ExePath + (IniFileName.isEmpty() ? QStringLiteral("vantrid10.ini") : IniFileName);
    const QString options = ExePath + QStringLiteral("options.ini");
    for (const QString& file : {main, options}) {
        if (QFileInfo::exists(file)) continue;
        QSaveFile f(file);
        if (f.open(QIODevice::WriteOnly) && f.commit())
            created << QFileInfo(file).fileName();
        else
            outstring(QStringLiteral("Cannot create %1").arg(file));
    }
    // The settings files are their owner's alone (the main one may hold the database server's
    // password): made so, and restricted again at every start, whoever made them before. Their
    // writes keep the permissions of the file they replace.
    for (const QString& file : {main, options})
        if (QFileInfo::exists(file) &&
            !QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            outstring(QStringLiteral("Cannot restrict %1 to its owner").arg(file));
    // The backup folder the options name by default, so that the backup that a new
    // "options.ini" makes due finds its folder.
    if (created.contains(QStringLiteral("options.ini"))) QDir().mkpath(ExePath + QStringLiteral("data.sav"));
    return created;
}

int TVantriStartup::InstallProgramFiles(const QString& from) {
    const QDir source(from);
    const QDir target(ExePath);
    if (from.isEmpty() || !source.exists() || source.canonicalPath() == target.canonicalPath()) return 0;
    int copied = 0;
    auto install = [&](const QString& relative) {
        const QString to = target.filePath(relative);
        if (QFileInfo::exists(to)) return;
        QDir().mkpath(QFileInfo(to).absolutePath());
        const QString part = to + QStringLiteral(".part");
        QFile::remove(part);
        if (QFile::copy(source.filePath(relative), part) && QFile::rename(part, to))
            ++copied;
        else
            QFile::remove(part);
    };
    static const char* const pages[] = {"FPI.html",    "FPI_EN.html",    "CPEI.html",     "CPEI_EN.html",
                                        "Bessou.html", "Bessou_EN.html", "Bessou_IT.html"};
    for (const char* page : pages)
        if (QFileInfo::exists(source.filePath(QLatin1String(page)))) install(QLatin1String(page));
    QDirIterator it(source.filePath(QStringLiteral("pepites")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink()) install(source.relativeFilePath(it.filePath()));
    }
    return copied;
}

void TVantriStartup::LoadTranslations() {
    if (!translations_) translations_ = std::make_unique<TTranslations>();
    translations_->Install(CurLg);
    // The unit texts were set with the settings, before the catalogues: set them again in the
    // chosen language.
    const TIniFile ini(ExePath + (IniFileName.isEmpty() ? QStringLiteral("vantrid10.ini") : IniFileName));
    InitMetrique(MesureSystem.ReadValue(ini), PressureUnit.ReadValue(ini));
}

TVantriStartup::TResult TVantriStartup::CheckInstance() {
    if (!OneShot) return rsRun;
    instance_ = std::make_unique<TSingleInstance>(ExePath);
    if (!instance_->Acquire()) {
        instance_.reset();
        return rsAlreadyRunning;
    }
    if (!RunningSiblingProgram().isEmpty()) {
        ShowError(tr("Veuillez fermer les autres applications Varonel !"));
        instance_.reset();
        return rsSiblingRunning;
    }
    return rsRun;
}

void TVantriStartup::ApplyStyle() {
    LStyle.name = codeDistrib == 65 ? QStringLiteral("Norda")
                  : ThemeDark       ? QStringLiteral("QZDark")
                                    : QStringLiteral("QZLight");
    // The three looks are the Fusion style with a dark or a light palette.
    // A start that finds the style already set keeps it: replacing it frees the one that the
    // existing widgets were made with.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(s);
    QPalette p = QApplication::style()->standardPalette();
    if (LStyle.name == QLatin1String("QZDark")) {
        p.setColor(QPalette::Window, QColor(45, 45, 48));
        p.setColor(QPalette::WindowText, QColor(230, 230, 230));
        p.setColor(QPalette::Base, QColor(30, 30, 30));
        p.setColor(QPalette::Text, QColor(230, 230, 230));
        p.setColor(QPalette::Button, QColor(60, 60, 64));
        p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        p.setColor(QPalette::AlternateBase, QColor(40, 40, 43));
        p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
        p.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
        p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
        p.setColor(QPalette::Highlight, QColor(42, 130, 218));
        p.setColor(QPalette::HighlightedText, Qt::white);
        p.setColor(QPalette::Link, QColor(100, 170, 240));
        p.setColor(QPalette::BrightText, Qt::red);
        p.setColor(QPalette::Light, QColor(75, 75, 80));
        p.setColor(QPalette::Midlight, QColor(62, 62, 66));
        p.setColor(QPalette::Mid, QColor(50, 50, 53));
        p.setColor(QPalette::Dark, QColor(30, 30, 32));
        p.setColor(QPalette::Shadow, QColor(15, 15, 15));
        // Disabled controls are dimmed: grey text on a background darker than an enabled
        // entry's, never brighter than the enabled look.
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
        p.setColor(QPalette::Disabled, QPalette::Base, QColor(28, 28, 30));
        p.setColor(QPalette::Disabled, QPalette::Button, QColor(50, 50, 53));
        p.setColor(QPalette::Disabled, QPalette::Window, QColor(45, 45, 48));
        p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 70, 74));
        p.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(140, 140, 140));
        p.setColor(QPalette::Disabled, QPalette::Light, QColor(45, 45, 48));
    }
    QApplication::setPalette(p);
    LStyle.windowColor = p.color(QPalette::Window);
    LStyle.labelTextColor = p.color(QPalette::WindowText);
}

void TVantriStartup::StartDatabase() {
    if (opening_ || (data_ && F_Data == data_.get())) return;
    data_ = std::make_unique<TF_Data>();
    // The engine puts in its own handlers of the termination signals when it starts: ours go
    // back in as soon as its thread is done (and again once the module is open).
    const bool watchSignals = quitSignals_ != nullptr;
    // Its thread starts from the first turn of an event loop: once the login window is up, or
    // under a dialog that waits before it (the platform's configuration), or at the first wait
    // for it. On a machine of one or two processors the engine's start would otherwise take the
    // processor from the window.
    opening_ = std::make_unique<TDatabaseOpening>(
        data_->ReadSettings(),
        [watchSignals] {
            if (watchSignals) TQuitSignals::Install();
        },
        nullptr, false);
    QTimer::singleShot(0, opening_.get(), [o = opening_.get()] { o->Start(); });
}

bool TVantriStartup::DatabaseOpeningStarted() const {
    return opening_ && opening_->Started();
}

TVantriStartup::TResult TVantriStartup::OpenDatabase() {
    StartDatabase();
    return FinishDatabase();
}

TVantriStartup::TResult TVantriStartup::FinishDatabase() {
    if (data_ && F_Data == data_.get()) return rsRun; // open already
    StartDatabase();
    const bool opened = data_->DataModuleCreate(*opening_) && data_->Connected();
    // The module has its own connection now (or none): the opening's attachment goes.
    opening_.reset();
    if (quitSignals_) TQuitSignals::Install();
    if (!opened) {
        outstring(data_->ErrorDetail());
        // The run ends with the message: the login windows go first.
        if (F_About) {
            F_About->DatabaseOpened(false);
            F_About->hide();
        }
        ShowError(data_->ErrorMessage());
        data_.reset();
        return rsDatabaseFailed;
    }
    F_Data = data_.get();
    try {
        EnsureDefaultUser(*data_);
    } catch (const std::exception& ex) {
        outstring(QString::fromUtf8(ex.what()));
    }
    // What an import or a save killed last time left behind.
    const TDataFolders f = DataFoldersOf(data_->Settings().DatabasePath());
    const TLeftoverReport left = RemoveLeftovers(
        data_->Session().Database(), {f.VideoPath, f.ScanPath, f.AttachPath, f.CourrierPath, f.KXdocPath});
    for (const QString& file : left.removed)
        outstring(QStringLiteral("Removed leftover %1").arg(file));
    for (const QString& file : left.completed)
        outstring(QStringLiteral("Completed %1").arg(file));
    // And what a backup killed at the last shut-down left in the backup folder.
    const QString backup = prefs::SaveDir.ReadValue(TIniFile(ExePath + QStringLiteral("options.ini")),
                                                    ExePath + QStringLiteral("data.sav"));
    for (const QString& file : RemoveBackupLeftovers(
             backup, {QDir(f.KXdocPath).dirName(), QDir(f.VideoPath).dirName(), QDir(f.ScanPath).dirName()}))
        outstring(QStringLiteral("Removed leftover %1").arg(file));
    // The login windows made meanwhile: the last user, and a login confirmed before.
    if (F_About) F_About->DatabaseOpened(true);
    return rsRun;
}

void TVantriStartup::StartEndpoint() {
    registerSynchroMessages();
    platform::RegisterPrivateMessage(QString::fromLatin1(kMsgTwPatient), TW_PATIENT);
    // (held by another running program of the user, it is taken once that program ends)
    if (!platform::MessageBus::instance().listen())
        outstring(QStringLiteral("Message endpoint not started: another running program holds it, or it "
                                 "cannot be opened"));
}

void TVantriStartup::CreateLoginWindows() {
    login_ = std::make_unique<TfmLogin>();
    fmLogin = login_.get();
    display_ = std::make_unique<TfmDisplay>();
    fmDisplay = display_.get();
    about_ = std::make_unique<TF_About>(fmLogin);
    F_About = about_.get();
    if (opening_) F_About->SetDatabasePending();
    F_About->show();
    F_About->repaint();
    // The window first: the platform's dialog, when it asks for choices, comes over it.
    F_About->ConfigurePlate();
}

TVantriStartup::TResult TVantriStartup::WaitLogin() {
    Progress(10, tr("IDENTIFICATION"));
    QEventLoop loop;
    QObject::connect(fmLogin, &TfmLogin::passWdChanged, &loop, &QEventLoop::quit);
    if (opening_)
        QObject::connect(opening_.get(), &TDatabaseOpening::finished, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
    if (ShowLogin) {
        if (qEnvironmentVariableIntValue("VANTRI_QUIT_AT_LOGIN") == 1) {
            // Used by the smoke test of the program: the login window is up, leave.
            std::fputs("vantri99: login window shown\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, F_About, [] { F_About->close(); });
        }
        // Nothing is loaded while the user logs in (the plate wakes on its own, the database
        // opens on its own thread): the gauge comes back with the loading of the windows.
        if (F_About) F_About->pBar->hide();
    }
    TResult result = rsRun;
    for (;;) {
        // The splash closed, or a termination signal (which may have come before the login
        // window): the run ends.
        if (quitRequested_ || fmLogin->passWdOK == PASSWD_KO) {
            result = rsLoginRefused;
            break;
        }
        if (opening_ && opening_->Finished()) {
            result = FinishDatabase();
            if (result != rsRun) break;
            continue;
        }
        if (!opening_) {
            if (!ShowLogin) fmLogin->passWdOK = PASSWD_OK;
            if (fmLogin->passWdOK == PASSWD_OK) break;
        }
        loop.exec();
    }
    if (ShowLogin && F_About) F_About->pBar->show();
    // A run left at the login still opens its database as every start does (the default user
    // of a new database, what a killed run left behind), or reports that it cannot.
    if (result == rsLoginRefused && opening_ && FinishDatabase() == rsDatabaseFailed) return rsDatabaseFailed;
    if (result != rsRun) return result;
    if (fmLogin->LoggedUser != 0 && SetCurrentUserKey) SetCurrentUserKey(fmLogin->LoggedUser);
    return rsRun;
}

void TVantriStartup::Progress(int step, const QString& text) {
    Steps << text;
    if (F_About) F_About->IncreaseProgressBar(step, text);
}

void TVantriStartup::CreateForms() {
    main_ = std::make_unique<TfmVantriMain>();
    fmVantriMain = main_.get();
    // The shell's own dialogs, small, which every page may ask for.
    inputPhrase_ = std::make_unique<TfmInputPhrase>();
    fmInputPhrase = inputPhrase_.get();
    confirm_ = std::make_unique<TF_Confirm>();
    F_Confirm = confirm_.get();
    inputBox_ = std::make_unique<TfmInputBox>();
    fmInputBox = inputBox_.get();
    // What the other parts add to the main window, then the options.
    CreateFormGroups(main_.get(), 1);
    // The options, created now, start on the last user of the settings file: the user who
    // logged in is the run's user.
    if (fmLogin && fmLogin->passWdOK == PASSWD_OK && fmLogin->LoggedUser != 0 && SetCurrentUserKey)
        SetCurrentUserKey(fmLogin->LoggedUser);
    Progress(40, tr("Chargement de Main"));
    // The page the main window opens on; the other pages are made at their first showing.
    CreateFormGroups(main_.get(), kGroupsWithMainWindow);
    Progress(50, tr("Chargement de Patient"));
    Progress(0, tr("Chargement terminé"));
}

void TVantriStartup::CreateEveryForm() {
    if (!main_) return;
    for (int page = 0; page < TfmVantriMain::kPageCount; ++page)
        main_->CreatePage(page);
}

void TVantriStartup::ShowMain() {
    if (F_About) F_About->Tidy();
    if (instance_)
        QObject::connect(instance_.get(), &TSingleInstance::raiseRequested, main_.get(), [w = main_.get()] {
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            w->show();
            w->raise();
            w->activateWindow();
        });
    if (qEnvironmentVariableIntValue("VANTRI_REPORT_MAIN_SHOWN") == 1) {
        // Used by the tests of the program: every window is made and the main one is up (said
        // from the first event after its show, which a message of its own may still hold).
        QTimer::singleShot(0, main_.get(), [] {
            std::fputs("vantri99: main window shown\n", stdout);
            std::fflush(stdout);
        });
    }
    main_->showMaximized();
}

void TVantriStartup::WatchQuitSignals() {
    if (!quitSignals_) {
        quitSignals_ = std::make_unique<TQuitSignals>();
        QObject::connect(quitSignals_.get(), &TQuitSignals::quitRequested,
                         [this](int number) { QuitOnSignal(number); });
    }
    if (!TQuitSignals::Install()) outstring(QStringLiteral("Termination signals not handled"));
}

namespace {
// After a termination signal, answers "cancel" to every dialog that shows.
class TRejectShownDialogs : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched))
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        }
        return false;
    }
};
} // namespace

void TVantriStartup::QuitOnSignal(int signalNumber) {
    outstring(QStringLiteral("Signal %1: the program ends").arg(signalNumber));
    if (quitRequested_) return;
    quitRequested_ = true;
    // A dialog waiting for an answer (the platform configuration before the login, a
    // question) is answered "cancel", so that its wait ends and the closing work can run.
    // One shown later (the signal may come while the start-up is still creating its windows)
    // is answered as soon as it shows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible() && dialog->windowModality() != Qt::NonModal) dialog->reject();
    }
    rejectShownDialogs_ = std::make_unique<TRejectShownDialogs>();
    qApp->installEventFilter(rejectShownDialogs_.get());
    if (main_) {
        try {
            main_->FormClose();
        } catch (const std::exception& ex) {
            outstring(QString::fromUtf8(ex.what()));
        }
        QCoreApplication::exit(0);
    } else if (F_About && fmLogin && fmLogin->passWdOK == PASSWD_NONE) {
        F_About->close(); // abandons the login wait
    }
}

int TVantriStartup::Exec() {
    WatchQuitSignals();
    InitUnits();
    if (CheckInstance() != rsRun) return 0;
    CreateSettingsFiles();
    LoadTranslations();
    ApplyStyle();
    // The database opens behind the login window; the login wait finishes it.
    StartDatabase();
    StartEndpoint();
    CreateLoginWindows();
    const TResult login = WaitLogin();
    if (login == rsDatabaseFailed) return 1;
    if (login != rsRun || quitRequested_) return 0;
    CreateForms();
    ShowMain();
    if (quitRequested_) return 0;
    return QApplication::exec();
}
