/*
 * Checks the board's byte protocol in both directions without a board: the frames built for
 * commands, the decoding of replies, the EEPROM blocks and the two image parsers. The expected
 * bytes are written out by hand with B, and U hands them to the decoders as raw pointers. For the
 * parsers, frame() encodes small images through EncodeImageFrame, and the tests then cut, damage
 * or join those streams before parsing them. The live parser yields one image per call, while the
 * download parser fills a buffer with a header and many images. The last test covers the debug
 * log, which depends on the current directory.
 */
#include "devices/boardprotocol.h"
#include "devices/dbgtool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Each value is narrowed to eight bits before it becomes a char, so 255 turns into the byte 0xFF
// whether char is signed or not.
QByteArray B(std::initializer_list<int> v) {
    QByteArray b;
    for (int x : v)
        b.append(char(std::uint8_t(x)));
    return b;
}

// The pointer aims into the array's own storage and is valid while that array lives. A temporary,
// as in U(B({14, 0, 255})), lasts until the end of the full expression, so it may be passed
// straight to a call but not kept in a variable.
const std::uint8_t* U(const QByteArray& b) {
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}

TEST(BoardFrames, CommandFramesAreTheBytesTheBoardExpects) {
    const std::uint8_t data[3] = {7, 8, 9};
    std::array<std::uint8_t, 4> div{};
    // The start frame below embeds these four bytes, so the case can't be built if 300 is refused.
    // They come out as 0, 2, 139, 10, which is 2 * 65536 + 139 * 256 + 10 = 166,666.
    ASSERT_EQ(getDivisorFromFreq(300, div), 1);
    struct Case {
        const char* name;
        QByteArray frame, expected;
    } cases[] = {
        {"read i2c", FrameReadI2c(5), B({8, 5, 255})},
        {"write i2c", FrameWriteI2c(5, 6), B({9, 5, 6, 255})},
        {"read eeprom", FrameReadEeprom(8, 8), B({10, 8, 8, 255})},
        {"write eeprom", FrameWriteEeprom(30, data, 3), B({11, 30, 3, 7, 8, 9, 255})},
        {"set volatile", FrameSetParamVolatil(pFILTER, 0x0102), B({12, 3, 1, 2, 255})},
        {"get volatile", FrameGetParamVolatil(pVFIRMWARE), B({13, 4, 255})},
        {"start", FrameStartMesure(div, 5, 1, 300, 2), B({14, 0, 2, 139, 10, 5, 1, 1, 44, 2, 255})},
        {"stop", FrameStopMesure(), B({14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255})},
        {"upload", FrameCommand(16), B({16, 255})},
        {"sleep", FrameCommand(17), B({17, 255})},
    };
    // Comparing hex text makes a failure print readable bytes, and the name tells which row it
    // came from.
    for (const auto& c : cases)
        EXPECT_EQ(c.frame.toHex(' '), c.expected.toHex(' ')) << c.name;

    // Five bytes come ahead of the pattern: the command 20, then 100 and 1, then 500 high byte
    // first as 1 * 256 + 244. The pattern therefore starts at offset 5, and the end byte closes
    // the frame.
    const QByteArray z91 = FrameStartMesureZ91(100, 1, 500);
    ASSERT_EQ(z91.size(), 1507);
    EXPECT_EQ(z91.left(5), B({20, 100, 1, 1, 244}));
    EXPECT_EQ(z91.mid(5, Z91_PATTERN_SIZE), Z91StartPattern());
    EXPECT_EQ(std::uint8_t(z91.back()), 255);
    EXPECT_FALSE(Z91StartPattern().contains(char(255))) << "the pattern never holds the end byte";
}

// The divisor is 50,000,000 divided by the rate, rounded down, and stored high byte first. For 400
// that is 125,000, or 1 * 65536 + 232 * 256 + 72. The rate 90 is refused although it lies between
// accepted ones, so the function works from a set of rates and not from a range.
TEST(BoardFrames, RateDivisors) {
    struct Case {
        int freq, result;
        std::array<std::uint8_t, 4> bytes;
    } cases[] = {
        {300, 1, {0, 2, 139, 10}}, // 166,666
        {20, 1, {0, 38, 37, 160}}, // 2,500,000
        {400, 1, {0, 1, 232, 72}}, // 125,000
        {100, 1, {0, 7, 161, 32}}, // 500,000
        {90, -1, {}},
        {0, -1, {}},
        {-100, -1, {}},
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 4> d{};
        EXPECT_EQ(getDivisorFromFreq(c.freq, d), c.result) << c.freq;
        // The bytes are compared for accepted rates alone; what the array holds after a refusal is
        // not part of the contract tested here.
        if (c.result == 1) {
            EXPECT_EQ(d, c.bytes) << c.freq;
        }
    }
}

// A rate the board refuses becomes the nearest one it takes (the lower of two as near); every
// result has a divisor.
TEST(BoardFrames, NearestRateTheBoardTakes) {
    // 125 is 25 away from both 100 and 150 and goes down to 100, while 35 is closer to 40 than to
    // 20 and goes up. Values outside the range end at its limits: 500 gives 400, and 5 or even -3
    // gives 20.
    const struct {
        int asked, rate;
    } cases[] = {{30, 20},   {35, 40},   {45, 40},   {55, 50},   {65, 60}, {90, 80}, {125, 100},
                 {100, 100}, {150, 150}, {300, 300}, {500, 400}, {5, 20},  {-3, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(NearestBoardRate(c.asked), c.rate) << c.asked;
        // Feeding the result back into getDivisorFromFreq ties the two functions together: a rate
        // added to one and not to the other would fail here.
        std::array<std::uint8_t, 4> d{};
        EXPECT_EQ(getDivisorFromFreq(NearestBoardRate(c.asked), d), 1) << c.asked;
    }
}

TEST(BoardReplies, ChecksOfEveryReplyKind) {
    // Acknowledgements.
    EXPECT_EQ(CheckAck(U(B({14, 0, 255})), 3), 1);
    // Result codes tell the two failures apart: -2 for a reply that is too short, -3 for one of
    // full length with a wrong byte. In an acknowledgement the second byte must be 0 and the third
    // 255.
    EXPECT_EQ(CheckAck(U(B({14, 0})), 2), -2);
    EXPECT_EQ(CheckAck(U(B({14, 1, 255})), 3), -3);
    EXPECT_EQ(CheckAck(U(B({14, 0, 254})), 3), -3);

    std::uint8_t v = 0;
    EXPECT_EQ(DecodeReadI2c(U(B({8, 42, 255})), 3, v), 1);
    EXPECT_EQ(v, 42);
    // A reply to another command is refused with -3 even when its length and end byte fit.
    EXPECT_EQ(DecodeReadI2c(U(B({9, 42, 255})), 3, v), -3);
    EXPECT_EQ(DecodeReadI2c(U(B({8})), 1, v), -2);

    // The value is returned directly, high byte first: 1 * 256 + 32 = 288. Errors share the same
    // return value, and they stay distinct because they are negative.
    EXPECT_EQ(DecodeGetParamVolatil(U(B({13, 1, 32, 255})), 4), 288);
    EXPECT_EQ(DecodeGetParamVolatil(U(B({13, 1, 32})), 3), -2);
    EXPECT_EQ(DecodeGetParamVolatil(U(B({12, 1, 32, 255})), 4), -3);
    EXPECT_EQ(DecodeGetParamVolatil(U(B({13, 1, 32, 0})), 4), -3);

    int fi = 0, li = 0, size = 0;
    // Both indexes take two bytes and the size four, high byte first: 1 * 65536 + 2 * 256 + 3 =
    // 66051. Unlike the decoders above, this one reports -1 for a short reply, a wrong command
    // byte and an excessive size alike.
    EXPECT_EQ(DecodeFinAcquisition(U(B({18, 0, 6, 0, 23, 0, 1, 2, 3, 255})), 10, fi, li, size), 1);
    EXPECT_EQ(fi, 6);
    EXPECT_EQ(li, 23);
    EXPECT_EQ(size, 66051);
    EXPECT_EQ(DecodeFinAcquisition(U(B({18, 0, 6, 0, 23, 0, 1, 2, 3})), 9, fi, li, size), -1);
    EXPECT_EQ(DecodeFinAcquisition(U(B({17, 0, 6, 0, 23, 0, 1, 2, 3, 255})), 10, fi, li, size), -1);
    // With 255 as its top byte the size would be 4,278,256,131, which doesn't fit in a signed
    // 32-bit int and would come out negative.
    EXPECT_EQ(DecodeFinAcquisition(U(B({18, 0, 6, 0, 23, 255, 1, 2, 3, 255})), 10, fi, li, size), -1)
        << "a size beyond 2 GB is refused";
    // The encoder must produce the very bytes decoded above, so the pair stays in step.
    EXPECT_EQ(EncodeFinAcquisition(6, 23, 66051), B({18, 0, 6, 0, 23, 0, 1, 2, 3, 255}));
}

TEST(BoardReplies, EepromReadsAndTheStaleAcknowledgement) {
    std::uint8_t data[8] = {};
    // A reply for eight bytes is ten long: the command 10, the data, then 255. The data starts at
    // index 1, so the 15 at index 3 of the reply lands in data[2].
    const QByteArray good = B({10, 1, 2, 15, 4, 5, 6, 7, 1, 255});
    EXPECT_EQ(DecodeReadEeprom(U(good), 10, 8, data), 8);
    EXPECT_EQ(data[2], 15);
    EXPECT_EQ(data[7], 1);

    // An acknowledgement left over from an earlier command can still be queued when the read is
    // answered. The 13 bytes are those three plus the ten of the real reply, and the values differ
    // from the good reply so that leftovers in data can't pass for a fresh read.
    const QByteArray stale = B({14, 0, 255}) + B({10, 9, 9, 21, 9, 9, 9, 9, 0, 255});
    ASSERT_EQ(stale.size(), 13);
    EXPECT_EQ(DecodeReadEeprom(U(stale), 13, 8, data), 8);
    EXPECT_EQ(data[2], 21) << "the three bytes ahead of the frame are dropped";

    // The length argument decides, not the size of the array: the same good reply declared as 9
    // bytes is short, and so is one declared as 0.
    EXPECT_EQ(DecodeReadEeprom(U(good), 9, 8, data), -2);
    EXPECT_EQ(DecodeReadEeprom(U(B({11, 1, 2, 3, 4, 5, 6, 7, 8, 255})), 10, 8, data), -3);
    EXPECT_EQ(DecodeReadEeprom(U(good), 0, 8, data), -2);
}

// The upper limits are inclusive, 64 for the first argument and 75 for the second: 64 by 75
// passes, while 65 or 76 fails. There is a lower limit too, since 16 is refused and 20 accepted.
// The pitch is not proportional to the column count: 48 gives 80 and 64 gives 78.
TEST(BoardReplies, MatrixAndPitch) {
    EXPECT_FALSE(AcceptMatrix(16, 48));
    EXPECT_TRUE(AcceptMatrix(64, 75));
    EXPECT_FALSE(AcceptMatrix(65, 40));
    EXPECT_FALSE(AcceptMatrix(40, 76));
    EXPECT_TRUE(AcceptMatrix(20, 20));
    EXPECT_EQ(PitchForColumns(48), 80);
    EXPECT_EQ(PitchForColumns(64), 78);
    EXPECT_EQ(PitchForColumns(40), 100);
}

// The same settings have two layouts that must not be mixed. The stored block puts the port low
// byte first and the channel minus one; the frame sends the port high byte first and the channel
// as it is.
TEST(BoardEeprom, WifiBlockAndServerNameFrame) {
    TParam_Server p;
    p.name = QStringLiteral("PLATE_SVR_7");
    p.tabIP = {192, 168, 0, 1};
    p.port = 5001;
    p.bSecured = true;
    p.wep = QStringLiteral("0123456789ABCDEF"); // cut to 13
    p.noCanal = 6;
    const QByteArray block = EncodeWifiBlock(p);
    ASSERT_EQ(block.size(), 40);
    // 5001 is 19 * 256 + 137, so the block holds 137 and then 19. The secured flag is stored as 2,
    // and channel 6 as 5.
    EXPECT_EQ(std::uint8_t(block[20]), 5001 & 0xFF);
    EXPECT_EQ(std::uint8_t(block[21]), 5001 >> 8);
    EXPECT_EQ(std::uint8_t(block[22]), 2);
    EXPECT_EQ(std::uint8_t(block[38]), 5);
    // Decoding has to undo each of those conversions. The key is the one field that doesn't come
    // back whole, as it was cut on the way in.
    const TParam_Server back = DecodeWifiBlock(U(block));
    EXPECT_EQ(back.name, p.name);
    EXPECT_EQ(back.tabIP, p.tabIP);
    EXPECT_EQ(back.port, 5001);
    EXPECT_TRUE(back.bSecured);
    EXPECT_EQ(back.wep, QStringLiteral("0123456789ABC"));
    EXPECT_EQ(back.noCanal, 6);

    QByteArray full(40, 'A'); // no zero anywhere: the texts stop at their field sizes
    const TParam_Server f = DecodeWifiBlock(U(full));
    EXPECT_EQ(f.name.size(), 16);
    EXPECT_EQ(f.wep.size(), 13);

    // The frame is one command byte plus 40 bytes of fields, with the channel last; it carries no
    // closing 255, unlike the command frames.
    const QByteArray frame = FrameServerName(p);
    ASSERT_EQ(frame.size(), 41);
    EXPECT_EQ(std::uint8_t(frame[0]), 19);
    EXPECT_EQ(frame.mid(1, 11), QByteArray("PLATE_SVR_7"));
    // The name takes 11 of its 16 bytes and the rest is zero filled, so the address starts at
    // offset 17 whatever the length of the name.
    EXPECT_EQ(frame[12], '\0');
    EXPECT_EQ(frame.mid(17, 4), B({192, 168, 0, 1}));
    EXPECT_EQ(frame.mid(21, 2), B({5001 >> 8, 5001 & 0xFF}));
    EXPECT_EQ(frame.mid(25, 13), QByteArray("0123456789ABC"));
    EXPECT_EQ(std::uint8_t(frame[40]), 6);
}

TEST(BoardEeprom, CalibrationBlockAndThresholds) {
    // Coefficients are stored as thousandths in three bytes, high byte first. 1062 is 4 * 256 +
    // 38, and 16777.215 is the largest that fits, as 16777215 is 0xFFFFFF. Four of them take 12
    // bytes and leave three for the date.
    const float coeff[4] = {1.0625f, 0.5f, 16777.215f, -3.f};
    const QByteArray block = EncodeCoeffBlock(coeff, 14, 12, 2026);
    ASSERT_EQ(block.size(), 15);
    EXPECT_EQ(block.left(3), B({0, 4, 38})) << "1062.5 rounds half to even: 1062";
    float back[4];
    QString date;
    DecodeCoeffBlock(U(block), back, date);
    // The round trip loses what lies beyond three decimals, so 1.0625 comes back as 1.062.
    EXPECT_FLOAT_EQ(back[0], 1.062f);
    EXPECT_FLOAT_EQ(back[1], 0.5f);
    EXPECT_FLOAT_EQ(back[2], 16777.215f);
    EXPECT_FLOAT_EQ(back[3], 0.f) << "a negative coefficient has no 24-bit form";
    EXPECT_EQ(date, QStringLiteral("14/12/2026"));

    // 255 marks a threshold that was not set and is replaced by the default of its own position:
    // 35, 20 and 5 for positions 0, 2 and 4. Set values, here 1 and 2, pass through.
    std::uint8_t t[5] = {255, 1, 255, 2, 255};
    ApplyFurtifDefaults(t);
    EXPECT_EQ(std::vector<int>(t, t + 5), (std::vector<int>{35, 1, 20, 2, 5}));
}

// ---- Live parser ------------------------------------------------------------------------

const TBoardFrameGeometry kGeo{8, 6, 100, 100}; // 8 columns, 6 rows

// Builds one encoded frame whose cells count up from fill, row by row. With fill 40, two rows and
// three columns, the first row is 40 to 42 and the second 43 to 45, so each cell's value tells
// where it came from. A gauges pointer must refer to three values.
QByteArray frame(int tag, int r0, int c0, int rows, int cols, int fill,
                 const std::uint16_t* gauges = nullptr) {
    std::vector<std::uint8_t> cells(size_t(rows * cols));
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = std::uint8_t(fill + int(i));
    return EncodeImageFrame(std::uint8_t(tag), r0, c0, rows, cols, cells.data(), gauges);
}

struct LiveCase {
    const char* name;
    // Raw bytes as they would wait in the receive queue, possibly cut or damaged.
    QByteArray queue;
    int option;
    int tag;         // expected result
    // The cell is an index into the flat image, row * 8 + column for kGeo.
    int cell, value; // one cell of the image to check
};

TEST(BoardLiveParser, TableOfGoodAndCorruptQueues) {
    const std::uint16_t g[3] = {0x0102, 0x0304, 0x0506};
    const QByteArray f1 = frame(11, 1, 2, 2, 3, 40); // cells (2..4, 1..2)
    // Its one cell is cell 0 with value 90. A live image clears cell 0, so the row that finds this
    // frame expects 0 there and proves itself by the tag 12.
    const QByteArray f2 = frame(12, 0, 0, 1, 1, 90);
    // The refused rectangle covers rows 4 to 6 and columns 6 to 8, one past the matrix each way. A
    // frame with zero rows gives 0 and not its own tag 33, which keeps it apart from the -1 of an
    // unusable queue.
    const LiveCase cases[] = {
        {"one frame", f1, 0, 11, 1 * 8 + 2, 40},
        {"two frames: the first wins", f1 + f2, 0, 11, 2 * 8 + 4, 45},
        {"begins mid-frame: the complete frame later is found", f1.mid(4) + f2, 0, 12, 0, 0},
        {"zero rows: an empty image", frame(33, 0, 0, 0, 5, 1), 0, 0, 0, 0},
        {"truncated frame", f1.left(f1.size() - 2), 0, -1, 1 * 8 + 2, 0},
        {"no end byte", f1.left(f1.size() - 1) + B({7}), 0, -1, 1 * 8 + 2, 0},
        {"rectangle out of the matrix", frame(5, 4, 6, 3, 3, 1), 0, -1, 0, 0},
        {"header size of another option", f1, 1, -1, 1 * 8 + 2, 0},
        {"garbage", QByteArray(300, char(15)), 0, -1, 0, 0},
        {"only end bytes", QByteArray(50, char(255)), 0, -1, 0, 0},
        {"empty queue", QByteArray(), 0, -1, 0, 0},
        {"gauge frame", frame(7, 1, 2, 2, 3, 40, g), 1, 7, 1 * 8 + 3, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image starts at 99, so a cell that reads 0 was cleared by the parser and not merely
        // left alone.
        std::vector<std::uint8_t> img(size_t(kGeo.dimImage()), 99);
        std::uint8_t gauges[6] = {};
        TFrameCounters counters;
        const int tag = ExtractLiveImage(U(c.queue), int(c.queue.size()), kGeo, c.option, img.data(), gauges,
                                         1, counters);
        EXPECT_EQ(tag, c.tag);
        // For an empty queue just the result is checked; nothing is required of the image.
        if (c.queue.isEmpty()) continue;
        EXPECT_EQ(img[size_t(c.cell)], c.value);
        EXPECT_EQ(img[0], 0) << "cell 0 is always cleared";
        if (tag < 0) {
            // All 48 cells must be 0, so a caller that draws the image after a failure shows
            // neither an old picture nor half a frame.
            EXPECT_EQ(std::count(img.begin(), img.end(), 0), kGeo.dimImage())
                << "nothing usable: image cleared";
        }
    }
}

TEST(BoardLiveParser, GaugeBytesOnlyWithTheirMarker) {
    // Three 16-bit readings become six bytes, high byte first: 1, 2, 3, 4, 5, 6.
    const std::uint16_t g[3] = {0x0102, 0x0304, 0x0506};
    QByteArray f = frame(7, 0, 0, 1, 2, 40, g);
    std::vector<std::uint8_t> img(size_t(kGeo.dimImage()));
    std::uint8_t gauges[6] = {};
    TFrameCounters c;
    ASSERT_EQ(ExtractLiveImage(U(f), int(f.size()), kGeo, 1, img.data(), gauges, 1, c), 7);
    EXPECT_EQ(std::vector<int>(gauges, gauges + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    f[7] = 34; // marker damaged: the readings are not taken
    std::uint8_t again[6] = {};
    // The image is still accepted with tag 7. Damage to the gauge marker costs the readings and
    // not the frame.
    ASSERT_EQ(ExtractLiveImage(U(f), int(f.size()), kGeo, 1, img.data(), again, 1, c), 7);
    EXPECT_EQ(std::vector<int>(again, again + 6), std::vector<int>(6, 0));
}

TEST(BoardLiveParser, CellsPastTheImageAreNeverWritten) {
    // A geometry smaller than the frame's matrix check would allow cannot happen; a frame
    // whose rectangle fits rows but runs past the last row is refused.
    const TBoardFrameGeometry tiny{4, 2, 100, 100};
    // The frame asks for rows 1 and 2, but this matrix has rows 0 and 1 alone.
    const QByteArray f = frame(3, 1, 0, 2, 4, 10);
    // Sixteen bytes of 0xEE follow the 8 cells; a write past the image would change one of them.
    std::vector<std::uint8_t> guard(size_t(tiny.dimImage()) + 16, 0xEE);
    TFrameCounters c;
    EXPECT_EQ(ExtractLiveImage(U(f), int(f.size()), tiny, 0, guard.data(), nullptr, 1, c), -1);
    for (size_t i = size_t(tiny.dimImage()); i < guard.size(); ++i)
        ASSERT_EQ(guard[i], 0xEE);
}

// ---- Download parser --------------------------------------------------------------------

struct Recording {
    // The 14-byte header, then one 48-byte image per slot.
    std::vector<std::uint8_t> buf;
    int images = 0;
};

// Negative bufSize means the whole stream, and negative buffLen means exactly the header plus
// nbimg images. Passing a larger bufSize or a smaller buffLen makes the declared sizes disagree
// with the data, which is how the tests reach the limits.
Recording parse(const QByteArray& stream, int nbimg, qint64 bufSize = -1, int option = 0,
                std::vector<std::uint8_t>* post = nullptr, qint64 buffLen = -1) {
    Recording r;
    // Filled with zeros, so cells outside a frame's rectangle can be expected to read 0.
    r.buf.assign(size_t(buffLen >= 0 ? buffLen : 14 + nbimg * kGeo.dimImage()), 0);
    TFrameCounters c;
    r.images = ExtractRecording(U(stream), stream.size(), bufSize < 0 ? stream.size() : bufSize, kGeo, option,
                                r.buf.data(), qint64(r.buf.size()), post ? post->data() : nullptr,
                                post ? qint64(post->size()) : 0, nbimg, c);
    return r;
}

TEST(BoardDownloadParser, HeaderAndImages) {
    // The first frame fills the whole matrix with 1 to 48; the second covers two cells at row 2,
    // columns 3 and 4. The stream ends with extra end bytes.
    const QByteArray s = frame(0, 0, 0, 6, 8, 1) + frame(1, 2, 3, 1, 2, 50) + B({255, 255, 255});
    const Recording r = parse(s, 5);
    EXPECT_EQ(r.images, 2);
    // The 5 is the count asked for, though two images were found. Columns, rows and both pitches
    // follow from offset 6, two bytes each, low byte first.
    const std::vector<int> header(r.buf.begin(), r.buf.begin() + 14);
    EXPECT_EQ(header, (std::vector<int>{1, 5, 0, 0, 0, 1, 8, 0, 6, 0, 100, 0, 100, 0}))
        << "the header announces the count asked for";
    EXPECT_EQ(r.buf[14 + 0], 1) << "cell 0 is kept in a download";
    EXPECT_EQ(r.buf[14 + 47], 48);
    // Skip the header and the first image, then go to row 2, column 3: 14 + 48 + 16 + 3 = 81. The
    // cell right of the rectangle stays 0.
    EXPECT_EQ(r.buf[14 + 48 + 2 * 8 + 3], 50);
    EXPECT_EQ(r.buf[14 + 48 + 2 * 8 + 4], 51);
    EXPECT_EQ(r.buf[14 + 48 + 2 * 8 + 5], 0);
}

TEST(BoardDownloadParser, TableOfCorruptStreams) {
    const QByteArray f0 = frame(0, 0, 0, 2, 2, 20), f1 = frame(1, 1, 1, 2, 2, 30),
                     f2 = frame(2, 2, 2, 2, 2, 40);
    // A damaged or misplaced frame is skipped and the search goes on, but two end bytes in a row
    // close the recording even if a good frame follows. A declared size larger than the stream is
    // limited to the bytes present.
    struct Case {
        const char* name;
        QByteArray stream;
        int nbimg;
        qint64 bufSize;
        int images;
    } cases[] = {
        {"second frame lacks its end byte", f0 + f1.left(f1.size() - 1) + f2, 3, -1, 2},
        {"two end bytes stop the parse", f0 + B({255, 255}) + f1, 3, -1, 1},
        {"size beyond the bytes there", f0 + f1, 3, 1 << 30, 2},
        {"size cuts the second frame", f0 + f1, 3, f0.size() + 5, 1},
        {"count asked smaller", f0 + f1 + f2, 2, -1, 2},
        {"frame out of the matrix", f0 + frame(1, 5, 7, 2, 2, 1) + f2, 3, -1, 2},
        {"garbage only", QByteArray(200, char(3)), 3, -1, 0},
        {"empty", QByteArray(), 3, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.stream, c.nbimg, c.bufSize).images, c.images);
    }
    // A skipped frame takes no slot, so later images move up and an image's position need not
    // equal its tag. Row 2, column 2 of the second slot holds the first cell of f2.
    const Recording third = parse(f0 + f1.left(f1.size() - 1) + f2, 3);
    EXPECT_EQ(third.buf[14 + 48 + 2 * 8 + 2], 40) << "the third frame lands in the second slot";
}

TEST(BoardDownloadParser, NeverWritesPastItsBuffers) {
    QByteArray s;
    for (int i = 0; i < 10; ++i)
        s += frame(i, 0, 0, 6, 8, i);
    // 14 + 144 + 7 = 165 bytes. The last seven can't hold a fourth image of 48, so parsing stops
    // at three although ten were asked for.
    const qint64 room = 14 + 3 * kGeo.dimImage() + 7; // three images and a little
    const Recording r = parse(s, 10, -1, 0, nullptr, room);
    EXPECT_EQ(r.images, 3);
    EXPECT_EQ(parse(s, 10, -1, 0, nullptr, 10).images, 0) << "no room for the header";

    const std::uint16_t g[3] = {1, 2, 3};
    const QByteArray gs =
        frame(0, 0, 0, 1, 1, 5, g) + frame(1, 0, 0, 1, 1, 6, g) + frame(2, 0, 0, 1, 1, 7, g);
    // Six bytes per image, so the third image finds no room. It is still counted and its readings
    // are dropped, while the first two keep theirs.
    std::vector<std::uint8_t> post(12, 0xEE); // room for two images' readings
    EXPECT_EQ(parse(gs, 3, -1, 1, &post).images, 3);
    EXPECT_EQ(std::vector<int>(post.begin(), post.end()),
              (std::vector<int>{0, 1, 0, 2, 0, 3, 0, 1, 0, 2, 0, 3}));
}

TEST(BoardDownloadParser, EndMarker) {
    // The marker is three end bytes in a row. With five bytes in view they are complete; with four
    // just two are visible and the result is -1.
    const QByteArray s = B({15, 1, 255, 255, 255, 4});
    EXPECT_EQ(DetectEndMarker(U(s), 5), 5);
    EXPECT_EQ(DetectEndMarker(U(s), 4), -1);
    EXPECT_EQ(DetectEndMarker(U(s), 2), -1);
    EXPECT_EQ(DetectEndMarker(nullptr, 5), -1);
}

TEST(BoardDebugLog, AppendsOnlyToAnExistingFile) {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    // The log is opened by a relative name, so the test moves into an empty directory to control
    // whether test.txt exists.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    savelog(QStringLiteral("first"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("test.txt"))) << "never created";
    {
        // An empty file is enough to switch logging on. The inner scope closes it before savelog
        // opens it again.
        QFile f(QStringLiteral("test.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    savelog(QStringLiteral("second é"));
    QFile f(QStringLiteral("test.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The text is written as Latin-1, where é is the single byte 0xE9, and ends with CR LF. The
    // first message is absent because there was no file when it was logged.
    EXPECT_EQ(f.readAll(), QByteArray("second \xE9\r\n"));
    // Restored before dir removes its directory, so that later tests don't run in one that is
    // gone.
    QDir::setCurrent(before);
}

} // namespace
