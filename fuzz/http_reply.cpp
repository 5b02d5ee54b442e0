// Replies of the online service as HTTP/1.1, read from their connection in pieces of every
// size: status line, header fields, bodies by length, by chunks or up to the end.
//
// Bytes: [piece size - 1] [choices: bit 0 the reply to a HEAD request, bit 1 the connection
// ends after the bytes] then the connection's bytes.
#include "fuzz_input.h"

#include "exchange/onlinehttp.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const qint64 piece = qint64(in.Byte()) + 1;
    const std::uint8_t choices = in.Byte();
    // A small bound, so that the bounds are reached.
    constexpr qint64 kMaxBody = 4096;
    THttpReplyReader reader(kMaxBody, choices & 1);
    qint64 fed = 0;
    while (in.Left() > 0) {
        const THttpReplyReader::TState before = reader.State();
        const QByteArray bytes = in.Take(std::size_t(piece));
        const THttpReplyReader::TState after = reader.Feed(bytes);
        // An ended reply takes nothing more.
        if (before != THttpReplyReader::TState::Reading && after != before) std::abort();
        if (before == THttpReplyReader::TState::Reading) fed += bytes.size();
        // Whatever the framing: the body within its bound, what is read within the reply's
        // bound, what is held within a line in progress and the last piece.
        if (reader.Body().size() > kMaxBody) std::abort();
        if (after == THttpReplyReader::TState::Reading &&
            (fed > kMaxBody + THttpReplyReader::kMaxHeadBytes ||
             reader.Held() > THttpReplyReader::kMaxHeadBytes + piece))
            std::abort();
        if (after == THttpReplyReader::TState::Redirect && reader.Location().isEmpty()) std::abort();
    }
    if (choices & 2) {
        const THttpReplyReader::TState end = reader.Close();
        if (end == THttpReplyReader::TState::Reading) std::abort();
        if (end == THttpReplyReader::TState::Done && reader.Status() < 200) std::abort();
    }
    return 0;
}
