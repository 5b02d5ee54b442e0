/*
 * Shows the tool's window, chooses a start mode from the command line, lists the Wi-Fi adapters
 * and sets one up. The constructor builds the widgets, does the mode's own work and starts
 * tmStart, whose handler asks a question and then fills the lists. After that, the save button or
 * the automatic search passes the chosen adapter to TWifi's rename, and the window closes.
 * ListBox1 holds the visible lines and the hidden ListBox2 the matching names; their equal row
 * numbers tie a selection to its adapter.
 */
#include "wificfg/wimain.h"

#include "model/acquisitionsettings.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/programnames.h"
#include "platform/desktopidentity.h"
#include "wificfg/dbgtool.h"
#include "wificfg/interfacelist.h"
#include "wificfg/wifiprofile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

// Entries must be lower case: AutomaticSearch lowers the listed line and then compares
// case-sensitively.
const QStringList TForm1::KnownCards = {QStringLiteral("wna3100m"), QStringLiteral("rtl8188eu")};

namespace {

// The target is replaced only by a successful commit, so a failed write keeps the old file. The
// error carries the file name, which WriteFailedText shows to the user.
void writeFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        // not a user text: its file is named to the user in the user's language; what() goes to the trace
        throw IniFileError("Unable to write to " + fileName.toStdString(), fileName);
}

} // namespace

void SetUpToolApplication() {
    QApplication::setApplicationName(QStringLiteral("qzWifiCfg"));
    platform::SetDesktopIdentity();
}

QString ToolProgramFolder(const QString& toolFolder) {
    // The program's rule; the tool has names of its own, so the program's user data folder is
    // made from the program's names.
    const QString data = QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
        kProgramOrganizationName + QLatin1Char('/') + kProgramApplicationName);
    const QString folder = QDir::cleanPath(ProgramFolderOf(toolFolder, data));
    // Both paths went through cleanPath, so a doubled or trailing slash cannot spoil the
    // comparison. The folder is created only when the user data folder was the one chosen.
    if (folder == data) QDir().mkpath(folder);
    return folder;
}

// The backend is dereferenced here to build wifi_, so it must not be null, and TWifi keeps a
// reference to it rather than owning it. An empty programFolder means the tool folder; ProfileMode
// may still replace it.
TForm1::TForm1(QString toolFolder, const QStringList& arguments, std::unique_ptr<WifiBackend> backend,
               TFormTimings timings, QWidget* parent, QString programFolder)
    : QWidget(parent), toolFolder_(std::move(toolFolder)),
      programFolder_(programFolder.isEmpty() ? toolFolder_ : std::move(programFolder)),
      backend_(std::move(backend)), wifi_(std::make_unique<TWifi>(*backend_, toolFolder_)), timings_(timings),
      texts_(TextsForLanguage(0)) {
    setObjectName(QStringLiteral("Form1"));
    resize(624, 292);
    setFont(QFont(QStringLiteral("Verdana")));
    NameWord = svrNameLabel(QLocale::system().language());

    Label1 = new QLabel(tr("1- Sélectionnez l'interface Wifi pour la plateforme"), this);
    Label2 = new QLabel(tr("2 - Cliquez sur \"Enregistrer\""), this);
    ListBox1 = new QListWidget(this);
    ListBox2 = new QListWidget(this);
    ListBox2->hide();
    Button3 = new QPushButton(tr("&Enregistrer"), this);
    Button1 = new QPushButton(tr("&Fermer"), this);
    Button2 = new QPushButton(tr("Relire"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Label2);
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    auto* body = new QHBoxLayout;
    body->addWidget(ListBox1, 1);
    body->addLayout(buttons);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addLayout(body);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);

    // Both timers repeat by default, so each handler stops its own timer before doing anything
    // else.
    tmStart = new QTimer(this);
    tmStart->setInterval(timings_.start);
    connect(tmStart, &QTimer::timeout, this, &TForm1::tmStartTimer);
    tmAutomatic = new QTimer(this);
    tmAutomatic->setInterval(timings_.automatic);
    connect(tmAutomatic, &QTimer::timeout, this, &TForm1::tmAutomaticTimer);

    setWindowTitle(ToolCaption());
    // The interactive set-up follows every mode (started once the mode's own messages are
    // answered); until the adapters are listed the buttons wait.
    SetBusy(true);
    if (arguments.isEmpty()) {
        tmStart->start();
        return;
    }
    commandLine_ = ParseCommandLine(arguments);
    // ProfileMode may open message boxes while still inside the constructor. In automatic mode two
    // timers run side by side, and either may fire first.
    switch (commandLine_.mode) {
    case TStartMode::Automatic:
        tmAutomatic->start();
        break;
    case TStartMode::AlternativeServer:
        wifi_->svrStoreName(commandLine_.svrName);
        traceOut(QStringLiteral("new name ") + commandLine_.svrName);
        break;
    case TStartMode::Profile:
        ProfileMode();
        break;
    case TStartMode::Usage:
        for (const QString& line : UsageText())
            std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        break;
    case TStartMode::Interactive:
        break;
    }
    // Started last because a message box runs its own event loop: a timer started before the
    // switch could put the key question on top of a box that is still open.
    tmStart->start();
}

TForm1::~TForm1() = default;

void TForm1::ProfileMode() {
    const QString ssid = commandLine_.ssid;
    traceOut(QStringLiteral("profile: ") + ssid);
    if (!commandLine_.passwordValid) {
        ShowMessage(texts_.invalidPassword);
        return;
    }
    if (!IsValidSsid(ssid)) {
        // An empty or over-long name would be written over the main program's access point name.
        traceOut(QStringLiteral("invalid profile name"));
        ShowMessage(texts_.invalidSsid);
        return;
    }
    try {
        writeFile(wifi_->ProfileFile(), ProfileXml(ssid));
    } catch (const IniFileError& e) {
        // The board already has its new name: the settings below must still follow it.
        traceOut(QString::fromStdString(e.what()));
        ShowMessage(WriteFailedText(e));
    } catch (const std::exception& e) {
        // The board already has its new name: the settings below must still follow it.
        traceOut(QString::fromStdString(e.what()));
        ShowMessage(QString::fromStdString(e.what()));
    }
    // Without a folder argument only the profile file is written; the settings files and the
    // language stay as they are.
    if (!commandLine_.hasFolder) return;
    const QString folder = commandLine_.folder;
    traceOut(QStringLiteral("path: ") + folder);
    if (folder.isEmpty()) return; // not the current folder by accident
    const QDir dir(folder);
    // From here on SaveAdapterChoice writes into this folder. A folder that does not exist leaves
    // the earlier choice in place.
    if (dir.exists()) programFolder_ = dir.absolutePath();
    // Each file is handled on its own: a missing one is skipped rather than created, and a write
    // error in the first does not keep the second from being updated.
    for (const QString& name : {QStringLiteral("vantribox.ini"), QStringLiteral("vantrid10.ini")}) {
        const QString file = dir.filePath(name);
        if (!QFile::exists(file)) continue;
        try {
            wifi_->svrWriteIniString(file, acqsettings::WifiSvrName, ssid);
        } catch (const IniFileError& e) {
            traceOut(QString::fromStdString(e.what()));
            ShowMessage(WriteFailedText(e));
        }
    }
    ReadLanguage(folder);
}

void TForm1::ReadLanguage(const QString& folder) {
    // The leading :: is needed because the member of the same name hides the free function.
    LanguageIndex = ::ReadLanguage(folder, LanguageIndex);
    ApplyLanguage();
}

void TForm1::ApplyLanguage() {
    texts_ = TextsForLanguage(LanguageIndex);
    // For index 0 or below the widgets keep the captions given in the constructor, while texts_
    // has already been replaced for the messages.
    if (LanguageIndex <= 0) return;
    Label1->setText(texts_.label1);
    Label2->setText(texts_.label2);
    Button1->setText(texts_.close);
    Button3->setText(texts_.save);
    Button2->setText(texts_.listAgain);
}

void TForm1::ShowMessage(const QString& text) {
    // Returns only once the box is answered, but timers and other events are still handled
    // meanwhile. State that their handlers use must be consistent before this is called.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("qzWifiCfg"), text, QMessageBox::Ok, this);
    box.exec();
}

void TForm1::SetBusy(bool busy) {
    Button1->setEnabled(!busy);
    Button2->setEnabled(!busy);
    Button3->setEnabled(!busy);
}

void TForm1::tmStartTimer() {
    // Has to come before the message: the timer repeats, and while the box is open it would fire
    // again and stack up further questions.
    tmStart->stop();
    ShowMessage(texts_.keyQuestion);
    // With this as the context object, the call is dropped if the window is destroyed during the
    // delay.
    QTimer::singleShot(timings_.afterQuestion, this, [this] {
        // Before the listing: the automatic search that may follow it keeps the buttons off.
        SetBusy(false);
        RefreshInterfaces();
    });
}

void TForm1::RefreshInterfaces() {
    ListBox1->clear();
    ListBox2->clear();
    wifi_->svrReadInterfaceName(NameWord);
    if (wifi_->ListingFailed()) ShowMessage(texts_.listingFailed);
    const QStringList lines = wifi_->ReadInterFile();
    // Lines are matched by GUID first; the search by name label is used only when that finds no
    // adapter at all.
    QList<TListedAdapter> adapters = ListInterfacesByGuid(lines);
    if (adapters.isEmpty()) adapters = ListInterfacesByName(lines, NameWord);
    // Adds to both lists in the same step, which keeps their row numbers equal.
    for (const TListedAdapter& a : adapters) {
        ListBox1->addItem(a.line);
        ListBox2->addItem(a.name);
    }
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
    listedOnce_ = true;
    emit InterfacesListed();
    // A search that came due before the first listing runs now. The flag is cleared first, so a
    // later refresh does not start it again.
    if (automaticDue_) {
        automaticDue_ = false;
        AutomaticSearch();
    }
}

void TForm1::tmAutomaticTimer() {
    tmAutomatic->stop();
    // The search needs the adapters: while the key question is still open it waits for the
    // first listing instead of finding nothing.
    if (!listedOnce_) {
        automaticDue_ = true;
        return;
    }
    AutomaticSearch();
}

void TForm1::AutomaticSearch() {
    // The first row that matches a known card wins, and the search ends there even if the set-up
    // fails. A line containing "RTL8188EU", for example, is lowered and matches "rtl8188eu".
    for (int i = 0; i < ListBox1->count(); ++i) {
        const QString line = ListBox1->item(i)->text().toLower();
        for (const QString& card : KnownCards) {
            if (!line.contains(card)) continue;
            traceOut(texts_.adapterFound + card);
            const bool done = wifi_->svrRenameAdapter(ListBox2->item(i)->text(), QStringLiteral("qzwifi"));
            ShowMessage(done ? texts_.adapterFound + card : texts_.setupFailed);
            close();
            return;
        }
    }
    // These four rows go into ListBox1 only. With two adapters listed, rows 2 to 5 have no partner
    // in ListBox2, which is how Button3Click recognises them.
    for (int i = 0; i < 3; ++i)
        ListBox1->addItem(QString());
    ListBox1->addItem(tr(" non trouvé"));
    // Keeps the user from starting a set-up in the time before the window closes itself.
    SetBusy(true);
    QTimer::singleShot(timings_.notFound, this, &QWidget::close);
}

void TForm1::Button1Click() {
    close();
}

void TForm1::Button2Click() {
    RefreshInterfaces();
}

void TForm1::Button3Click() {
    const int index = ListBox1->currentRow();
    // No selection is -1 and passes this test, even when ListBox2 is empty, so the next check can
    // deal with it.
    if (index >= ListBox2->count()) return; // a line of the automatic search's report
    // Nothing selected has two meanings: with an empty list there is nothing to set up and the
    // window closes; otherwise the user is asked to choose and the window stays open.
    if (index < 0) {
        if (ListBox1->count() == 0)
            close();
        else
            ShowMessage(texts_.nothingChosen);
        return;
    }
    // The result is kept for later, because the choice is saved whether or not the set-up worked,
    // and the failure message comes after that.
    const bool done = wifi_->svrRenameAdapter(ListBox2->item(index)->text(), QStringLiteral("qzwifi"));
    // Recorded under the name the system knows it by (the list still holds it).
    SaveAdapterChoice(index);
    if (!done) ShowMessage(texts_.setupFailed);
    // The buttons stay off during the pause and the new listing, so a second click cannot start
    // another rename before the window closes.
    SetBusy(true);
    QTimer::singleShot(timings_.beforeRelist, this, [this] {
        RefreshInterfaces();
        close();
    });
}

void TForm1::SaveAdapterChoice(int index) {
    if (index < 0 || index >= ListBox1->count()) return;
    const QString line = ListBox1->item(index)->text();
    // A line without a colon has no label and value to separate, so nothing is saved for it.
    if (!line.contains(QLatin1Char(':'))) return;
    try {
        TIniFile ini(QDir(programFolder_).filePath(QStringLiteral("qzwificfg.ini")));
        acqsettings::WifiAdapter.WriteValue(ini, ValueOfLine(line));
        // The visible line's value and the interface name go under separate entries; the second is
        // written only if the row has a partner in ListBox2.
        if (index < ListBox2->count())
            acqsettings::WifiInterface.WriteValue(ini, ListBox2->item(index)->text());
    } catch (const IniFileError& e) {
        traceOut(QString::fromStdString(e.what()));
        ShowMessage(WriteFailedText(e));
    }
}

// An error without a file name cannot fill the translated sentence, so its own text is shown
// instead.
QString TForm1::WriteFailedText(const IniFileError& e) const {
    // The trace keeps the English text; the user reads the message in the tool's language.
    return e.File.isEmpty() ? QString::fromStdString(e.what())
                            : texts_.writeFailed.arg(QDir::toNativeSeparators(e.File));
}
