// A new installation as a new user meets it: settings files, one mode, the main window's layout
// at 1366 x 768 and 1600 x 1000, the colours of the dark style, the examination page in simple
// mode and in the dental edition, the options' colour and graph pages, the FPI sheet, help
// pages and pictures, Qt's own translations, the curves dialog and the buttons whose side of
// the program is not built yet. Screens are written as pictures under the build folder
// ("screens/") for a person to look at.
#include "app/db/database.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/records/courbes.h"
#include "app/records/examen.h"
#include "app/records/fpi.h"
#include "app/records/loadmesure.h"
#include "app/records/mailing.h"
#include "app/records/patient.h"
#include "app/records/ports.h"
#include "app/records/practice.h"
#include "app/records/stats.h"
#include "app/shell/about.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "app/shell/translations.h"
#include "common/settings_files.h"
#include "dbtest_util.h"
#include "model/color.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "program/recordsports.h"
#include "records_testutil.h"
#include "results/openmeasurement.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <set>

namespace {

const QString kResources = QStringLiteral(VANTRI_TEST_DATA "/../../resources");

// Writes the widget's picture to screens/<name>.png under the test's folder.
void SaveScreen(QWidget* w, const QString& name) {
    const QString dir = QDir::current().filePath(QStringLiteral("screens"));
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

double Luminance(const QColor& c) {
    return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
}

// The whole start-up in a program folder that holds nothing but (for a server installation)
// the server's name, with the options and record windows registered as the program does.
class NewInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("VANTRI_HOME");
        qputenv("VANTRI_HOME", home.path().toLocal8Bit());
        savedPalette = QApplication::palette();
        savedStyle = QApplication::style()->name();
        saved = {ShowLogin, modeExpert, typeEasy, codeDistrib, SauvegardeDB};
        const TDatabaseSettings s = TestDatabaseSettings(QDir(home.path()).filePath("Data"));
        if (!s.Embedded()) {
            testsettings::WriteSetting(home.path(), datasettings::DirDB, s.dataFolder);
            testsettings::WriteSetting(home.path(), datasettings::ServerName, s.host);
            testsettings::WriteSetting(home.path(), datasettings::ServerPort, s.port);
            testsettings::WriteSetting(home.path(), datasettings::ServerPassword, s.password);
        }
        savedUserKey = CurrentUserKey;
        savedSetUserKey = SetCurrentUserKey;
        ShellHooks = TShellHooks{};
        ShellWiring = TShellWiring{};
        RecordsPorts = TRecordsPorts{};
        ClearFormCreations();
        RegisterOptionsForms();
        RegisterRecordForms(OpenMeasurement());
        WireRecordScreenPorts();
    }
    void TearDown() override {
        Stop();
        ShowLogin = saved.showLogin;
        modeExpert = saved.expert;
        typeEasy = saved.typeEasy;
        codeDistrib = saved.codeDistrib;
        SauvegardeDB = saved.backup;
        CurrentUserKey = savedUserKey;
        SetCurrentUserKey = savedSetUserKey;
        OptionsWiring.ApplyExpertLayout = nullptr;
        ShellHooks = TShellHooks{};
        ShellWiring = TShellWiring{};
        RecordsPorts = TRecordsPorts{};
        ClearFormCreations();
        if (QStyle* style = QStyleFactory::create(savedStyle)) QApplication::setStyle(style);
        QApplication::setPalette(savedPalette);
        qputenv("VANTRI_HOME", oldHome);
    }
    // Screens and colours do not depend on where the database is: the run of the suite on the
    // test server leaves them out.
    static bool LookOnly() { return TestServerMode(); }
    // The program's start-up up to the shown main window; `edition` is applied after the
    // settings are read, as a settings file would give it.
    void Start(int edition = -1) {
        st = std::make_unique<TVantriStartup>(OpenMeasurement());
        st->ShowError = [this](const QString& e) { messages << e; };
        st->InitUnits();
        created = st->CreateSettingsFiles();
        codeDistrib = edition;
        st->ApplyStyle();
        ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun) << messages.join('\n').toStdString();
        st->CreateLoginWindows();
        ShowLogin = false;
        ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
        st->CreateForms();
        main = fmVantriMain;
        main->ShowMessage = [this](const QString& m) { messages << m; };
        st->ShowMain();
    }
    void Stop() {
        st.reset();
        // The start-up leaves these pointing at the windows it freed.
        F_Confirm = nullptr;
        fmInputBox = nullptr;
        fmInputPhrase = nullptr;
        fmVantriMain = nullptr;
        main = nullptr;
    }
    // The main window as on a screen of `size` (work area: the screen less a 40-pixel panel).
    void ScreenSize(QSize size) {
        main->workarea = QRect(QPoint(0, 0), size - QSize(0, 40));
        main->ApplySizeLimits();
        main->showNormal();
        main->resize(main->workarea.size());
        QApplication::processEvents();
    }
    // A patient with accented names becomes the current one.
    static void AddPatient(const QString& nom, const QString& prenom) {
        F_Data->tPat->Append();
        F_Data->tPat->SetField("NOM", nom);
        F_Data->tPat->SetField("PRENOM", prenom);
        F_Data->tPat->Post();
    }
    QString Ini(const QString& name) const { return QDir(home.path()).filePath(name); }

    QTemporaryDir home;
    QByteArray oldHome;
    QPalette savedPalette;
    QString savedStyle;
    struct {
        bool showLogin, expert;
        int typeEasy, codeDistrib;
        bool backup;
    } saved{};
    std::function<int()> savedUserKey;
    std::function<void(int)> savedSetUserKey;
    std::unique_ptr<TVantriStartup> st;
    QStringList created;
    QStringList messages;
    TfmVantriMain* main = nullptr;
    ModalDriver modals;
};

// --- A new installation ---------------------------------------------------------------------

TEST_F(NewInstallation, StartsInExpertModeAndKeepsWhatTheUserChanges) {
    Start();
    EXPECT_TRUE(QFileInfo::exists(Ini("vantrid10.ini")));
    EXPECT_TRUE(QFileInfo::exists(Ini("options.ini")));
    EXPECT_TRUE(created.contains("options.ini"));
    // The default backup folder is there, so a new installation is not told it is missing.
    EXPECT_TRUE(QDir(Ini("data.sav")).exists());
    EXPECT_FALSE(messages.contains("Le répertoire de sauvegarde n'existe pas"));
    // One mode everywhere: expert, its menus and the page column reachable.
    EXPECT_TRUE(modeExpert);
    EXPECT_TRUE(fmOptions->Expert->isChecked());
    EXPECT_TRUE(main->mnuFile->menuAction()->isVisible());
    EXPECT_TRUE(main->mnuStat->menuAction()->isVisible());
    EXPECT_TRUE(main->SV->isVisible());
    main->ChargePageControl(kPageExamen);
    EXPECT_FALSE(fmExamen->pcExamen->tabBar()->isHidden());
    main->ChargePageControl(kPagePatient);

    // "Mode Expert" switched off: the simple layout everywhere, and the choice is stored.
    fmOptions->Expert->click();
    EXPECT_FALSE(modeExpert);
    EXPECT_FALSE(main->mnuFile->menuAction()->isVisible());
    EXPECT_FALSE(main->mnuStat->menuAction()->isVisible());
    EXPECT_FALSE(main->SV->isVisible());
    EXPECT_TRUE(main->imgSuiv->isVisible());
    EXPECT_FALSE(fmPatient->gbCoord->isVisible());
    EXPECT_FALSE(TIniFile(Ini("options.ini")).ReadBool("Options", "Expert", true));
    // Titles hidden: kept in the main settings file.
    main->popTitresClick(0);
    EXPECT_FALSE(TIniFile(Ini("vantrid10.ini")).ReadBool("Main", "Titres", true));

    Stop();
    Start();
    EXPECT_TRUE(created.isEmpty());
    EXPECT_FALSE(modeExpert);
    EXPECT_FALSE(fmOptions->Expert->isChecked());
    EXPECT_FALSE(main->SV->isVisible());
    EXPECT_FALSE(main->mnuFile->menuAction()->isVisible());
    EXPECT_FALSE(main->TitresOK);
    // The examination page, made at its first showing, takes the simple layout too.
    EXPECT_FALSE(fmExamen);
    main->ChargePageControl(kPageExamen);
    ASSERT_TRUE(fmExamen);
    EXPECT_TRUE(fmExamen->pcExamen->tabBar()->isHidden());
    main->ChargePageControl(kPagePatient);
    // And back to expert mode.
    fmOptions->Expert->click();
    EXPECT_TRUE(modeExpert);
    EXPECT_TRUE(main->SV->isVisible());
    EXPECT_TRUE(main->mnuStat->menuAction()->isVisible());
}

TEST_F(NewInstallation, SettingsFilesThatExistAreLeftAsTheyAre) {
    {
        testsettings::WriteSetting(home.path(), modeExpert, false);
        testsettings::WriteSetting(home.path(), prefs::SaveDir, home.filePath("elsewhere"));
    }
    TVantriStartup startup(OpenMeasurement());
    startup.InitUnits();
    const QStringList made = startup.CreateSettingsFiles();
    EXPECT_FALSE(made.contains("options.ini"));
    EXPECT_FALSE(TIniFile(Ini("options.ini")).ReadBool("Options", "Expert", true));
    EXPECT_FALSE(QDir(Ini("data.sav")).exists());
}

// --- The main window ------------------------------------------------------------------------

TEST_F(NewInstallation, MainWindowFitsTheSmallestScreenAndUsesALargeOne) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start();
    ScreenSize(QSize(1366, 768));
    EXPECT_LE(main->frameGeometry().height(), 768 - 40 + 10);
    EXPECT_LE(main->minimumSizeHint().height(), 728);
    EXPECT_LE(main->height(), 728);
    // Expert mode on a 768-pixel screen: no toolbar, the menu entry instead; narrow column
    // with hints and no titles pop-up.
    EXPECT_FALSE(main->pnlToolbar->isVisible());
    EXPECT_TRUE(main->mnuMenu->isVisible());
    EXPECT_EQ(main->SV->width(), 80);
    EXPECT_EQ(main->PageButtons[0]->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(main->PageButtons[1]->toolTip(), "Examen");
    EXPECT_TRUE(main->catTools->text().isEmpty());
    EXPECT_FALSE(main->SV->property("popMenu").toBool());
    main->ChargePageControl(1);
    SaveScreen(main, "main_1366x768_examen");
    main->ChargePageControl(0);
    SaveScreen(main, "main_1366x768_patient");

    ScreenSize(QSize(1600, 1000));
    EXPECT_TRUE(main->pnlToolbar->isVisible());
    EXPECT_FALSE(main->mnuMenu->isVisible());
    EXPECT_EQ(main->SV->width(), 200);
    EXPECT_EQ(main->PageButtons[0]->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(main->catTools->text(), " Outils");
    EXPECT_TRUE(main->SV->property("popMenu").toBool());
    main->catTools->click();
    EXPECT_TRUE(main->ToolButtons[1]->isVisible());
    SaveScreen(main, "main_1600x1000_patient");
    // The current page is highlighted: its button is filled, the others are not.
    const QImage column = main->SV->grab().toImage();
    const QRect b0 = main->PageButtons[0]->geometry(), b1 = main->PageButtons[1]->geometry();
    const QColor checked = column.pixelColor(b0.left() + 8, b0.top() + 4);
    const QColor other = column.pixelColor(b1.left() + 8, b1.top() + 4);
    EXPECT_EQ(checked, ColorToQColor(4079166));
    EXPECT_NE(other, checked);

    // Titles hidden: the narrow column even on a wide screen.
    main->popTitresClick(0);
    EXPECT_EQ(main->SV->width(), 80);
    EXPECT_TRUE(main->popTitresOK->isVisible());
    main->popTitresClick(1);
    EXPECT_EQ(main->SV->width(), 200);

    // A tool whose program or document is not installed is not offered.
    EXPECT_FALSE(main->ToolButtons[1]->isEnabled()) << "no TeamViewer";
}

TEST(MainWindowLimits, FormCanResizeCutsTheHeightAndRefusesTooSmall) {
    const QRect area(0, 0, 1366, 728);
    struct Case {
        QSize asked;
        bool accepted;
        int height;
    };
    const Case cases[] = {{{1400, 900}, true, 738}, {{1366, 738}, true, 738}, {{1000, 700}, true, 700},
                          {{639, 700}, false, 700}, {{800, 479}, false, 479}, {{640, 480}, true, 480}};
    for (const Case& c : cases) {
        QSize s = c.asked;
        EXPECT_EQ(TfmVantriMain::FormCanResize(area, s), c.accepted)
            << c.asked.width() << "x" << c.asked.height();
        EXPECT_EQ(s.height(), c.height);
    }
}

// The keyboard reaches every menu of the bar by its own Alt letter, and the image buttons of the
// main window, which show a sign only, are named for screen readers and tooltips.
TEST_F(NewInstallation, MenusHaveMnemonicsAndImageButtonsHaveNames) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start();
    QStringList letters;
    int menus = 0;
    for (QAction* a : main->menuBar()->actions()) {
        if (!a->menu()) continue;
        ++menus;
        const QString title = a->menu()->title();
        const int amp = title.indexOf('&');
        ASSERT_TRUE(amp >= 0 && amp + 1 < title.size()) << title.toStdString() << " has no mnemonic";
        const QString letter = title.mid(amp + 1, 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << title.toStdString() << " shares its letter";
        letters << letter;
        for (QAction* sub : a->menu()->actions()) {
            if (sub->menu()) {
                EXPECT_TRUE(sub->menu()->title().contains('&')) << sub->menu()->title().toStdString();
            }
        }
    }
    EXPECT_EQ(menus, 5);
    for (QToolButton* b :
         {main->imgMenu, main->imgParam, main->imgSynchro, main->imgPrec, main->imgSuiv, main->imgPat}) {
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolTip(), b->accessibleName()) << b->objectName().toStdString();
    }
    EXPECT_EQ(main->imgMenu->accessibleName(), "Afficher ou masquer la colonne des pages");
    EXPECT_EQ(main->imgParam->accessibleName(), "Paramètres");
}

TEST_F(NewInstallation, LanguageDialogStoresTheChoiceForTheNextStart) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    if (!TranslationDictionaryAvailable()) GTEST_SKIP() << "no translation catalogue installed";
    Start();
    QAction* langue = main->MenuAction("mnuLangue");
    ASSERT_TRUE(langue->isEnabled());
    bool menusOffMeanwhile = false;
    main->ChooseLanguage = [&](int current) {
        EXPECT_EQ(current, 5);
        menusOffMeanwhile =
            !main->mnuParametres->menuAction()->isEnabled() && !main->mnuAide->menuAction()->isEnabled();
        return 6;
    };
    messages.clear();
    langue->trigger();
    EXPECT_TRUE(menusOffMeanwhile);
    EXPECT_TRUE(main->mnuAide->menuAction()->isEnabled());
    EXPECT_EQ(TIniFile(Ini("vantrid10.ini")).ReadInteger("Main", "Language", 0), 6);
    EXPECT_EQ(messages, QStringList{kMsgRestart});
    // Nothing chosen: nothing written, no message.
    main->ChooseLanguage = [](int) { return -1; };
    messages.clear();
    langue->trigger();
    EXPECT_TRUE(messages.isEmpty());
}

TEST(Translations, QtStandardDialogsSpeakTheProgramsLanguage) {
    if (!TranslationDictionaryAvailable()) GTEST_SKIP() << "no translation catalogue installed";
    EXPECT_EQ(LanguageCodeOf(5), "fr");
    EXPECT_EQ(LanguageCodeOf(6), "it");
    EXPECT_EQ(LanguageCodeOf(3), "en");
    {
        TTranslations t;
        EXPECT_GE(t.Install(5), 1);
        EXPECT_TRUE(t.Installed().join(' ').contains("qtbase_fr.qm"));
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Annuler");
        EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove('&'), "Oui");
        // English: the program's own catalogues, and Qt's texts as Qt writes them.
        EXPECT_GE(t.Install(2), 1);
        EXPECT_FALSE(t.Installed().join(' ').contains("qtbase_"));
        QDialogButtonBox english(QDialogButtonBox::Cancel);
        EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), "Cancel");
    }
    QDialogButtonBox after(QDialogButtonBox::Cancel);
    EXPECT_EQ(after.button(QDialogButtonBox::Cancel)->text(), "Cancel");
}

// --- Colours of the dark style --------------------------------------------------------------

TEST_F(NewInstallation, DarkStyleKeepsFieldsReadableAndDisabledEntriesDimmed) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start(); // the dark theme is the default
    ASSERT_TRUE(ThemeDark);
    const QPalette p = QApplication::palette();
    // Disabled entries: dimmer than enabled ones, never the same colour.
    EXPECT_NE(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Active, QPalette::Text));
    EXPECT_LT(Luminance(p.color(QPalette::Disabled, QPalette::Text)),
              Luminance(p.color(QPalette::Active, QPalette::Text)));
    EXPECT_LT(Luminance(p.color(QPalette::Disabled, QPalette::ButtonText)),
              Luminance(p.color(QPalette::Active, QPalette::ButtonText)));
    EXPECT_LE(Luminance(p.color(QPalette::Disabled, QPalette::Base)),
              Luminance(p.color(QPalette::Active, QPalette::Base)));

    // Mandatory fields: dark text on their light background.
    ScreenSize(QSize(1600, 1000));
    fmPatient->B_NewClick();
    for (QLineEdit* e : {fmPatient->T_Nom, fmPatient->T_Prenom}) {
        const QPalette ep = e->palette();
        EXPECT_EQ(ep.color(QPalette::Active, QPalette::Base), ColorToQColor(kMandatoryColor));
        EXPECT_GE(std::abs(Luminance(ep.color(QPalette::Active, QPalette::Text)) -
                           Luminance(ep.color(QPalette::Active, QPalette::Base))),
                  0.45)
            << e->objectName().toStdString();
    }
    QTest::keyClicks(fmPatient->T_Nom, "Lefevre");
    SaveScreen(main, "main_dark_patient_editing");
    fmPatient->B_CancelClick();
    SaveScreen(main, "main_dark_patient_rest");
}

TEST(StatisticsChart, LabelsAreDarkOnTheWhiteChartInTheDarkStyle) {
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    std::vector<TStatRow> rows = {{QString("Hallux"), 3}, {QString("Pied plat"), 5}};
    TStatChart chart;
    chart.Rows = &rows;
    chart.resize(400, 240);
    const QImage img = chart.grab().toImage();
    QApplication::setPalette(saved);
    // The names under the bars: some of their pixels are dark, none light grey.
    int dark_ = 0, grey = 0;
    for (int y = 240 - 30; y < 240; ++y)
        for (int x = 0; x < 400; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (Luminance(c) < 0.35) ++dark_;
            if (c.red() == c.green() && c.green() == c.blue() && c.red() >= 200 && c.red() < 250) ++grey;
        }
    EXPECT_GT(dark_, 20);
    EXPECT_LT(grey, dark_);
}

// --- The examination page -------------------------------------------------------------------

TEST_F(NewInstallation, SimpleModeHidesTheClinicalGroupsOfTheExaminationPage) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start();
    ScreenSize(QSize(1600, 1000));
    main->ChargePageControl(1);
    auto group = [](const char* name) { return fmExamen->TS_Exa->findChild<QWidget*>(name); };
    for (const char* name : {"gbClinical", "T_RGFormule", "gbOrtheses", "gbWear"}) {
        ASSERT_NE(group(name), nullptr) << name;
        EXPECT_TRUE(group(name)->isVisible()) << name;
    }
    fmOptions->Expert->click(); // simple mode
    main->ChargePageControl(1);
    for (const char* name : {"gbClinical", "T_RGFormule", "gbOrtheses", "gbWear"})
        EXPECT_FALSE(group(name)->isVisible()) << name;
    EXPECT_TRUE(group("gbShoes")->isVisible());
    SaveScreen(main, "main_simple_examen");
}

TEST_F(NewInstallation, DentalEditionRelabelsTheExaminationPage) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start(36);
    ScreenSize(QSize(1600, 1000));
    AddPatient("García", "Lucía");
    main->ChargePageControl(1);
    EXPECT_EQ(fmExamen->lIntitule->text(), "Cita");
    EXPECT_EQ(fmExamen->lPath->text(), "Registro");
    EXPECT_EQ(fmExamen->lPres->text(), "Remitido por");
    EXPECT_TRUE(fmExamen->T_Cita->isVisible());
    EXPECT_FALSE(fmExamen->T_Intitule->isVisible());
    EXPECT_TRUE(fmExamen->T_Adulte->isVisible());
    EXPECT_FALSE(fmExamen->T_Adulte->isEnabled());
    EXPECT_EQ(fmExamen->T_Cita->count(), 3);
    // The appointment chosen is the examination's title.
    fmExamen->B_NewClick();
    fmExamen->T_Cita->setCurrentIndex(1);
    fmExamen->B_OKClick();
    EXPECT_EQ(F_Data->tExa->AsString("INTITULE"), "Seguimiento");
    EXPECT_EQ(fmExamen->T_Cita->currentText(), "Seguimiento");
    EXPECT_FALSE(fmExamen->TS_Exa->findChild<QWidget*>("gbWear")->isVisible());
    SaveScreen(main, "main_dental_examen");
}

// --- Options: colours and graphs -------------------------------------------------------------

TEST_F(NewInstallation, ColourPageLabelsItsSwatchesAndStartsFromThePalette) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start();
    ASSERT_NE(curPalette, nullptr);
    // The pressure scale shows the palette's classes, low to high, never black.
    for (int k = 1; k <= 20; ++k) {
        const TColor c = fmOptions->swatchColor(QString("Shape%1").arg(k));
        EXPECT_EQ(c, curPalette->Colors[k * NBColors / 20]) << k;
        EXPECT_NE(c, 0u) << k;
    }
    EXPECT_NE(fmOptions->swatchColor("Shape1"), fmOptions->swatchColor("Shape20"));
    // The zones have their own colours, all different, none black.
    std::set<TColor> zones;
    for (int k = 1; k <= 7; ++k)
        zones.insert(fmOptions->swatchColor(QString("Zone%1").arg(k)));
    EXPECT_EQ(zones.size(), 7u);
    EXPECT_EQ(zones.count(0), 0u);
    // Every editable palette swatch stands on a labelled row.
    for (const char* name : {"Shape0", "Shape21", "Shape22", "Shape23", "Shape24", "Shape31", "Shape36",
                             "shLigne1", "shOutil4"}) {
        auto* label = fmOptions->findChild<QLabel*>(QString("lbl") + name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->text().isEmpty()) << name;
    }
    EXPECT_EQ(fmOptions->findChild<QLabel*>("lblShape0")->text(), "Fond");
    // The graph page names its settings.
    EXPECT_EQ(fmOptions->findChild<QGroupBox*>("gbAbscisse")->title(), "Abscisse des courbes");
    EXPECT_EQ(fmOptions->findChild<QGroupBox*>("gbPenWidth")->title(), "Epaisseur des courbes");
    EXPECT_EQ(fmOptions->lPenWidth->text(), QString::number(fmOptions->PenWidth));

    fmOptions->resize(900, 700);
    for (int page : {3, 4}) {
        fmOptions->PC_Page->setCurrentIndex(page);
        fmOptions->show();
        QApplication::processEvents();
        SaveScreen(fmOptions, page == 3 ? "options_couleurs" : "options_graphes");
    }
    fmOptions->hide();
}

// --- The FPI sheet --------------------------------------------------------------------------

TEST_F(NewInstallation, FPIHelpButtonsAndScoreHeadersStandBesideTheirRowsAndColumns) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start();
    ScreenSize(QSize(1600, 1000));
    AddPatient("Lefèvre", "Élodie");
    main->ChargePageControl(1);
    fmExamen->pcExamen->setCurrentIndex(2);
    QApplication::processEvents();
    ASSERT_NE(fmFPI, nullptr);
    QTableWidget* grid = fmFPI->sgRes;
    for (int n = 1; n <= 6; ++n) {
        auto* help = fmFPI->findChild<QPushButton*>(QString("B_Help%1").arg(n));
        ASSERT_NE(help, nullptr);
        const int rowCentre =
            grid->viewport()
                ->mapTo(fmFPI, QPoint(0, grid->rowViewportPosition(n) + grid->rowHeight(n) / 2))
                .y();
        const int helpCentre = help->mapTo(fmFPI, QPoint(0, help->height() / 2)).y();
        EXPECT_NEAR(helpCentre, rowCentre, 4) << n;
        EXPECT_GT(help->mapTo(fmFPI, QPoint(0, 0)).x(), grid->mapTo(fmFPI, QPoint(grid->width(), 0)).x() - 1);
    }
    // Score 1 stands above its two columns.
    auto* score = fmFPI->findChild<QLabel*>("pScore1");
    ASSERT_NE(score, nullptr);
    const int column =
        grid->viewport()->mapTo(fmFPI, QPoint(grid->columnViewportPosition(FPI_FIXED_COLS), 0)).x();
    EXPECT_NEAR(score->mapTo(fmFPI, QPoint(0, 0)).x(), column, 4);
    // The panels of the rear and front foot beside rows 1 and 4.
    auto* rear = fmFPI->findChild<QLabel*>("pArrierePied");
    ASSERT_NE(rear, nullptr);
    const int row1 = grid->viewport()->mapTo(fmFPI, QPoint(0, grid->rowViewportPosition(1))).y();
    EXPECT_NEAR(rear->mapTo(fmFPI, QPoint(0, 0)).y(), row1, 4);
    SaveScreen(fmFPI, "fpi_sheet");
}

// --- Help pages and pictures ----------------------------------------------------------------

TEST_F(NewInstallation, HelpPagesAndPicturesComeWithTheProgram) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start();
    // A page that is not there is said to be missing, never an empty window.
    {
        auto* help = new TfmHelp(main);
        modals.Expect([](QWidget* w) {
            auto* page = w->findChild<QTextBrowser*>();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->toPlainText().trimmed(), TfmHelp::MissingPageText("CPEI.html"));
            static_cast<QDialog*>(w)->reject();
        });
        help->ShowModal(tCPEI, "Légende CPEI");
    }
    // The program's files are installed into the program folder, existing ones kept.
    QFile keep(Ini("FPI.html"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("<p>local</p>");
    keep.close();
    QTemporaryDir program;
    QDir().mkpath(program.filePath("pepites"));
    for (const QString& page : QDir(kResources + "/help").entryList({"*.html"}))
        QFile::copy(kResources + "/help/" + page, program.filePath(page));
    for (const QString& pic : QDir(kResources + "/pepites").entryList(QDir::Files))
        QFile::copy(kResources + "/pepites/" + pic, program.filePath("pepites/" + pic));
    EXPECT_GE(st->InstallProgramFiles(program.path()), 6 + 6 + 1);
    QFile kept(Ini("FPI.html"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "<p>local</p>");
    for (const char* page :
         {"FPI_EN.html", "CPEI.html", "CPEI_EN.html", "Bessou.html", "Bessou_EN.html", "Bessou_IT.html"})
        EXPECT_TRUE(QFileInfo::exists(Ini(page))) << page;
    EXPECT_EQ(st->InstallProgramFiles(program.path()), 0);

    // Each help entry shows its page.
    for (auto [kind, title] : {std::pair{tCPEI, "Légende CPEI"}, std::pair{tBESSOU, "Légende Bessou"}}) {
        auto* help = new TfmHelp(main);
        modals.Expect([](QWidget* w) {
            auto* page = w->findChild<QTextBrowser*>();
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->toPlainText().contains("CPEI") || page->toPlainText().contains("Bessou"));
            SaveScreen(w, w->windowTitle() == "Légende CPEI" ? "help_cpei" : "help_bessou");
            static_cast<QDialog*>(w)->reject();
        });
        help->ShowModal(kind, title);
    }
    // The six illustrations of the FPI sheet are readable pictures.
    for (int n = 1; n <= 6; ++n) {
        const QImage img(Ini(QString("pepites/FPI_%1.bmp").arg(n)));
        EXPECT_FALSE(img.isNull()) << n;
        if (n == 2) {
            const QString dir = QDir::current().filePath("screens");
            QDir().mkpath(dir);
            img.save(QDir(dir).filePath("fpi_illustration_2.png"));
        }
    }
    // The splash and about box show the program's picture.
    TF_About about(nullptr);
    ASSERT_NE(about.Image->pixmap().isNull(), true);
    EXPECT_EQ(about.Image->pixmap().size(), QSize(600, 280));
    about.Tidy();
    about.labWait->hide();
    about.show();
    QApplication::processEvents();
    SaveScreen(&about, "about");
    about.hide();
}

// --- Buttons of parts not built yet, and the curves dialog ----------------------------------

TEST_F(NewInstallation, ButtonsWithoutTheirSideAreDisabledUntilTheirHookIsSet) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start();
    // The examination page and the measurement browser, as their pages' first showing makes them.
    st->CreateEveryForm();
    AddPatient("Lefèvre", "Élodie");
    F_Data->tExa->Append();
    F_Data->tExa->SetField("DATE_EXA", QDate::currentDate());
    F_Data->tExa->Post();
    fmExamen->InitExamen();
    EXPECT_FALSE(fmPatient->B_Print->isEnabled());
    EXPECT_FALSE(fmExamen->B_Print->isEnabled());
    EXPECT_FALSE(fmExamen->B_Export->isEnabled());
    EXPECT_FALSE(fmFPI->B_Print->isEnabled());
    EXPECT_FALSE(fmHist->B_Print->isEnabled());
    // The curves dialog exists: its buttons are on.
    EXPECT_TRUE(fmPatient->B_Poids->isEnabled());
    // The print module sets its hook: the button comes on, and stays off while editing.
    int printed = 0;
    RecordsPorts.PrintPatient = [&] { ++printed; };
    fmPatient->RefreshHookedButtons();
    EXPECT_TRUE(fmPatient->B_Print->isEnabled());
    fmPatient->B_PrintClick();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(fmPatient->B_Print->isEnabled());
    fmPatient->B_ModifClick();
    EXPECT_FALSE(fmPatient->B_Print->isEnabled());
    fmPatient->B_CancelClick();
    EXPECT_TRUE(fmPatient->B_Print->isEnabled());
    RecordsPorts.PrintExamen = [] {};
    fmExamen->RefreshHookedButtons();
    EXPECT_TRUE(fmExamen->B_Print->isEnabled());

    // The synchronisation image follows its menu entry.
    EXPECT_FALSE(main->imgSynchro->isEnabled());
    int synchro = 0;
    main->SetMenuHandler("mnuSynchro", [&] { ++synchro; });
    EXPECT_TRUE(main->imgSynchro->isEnabled());
    main->imgSynchro->click();
    EXPECT_EQ(synchro, 1);
    EXPECT_TRUE(main->imgParam->isEnabled());

    // The measurement browser deletes measurements only through the window that owns them.
    fmLoad->Hooks.DeleteMesure = nullptr;
    fmLoad->Pages->setCurrentWidget(fmLoad->P_Mesure);
    fmLoad->UpdateDeleteButton();
    EXPECT_FALSE(fmLoad->btnDelete->isEnabled());
}

TEST_F(NewInstallation, CurvesDialogDrawsThePatientsExaminations) {
    if (LookOnly()) GTEST_SKIP() << "screens are tested on the embedded run";
    Start();
    AddPatient("Lefèvre", "Élodie");
    struct Exam {
        int days, poids, taille;
        double pointure;
    };
    for (const Exam& e : {Exam{300, 64, 168, 38.5}, Exam{200, 66, 0, 39}, Exam{10, 63, 169, 39.5}}) {
        F_Data->tExa->Append();
        F_Data->tExa->SetField("DATE_EXA", QDate::currentDate().addDays(-e.days));
        F_Data->tExa->SetField("POIDS", e.poids);
        F_Data->tExa->SetField("TAILLE", e.taille);
        F_Data->tExa->SetField("POINTURE", e.pointure);
        F_Data->tExa->Post();
    }
    F_Data->tExa->Refresh(); // the table's order: newest first
    ASSERT_NE(fmCourbes, nullptr);
    bool shown = false;
    modals.Expect([&](QWidget* w) {
        shown = w == fmCourbes;
        EXPECT_EQ(fmCourbes->chart->title(), "Poids");
        EXPECT_TRUE(fmCourbes->series[0]->isVisible());
        for (int i = 1; i < 4; ++i)
            EXPECT_FALSE(fmCourbes->series[i]->isVisible()) << i;
        EXPECT_EQ(fmCourbes->axisY->titleText(), Msg_UnitPoids);
        fmCourbes->resize(720, 480);
        SaveScreen(fmCourbes, "courbes_poids");
        fmCourbes->reject();
    });
    QTest::mouseClick(fmPatient->B_Poids, Qt::LeftButton);
    EXPECT_TRUE(shown);
    // Newest first; the body-mass index only where the height is known.
    const QList<QPointF> poids = fmCourbes->series[0]->points();
    ASSERT_EQ(poids.size(), 3);
    EXPECT_EQ(poids[0], QPointF(0, 63));
    EXPECT_EQ(poids[2], QPointF(2, 64));
    EXPECT_EQ(fmCourbes->series[2]->points().size(), 2);
    EXPECT_EQ(fmCourbes->series[3]->points()[0].y(), 40); // 39.5 rounds half to even
    EXPECT_EQ(fmCourbes->CurID, F_Data->tPat->FieldByName("PK_PAT").toInt());
    modals.Expect([](QWidget* w) {
        EXPECT_EQ(fmCourbes->chart->title(), "IMC");
        EXPECT_TRUE(fmCourbes->axisY->titleText().isEmpty());
        static_cast<QDialog*>(w)->reject();
    });
    fmCourbes->ShowModal(2);
}

// --- The whole walk of a new user -----------------------------------------------------------

// Types text key by key, accented letters included (QTest::keyClicks takes ASCII only).
void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::KeyAction::Press, w, Qt::Key_unknown, c, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::KeyAction::Release, w, Qt::Key_unknown, c, Qt::NoModifier);
    }
}

// A fresh program folder walked through as a new user would: a patient with accented names,
// typed in, chains into an examination; the statistics, the patient lists and the mailing
// export are opened from the menus (the mailing written to a file); the options, in expert
// mode, change a setting; then the program is closed and started again: nothing is lost and
// every setting is kept.
TEST_F(NewInstallation, WalkOfANewUserKeepsItsWorkAndSettingsOverARestart) {
    const QString nom = QStringLiteral("D'ÉLÉONORE-MÜLLER"), prenom = QStringLiteral("Hélène");
    Start();
    ASSERT_TRUE(modeExpert);

    main->ChargePageControl(kPagePatient);
    QTest::mouseClick(fmPatient->B_New, Qt::LeftButton);
    TypeText(fmPatient->T_Nom, nom);
    TypeText(fmPatient->T_Prenom, prenom);
    fmPatient->T_BirthDT->setCursorPosition(0);
    QTest::keyClicks(fmPatient->T_BirthDT, "05031961");
    QTest::keyClicks(fmPatient->T_Poids, "70");
    QTest::mouseClick(fmPatient->B_OK, Qt::LeftButton);
    EXPECT_FALSE(modals.Pending());
    // The new patient chains into a new examination.
    EXPECT_EQ(main->CurrentPage(), kPageExamen);
    ASSERT_TRUE(fmExamen->B_OK->isEnabled());
    TypeText(fmExamen->T_Intitule, QStringLiteral("Première visite"));
    QTest::mouseClick(fmExamen->B_OK, Qt::LeftButton);
    EXPECT_FALSE(fmExamen->B_OK->isEnabled());

    // Statistics and patient lists, each opened from its menu and closed.
    for (const char* entry : {"mnuGraphPath", "mnuGraphPointure", "mnuGraphPres", "mnuGraphProf",
                              "mnuListPres", "mnuListPath", "mnuListProf"}) {
        SCOPED_TRACE(entry);
        QString shown;
        modals.Expect([&](QWidget* w) {
            shown = w->metaObject()->className();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        ASSERT_TRUE(main->MenuAction(entry)->isEnabled());
        main->MenuAction(entry)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown == "TfmStat" || shown == "TfmList") << shown.toStdString();
    }

    // The mail-merge export of every patient, into a file.
    const QString merged = home.filePath("publipostage.txt");
    modals.Expect([](QWidget* w) {
        auto* publi = qobject_cast<TfmPubli*>(w);
        ASSERT_NE(publi, nullptr);
        publi->Facture->setChecked(false); // the mail merge, not the invoicing
        QTest::mouseClick(publi->B_OK, Qt::LeftButton);
    });
    modals.Expect([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(fd, nullptr);
        fd->setDirectory(home.path());
        auto* name = fd->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QFileInfo(merged).fileName());
        static_cast<QDialog*>(fd)->accept();
        EXPECT_FALSE(fd->isVisible()) << fd->selectedFiles().join('|').toStdString();
    });
    main->MenuAction("mnuPubli")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !modals.Pending() && !QApplication::activeModalWidget(); }, 5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile mail(merged);
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly)) << modals.texts.join('|').toStdString();
    const QString text = QString::fromLatin1(mail.readAll()); // Windows-1252: these letters are Latin-1's
    EXPECT_TRUE(text.contains(nom)) << text.toStdString();
    EXPECT_TRUE(text.contains(prenom));

    // The options, in expert mode: the per-user filter turned on.
    modals.Expect([](QWidget* w) {
        ASSERT_EQ(w, fmOptions);
        EXPECT_TRUE(fmOptions->Expert->isChecked());
        fmOptions->cbUserFilter->click();
        fmOptions->reject();
    });
    main->MenuAction("mnuParam")->trigger();
    EXPECT_FALSE(modals.Pending());
    EXPECT_TRUE(fmOptions->cbUserFilter->isChecked());
    EXPECT_TRUE(modals.texts.filter("L'opération n'a pas pu aboutir").isEmpty())
        << modals.texts.join('\n').toStdString();

    // Closed and started again.
    modals.Expect([](QWidget* w) {
        ASSERT_EQ(w, F_Confirm);
        F_Confirm->B_OK->click();
    });
    EXPECT_TRUE(main->close());
    Stop();
    Start();
    EXPECT_TRUE(created.isEmpty());
    EXPECT_TRUE(modeExpert);
    EXPECT_TRUE(fmOptions->Expert->isChecked());
    EXPECT_TRUE(fmOptions->cbUserFilter->isChecked());
    EXPECT_TRUE(main->mnuStat->menuAction()->isVisible());
    QSqlQuery q = F_Data->Query();
    ASSERT_TRUE(q.exec("SELECT NOM, PRENOM, PK_PAT FROM PATIENT"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), nom);
    EXPECT_EQ(q.value(1).toString(), prenom);
    const QVariant patient = q.value(2);
    EXPECT_FALSE(q.next());
    q.prepare("SELECT INTITULE FROM EXAMEN WHERE FK_PAT = ?");
    q.addBindValue(patient);
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Première visite"));
    EXPECT_EQ(fmPatient->T_Nom->text(), nom);
    EXPECT_EQ(fmPatient->T_Prenom->text(), prenom);
}

// A second start in the same process (as the tests and a restart of the shell do) keeps the
// style the widgets already made were drawn with: replacing it freed it under them, and a combo
// box with a popup then crashed when it was freed.
TEST(StartStyle, ASecondStartKeepsTheStyleOfTheWidgetsAlreadyMade) {
    TVantriStartup(OpenMeasurement()).ApplyStyle();
    QStyle* const style = QApplication::style();
    {
        QComboBox combo;
        combo.addItems({QStringLiteral("ANNE"), QStringLiteral("BRUNO")});
        combo.show();
        combo.showPopup();
        combo.hidePopup();
        TVantriStartup(OpenMeasurement()).ApplyStyle();
        EXPECT_EQ(QApplication::style(), style);
        EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    }
}

} // namespace
