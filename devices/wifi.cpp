#include "devices/wifi.h"

#include "devices/torvo15.h"
#include "model/inifile.h"
#include "model/trace.h"

#include <QDir>
#include <QFile>
#include <QProcess>

QString gSvrName = QStringLiteral("PLATE_SVR_0");
QString gInterfaceName = QStringLiteral("qzwifi");
QString gAdapterName;
bool svrConnected = false;
QString svrExePath;

namespace {

constexpr int kNmcliWait = 5000;

// Runs nmcli with an argument list; false when it cannot run or fails.
bool runNmcli(const QStringList& args, QString& output) {
    QProcess p;
    p.start(QStringLiteral("nmcli"), args);
    if (!p.waitForStarted(kNmcliWait) || !p.waitForFinished(kNmcliWait)) return false;
    output = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Splits one terse nmcli line at unescaped colons.
QStringList terseFields(const QString& line) {
    QStringList fields;
    QString cur;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('\\') && i + 1 < line.size()) {
            cur += line[++i];
        } else if (line[i] == QLatin1Char(':')) {
            fields << cur;
            cur.clear();
        } else {
            cur += line[i];
        }
    }
    fields << cur;
    return fields;
}

class NmcliWifiApi final : public TWifiNetworkApi {
public:
    void Connect(const QString& ssid, const QString& interfaceName) override {
        QProcess::startDetached(QStringLiteral("nmcli"),
                                {QStringLiteral("device"), QStringLiteral("wifi"), QStringLiteral("connect"),
                                 ssid, QStringLiteral("ifname"), interfaceName});
    }
    void Disconnect(const QString& interfaceName) override {
        QProcess::startDetached(QStringLiteral("nmcli"),
                                {QStringLiteral("device"), QStringLiteral("disconnect"), interfaceName});
    }
    int Available(const QString& adapter, const QString& ssid, bool& connected) override {
        QString devices;
        if (!runNmcli({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("DEVICE,TYPE,STATE"),
                       QStringLiteral("device")},
                      devices))
            return -1;
        int result = 0;
        for (const QString& line : devices.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = terseFields(line);
            if (f.size() < 3 || f[1] != QLatin1String("wifi")) continue;
            QString product;
            if (!runNmcli({QStringLiteral("-g"), QStringLiteral("GENERAL.PRODUCT"), QStringLiteral("device"),
                           QStringLiteral("show"), f[0]},
                          product))
                return -2;
            product = product.trimmed();
            outstring(product);
            if (product != adapter) continue;
            QString networks;
            if (!runNmcli({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("SSID,SIGNAL"),
                           QStringLiteral("device"), QStringLiteral("wifi"), QStringLiteral("list"),
                           QStringLiteral("ifname"), f[0]},
                          networks)) {
                outstring(QStringLiteral("-3"));
                return -3;
            }
            for (const QString& n : networks.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList nf = terseFields(n);
                if (nf.size() >= 2 && nf[0] == ssid) {
                    outstring(QStringLiteral("# ") + nf[1]);
                    connected = f[2] == QLatin1String("connected");
                    result = 1;
                    break;
                }
            }
        }
        return result;
    }
};

} // namespace

std::unique_ptr<TWifiNetworkApi> CreateNmcliWifiApi() {
    return std::make_unique<NmcliWifiApi>();
}

std::unique_ptr<TWifiNetworkApi> wifiNetworkApi = CreateNmcliWifiApi();

void svrSetName(const QString& name) {
    gSvrName = name;
}

void svrLoadAdapterName() {
    const QString rel = QStringLiteral("driversQZ/wifi/qzwificfg.ini");
    QString path = QDir::rootPath() + rel;
    if (!QFile::exists(path)) path = QStringLiteral("c:/") + rel;
    if (QFile::exists(path)) {
        const TIniFile ini(path);
        const QString adapter =
            ini.ReadString(QStringLiteral("default"), QStringLiteral("qzwifi"), QString());
        const QString itf = ini.ReadString(QStringLiteral("default"), QStringLiteral("interface"), QString());
        if (!adapter.isEmpty()) gAdapterName = adapter;
        if (!itf.isEmpty()) gInterfaceName = itf;
    }
    outstring(QStringLiteral("Wifi Inter/Adapter ") + gInterfaceName + QStringLiteral("/") + gAdapterName);
}

void svrConnect() {
    if (wifiNetworkApi) wifiNetworkApi->Connect(gSvrName, gInterfaceName);
    svrConnected = false;
}

void svrDisconnect() {
    if (wifiNetworkApi) wifiNetworkApi->Disconnect(gInterfaceName);
    svrConnected = false;
}

int svrIsServerAvailable() {
    outstring(QStringLiteral("selected Adapter: ") + gAdapterName + QStringLiteral(". Svr Name: ") +
              gSvrName);
    if (!wifiNetworkApi) return -1;
    bool connected = false;
    const int r = wifiNetworkApi->Available(gAdapterName, gSvrName, connected);
    if (r == 1) svrConnected = connected;
    return r;
}

void svrConnexionLoop() {
    svrConnect();
    int left = 2;
    for (int wait : {3000, 8000}) {
        if (svrConnected) break;
        PauseMs(wait);
        svrIsServerAvailable();
        PumpMessages();
        --left;
    }
    if (svrConnected)
        outstring(QStringLiteral("connect en %1").arg(left));
    else
        outstring(QStringLiteral("NOT connected"));
}
