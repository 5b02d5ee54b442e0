#pragma once
// TfmConfigPlate: the platform configuration dialog. It decides which plate driver the run
// uses (board, matrix size and interface, mapped to a plate type code), creates and
// initialises that driver into ActivePlate, tests the treadmill speed sensor on its second
// page, and holds the platform settings other windows read (treadmill, right side, speed
// typed by hand, pause after a capture, Wi-Fi access point, sleep delay).
//
// Ownership: the dialog owns ActivePlate. Each initialisation releases and frees the plate
// of the run before it makes the new one; the dialog's destruction releases and frees the
// plate, then closes and frees the speed sensor. It also owns the simulated devices when
// the simulation is chosen ([Plate] Simulation, or the "Simulation" check box): the
// simulated board (USB and Wi-Fi over loopback TCP), the simulated vendor plates and
// walkway, and the simulated speed sensor, so that every platform runs without hardware.
//
// Settings: "vantrid10.ini" in the program folder, sections [Plate] and [wifi]; read and
// written only when the file exists.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QWidget;
class TPavoSpeed;
class TPlate;
class TPlateSimulation;
class TIniFile;
class TRadioGroup;
class TTorvo15;

// Board choices (items of rgCarte).
constexpr int CARTE_TESSOR = 0;
constexpr int CARTE_TORVO15 = 1;
constexpr int CARTE_Z91 = 2;
constexpr int CARTE_MARVEX = 3;
constexpr int CARTE_DRAVEL = 4;
constexpr int CARTE_EQUILON = 5;
constexpr int CARTE_PETIRA = 6;
constexpr int CARTE_TRIVANO = 7;

// The interface choice is Wi-Fi (item 1): the dialog's choice for this run, not a setting
// (a change of [Plate] Interface takes effect at the next start). The access point's name is
// acqsettings::WifiSvrName and the sleep delay prefs::SleepTime, both read at the creation.
extern bool interfaceWifi;

class TfmConfigPlate;
// The single instance of the run (null when there is none).
extern TfmConfigPlate* fmConfigPlate;

// Where the initialisation of the configured plate stands.
enum class TPlateInit {
    Idle,         // none asked (or the choices are incomplete)
    Initialising, // running behind the windows
    Ready,        // the plate's interface is initialised
    Failed        // the plate did not answer (reported as "Plate-forme podo absente ...")
};

class TfmConfigPlate : public QDialog {
    Q_OBJECT
public:
    // FormCreate: reads the saved choices (detecting the board when none is saved) and,
    // when board, matrix and interface are all chosen, initialises the plate without
    // showing anything (showUI false); otherwise showUI is set and the creator shows the
    // dialog. With `initBehind` (the program's start-up) the initialisation runs behind the
    // windows: a plate on USB (or a vendor plate) is made and initialised by a worker thread,
    // which hands it to the window's thread when done, so that the board protocol's pauses
    // never hold the window's thread; a Wi-Fi board, whose link lives on the window's event
    // loop, is initialised on it once the creator's windows are up. Until then the state is
    // Initialising and ActivePlate is empty: nothing can use the plate. Without
    // `initBehind` the plate is initialised before the constructor returns.
    explicit TfmConfigPlate(QWidget* parent = nullptr, bool initBehind = false);
    // FormDestroy: releases and frees ActivePlate, closes and frees the speed sensor.
    ~TfmConfigPlate() override;

    // --- Page "Plate-forme" ---------------------------------------------------------------
    QTabWidget* pcConfig;
    QWidget* TS_PF;
    TRadioGroup* rgCarte;     // "Type de Carte"
    TRadioGroup* rgMatrice;   // "Taille Matrice"
    TRadioGroup* rgInterface; // "Interface": "USB", "WIFI", "Série", "Bluetooth"
    QCheckBox* chkSimulation; // "Simulation (sans matériel)": simulated devices
    QPushButton* B_Init;      // "Initialiser"
    QPushButton* B_Cancel;    // "&Annuler"
    QPlainTextEdit* Memo1;    // hidden; one line per initialisation
    QLabel* lGuide;           // what to choose and how to go on

    // --- Page "Vitesse tapis" (shown when tapisIhm) ---------------------------------------
    QWidget* TS_Tapis;
    QComboBox* cbPorts;
    QPushButton* B_Open;
    QPushButton* B_Close;
    QPlainTextEdit* MemoTapis;
    QPushButton* B_Start;     // "Démarrer" (Tag 1)
    QPushButton* B_Stop;      // "Arrêter" (Tag 2)
    QPushButton* B_Reset;     // "Réinitialiser" (Tag 3)
    QPushButton* B_StartRead; // "Compter" (Tag 4)
    QPushButton* B_StopRead;  // "Arrêter le comptage" (Tag 5)
    QSpinBox* udInterval;     // 100 .. 2000 ms, step 100, position 500 (its edit is edInterval)
    QLabel* lVit;             // speed
    QLabel* lOK;              // "ok %d / ko %d"
    QTimer* tmTapis;          // disabled, 1500 ms

    // --- Fields ---------------------------------------------------------------------------
    int cptOk = 0, cptKo = 0;
    bool plateSolo = false; // the walkway is used without its treadmill
    bool showUI = false;    // the dialog asks to be shown
    bool tapisOn = false;   // treadmill in use
    bool tapisIhm = false;  // a treadmill-capable choice
    bool rightSide = true;
    std::unique_ptr<TPavoSpeed> pavo; // the speed sensor, once created
    float PavoCoefA = 0.5853f, PavoCoefB = -0.1618f;
    bool manualVit = false; // the belt speed is typed by hand
    int delaiAcqui = 0;     // ms
    int TypePlateforme = 0; // type code of the last initialisation

    // The dialog modally; the modal result.
    int ShowModal();

    // Initialises the chosen plate (also called by other windows to re-initialise).
    void B_InitClick();
    // Creates the driver of typePF on that interface as the new ActivePlate and initialises
    // it: the init_interface result, -1 when the driver could not be created.
    int InitPlate(int typePF, int indexInterface);
    // Opens the speed sensor's port (the saved one unless forceScan, else the first port
    // whose device answers as the sensor does); true when opened.
    bool InitVitesseTapis(bool forceScan);
    // Board choice found by detection (Z91 over USB, then a TESSOR plate), or -1. No driver
    // is left in ActivePlate.
    int autoDetectKestra();
    // Plate type code of the choices (0: no plate); clears and sets tapisOn and tapisIhm.
    int getTypePlateFromUI();
    // Application title of the choices (empty for some boards).
    QString getNameSoftFromUI() const;
    // The splash's platform caption from the choices.
    QString PlateCaption() const;

    void rgCarteClick();
    void B_OpenClick();
    void B_CloseClick();
    void manageTapisClick(int tag);
    void tmTapisTimer();
    // FormClose: writes the three choices (and the simulation switch).
    void FormClose();

    // Where the initialisation stands (Idle until one is asked).
    TPlateInit PlateInitState() const { return initState_; }
    bool PlateInitialising() const { return initState_ == TPlateInit::Initialising; }

    // The simulated devices are in use.
    bool Simulation() const;
    // The simulated devices of the run (null without simulation).
    TPlateSimulation* SimulatedDevices() const { return sim_.get(); }

    // Not a port: a test seam. Message boxes (a QMessageBox by default); tests read them.
    std::function<void(const QString&)> ShowMessage;
    // After an initialisation behind the windows and after the dialog was shown again from the
    // main menu ("Plate-forme"): the main window's title names the platform, the type chooser
    // offers the plate's types and the acquisition page follows the plate (its buttons, its
    // live image's geometry).
    void PlateConfigured();

signals:
    // An initialisation ended (PlateInitState() says how).
    void plateInitFinished();

protected:
    void done(int r) override;

private:
    // The initialisation behind the windows (see the constructor), and its end on the
    // window's thread.
    void initBehind();
    void finishInitBehind();
    // The end of either way behind the windows (USB worker or Wi-Fi link), once initDone has
    // run: "Initialiser" enabled again, plateInitFinished, then PlateConfigured.
    void endInitBehind();
    // The simulated devices of a plate type, prepared before the plate is made.
    void prepareSimulation(int typePF, int indexInterface);
    // The rest of an initialisation on the window's thread: the speed sensor, the log line,
    // the program's name and the failure message; the state follows the result.
    void initDone(int result);
    // What the worker thread hands over: the plate it made and initialised, the board object
    // its driver made (ftDev's), both without a thread, and the result.
    struct TInitOutcome {
        std::unique_ptr<TPlate> plate;
        std::unique_ptr<TTorvo15> board;
        int result = -1;
    };
    // On the window's thread: the handed-over plate and board become ActivePlate and ftDev,
    // objects of this thread.
    void takeOutcome(TInitOutcome& outcome);
    std::shared_ptr<TInitOutcome> outcome_;
    std::thread initWorker_;
    TPlateInit initState_ = TPlateInit::Idle;
    // Closes the link of ActivePlate (once); releasePlate also frees it and the board object.
    void releaseInterface();
    // [Main] ConfigPlate = 1 when the file has no such key: the platform menu is offered.
    void markConfigured(TIniFile& ini);
    void releasePlate();
    void refreshTapisPage();
    bool openSensorPort(const QString& port);
    std::unique_ptr<TPlateSimulation> sim_;
    int tapisTag_ = 0;
    bool plateReleased_ = false;
};
