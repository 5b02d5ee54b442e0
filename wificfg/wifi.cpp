/*
 * Runs one listing or registration at a time through the backend and keeps the state that links
 * the steps. A listing goes from the backend into a text file and is read back from there, so the
 * returned name and later ReadInterFile calls see the same lines. A rename sets svrAdapterName,
 * which svrAddProfile then uses as its target.
 */
#include "wificfg/wifi.h"

#include "model/inifile.h"
#include "wificfg/dbgtool.h"
#include "wificfg/interfacelist.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

TWifi::TWifi(WifiBackend& backend, QString toolFolder)
    : svrFolder(std::move(toolFolder)), backend_(backend) {}

QString TWifi::InterFile() const {
    return QDir(svrFolder).filePath(QStringLiteral("inter.txt"));
}

QString TWifi::ProfileFile() const {
    return QDir(svrFolder).filePath(QStringLiteral("defprofile.xml"));
}

void TWifi::svrWriteIniString(const QString& file, const TSetting<QString>& entry, const QString& value) {
    TIniFile ini(file);
    entry.WriteValue(ini, value);
    svrName = value;
}

QString TWifi::svrReadInterfaceName(const QString& nameWord) {
    const QString file = InterFile();
    // Removed first, so that a failed listing does not leave the previous run's adapters to be
    // read as current.
    if (QFile::exists(file) && !QFile::remove(file)) traceOut(QStringLiteral("cannot delete ") + file);
    QString listing;
    // Assumed failed until the file is committed, which covers both early returns.
    listingFailed_ = true;
    if (!backend_.ListInterfaces(nameWord, listing)) {
        traceOut(QStringLiteral("interfaces not listed"));
        return {};
    }
    QSaveFile out(file);
    const QByteArray bytes = listing.toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        traceOut(QStringLiteral("cannot write ") + file);
        return {};
    }
    listingFailed_ = false;
    const QString name = FirstInterfaceName(ReadInterFile(), nameWord);
    traceOut(QStringLiteral("interface ") + name);
    return name;
}

QStringList TWifi::ReadInterFile() const {
    QFile f(InterFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // "a\nb\n" splits into "a", "b" and an empty piece; only that last piece is dropped, and blank
    // lines inside the listing stay.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool TWifi::svrRenameAdapter(const QString& currentName, const QString& newName) {
    const bool renamed = backend_.RenameAdapter(currentName, newName);
    if (!renamed) traceOut(QStringLiteral("rename failed: ") + currentName);
    // Must be set before svrAddProfile, which registers for this name.
    svrAdapterName = newName;
    const bool added = svrAddProfile(ProfileFile());
    return renamed && added;
}

bool TWifi::svrAddProfile(const QString& profileFile) {
    const bool added = backend_.AddProfile(profileFile, svrAdapterName);
    if (!added) traceOut(QStringLiteral("profile not registered for ") + svrAdapterName);
    return added;
}
