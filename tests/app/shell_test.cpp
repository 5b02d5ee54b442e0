// The start-up, main window, login and users editor, on real embedded databases (or the test
// server) in a temporary program folder.
#include "app/db/schema.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/shell/about.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "common/settings_files.h"
#include "common/tinydisk.h"
#include "dbtest_util.h"
#include "kill_util.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "platform/registered_messages.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPalette>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/types.h>

namespace {

// Runs `answer` once the next modal window is up; a window that never shows fails the test.
void whenModal(std::function<void(QWidget*)> answer) {
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [answer, weak = std::weak_ptr(attempt)](int left) {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            answer(w);
        } else if (left > 0) {
            QTimer::singleShot(10, [self = weak.lock(), left] { (*self)(left - 1); });
        } else {
            ADD_FAILURE() << "no modal window";
        }
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(300); });
}

// Types text key by key, accented letters included (QTest::keyClicks takes ASCII only).
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Closes the next message box and records its text.
void answerMessageBox(QString* text) {
    whenModal([text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << w->metaObject()->className();
        if (text) *text = box->text();
        box->accept();
    });
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("VANTRI_HOME");
        qputenv("VANTRI_HOME", home.path().toLocal8Bit());
        // The database of this program folder: embedded in Data, or on the test server.
        const TDatabaseSettings s = TestDatabaseSettings(QDir(home.path()).filePath("Data"));
        testsettings::WriteSetting(home.path(), datasettings::DirDB, s.dataFolder);
        if (!s.Embedded()) {
            testsettings::WriteSetting(home.path(), datasettings::ServerName, s.host);
            testsettings::WriteSetting(home.path(), datasettings::ServerPort, s.port);
            testsettings::WriteSetting(home.path(), datasettings::ServerPassword, s.password);
        }
        ShellHooks = TShellHooks{};
        ShellWiring = TShellWiring{};
        ClearFormCreations();
        st = std::make_unique<TVantriStartup>(OpenMeasurement());
        st->ShowError = [this](const QString& e) { errors << e; };
        st->InitUnits();
    }
    void TearDown() override {
        st.reset();
        ShellHooks = TShellHooks{};
        ShellWiring = TShellWiring{};
        ClearFormCreations();
        SauvegardeDB = false;
        qputenv("VANTRI_HOME", oldHome);
    }
    // Database, login windows and an accepted login.
    void StartToMain() {
        ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun);
        st->CreateLoginWindows();
        ShowLogin = false;
        ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
        st->CreateForms();
        main = fmVantriMain;
        main->ShowMessage = [this](const QString& m) { messages << m; };
        st->ShowMain();
        firstShowMessages = messages;
        messages.clear();
    }
    int AddUser(const QString& name, const QString& stored) {
        TDataTable& t = *F_Data->tUser;
        t.Append();
        t.SetField("NOM", name);
        t.SetField("PASS_WD", stored);
        t.Post();
        return t.KeyValue().toInt();
    }
    QString StoredPassword(const QString& name) {
        QSqlQuery q = F_Data->Query();
        q.prepare("SELECT PASS_WD FROM USERS WHERE NOM = ?");
        q.addBindValue(name);
        return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString("<none>");
    }
    int AddPatient(const QString& name, int user = 0) {
        TDataTable& t = *F_Data->tPat;
        t.Append();
        t.SetField("NOM", name);
        t.SetField("PRENOM", "Jean");
        if (user) t.SetField("FK_USE", user);
        t.Post();
        return t.KeyValue().toInt();
    }

    QTemporaryDir home;
    QByteArray oldHome;
    std::unique_ptr<TVantriStartup> st;
    QStringList errors;
    QStringList messages;
    QStringList firstShowMessages;
    TfmVantriMain* main = nullptr;
};

// --- Start-up -------------------------------------------------------------------------------

TEST_F(ShellTest, FirstStartCreatesTheDatabaseWithItsDefaultUser) {
    EXPECT_EQ(st->CheckInstance(), TVantriStartup::rsRun);
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun) << errors.join('\n').toStdString();
    ASSERT_NE(F_Data, nullptr);
    EXPECT_TRUE(F_Data->Connected());
    if (!TestServerMode()) {
        EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath("Data/DBVantri.fdb")));
    }
    EXPECT_EQ(StoredPassword("ADMIN"), "");
    // A second start keeps the users it finds.
    EXPECT_FALSE(EnsureDefaultUser(*F_Data));
}

TEST_F(ShellTest, UnreachableDatabaseEndsTheStartWithItsMessage) {
    testsettings::WriteSetting(home.path(), datasettings::ServerName, QStringLiteral("127.0.0.1"));
    testsettings::WriteSetting(home.path(), datasettings::ServerPort, 1); // nothing listens there
    st->InitUnits();
    EXPECT_EQ(st->OpenDatabase(), TVantriStartup::rsDatabaseFailed);
    EXPECT_EQ(F_Data, nullptr);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Erreur à la connexion")) << errors[0].toStdString();
}

TEST_F(ShellTest, SecondInstanceIsRefusedAndRaisesTheFirst) {
    ASSERT_EQ(st->CheckInstance(), TVantriStartup::rsRun);
    ASSERT_NE(st->Instance(), nullptr);
    QSignalSpy raised(st->Instance(), &TSingleInstance::raiseRequested);
    TSingleInstance second(ExePath);
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(raised.wait(5000));
    // Once the first has gone, a new start runs.
    st.reset();
    TSingleInstance third(ExePath);
    EXPECT_TRUE(third.Acquire());
}

TEST_F(ShellTest, SingleInstanceSettingOffLetsTwoRun) {
    OneShot = false;
    EXPECT_EQ(st->CheckInstance(), TVantriStartup::rsRun);
    TVantriStartup other(OpenMeasurement());
    EXPECT_EQ(other.CheckInstance(), TVantriStartup::rsRun);
    EXPECT_EQ(st->Instance(), nullptr);
}

TEST(SiblingPrograms, FoundAmongTheRunningProcesses) {
    QTemporaryDir proc;
    auto process = [&](const char* pid, const char* comm) {
        QDir(proc.path()).mkpath(pid);
        QFile f(QDir(proc.path()).filePath(QString(pid) + "/comm"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(comm);
    };
    process("1", "bash\n");
    process("self", "Trelvo\n"); // not a process number
    EXPECT_EQ(RunningSiblingProgram(proc.path()), "");
    process("77", "EQUILON.EXE\n");
    EXPECT_EQ(RunningSiblingProgram(proc.path()), "Equilon");
}

// --- Login ----------------------------------------------------------------------------------

struct LoginCase {
    const char* user;
    const char* typed;
    bool accepted;
};

TEST_F(ShellTest, SplashLoginAcceptsOnlyTheRightPassword) {
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun);
    AddUser("DUPONT", HashPassWord("Secret1"));
    st->CreateLoginWindows();
    const LoginCase cases[] = {
        {"DUPONT", "Secret1", true},  {"dupont", "Secret1", true},    // the name is upper-cased
        {"DUPONT", "secret1", false}, {"DUPONT", "Secret", false},    // the password keeps its case
        {"DURAND", "Secret1", false}, {"ADMIN", "", true},            // the default user
        {"DUPONT", "Secret 1", true}, {"DUPONT", "Se-cré t1", false}, // space, hyphen, accent dropped
    };
    for (const auto& c : cases) {
        fmLogin->passWdOK = PASSWD_NONE;
        F_About->eLogin->clear();
        QTest::keyClicks(F_About->eLogin, c.user);
        F_About->ePassWd->clear();
        typeText(F_About->ePassWd, QString::fromUtf8(c.typed));
        EXPECT_EQ(F_About->ePassWd->text(), QString(fmLogin->PassWdTmp.size(), '*')) << c.typed;
        QString shown;
        if (!c.accepted) answerMessageBox(&shown);
        F_About->B_Login->click();
        EXPECT_EQ(fmLogin->passWdOK, c.accepted ? PASSWD_OK : PASSWD_NONE) << c.user << " / " << c.typed;
        if (!c.accepted) {
            EXPECT_EQ(shown, "Utilisateur ou mot de passe incorrect !");
        }
    }
    // Backspace keeps the typed password in step with the edit.
    F_About->ePassWd->clear();
    QTest::keyClicks(F_About->ePassWd, "abc");
    QTest::keyClick(F_About->ePassWd, Qt::Key_Backspace);
    EXPECT_EQ(fmLogin->PassWdTmp, "ab");
    EXPECT_EQ(F_About->ePassWd->text(), "**");
}

// Passwords stored by older programs: in clear, and hashed in the earlier form (6-byte salt,
// 12-byte digest, 10,000 iterations; computed with Python's hashlib.pbkdf2_hmac).
struct StoredFormCase {
    const char* name;
    const char* stored;
};

class OlderPasswords : public ShellTest, public ::testing::WithParamInterface<StoredFormCase> {};

TEST_P(OlderPasswords, AreAcceptedAndRewrittenInTodaysFormAtLogin) {
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun);
    const QString old = QString::fromLatin1(GetParam().stored);
    const int key = AddUser("MARTIN", old);
    EXPECT_TRUE(PassWordNeedsRehash(old));
    EXPECT_TRUE(CheckPassWord("Old123", old));
    EXPECT_FALSE(CheckPassWord("Old124", old));
    st->CreateLoginWindows();
    ShowLogin = true;
    QTimer::singleShot(0, [] {
        QTest::keyClicks(F_About->eLogin, "MARTIN");
        QTest::keyClicks(F_About->ePassWd, "Old123");
        F_About->B_Login->click();
    });
    ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
    const QString stored = StoredPassword("MARTIN");
    EXPECT_TRUE(stored.startsWith("$p2$600000$")) << stored.toStdString();
    EXPECT_FALSE(PassWordNeedsRehash(stored));
    EXPECT_FALSE(stored.contains("Old123"));
    EXPECT_TRUE(CheckPassWord("Old123", stored));
    EXPECT_EQ(CurrentUserKey(), key);
    EXPECT_TRUE(st->Steps.contains("IDENTIFICATION"));
}

INSTANTIATE_TEST_SUITE_P(Forms, OlderPasswords,
                         ::testing::Values(StoredFormCase{"ClearText", "Old123"},
                                           StoredFormCase{"EarlierHash", "$p$AQIDBAUGPj1Jtyah24m_qsod"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user who logs in on the splash is the run's user: new patients are his and he is the
// last user written at the end, whatever the settings file said before.
TEST_F(ShellTest, UserWhoLogsInOnTheSplashIsTheRunsUser) {
    const auto savedUserKey = CurrentUserKey;
    const auto savedSetUserKey = SetCurrentUserKey;
    RegisterOptionsForms();
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun);
    const int previous = AddUser("MARTIN", HashPassWord("Other1"));
    const int dupont = AddUser("DUPONT", HashPassWord("Secret1"));
    const QString options = ExePath + "options.ini";
    testsettings::WriteSetting(ExePath, prefs::LastUser, QString::number(previous));
    testsettings::WriteSetting(ExePath, prefs::SaveActive, false); // no backup reminder
    st->CreateLoginWindows();
    ShowLogin = true;
    QTimer::singleShot(0, [] {
        F_About->eLogin->clear();
        QTest::keyClicks(F_About->eLogin, "DUPONT");
        QTest::keyClicks(F_About->ePassWd, "Secret1");
        F_About->B_Login->click();
    });
    ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
    st->CreateForms();
    ASSERT_NE(fmOptions, nullptr);
    EXPECT_EQ(fmOptions->edUser->text().toInt(), dupont);
    EXPECT_EQ(CurrentUserKey(), dupont);
    fmVantriMain->ShowMessage = [](const QString&) {};
    fmVantriMain->FormClose();
    EXPECT_EQ(TIniFile(options).ReadInteger("Options", "LastUser", -1), dupont);
    st.reset();
    CurrentUserKey = savedUserKey;
    SetCurrentUserKey = savedSetUserKey;
}

TEST_F(ShellTest, ClosingTheSplashAbandonsTheLogin) {
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun);
    st->CreateLoginWindows();
    ShowLogin = true;
    QTimer::singleShot(0, [] { F_About->close(); });
    EXPECT_EQ(st->WaitLogin(), TVantriStartup::rsLoginRefused);
    EXPECT_EQ(fmLogin->passWdOK, PASSWD_KO);
}

// --- The start as main runs it --------------------------------------------------------------

// Watches a start run through Exec, as main runs it: the splash's first show and what had been
// made of the database then, and the message boxes (answered at once, their texts kept).
class StartWatch : public QObject {
public:
    explicit StartWatch(QString databaseFile) : databaseFile_(std::move(databaseFile)) {
        qApp->installEventFilter(this);
    }
    ~StartWatch() override { qApp->removeEventFilter(this); }

    bool splashShown = false;
    bool databaseFileAtSplash = false; // the database file had been made when the splash showed
    bool moduleAtSplash = false;       // the database module was open when the splash showed
    QStringList boxes;
    // Run as the splash shows, and from the event loop once it has shown.
    std::function<void()> atSplash, afterSplash;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        if (o->objectName() == QLatin1String("F_About") && !splashShown) {
            splashShown = true;
            databaseFileAtSplash = QFileInfo::exists(databaseFile_);
            moduleAtSplash = F_Data != nullptr;
            if (atSplash) atSplash();
            if (afterSplash) QTimer::singleShot(0, this, afterSplash);
        }
        if (auto* box = qobject_cast<QMessageBox*>(o)) {
            boxes << box->text();
            QTimer::singleShot(0, box, [box] { box->accept(); });
        }
        return false;
    }

private:
    QString databaseFile_;
};

// Runs `check` every few milliseconds from the event loop until it returns true.
void Poll(QObject* context, std::function<bool()> check) {
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check] {
        if (check()) timer->deleteLater();
    });
    timer->start();
}

class StartTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        style = QApplication::style()->name();
        palette = QApplication::palette();
    }
    void TearDown() override {
        ShellTest::TearDown();
        // Exec applies the program's look to the whole application.
        QApplication::setStyle(style);
        QApplication::setPalette(palette);
        // An end of the run asked for before Exec's message loop (the main window's first
        // show runs event loops of its own) leaves the application's "quit now" set, which
        // would end every later event loop of this test program at once: a message loop
        // entered and left clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    QString DatabaseFile() const { return QDir(home.path()).filePath("Data/DBVantri.fdb"); }
    QString style;
    QPalette palette;
};

// A first start makes its database (a second or so with the engine's start) behind the login
// window: the splash shows at once and the window stays live meanwhile. A start left at the
// login before the database was made still finishes it, with its default user, as every
// start does, and the next start opens it.
TEST_F(StartTest, LoginWindowShowsBeforeTheDatabaseIsMade) {
    if (TestServerMode()) GTEST_SKIP() << "the database file is made by the server";
    StartWatch watch(DatabaseFile());
    bool liveWhileMaking = false, engineAtSplash = true;
    // On a machine of one processor the engine's start would take the processor from the
    // window: it waits for the window.
    watch.atSplash = [&] { engineAtSplash = st->DatabaseOpeningStarted(); };
    watch.afterSplash = [&] {
        // The event loop runs while the database is made.
        liveWhileMaking = !QFileInfo::exists(DatabaseFile()) && F_Data == nullptr;
        F_About->close(); // the user leaves at the login
    };
    EXPECT_EQ(st->Exec(), 0);
    EXPECT_TRUE(watch.splashShown);
    EXPECT_FALSE(watch.databaseFileAtSplash);
    EXPECT_FALSE(watch.moduleAtSplash);
    EXPECT_FALSE(engineAtSplash);
    EXPECT_TRUE(liveWhileMaking);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_NE(F_Data, nullptr);
    EXPECT_EQ(StoredPassword("ADMIN"), "");
    st.reset();
    EXPECT_TRUE(QFileInfo::exists(DatabaseFile()));
    EXPECT_FALSE(QFileInfo::exists(DatabaseFile() + ".new"));
    st = std::make_unique<TVantriStartup>(OpenMeasurement());
    st->ShowError = [this](const QString& e) { errors << e; };
    st->InitUnits();
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun) << errors.join('\n').toStdString();
    EXPECT_EQ(StoredPassword("ADMIN"), "");
}

// "Valider" pressed while the database is still being made: the busy cursor shows, nothing is
// refused, what was typed is kept, and the login goes through once the database is open; the
// run goes on to the main window with that user.
TEST_F(StartTest, OkPressedBeforeTheDatabaseIsOpenWaitsThenLogsIn) {
    if (TestServerMode()) GTEST_SKIP() << "the database file is made by the server";
    StartWatch watch(DatabaseFile());
    bool keptAtClick = false, busyAtClick = false;
    bool loggedIn = false, cursorBack = false, userKept = false;
    QStringList boxesBeforeLogin;
    QMetaObject::Connection login;
    watch.afterSplash = [&] {
        login = QObject::connect(fmLogin, &TfmLogin::passWdChanged, [&] {
            if (fmLogin->passWdOK != PASSWD_OK || loggedIn) return;
            loggedIn = true;
            cursorBack = QApplication::overrideCursor() == nullptr;
            userKept = F_About->eLogin->text() == "admin";
            boxesBeforeLogin = watch.boxes;
        });
        QTest::keyClicks(F_About->eLogin, "admin"); // the default user, empty password
        F_About->B_Login->click();
        keptAtClick = fmLogin->passWdOK == PASSWD_NONE && F_Data == nullptr;
        busyAtClick =
            QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        Poll(qApp, [&, since] {
            if (!loggedIn && since->elapsed() > 60000) {
                F_About->close(); // never let in: the run ends
                return true;
            }
            // The main window up and the run in its message loop.
            if (!fmVantriMain || !fmVantriMain->isVisible() || QThread::currentThread()->loopLevel() != 1)
                return false;
            st->QuitOnSignal(SIGTERM); // the end of the session
            return true;
        });
    };
    EXPECT_EQ(st->Exec(), 0);
    QObject::disconnect(login);
    EXPECT_TRUE(watch.splashShown);
    EXPECT_TRUE(keptAtClick);
    EXPECT_TRUE(busyAtClick);
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(cursorBack);
    EXPECT_TRUE(userKept);
    EXPECT_TRUE(boxesBeforeLogin.isEmpty()) << boxesBeforeLogin.join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_NE(F_Data, nullptr);
    QSqlQuery q = F_Data->Query();
    ASSERT_TRUE(q.exec("SELECT PK_USE FROM USERS WHERE NOM = 'ADMIN'") && q.next());
    EXPECT_EQ(CurrentUserKey(), q.value(0).toInt());
}

// A database that cannot be opened or made ends the start with the message it always had and
// the exit code 1, after the login window had shown and once it is gone; "Valider" pressed
// meanwhile refuses nothing.
struct UnopenableCase {
    const char* name;
    std::function<void(const QString& home)> prepare;
    std::function<QString(const QString& home)> message;
    bool okPressed;
};

void PrintTo(const UnopenableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnopenableDatabase : public StartTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableDatabase, IsReportedAsBefore) {
    if (TestServerMode()) GTEST_SKIP() << "embedded databases";
    GetParam().prepare(home.path());
    StartWatch watch(DatabaseFile());
    bool splashGoneAtError = false;
    st->ShowError = [&](const QString& e) {
        errors << e;
        splashGoneAtError = !F_About || !F_About->isVisible();
    };
    watch.afterSplash = [&] {
        if (!GetParam().okPressed) return;
        QTest::keyClicks(F_About->eLogin, "admin");
        F_About->B_Login->click();
    };
    EXPECT_EQ(st->Exec(), 1);
    EXPECT_TRUE(watch.splashShown);
    EXPECT_EQ(errors, QStringList{GetParam().message(home.path())});
    EXPECT_TRUE(splashGoneAtError);
    EXPECT_TRUE(watch.boxes.isEmpty()) << watch.boxes.join('\n').toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(F_Data, nullptr);
    EXPECT_EQ(fmVantriMain, nullptr);
}

QString ConnectionError(const QString& path) {
    return QString::fromUtf8("Erreur à la connexion de \"%1\". Le logiciel ne peut être lancé.").arg(path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenableDatabase,
    ::testing::Values(UnopenableCase{"NotADatabase",
                                     [](const QString& home) {
                                         QDir(home).mkpath("Data");
                                         QFile f(QDir(home).filePath("Data/DBVantri.fdb"));
                                         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                                         f.write(QByteArray(65536, 'x'));
                                     },
                                     [](const QString& home) {
                                         return ConnectionError(QDir(home).filePath("Data/DBVantri.fdb"));
                                     },
                                     true},
                      UnopenableCase{"DataFolderCannotBeMade",
                                     [](const QString& home) {
                                         QFile f(QDir(home).filePath("blocked"));
                                         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                                         testsettings::WriteSetting(home, datasettings::DirDB,
                                                                    QDir(home).filePath("blocked/Data"));
                                     },
                                     [](const QString& home) {
                                         return ConnectionError(
                                             QDir(home).filePath("blocked/Data/DBVantri.fdb"));
                                     },
                                     true},
                      UnopenableCase{"ServerUnreachable",
                                     [](const QString& home) {
                                         testsettings::WriteSetting(home, datasettings::ServerName,
                                                                    QStringLiteral("127.0.0.1"));
                                         // nothing listens there
                                         testsettings::WriteSetting(home, datasettings::ServerPort, 1);
                                     },
                                     [](const QString& home) {
                                         return ConnectionError(QDir(home).filePath("Data/DBVantri.fdb"));
                                     },
                                     false},
                      UnopenableCase{"VersionTooOld",
                                     [](const QString& home) {
                                         TF_Data data;
                                         ASSERT_TRUE(data.DataModuleCreate(
                                             TestDatabaseSettings(QDir(home).filePath("Data"))));
                                         QSqlQuery q = data.Query();
                                         ASSERT_TRUE(q.exec("UPDATE CLEFS SET VERSION = 4.1"));
                                     },
                                     [](const QString&) {
                                         return QString::fromUtf8(
                                             "Version des tables incompatible ! Veuillez faire la mise à "
                                             "jour de la base de données.");
                                     },
                                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Passwords, HashesAreSaltedAndFitTheColumn) {
    const QString a = HashPassWord("Secret1"), b = HashPassWord("Secret1");
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), SchemaTable("USERS").Column("PASS_WD")->size);
    EXPECT_TRUE(CheckPassWord("Secret1", a));
    EXPECT_TRUE(CheckPassWord("Secret1", b));
    EXPECT_FALSE(CheckPassWord("Secret2", a));
    EXPECT_EQ(HashPassWord(""), "");
    EXPECT_FALSE(CheckPassWord("x", ""));
}

// Today's form is standard PBKDF2-HMAC-SHA256 with 600,000 iterations, a 16-byte salt and a
// 32-byte digest: a value computed with Python's hashlib.pbkdf2_hmac verifies.
TEST(Passwords, TodaysFormIsStandardPbkdf2) {
    const QString a = HashPassWord("Secret1");
    const QStringList parts = a.split('$');
    ASSERT_EQ(parts.size(), 5) << a.toStdString();
    EXPECT_EQ(parts[1], "p2");
    EXPECT_EQ(parts[2], "600000");
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1(), QByteArray::Base64UrlEncoding).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[4].toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
    EXPECT_FALSE(PassWordNeedsRehash(a));

    const QString python = "$p2$600000$EBESExQVFhcYGRobHB0eHw$NIj4_ZA1L8CzKbwkhUyxHvTrFYx31Me4g79Hs_X9US8";
    EXPECT_TRUE(CheckPassWord("Secret1", python));
    EXPECT_FALSE(CheckPassWord("Secret2", python));
    // Fewer iterations than today's are rewritten at the next login; a forged count that
    // would make the check run for hours is not a hash at all.
    EXPECT_TRUE(
        PassWordNeedsRehash("$p2$1000$EBESExQVFhcYGRobHB0eHw$NIj4_ZA1L8CzKbwkhUyxHvTrFYx31Me4g79Hs_X9US8"));
    EXPECT_FALSE(
        IsHashedPassWord("$p2$999999999$EBESExQVFhcYGRobHB0eHw$NIj4_ZA1L8CzKbwkhUyxHvTrFYx31Me4g79Hs_X9US8"));
    EXPECT_FALSE(IsHashedPassWord("$p2$600000$not*base64$NIj4"));
}

TEST_F(ShellTest, AdministratorLoginGuardsTheUsersEditor) {
    StartToMain();
    AddUser("DUPONT", HashPassWord("Secret1"));
    // Cancel: no editor.
    whenModal([](QWidget*) { fmLogin->B_Cancel->click(); });
    ShowUserRights(main);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Administrator mode shows ADMIN read-only; a wrong password keeps the dialog open.
    QString shown;
    bool editorShown = false;
    whenModal([&](QWidget*) {
        EXPECT_EQ(fmLogin->eLogin->text(), "ADMIN");
        EXPECT_TRUE(fmLogin->eLogin->isReadOnly());
        QTest::keyClicks(fmLogin->ePassWd, "nope");
        answerMessageBox(&shown);
        fmLogin->B_OK->click();
        // Back in the dialog: the right (empty) password.
        QTimer::singleShot(50, [&] {
            EXPECT_TRUE(fmLogin->isVisible());
            fmLogin->ePassWd->clear();
            whenModal([&](QWidget* w) {
                editorShown = qobject_cast<TfmUser*>(w) != nullptr;
                w->close();
            });
            fmLogin->B_OK->click();
        });
    });
    ShowUserRights(main);
    EXPECT_EQ(shown, "Utilisateur ou mot de passe incorrect !");
    EXPECT_TRUE(editorShown);
}

// The function keys of the users editor act while the search edit or the grid has the focus.
TEST_F(ShellTest, UsersEditorFunctionKeysWorkFromTheSearchEdit) {
    StartToMain();
    const int dupont = AddUser("DUPONT", HashPassWord("Secret1"));
    auto* editor = new TfmUser(main);
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    SetCurrentUserKey(0);
    editor->Search->setFocus();
    QTest::keyClicks(editor->Search, "DUP");
    ASSERT_EQ(F_Data->tUser->AsString("NOM"), "DUPONT");
    QTest::keyClick(editor->Search, Qt::Key_F5); // the current user becomes the run's user
    EXPECT_EQ(CurrentUserKey(), dupont);
    EXPECT_EQ(editor->Search->text(), "DUP");
    editor->dg_User->setFocus();
    QTest::keyClick(editor->dg_User, Qt::Key_F6); // back to the search edit
    EXPECT_TRUE(editor->Search->hasFocus());
    bool asked = false;
    whenModal([&](QWidget*) {
        asked = true;
        fmInputBox->B_Cancel->click();
    });
    QTest::keyClick(editor->Search, Qt::Key_F2);
    EXPECT_TRUE(asked);
    editor->close();
}

TEST_F(ShellTest, UsersEditorRoundTrip) {
    StartToMain();
    const int dupont = AddUser("DUPONT", HashPassWord("Secret1"));
    auto* editor = new TfmUser(main);
    editor->show();
    auto answerInput = [](const QString& name, const QString& pass) {
        whenModal([name, pass](QWidget*) {
            fmInputBox->edName->setText(name);
            fmInputBox->ed2emeChamp->setText(pass);
            EXPECT_EQ(fmInputBox->ed2emeChamp->echoMode(), QLineEdit::Password);
            fmInputBox->B_OK->click();
        });
    };
    // F2: new user, stored upper-case with a hashed password; an existing name is ignored.
    answerInput("durand", "Pw42");
    QTest::keyClick(editor, Qt::Key_F2);
    const QString stored = StoredPassword("DURAND");
    EXPECT_TRUE(IsHashedPassWord(stored));
    EXPECT_TRUE(CheckPassWord("Pw42", stored));
    answerInput("Durand", "Other");
    QTest::keyClick(editor, Qt::Key_F2);
    EXPECT_EQ(StoredPassword("DURAND"), stored);

    // F3 on DURAND: renaming to DUPONT is refused, both rows unchanged.
    ASSERT_TRUE(F_Data->tUser->Locate("NOM", "DURAND"));
    QString shown;
    whenModal([&](QWidget*) {
        EXPECT_EQ(fmInputBox->edName->text(), "DURAND");
        EXPECT_EQ(fmInputBox->ed2emeChamp->text(), ""); // a password is never shown
        fmInputBox->edName->setText("dupont");
        answerMessageBox(&shown);
        fmInputBox->B_OK->click();
    });
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(shown, "Référence existante !");
    EXPECT_EQ(StoredPassword("DURAND"), stored);
    // F3 with a new name and an empty password keeps the password.
    ASSERT_TRUE(F_Data->tUser->Locate("NOM", "DURAND"));
    answerInput("leroy", "");
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(StoredPassword("LEROY"), stored);

    // F4: ADMIN and a user who created patients cannot be deleted; another can.
    ASSERT_TRUE(F_Data->tUser->Locate("NOM", "ADMIN"));
    answerMessageBox(&shown);
    QTest::keyClick(editor, Qt::Key_F4);
    EXPECT_EQ(shown, "Suppression impossible de ADMIN !");
    AddPatient("PAT", dupont);
    ASSERT_TRUE(F_Data->tUser->Locate("NOM", "DUPONT"));
    whenModal([&](QWidget*) {
        EXPECT_EQ(F_Confirm->labMsg->text(), "Voulez-vous vraiment supprimer DUPONT ?");
        answerMessageBox(&shown);
        F_Confirm->B_OK->click();
    });
    QTest::keyClick(editor, Qt::Key_F4);
    EXPECT_EQ(shown, "Cette référence est en cours d'utilisation ... Suppression impossible !");
    ASSERT_TRUE(F_Data->tUser->Locate("NOM", "LEROY"));
    whenModal([](QWidget*) { F_Confirm->B_OK->click(); });
    QTest::keyClick(editor, Qt::Key_F4);
    EXPECT_EQ(StoredPassword("LEROY"), "<none>");

    // Search, then F5 makes the current row the user of the run.
    QTest::keyClicks(editor->Search, "du");
    EXPECT_EQ(editor->Search->text(), "DU");
    EXPECT_EQ(F_Data->tUser->AsString("NOM"), "DUPONT");
    QTest::keyClick(editor, Qt::Key_F5);
    EXPECT_EQ(CurrentUserKey(), dupont);
    EXPECT_TRUE(editor->isVisible());
    editor->close();
}

// --- Main window ----------------------------------------------------------------------------

TEST_F(ShellTest, FormsAreCreatedInGroupsAndPagesDocked) {
    QStringList order;
    RegisterFormCreation(4, "acqui", [&](TfmVantriMain& m) {
        order << "acqui";
        m.DockPage(2, new QLabel("acquisition page"));
    });
    RegisterFormCreation(2, "patient", [&](TfmVantriMain& m) {
        order << "patient";
        EXPECT_TRUE(m.DockPage(0, new QLabel("patient page")));
        EXPECT_FALSE(m.DockPage(6, new QLabel("none", &m)));
    });
    StartToMain();
    // The main window opens on the patient page, made with it; the acquisition page is made at
    // its first showing.
    EXPECT_EQ(order, (QStringList{"patient"}));
    EXPECT_EQ(st->Steps, (QStringList{"IDENTIFICATION", "Chargement de Main", "Chargement de Patient",
                                      "Chargement terminé"}));
    EXPECT_EQ(F_About->pBar->value(), 100);
    EXPECT_FALSE(F_About->isVisible());
    ASSERT_NE(main->Page(0), nullptr);
    EXPECT_EQ(main->Pages->currentWidget(), main->Page(0));
    EXPECT_EQ(main->Page(1), nullptr);
    main->ChargePageControl(1);
    EXPECT_TRUE(main->Pages->currentWidget()->objectName().startsWith("placeholder"));
    EXPECT_EQ(main->lblTitle->text(), "Examen");
    EXPECT_EQ(order, (QStringList{"patient"}));
    main->ChargePageControl(2);
    EXPECT_EQ(order, (QStringList{"patient", "acqui"}));
    ASSERT_NE(main->Page(2), nullptr);
    EXPECT_EQ(main->Pages->currentWidget(), main->Page(2));
    // Made once.
    main->ChargePageControl(0);
    main->ChargePageControl(2);
    EXPECT_EQ(order, (QStringList{"patient", "acqui"}));
}

TEST_F(ShellTest, SimpleModeNavigationStepsAsTheLayoutSays) {
    StartToMain();
    modeExpert = false;
    main->ApplyExpertLayout(false); // whatever mode and window size an earlier test left
    struct Case {
        int typeEasy, from, tag, to;
    };
    const Case cases[] = {{0, 0, 1, 2}, {0, 2, 0, 0}, {0, 2, 1, 3}, {0, 3, 0, 2},
                          {2, 0, 1, 1}, {2, 2, 0, 1}, {2, 1, 0, 0}};
    for (const auto& c : cases) {
        typeEasy = c.typeEasy;
        main->ChargePageControl(c.from);
        main->imgPrecClick(c.tag);
        EXPECT_EQ(main->PageActive, c.to) << c.typeEasy << " " << c.from << " tag " << c.tag;
        EXPECT_EQ(main->CurrentPage(), c.to);
        EXPECT_TRUE(main->PageButtons[c.to]->isChecked());
    }
    typeEasy = 0;
    main->ChargePageControl(0);
    EXPECT_FALSE(main->imgPrec->isVisible());
    main->ChargePageControl(3);
    EXPECT_FALSE(main->imgSuiv->isVisible());
    EXPECT_TRUE(main->imgPat->isVisible());
    // A page button selects its page.
    main->PageButtons[4]->click();
    EXPECT_EQ(main->CurrentPage(), 4);
    EXPECT_EQ(main->lblTitle->text(), "Comparaison");
}

TEST_F(ShellTest, FirstShowCreatesTheDataFolders) {
    StartToMain();
    const TDataFolders f = DataFoldersOf(F_Data->Settings().DatabasePath());
    EXPECT_EQ(KXdocPath, f.KXdocPath);
    EXPECT_TRUE(KXdocPath.endsWith("/Data/Documents/"));
    EXPECT_EQ(AttachPath, KXdocPath + "Attached/");
    EXPECT_EQ(CourrierPath, KXdocPath + "Mails/");
    for (const QString& p : {KXdocPath, VideoPath, ScanPath, AttachPath, CourrierPath})
        EXPECT_TRUE(QDir(p).exists()) << p.toStdString();
    EXPECT_EQ(DataFoldersOf("/srv/Data/DBVantri.fdb").VideoPath, "/srv/Data/Movies/");
    // The offscreen screen is smaller than the layout's 1366 x 768.
    EXPECT_EQ(
        firstShowMessages,
        QStringList{"Votre résolution est trop basse pour garantir le bon affichage des informations."});
}

TEST_F(ShellTest, PractiseSoftwareMessageThroughTheEndpoint) {
    StartToMain();
    const int a = AddPatient("ALPHA"), b = AddPatient("BETA");
    F_Data->tPat->Refresh();
    ASSERT_TRUE(F_Data->tPat->Locate("PK_PAT", a));
    const QString name = "vantri-test-" + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(platform::MessageBus::instance().listen(name));
    QLocalSocket peer;
    peer.connectToServer(name);
    ASSERT_TRUE(peer.waitForConnected(5000));
    // Each line is waited for until the window has handled it (a loaded machine may take
    // longer than a fixed pause); a line the endpoint refuses is given two seconds.
    QSignalSpy received(&platform::MessageBus::instance(), &platform::MessageBus::received);
    auto send = [&](qint64 w) {
        const qsizetype before = received.count();
        peer.write(QByteArray("tw_patient ") + QByteArray::number(w) + " 0\n");
        peer.flush();
        // A refused line is never relayed: then the wait simply ends.
        (void)QTest::qWaitFor([&] { return received.count() > before; }, 2000);
    };
    // A patient key selects that patient.
    send(b);
    EXPECT_EQ(F_Data->tPat->KeyValue().toInt(), b);
    send(999999); // no such patient: nothing happens
    EXPECT_EQ(F_Data->tPat->KeyValue().toInt(), b);
    // While a page edits, the message is refused with the edit-mode message.
    bool editing = true;
    ShellHooks.EditInProgress = [&] { return editing; };
    send(a);
    EXPECT_EQ(F_Data->tPat->KeyValue().toInt(), b);
    EXPECT_EQ(messages.value(0), kMsgEditMode);
    editing = false;
    // Key 0: coupling files, only with the coupling option; then the patient page.
    QStringList folders;
    bool coupling = false;
    ShellWiring.CouplingEnabled = [&] { return coupling; };
    ShellHooks.CheckExchangeFile = [&](const QString& f) {
        folders << f;
        return f == ExePath;
    };
    main->ChargePageControl(3);
    send(0);
    EXPECT_TRUE(folders.isEmpty());
    EXPECT_EQ(main->CurrentPage(), 3);
    coupling = true;
    LinkPath = home.filePath("link") + "/";
    send(0);
    EXPECT_EQ(folders, (QStringList{LinkPath, ExePath}));
    EXPECT_EQ(main->CurrentPage(), 0);
    // During a video-synchronised recording only the capture messages are handled.
    QList<qint64> impacts;
    ShellHooks.VideoSyncRecording = [] { return true; };
    ShellHooks.RecSynchro = [&](qint64 t) { impacts << t; };
    peer.write("qz_impact 0 -1250\n");
    send(a);
    EXPECT_EQ(impacts, QList<qint64>{-1250});
    EXPECT_EQ(F_Data->tPat->KeyValue().toInt(), b);
    platform::MessageBus::instance().closeEndpoint();
}

// A key that does not fit the key column, from a peer or from inside, selects nothing and
// never ends the program; the endpoint refuses values beyond the message parameters.
TEST_F(ShellTest, PractiseSoftwareMessageWithAKeyOutOfRange) {
    StartToMain();
    const int a = AddPatient("ALPHA");
    F_Data->tPat->Refresh();
    ASSERT_TRUE(F_Data->tPat->Locate("PK_PAT", a));
    for (qint64 key : {qint64(9999999999), qint64(2147483648), qint64(4294967295), qint64(-5)}) {
        main->WndProc(TW_PATIENT, key, 0);
        EXPECT_EQ(F_Data->tPat->KeyValue().toInt(), a) << key;
    }
    const QString name = "vantri-test-" + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(platform::MessageBus::instance().listen(name));
    for (const char* line : {"tw_patient 9999999999 0\n", "tw_patient 3000000000 0\n"}) {
        QLocalSocket peer;
        peer.connectToServer(name);
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(line);
        peer.flush();
        QTest::qWait(100);
        EXPECT_EQ(F_Data->tPat->KeyValue().toInt(), a) << line;
    }
    platform::MessageBus::instance().closeEndpoint();
}

// --- Shut-down ------------------------------------------------------------------------------

TEST_F(ShellTest, QuittingWhileEditingKeepsTheProgramRunning) {
    StartToMain();
    ShellHooks.EditInProgress = [] { return true; };
    EXPECT_FALSE(main->close());
    EXPECT_EQ(messages, QStringList{kMsgEditMode});
    ShellHooks.EditInProgress = {};
    whenModal([](QWidget*) { F_Confirm->B_Cancel->click(); });
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(ShellTest, ShutDownBackupCopiesTheDatabaseAndTheFolders) {
    StartToMain();
    AddPatient("SAVED");
    QFile doc(KXdocPath + "letter.txt");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("doc");
    doc.close();
    QDir().mkpath(ScanPath + "sub");
    QFile scan(ScanPath + "sub/scan.jpg");
    ASSERT_TRUE(scan.open(QIODevice::WriteOnly));
    scan.write("scan");
    scan.close();
    QTemporaryDir backup;
    QFile old(QDir(backup.path()).filePath("DBVantri.fdb"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous copy");
    old.close();
    testsettings::WriteSetting(ExePath, prefs::SaveIndex, 7);
    TIniFile options(ExePath + "options.ini");
    SetCurrentUserKey(3);
    SauvegardeDB = true;
    ShellWiring.BackupFolder = [&] { return backup.path(); };
    QString asked;
    whenModal([&](QWidget*) {
        asked = F_Confirm->labMsg->text();
        F_Confirm->B_OK->click();
    });
    // The waiting window's bar follows the copy to its end.
    ASSERT_NE(fmDisplay, nullptr);
    QList<int> bar;
    QObject::connect(fmDisplay->ProgressBar, &QProgressBar::valueChanged, fmDisplay,
                     [&](int v) { bar << v; });
    EXPECT_TRUE(main->close());
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.last(), fmDisplay->ProgressBar->maximum());
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [&](int v) {
        return v > 0 && v < fmDisplay->ProgressBar->maximum();
    })) << "the bar moves during the copy";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_TRUE(asked.startsWith("Voulez-vous quitter ?"));
    EXPECT_TRUE(asked.endsWith("sauvegarder régulièrement votre fichier patient sur un support externe"));
    const QDir b(backup.path());
    EXPECT_TRUE(b.exists("Documents/letter.txt"));
    EXPECT_TRUE(b.exists("Scans/sub/scan.jpg"));
    EXPECT_TRUE(b.exists("Movies"));
    EXPECT_EQ(options.ReadInteger("Options", "SaveIndex", -1), 0);
    EXPECT_EQ(options.ReadInteger("Options", "LastUser", -1), 3);
    // The copy is a database of its own holding the patient.
    st.reset();
    TF_Data copy;
    const TDatabaseSettings s = TestDatabaseSettings(backup.path());
    ASSERT_TRUE(copy.DataModuleCreate(s)) << copy.ErrorDetail().toStdString();
    QSqlQuery q = copy.Query();
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM PATIENT WHERE NOM = 'SAVED'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// A backup that cannot be written (here a folder stands where a copy goes) is told to the
// user, leaves no temporary file and no damaged copy, and stays due: the counter is kept.
TEST_F(ShellTest, ShutDownBackupThatFailsIsToldAndStaysDue) {
    StartToMain();
    QFile doc(KXdocPath + "letter.txt");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("doc");
    doc.close();
    struct Case {
        const char* blocked; // a folder made at this place of the backup folder
        const char* told;    // what the message names
    };
    const Case cases[] = {{"DBVantri.fdb", "la base de données"}, {"Documents/letter.txt", "Documents"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        QTemporaryDir backup;
        const QDir b(backup.path());
        ASSERT_TRUE(b.mkpath(c.blocked));
        QFile old(b.filePath("Scans.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept");
        old.close();
        testsettings::WriteSetting(ExePath, prefs::SaveIndex, 7);
        TIniFile options(ExePath + "options.ini");
        SauvegardeDB = true;
        ShellWiring.BackupFolder = [&] { return backup.path(); };
        messages.clear();
        main->FormClose();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains("a échoué")) << messages.first().toStdString();
        EXPECT_TRUE(messages.first().contains(c.told)) << messages.first().toStdString();
        EXPECT_TRUE(messages.first().contains(QDir::toNativeSeparators(backup.path())));
        EXPECT_EQ(options.ReadInteger("Options", "SaveIndex", -1), 7) << "the backup stays due";
        EXPECT_FALSE(main->BackupFailures().isEmpty());
        EXPECT_TRUE(QFileInfo(b.filePath(c.blocked)).isDir());
        QDirIterator it(backup.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            EXPECT_FALSE(it.next().endsWith(".part")) << it.filePath().toStdString();
        EXPECT_EQ(QFileInfo(b.filePath("Scans.txt")).size(), 4);
    }
}

// A backup on a full disk says that the disk is full, as every other write of the program
// does, besides what could not be copied; it leaves nothing half-copied and stays due.
TEST_F(ShellTest, ShutDownBackupOnAFullDiskSaysSo) {
    TTinyDisk disk(256);
    SKIP_WITHOUT_TINY_DISK(disk);
    StartToMain();
    // A document bigger than the disk: it fills up whatever the database's size.
    QFile doc(KXdocPath + "scan.pdf");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write(QByteArray(512 * 1024, 'x'));
    doc.close();
    testsettings::WriteSetting(ExePath, prefs::SaveIndex, 7);
    TIniFile options(ExePath + "options.ini");
    SauvegardeDB = true;
    ShellWiring.BackupFolder = [&] { return disk.Path(); };
    messages.clear();
    main->FormClose();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("a échoué")) << messages.first().toStdString();
    EXPECT_EQ(messages.first().count("Le disque est plein"), 1) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains("Documents")) << messages.first().toStdString();
    EXPECT_EQ(options.ReadInteger("Options", "SaveIndex", -1), 7) << "the backup stays due";
    QDirIterator it(disk.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_FALSE(it.next().endsWith(".part")) << it.filePath().toStdString();
    EXPECT_FALSE(QFileInfo::exists(disk.Path("Documents/scan.pdf")));
}

namespace {
const char* const kBackupKillEnv = "VANTRI_BACKUPKILL_CHILD";
}

// The child of KilledDuringABackupLeavesNoPartAfterTheNextStart: runs the program of the
// folder it is given and backs it up at shut-down, again and again.
TEST_F(ShellTest, BackupKillChildBacksUp) {
    const QString folder = qEnvironmentVariable(kBackupKillEnv);
    if (folder.isEmpty()) GTEST_SKIP() << "child process of KilledDuringABackupLeavesNoPartAfterTheNextStart";
    st.reset();
    qputenv("VANTRI_HOME", folder.toLocal8Bit());
    st = std::make_unique<TVantriStartup>(OpenMeasurement());
    st->ShowError = [this](const QString& e) { errors << e; };
    st->InitUnits();
    StartToMain();
    SauvegardeDB = true;
    const QString backup = QDir(folder).filePath("backup");
    ShellWiring.BackupFolder = [backup] { return backup; };
    for (int n = 1;; ++n) {
        std::printf("saving %d\n", n);
        std::fflush(stdout);
        main->FormClose();
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}

// A program killed while it backs up leaves its temporary copies in the backup folder; the
// next start removes them, and the copies that were finished stay whole.
TEST_F(ShellTest, KilledDuringABackupLeavesNoPartAfterTheNextStart) {
    if (!qEnvironmentVariableIsEmpty(kBackupKillEnv)) GTEST_SKIP();
    if (TestServerMode()) GTEST_SKIP() << "a server's database is copied by gbak, a process of its own";
    const QString backup = QDir(home.path()).filePath("backup");
    ASSERT_TRUE(QDir().mkpath(backup));
    testsettings::WriteSetting(home.path(), prefs::SaveDir, backup);
    // A film long enough for kills to land in its copy too, and a file of the user's in the
    // backup folder whose name ends in ".part", which is not the backup's and stays.
    const TDataFolders f =
        DataFoldersOf(TestDatabaseSettings(QDir(home.path()).filePath("Data")).DatabasePath());
    ASSERT_TRUE(QDir().mkpath(f.VideoPath));
    QFile film(f.VideoPath + "walk.avi");
    ASSERT_TRUE(film.open(QIODevice::WriteOnly));
    for (int mib = 0; mib < 48; ++mib)
        film.write(QByteArray(1 << 20, char(mib)));
    film.close();
    QFile own(QDir(backup).filePath("notes.part"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    st.reset(); // the child runs the program of this folder

    qint64 saveMs = 300;
    int parts = 0;
    for (double fraction : {0.02, 0.1, 0.5, 0.9}) {
        SCOPED_TRACE(fraction);
        const int saved =
            KillDuringSave("ShellTest.BackupKillChildBacksUp", kBackupKillEnv, home.path(), fraction, saveMs);
        ASSERT_GE(saved, 1);
        QDirIterator left(backup, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (left.hasNext())
            if (left.next().endsWith(".part") && !left.filePath().endsWith("/notes.part")) ++parts;
        // The next start.
        st = std::make_unique<TVantriStartup>(OpenMeasurement());
        st->ShowError = [this](const QString& e) { errors << e; };
        st->InitUnits();
        ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun);
        QDirIterator it(backup, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            EXPECT_TRUE(!file.endsWith(".part") || file.endsWith("/notes.part")) << file.toStdString();
        }
        EXPECT_EQ(QFileInfo(QDir(backup).filePath("notes.part")).size(), 4);
        if (QFileInfo::exists(QDir(backup).filePath("Movies/walk.avi"))) {
            EXPECT_EQ(QFileInfo(QDir(backup).filePath("Movies/walk.avi")).size(), 48 << 20);
        }
        st.reset();
        // The copy of the database that is there is a whole database.
        TF_Data copy;
        ASSERT_TRUE(copy.DataModuleCreate(TestDatabaseSettings(backup))) << copy.ErrorDetail().toStdString();
    }
    EXPECT_GT(parts, 0) << "no kill landed inside a copy";
}

TEST_F(ShellTest, ShutDownWithoutBackupFolderOrOptionsFile) {
    StartToMain();
    struct Case {
        bool due, optionsFile, folderExists;
        int expectedIndex; // -1: not written
    };
    const Case cases[] = {
        {true, true, false, 0}, {false, true, true, 8}, {false, true, false, 0}, {false, false, true, -1}};
    for (const auto& c : cases) {
        const QString options = ExePath + "options.ini";
        QFile::remove(options);
        if (c.optionsFile) testsettings::WriteSetting(ExePath, prefs::SaveIndex, 7);
        QTemporaryDir backup;
        const QString folder = c.folderExists ? backup.path() : backup.filePath("missing");
        SauvegardeDB = c.due;
        ShellWiring.BackupFolder = [folder] { return folder; };
        main->FormClose();
        EXPECT_EQ(QFile::exists(options), c.optionsFile);
        EXPECT_EQ(TIniFile(options).ReadInteger("Options", "SaveIndex", -1), c.expectedIndex);
        EXPECT_FALSE(QDir(backup.path()).exists("DBVantri.fdb"));
    }
}

// --- The program itself ---------------------------------------------------------------------

QString ProgramPath() {
    const QString p = QDir(QCoreApplication::applicationDirPath()).filePath("../vantri99");
    return QFile::exists(p) ? QDir::cleanPath(p) : QString();
}

TEST(Program, StartsToTheLoginWindowAndLeaves) {
    const QString exe = ProgramPath();
    if (exe.isEmpty()) GTEST_SKIP() << "vantri99 not built";
    QTemporaryDir home;
    // A platform saved as complete (the simulated board on USB) is initialised without a
    // dialog before the login.
    {
        testsettings::WriteSetting(home.path(), acqsettings::Simulation, true);
        testsettings::WriteSetting(home.path(), prefs::Carte, 1);
        testsettings::WriteSetting(home.path(), acqsettings::Matrice, 1);
        testsettings::WriteSetting(home.path(), prefs::Interface, 0);
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTRI_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VANTRI_QUIT_AT_LOGIN", "1");
    p.setProcessEnvironment(env);
    p.start(exe, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("login window shown"));
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath("Data/DBVantri.fdb")));

    // A second start while one runs ends at once and asks the first to come forward.
    TSingleInstance first(home.path() + "/");
    ASSERT_TRUE(first.Acquire());
    QSignalSpy raised(&first, &TSingleInstance::raiseRequested);
    p.start(exe, {});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(p.readAllStandardOutput().contains("login window shown"));
    EXPECT_TRUE(raised.count() > 0 || raised.wait(5000));
}

} // namespace

// SIGTERM and SIGINT end the program as a normal close does (exit code 0, the closing work
// done, the database closed), at the login wait and with the main window up.
TEST(Program, TerminationSignalsEndTheRunCleanly) {
    const QString exe = ProgramPath();
    if (exe.isEmpty()) GTEST_SKIP() << "vantri99 not built";
    if (TestServerMode()) GTEST_SKIP() << "the program runs embedded";
    struct Case {
        int signal;
        bool login;                // at the login wait, else with the main window shown
        bool platformSaved = true; // else the platform configuration waits before the login
    };
    for (const Case c : {Case{SIGTERM, false}, Case{SIGINT, true}, Case{SIGTERM, true, false}}) {
        SCOPED_TRACE(c.signal);
        QTemporaryDir home;
        const QDir h(home.path());
        if (c.platformSaved) {
            // A platform saved as complete: no configuration dialog before the login.
            testsettings::WriteSetting(h.path(), acqsettings::Simulation, true);
            testsettings::WriteSetting(h.path(), prefs::Carte, 1);
            testsettings::WriteSetting(h.path(), acqsettings::Matrice, 1);
            testsettings::WriteSetting(h.path(), prefs::Interface, 0);
        }
        if (!c.login) {
            testsettings::WriteSetting(h.path(), CurLg, 1);
            testsettings::WriteSetting(h.path(), ShowLogin, false);
            testsettings::WriteSetting(h.path(), prefs::SaveIndex, 7);
            testsettings::WriteSetting(h.path(), prefs::SaveActive, false);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTRI_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (!c.login) env.insert("VANTRI_REPORT_MAIN_SHOWN", "1");
        p.setProcessEnvironment(env);
        p.start(exe, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        if (c.login) {
            // The login wait follows the database's creation.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return QFileInfo::exists(h.filePath("Data/DBVantri.fdb")); }, 60000));
            QTest::qWait(3000);
        } else {
            // Every window is made and the main one is up.
            QByteArray out;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    out += p.readAllStandardOutput();
                    return out.contains("main window shown") || p.state() != QProcess::Running;
                },
                120000));
            ASSERT_TRUE(out.contains("main window shown")) << p.readAllStandardError().toStdString();
        }
        ASSERT_EQ(p.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(30000)) << "still running after the signal";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        if (!c.login) {
            EXPECT_EQ(TIniFile(h.filePath("options.ini")).ReadInteger("Options", "SaveIndex", -1), 0);
        }
        // The database was closed properly: another connection opens it and finds its user.
        TF_Data again;
        TDatabaseSettings embedded;
        embedded.dataFolder = h.filePath("Data");
        ASSERT_TRUE(again.DataModuleCreate(embedded)) << again.ErrorDetail().toStdString();
        QSqlQuery q = again.Query();
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM USERS") && q.next());
        EXPECT_GE(q.value(0).toInt(), 1);
    }
}

// A media backend of Qt Multimedia that cannot load (no such plug-in; GStreamer without its
// plug-ins, which crashes on its first player) ends nothing: the program makes every window,
// shows the main one, keeps running and ends cleanly.
TEST(Program, AMediaBackendThatCannotLoadEndsNothing) {
    const QString exe = ProgramPath();
    if (exe.isEmpty()) GTEST_SKIP() << "vantri99 not built";
    if (TestServerMode()) GTEST_SKIP() << "the program runs embedded";
    QTemporaryDir emptyGst;
    ASSERT_TRUE(emptyGst.isValid());
    struct Case {
        const char* backend;
        bool noGstPlugins;
    };
    for (const Case c : {Case{"nosuchbackend", false}, Case{"gstreamer", true}}) {
        SCOPED_TRACE(c.backend);
        QTemporaryDir home;
        const QDir h(home.path());
        {
            testsettings::WriteSetting(h.path(), acqsettings::Simulation, true);
            testsettings::WriteSetting(h.path(), prefs::Carte, 1);
            testsettings::WriteSetting(h.path(), acqsettings::Matrice, 1);
            testsettings::WriteSetting(h.path(), prefs::Interface, 0);
            testsettings::WriteSetting(h.path(), CurLg, 1);
            testsettings::WriteSetting(h.path(), ShowLogin, false);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTRI_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VANTRI_REPORT_MAIN_SHOWN", "1");
        env.insert("QT_MEDIA_BACKEND", c.backend);
        if (c.noGstPlugins) {
            env.insert("GST_PLUGIN_SYSTEM_PATH_1_0", emptyGst.path());
            env.remove("GST_PLUGIN_PATH_1_0");
            env.remove("GST_PLUGIN_PATH");
        }
        p.setProcessEnvironment(env);
        p.start(exe, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        QByteArray out;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                out += p.readAllStandardOutput();
                return out.contains("main window shown") || p.state() != QProcess::Running;
            },
            120000));
        ASSERT_EQ(p.state(), QProcess::Running)
            << "exit " << p.exitCode() << " status " << p.exitStatus() << "\n"
            << p.readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains("main window shown"));
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(30000)) << "still running after the signal";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
}
