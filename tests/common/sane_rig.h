#pragma once
// A private SANE configuration folder whose dll.conf names only SANE's own "test" backend,
// with the test backend's settings a test gives, and SANE_CONFIG_DIR pointing at it (make the
// rig before the scanner object initialises SANE, which reads the files then).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

namespace sane_rig {

struct TSaneRig {
    // SANE keeps the configuration folder it saw first for the whole process: one folder for
    // every rig of the process, whose files each rig writes anew.
    static QTemporaryDir& Folder() {
        static QTemporaryDir dir;
        return dir;
    }

    // `settings`: lines of test.conf ("mode Color", "resolution 25", ...).
    explicit TSaneRig(const QStringList& settings) {
        Write(QStringLiteral("dll.conf"), QStringList{QStringLiteral("test")});
        Write(QStringLiteral("test.conf"), settings);
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(Folder().path()));
    }
    void Write(const QString& name, const QStringList& lines) {
        QFile f(QDir(Folder().path()).filePath(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    // A colour test pattern of `dpi` over the backend's default 80 x 100 mm area.
    static QStringList ColourPattern(int dpi = 25) {
        return {QStringLiteral("number_of_devices 2"), QStringLiteral("mode Color"),
                QStringLiteral("depth 8"), QStringLiteral("resolution %1").arg(dpi),
                QStringLiteral("test-picture \"Color pattern\"")};
    }
};

} // namespace sane_rig
