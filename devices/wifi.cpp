/*
 * Joins the computer to the board's access point through nmcli and tracks whether the link is up.
 * The svr functions share the four globals below: svrLoadAdapterName fills in the adapter and
 * interface names, svrConnect starts the join with them, and svrIsServerAvailable polls for the
 * outcome and updates svrConnected. They reach the system through wifiNetworkApi, whose default
 * implementation runs nmcli, parses its terse output and matches adapters by description. Load the
 * names before calling svrConnexionLoop: with an empty adapter description it asks for the join
 * but makes no check.
 */
#include "devices/wifi.h"

#include "devices/torvo15.h"
#include "model/acquisitionsettings.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/trace.h"

#include <QDir>
#include <QFile>
#include <QProcess>

QString gSvrName = QStringLiteral("PLATE_SVR_0");
QString gInterfaceName = QStringLiteral("qzwifi");
QString gAdapterName;
bool svrConnected = false;

namespace {

// Milliseconds, applied once to the start and once to the end of a run, so one nmcli call can
// block its caller for about 10 s.
constexpr int kNmcliWait = 5000;

// Splits one terse nmcli line at unescaped colons.
QStringList terseFields(const QString& line) {
    QStringList fields;
    QString cur;
    for (int i = 0; i < line.size(); ++i) {
        // A backslash makes the next character literal, so a\:b:c gives the two fields a:b and c.
        // A backslash at the very end has nothing to escape and is kept as text.
        if (line[i] == QLatin1Char('\\') && i + 1 < line.size()) {
            cur += line[++i];
        } else if (line[i] == QLatin1Char(':')) {
            fields << cur;
            cur.clear();
        } else {
            cur += line[i];
        }
    }
    // The last field has no colon after it; an empty line therefore gives one empty field, not an
    // empty list.
    fields << cur;
    return fields;
}

class NmcliWifiApi final : public TWifiNetworkApi {
public:
    explicit NmcliWifiApi(QString program) : program_(std::move(program)) {}

    void Connect(const QString& ssid, const QString& interfaceName) override {
        QStringList args{QStringLiteral("device"), QStringLiteral("wifi"), QStringLiteral("connect"), ssid};
        // Only a device the system has: NetworkManager picks one otherwise.
        if (wifiDevices().contains(interfaceName))
            args << QStringLiteral("ifname") << interfaceName;
        else
            outstring(QStringLiteral("no Wi-Fi interface ") + interfaceName);
        // Detached, so the call returns before the join succeeds or fails; the outcome is only
        // seen later through Available.
        QProcess::startDetached(program_, args);
    }
    void Disconnect(const QString& interfaceName) override {
        if (!wifiDevices().contains(interfaceName)) return;
        QProcess::startDetached(program_,
                                {QStringLiteral("device"), QStringLiteral("disconnect"), interfaceName});
    }
    int Available(const QString& adapter, const QString& ssid, bool& connected) override {
        QString devices;
        if (!run({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("DEVICE,TYPE,STATE"),
                  QStringLiteral("device")},
                 devices))
            return -1;
        int result = 0;
        for (const QString& line : devices.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = terseFields(line);
            if (f.size() < 3 || f[1] != QLatin1String("wifi")) continue;
            QString description;
            // One Wi-Fi device that cannot be described ends the whole check, even if it is not
            // the adapter sought.
            if (!describe(f[0], description)) return -2;
            outstring(description);
            if (description != adapter) continue;
            QString networks;
            if (!run({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("SSID,SIGNAL"),
                      QStringLiteral("device"), QStringLiteral("wifi"), QStringLiteral("list"),
                      QStringLiteral("ifname"), f[0]},
                     networks)) {
                outstring(QStringLiteral("-3"));
                return -3;
            }
            for (const QString& n : networks.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList nf = terseFields(n);
                // The match is exact, case included. connected is written only on a match, so the
                // caller's initial value stands for the other results.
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
    QString InterfaceOf(const QString& adapter) override {
        // The first match wins when two adapters share a description. A device that cannot be
        // described is skipped here, whereas Available gives up on it.
        for (const QString& device : wifiDevices()) {
            QString description;
            if (describe(device, description) && description == adapter) return device;
        }
        return {};
    }

private:
    // Runs nmcli with an argument list; false when it cannot run or fails.
    bool run(const QStringList& args, QString& output) const {
        QProcess p;
        p.start(program_, args);
        if (!p.waitForStarted(kNmcliWait) || !p.waitForFinished(kNmcliWait)) return false;
        // Filled before the exit code is checked, so output may hold text even when the result is
        // false.
        output = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QStringList wifiDevices() const {
        QString out;
        QStringList devices;
        if (!run({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("DEVICE,TYPE"),
                  QStringLiteral("device")},
                 out))
            return devices;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = terseFields(line);
            if (f.size() >= 2 && f[1] == QLatin1String("wifi") && !f[0].isEmpty()) devices << f[0];
        }
        return devices;
    }

    // The description the Wi-Fi tool records for a device: vendor and product, else the
    // driver, else the device's name.
    bool describe(const QString& device, QString& description) const {
        QString out;
        if (!run({QStringLiteral("-t"), QStringLiteral("-e"), QStringLiteral("yes"), QStringLiteral("-f"),
                  QStringLiteral("GENERAL.VENDOR,GENERAL.PRODUCT,GENERAL.DRIVER"), QStringLiteral("device"),
                  QStringLiteral("show"), device},
                 out))
            return false;
        QString vendor, product, driver;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The first colon ends the key: GENERAL.PRODUCT:A\:B gives the key GENERAL.PRODUCT
            // and, once terseFields has removed the escape, the value A:B.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon <= 0) continue;
            const QString value = terseFields(line.mid(colon + 1)).join(QLatin1Char(':')).trimmed();
            const QString key = line.left(colon);
            if (key == QLatin1String("GENERAL.VENDOR"))
                vendor = value;
            else if (key == QLatin1String("GENERAL.PRODUCT"))
                product = value;
            else if (key == QLatin1String("GENERAL.DRIVER"))
                driver = value;
        }
        // Trimming covers a missing half: vendor or product alone leaves no stray space, and with
        // both missing the empty text starts the fallbacks.
        description = (vendor + QLatin1Char(' ') + product).trimmed();
        if (description.isEmpty()) description = driver;
        if (description.isEmpty()) description = device;
        return true;
    }

    QString program_;
};

} // namespace

std::unique_ptr<TWifiNetworkApi> CreateNmcliWifiApi(const QString& program) {
    return std::make_unique<NmcliWifiApi>(program);
}

std::unique_ptr<TWifiNetworkApi> wifiNetworkApi = CreateNmcliWifiApi();

void svrSetName(const QString& name) {
    gSvrName = name;
}

QString WifiToolSettingsFile() {
    return QDir(ExePath).filePath(QStringLiteral("qzwificfg.ini"));
}

void svrLoadAdapterName() {
    const QString path = WifiToolSettingsFile();
    bool interfaceRecorded = false;
    if (QFile::exists(path)) {
        const TIniFile ini(path);
        const QString adapter = acqsettings::WifiAdapter.ReadValue(ini);
        const QString itf = acqsettings::WifiInterface.ReadValue(ini);
        if (!adapter.isEmpty()) gAdapterName = adapter;
        if (!itf.isEmpty()) gInterfaceName = itf;
        interfaceRecorded = !itf.isEmpty();
    }
    // A settings file without the interface: the system's name of the recorded adapter.
    if (!interfaceRecorded && !gAdapterName.isEmpty() && wifiNetworkApi) {
        const QString itf = wifiNetworkApi->InterfaceOf(gAdapterName);
        if (!itf.isEmpty()) gInterfaceName = itf;
    }
    outstring(QStringLiteral("Wifi Inter/Adapter ") + gInterfaceName + QStringLiteral("/") + gAdapterName);
}

void svrConnect() {
    if (wifiNetworkApi) wifiNetworkApi->Connect(gSvrName, gInterfaceName);
    // Connect only starts the join, so the link counts as down until svrIsServerAvailable finds
    // otherwise.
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
    // Results other than 1 leave svrConnected as it was, so a failed check does not turn a known
    // link into a lost one.
    if (r == 1) svrConnected = connected;
    return r;
}

void svrConnexionLoop() {
    // This clears svrConnected, so the loop below makes at least its first wait and check.
    svrConnect();
    if (gAdapterName.isEmpty()) {
        // No adapter description: no check can ever see the access point, so no wait either.
        outstring(QStringLiteral("NOT connected: no Wi-Fi adapter recorded"));
        return;
    }
    // Checks still left: success at the first logs 1, at the second 0.
    int left = 2;
    // The waits add up: the second check comes 3000 + 8000 = 11000 ms after the join request, plus
    // the time the first check took.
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
