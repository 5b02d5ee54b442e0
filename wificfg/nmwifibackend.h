#pragma once
// NmWifiBackend: the Wi-Fi operations on NetworkManager, through its command-line client
// nmcli. nmcli is always started directly with an argument list (never through a shell) and
// waited for, so that an SSID or an adapter name is passed as one argument whatever it holds.
//
// - Listing: the Wi-Fi devices of "nmcli device status", each described by
//   "nmcli device show" (vendor and product, else the driver); the GUID line carries the
//   device's system identifier (UDI).
// - Rename: NetworkManager cannot rename a system interface, so the adapter keeps its
//   system name and the new name becomes an alias of it for this run: a profile registered
//   for the alias is bound to that device.
// - Profile: the profile file is read and registered as a NetworkManager connection of the
//   same name, bound to the device (an existing connection of that name is replaced). Only
//   the open profile the tool writes is accepted; another security setting is refused.
#include "wificfg/interfacelist.h"
#include "wificfg/wifibackend.h"
#include "wificfg/wifiprofile.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

class NmWifiBackend : public WifiBackend {
public:
    explicit NmWifiBackend(QString program = QStringLiteral("nmcli"), int timeoutMs = 15000);

    bool ListInterfaces(const QString& nameWord, QString& listing) override;
    bool RenameAdapter(const QString& currentName, const QString& newName) override;
    bool AddProfile(const QString& profileFile, const QString& interfaceName) override;

    // The device an adapter name stands for (the alias of a rename, else the name itself).
    QString DeviceOf(const QString& name) const { return aliases_.value(name, name); }

    // Arguments and output of the nmcli calls.
    static QStringList DeviceStatusArguments();
    static QStringList DeviceShowArguments(const QString& device);
    static QStringList DeleteConnectionArguments(const QString& name);
    static QStringList AddConnectionArguments(const TWlanProfile& profile, const QString& device);
    // Fields of one line of nmcli's terse output (separated by unescaped colons, with
    // "\:" and "\\" unescaped).
    static QStringList SplitTerseLine(const QString& line);
    static QStringList WifiDevices(const QString& deviceStatusOutput);
    static TWifiAdapterInfo AdapterFromDeviceShow(const QString& device, const QString& deviceShowOutput);

private:
    struct Run {
        bool finished = false;
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Run run(const QStringList& arguments) const;

    QString program_;
    int timeoutMs_;
    QHash<QString, QString> aliases_;
};
