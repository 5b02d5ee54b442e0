/*
 * Carries out the Wi-Fi operations by starting nmcli once per step and parsing its terse text
 * output. Static functions build the argument lists and parse the text without any process; run()
 * alone starts one, and the three operations chain these pieces together. Listing first asks for
 * the device table, then for the details of each wifi device found there. RenameAdapter only fills
 * aliases_, which AddProfile reads through DeviceOf, so a rename must come before a registration
 * under the new name. A failed operation is reported by a false return.
 */
#include "wificfg/nmwifibackend.h"

#include "wificfg/dbgtool.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>

NmWifiBackend::NmWifiBackend(QString program, int timeoutMs)
    : program_(std::move(program)), timeoutMs_(timeoutMs) {}

// Escaping is switched on so that a colon inside a value arrives as "\:" and SplitTerseLine can
// tell it from a separator. WifiDevices relies on the field order: the device comes first, its
// type second.
QStringList NmWifiBackend::DeviceStatusArguments() {
    return {QStringLiteral("-t"),    QStringLiteral("-e"),          QStringLiteral("yes"),
            QStringLiteral("-f"),    QStringLiteral("DEVICE,TYPE"), QStringLiteral("device"),
            QStringLiteral("status")};
}

// The output has one "FIELD:value" line for each field asked for. AdapterFromDeviceShow looks the
// values up by these exact names, so a field added or renamed here has to be changed there too.
QStringList NmWifiBackend::DeviceShowArguments(const QString& device) {
    return {QStringLiteral("-t"),
            QStringLiteral("-e"),
            QStringLiteral("yes"),
            QStringLiteral("-f"),
            QStringLiteral("GENERAL.DEVICE,GENERAL.VENDOR,GENERAL.PRODUCT,GENERAL.DRIVER,GENERAL.HWADDR,"
                           "GENERAL.STATE,GENERAL.UDI"),
            QStringLiteral("device"),
            QStringLiteral("show"),
            device};
}

QStringList NmWifiBackend::DeleteConnectionArguments(const QString& name) {
    return {QStringLiteral("connection"), QStringLiteral("delete"), QStringLiteral("id"), name};
}

QStringList NmWifiBackend::AddConnectionArguments(const TWlanProfile& profile, const QString& device) {
    // nmcli takes the SSID as text and stores its UTF-8 bytes: the profile's bytes when they
    // are UTF-8 (always for ASCII), else its text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString ssid = utf8(profile.ssid);
    if (utf8.hasError()) ssid = profile.ssidName;
    // Only the exact text "auto" turns autoconnect on; "manual" and an absent element (empty
    // string) both give "no". No security setting is passed, because AddProfile has refused
    // anything but an open network before it calls this.
    return {QStringLiteral("connection"),
            QStringLiteral("add"),
            QStringLiteral("type"),
            QStringLiteral("wifi"),
            QStringLiteral("ifname"),
            device,
            QStringLiteral("con-name"),
            profile.name,
            QStringLiteral("ssid"),
            ssid,
            QStringLiteral("autoconnect"),
            profile.connectionMode == QLatin1String("auto") ? QStringLiteral("yes") : QStringLiteral("no"),
            QStringLiteral("802-11-wireless.mode"),
            QStringLiteral("infrastructure"),
            QStringLiteral("802-11-wireless.cloned-mac-address"),
            profile.macRandomization ? QStringLiteral("random") : QStringLiteral("permanent")};
}

// For example, "wl\:0:wifi" gives "wl:0" and "wifi". The last field is appended after the loop, so
// the result has at least one entry: an empty line gives one empty field, and a trailing colon
// gives an empty last field.
QStringList NmWifiBackend::SplitTerseLine(const QString& line) {
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash that ends the line escapes nothing and is kept as an ordinary character; the
        // size check also keeps the next index in range.
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            field += line[++i];
        } else if (c == QLatin1Char(':')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return fields;
}

QStringList NmWifiBackend::WifiDevices(const QString& deviceStatusOutput) {
    QStringList devices;
    for (const QString& line : deviceStatusOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = SplitTerseLine(line.trimmed());
        // The type is compared as a whole, so related types such as "wifi-p2p" are left out. The
        // size check comes first because a line without a separator has only one field.
        if (f.size() >= 2 && f[1] == QLatin1String("wifi") && !f[0].isEmpty()) devices.append(f[0]);
    }
    return devices;
}

TWifiAdapterInfo NmWifiBackend::AdapterFromDeviceShow(const QString& device,
                                                      const QString& deviceShowOutput) {
    QHash<QString, QString> values;
    for (const QString& line : deviceShowOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Drops lines without a colon (-1) and lines with an empty key (0). A kept line such as
        // "GENERAL.HWADDR:AA\:BB" is stored as "AA:BB": the split removes the escapes and the join
        // puts the colons back.
        if (colon <= 0) continue;
        // The value is the rest of the line, colons included (escaped or not).
        values.insert(line.left(colon), SplitTerseLine(line.mid(colon + 1)).join(QLatin1Char(':')).trimmed());
    }
    TWifiAdapterInfo a;
    a.name = device;
    // Missing keys read as empty strings, and trimming removes the joining space when vendor or
    // product is absent. The description then falls back to the driver and at last to the device
    // name, so it is empty only if the device name is.
    a.description = (values.value(QStringLiteral("GENERAL.VENDOR")) + QLatin1Char(' ') +
                     values.value(QStringLiteral("GENERAL.PRODUCT")))
                        .trimmed();
    if (a.description.isEmpty()) a.description = values.value(QStringLiteral("GENERAL.DRIVER"));
    if (a.description.isEmpty()) a.description = device;
    a.guid = values.value(QStringLiteral("GENERAL.UDI"));
    a.macAddress = values.value(QStringLiteral("GENERAL.HWADDR"));
    a.state = values.value(QStringLiteral("GENERAL.STATE"));
    return a;
}

// Blocks the calling thread: up to timeoutMs_ for the start, the same again for the end, and one
// more second after a kill. The early returns hand back the defaults of Run (not finished, exit
// code -1), which callers treat as failure.
NmWifiBackend::Run NmWifiBackend::run(const QStringList& arguments) const {
    Run r;
    QProcess p;
    p.setProgram(program_);
    p.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fixes the child's locale so that nmcli's messages and state words do not follow the user's
    // language. The rest of the environment is passed on unchanged.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start();
    if (!p.waitForStarted(timeoutMs_)) {
        traceOut(QStringLiteral("cannot start ") + program_ + QStringLiteral(": ") + p.errorString());
        return r;
    }
    if (!p.waitForFinished(timeoutMs_)) {
        p.kill();
        p.waitForFinished(1000);
        traceOut(program_ + QStringLiteral(" timed out: ") + arguments.join(QLatin1Char(' ')));
        return r;
    }
    // An exit code means something only after a normal exit, so callers test both finished and
    // exitCode.
    r.finished = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    if (!r.finished || r.exitCode != 0)
        traceOut(program_ + QStringLiteral(" ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(" -> ") +
                 QString::number(r.exitCode) + QStringLiteral(" ") + QString::fromUtf8(r.err).trimmed());
    return r;
}

// A failed status call leaves listing untouched. Having no Wi-Fi device is not a failure: an empty
// adapter list is formatted and the result is true.
bool NmWifiBackend::ListInterfaces(const QString& nameWord, QString& listing) {
    const Run status = run(DeviceStatusArguments());
    if (!status.finished || status.exitCode != 0) return false;
    QList<TWifiAdapterInfo> adapters;
    for (const QString& device : WifiDevices(QString::fromUtf8(status.out))) {
        const Run show = run(DeviceShowArguments(device));
        if (!show.finished || show.exitCode != 0) continue; // gone since the status call
        adapters.append(AdapterFromDeviceShow(device, QString::fromUtf8(show.out)));
    }
    listing = FormatInterfaceListing(adapters, nameWord);
    return true;
}

// The show call only proves that the device exists; its output is not used. The alias stores the
// resolved device, so one lookup is enough even for a renamed alias: after wlan0 to A and A to B,
// both A and B map to wlan0.
bool NmWifiBackend::RenameAdapter(const QString& currentName, const QString& newName) {
    const QString device = DeviceOf(currentName);
    const Run show = run(DeviceShowArguments(device));
    if (!show.finished || show.exitCode != 0) return false;
    aliases_.insert(newName, device);
    traceOut(QStringLiteral("adapter ") + device + QStringLiteral(" is ") + newName);
    return true;
}

bool NmWifiBackend::AddProfile(const QString& profileFile, const QString& interfaceName) {
    QFile f(profileFile);
    if (!f.open(QIODevice::ReadOnly)) {
        traceOut(QStringLiteral("cannot read ") + profileFile);
        return false;
    }
    TWlanProfile profile;
    try {
        profile = ReadProfileXml(f.readAll());
    } catch (const WlanProfileError& e) {
        traceOut(QString::fromStdString(e.what()));
        return false;
    }
    // Elements absent from the file leave these strings empty, so a profile that does not state
    // its security is refused as well.
    if (profile.authentication != QLatin1String("open") || profile.encryption != QLatin1String("none") ||
        profile.useOneX) {
        traceOut(QStringLiteral("unsupported profile security: ") + profile.authentication +
                 QLatin1Char('/') + profile.encryption);
        return false;
    }
    // A connection of that name may not exist yet: the delete's failure is expected then.
    run(DeleteConnectionArguments(profile.name));
    // NetworkManager tells connections apart by UUID and accepts equal names, so without the
    // delete before it each registration would add one more connection of the same name.
    const Run add = run(AddConnectionArguments(profile, DeviceOf(interfaceName)));
    return add.finished && add.exitCode == 0;
}
