#include "model/globals.h"

#include "model/trace.h"
#include "platform/registered_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TSetting<QString> ExePath{
    {"ExePath", TSettingFile::Run, nullptr, nullptr, "program folder, with a trailing slash"}, QString()};
TSetting<std::uint8_t> CurFilter{{"CurFilter", TSettingFile::Run, nullptr, nullptr,
                                  "noise threshold: a sensor value at or below it is not drawn nor counted"},
                                 5};
TSetting<bool> needCalibration{{"needCalibration", TSettingFile::Run, nullptr, nullptr,
                                "the plate wants its calibration before the next acquisition"},
                               true};
TSetting<std::int32_t> codeDistrib{
    {"codeDistrib", TSettingFile::Run, nullptr, nullptr, "edition code of the program (-1: none)"}, -1};
TSetting<std::int32_t> cfgPositioneur{
    {"cfgPositioneur", TSettingFile::Run, nullptr, nullptr, "positioner of the acquisition type chosen"}, 0};
TSetting<float> CoeffUnitPressure{{"CoeffUnitPressure", TSettingFile::Run, nullptr, nullptr,
                                   "displayed pressure = held pressure (g/cm²) times this"},
                                  0};
TSetting<float> CoeffUnitSurface{{"CoeffUnitSurface", TSettingFile::Run, nullptr, nullptr,
                                  "displayed surface = held surface (cm²) times this"},
                                 0};
TSetting<float> CoeffPathLen{
    {"CoeffPathLen", TSettingFile::Run, nullptr, nullptr, "displayed length = held length (mm) times this"},
    0};
TSetting<std::uint8_t> RayMin{
    {"RayMin", TSettingFile::Run, nullptr, nullptr, "smallest radius of the drawn pressure dots"}, 1};
TSetting<std::uint8_t> PercentFocus{
    {"PercentFocus", TSettingFile::Run, nullptr, nullptr,
     "threshold of the risk map in tens of per cent (options PercentRisk / 10)"},
    0};
TSetting<std::uint8_t> DrawRes{{"DrawRes", TSettingFile::Run, nullptr, nullptr,
                                "resolution the pressure images are drawn at: 0 low, 4 medium, 8 high "
                                "(options DrawMode; switched by the screens for their drawing)"},
                               0};
TSetting<bool> swCarre{
    {"swCarre", TSettingFile::Run, nullptr, nullptr, "pressure images drawn in squares (medium resolution)"},
    false};
TSetting<bool> swDimMax{{"swDimMax", TSettingFile::Run, nullptr, nullptr,
                         "pressure images drawn at their largest (medium or high resolution)"},
                        false};
TSetting<bool> swTexteIso{{"swTexteIso", TSettingFile::Run, nullptr, nullptr,
                           "the iso view being drawn shows its figures (options TextIso; switched by "
                           "the drawing modes)"},
                          false};
TSetting<bool> swBordsIso{{"swBordsIso", TSettingFile::Run, nullptr, nullptr,
                           "the iso view being drawn shows its outlines (options BordIso; switched by "
                           "the drawing modes)"},
                          false};
TSetting<bool> swCaptIso{
    {"swCaptIso", TSettingFile::Run, nullptr, nullptr, "the iso view being drawn draws its sensors"}, false};
TSetting<bool> swGlob{{"swGlob", TSettingFile::Run, nullptr, nullptr,
                       "the view being drawn shows the whole image (options DynGlo; switched by the "
                       "drawing modes)"},
                      false};
TSetting<bool> swSensorBord{
    {"swSensorBord", TSettingFile::Run, nullptr, nullptr, "sensors drawn with their edges"}, false};
TSetting<std::array<std::int32_t, 3>> PhaseMarche{
    {"PhaseMarche", TSettingFile::Run, nullptr, nullptr,
     "shares of the three gait phases in per cent (options Phase1..Phase3)"},
    std::array<std::int32_t, 3>{0, 0, 0}};
TSetting<TDrawModes> globalDrawMode{
    {"globalDrawMode", TSettingFile::Run, nullptr, nullptr, "how the screens draw pressure images"},
    DrawModeNormal};

TSetting<std::uint32_t> WM_QZ_StartAcqui{{"WM_QZ_StartAcqui", TSettingFile::Run, nullptr, nullptr,
                                          "identifier of the registered message: acquisition started"},
                                         0u};
TSetting<std::uint32_t> WM_QZ_StopAcqui{{"WM_QZ_StopAcqui", TSettingFile::Run, nullptr, nullptr,
                                         "identifier of the registered message: acquisition stopped"},
                                        0u};
TSetting<std::uint32_t> WM_QZ_1stImpact{{"WM_QZ_1stImpact", TSettingFile::Run, nullptr, nullptr,
                                         "identifier of the registered message: first impact"},
                                        0u};
TSetting<std::uint32_t> WM_QZ_StartExeVid{{"WM_QZ_StartExeVid", TSettingFile::Run, nullptr, nullptr,
                                           "identifier of the registered message: video started"},
                                          0u};
TSetting<std::uint32_t> WM_QZ_StopExeVid{{"WM_QZ_StopExeVid", TSettingFile::Run, nullptr, nullptr,
                                          "identifier of the registered message: video stopped"},
                                         0u};

int registerSynchroMessages() {
    WM_QZ_StartAcqui = platform::RegisterSystemMessage(kMsgStartAcqui);
    WM_QZ_StopAcqui = platform::RegisterSystemMessage(kMsgStopAcqui);
    WM_QZ_1stImpact = platform::RegisterSystemMessage(kMsg1stImpact);
    WM_QZ_StartExeVid = platform::RegisterSystemMessage(kMsgStartExeVid);
    WM_QZ_StopExeVid = platform::RegisterSystemMessage(kMsgStopExeVid);
    if (WM_QZ_StartAcqui && WM_QZ_StopAcqui && WM_QZ_1stImpact && WM_QZ_StartExeVid && WM_QZ_StopExeVid)
        return 1;
    outstring(QStringLiteral("Err. register synchro messages"));
    return -1;
}

static QString withSlash(QString path) {
    path = QDir::cleanPath(path);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

QString ProgramFolderOf(const QString& executableFolder, const QString& userDataFolder) {
    const QString home = qEnvironmentVariable("VANTRI_HOME");
    if (!home.isEmpty()) return withSlash(QDir(home).absolutePath());
    // A portable installation keeps its settings beside the program.
    if (!executableFolder.isEmpty() &&
        QFileInfo::exists(QDir(executableFolder).filePath(QStringLiteral("vantrid10.ini"))))
        return withSlash(QDir(executableFolder).absolutePath());
    return withSlash(userDataFolder);
}

QString ProgramFolder() {
    return ProgramFolderOf(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString(),
                           QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString ProgramFilesFolder() {
    if (!QCoreApplication::instance()) return {};
    const QDir exeDir(QCoreApplication::applicationDirPath());
    if (QFileInfo(exeDir.filePath(QStringLiteral("pepites"))).isDir()) return withSlash(exeDir.path());
    const QString shared = exeDir.filePath(QStringLiteral("../share/vantri"));
    if (QFileInfo(shared).isDir()) return withSlash(shared);
    return {};
}

QString ProgramFile(const QString& relative) {
    const QString local = ExePath + relative;
    if (QFileInfo::exists(local)) return local;
    const QString files = ProgramFilesFolder();
    if (!files.isEmpty() && QFileInfo::exists(files + relative)) return files + relative;
    return local;
}

void InitRunGlobals() {
    ExePath = ProgramFolder();
    CurFilter = 5;
    needCalibration = true;
    codeDistrib = -1;
    RayMin = 1;
    registerSynchroMessages();
}
