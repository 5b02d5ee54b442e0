// Replies of the online service: token replies and record replies, as the client reads them
// and shows them to the user.
#include "fuzz_input.h"

#include "exchange/onlinedb.h"

#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const TTokenReply token = ReadTokenReply(body, now);
    // A token is never taken for longer than a year, nor from the past.
    if (token.expiry && (!token.expiry->isValid() || *token.expiry < now || *token.expiry > now.addDays(366)))
        std::abort();
    if (OnlineReplyExcerpt(body).size() > 201) std::abort();
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    OnlineReplyCode(reply);
    OnlineRecordId(reply);
    // What the user is shown stays short whatever the reply holds.
    if (OnlineReplySummary(reply).size() > 400) std::abort();
    return 0;
}
