#pragma once
// TIniFile: a settings file with the rules of Windows INI files, used for every INI file of
// the program ("vantrid10.ini", "options.ini", coupling and patient information files).
//
// - Section and key names compare without letter case; the first section and the first key
//   of a name are the ones read and written.
// - Reading a missing file gives every default and does not create the file.
// - Every write goes to the file at once, key by key: the other lines, comments and the
//   order of the file are kept. A file is rewritten through a temporary file, so a failed
//   write leaves the previous content in place, and raises IniFileError.
// - Text is in Windows-1252 unless the file starts with a UTF-8 or UTF-16 byte order mark.
//   A value that Windows-1252 cannot hold switches the file to UTF-8 with a byte order mark
//   instead of losing characters.
// - Values are read trimmed, and one pair of matching quotes around a value is removed.
//   Line breaks in a written value become blanks, so a value never adds lines or keys.
// - Booleans are written 1 and 0; read, 0 is false and any other integer true; integers
//   may be decimal or hexadecimal ("$1F", "0x1F"); a value that is not a number reads as the
//   default. Lines starting with ';' are comments.
// Every call reads the file again, so several objects on one file always agree; Hold() makes
// an object answer its reads from one reading (a whole file read at once).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class IniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    IniFileError(const std::string& what, QString file) : std::runtime_error(what), File(std::move(file)) {}
    QString File; // the file that could not be written; empty when not known
};

class TIniFile {
public:
    explicit TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    double ReadFloat(const QString& Section, const QString& Ident, double Default) const;

    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    void WriteFloat(const QString& Section, const QString& Ident, double Value);

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // Key names of a section, in file order; section names, in file order.
    QStringList ReadSection(const QString& Section) const;
    QStringList ReadSections() const;

    void DeleteKey(const QString& Section, const QString& Ident);
    void EraseSection(const QString& Section);

    // Integer text as the INI functions take it: optional sign, decimal or hexadecimal.
    static bool ParseInteger(const QString& text, int& value);

    // Reads the file once now: the reads of this object that follow answer from that reading
    // (a missing file reads as missing), until the object writes, which reads the file again.
    // For a whole file read key after key.
    void Hold();

private:
    QString fileName_;
    std::shared_ptr<const QByteArray> held_; // null: each read reads the file
};
