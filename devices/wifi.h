#pragma once
// The access-point side of the board's Wi-Fi link: the board is its own access point and
// the computer joins it with the adapter the Wi-Fi configuration tool prepared. Joining,
// leaving and the in-range check go through a TWifiNetworkApi: NetworkManager (nmcli, with
// argument lists) by default; tests and the simulated board install their own.
#include <QString>
#include <memory>

// The link of the run to the board's access point, values of the run and not settings: the
// platform configuration gives the name (svrSetName, from acqsettings::WifiSvrName) and
// svrLoadAdapterName the adapter (from "qzwificfg.ini" or the system) at each initialisation.
extern QString gSvrName;       // access point's name, "PLATE_SVR_0" at start-up
extern QString gInterfaceName; // system name of the Wi-Fi interface, "qzwifi" at start-up
extern QString gAdapterName;   // description of the adapter to use, empty at start-up
extern bool svrConnected;      // the adapter is connected to the access point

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
    // The system's name of the adapter of that description; empty when none has it.
    virtual QString InterfaceOf(const QString&) { return {}; }
};

// NetworkManager through its client (program: the nmcli to run). An adapter's description is
// the one the Wi-Fi tool records: vendor and product, else the driver, else the device name.
std::unique_ptr<TWifiNetworkApi> CreateNmcliWifiApi(const QString& program = QStringLiteral("nmcli"));
// The network service in use (NetworkManager unless replaced).
extern std::unique_ptr<TWifiNetworkApi> wifiNetworkApi;

void svrSetName(const QString& name);
// The Wi-Fi tool's settings file: "qzwificfg.ini" in the program folder (ExePath), where the
// tool records the adapter it prepared.
QString WifiToolSettingsFile();
// Reads the tool's settings file (section "default": "qzwifi" the adapter description into
// gAdapterName, "interface" the system's name of it into gInterfaceName); missing values keep
// the current ones, and a file without the interface takes the name of the recorded adapter.
void svrLoadAdapterName();
void svrConnect();
void svrDisconnect();
int svrIsServerAvailable();
// Joins and waits: at most two availability checks, 3 s and 8 s after asking to join. Without
// an adapter description it asks to join and returns at once.
void svrConnexionLoop();
