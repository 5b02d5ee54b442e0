/*
 * Gives the fuzz targets one Qt application and one temporary folder per process. Start-up asks
 * for the folder first, to put its path in the environment; clearing and writing then work in that
 * same folder. An unusable folder or a failed write ends in abort().
 */
#include "fuzz_input.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

QTemporaryDir& ScratchDir() {
    static QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("vantri-fuzz-XXXXXX")));
    return dir;
}

void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void FuzzStartQt(int* argc, char*** argv, bool gui) {
    // The application lives as long as the process: libFuzzer ends with exit(), after which
    // destroying it would touch Qt globals already gone.
    static QCoreApplication* app = nullptr;
    // Later calls change nothing, so the first call's `gui` stands.
    if (app) return;
    qInstallMessageHandler(Silent);
    qputenv("VANTRI_HOME", QFile::encodeName(FuzzScratch()));
    // Set before the application is built, because QGuiApplication picks its platform plugin while
    // being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> made;
    if (gui)
        made = std::make_unique<QGuiApplication>(*argc, *argv);
    else
        made = std::make_unique<QCoreApplication>(*argc, *argv);
    app = made.release();
}

QString FuzzScratch() {
    if (!ScratchDir().isValid()) std::abort();
    return ScratchDir().path();
}

void FuzzClearScratch() {
    QDir dir(FuzzScratch());
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        // isDir() follows links, so a link to a folder is removed as a file and its target keeps
        // its contents.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

QString FuzzWriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(FuzzScratch()).filePath(name);
    QFile f(path);
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) std::abort();
    return path;
}
