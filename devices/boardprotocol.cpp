/*
 * Builds the byte frames sent to the boards and reads what comes back, on plain buffers and
 * without doing any transfer itself. Commands end up in a QByteArray; the reply decoders return a
 * negative code when bytes are missing or wrong. The settings blocks are packed and unpacked by
 * pairs of functions that must keep the same offsets. Images arrive as a stream: ExtractLiveImage
 * works through a short queue with one image buffer, ExtractRecording unpacks a whole recording
 * into one large buffer, and TFrameWalker follows a stream that is still growing and keeps its
 * position between calls.
 */
#include "devices/boardprotocol.h"

#include "devices/dbgtool.h"
#include "model/rounding.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Each int is cut to its low 8 bits, so larger values must be split by the caller: 300 on its own
// would go out as 44.
QByteArray bytes(std::initializer_list<int> list) {
    QByteArray b;
    b.reserve(int(list.size()));
    for (int v : list)
        b.append(char(std::uint8_t(v)));
    return b;
}

QString joined(const std::uint8_t* p, int n, const QString& sep) {
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::number(p[i]);
    return parts.join(sep);
}

} // namespace

bool IsZ91Product(int product) {
    return product == 88 || product == 89 || product == 98 || product == 99;
}

bool IsKnownProduct(int product) {
    // Products of the Z91 group are known through IsZ91Product, so a number added there is
    // accepted here as well.
    return product == 15 || product == 17 || product == 19 || product == 21 || IsZ91Product(product);
}

QByteArray FrameReadI2c(std::uint8_t adresse) {
    return bytes({CMD_READ_I2C, adresse, CAR_FIN_TRAME});
}

QByteArray FrameWriteI2c(std::uint8_t adresse, std::uint8_t value) {
    return bytes({CMD_WRITE_I2C, adresse, value, CAR_FIN_TRAME});
}

QByteArray FrameReadEeprom(std::uint8_t adresse, std::uint8_t nbOctets) {
    return bytes({CMD_READ_EEPROM, adresse, nbOctets, CAR_FIN_TRAME});
}

QByteArray FrameWriteEeprom(std::uint8_t adresse, const std::uint8_t* data, std::uint8_t nbOctets) {
    // data must hold nbOctets bytes. They are copied with an explicit length, so zero bytes inside
    // them do not end the copy.
    QByteArray b = bytes({CMD_WRITE_EEPROM, adresse, nbOctets});
    b.append(reinterpret_cast<const char*>(data), nbOctets);
    b.append(char(CAR_FIN_TRAME));
    return b;
}

QByteArray FrameSetParamVolatil(TParamVolatil param, int value) {
    // The number sent is the enum value plus 1; FrameGetParamVolatil must use the same offset. The
    // value goes high byte first and keeps 16 bits: 1000 is sent as 3, 232.
    return bytes({CMD_SET_PARAM, param + 1, (value >> 8) & 0xFF, value & 0xFF, CAR_FIN_TRAME});
}

QByteArray FrameGetParamVolatil(TParamVolatil param) {
    return bytes({CMD_GET_PARAM, param + 1, CAR_FIN_TRAME});
}

QByteArray FrameStartMesure(const std::array<std::uint8_t, 4>& divisor, std::uint8_t option,
                            std::uint8_t decl, int nImg, std::uint8_t sampling) {
    // The divisor comes from getDivisorFromFreq, high byte first. nImg has two bytes, so counts up
    // to 65535 arrive whole.
    return bytes({CMD_MESURE, divisor[0], divisor[1], divisor[2], divisor[3], option, decl,
                  (nImg >> 8) & 0xFF, nImg & 0xFF, sampling, CAR_FIN_TRAME});
}

QByteArray FrameStopMesure() {
    // A stop is a start frame of the same 11 bytes with zeros between command and end byte; a
    // change to the length of FrameStartMesure has to be made here too.
    QByteArray b(11, '\0');
    b[0] = char(CMD_MESURE);
    b[10] = char(CAR_FIN_TRAME);
    return b;
}

const QByteArray& Z91StartPattern() {
    // The board checks this block byte for byte before it accepts a start: an ascending
    // sequence that skips the end byte 255.
    static const QByteArray pattern = [] {
        // The values run from 0 to 254 and start again at 0, so index 254 holds 254 and index 255
        // would hold 0. The block is built once, on the first call.
        QByteArray p(Z91_PATTERN_SIZE, '\0');
        for (int i = 0; i < Z91_PATTERN_SIZE; ++i)
            p[i] = char(std::uint8_t(i % 255));
        return p;
    }();
    return pattern;
}

QByteArray FrameStartMesureZ91(int freq, std::uint8_t decl, int nImg) {
    // The rate is sent as a plain number in one byte, not as a divisor as in FrameStartMesure, so
    // only values up to 255 arrive whole.
    QByteArray b = bytes({CMD_START_Z91, freq & 0xFF, decl, (nImg >> 8) & 0xFF, nImg & 0xFF});
    b.append(Z91StartPattern());
    b.append(char(CAR_FIN_TRAME));
    return b;
}

QByteArray FrameCommand(std::uint8_t code) {
    return bytes({code, CAR_FIN_TRAME});
}

QByteArray FrameServerName(const TParam_Server& prm) {
    // Fixed places: name 1 to 16, address 17 to 20, port 21 and 22, security 24, key 25 to 37,
    // channel 40. Unused bytes stay zero. The coding differs from EncodeWifiBlock: here the port
    // goes high byte first, security is 1 and the channel is sent as it is.
    QByteArray b(41, '\0');
    b[0] = char(CMD_SERVER_NAME);
    // Cut to 16 bytes, so the copy stays inside the name's field; a name of full length has no
    // zero after it.
    const QByteArray name = prm.name.toLatin1().left(16);
    std::memcpy(b.data() + 1, name.constData(), size_t(name.size()));
    for (int i = 0; i < 4; ++i)
        b[17 + i] = char(prm.tabIP[size_t(i)]);
    b[21] = char((prm.port >> 8) & 0xFF);
    b[22] = char(prm.port & 0xFF);
    b[23] = 0;
    b[24] = char(prm.bSecured ? 1 : 0);
    const QByteArray key = prm.wep.toLatin1().left(13);
    std::memcpy(b.data() + 25, key.constData(), size_t(key.size()));
    b[40] = char(std::uint8_t(prm.noCanal));
    return b;
}

namespace {
// The rates a board can be asked for; both functions below read this list, so a rate added here is
// rounded to and accepted alike.
constexpr int kBoardRates[] = {20, 40, 50, 60, 70, 80, 100, 150, 200, 300, 400};
}

int NearestBoardRate(int Freq) {
    int best = kBoardRates[0];
    // The strict comparison keeps the earlier, lower rate on a tie: 45 is 5 away from both 40 and
    // 50 and gives 40. Values of 0 or less give 20.
    for (const int r : kBoardRates)
        if (std::abs(r - Freq) < std::abs(best - Freq)) best = r;
    return best;
}

int getDivisorFromFreq(int Freq, std::array<std::uint8_t, 4>& divisor) {
    // Only exact rates are accepted, so callers with a free value go through NearestBoardRate
    // first. The test also keeps 0 out of the division, and on -1 divisor is left unchanged.
    if (std::find(std::begin(kBoardRates), std::end(kBoardRates), Freq) == std::end(kBoardRates)) return -1;
    // Integer division, stored high byte first: 100 gives 500000, sent as 0, 7, 161, 32.
    const std::uint32_t d = 50000000u / std::uint32_t(Freq);
    divisor = {std::uint8_t(d >> 24), std::uint8_t(d >> 16), std::uint8_t(d >> 8), std::uint8_t(d)};
    return 1;
}

int CheckAck(const std::uint8_t* r, int got) {
    // -2 means too few bytes, -3 a status other than 0 or a wrong end byte; the length comes first
    // because r[2] is read next.
    if (got < 3) return -2;
    return r[1] == 0 && r[2] == CAR_FIN_TRAME ? 1 : -3;
}

int DecodeReadI2c(const std::uint8_t* r, int got, std::uint8_t& value) {
    // value is written only on success, so the caller's old value survives an error.
    if (got < 3) return -2;
    if (r[0] != CMD_READ_I2C) return -3;
    value = r[1];
    return 1;
}

int DecodeReadEeprom(const std::uint8_t* r, int got, int nbOctets, std::uint8_t* data) {
    // The reply is the command byte, the data and an end byte, hence nbOctets + 2. The result is
    // the number of bytes copied, so 0 is a success for a read of 0 bytes.
    if (nbOctets < 0 || got < nbOctets + 2) return -2;
    // A total of 13 bytes is taken as three leading bytes before the reply: for 8 data bytes the
    // reply needs 10, and 13 - 3 leaves exactly those. The length is tested again after the skip.
    if (got == 13) {
        r += 3;
        got -= 3;
        if (got < nbOctets + 2) return -2;
    }
    if (r[0] != CMD_READ_EEPROM) return -3;
    std::memcpy(data, r + 1, size_t(nbOctets));
    return nbOctets;
}

int DecodeGetParamVolatil(const std::uint8_t* r, int got) {
    if (got < 4) return -2;
    if (r[0] != CMD_GET_PARAM || r[3] != CAR_FIN_TRAME) return -3;
    // The result is unsigned, 0 to 65535, so it cannot be mistaken for the negative error codes. A
    // parameter sent as -1 reads back as 65535.
    return r[1] * 256 + r[2];
}

int DecodeFinAcquisition(const std::uint8_t* r, int got, int& firstHit, int& lastHit, int& bufSize) {
    if (got < 10 || r[0] != CMD_FIN_ACQUI || r[9] != CAR_FIN_TRAME) return -1;
    firstHit = r[1] * 256 + r[2];
    lastHit = r[3] * 256 + r[4];
    const std::uint32_t size = (std::uint32_t(r[5]) << 24) | (std::uint32_t(r[6]) << 16) |
                               (std::uint32_t(r[7]) << 8) | std::uint32_t(r[8]);
    // A size with the top bit set would turn negative in an int. firstHit and lastHit are already
    // written at this point, so the outputs count only when 1 is returned.
    if (size > 0x7FFFFFFFu) return -1;
    bufSize = int(size);
    return 1;
}

QByteArray EncodeFinAcquisition(int firstHit, int lastHit, int bufSize) {
    // The inverse of DecodeFinAcquisition, with the same ten bytes: a bufSize of 70000 becomes 0,
    // 1, 17, 112.
    const auto s = std::uint32_t(bufSize);
    return bytes({CMD_FIN_ACQUI, (firstHit >> 8) & 0xFF, firstHit & 0xFF, (lastHit >> 8) & 0xFF,
                  lastHit & 0xFF, int(s >> 24), int((s >> 16) & 0xFF), int((s >> 8) & 0xFF), int(s & 0xFF),
                  CAR_FIN_TRAME});
}

bool AcceptMatrix(int rows, int cols) {
    // Both ends of each range are accepted.
    return rows >= 20 && rows <= 64 && cols >= 20 && cols <= 75;
}

int PitchForColumns(int cols) {
    return cols == 48 ? 80 : cols == 64 ? 78 : 100;
}

namespace {
QString zeroTerminated(const std::uint8_t* p, int maxLen) {
    // Stops at the first zero or at maxLen, so a field filled to its last byte, without a zero, is
    // read whole and no further.
    int n = 0;
    while (n < maxLen && p[n] != 0)
        ++n;
    return QString::fromLatin1(reinterpret_cast<const char*>(p), n);
}
} // namespace

bool EncodeServerName(const QString& name, QByteArray& bytes) {
    bytes.clear();
    for (const QChar c : name) {
        // The whole name is checked before it is cut to 16: a character outside Latin-1 in place
        // 20 still refuses it. On false, bytes holds only the characters before the refused one,
        // so it must not be used.
        if (c.unicode() > 0xFF) return false;
        bytes.append(char(std::uint8_t(c.unicode())));
    }
    bytes = bytes.left(16);
    return true;
}

TParam_Server DecodeWifiBlock(const std::uint8_t* block) {
    TParam_Server prm;
    prm.name = zeroTerminated(block, 16);
    for (int i = 0; i < 4; ++i)
        prm.tabIP[size_t(i)] = block[16 + i];
    // Low byte first: 144, 31 gives 144 + 31 * 256 = 8080. The block must reach at least to byte
    // 38.
    prm.port = block[20] | (block[21] << 8);
    // Only the value 2 means secured; whatever else is stored reads as not secured.
    prm.bSecured = block[22] == 2;
    prm.wep = zeroTerminated(block + 24, 13);
    // The block stores the channel from 0, the structure holds it from 1; EncodeWifiBlock takes
    // the 1 off again.
    prm.noCanal = block[38] + 1;
    return prm;
}

QByteArray EncodeWifiBlock(const TParam_Server& prm) {
    // Must mirror DecodeWifiBlock byte for byte. Starting from zeros also ends a short name or
    // key, which the decoder relies on.
    QByteArray b(TAILLE_PARAM_WIFI, '\0');
    const QByteArray name = prm.name.toLatin1().left(16);
    std::memcpy(b.data(), name.constData(), size_t(name.size()));
    for (int i = 0; i < 4; ++i)
        b[16 + i] = char(prm.tabIP[size_t(i)]);
    b[20] = char(prm.port & 0xFF);
    b[21] = char((prm.port >> 8) & 0xFF);
    b[22] = char(prm.bSecured ? 2 : 0);
    const QByteArray key = prm.wep.toLatin1().left(13);
    std::memcpy(b.data() + 24, key.constData(), size_t(key.size()));
    b[38] = char(std::uint8_t(prm.noCanal - 1));
    return b;
}

bool CoeffsFitBlock(const float coeff[4]) {
    for (int i = 0; i < 4; ++i) {
        // Coefficients are stored as thousandths in three bytes, so the largest that fits is
        // 16777.215. Ask here before EncodeCoeffBlock, which clamps out-of-range values without a
        // sign.
        const double v = double(coeff[i]) * 1000.0;
        if (!(v >= 0.0) || vantri::RoundHalfEven(v) > 0xFFFFFF) return false; // NaN fails too
    }
    return true;
}

void DecodeCoeffBlock(const std::uint8_t* block, float coeff[4], QString& date) {
    for (int i = 0; i < 4; ++i) {
        // Three bytes, high first: 0, 5, 220 is 1500 and gives 1.5.
        const std::uint32_t v = (std::uint32_t(block[3 * i]) << 16) | (std::uint32_t(block[3 * i + 1]) << 8) |
                                std::uint32_t(block[3 * i + 2]);
        coeff[i] = float(double(v) / 1000.0);
    }
    // Day and month are not padded and the year counts from 2000: 5, 3, 24 gives 5/3/2024.
    date = QStringLiteral("%1/%2/%3").arg(block[12]).arg(block[13]).arg(block[14] + 2000);
}

QByteArray EncodeCoeffBlock(const float coeff[4], int day, int month, int year) {
    QByteArray b(TAILLE_COEFF_POSTURO, '\0');
    for (int i = 0; i < 4; ++i) {
        // Rounds the same way as CoeffsFitBlock, so a value accepted there is stored without
        // clamping.
        const auto v = std::uint32_t(
            std::clamp<std::int64_t>(vantri::RoundHalfEven(double(coeff[i]) * 1000.0), 0, 0xFFFFFF));
        b[3 * i] = char((v >> 16) & 0xFF);
        b[3 * i + 1] = char((v >> 8) & 0xFF);
        b[3 * i + 2] = char(v & 0xFF);
    }
    b[12] = char(day);
    b[13] = char(month);
    // One byte from 2000 on, so years 2000 to 2255 can be read back.
    b[14] = char(year - 2000);
    return b;
}

void ApplyFurtifDefaults(std::uint8_t tablo[5]) {
    static const std::uint8_t defaults[5] = {35, 50, 20, 10, 5};
    // 255 is treated as "not set"; each such entry gets the default of its own place and other
    // values stay.
    for (int i = 0; i < 5; ++i)
        if (tablo[i] == 255) tablo[i] = defaults[i];
}

int FrameHeaderSize(int option) {
    // Bit 0 goes before bit 1, so option 3 gives 15. The 15 bytes are the usual 7, the two marks
    // 35 and 1, and three gauge values of two bytes.
    return (option & 1) ? 15 : (option & 2) ? 14 : 7;
}

QByteArray EncodeImageFrame(std::uint8_t tag, int firstRow, int firstCol, int rows, int cols,
                            const std::uint8_t* cells, const std::uint16_t* gauges) {
    // The third byte gives the header's own length, which the extractors compare before trusting
    // the rest. gauges may be null; otherwise it must hold three values, written high byte first.
    // Positions and sizes take one byte each.
    QByteArray b = bytes({CAR_DEBUT_IMAGE, tag, gauges ? 15 : 7, firstRow, firstCol, rows, cols});
    if (gauges) {
        b.append(char(35));
        b.append(char(1));
        for (int i = 0; i < 3; ++i) {
            b.append(char(gauges[i] >> 8));
            b.append(char(gauges[i] & 0xFF));
        }
    }
    b.append(reinterpret_cast<const char*>(cells), rows * cols);
    b.append(char(CAR_FIN_TRAME));
    return b;
}

namespace {

// Copies a frame's active rectangle into an image of g's geometry.
void copyCells(const std::uint8_t* cells, int firstRow, int firstCol, int rows, int cols,
               const TBoardFrameGeometry& g, std::uint8_t* image) {
    // The source is packed by the frame's own width, the target by the matrix width: with 48
    // columns, row 2 and column 5 go to 2 * 48 + 5 = 101. The index test guards only the end of
    // the image; a rectangle too wide would run into the next row, so both extractors call
    // outOfMatrix first.
    const int dim = g.dimImage();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int index = g.nbCptx * (firstRow + r) + firstCol + c;
            if (index >= dim) {
                outstring(QStringLiteral("over image size %1").arg(index));
                continue;
            }
            image[index] = cells[r * cols + c];
        }
}

bool outOfMatrix(int firstRow, int firstCol, int rows, int cols, const TBoardFrameGeometry& g) {
    // A rectangle may touch the far edge: row 38 plus 10 rows is allowed in a matrix of 48.
    return firstRow + rows > g.nbCpty || firstCol + cols > g.nbCptx;
}

} // namespace

int ExtractLiveImage(const std::uint8_t* q, int len, const TBoardFrameGeometry& g, int option,
                     std::uint8_t* Buff, std::uint8_t* posBuff, int nbimg, TFrameCounters& c) {
    // Reads frames until nbimg are taken or the queue ends; each one reuses Buff. The result is
    // the tag of the last frame taken, 0 if its rectangle was empty, and -1 if none was taken.
    if (len <= 0) return -1;
    if (len > LOCAL_BUFFER_SIZE) {
        outstring(QStringLiteral("over size local buffer"));
        len = LOCAL_BUFFER_SIZE;
    }
    const int dim = g.dimImage();
    const int hdr = FrameHeaderSize(option);
    const bool gauges = (option & 1) != 0;
    int k = 0, images = 0, errors = 0, tag = -1;

    // Jumps to the last complete 7-byte-header frame of the queue; false when the parse stops.
    auto resync = [&]() -> bool {
        // The jump can go back to a frame already read, for instance when the queue ends in a cut
        // frame, so this count and nbimg are what end the loop.
        if (++errors >= MAX_ERR_POSSIBLE) {
            k = len;
            return false;
        }
        // Looks back for the last end byte, since no complete frame can end after it; the search
        // below starts there.
        int p = len - 1;
        while (p > 20 && q[p] != CAR_FIN_TRAME)
            --p;
        for (int j = p; j >= 0; --j) {
            if (errors >= MAX_ERR_POSSIBLE) break;
            if (q[j] == CAR_DEBUT_IMAGE && j + 6 < len && q[j + 2] == 7) {
                // The frame's own sizes tell where its end byte must be: 4 rows of 5 cells put it
                // at j + 27. This sorts out a start byte that is really a cell value.
                const int end = j + 7 + q[j + 5] * q[j + 6];
                if (end < len && q[end] == CAR_FIN_TRAME) {
                    k = j;
                    return true;
                }
                ++errors;
            }
            if (j == 0) outstring(QStringLiteral(" buffer traité completement"));
        }
        // With k at the end the main loop stops as well.
        k = len;
        return false;
    };

    while (images < nbimg && k < len) {
        if (q[k] == CAR_DEBUT_IMAGE && k + 2 < len && q[k + 2] == hdr) {
            if (k + hdr > len) { // header cut off
                ++c.cptIncomplet;
                outstring(QStringLiteral("Trame tronquée : taille %1/%2").arg(k + hdr).arg(len));
                if (!resync()) break;
                continue;
            }
            const int frameTag = q[k + 1];
            const int r0 = q[k + 3], c0 = q[k + 4], rows = q[k + 5], cols = q[k + 6];
            if (gauges && posBuff) {
                // 35 and 1 announce the gauge values, which follow in six bytes. Without them
                // posBuff keeps what it had and the image is still read.
                if (q[k + 7] == 35 && q[k + 8] == 1)
                    std::memcpy(posBuff, q + k + 9, 6);
                else
                    outstring(QStringLiteral("err data posturo. img #%1").arg(frameTag));
            }
            // The frame brings only its active rectangle, so the cells around it have to be
            // cleared first.
            std::memset(Buff, 0, size_t(dim));
            // Counts the end byte along with the cells, so a result of 1 means an empty rectangle.
            const int size = rows * cols + 1;
            k += hdr;
            // An empty rectangle is a valid image with no cell set. It reports tag 0 rather than
            // -1, which would mean no image.
            if (size == 1) {
                ++c.cptOk;
                ++images;
                tag = 0;
                continue;
            }
            if (outOfMatrix(r0, c0, rows, cols, g)) {
                outstring(QStringLiteral("Zone out of matrix. Data size %1").arg(size));
                ++c.cptKO;
                if (!resync()) break;
                continue;
            }
            // k is already past the header here, so this asks for all cells and the end byte
            // before any is read.
            if (k + size > len) {
                ++c.cptIncomplet;
                outstring(QStringLiteral("Trame tronquée : taille %1/%2").arg(k + size).arg(len));
                if (!resync()) break;
                continue;
            }
            if (q[k + size - 1] == CAR_FIN_TRAME) {
                copyCells(q + k, r0, c0, rows, cols, g, Buff);
                // The cell at row 0, column 0 is blanked in every live image; ExtractRecording
                // keeps it.
                Buff[0] = 0;
                ++c.cptOk;
                ++images;
                tag = frameTag;
                k += size;
            } else {
                outstring(QStringLiteral("err 0xFF not found -"));
                ++c.cpt255;
                if (!resync()) break;
            }
        } else if (!resync()) {
            break;
        }
    }
    // Nothing was taken: image and gauges are cleared so the caller does not show old values.
    if (tag == -1) {
        std::memset(Buff, 0, size_t(dim));
        if (gauges && posBuff) std::memset(posBuff, 0, 6);
    }
    return tag;
}

int ExtractRecording(const std::uint8_t* s, qint64 len, qint64 bufSize, const TBoardFrameGeometry& g,
                     int option, std::uint8_t* Buff, qint64 BuffLen, std::uint8_t* posBuff, qint64 posLen,
                     int nbimg, TFrameCounters& c) {
    constexpr int kHeader = 14;
    outstring(QStringLiteral("Extract_Buffer_Recadre2 BufferSize %1, nb img %2").arg(bufSize).arg(nbimg));
    // Too small a buffer for the header, or a negative count, writes nothing.
    if (BuffLen < kHeader || nbimg < 0) return 0;
    const int dim = g.dimImage();
    auto put16 = [&](int at, int v) {
        Buff[at] = std::uint8_t(v & 0xFF);
        Buff[at + 1] = std::uint8_t((v >> 8) & 0xFF);
    };
    // The header is 14 bytes: a 1, the count in four bytes, a 1, then four sizes of two bytes, all
    // low byte first. The count is the one asked for; the number of images really written is the
    // return value.
    Buff[0] = 1;
    const auto n32 = std::uint32_t(nbimg);
    for (int b = 0; b < 4; ++b)
        Buff[1 + b] = std::uint8_t(n32 >> (8 * b));
    Buff[5] = 1;
    put16(6, g.nbCptx);
    put16(8, g.nbCpty);
    put16(10, g.dimCptx);
    put16(12, g.dimCpty);
    outstring(QStringLiteral(" taille entete TSample List %1").arg(kHeader));

    // From here on bufSize is the limit for reading s, so it must not pass len.
    if (bufSize > len) bufSize = len;
    if (dim <= 0) return 0;
    // A Buff of 10000 bytes and 2304 cells per image leave room for 9986 / 2304 = 4 images. The
    // test on dim above keeps 0 out of this division.
    const qint64 room = (BuffLen - kHeader) / dim; // images Buff can hold
    if (nbimg > room) nbimg = int(room);
    // Only bit 0 counts here, so the header is 15 or 7 bytes; the 14 of FrameHeaderSize does not
    // occur.
    const int hdr = (option & 1) ? 15 : 7;
    const bool gauges = (option & 1) != 0;

    qint64 q = 0;
    int images = 0, errors = 0;
    auto skipForward = [&]() {
        // Stops at a start byte, and also where the third byte is 7 without one; in that case the
        // main loop logs an error and moves on a byte.
        while (q < bufSize && !(s[q] == CAR_DEBUT_IMAGE || (q + 2 < bufSize && s[q + 2] == 7)))
            ++q;
    };

    while (images < nbimg && q < bufSize) {
        if (s[q] == CAR_DEBUT_IMAGE && q + 2 < bufSize && s[q + 2] == hdr && q + hdr <= bufSize) {
            const int r0 = s[q + 3], c0 = s[q + 4], rows = s[q + 5], cols = s[q + 6];
            // Image number images owns six bytes of posBuff. Gauges that no longer fit in posLen
            // are left out while the image itself is still unpacked.
            if (gauges && posBuff && qint64(images + 1) * 6 <= posLen) {
                if (s[q + 7] == 35 && s[q + 8] == 1)
                    std::memcpy(posBuff + images * 6, s + q + 9, 6);
                else
                    savelog(QStringLiteral("err data posturo. img #%1").arg(s[q + 1]));
            }
            // The slot follows the count of good images, so the next frame overwrites the slot of
            // a refused one and no gap stays in the recording.
            std::uint8_t* out = Buff + kHeader + qint64(images) * dim;
            std::memset(out, 0, size_t(dim));
            const int size = rows * cols + 1;
            q += hdr;
            // The length is tested first, because the end byte may be read only if it lies inside
            // the buffer.
            if (q + size > bufSize || s[q + size - 1] != CAR_FIN_TRAME ||
                outOfMatrix(r0, c0, rows, cols, g)) {
                ++errors;
                ++c.cptKO;
                skipForward();
                continue;
            }
            copyCells(s + q, r0, c0, rows, cols, g, out);
            ++c.cptOk;
            ++images;
            q += size;
        } else {
            // Two end bytes where a frame should start are enough to finish here; a frame's own
            // end byte has already been passed.
            if (q + 1 < bufSize && s[q] == CAR_FIN_TRAME && s[q + 1] == CAR_FIN_TRAME) {
                savelog(QStringLiteral("3 x 255 - fin acqui"));
                break;
            }
            savelog(QStringLiteral("Err #%1, #15 not found -index %2 - %3").arg(errors).arg(q).arg(s[q]));
            if (q + 2 < bufSize && s[q + 2] != hdr)
                savelog(QStringLiteral("Err #%1, taille entete incorrecte").arg(errors));
            savelog(QStringLiteral("entete ") + joined(s + q, int(std::min<qint64>(11, bufSize - q)), ","));
            savelog(QStringLiteral("--------------------"));
            // Step off the refused byte first, otherwise skipForward could stop on it again.
            ++q;
            ++errors;
            if (errors > MAX_ERR_DOWNLOAD) {
                outstring(QStringLiteral(" trop d erreur"));
                break;
            }
            // Fewer bytes than a header cannot hold another frame.
            if (bufSize - q < hdr) {
                outstring(QStringLiteral(" fin buffer "));
                break;
            }
            outstring(QStringLiteral("Finding next img .. "));
            const qint64 from = q;
            skipForward();
            outstring(QStringLiteral("next img en %1, tag %2, delta %3")
                          .arg(q)
                          .arg(q + 1 < bufSize ? s[q + 1] : 0)
                          .arg(q - from));
        }
    }
    outstring(QStringLiteral("Nb err: %1, nb Img %2").arg(errors).arg(images));
    return images;
}

qint64 DetectEndMarker(const std::uint8_t* stream, qint64 pos) {
    // pos is the number of bytes received, and only the last three are compared. The result is the
    // position after the marker, whereas the walker's markerAt is its first byte.
    if (!stream || pos < 3) return -1;
    if (stream[pos - 1] == CAR_FIN_TRAME && stream[pos - 2] == CAR_FIN_TRAME &&
        stream[pos - 3] == CAR_FIN_TRAME) {
        outstring(QStringLiteral("3x255 ms position %1").arg(pos));
        return pos;
    }
    return -1;
}

namespace {

// Length of the complete frame at p; 0 while its bytes are not all there; -1 when p holds no
// frame (wrong start or header size, rectangle out of the matrix, no end byte).
qint64 frameLengthAt(const std::uint8_t* s, qint64 p, qint64 len, int hdr, const TBoardFrameGeometry& g) {
    if (s[p] != CAR_DEBUT_IMAGE) return -1;
    // 0 asks the caller to wait for more bytes and -1 to move on, so each byte is judged as soon
    // as it is there.
    if (p + 2 >= len) return 0;
    if (s[p + 2] != hdr) return -1;
    if (p + hdr > len) return 0;
    // Checked before the total length, so the walker does not wait for the cells of a rectangle
    // that can never be valid.
    if (outOfMatrix(s[p + 3], s[p + 4], s[p + 5], s[p + 6], g)) return -1;
    // With a 7-byte header, 10 rows of 12 cells make 7 + 120 + 1 = 128 bytes.
    const qint64 total = hdr + qint64(s[p + 5]) * s[p + 6] + 1;
    if (p + total > len) return 0;
    return s[p + total - 1] == CAR_FIN_TRAME ? total : -1;
}

bool isMarker(const std::uint8_t* s, qint64 p, qint64 len) {
    return p + 2 < len && s[p] == CAR_FIN_TRAME && s[p + 1] == CAR_FIN_TRAME && s[p + 2] == CAR_FIN_TRAME;
}

} // namespace

bool TFrameWalker::Walk(const std::uint8_t* s, qint64 len, int hdr, const TBoardFrameGeometry& g) {
    // Call it again with the same bytes plus the new ones; next keeps the place, so complete
    // frames are not read twice. True means the closing marker was found; false means wait for
    // more, or that replyAt is set.
    if (!s) return false;
    // A first reply byte of 0 turns the search for a reply off.
    const bool lookForReply = reply[0] != 0;
    auto isReply = [&](qint64 p) {
        return p + 2 < len && s[p] == reply[0] && s[p + 1] == reply[1] && s[p + 2] == reply[2];
    };
    while (markerAt < 0 && replyAt < 0 && next < len) {
        const qint64 p = next;
        // The reply is looked for only where a frame or marker could start, so the same three
        // bytes inside an image's cells do not count.
        if (lookForReply && s[p] == reply[0]) {
            if (p + 2 >= len) return false; // the reply may be arriving
            if (isReply(p)) {
                replyAt = p;
                return false;
            }
        }
        // Frames are stepped over with their own end byte, so 255 at this place can only open the
        // marker or be a stray byte.
        if (s[p] == CAR_FIN_TRAME) {
            if (p + 2 >= len) return false; // the marker may be arriving
            if (isMarker(s, p, len)) {
                markerAt = p;
                outstring(QStringLiteral("3x255 ms position %1").arg(p + 3));
                return true;
            }
        } else {
            const qint64 size = frameLengthAt(s, p, len, hdr, g);
            if (size == 0) return false;
            if (size > 0) {
                lastStart = p;
                lastLength = size;
                ++frames;
                next = p + size;
                continue;
            }
        }
        // Out of step: on to the next possible frame start, or to a marker that closes the
        // bytes given.
        ++errors;
        // Moves on by at least one byte, so a false start cannot hold up the walk. While out of
        // step, three 255 bytes count only as the last bytes given, since cells of a broken frame
        // may hold the same values.
        next = p + 1;
        while (next < len && s[next] != CAR_DEBUT_IMAGE && !(next + 3 == len && isMarker(s, next, len)) &&
               !(lookForReply && next + 3 == len && isReply(next)))
            ++next;
    }
    return markerAt >= 0;
}

void TFrameWalker::Drop(qint64 n) {
    // To be called when the caller removes n bytes from the front of its buffer, so that positions
    // still match. With n = 100, next goes from 250 to 150 and a lastStart of 130 to 30; a
    // position below 100 is gone and becomes -1.
    next = std::max<qint64>(0, next - n);
    if (lastStart >= 0) lastStart = lastStart >= n ? lastStart - n : -1;
    if (markerAt >= 0) markerAt = markerAt >= n ? markerAt - n : -1;
    if (replyAt >= 0) replyAt = replyAt >= n ? replyAt - n : -1;
}
