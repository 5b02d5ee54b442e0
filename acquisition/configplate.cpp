/*
 * Lets the user choose a plate's board, matrix and interface, turns the choice into a type code
 * and brings up the matching driver as ActivePlate. The constructor builds the pages, restores the
 * saved choice and, when it is complete, initialises at once, either directly through InitPlate or
 * on a worker thread through initBehind. The worker's results reach ActivePlate and ftDev in
 * takeOutcome, on the window's thread. A plate is freed before its board object and before the
 * simulation that serves it. The second page drives the treadmill's speed sensor through pavo.
 */
#include "acquisition/configplate.h"
#include "acquisition/acqui.h"
#include "acquisition/typechoice.h"

#include "acquisition/platesimulation.h"
#include "acquisition/radiogroup.h"
#include "app/dialogs/modalresult.h"
#include "app/dialogs/shareddialogs.h"
#include "app/options/options.h"
#include "app/shell/mainwindow.h"
#include "devices/plate.h"
#include "devices/serialport.h"
#include "devices/simspeedsensor.h"
#include "devices/speedsensor.h"
#include "devices/torvo15.h"
#include "devices/wifi.h"
#include "model/acquisitionsettings.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/inifile.h"
#include "model/plategeometry.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "model/trace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// Follows the interface radio group: it is set once the saved choice has been read, and again just
// before the chosen plate is initialised.
bool interfaceWifi = false;
// The destructor clears this when it still points at the dialog being destroyed, so the null tests
// of its users stay meaningful.
TfmConfigPlate* fmConfigPlate = nullptr;

namespace {

constexpr int kSensorBaud = 9600;

// Plate type code of a choice of board, matrix and interface (the rules of the dialog).
struct TTypeChoice {
    // 0 means that the choice gives no usable plate; B_InitClick and initBehind then report an
    // incorrect type and initialise nothing.
    int code = 0;
    // Shows the speed sensor's page. It can be true while tapisOn is false, when the plate is used
    // alone.
    bool tapisIhm = false;
    // Makes a successful initialisation open the speed sensor as well, and asks the simulation for
    // a treadmill.
    bool tapisOn = false;
    bool forceUsb = false;
};

// A pure function of its arguments, so it can be asked without touching the dialog's state. Index
// -1 (nothing chosen) reaches the default case for the board and gives code 0. For TESSOR, matrix
// 1 gives 1365, matrix 2 gives 1370, and anything else, -1 included, gives 1374.
TTypeChoice TypeOfChoice(int carte, int matrice, int itf, bool plateSolo) {
    TTypeChoice c;
    switch (carte) {
    case CARTE_TESSOR:
        c.code = matrice == 1 ? 1365 : matrice == 2 ? 1370 : 1374;
        break;
    case CARTE_TORVO15:
        // Leaving here keeps code 0, so TORVO15 over the serial interface is refused; over USB the
        // same board with matrix 1 gives 1515.
        if (itf == iSerie) break;
        c.code = matrice == 0 ? 1519 : matrice == 1 ? 1515 : matrice == 2 ? 1521 : 0;
        break;
    case CARTE_Z91:
        c.code = itf == iSerie ? 0 : 1688;
        break;
    case CARTE_MARVEX:
        if (matrice == 0) c.code = 1482;
        if (matrice == 1) c.code = 1484;
        if (matrice == 2) {
            // The treadmill shares code 1482 with the first walkway length (matrix 0), so the code
            // alone cannot tell them apart: the two flags do. With plateSolo true the page is
            // still shown but tapisOn stays false.
            c.code = 1482;
            c.tapisIhm = true;
            c.tapisOn = !plateSolo;
        }
        break;
    case CARTE_EQUILON:
        c.code = 902;
        break;
    case CARTE_PETIRA:
        c.forceUsb = true;
        c.code = 1689;
        break;
    case CARTE_TRIVANO:
        c.forceUsb = true;
        c.code = 1699;
        break;
    default: // DRAVEL and no choice
        break;
    }
    return c;
}

// A coefficient text with either decimal separator; the default text when it is not a number.
float CoefOf(const QString& text, const QString& fallback) {
    try {
        return MyStrToFloat(text);
    } catch (const EConvertError&) {
        // This conversion is outside the try, so a fallback that is not a number throws to the
        // caller; the callers pass the settings' own default texts.
        return MyStrToFloat(fallback);
    }
}

QPushButton* Button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TfmConfigPlate::TfmConfigPlate(QWidget* parent, bool initBehind) : QDialog(parent) {
    setObjectName(QStringLiteral("fmConfigPlate"));
    setWindowTitle(tr("Configuration plate-forme"));
    // The constructor may itself initialise a plate and report a failure while the dialog is still
    // hidden; the message box then belongs to the parent window.
    ShowMessage = [this](const QString& text) {
        QMessageBox::information(isVisible() ? this : parentWidget(), windowTitle(), text);
    };

    auto* v = new QVBoxLayout(this);
    pcConfig = new QTabWidget(this);
    pcConfig->setObjectName(QStringLiteral("pcConfig"));
    v->addWidget(pcConfig);

    // Page "Plate-forme".
    TS_PF = new QWidget(pcConfig);
    TS_PF->setObjectName(QStringLiteral("TS_PF"));
    pcConfig->addTab(TS_PF, tr("Plate-forme"));
    auto* pf = new QVBoxLayout(TS_PF);
    lGuide =
        new QLabel(tr("Choisissez la carte de la plate-forme branchée sur cet ordinateur, la taille de sa "
                      "matrice et son interface, puis cliquez sur « Initialiser » ; pour essayer le "
                      "programme sans matériel, cochez « Simulation (sans matériel) »."),
                   TS_PF);
    lGuide->setObjectName(QStringLiteral("lGuide"));
    lGuide->setWordWrap(true);
    pf->addWidget(lGuide);
    auto* choices = new QHBoxLayout;
    rgCarte = new TRadioGroup(tr("Type de Carte"), {}, TS_PF);
    rgCarte->setObjectName(QStringLiteral("rgCarte"));
    // The position of an entry is the board's number: ItemIndex is compared with the CARTE_
    // constants and saved in the ini file, so inserting or reordering entries would change the
    // meaning of saved choices.
    rgCarte->SetItems({QStringLiteral("TESSOR"), QStringLiteral("TORVO15"), QStringLiteral("Z91"),
                       QStringLiteral("MARVEX"), QStringLiteral("DRAVEL"), QStringLiteral("Equilon"),
                       QStringLiteral("PETIRA"), QStringLiteral("TRIVANO")});
    // Each board says what it drives: a plate, the walkway or its treadmill.
    const QString boardKinds[] = {tr("plate-forme"),        tr("plate-forme"),
                                  tr("plate-forme"),        tr("piste de marche ou tapis roulant"),
                                  tr("non pris en charge"), tr("non pris en charge"),
                                  tr("plate-forme"),        tr("plate-forme")};
    // Only the buttons' texts get the kind added; Items keeps the bare names. boardKinds is read
    // by the same index, so it needs one entry for each board, in the same order.
    for (int i = 0; i < rgCarte->Count(); ++i)
        rgCarte->Button(i)->setText(QStringLiteral("%1 (%2)").arg(rgCarte->Items().at(i), boardKinds[i]));
    rgCarte->SetItemIndex(CARTE_TORVO15);
    rgMatrice = new TRadioGroup(tr("Taille Matrice"), {}, TS_PF);
    rgMatrice->setObjectName(QStringLiteral("rgMatrice"));
    rgMatrice->SetItems({QStringLiteral("40"), QStringLiteral("48"), QStringLiteral("64")});
    rgInterface = new TRadioGroup(tr("Interface"), {}, TS_PF);
    rgInterface->setObjectName(QStringLiteral("rgInterface"));
    // The positions double as interface codes: they are compared with iWIFI and iSerie and cast to
    // TTYPE_INTERFACE, so this order must match those values.
    rgInterface->SetItems(
        {QStringLiteral("USB"), QStringLiteral("WIFI"), tr("Série"), QStringLiteral("Bluetooth")});
    rgInterface->SetItemIndex(0);
    choices->addWidget(rgCarte);
    choices->addWidget(rgMatrice);
    choices->addWidget(rgInterface);
    pf->addLayout(choices);
    chkSimulation = new QCheckBox(tr("Simulation (sans matériel)"), TS_PF);
    chkSimulation->setObjectName(QStringLiteral("chkSimulation"));
    pf->addWidget(chkSimulation);
    Memo1 = new QPlainTextEdit(TS_PF);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->hide();
    pf->addWidget(Memo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    B_Init = Button(tr("Initialiser"), QStringLiteral("B_Init"), TS_PF);
    B_Cancel = Button(tr("&Annuler"), QStringLiteral("B_Cancel"), TS_PF);
    buttons->addWidget(B_Init);
    buttons->addWidget(B_Cancel);
    pf->addLayout(buttons);

    // Page "Vitesse tapis".
    TS_Tapis = new QWidget(pcConfig);
    TS_Tapis->setObjectName(QStringLiteral("TS_Tapis"));
    pcConfig->addTab(TS_Tapis, tr("Vitesse tapis"));
    auto* tp = new QGridLayout(TS_Tapis);
    cbPorts = new QComboBox(TS_Tapis);
    cbPorts->setObjectName(QStringLiteral("cbPorts"));
    cbPorts->setAccessibleName(tr("Port du capteur de vitesse"));
    B_Open = Button(tr("Ouvrir"), QStringLiteral("B_Open"), TS_Tapis);
    B_Close = Button(tr("Fermer"), QStringLiteral("B_Close"), TS_Tapis);
    tp->addWidget(cbPorts, 0, 0, 1, 2);
    tp->addWidget(B_Open, 0, 2);
    tp->addWidget(B_Close, 0, 3);
    B_Start = Button(tr("Démarrer"), QStringLiteral("B_Start"), TS_Tapis);
    B_Stop = Button(tr("Arrêter"), QStringLiteral("B_Stop"), TS_Tapis);
    B_Reset = Button(tr("Réinitialiser"), QStringLiteral("B_Reset"), TS_Tapis);
    B_StartRead = Button(tr("Compter"), QStringLiteral("B_StartRead"), TS_Tapis);
    B_StopRead = Button(tr("Arrêter le comptage"), QStringLiteral("B_StopRead"), TS_Tapis);
    int column = 0;
    B_Start->setToolTip(tr("Démarrer la lecture continue de la vitesse"));
    B_Stop->setToolTip(tr("Arrêter la lecture continue de la vitesse"));
    B_Reset->setToolTip(tr("Réinitialiser le capteur de vitesse"));
    B_StartRead->setToolTip(tr("Compter les lectures reçues"));
    for (QPushButton* b : {B_Start, B_Stop, B_Reset, B_StartRead, B_StopRead})
        tp->addWidget(b, 1, column++);
    udInterval = new QSpinBox(TS_Tapis);
    udInterval->setObjectName(QStringLiteral("udInterval"));
    // The lower bound keeps the interval above zero, which tmTapisTimer requires before it
    // converts a speed.
    udInterval->setRange(100, 2000);
    udInterval->setSingleStep(100);
    udInterval->setValue(500);
    udInterval->setSuffix(QStringLiteral(" ms"));
    lVit = new QLabel(TS_Tapis);
    lVit->setObjectName(QStringLiteral("lVit"));
    lOK = new QLabel(TS_Tapis);
    lOK->setObjectName(QStringLiteral("lOK"));
    auto* lInterval = new QLabel(tr("Intervalle de lecture"), TS_Tapis);
    lInterval->setBuddy(udInterval);
    tp->addWidget(lInterval, 2, 0);
    tp->addWidget(udInterval, 2, 1);
    tp->addWidget(lVit, 2, 2);
    tp->addWidget(lOK, 2, 3, 1, 2);
    MemoTapis = new QPlainTextEdit(TS_Tapis);
    MemoTapis->setObjectName(QStringLiteral("MemoTapis"));
    MemoTapis->setReadOnly(true);
    MemoTapis->setAccessibleName(tr("Lectures du capteur de vitesse"));
    tp->addWidget(MemoTapis, 3, 0, 1, 5);
    tmTapis = new QTimer(this);
    tmTapis->setObjectName(QStringLiteral("tmTapis"));
    tmTapis->setInterval(1500);

    connect(rgCarte, &TRadioGroup::clicked, this, [this] { rgCarteClick(); });
    connect(rgMatrice, &TRadioGroup::clicked, this, [this] { refreshTapisPage(); });
    connect(rgInterface, &TRadioGroup::clicked, this, [this] { refreshTapisPage(); });
    connect(B_Init, &QPushButton::clicked, this, [this] { B_InitClick(); });
    connect(B_Cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(B_Open, &QPushButton::clicked, this, [this] { B_OpenClick(); });
    connect(B_Close, &QPushButton::clicked, this, [this] { B_CloseClick(); });
    // The tags run from 1 for B_Start to 5 for B_StopRead, and manageTapisClick switches on them.
    // Each lambda keeps its own copy in t, so the order of this list must match the cases there.
    int tag = 1;
    for (QPushButton* b : {B_Start, B_Stop, B_Reset, B_StartRead, B_StopRead})
        connect(b, &QPushButton::clicked, this, [this, t = tag++] { manageTapisClick(t); });
    connect(tmTapis, &QTimer::timeout, this, [this] { tmTapisTimer(); });

    // FormCreate.
    pcConfig->setCurrentIndex(0);
    const QString file = TfmOptions::MainIniFileName();
    if (QFileInfo::exists(file)) {
        TIniFile ini(file);
        ini.Hold();
        // Read before the board detection below, because autoDetectKestra asks Simulation()
        // whether to prepare simulated devices.
        chkSimulation->setChecked(acqsettings::Simulation.ReadValue(ini));
        int carte = prefs::Carte.ReadValue(ini);
        rgCarte->SetItemIndex(carte);
        if (carte < 0) {
            // A new installation: the board is looked for; when none answers, the dialog
            // (shown by the creator) asks for it, its guidance saying how.
            carte = autoDetectKestra();
            rgCarte->SetItemIndex(carte);
            if (carte >= 0) {
                prefs::Carte.WriteValue(ini, carte);
                if (carte == CARTE_Z91) prefs::PlateCode.WriteValue(ini, 88);
                markConfigured(ini);
            }
        }
        // This must come before the saved matrix is selected: rgCarteClick replaces the matrix
        // entries with those of the board and selects the first one, which would overwrite the
        // saved index.
        if (rgCarte->ItemIndex() >= 0) rgCarteClick();
        rgMatrice->SetItemIndex(acqsettings::Matrice.ReadValue(ini));
        rgInterface->SetItemIndex(prefs::Interface.ReadValue(ini));
        rightSide = acqsettings::RightSide.ReadValue(ini);
        plateSolo = acqsettings::PlateSolo.ReadValue(ini);
        manualVit = acqsettings::ManualVit.ReadValue(ini);
        acqsettings::WifiSvrName.ReadFrom(ini);
        wifi_Set_IP_Address(acqsettings::WifiSvrIp.ReadValue(ini));
        delaiAcqui = acqsettings::Delai.ReadValue(ini);
        prefs::SleepTime = std::max(1, prefs::SleepTime.ReadValue(ini)); // 0 or less: 1 minute
    }
    interfaceWifi = rgInterface->ItemIndex() == iWIFI;
    refreshTapisPage();
    // All three groups need a selection before anything is initialised. Otherwise showUI tells the
    // creator that the dialog has to be shown so the user can complete the choice.
    if (rgCarte->ItemIndex() >= 0 && rgMatrice->ItemIndex() >= 0 && rgInterface->ItemIndex() >= 0) {
        showUI = false;
        if (initBehind)
            this->initBehind();
        else
            B_InitClick();
    } else {
        showUI = true;
    }
}

TfmConfigPlate::~TfmConfigPlate() {
    tmTapis->stop();
    // The dialog's owner is being destroyed: the board's closing waits deliver no event.
    const TNoPumping quiet;
    // An initialisation still running behind the windows ends first; its plate is then the
    // run's, released below with it.
    if (initWorker_.joinable()) initWorker_.join();
    // The queued finishInitBehind will not run for a dialog that is being destroyed, so a finished
    // result is taken over here. Without this step releasePlate would not see the worker's plate
    // and its link would not be released.
    if (outcome_) takeOutcome(*outcome_);
    outcome_.reset();
    releasePlate();
    if (pavo) pavo->CloseComm();
    pavo.reset();
    // The simulation goes last, since the plate and the speed sensor closed above may be connected
    // to its devices.
    sim_.reset();
    if (fmConfigPlate == this) fmConfigPlate = nullptr;
}

bool TfmConfigPlate::Simulation() const {
    return chkSimulation->isChecked();
}

int TfmConfigPlate::ShowModal() {
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

// Both buttons leave through here, so the choices on the page are saved on cancelling as well as
// on success.
void TfmConfigPlate::done(int r) {
    FormClose();
    QDialog::done(r);
}

void TfmConfigPlate::FormClose() {
    const QString file = TfmOptions::MainIniFileName();
    // Without an existing ini file nothing is saved, and none is created by closing the dialog.
    if (!QFileInfo::exists(file)) return;
    TIniFile ini(file);
    prefs::Carte.WriteValue(ini, rgCarte->ItemIndex());
    acqsettings::Matrice.WriteValue(ini, rgMatrice->ItemIndex());
    prefs::Interface.WriteValue(ini, rgInterface->ItemIndex());
    acqsettings::Simulation.WriteValue(ini, chkSimulation->isChecked());
    if (rgCarte->ItemIndex() >= 0) markConfigured(ini);
}

void TfmConfigPlate::markConfigured(TIniFile& ini) {
    // A platform is configured: the main menu offers "Plate-forme" from now on, unless the
    // installation chose to hide it ([Main] ConfigPlate written 0).
    if (ini.ValueExists(ConfigPlateOK.Section(), ConfigPlateOK.Key())) return;
    ConfigPlateOK.WriteValue(ini, true);
    ConfigPlateOK = true;
}

void TfmConfigPlate::releaseInterface() {
    // Closes the link but keeps the plate object. plateReleased_ makes a second call harmless, as
    // when B_InitClick releases the link and InitPlate then calls releasePlate, which comes
    // through here again.
    if (!ActivePlate || plateReleased_) return;
    // An exception from the driver is only traced, so the steps after it still run and the plate
    // ends up marked as released.
    try {
        ActivePlate->Release_Interface();
    } catch (const std::exception& e) {
        outstring(QStringLiteral("Release PF: %1").arg(QString::fromUtf8(e.what())));
    }
    // A released link is no longer initialised, whatever the driver left in its field.
    ActivePlate->InterfaceInitialized = false;
    plateReleased_ = true;
}

void TfmConfigPlate::releasePlate() {
    releaseInterface();
    ActivePlate.reset();
    // The flag describes the plate that has just been freed; left set, it would make
    // releaseInterface skip the next one.
    plateReleased_ = false;
    // The board object belongs to the board plate that was just freed.
    ftThread = nullptr;
    ftDev.reset();
}

void TfmConfigPlate::B_InitClick() {
    if (PlateInitialising()) return; // B_Init is disabled meanwhile; other windows wait
    releaseInterface();
    // Called before the interface is read below, because for some boards it puts the radio group
    // back on USB; reading the index earlier would pass on the refused interface.
    TypePlateforme = getTypePlateFromUI();
    if (TypePlateforme == 0) {
        ShowMessage(tr("Type plate-forme incorrect"));
        return;
    }
    interfaceWifi = rgInterface->ItemIndex() == iWIFI;
    if (fmDisplay) fmDisplay->Show(tr("Connexion à la plateforme, patientez "), false);
    const int result = InitPlate(TypePlateforme, rgInterface->ItemIndex());
    if (fmDisplay) fmDisplay->close();
    initDone(result);
    // When the constructor or the deferred Wi-Fi start calls this with the dialog hidden, success
    // stays silent and there is no dialog to close.
    if (result >= 0 && isVisible()) {
        ShowMessage(tr("Opération réussie..."));
        done(QDialog::Accepted);
    }
}

void TfmConfigPlate::initDone(int result) {
    Memo1->appendPlainText(QStringLiteral("Init PF: %1; major %2; Minor %3")
                               .arg(result)
                               .arg(ActivePlate ? ActivePlate->typePFMajor : 0)
                               .arg(ActivePlate ? ActivePlate->typePFMinor : 0));
    // The state follows the plate's own flag rather than result, so an attempt that left no plate
    // at all counts as failed too.
    initState_ = ActivePlate && ActivePlate->InterfaceInitialized ? TPlateInit::Ready : TPlateInit::Failed;
    if (result < 0) ShowMessage(tr("Plate-forme podo absente ou défectueuse !"));
}

// Starts the initialisation without holding up the windows. Wi-Fi is only postponed to the event
// loop; the other interfaces run on initWorker_, and finishInitBehind completes them. Both ways
// end in endInitBehind, which enables B_Init again.
void TfmConfigPlate::initBehind() {
    TypePlateforme = getTypePlateFromUI();
    if (TypePlateforme == 0) {
        ShowMessage(tr("Type plate-forme incorrect"));
        return;
    }
    interfaceWifi = rgInterface->ItemIndex() == iWIFI;
    initState_ = TPlateInit::Initialising;
    B_Init->setEnabled(false);
    if (interfaceWifi) {
        // The Wi-Fi link is a socket of this thread's event loop: it is initialised on it,
        // once the windows being created are up.
        QTimer::singleShot(0, this, [this] {
            // The state must leave Initialising first: B_InitClick returns at once while
            // PlateInitialising() holds, and the postponed start would then do nothing.
            initState_ = TPlateInit::Idle;
            B_InitClick();
            endInitBehind();
        });
        return;
    }
    // Widgets may be read only from the window's thread, so the worker gets copies of the two
    // values it needs.
    const int typePF = TypePlateforme, itf = rgInterface->ItemIndex();
    // The old plate and its board are freed, and the simulation prepared, before the worker
    // starts, because the worker works with the shared ftDev and expects the simulated device to
    // be in place.
    releasePlate();
    prepareSimulation(typePF, itf);
    // The worker owns what it makes until it hands it over through `outcome`: nothing of it
    // is reachable from this thread (ActivePlate stays empty) before finishInitBehind.
    auto outcome = std::make_shared<TInitOutcome>();
    // The dialog and the worker share the result: the worker fills it through its own pointer,
    // while outcome_ lets finishInitBehind or the destructor find it after the join.
    outcome_ = outcome;
    initWorker_ = std::thread([this, outcome, typePF, itf] {
        try {
            outcome->plate = TPlateFactory(typePF);
            // The clamp keeps the cast within the four interface entries: -1, for no selection,
            // becomes 0, and 2 stays 2.
            outcome->plate->typeInterface = TTYPE_INTERFACE(std::clamp(itf, 0, 3));
            outcome->result = outcome->plate->init_interface();
            outcome->plate->InterfaceInitialized = outcome->result > 0;
        } catch (const std::exception& e) {
            outstring(QStringLiteral("InitPlate %1: %2").arg(typePF).arg(QString::fromUtf8(e.what())));
            // A plate made before the exception stays in the outcome and is handed over with this
            // result, so the window's thread is the one that frees it.
            outcome->result = -1;
        }
        // The board object the driver made goes with the hand-over, released from this
        // thread: the window's thread takes it (and the plate) as its own in takeOutcome.
        outcome->board = std::move(ftDev);
        if (outcome->board) outcome->board->moveToThread(nullptr);
        // The cast gives null for a driver that is not a QObject, which then needs no move. Qt
        // lets only an object's current thread push it away, so the worker must drop the affinity
        // before the other thread can take the object.
        if (auto* o = dynamic_cast<QObject*>(outcome->plate.get())) o->moveToThread(nullptr);
        // A queued call runs in the event loop of the dialog's thread, so finishInitBehind may
        // touch widgets and the shared plate.
        QMetaObject::invokeMethod(
            this, [this] { finishInitBehind(); }, Qt::QueuedConnection);
    });
}

void TfmConfigPlate::takeOutcome(TInitOutcome& outcome) {
    QThread* const here = QThread::currentThread();
    // An object without a thread may be pulled in by the thread that wants it. Once this is done,
    // its queued signals and timers are served by the window's event loop.
    if (outcome.board) outcome.board->moveToThread(here);
    if (auto* o = dynamic_cast<QObject*>(outcome.plate.get())) o->moveToThread(here);
    ftDev = std::move(outcome.board);
    ActivePlate = std::move(outcome.plate);
    // The plate just taken over has an open link of its own, so a later releaseInterface must not
    // skip it.
    plateReleased_ = false;
}

void TfmConfigPlate::finishInitBehind() {
    // The call was queued from inside the worker, which may not have returned yet; the join ends
    // it before its result is read.
    if (initWorker_.joinable()) initWorker_.join();
    // Emptying the member hands the result to this function alone; if it has already been taken,
    // the next line leaves.
    const std::shared_ptr<TInitOutcome> outcome = std::move(outcome_);
    if (!outcome) return;
    takeOutcome(*outcome);
    // The speed sensor is opened here and not in the worker, because InitVitesseTapis uses the
    // port list, the memo and message boxes. It is skipped when the speed is entered by hand.
    if (tapisOn && outcome->result > 0 && !manualVit) {
        if (!pavo) pavo = std::make_unique<TPavoSpeed>();
        InitVitesseTapis(false);
    }
    initDone(outcome->result);
    endInitBehind();
}

void TfmConfigPlate::endInitBehind() {
    B_Init->setEnabled(true);
    emit plateInitFinished();
    PlateConfigured();
}

void TfmConfigPlate::PlateConfigured() {
    if (fmVantriMain) fmVantriMain->SetPlatformName(getNameSoftFromUI());
    // -1 for both numbers tells the type window that there is no plate.
    if (fmType)
        fmType->SetPlate(ActivePlate ? ActivePlate->typePFMajor : -1,
                         ActivePlate ? ActivePlate->typePFMinor : -1);
    if (!fmAcqui) return;
    fmAcqui->CreateSamples();
    fmAcqui->UpdatePlateState();
}

void TfmConfigPlate::prepareSimulation(int typePF, int indexInterface) {
    // Unticking the simulation takes effect at the next initialisation: the simulated devices are
    // dropped here, after the callers have released the plate that used them.
    if (!Simulation()) {
        sim_.reset();
        return;
    }
    try {
        if (!sim_) sim_ = std::make_unique<TPlateSimulation>();
        svrSetName(acqsettings::WifiSvrName); // the simulated access point takes the configured name
        // A failure here is traced and not passed on; the initialisation that follows still runs
        // and gives its own result. The last argument asks for the right side only when a
        // treadmill is in use, so it is false for a plate used alone.
        if (!sim_->Prepare(typePF, indexInterface, tapisOn, tapisOn && rightSide))
            outstring(QStringLiteral("No simulated device for plate %1").arg(typePF));
    } catch (const std::exception& e) {
        outstring(QStringLiteral("Simulation %1: %2").arg(typePF).arg(QString::fromUtf8(e.what())));
    }
}

// Initialises on the calling thread and returns the driver's result, or -1 when another
// initialisation is running or an exception was thrown. On -1 from an exception, ActivePlate may
// still hold the plate that failed.
int TfmConfigPlate::InitPlate(int typePF, int indexInterface) {
    if (PlateInitialising()) return -1;
    releasePlate();
    try {
        // The simulated device has to exist before init_interface looks for one.
        prepareSimulation(typePF, indexInterface);
        ActivePlate = TPlateFactory(typePF);
        ActivePlate->typeInterface = TTYPE_INTERFACE(std::clamp(indexInterface, 0, 3));
        if (indexInterface == iWIFI) {
            svrSetName(acqsettings::WifiSvrName);
            svrLoadAdapterName();
        }
        const int result = ActivePlate->init_interface();
        // Only a result above 0 counts as an initialised link; the speed sensor is tried under the
        // same condition.
        ActivePlate->InterfaceInitialized = result > 0;
        if (tapisOn && result > 0 && !manualVit) {
            if (!pavo) pavo = std::make_unique<TPavoSpeed>();
            InitVitesseTapis(false);
        }
        return result;
    } catch (const std::exception& e) {
        outstring(QStringLiteral("InitPlate %1: %2").arg(typePF).arg(QString::fromUtf8(e.what())));
        return -1;
    }
}

int TfmConfigPlate::autoDetectKestra() {
    releasePlate();
    // Tried in this order, and the first that answers wins: with both connected, CARTE_Z91 is
    // returned. The codes are those TypeOfChoice gives these boards over USB, 1374 being the first
    // TESSOR matrix.
    const std::pair<int, int> candidates[] = {{1688, CARTE_Z91}, {1374, CARTE_TESSOR}};
    for (const auto& [code, carte] : candidates) {
        try {
            if (Simulation()) {
                if (!sim_) sim_ = std::make_unique<TPlateSimulation>();
                sim_->Prepare(code, iUSB);
            }
            std::unique_ptr<TPlate> plate = TPlateFactory(code);
            plate->typeInterface = iUSB;
            const bool found = plate->init_interface() > 0;
            // Detection only finds the board. The link is given back so that the normal
            // initialisation, which follows in the constructor, can open it again.
            if (found) plate->Release_Interface();
            // The plate goes before the board object it uses, in the same order as in
            // releasePlate.
            plate.reset();
            ftThread = nullptr;
            ftDev.reset();
            if (found) return carte;
        } catch (const std::exception& e) {
            outstring(QStringLiteral("Detection %1: %2").arg(code).arg(QString::fromUtf8(e.what())));
        }
    }
    return -1;
}

// More than a getter: it stores the treadmill flags, may change the interface selection and shows
// or hides the speed page. InitPlate and prepareSimulation rely on the tapisOn it leaves, so it
// has to run before them.
int TfmConfigPlate::getTypePlateFromUI() {
    tapisOn = false;
    tapisIhm = false;
    const TTypeChoice c =
        TypeOfChoice(rgCarte->ItemIndex(), rgMatrice->ItemIndex(), rgInterface->ItemIndex(), plateSolo);
    // The code needs no second look after this change, because the boards that force USB get the
    // same code for every interface.
    if (c.forceUsb) rgInterface->SetItemIndex(iUSB);
    tapisIhm = c.tapisIhm;
    tapisOn = c.tapisOn;
    pcConfig->setTabVisible(pcConfig->indexOf(TS_Tapis), tapisIhm);
    return c.code;
}

// Refreshes the page's visibility while the user is still choosing. Unlike getTypePlateFromUI it
// leaves tapisOn, tapisIhm and the interface alone, so the plate in use keeps its flags until the
// next initialisation.
void TfmConfigPlate::refreshTapisPage() {
    const TTypeChoice c =
        TypeOfChoice(rgCarte->ItemIndex(), rgMatrice->ItemIndex(), rgInterface->ItemIndex(), plateSolo);
    pcConfig->setTabVisible(pcConfig->indexOf(TS_Tapis), c.tapisIhm);
}

QString TfmConfigPlate::getNameSoftFromUI() const {
    const int carte = rgCarte->ItemIndex(), m = rgMatrice->ItemIndex();
    if (carte == CARTE_DRAVEL) return QStringLiteral("Equilon");
    if (carte < 0 || m < 0) return {};
    // The name of the plate these choices give (over USB: the name follows the board and its
    // matrix whatever the interface), from the one table of the platforms' names.
    const TTypeChoice c = TypeOfChoice(carte, m, iUSB, plateSolo);
    return PlatformTitle(c.code, c.tapisIhm);
}

QString TfmConfigPlate::PlateCaption() const {
    const int carte = rgCarte->ItemIndex();
    if (carte < 0) return {};
    if (carte == CARTE_TESSOR || carte == CARTE_TORVO15) {
        // Joins board and matrix with a dash, and for TORVO15 the interface too, as that board can
        // be reached in more than one way.
        QString s = rgCarte->ItemText() + QLatin1Char('-') + rgMatrice->ItemText();
        if (carte == CARTE_TORVO15) s += QLatin1Char('-') + rgInterface->ItemText();
        return s;
    }
    if (carte == CARTE_MARVEX) return getNameSoftFromUI();
    return rgCarte->ItemText();
}

void TfmConfigPlate::rgCarteClick() {
    const int carte = rgCarte->ItemIndex();
    if (carte == CARTE_MARVEX)
        rgMatrice->SetItems({QStringLiteral("1m"), QStringLiteral("1.5m"), QStringLiteral("tapis")});
    else if (carte == CARTE_TRIVANO)
        rgMatrice->SetItems({QStringLiteral("40 x 60")});
    else
        rgMatrice->SetItems(
            {QStringLiteral("40 x 40"), QStringLiteral("48 x 48"), QStringLiteral("64 x 64")});
    if (carte == CARTE_MARVEX) {
        // The walkway's lengths and its treadmill.
        const QString kinds[] = {tr("piste de marche"), tr("piste de marche"), tr("tapis roulant")};
        // The kinds are matched by index to the three entries set above, and only the button texts
        // change, so ItemText-style names and the table's index stay apart.
        for (int i = 0; i < rgMatrice->Count(); ++i)
            rgMatrice->Button(i)->setText(QStringLiteral("%1 (%2)").arg(rgMatrice->Items().at(i), kinds[i]));
    }
    // The old index may not exist in the new list: TRIVANO has a single entry, for instance. The
    // first entry is therefore selected whenever the board changes.
    rgMatrice->SetItemIndex(0);
    refreshTapisPage();
}

// --- Speed sensor -----------------------------------------------------------------------

bool TfmConfigPlate::openSensorPort(const QString& port) {
    // An empty name is what InitVitesseTapis passes when no port is saved or a full scan is
    // forced; the false result sends it on to the scan.
    if (port.isEmpty()) return false;
    if (!pavo) pavo = std::make_unique<TPavoSpeed>();
    // One TPavoSpeed serves all the ports tried in a scan, so the previous port is closed before
    // the next is opened.
    if (pavo->comPort && pavo->comPort->FOpen) pavo->CloseComm();
    if (!pavo->OpenComm(port, kSensorBaud)) return false;
    pavo->inBuffer.clear(); // what another port said is no answer of this one
    // Only a device that answers as the speed sensor does is taken for it.
    if (pavo->Init() == QLatin1String("-1")) {
        outstring(QStringLiteral("%1: no speed sensor answers").arg(port));
        // Closing the refused port frees it for the device it really belongs to, and leaves
        // nothing open when the scan ends without a sensor.
        pavo->CloseComm();
        return false;
    }
    return true;
}

bool TfmConfigPlate::InitVitesseTapis(bool forceScan) {
    // The ports are listed once and the list is kept, so a port connected later does not appear by
    // calling this again.
    if (cbPorts->count() == 0) {
        QStringList ports;
        EnumPorts(ports);
        if (Simulation()) {
            if (!sim_) sim_ = std::make_unique<TPlateSimulation>();
            // Put first, the simulated sensor is reached by the scan before the machine's real
            // ports.
            ports.prepend(sim_->SpeedSensorPort());
        }
        cbPorts->addItems(ports);
    }
    const QString file = TfmOptions::MainIniFileName();
    if (!QFileInfo::exists(file)) return false;
    TIniFile ini(file);
    const QString saved = forceScan ? QString() : acqsettings::PortTapis.ReadValue(ini);
    PavoCoefA = CoefOf(acqsettings::PavoCoefA.ReadValue(ini), acqsettings::PavoCoefA.Default());
    PavoCoefB = CoefOf(acqsettings::PavoCoefB.ReadValue(ini), acqsettings::PavoCoefB.Default());
    QString port = saved;
    bool opened = openSensorPort(saved);
    if (!opened) {
        for (int i = 0; i < cbPorts->count() && !opened; ++i) {
            // The saved port has already failed above, so the scan passes over it: with COM5 saved
            // and COM3, COM5 and COM7 listed, it tries COM5, COM3, then COM7.
            if (cbPorts->itemText(i) == saved) continue;
            if (openSensorPort(cbPorts->itemText(i))) {
                opened = true;
                port = cbPorts->itemText(i);
                cbPorts->setCurrentIndex(i);
                // A pseudo-terminal of the simulation is no port to remember.
                if (!Simulation()) acqsettings::PortTapis.WriteValue(ini, port);
            }
        }
    }
    if (opened) {
        // When the saved port opened directly, the scan did not run and the list still has to be
        // moved to it; a saved port that is no longer listed leaves the selection as it was.
        const int i = cbPorts->findText(port);
        if (i >= 0) cbPorts->setCurrentIndex(i);
        MemoTapis->appendPlainText(tr("Port ouvert ") + port);
    } else {
        MemoTapis->appendPlainText(tr("Erreur ouvert. ") + port);
        ShowMessage(tr("Connexion tapis absente ou défectueuse !"));
    }
    return opened;
}

void TfmConfigPlate::B_OpenClick() {
    if (cbPorts->count() == 0) return;
    const QString port = cbPorts->currentText();
    if (!pavo) pavo = std::make_unique<TPavoSpeed>();
    // Opening by hand only needs the port to open: unlike openSensorPort, nothing asks whether a
    // speed sensor answers.
    const bool ok = pavo->OpenComm(port, kSensorBaud);
    MemoTapis->appendPlainText((ok ? tr("port ouvert ") : tr("Erreur ouvert. ")) + port);
}

void TfmConfigPlate::B_CloseClick() {
    const QString port = cbPorts->currentText();
    // Without a sensor object there is nothing to close, and the short circuit gives the error
    // text.
    const bool ok = pavo && pavo->CloseComm();
    MemoTapis->appendPlainText((ok ? tr("Port fermé ") : tr("Erreur fermet. ")) + port);
}

void TfmConfigPlate::manageTapisClick(int tag) {
    // The buttons stay clickable without an open port; a click then has no effect, which also
    // keeps the calls below off a null comPort.
    if (!pavo || !pavo->comPort || !pavo->comPort->FOpen) return;
    switch (tag) {
    case 1:
        // The sensor is told the reading interval, while the timer started below only sets how
        // often the latest value is shown, every 300 ms.
        pavo->startAcqui(udInterval->value());
        tapisTag_ = 1;
        tmTapis->setInterval(300);
        tmTapis->start();
        break;
    case 2:
        pavo->stopAcqui();
        tmTapis->stop();
        break;
    case 3:
        MemoTapis->appendPlainText(pavo->resetMarvex() > 0 ? tr(" reset ok") : tr(" Erreur Reset"));
        break;
    case 4:
        tapisTag_ = 2;
        // Counting sends nothing to the sensor: it restarts the display timer at a slower pace and
        // sets both counters back to zero.
        tmTapis->setInterval(1500);
        tmTapis->start();
        cptOk = 0;
        cptKo = 0;
        break;
    case 5:
        // Stops the timer only, so the displayed speed and counts freeze while the sensor goes on
        // as it was.
        tmTapis->stop();
        break;
    default:
        break;
    }
}

void TfmConfigPlate::tmTapisTimer() {
    // The same spin box value that startAcqui was given is needed here, because the speed is
    // worked out from the reading and the length of the interval.
    const int p = udInterval->value();
    if (p <= 0 || !pavo) return;
    const double speed = PavoSpeedKmh(pavo->curSpeed, p, PavoCoefA, PavoCoefB);
    // A negative speed marks a reading that cannot be used: it adds to cptKo, and the last good
    // speed stays on display. Zero is a valid speed and counts as good.
    if (speed >= 0) {
        lVit->setText(QString::asprintf("%3.1f", speed));
        ++cptOk;
    } else {
        ++cptKo;
    }
    lOK->setText(QStringLiteral("ok %1 / ko %2").arg(cptOk).arg(cptKo));
}
