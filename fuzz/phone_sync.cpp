// What the phone sends: the transfer protocol of one connection (markers, numbered chunks),
// the assembled JSON text, and the measurements decoded from it.
#include "fuzz_input.h"

#include "exchange/mobilesync.h"

#include <QFile>
#include <QJsonValue>

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv, true);
    return 0;
}

namespace {

void DecodeAll(const QByteArray& text, bool center) {
    const std::optional<TMobileData> data = ParseMobileJson(text);
    if (!data) return;
    for (const TMobilePatient& p : data->patients) {
        for (const QJsonValue& m : p.measures) {
            const QJsonObject measure = m.toObject();
            MobileDate(measure.value(QStringLiteral("Date")).toString());
            MobileTime(measure.value(QStringLiteral("Date")).toString());
            SafeMobilePictureName(measure.value(QStringLiteral("PictureName")).toString());
            try {
                DecodeMobileMeasure(measure, data->sorvanVersion, center);
            } catch (const TExchangeError&) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t mode = in.Byte();
    const QByteArray bytes = in.Rest();
    if (mode & 1) {
        // The assembled text as it stands.
        DecodeAll(bytes, mode & 2);
        return 0;
    }
    // The bytes of one connection, in reads of `chunk` bytes, with a small transfer bound.
    FuzzClearScratch();
    const int chunk = 1 + (mode >> 1);
    TSynchroReceiver receiver(FuzzScratch(), 1 << 16);
    try {
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            receiver.Receive(bytes.mid(at, chunk));
        const QString path = receiver.Finish(true);
        if (path.isEmpty()) return 0;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        DecodeAll(f.readAll(), false);
    } catch (const TExchangeError&) {
    }
    return 0;
}
