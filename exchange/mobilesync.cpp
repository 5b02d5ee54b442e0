/*
 * Takes in patients and foot-pressure measurements sent by a phone, from the pairing text to the
 * database rows. TSynchroSettings and SynchroQRText give the phone the address, port and key;
 * TSynchroReceiver cuts the incoming bytes at their markers into chunk files, and its Finish joins
 * these into one JSON text. ParseMobileJson turns such a text into patients, and
 * ImportMobilePatients stores each patient in a transaction of its own, calling
 * DecodeMobileMeasure to turn a measurement's frames into the compressed binary form of the DATA
 * column. Receive must have taken the bytes before Finish is called, since Finish relies on the
 * count and the chunk files it left. Transfer and decoding errors are thrown as TExchangeError;
 * the import turns them into lines of its result's failures.
 */
#include "exchange/mobilesync.h"

#include "app/db/datatable.h"
#include "app/db/schema.h"
#include "model/acquisition.h"
#include "model/datasettings.h"
#include "model/helpers.h"
#include "model/inifile.h"
#include "model/plategeometry.h"
#include "model/settings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a short write
// or a full disk throws and leaves an earlier file of that name as it was.
void WriteWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw TExchangeError(QCoreApplication::translate("TExchangeError", "Écriture de %1 impossible.")
                                 .arg(QFileInfo(path).fileName())
                                 .toStdString());
}

QByteArray ReadWholeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TExchangeError(QCoreApplication::translate("TExchangeError", "Lecture de %1 impossible.")
                                 .arg(QFileInfo(path).fileName())
                                 .toStdString());
    return f.readAll();
}

// Cuts the end only. Marker checks and the "last line" rule depend on it: a final newline would
// otherwise hide the marker or make the last line empty.
QByteArray TrimmedEnd(QByteArray b) {
    while (!b.isEmpty() && (b.back() == '\n' || b.back() == '\r' || b.back() == ' ' || b.back() == '\t'))
        b.chop(1);
    return b;
}

// A JSON value as the text the phone meant: strings as they stand, numbers without a
// needless fraction.
QString ValueText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Below 1e15 a whole double converts exactly to qint64, so 42.0 becomes "42". Larger or
        // fractional values go through 'g' with 15 digits, which may use an exponent.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Null, a missing key, an array or an object all give an empty text, so callers need no
    // separate test for an absent member.
    return {};
}

// An integer sent as a number or as a decimal text.
std::optional<qint64> ValueInteger(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The bound keeps the cast to qint64 in range. 2.5 is refused rather than rounded, while
        // 3.0 is taken as 3.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e12) return std::nullopt;
        return qint64(d);
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// A number typed on the phone, with either decimal separator; null when blank or not a number.
std::optional<double> NumberOf(const QString& text) {
    QString t = text.trimmed();
    // A comma counts as a decimal separator, never as a grouping one: "1,5" gives 1.5 and "1,234"
    // gives 1.234. The C locale keeps the result independent of the computer's settings.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QVariant IntegerOrNull(const QString& text) {
    const std::optional<double> v = NumberOf(text);
    // Values beyond 16 signed bits become null instead of being cut. Others are rounded to the
    // nearest, halves away from zero: "70,5" gives 71.
    if (!v || std::fabs(*v) > 32767) return {};
    return int(std::lround(*v));
}

QVariant RealOrNull(const QString& text) {
    const std::optional<double> v = NumberOf(text);
    return v ? QVariant(*v) : QVariant();
}

// Builds a ten-byte marker: six bytes of kind, three digits and "#", so ("@fini_", 7) gives
// "@fini_007#". Receive and AppendMobileChunk count on that length of 10.
QByteArray MarkerOf(const char* kind, int number) {
    return QByteArray(kind) + QByteArray::number(number).rightJustified(3, '0') + '#';
}

// Low byte first, whatever the processor's byte order: 300 is written as 0x2C 0x01. Bits above the
// sixteenth are dropped.
void PutU16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void PutU32(QByteArray& b, qint64 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

// ---- settings and QR code ----

void HostNameAndAddress(QString& hostName, QString& address) {
    // Takes the first IPv4 address that is not loopback, in the order the system lists them. On a
    // computer with several network cards that may not be the one the phone can reach; the
    // settings file can override it. Without any such address the text stays empty.
    hostName = QHostInfo::localHostName();
    address.clear();
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            address = a.toString();
            return;
        }
}

// The computer's own name and address are the defaults, and the values of the settings file
// replace them when that file exists. Without the file the members keep their initial values.
TSynchroSettings TSynchroSettings::Read(const QString& iniFile) {
    TSynchroSettings s;
    HostNameAndAddress(s.ssid, s.ip);
    const bool exists = QFileInfo::exists(iniFile);
    TIniFile ini(iniFile);
    if (exists) {
        s.ssid = datasettings::SynchroSsid.ReadValue(ini, s.ssid);
        s.ip = datasettings::SynchroIp.ReadValue(ini, s.ip);
        s.port = datasettings::SynchroPort.ReadValue(ini); // outside 1..65535: the default
        s.delFile = datasettings::SynchroDelFile.ReadValue(ini);
        s.nbPatSplit = datasettings::SynchroNbPatSplit.ReadValue(ini);
        s.fileSizeMax = datasettings::SynchroFileSizeMax.ReadValue(ini);
        s.secretKey = datasettings::SynchroSecretKey.ReadValue(ini);
    }
    // A key is made once and written back, so that later calls read the same one. When the
    // settings file does not exist nothing is written, and each call gives a different key.
    if (s.secretKey.isEmpty()) {
        s.secretKey = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (exists) datasettings::SynchroSecretKey.WriteValue(ini, s.secretKey);
    }
    return s;
}

void TSynchroSettings::WriteAddress(const QString& iniFile) const {
    // Only updates an existing settings file: without this test, writing the values could create
    // one holding nothing but the address.
    if (!QFileInfo::exists(iniFile)) return;
    TIniFile ini(iniFile);
    datasettings::SynchroSsid.WriteValue(ini, ssid);
    datasettings::SynchroIp.WriteValue(ini, ip);
}

// Gives the members of a JSON object without the enclosing braces, in this fixed order, each value
// as a quoted text, the port included.
QString SynchroQRText(const QString& ssid, const QString& ip, const QString& port, const QString& secretKey) {
    const std::pair<const char*, QString> members[] = {
        {"SSID", ssid},
        {"IP", ip},
        {"Port", port},
        {"PCName", QStringLiteral("ORDINATEUR")},
        {"SoftwareVersion", QStringLiteral("1Beta")},
        {"SecretKey", secretKey},
    };
    QStringList parts;
    // The two-argument form of arg() replaces both places in one pass, so a "%1" or "%2" inside a
    // network name or key stays as it is.
    for (const auto& [key, value] : members)
        parts << QStringLiteral("\"%1\":\"%2\"").arg(QLatin1String(key), JsonEscape(value));
    return parts.join(',');
}

// ---- transfer ----

TSynchroReceiver::TSynchroReceiver(QString folder, qint64 maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

QString TSynchroReceiver::ChunkFileName(int number) {
    return QStringLiteral("Synch%1.json").arg(number, 3, 10, QLatin1Char('0'));
}

// Works as a small state machine on jsonCpt_: 0 waits for "@init_" with the number of chunks, n
// waits for the "@fini_" that ends chunk n. With "@init_002#" the count becomes 2 and the reply is
// the bytes 100, 2, 255; the next "@fini_001#" writes Synch001.json and is answered 100, 1, 255.
// One call may meet no marker or several, and returns one three-byte reply per marker met.
QByteArray TSynchroReceiver::Receive(const QByteArray& data) {
    // The total counts every byte received, including those already written to chunks, so the
    // limit holds for the whole transfer and not just for what is in memory.
    total_ += data.size();
    if (total_ > maxBytes_)
        throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Transfert trop volumineux : interrompu."));
    // Bytes are kept between calls because the network may cut anywhere, even inside a marker:
    // "@fi" at the end of one call is completed by "ni_001#" in the next.
    received_ += data;
    QByteArray replies;
    for (;;) {
        const char* marker = jsonCpt_ == 0 ? "@init_" : "@fini_";
        const qsizetype p = received_.indexOf(marker);
        if (p < 0) {
            // A text with no "@init_" so far counts provisionally as one chunk, so that Finish
            // does not take the transfer for an empty one. A marker arriving later replaces this
            // count.
            if (jsonCpt_ == 0 && !received_.isEmpty()) jsonCount_ = 1;
            break;
        }
        // Ten bytes are the whole marker. Leaving the buffer untouched lets the next call find the
        // same marker again with its digits.
        if (received_.size() < p + 10) break; // the marker's number has not come yet
        const QByteArray digits = received_.mid(p + 6, 3);
        const bool digitsOk =
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digitsOk || received_.at(p + 9) != '#')
            throw TExchangeError(QT_TRANSLATE_NOOP(
                "TExchangeError", "Marqueur de transfert illisible : transfert interrompu."));
        const int n = digits.toInt();
        char middle = char(n & 0xFF);
        if (jsonCpt_ == 0) {
            jsonCount_ = n;
            announced_ = true;
        } else if (n == jsonCpt_ && n <= jsonCount_) {
            // The chunk is stored with its end marker, which AppendMobileChunk checks and removes.
            WriteWhole(QDir(folder_).filePath(ChunkFileName(n)), received_.left(p + 10));
        } else {
            // A number out of step or above the announced count is answered with 0 in the middle,
            // and its bytes are not written. Finish then reports the chunk as missing if its file
            // does not exist.
            middle = 0;
        }
        replies.append(char(100));
        replies.append(middle);
        replies.append(char(255));
        ++jsonCpt_;
        // What followed the marker belongs to the next chunk.
        received_.remove(0, p + 10);
    }
    return replies;
}

// Joins JSON arrays as text, without parsing them. "[{a}]" followed by "[{b}]@fini_002#" gives
// "[{a},{b}]". Returns false, with the assembled text unchanged, when the chunk does not end with
// the marker of its own number.
bool AppendMobileChunk(QByteArray& assembled, const QByteArray& chunk, int number) {
    QByteArray c = TrimmedEnd(chunk);
    if (!c.endsWith(MarkerOf("@fini_", number))) return false;
    c.chop(10);
    // The first chunk is taken as it stands, opening bracket and anything before it included; the
    // later ones lose their opening bracket below.
    if (assembled.isEmpty()) {
        assembled = c;
        return true;
    }
    QByteArray body = c.trimmed();
    if (body.startsWith('[')) body.remove(0, 1);
    body = body.trimmed();
    assembled = TrimmedEnd(assembled);
    if (body.isEmpty() || body == "]") return true; // an empty array adds nothing
    // The closing bracket goes before the next elements are added; the added body brings its own
    // closing one.
    if (assembled.endsWith(']')) assembled.chop(1);
    const QByteArray head = TrimmedEnd(assembled);
    // No comma when the array is still empty: "[]" followed by "[{b}]" must give "[{b}]" and not
    // "[,{b}]".
    if (!head.endsWith('[')) assembled.append(',');
    assembled.append(body);
    return true;
}

// Returns the path of the assembled file, or an empty text when no chunk is counted. A transfer
// without an "@init_" marker is written as it was received; an announced one is rebuilt from its
// chunk files, and one missing chunk is enough to refuse the whole.
QString TSynchroReceiver::Finish(bool deleteChunks) {
    if (jsonCount_ == 0) return {};
    const QDir dir(folder_);
    const QString target = dir.filePath(AssembledFileName());
    if (!announced_) {
        WriteWhole(target, received_);
        return target;
    }
    QByteArray assembled;
    QString error;
    // The loop goes on after a missing chunk so that deleteChunks still removes the remaining
    // files. The error is thrown only after it, before the assembled file is written.
    for (int n = 1; n <= jsonCount_; ++n) {
        const QString chunk = dir.filePath(ChunkFileName(n));
        if (error.isEmpty()) {
            if (!QFileInfo::exists(chunk))
                error = QCoreApplication::translate("TExchangeError",
                                                    "Le morceau %1 du transfert manque : rien n'est importé.")
                            .arg(n);
            else
                AppendMobileChunk(assembled, ReadWholeFile(chunk), n);
        }
        if (deleteChunks) QFile::remove(chunk);
    }
    if (!error.isEmpty()) throw TExchangeError(error.toStdString());
    WriteWhole(target, assembled);
    return target;
}

// ---- the JSON text ----

QDate MobileDate(const QString& text) {
    // Reads fixed positions of a text laid out as "yyyy-MM-dd...", without looking at the
    // separators. Non-numeric parts give an invalid date, and so does a month 13, through QDate
    // itself; callers test isValid().
    bool okY = false, okM = false, okD = false;
    const int y = text.mid(0, 4).toInt(&okY);
    const int m = text.mid(5, 2).toInt(&okM);
    const int d = text.mid(8, 2).toInt(&okD);
    if (!okY || !okM || !okD) return {};
    return QDate(y, m, d);
}

QTime MobileTime(const QString& text) {
    // Takes the eight characters after the date and its separator, in a layout such as
    // "yyyy-MM-ddTHH:mm:ss". A fraction of a second or a time zone behind them is ignored: no
    // conversion to local time takes place.
    return QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
}

// Accepts a text that is one JSON array, or one whose last line is an array, whatever the lines
// above hold. Returns null when neither fits or when the array holds no object, so a returned
// value has at least one patient.
std::optional<TMobileData> ParseMobileJson(const QByteArray& text) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (!doc.isArray()) {
        // The phone's text is one line; what stands before its last line is not part of it.
        const QList<QByteArray> lines = TrimmedEnd(text).split('\n');
        if (lines.isEmpty()) return std::nullopt;
        doc = QJsonDocument::fromJson(QByteArray("{\"Patient\":") + lines.last() + '}', &error);
        if (!doc.isObject() || !doc.object().value(QStringLiteral("Patient")).isArray()) return std::nullopt;
        doc = QJsonDocument(doc.object().value(QStringLiteral("Patient")).toArray());
    }
    TMobileData data;
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject()) continue;
        const QJsonObject o = v.toObject();
        TMobilePatient p;
        p.nom = ValueText(o.value(QStringLiteral("LastName"))).trimmed();
        p.prenom = ValueText(o.value(QStringLiteral("FirstName"))).trimmed();
        p.birth = MobileDate(ValueText(o.value(QStringLiteral("Birthday"))));
        p.pointure = ValueText(o.value(QStringLiteral("ShoeSize")));
        p.taille = ValueText(o.value(QStringLiteral("Size")));
        p.poids = ValueText(o.value(QStringLiteral("Weight")));
        p.measures = o.value(QStringLiteral("Measures")).toArray();
        // The phone's version and system travel on the patient objects but are kept once for the
        // whole transfer: the first version that reads as non-zero and the first non-empty system
        // are used. The version later decides how DecodeMobileMeasure takes some measurements.
        if (data.sorvanVersion == 0 && o.contains(QStringLiteral("SoftVer")))
            data.sorvanVersion = NumberOf(ValueText(o.value(QStringLiteral("SoftVer")))).value_or(0);
        if (data.os.isEmpty() && o.contains(QStringLiteral("OS")))
            data.os = ValueText(o.value(QStringLiteral("OS")));
        data.patients.push_back(std::move(p));
    }
    if (data.patients.empty()) return std::nullopt;
    return data;
}

// Cuts the text by searching for keys, without a JSON parser. It needs "FirstName" to be the first
// key of each patient and "SyncOrNot" the last, and neither to appear elsewhere in the line. Five
// patients with perPart 2 give three files, numbered 001 to 003, of 2, 2 and 1 patients.
QStringList SplitMobileJson(const QByteArray& text, int perPart, const QString& folder,
                            const QString& baseName) {
    // A step of 0 would keep the writing loop below from ever advancing.
    perPart = std::max(perPart, 1);
    const QList<QByteArray> lines = TrimmedEnd(text).split('\n');
    const QByteArray line = lines.isEmpty() ? QByteArray() : lines.last();
    static const QByteArray first = "\"FirstName\"";
    static const QByteArray last = "\"SyncOrNot\"";
    // Each patient object: from its first key to the brace that closes it after its last key.
    std::vector<QByteArray> patients;
    qsizetype at = line.indexOf(first);
    while (at >= 0) {
        const qsizetype next = line.indexOf(first, at + first.size());
        const QByteArray piece = line.mid(at, next < 0 ? -1 : next - at);
        const qsizetype key = piece.indexOf(last);
        // The first brace after the last key closes the patient. Searching after that key passes
        // over the braces of nested measures.
        const qsizetype close = key < 0 ? -1 : piece.indexOf('}', key + last.size());
        if (close < 0)
            throw TExchangeError(QT_TRANSLATE_NOOP(
                "TExchangeError", "Fichier de synchronisation illisible : découpage impossible."));
        // The search started at the first key, after the opening brace, so the brace is put back.
        // Files are written only after all patients have been cut out, so an unreadable text
        // leaves no parts behind.
        patients.push_back('{' + piece.left(close + 1));
        at = next;
    }
    QStringList files;
    for (std::size_t start = 0; start < patients.size(); start += std::size_t(perPart)) {
        QByteArray part = "[";
        for (std::size_t i = start; i < std::min(patients.size(), start + std::size_t(perPart)); ++i) {
            if (i != start) part += ',';
            part += patients[i];
        }
        part += ']';
        const QString path = QDir(folder).filePath(
            baseName + QStringLiteral("%1.json").arg(files.size() + 1, 3, 10, QLatin1Char('0')));
        WriteWhole(path, part);
        files << path;
    }
    return files;
}

// ---- pressure data ----

QString SafeMobilePictureName(const QString& name) {
    // The name comes from the phone and is stored as a file name, so one with a path separator, a
    // colon or a NUL is refused whole rather than repaired. The length is tested after trimming:
    // 64 characters pass, 65 do not.
    const QString n = name.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains('/') ||
        n.contains('\\') || n.contains(':') || n.contains(QChar(0)) || n.size() > 64)
        return {};
    return n;
}

namespace {

struct TCaptureFrames {
    QJsonArray frames; // the frames used
    QByteArray picture;
};

// The cells of one frame, appended; checks the frame's geometry.
void AppendFrame(QByteArray& cells, const QJsonValue& frame, int nx, int ny) {
    // The outer array is the x direction and each inner array a column of ny values, so cells are
    // stored column after column. A frame of another size would shift all the cells after it,
    // hence the refusal.
    const QJsonArray columns = frame.toArray();
    if (!frame.isArray() || columns.size() != nx)
        throw TExchangeError(QT_TRANSLATE_NOOP(
            "TExchangeError", "Image de taille différente de la première : mesure refusée."));
    for (const QJsonValue& element : columns) {
        const QJsonArray values = element.toArray();
        if (!element.isArray() || values.size() != ny)
            throw TExchangeError(QT_TRANSLATE_NOOP(
                "TExchangeError", "Image de taille différente de la première : mesure refusée."));
        for (const QJsonValue& v : values) {
            const std::optional<qint64> n = ValueInteger(v);
            if (!n)
                throw TExchangeError(
                    QT_TRANSLATE_NOOP("TExchangeError", "Valeur de capteur illisible : mesure refusée."));
            // One byte per cell: 300 is stored as 255 and -4 as 0. Only a value that is not an
            // integer refuses the measurement.
            cells.append(char(std::clamp<qint64>(*n, 0, 255)));
        }
    }
}

QByteArray DecodePicture(const QJsonValue& media) {
    const QString text = media.toString();
    if (text.isEmpty()) return {};
    // The text may be a data URL, whose header ends at the first comma; the base64 alphabet has no
    // comma, so bare base64 is left whole. An absent picture is not an error, but a damaged one
    // is.
    const qsizetype comma = text.indexOf(',');
    const QByteArray base64 = (comma < 0 ? text : text.mid(comma + 1)).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw TExchangeError(
            QT_TRANSLATE_NOOP("TExchangeError", "Photo de la capture illisible : mesure refusée."));
    return *decoded;
}

} // namespace

// Builds the binary payload of one measurement and compresses it last. Type 0 gives "S", 1 gives
// "D" with one capture per foot, 2 gives "P"; anything else, or a capture that does not fit,
// throws and refuses the measurement as a whole.
TMobilePayload DecodeMobileMeasure(const QJsonObject& measure, double sorvanVersion, bool center) {
    TMobilePayload out;
    const std::optional<qint64> type = ValueInteger(measure.value(QStringLiteral("Type")));
    const qint64 plate = ValueInteger(measure.value(QStringLiteral("TypePlate"))).value_or(0);
    if (!type || *type < 0 || *type > 2)
        throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Type de mesure inconnu : mesure refusée."));
    // This kind returns with its type alone, before the captures are looked at. Its empty data
    // makes the import take the image count from frequency and duration instead.
    if (sorvanVersion > 2 && *type == 2 && plate == 17) {
        out.type = QStringLiteral("C");
        return out;
    }
    out.type = *type == 0 ? QStringLiteral("S") : *type == 1 ? QStringLiteral("D") : QStringLiteral("P");

    const QJsonArray captures = measure.value(QStringLiteral("CapturesDTO")).toArray();
    // A type 1 measurement needs both feet, left then right; captures beyond the needed number are
    // ignored.
    const int needed = *type == 1 ? 2 : 1;
    if (captures.size() < needed)
        throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Capture manquante : mesure refusée."));
    std::vector<QJsonArray> frames;
    for (int c = 0; c < needed; ++c) {
        const QJsonArray all = captures.at(c).toObject().value(QStringLiteral("Frames")).toArray();
        if (all.isEmpty())
            throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Capture sans image : mesure refusée."));
        // The first frame of a capture of two or more is not part of the recording.
        frames.push_back(all.size() >= 2 ? QJsonArray(all) : all);
        // A single frame is kept, so no list of frames is ever empty here.
        if (all.size() >= 2) frames.back().removeFirst();
    }
    // Tested after the first frame was dropped, so a static capture of one or two frames passes
    // and one of three is refused.
    if (*type == 0 && frames[0].size() != 1)
        throw TExchangeError(
            QT_TRANSLATE_NOOP("TExchangeError", "Capture statique de plusieurs images : mesure refusée."));

    // The first frame fixes the geometry, which must fit the plate it is stored for.
    const QJsonArray first =
        captures.at(0).toObject().value(QStringLiteral("Frames")).toArray().at(0).toArray();
    const int nx = int(first.size());
    const int ny = first.isEmpty() ? 0 : int(first.at(0).toArray().size());
    // The plate is chosen from the number of columns alone: 40 gives 1519, 48 gives 1515, any
    // other 1521. PlateSensors then gives the limits that the frame must not exceed; a smaller
    // frame is accepted.
    out.idPla = nx == 40 ? 1519 : nx == 48 ? 1515 : 1521;
    int plateX = 0, plateY = 0;
    PlateSensors(out.idPla, plateX, plateY);
    if (nx < 1 || ny < 1 || nx > plateX || ny > plateY)
        throw TExchangeError(
            QT_TRANSLATE_NOOP("TExchangeError", "Image plus grande que la plateforme : mesure refusée."));
    // Depends on the plate type sent by the phone, not on the plate chosen above; a missing type
    // counts as 0 and gives 100.
    const int pitch = (plate == 15 || plate == 17) ? 80 : plate == 21 ? 78 : 100;

    // Nine bytes: the version, then the two dimensions and the pitch for each direction, each on
    // 16 bits.
    auto imageHeader = [&](QByteArray& b, int version) {
        b.append(char(version));
        PutU16(b, nx);
        PutU16(b, ny);
        PutU16(b, pitch);
        PutU16(b, pitch);
    };
    QByteArray payload;
    payload.append(char(1));
    // A static payload is the leading 1, one header and the cells: 1 + 9 + 2304 = 2314 bytes for
    // 48 x 48. The others have, per recording, a version byte, a 32-bit frame count and one header
    // before all the frames: three such frames in one recording take 1 + 1 + 4 + 9 + 6912 = 6927
    // bytes.
    if (*type == 0) {
        imageHeader(payload, 0);
        AppendFrame(payload, frames[0].at(0), nx, ny);
        out.nbImages = 1;
    } else {
        for (int c = 0; c < needed; ++c) {
            payload.append(char(c)); // recording version: 0 left (or only), 1 right
            PutU32(payload, frames[c].size());
            imageHeader(payload, 1);
            for (const QJsonValue& f : frames[c])
                AppendFrame(payload, f, nx, ny);
            out.nbImages += int(frames[c].size());
        }
    }
    for (int c = 0; c < needed; ++c) {
        QByteArray picture = DecodePicture(captures.at(c).toObject().value(QStringLiteral("Media")));
        (c == 0 ? out.pictureLeft : out.pictureRight) = std::move(picture);
    }

    // Centring is done by the acquisition classes themselves: the payload is read back as a
    // measurement of its type, centred and written out again. The byte layout above must therefore
    // stay the one ReadFromStream expects.
    if (center) {
        std::unique_ptr<TAcquisition> acq = TgAcquisition::Create(out.type);
        QBuffer buffer(&payload);
        buffer.open(QIODevice::ReadOnly);
        acq->ReadFromStream(buffer);
        if (auto* s = dynamic_cast<TAcqStatique*>(acq.get()); s && s->sample) {
            s->sample->Center(true, true);
        } else if (auto* d = dynamic_cast<TAcqDynamique*>(acq.get())) {
            d->SampleLeft.Center(true, true, nullptr);
            d->SampleRight.Center(true, true, nullptr);
        } else if (auto* r = dynamic_cast<TAcqRecording*>(acq.get())) {
            r->SampleList.Center(true, true, nullptr);
        }
        payload = TgAcquisition::Payload(*acq);
    }
    out.data = TgAcquisition::Compress(payload);
    return out;
}

// ---- import ----

namespace {

// A phone's name as the patient row stores it: without control characters (a NUL ends
// nothing: what follows it is kept), cut to its column.
QString StoredName(const QString& column, const QString& name) {
    QString clean;
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) clean += c;
    return StoredText(QStringLiteral("PATIENT"), column, clean);
}

// A name as the practitioner can read it: its control characters shown as "?".
QString Printable(const QString& name) {
    QString shown = name;
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char('?');
    return shown;
}

} // namespace

std::optional<std::pair<QString, QString>> MatchMobilePatient(const QSqlDatabase& db, const QString& nom,
                                                              const QString& prenom) {
    // Compares without regard to case and returns the names as the database spells them, from the
    // lowest key when several match. A failed query gives null, like no match. The names pass
    // through StoredName first because the rows hold the cut form.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT \"NOM\", \"PRENOM\" FROM \"PATIENT\" WHERE UPPER(\"NOM\") = ? AND "
                             "UPPER(\"PRENOM\") = ? ORDER BY \"PK_PAT\""));
    q.addBindValue(StoredName(QStringLiteral("NOM"), nom).toUpper());
    q.addBindValue(StoredName(QStringLiteral("PRENOM"), prenom).toUpper());
    if (!q.exec() || !q.next()) return std::nullopt;
    return std::make_pair(q.value(0).toString(), q.value(1).toString());
}

namespace {

// Imports one patient within the caller's transaction. Database errors leave as exceptions and
// give up the whole patient, while an unreadable measurement is only noted and the next one goes
// on.
class TPatientImport {
public:
    TPatientImport(const QSqlDatabase& db, const TMobileImportOptions& options, double sorvanVersion,
                   TMobileImportResult& result)
        : db_(db), options_(options), version_(sorvanVersion), result_(result) {}

    // The database cannot undo files. Unless Keep() was called, the pictures written for this
    // patient are removed, so that a failed import leaves none without a row.
    ~TPatientImport() {
        if (!kept_)
            for (const QString& f : written_)
                QFile::remove(f);
    }
    void Keep() { kept_ = true; }

    // The patient row is found or added first because the examinations refer to its key; a patient
    // without measurements is therefore added too.
    void Run(const TMobilePatient& p) {
        const qint64 patient = FindOrAddPatient(p);
        for (const QJsonValue& m : p.measures)
            Measure(p, patient, m.toObject());
    }

private:
    qint64 FindOrAddPatient(const TMobilePatient& p) {
        // Names longer than their columns are stored cut, without their control characters:
        // look for them as they were stored.
        const QString nom = StoredName(QStringLiteral("NOM"), p.nom);
        const QString prenom = StoredName(QStringLiteral("PRENOM"), p.prenom);
        QSqlQuery q(db_);
        q.prepare(QStringLiteral(
            "SELECT \"PK_PAT\", \"BIRTHDT\" FROM \"PATIENT\" WHERE \"NOM\" = ? AND \"PRENOM\" = ? "
            "ORDER BY \"PK_PAT\""));
        q.addBindValue(nom);
        q.addBindValue(prenom);
        if (!q.exec())
            throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Lecture des patients impossible."));
        while (q.next()) {
            const QDate birth = q.value(1).toDate();
            // Two unknown birth dates count as equal, but an unknown one does not match a known
            // one: a phone patient without a birth date gets a new row beside a namesake who has
            // one.
            if (birth == p.birth || (!birth.isValid() && !p.birth.isValid())) return q.value(0).toLongLong();
        }
        // Nobody of that name with that birth date: a patient of its own, never another's record.
        const qint64 key = NextGeneratorValue(db_, SchemaTable(QStringLiteral("PATIENT")).generator);
        TRowValues row;
        row[QStringLiteral("PK_PAT")] = key;
        row[QStringLiteral("DATE_PAT")] = options_.today;
        row[QStringLiteral("FK_USE")] = options_.user;
        row[QStringLiteral("NOM")] = nom;
        row[QStringLiteral("PRENOM")] = prenom;
        row[QStringLiteral("BIRTHDT")] = p.birth.isValid() ? QVariant(p.birth) : QVariant();
        // True only when the age on the day of import is above AgeAdulte; an unknown birth date
        // gives false.
        row[QStringLiteral("CLASSE")] = p.birth.isValid() && CalculAge(p.birth, options_.today) > AgeAdulte;
        row[QStringLiteral("POINTURE")] = RealOrNull(p.pointure);
        row[QStringLiteral("TAILLE")] = IntegerOrNull(p.taille);
        row[QStringLiteral("POIDS")] = IntegerOrNull(p.poids);
        InsertRow(db_, QStringLiteral("PATIENT"), row);
        ++result_.newPatients;
        if (nom != p.nom || prenom != p.prenom)
            result_.changedNames << QCoreApplication::translate("TMobileImport",
                                                                "« %1 %2 » enregistré sous « %3 %4 »")
                                        .arg(Printable(p.nom), Printable(p.prenom), nom, prenom);
        // Kept so that PatientRow can fill the first examination without reading back the row just
        // inserted.
        patientRow_ = row;
        return key;
    }

    TRowValues PatientRow(qint64 patient) {
        // An empty cache reads as key 0, so the first call for an existing patient goes to the
        // database and later ones do not.
        if (patientRow_.value(QStringLiteral("PK_PAT")).toLongLong() != patient) {
            const auto rows =
                SelectRows(db_, QStringLiteral("PATIENT"),
                           {"PK_PAT", "CLASSE", "POIDS", "TAILLE", "POINTURE"}, "PK_PAT", patient);
            patientRow_ = rows.isEmpty() ? TRowValues() : rows.first();
        }
        return patientRow_;
    }

    // Checks come before writing: date, examination of the day, duplicate, captures, decoding.
    // Only then are rows inserted, so a refused measurement leaves no empty examination behind.
    void Measure(const TMobilePatient& p, qint64 patient, const QJsonObject& m) {
        const QString when = ValueText(m.value(QStringLiteral("Date")));
        const QDate date = MobileDate(when);
        const QTime time = MobileTime(when);
        const QString label = QStringLiteral("%1 %2, mesure du %3").arg(p.nom, p.prenom, when);
        if (!date.isValid() || !time.isValid()) {
            result_.failures << label + QStringLiteral(" : date illisible.");
            return;
        }
        // The examination of that day, else a new one with its assessment.
        bool existed = false;
        qint64 exam = 0;
        {
            QSqlQuery q(db_);
            q.prepare(
                QStringLiteral("SELECT \"PK_EXA\" FROM \"EXAMEN\" WHERE \"FK_PAT\" = ? AND \"DATE_EXA\" = ? "
                               "ORDER BY \"PK_EXA\""));
            q.addBindValue(patient);
            q.addBindValue(date);
            if (!q.exec())
                throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Lecture des examens impossible."));
            if (q.next()) {
                existed = true;
                exam = q.value(0).toLongLong();
            }
        }
        // A measurement at the same time in that examination counts as already imported, which
        // lets the phone send the same data twice. Two measurements of the same second within one
        // transfer count as one for the same reason.
        if (existed) {
            QSqlQuery q(db_);
            q.prepare(
                QStringLiteral("SELECT COUNT(*) FROM \"MESURE\" WHERE \"FK_EXA\" = ? AND \"HEURE\" = ?"));
            q.addBindValue(exam);
            q.addBindValue(time);
            if (!q.exec() || !q.next())
                throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Lecture des mesures impossible."));
            if (q.value(0).toInt() > 0) {
                ++result_.skippedMeasures;
                return;
            }
        }
        if (!m.value(QStringLiteral("CapturesDTO")).isArray()) {
            ++result_.skippedMeasures;
            return;
        }
        TMobilePayload payload;
        try {
            const QString type = ValueText(m.value(QStringLiteral("Type")));
            const bool dynamic = type.trimmed() == QLatin1String("1");
            // Type 1 is centred whatever the option says; the others follow autoCenter.
            payload = DecodeMobileMeasure(m, version_, dynamic || options_.autoCenter);
        } catch (const std::exception& e) {
            result_.failures << label + QStringLiteral(" : ") + QString::fromUtf8(e.what());
            return;
        }
        if (!existed) {
            const TRowValues pat = PatientRow(patient);
            exam = NextGeneratorValue(db_, SchemaTable(QStringLiteral("EXAMEN")).generator);
            TRowValues e;
            e[QStringLiteral("PK_EXA")] = exam;
            e[QStringLiteral("FK_PAT")] = patient;
            e[QStringLiteral("DATE_EXA")] = date;
            // The new examination takes a copy of the patient's values as they are stored now. For
            // a patient already known these are the database's, not those the phone sent.
            for (const char* c : {"CLASSE", "POIDS", "TAILLE", "POINTURE"})
                e[QLatin1String(c)] = pat.value(QLatin1String(c));
            InsertRow(db_, QStringLiteral("EXAMEN"), e);
            TRowValues b;
            b[RowIdColumn] = NextGeneratorValue(db_, RowIdGenerator);
            b[QStringLiteral("FK_EXA")] = exam;
            for (const char* c : {"USURE_AI_G", "USURE_AI_D", "USURE_AE_G", "USURE_AE_D", "USURE_PI_G",
                                  "USURE_PI_D", "USURE_PE_G", "USURE_PE_D", "CHAUSS_SPORT", "CHAUSS_VILLE",
                                  "CHAUSS_TALON", "CHAUSS_PLAT", "CHAUSS_MES", "CHAUSS_MEDI", "CHAUSS_AUTRE"})
                b[QLatin1String(c)] = false;
            InsertRow(db_, QStringLiteral("BILAN"), b);
            ++result_.newExams;
        }

        const qint64 mes = NextGeneratorValue(db_, SchemaTable(QStringLiteral("MESURE")).generator);
        const qint64 freq = ValueInteger(m.value(QStringLiteral("Freq"))).value_or(0);
        const qint64 duration = ValueInteger(m.value(QStringLiteral("Duration"))).value_or(0);
        TRowValues row;
        row[QStringLiteral("PK_MES")] = mes;
        row[QStringLiteral("FK_EXA")] = exam;
        row[QStringLiteral("HEURE")] = time;
        row[QStringLiteral("TYPE")] = payload.type;
        row[QStringLiteral("FREQUENCE")] = int(std::clamp<qint64>(freq, 0, 32767));
        // Frequency 100, duration 5 and a payload of 480 images give NBIMAGE 480 and DUREE 5000;
        // without a payload NBIMAGE is 100 * 5 = 500. A frequency of 0 or an unreadable one stores
        // a duration of 0.
        if (freq != 0) {
            // The images the payload holds, whatever the phone's frequency and duration say.
            row[QStringLiteral("NBIMAGE")] = payload.data.isEmpty() ? freq * duration : payload.nbImages;
            row[QStringLiteral("DUREE")] = std::clamp<qint64>(duration * 1000, 0, 0x7FFFFFFF);
        } else {
            row[QStringLiteral("NBIMAGE")] = payload.data.isEmpty() ? 1 : payload.nbImages;
            row[QStringLiteral("DUREE")] = 0;
        }
        row[QStringLiteral("NOTE")] = ValueText(m.value(QStringLiteral("Note")));
        if (!payload.data.isEmpty()) {
            row[QStringLiteral("DATA")] = payload.data;
            row[QStringLiteral("ID_PLA")] = payload.idPla;
        }
        const QDir movies(options_.moviesFolder);
        // The measurement's key makes the file name unique: key 12 gives "media12r.jpeg" for the
        // right side. The path is noted in written_ once the file is whole, so the destructor can
        // remove it.
        auto storePicture = [&](const QByteArray& bytes, const char* side, const char* column) {
            const QString name = QStringLiteral("media%1%2.jpeg").arg(mes).arg(QLatin1String(side));
            WriteWhole(movies.filePath(name), bytes);
            written_ << movies.filePath(name);
            row[QLatin1String(column)] = name;
        };
        // One picture at most is stored: the right one first, else the left. Without either, only
        // the file name the phone gave is recorded, and no file is written here.
        if (!payload.pictureRight.isEmpty())
            storePicture(payload.pictureRight, "r", "VIDEO_RIGHT");
        else if (!payload.pictureLeft.isEmpty())
            storePicture(payload.pictureLeft, "l", "VIDEO_LEFT");
        else if (const QString photo = SafeMobilePictureName(ValueText(m.value(QStringLiteral("Photo"))));
                 !photo.isEmpty())
            row[QStringLiteral("VIDEO_LEFT")] = photo;
        InsertRow(db_, QStringLiteral("MESURE"), row);
        ++result_.newMeasures;
    }

    QSqlDatabase db_;
    const TMobileImportOptions& options_;
    double version_;
    // Refers to the attempt of the caller, who drops it when the patient fails.
    TMobileImportResult& result_;
    TRowValues patientRow_;
    QStringList written_;
    bool kept_ = false;
};

} // namespace

// Each patient stands alone: when the second of three fails, the first and third stay imported and
// the failure is added to the list. Progress is reported after every patient, failed or not,
// counting from 1.
TMobileImportResult ImportMobilePatients(TDbSession& session, const TMobileData& data,
                                         const TMobileImportOptions& options,
                                         const std::function<void(int)>& progress) {
    TMobileImportResult result;
    int done = 0;
    for (const TMobilePatient& p : data.patients) {
        // The counts go to a copy that replaces the result only after the commit. A patient given
        // up halfway thus adds nothing to the totals, and the notes on its single measurements go
        // with the copy.
        TMobileImportResult attempt = result;
        try {
            TTransaction transaction(session);
            TPatientImport run(session.Database(), options, data.sorvanVersion, attempt);
            run.Run(p);
            transaction.Commit();
            // Must follow Commit: if the commit throws, the pictures are still removed. The import
            // object is declared after the transaction, so its destructor runs first.
            run.Keep();
            result = attempt;
        } catch (const std::exception& e) {
            result.failures << QStringLiteral("%1 %2 : %3").arg(p.nom, p.prenom, QString::fromUtf8(e.what()));
        }
        if (progress) progress(++done);
    }
    return result;
}
