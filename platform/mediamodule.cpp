#include "platform/mediamodule.h"

#include "platform/mediabackend.h"
#include "platform/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace platform::media {

namespace {

constexpr const char* kModuleFile = "vantri-media.so";

// Where the module is: beside the program, or one folder up (the tests and benchmarks of a
// build), or in <prefix>/lib/<multiarch>/vantri/ for a program installed in <prefix>/bin.
QString FindModule() {
    if (!QCoreApplication::instance()) return {};
    const QDir exeDir(QCoreApplication::applicationDirPath());
    for (const QString& relative :
         {QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../" VANTRI_INSTALL_MODULEDIR)}) {
        const QFileInfo file(QDir(exeDir.filePath(relative)).filePath(QString::fromLatin1(kModuleFile)));
        if (file.isFile()) return file.canonicalFilePath();
    }
    return {};
}

struct TLoaded {
    TModule* module = nullptr;
    QString problem;
};

// Loaded once for the run; a module that cannot load is not tried again.
const TLoaded& Loaded() {
    static const TLoaded loaded = [] {
        TLoaded l;
        const QString path = FindModule();
        if (path.isEmpty()) {
            l.problem = MediaBackendTx::tr("Vidéo indisponible : %1")
                            .arg(MediaBackendTx::tr("le module « %1 » du programme est introuvable.")
                                     .arg(QString::fromLatin1(kModuleFile)));
            return l;
        }
        // The library stays loaded for the run (a QLibrary's destructor does not unload it).
        QLibrary library(path);
        const auto entry = reinterpret_cast<TVantriMediaEntry>(library.resolve(kVantriMediaEntry));
        if (!entry) {
            l.problem = MediaBackendTx::tr("Vidéo indisponible : %1")
                            .arg(MediaBackendTx::tr("le module « %1 » du programme ne se charge pas (%2).")
                                     .arg(QString::fromLatin1(kModuleFile), library.errorString()));
            return l;
        }
        l.module = entry();
        return l;
    }();
    return loaded;
}

} // namespace

QString Problem() {
    QString problem = MediaBackendProblem();
    if (!problem.isEmpty()) return problem;
    return Loaded().problem;
}

TModule* Module() {
    if (!MediaBackendProblem().isEmpty()) return nullptr;
    return Loaded().module;
}

} // namespace platform::media
