// Lines of the local message endpoint, as other programs send them: each line the endpoint
// would take is parsed, and a message accepted is one this program registered, with parameters
// of 32 bits, that reads back the same once written out as the endpoint writes it.
#include "fuzz_input.h"

#include "platform/registered_messages.h"

#include <cstdlib>

using platform::MessageBus;

namespace {
constexpr qsizetype kLine = 256; // the longest line with its end
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    for (const char* name :
         {"qz_start_acquisition", "qz_stop_acquisition", "qz_impact", "qz_start_exevid", "qz_stop_exevid"})
        platform::RegisterSystemMessage(QLatin1String(name));
    platform::RegisterPrivateMessage(QStringLiteral("tw_patient"), 32531);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        end = end < 0 || end - at >= kLine ? std::min(at + kLine, bytes.size()) : end + 1;
        const QByteArray line = bytes.mid(at, end - at);
        at = end;
        std::uint32_t msg = 0;
        qint64 w = 0, l = 0;
        if (!MessageBus::parseLine(line, msg, w, l)) continue;
        const QString name = platform::RegisteredMessageName(msg);
        if (name.isEmpty() || w < 0 || w > MessageBus::kMaxWParam || l < MessageBus::kMinLParam ||
            l > MessageBus::kMaxLParam)
            std::abort();
        const QByteArray written =
            name.toUtf8() + ' ' + QByteArray::number(w) + ' ' + QByteArray::number(l) + '\n';
        std::uint32_t msg2 = 0;
        qint64 w2 = 0, l2 = 0;
        if (!MessageBus::parseLine(written, msg2, w2, l2) || msg2 != msg || w2 != w || l2 != l) std::abort();
    }
    return 0;
}
