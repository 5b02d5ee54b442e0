// The output of nmcli as the Wi-Fi tool reads it ("device status" and "device show", whose
// values a device's maker or a nearby network's owner may choose): the devices and adapters it
// finds, and the interface listing written from them, read back by the tool's readers as the
// same adapters in the same order.
#include "fuzz_input.h"

#include "wificfg/interfacelist.h"
#include "wificfg/nmwifibackend.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

namespace {

// A value as the listing keeps it on its line.
QString OnOneLine(QString v) {
    return v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    // The first two bytes: the length of the "device status" output; the rest the output of
    // "device show", the same for every device found.
    const QString status = QString::fromUtf8(in.Take(in.U16() % 2048));
    const QString show = QString::fromUtf8(in.Rest());
    // Each field of a terse line read back from the line written with nmcli's escapes.
    const QStringList fields = NmWifiBackend::SplitTerseLine(status);
    QString escaped;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QString f = fields[i];
        f.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char(':'), QLatin1String("\\:"));
        escaped += (i ? QStringLiteral(":") : QString()) + f;
    }
    if (NmWifiBackend::SplitTerseLine(escaped) != fields) std::abort();

    QList<TWifiAdapterInfo> adapters;
    for (const QString& device : NmWifiBackend::WifiDevices(status)) {
        if (device.isEmpty()) std::abort();
        if (adapters.size() < 8) adapters.append(NmWifiBackend::AdapterFromDeviceShow(device, show));
    }
    for (const QString& word : {QStringLiteral("Name"), QStringLiteral("Nom")}) {
        const QStringList lines = FormatInterfaceListing(adapters, word).split(QLatin1Char('\n'));
        const QList<TListedAdapter> byGuid = ListInterfacesByGuid(lines);
        const QList<TListedAdapter> byName = ListInterfacesByName(lines, word);
        if (byGuid.size() != adapters.size() || byName.size() != adapters.size()) std::abort();
        for (qsizetype i = 0; i < adapters.size(); ++i) {
            const QString name = OnOneLine(adapters[i].name);
            if (byGuid[i].name != name || byName[i].name != name) std::abort();
            if (byGuid[i].line != name + QStringLiteral(" : ") + OnOneLine(adapters[i].description))
                std::abort();
        }
    }
    return 0;
}
