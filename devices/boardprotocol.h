#pragma once
// Acquisition-board protocol as bytes: command frames, reply checks, EEPROM blocks, image
// frames and the two frame parsers. Nothing here talks to a device; devices/torvo15.* sends
// these frames and hands the replies to the checks below.
//
// Every reply and frame is untrusted: the checks compare what a reply declares with the
// bytes that are there and with the board's geometry, and the parsers never read past the
// bytes given nor write past the image buffers given.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

constexpr std::uint8_t CAR_FIN_TRAME = 255;
constexpr std::uint8_t CAR_DEBUT_IMAGE = 15;
constexpr int BOARD_BUFFER_SIZE = 65536;
constexpr int LOCAL_BUFFER_SIZE = 15000;
constexpr int MAX_ERR_POSSIBLE = 5;
constexpr int MAX_ERR_DOWNLOAD = 10;
constexpr int DEFAULT_PORT = 5001;
constexpr int Z91_PATTERN_SIZE = 1501;

// Command codes.
enum : std::uint8_t {
    CMD_READ_I2C = 8,
    CMD_WRITE_I2C = 9,
    CMD_READ_EEPROM = 10,
    CMD_WRITE_EEPROM = 11,
    CMD_SET_PARAM = 12,
    CMD_GET_PARAM = 13,
    CMD_MESURE = 14,
    CMD_VIDE_MEMOIRE = 16,
    CMD_VEILLE = 17,
    CMD_FIN_ACQUI = 18,
    CMD_SERVER_NAME = 19,
    CMD_START_Z91 = 20,
    CMD_STOP_Z91 = 21,
};

// EEPROM map.
constexpr std::uint8_t ADRESSE_TYPE_MATRICE = 0;
constexpr std::uint8_t ADRESSE_V_ELECTRODE = 1;
constexpr std::uint8_t ADRESSE_V_OFFSET = 2;
constexpr std::uint8_t ADRESSE_FILTRE = 3;
constexpr std::uint8_t ADRESSE_NUMERO_SERIE = 8;
constexpr int TAILLE_NUMERO_SERIE = 8;
constexpr std::uint8_t ADRESSE_POINTS_FURTIFS = 16;
constexpr std::uint8_t ADRESSE_ECHELLE_CAN = 24;
constexpr std::uint8_t ADRESSE_TAILLE_MATRICE = 28;
constexpr std::uint8_t ADRESSE_COEFF_POSTURO = 30;
constexpr int TAILLE_COEFF_POSTURO = 15;
constexpr std::uint8_t ADRESSE_PARAM_WIFI = 64;
constexpr int TAILLE_PARAM_WIFI = 40;

// Volatile parameters (the wire carries id + 1).
enum TParamVolatil : std::uint8_t {
    pVELECTRODE = 0,
    pVOFFSET = 1,
    pFILTER = 2,
    pVFIRMWARE = 3,
    pVFPGA = 4,
    pVLAST_IMAGE = 5,
    pVMIN_CAN_SCALE = 6,
    pVMAX_CAN_SCALE = 7
};

// Capability flags of a board.
enum : int { capMesJauge = 0, capUploadMes = 1, capDyn300 = 2, capDynNoEnd = 3, capModifCanal = 4 };

// The Wi-Fi parameters of a board (options dialog).
struct TParam_Server {
    QString name;                        // access-point name, at most 16 characters
    std::array<std::uint8_t, 4> tabIP{}; // IPv4 address bytes
    int port = 0;
    bool bSecured = false;
    QString wep;     // key, at most 13 characters
    int noCanal = 1; // channel 1..14
};

// True for the second-generation products (88, 89, 98, 99).
bool IsZ91Product(int product);
// True for a product code the protocol knows (15, 17, 19, 21, 88, 89, 98, 99).
bool IsKnownProduct(int product);

// ---- Command frames -------------------------------------------------------------------
QByteArray FrameReadI2c(std::uint8_t adresse);
QByteArray FrameWriteI2c(std::uint8_t adresse, std::uint8_t value);
QByteArray FrameReadEeprom(std::uint8_t adresse, std::uint8_t nbOctets);
QByteArray FrameWriteEeprom(std::uint8_t adresse, const std::uint8_t* data, std::uint8_t nbOctets);
QByteArray FrameSetParamVolatil(TParamVolatil param, int value);
QByteArray FrameGetParamVolatil(TParamVolatil param);
// Start of a measurement: 14, divisor (4 bytes), option, decl, nImg (2 bytes), sampling, 255.
QByteArray FrameStartMesure(const std::array<std::uint8_t, 4>& divisor, std::uint8_t option,
                            std::uint8_t decl, int nImg, std::uint8_t sampling);
QByteArray FrameStopMesure();
QByteArray FrameStartMesureZ91(int freq, std::uint8_t decl, int nImg);
// The two-byte commands: code and 255 (16, 17, 18, 21).
QByteArray FrameCommand(std::uint8_t code);
// The 41-byte access-point frame (no end byte).
QByteArray FrameServerName(const TParam_Server& prm);
// The check pattern of the second-generation start frame.
const QByteArray& Z91StartPattern();

// Divisor bytes of a rate: 50,000,000 div Freq big-endian, for 20, 40, 50, 60, 70, 80, 100,
// 150, 200, 300 and 400 Hz; 1, or -1 for any other rate.
int getDivisorFromFreq(int Freq, std::array<std::uint8_t, 4>& divisor);
// The rate of that list nearest to Freq, the lower of two as near: what a first-generation
// board can be asked for in place of a rate it refuses.
int NearestBoardRate(int Freq);

// ---- Replies -------------------------------------------------------------------------
// A three-byte acknowledgement: 1 when byte 1 is 0 and byte 2 is 255, -2 when fewer than
// three bytes came, else -3.
int CheckAck(const std::uint8_t* r, int got);
// An I2C read reply (8, value, 255): 1 and the value, -2 short, -3 bad echo.
int DecodeReadI2c(const std::uint8_t* r, int got, std::uint8_t& value);
// An EEPROM read reply of nbOctets data bytes (10, data..., 255). A 13-byte reply (a stale
// acknowledgement ahead of it) loses its first three bytes. nbOctets, -2 short, -3 bad frame.
int DecodeReadEeprom(const std::uint8_t* r, int got, int nbOctets, std::uint8_t* data);
// A volatile-parameter reply (13, high, low, 255): high * 256 + low, -2 short, -3 bad frame.
int DecodeGetParamVolatil(const std::uint8_t* r, int got);
// The 10-byte end message (18, first hit, last hit, size, 255): 1, else -1.
int DecodeFinAcquisition(const std::uint8_t* r, int got, int& firstHit, int& lastHit, int& bufSize);
// The end message a board sends (the simulated board builds it with this).
QByteArray EncodeFinAcquisition(int firstHit, int lastHit, int bufSize);

// Matrix bytes (rows, columns): accepted for rows 20..64 and columns 20..75.
bool AcceptMatrix(int rows, int cols);
// Pitch in tenths of a millimetre for a column count.
int PitchForColumns(int cols);

// The access-point name as the board stores it: Latin-1 bytes, at most 16 (one byte per
// character, so the cut never falls inside a character). False when a character has no
// Latin-1 byte.
bool EncodeServerName(const QString& name, QByteArray& bytes);
// The Wi-Fi EEPROM block (40 bytes) as a record, and the block of a record.
TParam_Server DecodeWifiBlock(const std::uint8_t* block);
QByteArray EncodeWifiBlock(const TParam_Server& prm);
// The calibration block at 30 (15 bytes): four coefficients and the date of writing.
// True when every coefficient has a 24-bit form (0 .. 16777.215); the encoder clamps the
// others, so a writer refuses them first.
bool CoeffsFitBlock(const float coeff[4]);
void DecodeCoeffBlock(const std::uint8_t* block, float coeff[4], QString& date);
QByteArray EncodeCoeffBlock(const float coeff[4], int day, int month, int year);
// The five diagnostic thresholds, 255 replaced by its default.
void ApplyFurtifDefaults(std::uint8_t tablo[5]);

// ---- Image frames --------------------------------------------------------------------
// Header size of a live frame for a measurement option: 15 with gauges (bit 0), 14 with
// bit 1, else 7.
int FrameHeaderSize(int option);

// One image frame as the board sends it. With gauges (header 15) the three readings follow
// the 35, 1 marker.
QByteArray EncodeImageFrame(std::uint8_t tag, int firstRow, int firstCol, int rows, int cols,
                            const std::uint8_t* cells, const std::uint16_t* gauges = nullptr);

// Sensor geometry of the board the frames come from.
struct TBoardFrameGeometry {
    int nbCptx = 48, nbCpty = 48;   // columns, rows
    int dimCptx = 80, dimCpty = 80; // pitch in tenths of a millimetre
    int dimImage() const { return nbCptx * nbCpty; }
};

// Outcome counters of frame parsing (diagnostic).
struct TFrameCounters {
    int cptOk = 0, cptKO = 0, cpt255 = 0, cptIncomplet = 0;
    void Reset() { *this = TFrameCounters{}; }
};

// Live parser: reads at most nbimg images from the first len bytes (at most
// LOCAL_BUFFER_SIZE are looked at) into Buff (g.dimImage() bytes, cleared for each frame)
// and, with the gauge option, 6 gauge bytes per image into posBuff (may be null). Result:
// tag of the last image read, 0 for an empty image, -1 when nothing usable came (Buff and
// the gauge bytes then cleared).
int ExtractLiveImage(const std::uint8_t* queue, int len, const TBoardFrameGeometry& g, int option,
                     std::uint8_t* Buff, std::uint8_t* posBuff, int nbimg, TFrameCounters& c);

// Download parser over the first bufSize bytes of a measurement stream (bufSize is cut to
// the len bytes there). Writes the 14-byte recording header (announcing nbimg images) and
// the images into Buff of BuffLen bytes (14 + nbimg * dimImage expected, zero-filled) and,
// with the gauge option, 6 gauge bytes per image into posBuff of posLen bytes (may be
// null). Result: images decoded (never more than Buff holds).
int ExtractRecording(const std::uint8_t* stream, qint64 len, qint64 bufSize, const TBoardFrameGeometry& g,
                     int option, std::uint8_t* Buff, qint64 BuffLen, std::uint8_t* posBuff, qint64 posLen,
                     int nbimg, TFrameCounters& c);

// Position of a stream whose three bytes before pos are 255; else -1.
qint64 DetectEndMarker(const std::uint8_t* stream, qint64 pos);

// Walks the frames of a byte stream from one frame boundary to the next, so that the end
// marker (three bytes 255) is recognised only where a frame can end: cells of 255 at the end
// of a frame never look like it. A frame is complete when its header size matches, its
// rectangle lies in the matrix and its end byte is 255; a boundary holding anything else is
// skipped up to the next byte 15 (or to an end marker that closes the bytes given).
//
// A walker may also look for a command's three-byte reply (a stop acknowledgement that comes
// behind the frames still on the line): it is recognised at a boundary, or, out of step, where
// it closes the bytes given, and the walk stops there (replyAt).
struct TFrameWalker {
    qint64 next = 0;       // the next frame boundary
    qint64 lastStart = -1; // the newest complete frame: its first byte and its length
    qint64 lastLength = 0;
    qint64 markerAt = -1; // where the end marker starts, once seen
    qint64 frames = 0, errors = 0;
    std::array<std::uint8_t, 3> reply{}; // the reply looked for; none while reply[0] is 0
    qint64 replyAt = -1;                 // where it starts, once seen
    void Reset() { *this = TFrameWalker{}; }
    // Walks the complete frames of stream[0, len) from `next` on; true once the end marker
    // stands at a boundary. hdr is the header size of the frames. The walk also stops once
    // the reply looked for has come (replyAt set; the result is then false).
    bool Walk(const std::uint8_t* stream, qint64 len, int hdr, const TBoardFrameGeometry& g);
    // Forgets the first n bytes (the caller dropped them): positions move back by n.
    void Drop(qint64 n);
};
