// The first start of the program in a new program folder on a computer without a plate: the
// platform dialog comes first and says what to do, the platform chosen there is kept and the
// "Plate-forme" menu offers the dialog again, and the splash's gauge never stands still while
// the user logs in.
#include "acquisition/radiogroup.h"
#include "app/shell/about.h"
#include "app/shell/login.h"
#include "common/settings_files.h"
#include "devices/boardtransport.h"
#include "devices/simvendor.h"
#include "devices/vendorlink.h"
#include "model/preferences.h"
#include "program_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

#include <map>

namespace {

// Every modal window of the start-up in the order it showed ("QMessageBox: text" for a
// message box, else its class), each message box answered Ok; the platform dialog answered by
// `configure`.
class TStartDesk {
public:
    explicit TStartDesk(std::function<void(TfmConfigPlate*)> configure) : configure_(std::move(configure)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    QStringList shown;

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || seen_.contains(modal)) return;
        seen_ << modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown << QStringLiteral("QMessageBox: ") + box->text();
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
            return;
        }
        shown << QString::fromLatin1(modal->metaObject()->className());
        if (auto* dialog = qobject_cast<TfmConfigPlate*>(modal))
            QTimer::singleShot(0, dialog, [this, dialog] { configure_(dialog); });
    }
    std::function<void(TfmConfigPlate*)> configure_;
    QList<QPointer<QWidget>> seen_;
    QTimer timer_;
};

class FirstStart : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override {
        // No board answers on USB and no vendor plate is plugged in.
        savedUsb_ = boardUsbTransportFactory;
        boardUsbTransportFactory = [] { return std::unique_ptr<TBoardUsbTransport>(); };
        SetVendorTransport(std::make_shared<TSimVendorTransport>());
        OpenNewFolder();
    }
    void TearDown() override {
        Close();
        SetVendorTransport(nullptr);
        boardUsbTransportFactory = savedUsb_;
    }

private:
    TBoardUsbTransportFactory savedUsb_;
};

TEST_F(FirstStart, ANewFolderOpensOnThePlatformDialogThatExplainsItself) {
    const QString ini = QDir(home.path()).filePath("vantrid10.ini");
    ASSERT_FALSE(TIniFile(ini).ValueExists("Plate", "Carte"));
    st->CreateSettingsFiles();
    st->LoadTranslations();
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun) << errors.join('\n').toStdString();

    // The practitioner reads the dialog, then tries the program with the simulated board.
    QString guide;
    std::map<int, QString> boards;
    QString treadmill;
    bool splashUp = false;
    TStartDesk desk([&](TfmConfigPlate* d) {
        splashUp = F_About && F_About->isVisible();
        if (auto* label = d->findChild<QLabel*>(QStringLiteral("lGuide")); label && label->isVisible())
            guide = label->text();
        for (int i = 0; i < d->rgCarte->Count(); ++i)
            boards[i] = d->rgCarte->Button(i)->text();
        d->rgCarte->Button(CARTE_MARVEX)->click();
        treadmill = d->rgMatrice->Button(2)->text();
        d->chkSimulation->click();
        d->rgCarte->Button(CARTE_TORVO15)->click();
        d->rgMatrice->Button(1)->click();
        d->rgInterface->Button(0)->click();
        QTest::mouseClick(d->B_Init, Qt::LeftButton);
    });
    st->CreateLoginWindows();

    // The dialog came first, without an error before it, and the plate is ready.
    ASSERT_FALSE(desk.shown.isEmpty());
    EXPECT_EQ(desk.shown.first(), "TfmConfigPlate") << desk.shown.join('|').toStdString();
    EXPECT_EQ(desk.shown, (QStringList{"TfmConfigPlate", "QMessageBox: Opération réussie..."}));
    EXPECT_TRUE(splashUp) << "the platform's dialog comes over the login window, once it is up";
    EXPECT_TRUE(guide.startsWith("Choisissez la carte de la plate-forme")) << guide.toStdString();
    EXPECT_TRUE(guide.contains("« Initialiser »") && guide.contains("« Simulation (sans matériel) »"))
        << guide.toStdString();
    // Each board says what it drives.
    const struct {
        int carte;
        const char* text;
    } kinds[] = {{CARTE_TESSOR, "TESSOR (plate-forme)"},
                 {CARTE_TORVO15, "TORVO15 (plate-forme)"},
                 {CARTE_Z91, "Z91 (plate-forme)"},
                 {CARTE_MARVEX, "MARVEX (piste de marche ou tapis roulant)"},
                 {CARTE_DRAVEL, "DRAVEL (non pris en charge)"},
                 {CARTE_EQUILON, "Equilon (non pris en charge)"},
                 {CARTE_PETIRA, "PETIRA (plate-forme)"},
                 {CARTE_TRIVANO, "TRIVANO (plate-forme)"}};
    for (const auto& k : kinds)
        EXPECT_EQ(boards[k.carte], QString::fromUtf8(k.text));
    EXPECT_EQ(treadmill, "tapis (tapis roulant)");
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
    EXPECT_EQ(ActivePlate->typePF, 1515);
    EXPECT_EQ(F_About->lPlate->text(), "TORVO15-48 x 48-USB");
    EXPECT_EQ(F_About->windowTitle().toStdString(), "Identification") << "the window asks for the user";

    // The choice is kept, and the platform counts as configured.
    EXPECT_EQ(TIniFile(ini).ReadInteger("Plate", "Carte", -1), CARTE_TORVO15);
    EXPECT_EQ(TIniFile(ini).ReadString("Main", "ConfigPlate", QString()), "1");

    // The login: the gauge does not stand still while the user types.
    ShowLogin = true;
    bool shownAtFirst = true, shownLater = true;
    int valueAtFirst = -1, valueLater = -1;
    QTimer::singleShot(0, fmLogin, [&] {
        shownAtFirst = F_About->pBar->isVisible();
        valueAtFirst = F_About->pBar->value();
    });
    QTimer::singleShot(300, fmLogin, [&] {
        shownLater = F_About->pBar->isVisible();
        valueLater = F_About->pBar->value();
        fmLogin->eLogin->setText(QStringLiteral("ADMIN"));
        fmLogin->ePassWd->clear();
        fmLogin->B_OK->click();
    });
    ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
    EXPECT_TRUE(!shownAtFirst || (shownLater && valueLater > valueAtFirst))
        << "a gauge at " << valueAtFirst << " % for the whole login";
    EXPECT_TRUE(!shownLater || valueLater > valueAtFirst);

    // The windows, and "Configuration > Plate-forme" offers the dialog again.
    st->CreateForms();
    ASSERT_TRUE(fmVantriMain);
    fmVantriMain->ShowMessage = [this](const QString& m) { messages << m; };
    EXPECT_TRUE(F_About->pBar->value() > 10) << "the gauge follows the loading of the windows";
    QAction* plate = fmVantriMain->MenuAction(QStringLiteral("mnuPlate"));
    ASSERT_TRUE(plate);
    EXPECT_TRUE(plate->isVisible());
    EXPECT_TRUE(plate->isEnabled());
    const std::shared_ptr<bool> again = WhenModal<TfmConfigPlate>([](TfmConfigPlate* d) {
        EXPECT_EQ(d->rgCarte->ItemIndex(), CARTE_TORVO15);
        d->B_Cancel->click();
    });
    plate->trigger();
    EXPECT_TRUE(*again);
    EXPECT_EQ(desk.shown.filter("QMessageBox").size(), 1) << desk.shown.join('|').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// An installation that hides the platform menu keeps it hidden after the first choice.
TEST_F(FirstStart, AnInstallationThatHidesThePlatformMenuKeepsItHidden) {
    const QString ini = QDir(home.path()).filePath("vantrid10.ini");
    testsettings::WriteSetting(home.path(), ConfigPlateOK, false);
    st->CreateSettingsFiles();
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun) << errors.join('\n').toStdString();
    TStartDesk desk([](TfmConfigPlate* d) {
        d->chkSimulation->click();
        d->rgCarte->Button(CARTE_TORVO15)->click();
        d->rgInterface->Button(0)->click();
        QTest::mouseClick(d->B_Init, Qt::LeftButton);
    });
    st->CreateLoginWindows();
    EXPECT_EQ(desk.shown, (QStringList{"TfmConfigPlate", "QMessageBox: Opération réussie..."}));
    EXPECT_EQ(TIniFile(ini).ReadInteger("Plate", "Carte", -1), CARTE_TORVO15);
    EXPECT_EQ(TIniFile(ini).ReadString("Main", "ConfigPlate", QString()), "0");
    ShowLogin = false;
    ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
    st->CreateForms();
    ASSERT_TRUE(fmVantriMain);
    EXPECT_FALSE(fmVantriMain->MenuAction(QStringLiteral("mnuPlate"))->isVisible());
}

} // namespace

// The settings files are their owner's alone after a start: the one made by the start, and the
// one an earlier installation left readable by all; a setting written keeps them so.
TEST_F(FirstStart, TheSettingsFilesAreReadableByTheirOwnerOnly) {
    const QString main = QDir(home.path()).filePath("vantrid10.ini");
    const QString options = QDir(home.path()).filePath("options.ini");
    const auto ownerOnly = [](const QString& file) {
        const QFileDevice::Permissions p = QFileInfo(file).permissions();
        return (p & (QFileDevice::ReadOwner | QFileDevice::WriteOwner)) ==
                   (QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
               !(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther));
    };
    ASSERT_TRUE(QFileInfo::exists(main)) << "the earlier installation's settings";
    ASSERT_TRUE(QFile::setPermissions(main, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    st->CreateSettingsFiles();
    EXPECT_TRUE(ownerOnly(main));
    EXPECT_TRUE(ownerOnly(options)) << "made by the start";
    // A key written through a temporary file keeps the file's owner-only mode.
    testsettings::WriteSetting(home.path(), ConfigPlateOK, true);
    testsettings::WriteSetting(home.path(), modeExpert, false);
    EXPECT_TRUE(ownerOnly(main));
    EXPECT_TRUE(ownerOnly(options));
    // Opened to all again between two runs: the next start restricts it.
    ASSERT_TRUE(QFile::setPermissions(options, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadOther | QFileDevice::WriteOther));
    st->CreateSettingsFiles();
    EXPECT_TRUE(ownerOnly(options));
}
