#pragma once
// TWifi: the tool's side of the Wi-Fi stack for one run. It holds the run's settings (the
// access point's name, the adapter name used to register a profile, the tool folder) and
// runs the listing, rename and registration through a WifiBackend, in the tool's order.
//
// Files it uses in the tool folder: "inter.txt" (the interface listing, rewritten by each
// listing, UTF-8) and "defprofile.xml" (the profile registered after a rename).
#include "model/settingsregistry.h"
#include "wificfg/wifibackend.h"

#include <QString>
#include <QStringList>

class TWifi {
public:
    TWifi(WifiBackend& backend, QString toolFolder);

    QString svrName = QStringLiteral("PLATE_SVR_0");
    QString svrAdapterName = QStringLiteral("qzwifi");
    const QString svrFolder;

    QString InterFile() const;
    QString ProfileFile() const;

    void svrStoreName(const QString& name) { svrName = name; }

    // Writes one string entry's key into an INI file and keeps the value as svrName. Throws
    // IniFileError when the file cannot be written.
    void svrWriteIniString(const QString& file, const TSetting<QString>& entry, const QString& value);

    // Deletes "inter.txt", lists the interfaces into it and returns the value of its first
    // line containing nameWord (traced as "interface " + name). Empty when nothing is listed.
    QString svrReadInterfaceName(const QString& nameWord);

    // True when the last listing failed (the backend could not list, or "inter.txt" could
    // not be written).
    bool ListingFailed() const { return listingFailed_; }

    // The lines of "inter.txt"; empty when it does not exist.
    QStringList ReadInterFile() const;

    // Renames the adapter, makes newName the adapter name and registers "defprofile.xml" for
    // it. False when the rename or the registration failed (both are still attempted).
    bool svrRenameAdapter(const QString& currentName, const QString& newName);

    // Registers a profile file for the adapter svrAdapterName.
    bool svrAddProfile(const QString& profileFile);

private:
    WifiBackend& backend_;
    bool listingFailed_ = false;
};
