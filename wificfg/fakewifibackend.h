#pragma once
// FakeWifiBackend: a Wi-Fi stack in memory for tests and machines without Wi-Fi. It lists
// the adapters it is given, renames them, and registers profile files by reading them (a
// malformed file fails as it would on a real stack). Every call is recorded.
#include "wificfg/interfacelist.h"
#include "wificfg/wifibackend.h"
#include "wificfg/wifiprofile.h"

#include <QList>
#include <QStringList>

class FakeWifiBackend : public WifiBackend {
public:
    struct RegisteredProfile {
        QString interfaceName;
        TWlanProfile profile;
    };

    QList<TWifiAdapterInfo> adapters;
    bool listFails = false;
    QStringList calls; // "list", "rename <current> <new>", "add <file> <interface>"
    QList<RegisteredProfile> profiles;

    bool ListInterfaces(const QString& nameWord, QString& listing) override;
    bool RenameAdapter(const QString& currentName, const QString& newName) override;
    bool AddProfile(const QString& profileFile, const QString& interfaceName) override;
};
