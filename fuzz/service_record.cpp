// Replies of the online service to an added record, along the way the export takes them: the
// reply read as an object, its code and summary for the user, and the record identifier it
// gives, which is stored and put into the ordering page.
#include "fuzz_input.h"

#include "exchange/onlineexport.h"

#include <QUrl>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    QJsonObject reply;
    try {
        reply = ReadRecordReply(body);
    } catch (const TOnlineError&) {
        return 0;
    }
    OnlineReplyCode(reply);
    if (OnlineReplySummary(reply).size() > 400) std::abort();
    const QString id = OnlineRecordId(reply);
    // Whatever the identifier holds, the ordering page stays on its own host.
    const QString page =
        OrderPageAddress(QStringLiteral("https://commande.example/commande-v2?ph=%s&pa=%s&ex=%s"),
                         {id.left(50), id.left(50), id});
    if (page.isEmpty()) return 0;
    const QUrl url(page, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") ||
        url.host() != QLatin1String("commande.example") || url.path() != QLatin1String("/commande-v2"))
        std::abort();
    return 0;
}
