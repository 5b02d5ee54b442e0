#pragma once
// The coupling files of practice software: "EXCHANGE.TXT" (records of patient commands: add,
// modify, delete, require) and "COUPLAGE.INI" (one patient to add), dropped into the link
// folder or the program folder, read into a command list and applied to the PATIENT table.
//
// The files are outside input: each is read whole (at most kCouplingFileLimit bytes) and
// removed before its commands run; a record that cannot be read is reported and skipped, the
// records after it still count. A modify or delete applies only to the patient of exactly
// that name, first name and birth date; deleting a patient deletes its examinations,
// measurements and documents as the program's own deletion does.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TF_Data;
class TDataTable;

inline constexpr qint64 kCouplingFileLimit = 1 << 20;

struct TCommand {
    QChar OpCode;  // 'A' add, 'M' modify (handled alike), 'S' delete, 'R' require
    int Cle = 0;   // the patient's key in the practice software
    QString Name;  // upper-cased
    QString FirstName;
    QDate BirthDate;
    std::uint16_t Sex = 0; // 1 male, 2 female
    float Weight = 0;      // kg, 0 unknown
    std::uint16_t Height = 0;
    float FootSize = 0;
    QString Adress, City, CityCode, Phone, Mobile, Email, Note, BirthPlace;
    bool Done = false;
};

class TCommandList {
public:
    // Appends a command with its name upper-cased; returns its index.
    int Add(TCommand command);
    void Clear() { commands_.clear(); }
    int Count() const { return static_cast<int>(commands_.size()); }
    const TCommand& operator[](int i) const { return commands_[static_cast<std::size_t>(i)]; }

    // Reads the records of "EXCHANGE.TXT" (UTF-8, or Windows-1252 when the bytes are not
    // UTF-8); a bad record goes to Errors.
    void LoadFromBytes(const QByteArray& bytes);
    // Reads "COUPLAGE.INI" content into one add command (or an error).
    void LoadFromIniBytes(const QByteArray& bytes);

    // Applies every command to the PATIENT table; returns the number of commands. Warnings
    // (patient not found, a command that could not be stored) go to Warnings.
    int ProcessCommand(TF_Data& data);

    // Appends one full record for the current PATIENT row of `pat` to `fileName` (created
    // when missing, readable by the user only, written through a temporary file).
    static void WriteToFile(QChar opCode, const QString& fileName, TDataTable& pat);

    QStringList Errors;
    QStringList Warnings;

private:
    std::vector<TCommand> commands_;
};

// Texts of the interface language (CurLg): not-found text, male and female letters.
QString NotFoundMsg();
QString MaleLetter();
QString FemaleLetter();

// Processes and removes "EXCHANGE.TXT", then "COUPLAGE.INI", of `folder`; true when either
// held a command. `messages` receives what the user must be told (bad records, patients not
// found, files that could not be read or removed).
bool CheckExchangeFile(TF_Data& data, const QString& folder, QStringList* messages = nullptr);
