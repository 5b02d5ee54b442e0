#pragma once
// The values of the run: what the program finds, computes or switches while it runs and keeps
// in no settings file (those are the entries of model/settingsregistry.h).
//
// They are the plain members of one object, Run, made when the program starts: the start-up
// fills them (InitRunGlobals, InitSettings), the windows and the drawing code read and set them
// on the GUI thread. Each member is also reached by its own name below (`CurFilter` is
// `RunState.CurFilter`), which is how the code reads it, as a plain variable. Nobody is told of a
// change: a screen that draws with one of them is drawn by whoever changes it. The tests' shared
// `main` puts the whole object back after each test (tests/common/settings_keeper.h).
#include <QColor>
#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

enum TDrawModes {
    DrawModeNormal,
    DrawModeISO,
    DrawModeTrace,
    DrawModePCT,
    DrawModeLoad,
    DrawModeTime,
    DrawModeRisk,
    DrawModeMedial,
    DrawMode3D,
    DrawModeGray
};

struct TRunState {
    // The program and its drawing (InitRunGlobals, the screens).
    QString ExePath;               // program folder, with a trailing '/'
    std::uint8_t CurFilter = 5;    // noise threshold: a sensor value at or below it is not drawn nor counted
    bool needCalibration = true;   // the plate wants its calibration before the next acquisition
    std::int32_t codeDistrib = -1; // edition code of the program (-1: none)
    std::int32_t cfgPositioneur = 0; // positioner of the acquisition type chosen
    float CoeffUnitPressure = 0;     // displayed pressure = held pressure (g/cm²) times this
    float CoeffUnitSurface = 0;      // displayed surface = held surface (cm²) times this
    float CoeffPathLen = 0;          // displayed length = held length (mm) times this
    std::uint8_t RayMin = 1;         // smallest radius of the drawn pressure dots
    std::uint8_t PercentFocus = 0; // threshold of the risk map in tens of per cent (options PercentRisk / 10)
    // Resolution the pressure images are drawn at: 0 low, 4 medium, 8 high (options DrawMode;
    // switched by the screens for their drawing).
    std::uint8_t DrawRes = 0;
    bool swCarre = false;  // pressure images drawn in squares (medium resolution)
    bool swDimMax = false; // pressure images drawn at their largest (medium or high resolution)
    // The iso view being drawn shows its figures and its outlines (options TextIso and BordIso;
    // switched by the drawing modes), draws its sensors.
    bool swTexteIso = false, swBordsIso = false, swCaptIso = false;
    // The view being drawn shows the whole image (options DynGlo; switched by the drawing modes).
    bool swGlob = false;
    bool swSensorBord = false; // sensors drawn with their edges
    // Shares of the three gait phases in per cent (options Phase1..Phase3).
    std::array<std::int32_t, 3> PhaseMarche{0, 0, 0};
    TDrawModes globalDrawMode = DrawModeNormal; // how the screens draw pressure images
    // Identifiers of the registered messages: acquisition started and stopped, first impact,
    // video started and stopped (registerSynchroMessages).
    std::uint32_t WM_QZ_StartAcqui = 0, WM_QZ_StopAcqui = 0, WM_QZ_1stImpact = 0, WM_QZ_StartExeVid = 0,
                  WM_QZ_StopExeVid = 0;

    // Unit texts and formats (InitMetrique): surfaces, path lengths, path surfaces, path speeds,
    // walking speeds, weights, long lengths, foot lengths, the length to surface ratio, pressures.
    QString Msg_UnitSurface, Msg_UnitPathLen, Msg_UnitPathSurf, Msg_UnitPathSpeedVar, Msg_UnitPathSpeed,
        Msg_UnitPoids, Msg_UnitLong, Msg_UnitLongueur, Msg_UnitRapport_LS, Msg_UnitPressure;
    std::array<QString, 4> MsgTimeDyn; // names of the gait phases, filled by the dynamic screen
    // printf formats of displayed surfaces, pressures and lengths.
    QString lSurfFormat, lPressureFormat, lFieldFormat;

    // What the start-up finds (InitSettings).
    QString IniFileName;              // name of the main settings file in the program folder
    QString SolvaneFileName;          // the in-shoe program registered on the machine
    bool SolvaneExists = false;       // the in-shoe program is registered and its file exists
    bool SolvaneOk = false;           // coupling on and the in-shoe program there
    QString LinkPath;                 // link folder of the machine registry, with a trailing delimiter
    bool CheckXL = true;              // the spreadsheet writer is still to be checked
    bool XL_OK = true;                // workbooks can be written
    bool Referto_Enabled = false;     // automatic report on (PrintHalvik of the options)
    bool NetOK = false;               // the machine is online
    QLocale fSettings;                // number and date formats of the system default locale
    QString MauvaisSeparator;         // the decimal separator other than the one of the system
    std::array<QColor, 4> ColorTheme; // accent colour and three panel shades of the theme

    // Folders: the user's documents, and the practice data's documents, videos, scans,
    // attached documents and letters.
    QString szDocPath, KXdocPath, VideoPath, ScanPath, AttachPath, CourrierPath;
    bool SauvegardeDB = false; // a backup of the database is due (options SaveActive, SaveIndex, SaveFreq)
    bool ScannerOK = false;    // a scanner source is there and chosen
};

// The run's values.
extern TRunState RunState;

// Each value by its own name.
inline constexpr auto& ExePath = RunState.ExePath;
inline constexpr auto& CurFilter = RunState.CurFilter;
inline constexpr auto& needCalibration = RunState.needCalibration;
inline constexpr auto& codeDistrib = RunState.codeDistrib;
inline constexpr auto& cfgPositioneur = RunState.cfgPositioneur;
inline constexpr auto& CoeffUnitPressure = RunState.CoeffUnitPressure;
inline constexpr auto& CoeffUnitSurface = RunState.CoeffUnitSurface;
inline constexpr auto& CoeffPathLen = RunState.CoeffPathLen;
inline constexpr auto& RayMin = RunState.RayMin;
inline constexpr auto& PercentFocus = RunState.PercentFocus;
inline constexpr auto& DrawRes = RunState.DrawRes;
inline constexpr auto& swCarre = RunState.swCarre;
inline constexpr auto& swDimMax = RunState.swDimMax;
inline constexpr auto& swTexteIso = RunState.swTexteIso;
inline constexpr auto& swBordsIso = RunState.swBordsIso;
inline constexpr auto& swCaptIso = RunState.swCaptIso;
inline constexpr auto& swGlob = RunState.swGlob;
inline constexpr auto& swSensorBord = RunState.swSensorBord;
inline constexpr auto& PhaseMarche = RunState.PhaseMarche;
inline constexpr auto& globalDrawMode = RunState.globalDrawMode;
inline constexpr auto& WM_QZ_StartAcqui = RunState.WM_QZ_StartAcqui;
inline constexpr auto& WM_QZ_StopAcqui = RunState.WM_QZ_StopAcqui;
inline constexpr auto& WM_QZ_1stImpact = RunState.WM_QZ_1stImpact;
inline constexpr auto& WM_QZ_StartExeVid = RunState.WM_QZ_StartExeVid;
inline constexpr auto& WM_QZ_StopExeVid = RunState.WM_QZ_StopExeVid;
inline constexpr auto& Msg_UnitSurface = RunState.Msg_UnitSurface;
inline constexpr auto& Msg_UnitPathLen = RunState.Msg_UnitPathLen;
inline constexpr auto& Msg_UnitPathSurf = RunState.Msg_UnitPathSurf;
inline constexpr auto& Msg_UnitPathSpeedVar = RunState.Msg_UnitPathSpeedVar;
inline constexpr auto& Msg_UnitPathSpeed = RunState.Msg_UnitPathSpeed;
inline constexpr auto& Msg_UnitPoids = RunState.Msg_UnitPoids;
inline constexpr auto& Msg_UnitLong = RunState.Msg_UnitLong;
inline constexpr auto& Msg_UnitLongueur = RunState.Msg_UnitLongueur;
inline constexpr auto& Msg_UnitRapport_LS = RunState.Msg_UnitRapport_LS;
inline constexpr auto& Msg_UnitPressure = RunState.Msg_UnitPressure;
inline constexpr auto& MsgTimeDyn = RunState.MsgTimeDyn;
inline constexpr auto& lSurfFormat = RunState.lSurfFormat;
inline constexpr auto& lPressureFormat = RunState.lPressureFormat;
inline constexpr auto& lFieldFormat = RunState.lFieldFormat;
inline constexpr auto& IniFileName = RunState.IniFileName;
inline constexpr auto& SolvaneFileName = RunState.SolvaneFileName;
inline constexpr auto& SolvaneExists = RunState.SolvaneExists;
inline constexpr auto& SolvaneOk = RunState.SolvaneOk;
inline constexpr auto& LinkPath = RunState.LinkPath;
inline constexpr auto& CheckXL = RunState.CheckXL;
inline constexpr auto& XL_OK = RunState.XL_OK;
inline constexpr auto& Referto_Enabled = RunState.Referto_Enabled;
inline constexpr auto& NetOK = RunState.NetOK;
inline constexpr auto& fSettings = RunState.fSettings;
inline constexpr auto& MauvaisSeparator = RunState.MauvaisSeparator;
inline constexpr auto& ColorTheme = RunState.ColorTheme;
inline constexpr auto& szDocPath = RunState.szDocPath;
inline constexpr auto& KXdocPath = RunState.KXdocPath;
inline constexpr auto& VideoPath = RunState.VideoPath;
inline constexpr auto& ScanPath = RunState.ScanPath;
inline constexpr auto& AttachPath = RunState.AttachPath;
inline constexpr auto& CourrierPath = RunState.CourrierPath;
inline constexpr auto& SauvegardeDB = RunState.SauvegardeDB;
inline constexpr auto& ScannerOK = RunState.ScannerOK;

// The run's values kept when made and put back when it goes (a test's changes undone).
class ScopedRunState {
public:
    ScopedRunState() : saved_(RunState) {}
    ~ScopedRunState() { RunState = saved_; }
    ScopedRunState(const ScopedRunState&) = delete;
    ScopedRunState& operator=(const ScopedRunState&) = delete;

private:
    TRunState saved_;
};

// One value of the run set for the time of a scope and put back after.
template <class T> class ScopedRunValue {
public:
    ScopedRunValue(T& value, std::type_identity_t<T> v) : value_(value), saved_(value) {
        value_ = std::move(v);
    }
    ~ScopedRunValue() { value_ = saved_; }
    ScopedRunValue(const ScopedRunValue&) = delete;
    ScopedRunValue& operator=(const ScopedRunValue&) = delete;

private:
    T& value_;
    T saved_;
};
