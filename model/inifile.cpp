/*
 * Treats an INI file as a list of text lines. A read parses the bytes, finds the section header,
 * then the key below it; a write loads the lines from disk, changes the ones concerned and saves
 * the whole list in the file's encoding. Hold() keeps raw bytes that reads parse instead of the
 * file; writes ignore them and drop them before saving.
 */
#include "model/inifile.h"

#include "model/textcodec.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <limits>

namespace {

// Chosen from the first bytes of the file; Ansi, meaning Windows-1252, is the case without a byte
// order mark.
enum class Encoding { Ansi, Utf8Bom, Utf16Bom };

// The encoding travels with the lines so that save() can write back what parse() found.
struct IniText {
    QStringList lines;
    Encoding encoding = Encoding::Ansi;
};

// The bytes of a file; empty for a missing or unreadable file.
QByteArray readBytes(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

IniText parse(const QByteArray& bytes) {
    IniText t;
    if (bytes.isEmpty()) return t;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        t.encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        t.encoding = Encoding::Utf16Bom;
        QStringDecoder dec(QStringConverter::Utf16LE);
        text = dec(bytes.mid(2));
    } else {
        text = FromWindows1252(bytes);
    }
    // Splitting at "\n" and dropping a trailing "\r" accepts both kinds of line break; save() then
    // ends every line with "\r\n".
    t.lines = text.split(QLatin1Char('\n'));
    for (QString& l : t.lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // A final line break does not start one more line.
    if (!t.lines.isEmpty() && t.lines.last().isEmpty()) t.lines.removeLast();
    return t;
}

// Held bytes win over the disk. Writers leave `held` out, so they change the file's current
// content and not an older reading.
IniText load(const QString& fileName, const std::shared_ptr<const QByteArray>& held = nullptr) {
    return parse(held ? *held : readBytes(fileName));
}

// Changes `t.encoding` when a character does not fit Windows-1252.
void save(const QString& fileName, IniText& t) {
    QString text;
    for (const QString& l : t.lines)
        text += l + QStringLiteral("\r\n");
    QByteArray bytes;
    if (t.encoding == Encoding::Ansi) {
        bool lossless = true;
        bytes = ToWindows1252(text, &lossless);
        if (!lossless) t.encoding = Encoding::Utf8Bom;
    }
    // A separate test, not an else: the branch above may just have switched the encoding to UTF-8.
    if (t.encoding == Encoding::Utf8Bom) {
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    } else if (t.encoding == Encoding::Utf16Bom) {
        // The encoder adds no byte order mark by default, so it is put in front by hand.
        QStringEncoder enc(QStringConverter::Utf16LE);
        bytes = QByteArray("\xFF\xFE") + QByteArray(enc(text));
    }
    QSaveFile f(fileName);
    // The order matters: commit() is reached only when every byte was accepted; otherwise the
    // temporary file is discarded and the old one stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        // not a user text: its file is named to the user in the user's language; what() goes to the trace
        throw IniFileError("Unable to write to " + fileName.toStdString(), fileName);
}

// "[ A ] x" gives "A", and "[A" without its bracket gives "A" too. `name` is left alone when the
// line is no header.
bool sectionName(const QString& line, QString& name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return true;
}

// Splits at the first "=", so "a=b=c" is key "a" with value "b=c". A line without "=" is not a key
// and is passed over.
bool keyValue(const QString& line, QString& key, QString& value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('['))) return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the header line of the first section of that name, or -1.
qsizetype findSection(const QStringList& lines, const QString& section) {
    QString name;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (sectionName(lines[i], name) && sameName(name, section.trimmed())) return i;
    return -1;
}

// One past the last line of the section whose header is at index header.
qsizetype sectionEnd(const QStringList& lines, qsizetype header) {
    QString name;
    qsizetype i = header + 1;
    while (i < lines.size() && !sectionName(lines[i], name))
        ++i;
    return i;
}

// Takes the -1 of findSection() as it is, so callers can nest the two calls without a check
// between them.
qsizetype findKey(const QStringList& lines, qsizetype header, const QString& ident) {
    if (header < 0) return -1;
    const qsizetype end = sectionEnd(lines, header);
    QString key, value;
    for (qsizetype i = header + 1; i < end; ++i)
        if (keyValue(lines[i], key, value) && sameName(key, ident.trimmed())) return i;
    return -1;
}

// A lone quote or an unmatched pair stays, and only the outer pair goes: quotes further inside are
// part of the value.
QString unquote(const QString& v) {
    if (v.size() >= 2 && v.front() == v.back() &&
        (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
        return v.mid(1, v.size() - 2);
    return v;
}

// Each character is replaced by itself, so "\r\n" becomes two blanks.
QString singleLine(QString v) {
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

} // namespace

// For a missing file this holds empty bytes, not a null pointer, so later reads still answer from
// the reading and do not go back to the disk.
void TIniFile::Hold() {
    held_ = std::make_shared<const QByteArray>(readBytes(fileName_));
}

// `value` is written only when the result is true.
bool TIniFile::ParseInteger(const QString& text, int& value) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty()) return false;
    // Checked by hand because toLongLong() would accept a further sign: after the one removed
    // above, "--5" must fail.
    for (QChar c : t)
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c)))) return false;
    bool ok = false;
    const qlonglong magnitude = t.toLongLong(&ok, base);
    if (!ok) return false;
    // The magnitude is never negative here, so negating it cannot overflow.
    const qlonglong v = negative ? -magnitude : magnitude;
    // Hexadecimal texts of eight digits stand for the 32-bit pattern ("$FFFFFFFF" is -1).
    if (base == 16 && !negative && v <= 0xFFFFFFFFLL && v > std::numeric_limits<int>::max()) {
        // "$80000000" becomes -2147483648. A signed "-$FFFFFFFF" does not come here and fails the
        // range test below.
        value = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}

// The default stands for an absent key only; a key with nothing after "=" gives an empty string.
QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
    const IniText t = load(fileName_, held_);
    const qsizetype k = findKey(t.lines, findSection(t.lines, Section), Ident);
    if (k < 0) return Default;
    QString key, value;
    keyValue(t.lines[k], key, value);
    return unquote(value);
}

// An absent key reads as an empty text, which ParseInteger() refuses, so absent, empty and
// malformed values all end in the default.
int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
    int v = 0;
    return ParseInteger(ReadString(Section, Ident, QString()), v) ? v : Default;
}

// Only integers count: the word "true" is not a number and gives the default.
bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

// Thousands separators are not understood: "1.234,5" becomes "1.234.5", fails to convert and gives
// the default.
double TIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const {
    QString s = ReadString(Section, Ident, QString()).trimmed();
    // Files written on systems with a decimal comma hold "12,5".
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : Default;
}

// Three cases: a missing section is appended with its key at the end of the file, an existing key
// has its line replaced, and a new key is inserted into its section.
void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    IniText t = load(fileName_);
    const QString line = Ident.trimmed() + QLatin1Char('=') + singleLine(Value);
    const qsizetype header = findSection(t.lines, Section);
    if (header < 0) {
        t.lines << QLatin1Char('[') + Section.trimmed() + QLatin1Char(']') << line;
    } else if (const qsizetype k = findKey(t.lines, header, Ident); k >= 0) {
        QString key, old;
        keyValue(t.lines[k], key, old);
        // Keeps the key's spelling from the file, not the caller's, while blanks around "=" are
        // lost.
        t.lines[k] = key + QLatin1Char('=') + singleLine(Value);
    } else {
        // Steps back over blank lines at the section's end, so the new key follows the last filled
        // line and the gap before the next header remains.
        qsizetype at = sectionEnd(t.lines, header);
        while (at > header + 1 && t.lines[at - 1].trimmed().isEmpty())
            --at;
        t.lines.insert(at, line);
    }
    // Dropped before saving, so reads go back to the disk even when save() throws.
    held_.reset();
    save(fileName_, t);
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Fifteen significant digits with a decimal point whatever the locale; large values may take an
// exponent, which ReadFloat() accepts.
void TIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value) {
    WriteString(Section, Ident, QString::number(Value, 'g', 15));
}

bool TIniFile::SectionExists(const QString& Section) const {
    return findSection(load(fileName_, held_).lines, Section) >= 0;
}

// A key with an empty value exists, which ReadString() with an empty default cannot tell.
bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    const IniText t = load(fileName_, held_);
    return findKey(t.lines, findSection(t.lines, Section), Ident) >= 0;
}

// A key that occurs twice is listed once, in its first spelling, matching the one ReadString()
// finds.
QStringList TIniFile::ReadSection(const QString& Section) const {
    const IniText t = load(fileName_, held_);
    QStringList keys;
    const qsizetype header = findSection(t.lines, Section);
    if (header < 0) return keys;
    QString key, value;
    for (qsizetype i = header + 1, end = sectionEnd(t.lines, header); i < end; ++i)
        if (keyValue(t.lines[i], key, value) &&
            std::none_of(keys.begin(), keys.end(), [&](const QString& k) { return sameName(k, key); }))
            keys << key;
    return keys;
}

// Sections of the same name are listed once, though only the first is searched for keys.
QStringList TIniFile::ReadSections() const {
    QStringList names;
    QString name;
    for (const QString& l : load(fileName_, held_).lines)
        if (sectionName(l, name) &&
            std::none_of(names.begin(), names.end(), [&](const QString& n) { return sameName(n, name); }))
            names << name;
    return names;
}

// Removes the first match only; a later duplicate then becomes the key that is read. Without a
// match nothing is written and a held reading stays.
void TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    IniText t = load(fileName_);
    const qsizetype k = findKey(t.lines, findSection(t.lines, Section), Ident);
    if (k < 0) return;
    t.lines.removeAt(k);
    held_.reset();
    save(fileName_, t);
}

// Takes the header and all lines up to the next header, comments and blank lines included, from
// the first section of that name.
void TIniFile::EraseSection(const QString& Section) {
    IniText t = load(fileName_);
    const qsizetype header = findSection(t.lines, Section);
    if (header < 0) return;
    t.lines.remove(header, sectionEnd(t.lines, header) - header);
    held_.reset();
    save(fileName_, t);
}
