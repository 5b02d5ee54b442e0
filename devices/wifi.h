#pragma once
// The access-point side of the board's Wi-Fi link: the board is its own access point and
// the computer joins it with the adapter the Wi-Fi configuration tool prepared. Joining,
// leaving and the in-range check go through a TWifiNetworkApi: NetworkManager (nmcli, with
// argument lists) by default; tests and the simulated board install their own.
#include <QString>
#include <memory>

extern QString gSvrName;       // access point's name, "PLATE_SVR_0" at start-up
extern QString gInterfaceName; // system name of the Wi-Fi interface, "qzwifi" at start-up
extern QString gAdapterName;   // description of the adapter to use, empty at start-up
extern bool svrConnected;      // the adapter is connected to the access point
extern QString svrExePath;     // the program folder

class TWifiNetworkApi {
public:
    virtual ~TWifiNetworkApi() = default;
    // Starts joining ssid on the interface; does not wait.
    virtual void Connect(const QString& ssid, const QString& interfaceName) = 0;
    virtual void Disconnect(const QString& interfaceName) = 0;
    // 1 when the adapter of that description sees ssid (connected tells whether it is
    // joined), 0 when not seen, -1 no Wi-Fi client, -2 interfaces not listed, -3 a network
    // list unreadable.
    virtual int Available(const QString& adapter, const QString& ssid, bool& connected) = 0;
};

std::unique_ptr<TWifiNetworkApi> CreateNmcliWifiApi();
// The network service in use (NetworkManager unless replaced).
extern std::unique_ptr<TWifiNetworkApi> wifiNetworkApi;

void svrSetName(const QString& name);
// Reads the Wi-Fi tool's settings file ("driversQZ/wifi/qzwificfg.ini" at the root of the
// current drive, section "default", keys "qzwifi" and "interface"); missing values keep
// the current ones.
void svrLoadAdapterName();
void svrConnect();
void svrDisconnect();
int svrIsServerAvailable();
// Joins and waits: at most two availability checks, 3 s and 8 s after asking to join.
void svrConnexionLoop();
