#pragma once
// WifiBackend: the three system operations the tool needs from the Wi-Fi stack, in the order
// the tool uses them. Each call returns when the operation has ended; a failure is returned
// (and traced by the backend), never thrown.
//
// - ListInterfaces: the listing of the Wi-Fi interfaces in the layout of interfacelist.h,
//   the name lines labelled with nameWord; false when the interfaces cannot be listed.
// - RenameAdapter: gives the adapter currentName the name newName. Later calls may use
//   either name for it.
// - AddProfile: registers the profile file for the adapter called interfaceName, replacing
//   a registered profile of the same name.
//
// NmWifiBackend (nmwifibackend.h) runs NetworkManager's nmcli; FakeWifiBackend
// (fakewifibackend.h) keeps a list of adapters in memory for tests.
#include <QString>

class WifiBackend {
public:
    virtual ~WifiBackend() = default;
    virtual bool ListInterfaces(const QString& nameWord, QString& listing) = 0;
    virtual bool RenameAdapter(const QString& currentName, const QString& newName) = 0;
    virtual bool AddProfile(const QString& profileFile, const QString& interfaceName) = 0;
};
