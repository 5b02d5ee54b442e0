/*
 * Holds the run object and settles where the program finds its folders and files. InitRunGlobals
 * stores the result of ProgramFolder in ExePath, which ProgramFile reads, so it has to run before
 * any file is looked up. ProgramFilesFolder keeps nothing and tests the disk again at each call.
 */
#include "model/globals.h"

#include "model/trace.h"
#include "platform/registered_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TRunState RunState;

int registerSynchroMessages() {
    // All five are attempted before the test, so one failure does not keep the others from being
    // registered.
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
    // cleanPath drops a trailing slash except that of a root, hence the test before adding one. It
    // also folds "..", so "/opt/v/bin/../share/vantri" becomes "/opt/v/share/vantri/".
    path = QDir::cleanPath(path);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

// An empty executableFolder skips the search for the settings file: QDir takes an empty path as
// the current directory, whose content would otherwise decide.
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
    // applicationDirPath needs the application object; without one the empty folder leaves only
    // the environment variable and the data folder.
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
    // The result is not used: when a registration fails, start-up goes on with only the trace.
    registerSynchroMessages();
}
