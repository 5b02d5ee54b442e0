/*
 * Drives the window of the Wi-Fi tool from its arguments to its closing, with a fake backend in
 * place of the system's adapters. The fixture builds the form over temporary folders with no
 * delays, a timer answers its message boxes, and the tests wait for the buttons to come alive or
 * for the window to hide. They then compare the texts shown, the backend calls, the trace and the
 * files left in the folders. The trace list, the message handler, the environment and the
 * application names belong to the whole process, so their changes are kept within a test.
 */
#include "model/globals.h"
#include "model/inifile.h"
#include "model/programnames.h"
#include "print_qstring.h"
#include "wificfg/dbgtool.h"
#include "wificfg/fakewifibackend.h"
#include "wificfg/language.h"
#include "wificfg/wifiprofile.h"
#include "wificfg/wimain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers every message box as soon as it shows, and keeps its text.
class MessageBoxAnswerer {
public:
    // A modal message box holds its caller in a nested event loop, where this timer still fires;
    // closing the box from the tick lets the caller go on. Without an answerer alive, a test would
    // hang at the first box.
    MessageBoxAnswerer() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A box not yet on screen is left for a later tick, and other modal windows are not
            // touched.
            if (!box || !box->isVisible()) return;
            texts << box->text();
            box->accept();
        });
        timer_.start();
    }
    QStringList texts;

private:
    // Declared after texts, so it is destroyed first and no tick can reach a dead list; its
    // connection, whose lambda holds `this`, ends with it.
    QTimer timer_;
};

// Trace lines of the run.
QStringList gTrace;
// A Qt message handler is a plain function, hence the global list it fills. Messages of other
// categories are dropped for the length of a test, not passed on to the previous handler.
void captureTrace(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (context.category && QLatin1String(context.category) == QLatin1String("qzwificfg.trace"))
        gTrace << text;
}

// The file is opened without text mode, so the CR LF line ends reach the disk as given. A failed
// ASSERT_TRUE returns from this helper only: the test is marked failed but runs on.
void writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so tests that care about its existence ask
// QFile::exists.
QByteArray readFile(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kIntel = QStringLiteral("Intel Corporation Wi-Fi 6 AX201");
// The automatic mode recognises this description and reports it as "rtl8188eu"; kIntel is the
// adapter it passes over.
const QString kRealtek = QStringLiteral("Realtek RTL8188EUS 802.11n Wireless Network Adapter");

// The members are destroyed in reverse order, so the form would go before the answerer and the
// folders it works in; TearDown drops it earlier still.
class WifiForm : public ::testing::Test {
protected:
    QTemporaryDir toolDir; // the tool's own folder
    QTemporaryDir appDir;  // the main program's folder
    // Not owned: it points into the backend held by the form, and is valid only until the form is
    // reset or replaced.
    FakeWifiBackend* fake = nullptr;
    // Replaced by a new one where a test starts several windows, so that the indexes into texts
    // count from zero again.
    std::unique_ptr<MessageBoxAnswerer> answers = std::make_unique<MessageBoxAnswerer>();
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        // Emptied here and not in start(), so a test that opens several windows collects the trace
        // of all of them.
        gTrace.clear();
        previousHandler_ = qInstallMessageHandler(captureTrace);
    }
    void TearDown() override {
        // The form goes first, so that anything it traces on the way out still meets the capturing
        // handler.
        form.reset();
        qInstallMessageHandler(previousHandler_);
    }

    // Builds and shows the window. What the arguments ask for, such as writing the profile name,
    // is done when this returns; the first listing is not, and has to be awaited with listed().
    void start(const QStringList& args, QList<TWifiAdapterInfo> adapters = defaultAdapters(),
               TFormTimings t = fast()) {
        auto backend = std::make_unique<FakeWifiBackend>();
        backend->adapters = std::move(adapters);
        // Taken before the backend is moved into the form, as the unique_ptr is empty afterwards.
        fake = backend.get();
        form = std::make_unique<TForm1>(toolDir.path(), args, std::move(backend), t);
        form->show();
    }
    // The order matters: row 0 is the connected Intel card and row 1 the Realtek stick, which the
    // tests pick with setCurrentRow(1).
    static QList<TWifiAdapterInfo> defaultAdapters() {
        return {{"wlan0", kIntel, "/sys/devices/pci0/net/wlan0", "A0:B1", "100 (connected)"},
                {"wlx00c0ca", kRealtek, "/sys/devices/usb1/net/wlx00c0ca", "00:C0", "30 (disconnected)"}};
    }
    // With every delay at zero the timed steps follow as soon as the event loop runs. A test that
    // needs a gap changes a single field, such as start = 50 or notFound = 300.
    static TFormTimings fast() { return {0, 0, 0, 0, 0}; }

    // Waits for the first listing (the buttons come alive).
    bool listed() {
        // qWaitFor runs the event loop, without which neither the tool's timers nor the box
        // answerer would work. After 5 seconds it returns false, so the callers assert on it.
        return QTest::qWaitFor([&] { return form->Button3->isEnabled(); }, 5000);
    }
    bool closed() {
        // Closing only hides the window. The form still exists, and its lists and texts may be
        // read afterwards.
        return QTest::qWaitFor([&] { return form->isHidden(); }, 5000);
    }
    QStringList visibleLines() const {
        QStringList out;
        for (int i = 0; i < form->ListBox1->count(); ++i)
            out << form->ListBox1->item(i)->text();
        return out;
    }
    QString toolFile(const char* name) const { return toolDir.filePath(QString::fromLatin1(name)); }
    QString appFile(const char* name) const { return appDir.filePath(QString::fromLatin1(name)); }

private:
    QtMessageHandler previousHandler_ = nullptr;
};

// main sets the tool up before its window: its names, and the icon and desktop entry of the
// Vantri programs (share/applications/org.vantri.Vantri.desktop), which the desktop shows for
// its window.
TEST_F(WifiForm, TheWindowCarriesTheProgramsIconAndDesktopEntry) {
    const QString savedName = QCoreApplication::applicationName();
    // Both are emptied first, so that what is read below can only come from SetUpToolApplication.
    QGuiApplication::setWindowIcon(QIcon());
    QGuiApplication::setDesktopFileName(QString());
    SetUpToolApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), "qzWifiCfg");
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.vantri.Vantri");
    start({});
    ASSERT_TRUE(listed());
    const QImage icon = form->windowIcon().pixmap(QSize(128, 128)).toImage();
    QCoreApplication::setApplicationName(savedName);
    // QIcon may give a smaller pixmap than asked for, and the pixel positions below hold only at
    // 128 x 128.
    ASSERT_EQ(icon.size(), QSize(128, 128));
    EXPECT_EQ(icon.pixelColor(2, 2).alpha(), 0) << "corner outside the plate";
    const QColor heel = icon.pixelColor(66, 94); // the red centre of the footprint's heel
    EXPECT_GT(heel.red(), 200);
    EXPECT_LT(heel.green(), 80);
    EXPECT_LT(heel.blue(), 80);
}

TEST_F(WifiForm, StartWithoutArgumentsListsAndSavesTheChosenAdapter) {
    // The comment, the "keep" key and the other section are there to show that saving touches only
    // its own keys. The old interface=myif is overwritten, and plays no part in the rename, which
    // still uses "qzwifi".
    writeFile(toolFile("qzwificfg.ini"),
              "; tool settings\r\n[default]\r\ninterface=myif\r\nkeep=1\r\n[other]\r\nk=1\r\n");
    start({});
    EXPECT_EQ(form->windowTitle(), "qzWifiCfg V1.62");
    ASSERT_TRUE(listed());
    EXPECT_EQ(answers->texts, QStringList{"Avez vous bien connecté la clé Wifi fournie ?"});
    EXPECT_EQ(visibleLines(), (QStringList{"wlan0 : " + kIntel, "wlx00c0ca : " + kRealtek}));
    EXPECT_EQ(form->ListBox2->item(1)->text(), "wlx00c0ca");
    EXPECT_TRUE(form->ListBox2->isHidden());
    EXPECT_EQ(form->ListBox1->currentRow(), 0);
    EXPECT_TRUE(QFile::exists(toolFile("inter.txt")));
    EXPECT_TRUE(gTrace.contains("interface wlan0"));

    form->ListBox1->setCurrentRow(1);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_TRUE(closed());
    // The save renames the chosen adapter, registers the profile file under the new name and lists
    // again. With no defprofile.xml the registration fails, yet the window closes and the choice
    // is still recorded.
    EXPECT_EQ(fake->calls, (QStringList{"list", "rename wlx00c0ca qzwifi",
                                        "add " + toolFile("defprofile.xml") + " qzwifi", "list"}));
    EXPECT_TRUE(fake->profiles.isEmpty()) << "no profile file was written in this run";
    // value() gives an empty string when the box never came, so the check fails cleanly where an
    // index past the end would abort the run.
    EXPECT_EQ(answers->texts.value(1), form->Texts().setupFailed) << "the failed registration is shown";
    const TIniFile ini(toolFile("qzwificfg.ini"));
    EXPECT_EQ(ini.ReadString("default", "qzwifi", ""), kRealtek);
    EXPECT_EQ(ini.ReadString("default", "interface", ""), "wlx00c0ca") << "the system's name of it";
    EXPECT_EQ(ini.ReadString("default", "keep", ""), "1") << "other keys are kept";
    EXPECT_EQ(ini.ReadString("other", "k", ""), "1");
    // Read as raw bytes, since the INI reader would not show whether the comment line survived.
    EXPECT_TRUE(readFile(toolFile("qzwificfg.ini")).startsWith("; tool settings\r\n"));
}

TEST_F(WifiForm, ProfileModeWritesTheNameIntoTheMainProgramsSettings) {
    writeFile(appFile("vantrid10.ini"),
              "[Main]\r\nLanguage=5\r\n[wifi]\r\nsvr_name=PLATE_SVR_1\r\nsvr_ip_address=192.168.1.1\r\n");
    // The folder is given with its trailing slash, as the main program does; other tests leave it
    // out and must reach the same files.
    start({"profile=plate_svr_2", "path=" + appDir.path() + "/"});
    EXPECT_EQ(form->Wifi().svrName, "PLATE_SVR_2");
    EXPECT_TRUE(gTrace.contains("profile: PLATE_SVR_2"));
    EXPECT_TRUE(gTrace.contains("path: " + appDir.path() + "/"));
    // Read before any waiting: the settings must already hold the new name when start() returns.
    const TIniFile main(appFile("vantrid10.ini"));
    EXPECT_EQ(main.ReadString("wifi", "svr_name", ""), "PLATE_SVR_2");
    EXPECT_EQ(main.ReadString("wifi", "svr_ip_address", ""), "192.168.1.1");
    EXPECT_EQ(main.ReadInteger("Main", "Language", 0), 5);
    EXPECT_FALSE(QFile::exists(appFile("vantribox.ini"))) << "a missing settings file is not created";
    EXPECT_EQ(ReadProfileXml(readFile(toolFile("defprofile.xml"))).name, "PLATE_SVR_2");

    // The interactive set-up follows, in French (no language file), and registers the new profile.
    ASSERT_TRUE(listed());
    EXPECT_EQ(answers->texts, QStringList{"Avez vous bien connecté la clé Wifi fournie ?"});
    EXPECT_EQ(form->Button3->text(), "&Enregistrer");
    form->ListBox1->setCurrentRow(1);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_TRUE(closed());
    // Profile mode has written defprofile.xml this time, so the registration succeeds and the fake
    // keeps one profile, bound to the renamed interface.
    ASSERT_EQ(fake->profiles.size(), 1);
    EXPECT_EQ(fake->profiles[0].interfaceName, "qzwifi");
    EXPECT_EQ(fake->profiles[0].profile.ssid, QByteArray("PLATE_SVR_2"));
}

TEST_F(WifiForm, ProfileModeWritesBothSettingsFilesWhenTheyExist) {
    writeFile(appFile("vantribox.ini"), "[main]\r\ndebug_index=2\r\n");
    // An empty file counts as existing: the section and the key are added to it.
    writeFile(appFile("vantrid10.ini"), "");
    start({"PROFILE=Plate_Svr_9", "path=" + appDir.path()});
    for (const char* name : {"vantribox.ini", "vantrid10.ini"}) {
        const TIniFile ini(appFile(name));
        EXPECT_EQ(ini.ReadString("wifi", "svr_name", ""), "PLATE_SVR_9") << name;
    }
    EXPECT_EQ(TIniFile(appFile("vantribox.ini")).ReadInteger("main", "debug_index", 0), 2);
}

TEST_F(WifiForm, LanguageOfTheMainProgram) {
    // Each case is one settings file in a new program folder, and a null name means no file at
    // all. Index 10 gives Spanish and 9 English.
    const struct {
        const char* file;
        const char* content;
        const char* question;
        const char* buttons; // Relire, Enregistrer, Fermer
    } cases[] = {
        {"Cadeno.ini", "[Main]\r\nLanguage=10\r\n", "¿Ha conectado la clave Wifi provista?",
         "Actualizar Guardar Dejar"},
        {"Kestra.ini", "[Main]\r\nLanguage=9\r\n", "Have you connected the provided Wifi Key ?",
         "Update Save Close"},
        // Another index keeps French, but the window takes the texts of the table (no accelerators).
        {"Kestra.ini", "[Main]\r\nLanguage=5\r\n", "Avez vous bien connecté la clé Wifi fournie ?",
         "Relire Enregistrer Fermer"},
        {nullptr, nullptr, "Avez vous bien connecté la clé Wifi fournie ?", "Relire &Enregistrer &Fermer"},
    };
    for (const auto& c : cases) {
        QTemporaryDir app;
        if (c.file) writeFile(app.filePath(c.file), c.content);
        answers = std::make_unique<MessageBoxAnswerer>();
        start({"profile=plate_svr_2", "path=" + app.path()});
        ASSERT_TRUE(listed());
        EXPECT_EQ(answers->texts, QStringList{QString::fromUtf8(c.question)});
        EXPECT_EQ(form->Button2->text() + ' ' + form->Button3->text() + ' ' + form->Button1->text(),
                  QString::fromUtf8(c.buttons));
        EXPECT_EQ(form->windowTitle(), "qzWifiCfg V1.62");
        // Dropped before the pass ends, because the folder it was given is deleted with `app`.
        form.reset();
    }
}

// The main program's language, [Main] Language of its "vantrid10.ini": French (5, or none
// given) keeps the tool's own French texts; any other language reads the tool in English, from
// its built-in catalogue, as the main program does; the catalogue goes with the object.
TEST_F(WifiForm, MainProgramsLanguageChoosesTheCatalogue) {
    const struct {
        const char* settings; // nullptr: no settings file
        int language;
        const char* question;
        const char* buttons; // Relire, Enregistrer, Fermer
        const char* label1;
    } cases[] = {
        {nullptr, 5, "Avez vous bien connecté la clé Wifi fournie ?", "Relire &Enregistrer &Fermer",
         "1- Sélectionnez l'interface Wifi pour la plateforme"},
        {"[wifi]\r\nsvr_name=PLATE_SVR_1\r\n", 5, "Avez vous bien connecté la clé Wifi fournie ?",
         "Relire &Enregistrer &Fermer", "1- Sélectionnez l'interface Wifi pour la plateforme"},
        {"[Main]\r\nLanguage=5\r\n", 5, "Avez vous bien connecté la clé Wifi fournie ?",
         "Relire &Enregistrer &Fermer", "1- Sélectionnez l'interface Wifi pour la plateforme"},
        {"[Main]\r\nLanguage=2\r\n", 2, "Have you connected the provided Wifi Key ?", "Update &Save &Close",
         "1- Select the wifi interface for the plate"},
        // A language without a catalogue of its own (Deutsch) reads the tool in English.
        {"[Main]\r\nLanguage=1\r\n", 1, "Have you connected the provided Wifi Key ?", "Update &Save &Close",
         "1- Select the wifi interface for the plate"},
    };
    for (const auto& c : cases) {
        QTemporaryDir app;
        if (c.settings) writeFile(app.filePath("vantrid10.ini"), c.settings);
        // 5 is the answer both without a settings file and with one that lacks the key, as the
        // first two cases show.
        EXPECT_EQ(ProgramLanguage(app.path()), c.language) << c.question;
        {
            // Has to be in place before the window is built and to outlive it, hence the inner
            // block with the form reset at its end. Nothing is installed for French, the language
            // the tool's texts are written in.
            const TToolTranslation translation(app.path());
            EXPECT_EQ(translation.Installed().isEmpty(), c.language == kProgramFrench);
            answers = std::make_unique<MessageBoxAnswerer>();
            start({"profile=plate_svr_2", "path=" + app.path()});
            ASSERT_TRUE(listed());
            EXPECT_EQ(answers->texts, QStringList{QString::fromUtf8(c.question)});
            EXPECT_EQ(form->Button2->text() + ' ' + form->Button3->text() + ' ' + form->Button1->text(),
                      QString::fromUtf8(c.buttons));
            EXPECT_EQ(form->Label1->text(), QString::fromUtf8(c.label1));
            EXPECT_EQ(form->windowTitle(), "qzWifiCfg V1.62");
            form.reset();
        }
        // Gone with its object: the next window is French again.
        start({});
        // Read without waiting, as the button has its text once the window is built.
        EXPECT_EQ(form->Button3->text(), "&Enregistrer");
        form.reset();
    }
}

TEST_F(WifiForm, InvalidPasswordWritesNothingAndTheSetUpGoesOn) {
    writeFile(appFile("vantrid10.ini"), "[wifi]\r\nsvr_name=PLATE_SVR_1\r\n");
    // The password holds a space and a dot, both refused. The refusal comes before any writing, so
    // neither the profile file nor the settings take the new name, and the listing follows as
    // usual.
    start({"profile=plate_svr_2", "path=" + appDir.path(), "pwd=bad pass.word"});
    EXPECT_EQ(answers->texts.value(0), "Invalid Password");
    EXPECT_FALSE(QFile::exists(toolFile("defprofile.xml")));
    EXPECT_EQ(TIniFile(appFile("vantrid10.ini")).ReadString("wifi", "svr_name", ""), "PLATE_SVR_1");
    ASSERT_TRUE(listed());
    EXPECT_EQ(answers->texts.value(1), "Avez vous bien connecté la clé Wifi fournie ?");
}

TEST_F(WifiForm, PasswordIsNeitherTracedNorStored) {
    // Made only of accepted characters, so that the run goes through to the save and has every
    // chance to leak it.
    const QString secret = QStringLiteral("Zq7#Secret@42");
    writeFile(appFile("vantrid10.ini"), "[wifi]\r\n");
    start({"profile=plate_svr_2", "path=" + appDir.path(), "pwd=" + secret});
    ASSERT_TRUE(listed());
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_TRUE(closed());
    EXPECT_EQ(TIniFile(appFile("vantrid10.ini")).ReadString("wifi", "svr_name", ""), "PLATE_SVR_2");
    // An empty trace would let the loop below pass without checking a line.
    ASSERT_FALSE(gTrace.isEmpty());
    for (const QString& line : gTrace)
        EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive)) << line.toStdString();
    // Both folders are searched to the bottom, file by file and in lower case, so that a copy
    // whose case was changed is found too.
    for (const QString& folder : {toolDir.path(), appDir.path()}) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            EXPECT_FALSE(readFile(file).toLower().contains(secret.toLower().toUtf8())) << file.toStdString();
        }
    }
}

TEST_F(WifiForm, BadFolderOrNameChangesNothing) {
    // A folder that does not exist: no file or folder is created, the profile is still written.
    const QString missing = appDir.filePath("no/such/folder");
    start({"profile=plate_svr_2", "path=" + missing});
    // Looks at the topmost missing folder, so a path created only in part is noticed as well.
    EXPECT_FALSE(QDir(appDir.filePath("no")).exists());
    EXPECT_TRUE(QFile::exists(toolFile("defprofile.xml")));
    ASSERT_TRUE(listed());
    form.reset();

    // An empty or over-long name is refused: the access point name of the main program is kept.
    writeFile(appFile("vantrid10.ini"), "[wifi]\r\nsvr_name=PLATE_SVR_1\r\n");
    // Both ends of the allowed length: no character at all, and 33, one more than the limit of 32.
    for (const QString& arg : {QStringLiteral("profile="), QStringLiteral("profile=") + QString(33, 'x')}) {
        // The earlier run wrote this file; it is removed so that its absence after start() tells
        // something about the refused name.
        QFile::remove(toolFile("defprofile.xml"));
        answers = std::make_unique<MessageBoxAnswerer>();
        start({arg, "path=" + appDir.path()});
        EXPECT_EQ(answers->texts.value(0),
                  "Nom de réseau refusé : il doit compter de 1 à 32 caractères de la page de codes Windows, "
                  "sans caractère de contrôle.")
            << "why, in the tool's language";
        EXPECT_EQ(TIniFile(appFile("vantrid10.ini")).ReadString("wifi", "svr_name", ""), "PLATE_SVR_1");
        EXPECT_FALSE(QFile::exists(toolFile("defprofile.xml")));
        ASSERT_TRUE(listed());
        form.reset();
    }

    // An empty folder is not taken as the current folder.
    const QString cwd = QDir::currentPath();
    // The current folder is made the one holding "vantrid10.ini", so taking an empty path for it
    // would turn PLATE_SVR_1 into PLATE_SVR_3. It is set back before the check.
    ASSERT_TRUE(QDir::setCurrent(appDir.path()));
    start({"profile=plate_svr_3", "path="});
    QDir::setCurrent(cwd);
    EXPECT_EQ(TIniFile(appFile("vantrid10.ini")).ReadString("wifi", "svr_name", ""), "PLATE_SVR_1");
}

TEST_F(WifiForm, AlternativeServerAndUsageGoOnWithTheSetUp) {
    for (const QStringList& args : {QStringList{"svr=Plate_Svr_7"}, QStringList{"?"}, QStringList{"test"}}) {
        answers = std::make_unique<MessageBoxAnswerer>();
        start(args);
        ASSERT_TRUE(listed()) << args.join(' ').toStdString();
        EXPECT_EQ(form->ListBox1->count(), 2);
        // svr= replaces the name and puts it in lower case; the other two starts keep the default.
        EXPECT_EQ(form->Wifi().svrName, args[0].startsWith("svr") ? "plate_svr_7" : "PLATE_SVR_0");
        form.reset();
    }
    // The trace covers all three windows, and this line comes from the first.
    EXPECT_TRUE(gTrace.contains("new name plate_svr_7"));
}

TEST_F(WifiForm, AutomaticModeRenamesTheKnownCard) {
    // The search is due before the key question is answered: it waits for the adapters.
    TFormTimings t = fast();
    t.start = 50;
    // Laid down beforehand so that the registration can succeed. Without it the automatic mode
    // reports a failure, as the next test shows.
    writeFile(toolFile("defprofile.xml"), ProfileXml("PLATE_SVR_0"));
    start({"auto", "othercard"}, defaultAdapters(), t);
    ASSERT_TRUE(closed());
    EXPECT_EQ(answers->texts,
              (QStringList{"Avez vous bien connecté la clé Wifi fournie ?", " interface found rtl8188eu"}));
    // The card is found although the argument names "othercard", which neither adapter carries.
    // Only the first two calls are compared; what follows the rename is left open.
    EXPECT_EQ(fake->calls.mid(0, 2), (QStringList{"list", "rename wlx00c0ca qzwifi"}));
    EXPECT_FALSE(QFile::exists(toolFile("qzwificfg.ini"))) << "the automatic mode keeps the tool's settings";
}

TEST_F(WifiForm, FailuresOfTheSetUpAreShown) {
    // The automatic mode whose profile cannot be registered (no profile file): no success.
    start({"auto"});
    ASSERT_TRUE(closed());
    // Index 0 is the question about the key, so the outcome is the second box.
    EXPECT_EQ(answers->texts.value(1),
              "L'interface Wifi n'a pas pu être configurée : le renommage ou l'enregistrement du profil a "
              "échoué.");
    EXPECT_FALSE(answers->texts.join('|').contains("interface found"));
    form.reset();

    // A listing that fails says so, in the main program's language.
    writeFile(appFile("Cadeno.ini"), "[Main]\r\nLanguage=9\r\n");
    answers = std::make_unique<MessageBoxAnswerer>();
    // Built by hand and not through start(), so that the listing is set to fail before the window
    // exists.
    auto backend = std::make_unique<FakeWifiBackend>();
    backend->listFails = true;
    fake = backend.get();
    form =
        std::make_unique<TForm1>(toolDir.path(), QStringList{"profile=plate_svr_1", "path=" + appDir.path()},
                                 std::move(backend), fast());
    form->show();
    // The buttons come alive after a failed listing too, so the user can list again or close.
    ASSERT_TRUE(listed());
    EXPECT_EQ(answers->texts.value(1), "The Wi-Fi interfaces could not be listed.");
    EXPECT_EQ(form->ListBox1->count(), 0);
}

TEST_F(WifiForm, FilesThatCannotBeWrittenAreNamedInTheUsersLanguage) {
    // The profile file and the main program's settings file are folders: neither can be written.
    ASSERT_TRUE(QDir().mkpath(toolFile("defprofile.xml")));
    // A folder standing where a file is expected cannot be opened for writing under any account,
    // whereas a read-only file would still yield to an administrator.
    ASSERT_TRUE(QDir().mkpath(appFile("vantrid10.ini")));
    start({"profile=plate_svr_3", "path=" + appDir.path()});
    ASSERT_TRUE(listed());
    const QString profile = QDir::toNativeSeparators(toolFile("defprofile.xml"));
    const QString settings = QDir::toNativeSeparators(appFile("vantrid10.ini"));
    // The order is fixed: the profile file is tried before the settings, and the failure of the
    // first does not stop the second.
    EXPECT_EQ(answers->texts.value(0), "Impossible d'écrire dans " + profile);
    EXPECT_EQ(answers->texts.value(1), "Impossible d'écrire dans " + settings);
    EXPECT_FALSE(answers->texts.join('|').contains("Unable to write"));
    EXPECT_TRUE(gTrace.contains("Unable to write to " + toolFile("defprofile.xml")))
        << "the trace stays English";
    form.reset();

    // In the main program's language when it has one.
    writeFile(appFile("Cadeno.ini"), "[Main]\r\nLanguage=10\r\n");
    // This file is written only when an adapter is saved, so the message needs the click on
    // Button3 and not just a start.
    ASSERT_TRUE(QDir().mkpath(appFile("qzwificfg.ini")));
    answers = std::make_unique<MessageBoxAnswerer>();
    start({"profile=plate_svr_3", "path=" + appDir.path()});
    ASSERT_TRUE(listed());
    form->ListBox1->setCurrentRow(0);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_TRUE(closed());
    // Searched for among all the texts, since the two folders made above are still there and their
    // own messages may come before it.
    EXPECT_TRUE(answers->texts.contains("No se puede escribir en " +
                                        QDir::toNativeSeparators(appFile("qzwificfg.ini"))))
        << answers->texts.join('|').toStdString();
}

TEST_F(WifiForm, AdapterIsRecordedInTheMainProgramsFolder) {
    writeFile(toolFile("defprofile.xml"), ProfileXml("PLATE_SVR_2"));
    start({"profile=plate_svr_2", "path=" + appDir.path()});
    ASSERT_TRUE(listed());
    EXPECT_EQ(form->ProgramFolder(), QDir(appDir.path()).absolutePath());
    form->ListBox1->setCurrentRow(0);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_TRUE(closed());
    const TIniFile ini(appFile("qzwificfg.ini"));
    // The "qzwifi" key holds the adapter's description, and "interface" the system name it had
    // before the rename.
    EXPECT_EQ(ini.ReadString("default", "qzwifi", ""), kIntel);
    EXPECT_EQ(ini.ReadString("default", "interface", ""), "wlan0");
    EXPECT_FALSE(QFile::exists(toolFile("qzwificfg.ini")));
    // The single text is the question about the key.
    EXPECT_EQ(answers->texts.size(), 1) << "no failure to show";

    // Without a path the tool finds the program folder as the program does.
    const QByteArray saved = qgetenv("VANTRI_HOME");
    qputenv("VANTRI_HOME", appDir.path().toLocal8Bit());
    EXPECT_EQ(ToolProgramFolder(toolDir.path()), QDir(appDir.path()).absolutePath());
    qputenv("VANTRI_HOME", saved);
}

// Started without VANTRI_HOME, the tool works in the main program's folder: beside itself only
// in a portable installation (its folder holds "vantrid10.ini"), else in the user data folder
// the program uses, never beside an installed executable.
TEST(ToolFolder, TheMainProgramsFolderNeverBesideAnInstalledTool) {
    // One folder without settings, one marked as portable by its "vantrid10.ini", and one in the
    // place of the user data folder.
    QTemporaryDir installed, portable, xdg;
    writeFile(QDir(portable.path()).filePath("vantrid10.ini"), "");
    const QByteArray savedHome = qgetenv("VANTRI_HOME");
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    // Removed because this variable, when set, decides the folder, as the test above shows.
    qunsetenv("VANTRI_HOME");
    qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
    const QString data = ToolProgramFolder(installed.path());
    EXPECT_EQ(data, xdg.filePath("Vantri/Vantri99"));
    EXPECT_TRUE(QFileInfo(data).isDir()) << "made for the tool's files";
    EXPECT_EQ(ToolProgramFolder(portable.path()), portable.path());
    // The program itself, under its own names, finds the same folder.
    const QString app = QCoreApplication::applicationName(), org = QCoreApplication::organizationName();
    // The names belong to the whole process: the program's are set just for the one call of
    // ProgramFolder, then those of the test run are put back.
    QCoreApplication::setApplicationName(kProgramApplicationName);
    QCoreApplication::setOrganizationName(kProgramOrganizationName);
    const QString program = ProgramFolder();
    QCoreApplication::setApplicationName(app);
    QCoreApplication::setOrganizationName(org);
    // The two functions differ by the trailing slash, which only ProgramFolder adds.
    EXPECT_EQ(program, data + "/");

    // A run there leaves its files there and nothing beside the tool.
    {
        // This test stands outside the fixture, so it has its own answerer, declared first to
        // outlive the form.
        MessageBoxAnswerer answers;
        auto backend = std::make_unique<FakeWifiBackend>();
        backend->adapters = {{"wlan0", kIntel, "/sys/devices/pci0/net/wlan0", "A0:B1", "100 (connected)"}};
        TForm1 form(data, {}, std::move(backend), {0, 0, 0, 0, 0}, nullptr, data);
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Button3->isEnabled(); }, 5000));
        // No row needs choosing, as row 0 is selected after a listing.
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.isHidden(); }, 5000));
    }
    EXPECT_TRUE(QFile::exists(QDir(data).filePath("inter.txt")));
    EXPECT_TRUE(QFile::exists(QDir(data).filePath("qzwificfg.ini")));
    // Hidden entries are included, so that a dot file left beside the tool would show up as well.
    EXPECT_EQ(QDir(installed.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});
    qputenv("VANTRI_HOME", savedHome);
    // A null array means the variable was not set before, so it is removed again and not left
    // behind empty.
    if (savedXdg.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedXdg);
}

TEST_F(WifiForm, AutomaticModeWithoutAKnownCard) {
    TFormTimings t = fast();
    // Keeps the "not found" report on screen for 300 ms. At zero the window could be gone before
    // the wait below sees it open.
    t.notFound = 300;
    start({"AUTO"}, {{"wlan0", kIntel, "g", "", ""}}, t);
    // The adapter, three empty lines and the report make five.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ListBox1->count() == 5; }, 5000));
    EXPECT_FALSE(form->isHidden());
    EXPECT_FALSE(form->Button2->isEnabled()) << "the report stays until the tool closes";
    ASSERT_TRUE(closed());
    EXPECT_EQ(visibleLines(), (QStringList{"wlan0 : " + kIntel, "", "", "", " non trouvé"}));
    // No rename and no registration: without a known card the adapters stay as they are.
    EXPECT_EQ(fake->calls, QStringList{"list"});
}

TEST_F(WifiForm, SaveWithoutSelection) {
    start({});
    ASSERT_TRUE(listed());
    // Row 0 is selected after the listing, so the selection has to be taken away explicitly.
    form->ListBox1->setCurrentRow(-1);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_EQ(answers->texts.value(1), "Aucune Interface sélectionnée");
    EXPECT_FALSE(form->isHidden());
    EXPECT_EQ(fake->calls, QStringList{"list"});
    form.reset();

    // With nothing listed the save closes the tool without writing anything.
    start({}, {});
    // An empty list also counts as listed. The save then closes the window, whereas a filled list
    // without a selection keeps it open.
    ASSERT_TRUE(listed());
    EXPECT_EQ(form->ListBox1->count(), 0);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ASSERT_TRUE(closed());
    EXPECT_FALSE(QFile::exists(toolFile("qzwificfg.ini")));
}

TEST_F(WifiForm, ListAgainAndAFailedListing) {
    start({});
    ASSERT_TRUE(listed());
    // Changes the backend the form is already using, so the next listing sees a single adapter.
    fake->adapters.removeFirst();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    // Compared right after the click: listing again is finished when the click returns, unlike the
    // first listing.
    EXPECT_EQ(visibleLines(), QStringList{"wlx00c0ca : " + kRealtek});
    fake->listFails = true;
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_EQ(form->ListBox1->count(), 0);
    // The listing goes through this file, and leaving the old one would bring back adapters after
    // a failure.
    EXPECT_FALSE(QFile::exists(toolFile("inter.txt"))) << "the previous listing is not read again";
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_TRUE(form->isHidden());
}

TEST(DebugIndex, KeptInTheToolFolderOnlyWhenTheFileExists) {
    QTemporaryDir dir;
    EXPECT_EQ(ReadDebugIndex(dir.path()), 0);
    // Without the file the index reads as 0, and writing one creates nothing.
    WriteDebugIndex(dir.path(), 4);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // The name is in capitals on purpose: the file has to be found whatever its case, also where
    // file names are case-sensitive.
    writeFile(dir.filePath("VANTRIBOX.INI"), "[main]\r\ndebug_index=3\r\nother=x\r\n");
    EXPECT_EQ(ReadDebugIndex(dir.path()), 3);
    WriteDebugIndex(dir.path(), 3);
    // Compared byte for byte: writing the value already there keeps the line ends and the other
    // key.
    EXPECT_EQ(readFile(dir.filePath("VANTRIBOX.INI")), "[main]\r\ndebug_index=3\r\nother=x\r\n");
}

} // namespace
