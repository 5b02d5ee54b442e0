/*
 * Finds out whether Qt Multimedia's backend can start without creating a multimedia object. The
 * name in QT_MEDIA_BACKEND leads to a plug-in file, found by its metadata; that plug-in is then
 * loaded as a trial, and a GStreamer one is also checked for its base plug-ins. The first step
 * that fails gives the message for the user. ChooseMediaBackend() has to run before, since the
 * other functions read the variable it sets.
 */
#include "platform/mediabackend.h"

#include "platform/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

namespace platform {

namespace {

QString Unavailable(const QString& why) {
    return MediaBackendTx::tr("Vidéo indisponible : %1").arg(why);
}

// The plug-in of Qt Multimedia whose key is `name` (the first plug-in when name is empty, as Qt
// takes), or an empty path.
QString FindBackendPlugin(const QString& name) {
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        const QDir dir(QDir(folder).filePath(QStringLiteral("multimedia")));
        // Sorting by name makes the choice repeatable when the name is empty: the first suitable
        // file of the first library path wins.
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
            if (!QLibrary::isLibrary(file.fileName())) continue;
            // Reading the metadata does not load the plug-in, so the backends passed over here
            // never run their code.
            const QJsonObject meta = QPluginLoader(file.absoluteFilePath()).metaData();
            if (meta.value(QStringLiteral("IID")).toString() !=
                QLatin1String("org.qt-project.Qt.QPlatformMediaPlugin"))
                continue;
            const QJsonArray keys =
                meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
            if (name.isEmpty() && !keys.isEmpty()) return file.absoluteFilePath();
            for (const auto& k : keys)
                if (k.toString().compare(name, Qt::CaseInsensitive) == 0) return file.absoluteFilePath();
        }
    }
    return {};
}

// The GStreamer backend builds its pipelines from elements of GStreamer's base plug-ins; without
// them it crashes on the first player. The folders GStreamer reads its plug-ins from.
QStringList GStreamerPluginFolders() {
    QStringList folders;
    // An unset variable reads as an empty string, which adds no folder.
    for (const char* var : {"GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH"})
        folders += qEnvironmentVariable(var).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QString system = qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH_1_0");
    if (system.isEmpty()) system = qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH");
    // A system variable that is set replaces the default folder, even when it is empty. With
    // GST_PLUGIN_SYSTEM_PATH_1_0 set to nothing and the other unset, no system folder is searched
    // at all.
    if (qEnvironmentVariableIsSet("GST_PLUGIN_SYSTEM_PATH_1_0") ||
        qEnvironmentVariableIsSet("GST_PLUGIN_SYSTEM_PATH"))
        folders += system.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    else
        folders << QDir(QLibraryInfo::path(QLibraryInfo::LibrariesPath))
                       .filePath(QStringLiteral("gstreamer-1.0"));
    return folders;
}

bool GStreamerBasePluginsPresent() {
    const QStringList folders = GStreamerPluginFolders();
    // One of the given names in one of the folders is enough. This serves the video converter,
    // which has two possible file names, and lets the required plug-ins be spread over several
    // folders.
    auto found = [&](const QStringList& names) {
        for (const QString& f : folders)
            for (const QString& n : names)
                if (QFileInfo::exists(QDir(f).filePath(n))) return true;
        return false;
    };
    // Decoding, the application sink, video and audio conversion.
    return found({QStringLiteral("libgstplayback.so")}) && found({QStringLiteral("libgstapp.so")}) &&
           found({QStringLiteral("libgstvideoconvertscale.so"), QStringLiteral("libgstvideoconvert.so")}) &&
           found({QStringLiteral("libgstaudioconvert.so")});
}

} // namespace

void ChooseMediaBackend() {
    // The test is whether the variable is set, not whether it has a value: set but empty, it is
    // kept and means Qt's default.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

QString MediaBackendName() {
    return qEnvironmentVariable("QT_MEDIA_BACKEND").toLower();
}

QString MediaBackendProblem() {
    const QString name = MediaBackendName();
    const QString plugin = FindBackendPlugin(name);
    if (plugin.isEmpty()) {
        if (name.isEmpty())
            return Unavailable(MediaBackendTx::tr(
                "aucun module de Qt Multimedia n'est installé (paquet libqt6multimedia6)."));
        return Unavailable(
            MediaBackendTx::tr(
                "le module « %1 » de Qt Multimedia est introuvable (paquet libqt6multimedia6).")
                .arg(name));
    }
    // The trial load brings up missing libraries as an error text. The loader's destructor does
    // not unload the plug-in, so it stays in memory for Qt.
    QPluginLoader loader(plugin);
    if (!loader.load())
        return Unavailable(MediaBackendTx::tr("le module « %1 » de Qt Multimedia ne se charge pas (%2).")
                               .arg(QFileInfo(plugin).fileName(), loader.errorString()));
    // A successful load is not enough for GStreamer, which opens its element plug-ins itself at
    // run time. The keys are read from the plug-in found, so this also covers an empty name that
    // led to GStreamer.
    if (loader.metaData()
            .value(QStringLiteral("MetaData"))
            .toObject()
            .value(QStringLiteral("Keys"))
            .toArray()
            .contains(QStringLiteral("gstreamer")) &&
        !GStreamerBasePluginsPresent())
        return Unavailable(MediaBackendTx::tr(
            "les greffons GStreamer de base manquent (paquet gstreamer1.0-plugins-base)."));
    return {};
}

} // namespace platform
