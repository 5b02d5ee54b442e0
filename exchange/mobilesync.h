#pragma once
// The mobile capture application's side of the practice: what the phone sends, read without
// any window.
//
// - TSynchroSettings: the [Synchro] section of the main settings file.
// - SynchroQRText: the text of the QR code by which the phone finds the computer.
// - TSynchroReceiver: the transfer protocol of one connection. The phone sends one JSON text,
//   either whole or cut into numbered chunks ("@init_NNN#" announces N chunks, each chunk ends
//   with "@fini_NNN#"); every marker is answered with three bytes (100, N mod 256, 255; a chunk
//   of an unexpected number is answered 100, 0, 255 and stored nowhere). At disconnection the
//   text is assembled into "Synch.json".
// - The JSON text: one array of patient objects, each with its measurements; ParseMobileJson
//   reads it into plain rows, SplitMobileJson cuts a large text into part files of
//   NbPatSplit patients, and DecodeMobileMeasure turns one measurement's captures into the
//   stored payload of a MESURE row.
// - ImportMobilePatients stores the patients, examinations and measurements.
//
// Everything that comes from the phone is untrusted: sizes and counts are bounded, frames are
// checked against the plate's geometry, names are UTF-8, a picture name is a bare file name,
// and every statement binds its values.
#include "exchange/rowio.h"

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>
#include <vector>

class TDbSession;

// Largest transfer accepted from one connection (bytes), whatever its chunks.
inline constexpr qint64 kMaxSynchroTransfer = qint64(512) << 20;
// The port of the transfer server unless the settings name another.
inline constexpr int kSynchroDefaultPort = 5002;

struct TSynchroSettings {
    QString ssid; // network name shown in the QR code
    QString ip;   // address shown in the QR code, where the server listens
    int port = kSynchroDefaultPort;
    bool delFile = true;  // delete the chunk, assembled and part files after use
    int nbPatSplit = 50;  // patients per part file
    int fileSizeMax = 30; // split above fileSizeMax * 1000 KiB
    QString secretKey;    // the shared key of the QR code

    // Reads [Synchro] of `iniFile` (every default when the file or a key is missing: the
    // computer's host name and address, port 5002). The shared key is a setting too: when it
    // is missing, a new one is made and stored, so the QR code shows the same key every time.
    static TSynchroSettings Read(const QString& iniFile);
    // Writes SSID and IP back (done when the window closes), when the file exists.
    void WriteAddress(const QString& iniFile) const;
};

// The computer's host name and first IPv4 address that is not a loopback (empty when none).
void HostNameAndAddress(QString& hostName, QString& address);

// The QR text: the members SSID, IP, Port, PCName ("ORDINATEUR"), SoftwareVersion ("1Beta")
// and SecretKey, each "key":"value" with the value JSON-escaped, comma-separated, no braces.
QString SynchroQRText(const QString& ssid, const QString& ip, const QString& port, const QString& secretKey);

// The receive state of one connection; chunk files go into `folder`.
class TSynchroReceiver {
public:
    explicit TSynchroReceiver(QString folder, qint64 maxBytes = kMaxSynchroTransfer);

    // Appends the bytes that arrived and handles every complete marker in them, in order;
    // returns the replies to send to this connection. Throws TExchangeError when the transfer
    // cannot go on (a marker without its number and "#", more bytes than allowed): the
    // connection is then to be closed and nothing of it is used.
    QByteArray Receive(const QByteArray& data);
    // At disconnection: writes "Synch.json" in the folder from what was received and returns
    // its path; an empty path when nothing was received. Throws TExchangeError when an
    // announced chunk is missing or does not end with its marker. With `deleteChunks`, the
    // chunk files are removed once read.
    QString Finish(bool deleteChunks);

    int JsonCount() const { return jsonCount_; }
    int JsonCpt() const { return jsonCpt_; }

    static QString ChunkFileName(int number); // "Synch%.3d.json"
    static QString AssembledFileName() { return QStringLiteral("Synch.json"); }

private:
    QString folder_;
    qint64 maxBytes_;
    qint64 total_ = 0;
    QByteArray received_;
    int jsonCount_ = 0;
    int jsonCpt_ = 0;
    bool announced_ = false;
};

// Appends one chunk (its text with the closing marker "@fini_NNN#") to the assembled text:
// the chunks' arrays become one array. False (nothing appended) when the chunk does not end
// with the marker of `number`.
bool AppendMobileChunk(QByteArray& assembled, const QByteArray& chunk, int number);

// One phone patient as the grids show it.
struct TMobilePatient {
    QString nom, prenom;             // "LastName", "FirstName", trimmed
    QDate birth;                     // "Birthday" (year-month-day); invalid when unreadable
    QString pointure, taille, poids; // "ShoeSize", "Size", "Weight"
    QJsonArray measures;             // "Measures"
};

struct TMobileData {
    std::vector<TMobilePatient> patients;
    double sorvanVersion = 0; // "SoftVer" of the first patient that has it
    QString os;               // "OS" of the first patient that has it
};

// Reads the assembled text (an array of patients; the last line of the text when the whole
// does not read). Nothing when it does not parse or holds no patient.
std::optional<TMobileData> ParseMobileJson(const QByteArray& text);

// Date and time of a phone date "yyyy-mm-dd hh:mm:ss" (characters 1-10 and 12-19).
QDate MobileDate(const QString& text);
QTime MobileTime(const QString& text);

// The size measure of a file of `bytes` bytes compared with FileSizeMax * 1000 (KiB).
inline qint64 MobileSizeMeasure(qint64 bytes) {
    return bytes / 128 / 8;
}

// Cuts the assembled text into part files of `perPart` patients, written into `folder` as
// `baseName` + "001.json", ...; returns their paths in order. The cut relies on every patient
// object starting with the key "FirstName" and ending with "SyncOrNot" and its one-character
// value. Throws TExchangeError when a part cannot be written.
QStringList SplitMobileJson(const QByteArray& text, int perPart, const QString& folder,
                            const QString& baseName);

// The stored form of one phone measurement.
struct TMobilePayload {
    QString type;     // "S", "D", "P"; "C" for a posture of plate 17 from a phone above version 2
    QByteArray data;  // compressed payload for MESURE.DATA (empty for "C")
    int idPla = 0;    // ID_PLA
    int nbImages = 0; // images in the payload
    QByteArray pictureLeft, pictureRight; // decoded capture pictures (left or only foot, right)
};

// Builds the payload of one measurement object. `center` centres the images (both
// directions) before they are stored. Throws TExchangeError naming what is wrong: an unknown
// type, a missing or malformed capture, frames of another size than the first or larger than
// the plate, a value that is not a number. A value outside 0-255 is clamped to that range.
TMobilePayload DecodeMobileMeasure(const QJsonObject& measure, double sorvanVersion, bool center);

// A picture name sent by the phone, kept only when it is a bare file name (no folder, no
// "..", no drive); else empty.
QString SafeMobilePictureName(const QString& name);

struct TMobileImportOptions {
    QVariant user;           // FK_USE of new patients
    bool autoCenter = false; // centre static and posture measurements too
    QString moviesFolder;    // where the capture pictures go
    QDate today = QDate::currentDate();
};

struct TMobileImportResult {
    int newPatients = 0, newExams = 0, newMeasures = 0, skippedMeasures = 0;
    QStringList failures; // one line per measurement that could not be stored
    // One line per new patient whose name was stored otherwise than the phone sent it (cut to
    // its column, its control characters taken out).
    QStringList changedNames;
};

// Imports the patients (each in one transaction with its examinations and measurements). A
// patient is the practice's patient of exactly that name, first name and birth date, else a
// new one. A measurement of an examination that already holds one at the same time is
// skipped; one whose captures cannot be decoded is not stored and is listed in `failures`.
TMobileImportResult ImportMobilePatients(TDbSession& session, const TMobileData& data,
                                         const TMobileImportOptions& options,
                                         const std::function<void(int)>& progress = {});

// Matching for the grids: the practice patient whose NOM and PRENOM equal the phone's in
// upper case (first row), or nothing.
std::optional<std::pair<QString, QString>> MatchMobilePatient(const QSqlDatabase& db, const QString& nom,
                                                              const QString& prenom);
