// Device frames: the acquisition board's replies, live frames and measurement streams (as a
// board sends them over USB or Wi-Fi, in reads of any size), the walkway's information
// records and the vendor request block.
#include "fuzz_input.h"

#include "devices/boardprotocol.h"
#include "devices/torvo15.h"
#include "devices/vendorlink.h"
#include "devices/walkwayplate.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const int option = in.Byte() % 4;
    // A geometry the board's EEPROM may declare (AcceptMatrix).
    TBoardFrameGeometry g;
    g.nbCptx = 20 + in.Byte() % 56;
    g.nbCpty = 20 + in.Byte() % 45;
    g.dimCptx = g.dimCpty = PitchForColumns(g.nbCptx);
    const int nbimg = 1 + in.Byte() % 8;
    const int chunk = 1 + in.Byte();
    const QByteArray bytes = in.Rest();
    const auto* q = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const int len = int(bytes.size());
    const int dim = g.dimImage();
    TFrameCounters c;

    // Replies of the board.
    std::uint8_t value = 0;
    CheckAck(q, len);
    DecodeReadI2c(q, len, value);
    std::vector<std::uint8_t> eeprom(64);
    DecodeReadEeprom(q, len, std::min(len, 64), eeprom.data());
    DecodeGetParamVolatil(q, len);
    int first = 0, last = 0, bufSize = 0;
    DecodeFinAcquisition(q, len, first, last, bufSize);
    if (len >= 40) DecodeWifiBlock(q);
    if (len >= 15) {
        float coeff[4];
        QString date;
        DecodeCoeffBlock(q, coeff, date);
    }
    if (len >= kInfoImagesSize) DecodeInfoImages(q);
    if (len >= kVendorRequestSize) {
        TVendorRequestBlock block;
        std::copy(q, q + kVendorRequestSize, block.begin());
        DecodeVendorRequest(block);
    }

    // The live parser on the whole read.
    std::vector<std::uint8_t> image(std::size_t(dim), 0);
    std::vector<std::uint8_t> gauges(std::size_t(6 * nbimg), 0);
    ExtractLiveImage(q, len, g, option, image.data(), gauges.data(), nbimg, c);

    // The download parser on the measurement stream.
    const qint64 recLen = 14 + qint64(nbimg) * dim;
    std::vector<std::uint8_t> rec(std::size_t(recLen), 0);
    const int decoded = ExtractRecording(q, len, len, g, option, rec.data(), recLen, gauges.data(),
                                         qint64(gauges.size()), nbimg, c);
    if (decoded < 0 || decoded > nbimg) std::abort();

    // The frame walker and the live frames over reads of `chunk` bytes.
    TFrameWalker walker;
    TLiveFrames live;
    std::vector<std::uint8_t> liveImage;
    for (int at = 0; at < len; at += chunk) {
        const int n = std::min(chunk, len - at);
        walker.Walk(q, at + n, FrameHeaderSize(option), g);
        live.Feed(q + at, n, g, option, liveImage, c);
        if (live.Held() > qint64(len)) std::abort();
    }
    return 0;
}
