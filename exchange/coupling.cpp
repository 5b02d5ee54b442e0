/*
 * Applies patient commands found in text files to the PATIENT table, and writes a patient out as
 * such a command. CheckExchangeFile drives the reading: it takes a file's bytes, deletes the file,
 * has a TCommandList parse them and then calls ProcessCommand. Parsing puts refused records in
 * Errors and applying puts problems in Warnings, so one bad command does not stop the rest. Both
 * loaders run CheckCommand before they convert the numbers. WriteToFile goes the other way, in the
 * line layout that LoadFromBytes reads.
 */
#include "exchange/coupling.h"

#include "app/db/database.h"
#include "exchange/texts.h"
#include "model/inifile.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <cmath>

namespace {

// The whole text is taken either as UTF-8 or as Windows-1252. An "é" stored as the single byte E9
// before a plain letter is not valid UTF-8, so one such name switches the entire file to
// Windows-1252.
QString Decode(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(b);
    if (!utf8.hasError()) return text;
    return FromWindows1252(b);
}

// A number with either decimal separator; empty is 0. False when the text is not a number.
bool ParseNumber(const QString& text, double& value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    QString c = t;
    // 72,5 becomes 72.5. Thousands separators are not supported: 1.234,5 becomes 1.234.5 and is
    // refused.
    c.replace(',', '.');
    bool ok = false;
    value = c.toDouble(&ok);
    return ok && std::isfinite(value);
}

QDate ParseDate(const QString& text) {
    const QString t = text.trimmed();
    QStringList formats;
    const QString shortFormat = fSettings.dateFormat(QLocale::ShortFormat);
    // A short format with a two-digit year is left out, as it leaves the century open. The first
    // format that fits wins: 03/04/2001 is 4 March if fSettings gives MM/dd/yyyy, and 3 April
    // under dd/MM/yyyy.
    if (shortFormat.contains(QLatin1String("yyyy"))) formats << shortFormat;
    formats << QStringLiteral("dd/MM/yyyy") << QStringLiteral("d/M/yyyy") << QStringLiteral("yyyy-MM-dd");
    for (const QString& f : formats) {
        const QDate d = QDate::fromString(t, f);
        // A date before 1850 or more than a year ahead counts as unread, and the next format is
        // tried. If none fits, the null date returned makes CheckCommand refuse the record.
        if (d.isValid() && d.year() >= 1850 && d <= QDate::currentDate().addYears(1)) return d;
    }
    return {};
}

// Checks the texts against the PATIENT columns they go to; empty when they fit.
QString TooLong(const TCommand& c) {
    const std::pair<const char*, const QString*> fields[] = {
        {"NOM", &c.Name},      {"PRENOM", &c.FirstName}, {"ADRESSE", &c.Adress},
        {"VILLE", &c.City},    {"CP", &c.CityCode},      {"TELPRV", &c.Phone},
        {"MOBILE", &c.Mobile}, {"MAIL", &c.Email},       {"BIRTHPLACE", &c.BirthPlace}};
    const TTableDef& pat = SchemaTable(QStringLiteral("PATIENT"));
    for (const auto& [column, value] : fields) {
        const TColumnDef* def = pat.Column(QString::fromLatin1(column));
        // A column that has no size in the schema is not limited here, and a text of exactly the
        // column's size passes.
        if (def && def->size > 0 && StoredLength(*value) > def->size)
            return TCouplingTx::tr("%1 trop long (%2 caractères au plus)")
                .arg(QLatin1String(column))
                .arg(def->size);
    }
    return {};
}

// The checks of one command's numbers and texts; empty when it may be applied.
QString CheckCommand(const TCommand& c, double sex, double weight, double height, double foot) {
    // The first failed check is the one reported. Zero passes in the four ranges because an empty
    // field parses to it. Sex codes from 3 to 9 pass too, and ProcessCommand stores them as a
    // blank.
    if (c.Name.trimmed().isEmpty()) return TCouplingTx::tr("nom manquant");
    if (!c.BirthDate.isValid()) return TCouplingTx::tr("date de naissance illisible");
    if (sex < 0 || sex > 9) return TCouplingTx::tr("sexe invalide");
    if (weight < 0 || weight > 1000) return TCouplingTx::tr("poids invalide");
    if (height < 0 || height > 300) return TCouplingTx::tr("taille invalide");
    if (foot < 0 || foot > 100) return TCouplingTx::tr("pointure invalide");
    return TooLong(c);
}

// Failure shows in error alone: empty bytes with an empty error mean an empty file.
QByteArray ReadWhole(const QString& path, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = TCouplingTx::tr("%1 illisible : %2").arg(path, f.errorString());
        return {};
    }
    if (f.size() > kCouplingFileLimit) {
        error = TCouplingTx::tr("%1 trop grand (%2 octets)").arg(path).arg(f.size());
        return {};
    }
    // One byte more than the limit is asked for, so a file that has grown since the size test is
    // still caught.
    QByteArray bytes = f.read(kCouplingFileLimit + 1);
    if (bytes.size() > kCouplingFileLimit) {
        error = TCouplingTx::tr("%1 trop grand").arg(path);
        return {};
    }
    return bytes;
}

} // namespace

QString NotFoundMsg() {
    switch (CurLg) {
    case 12:
        return QStringLiteral("Introuvable : ");
    case 7:
        return QStringLiteral("Nicht gefunden : ");
    case 10:
        return QStringLiteral("No encontrado : ");
    default:
        return QStringLiteral("Not found : ");
    }
}

QString MaleLetter() {
    return CurLg == 10 ? QStringLiteral("H") : QStringLiteral("M");
}

QString FemaleLetter() {
    return CurLg == 7 ? QStringLiteral("W") : CurLg == 10 ? QStringLiteral("M") : QStringLiteral("F");
}

int TCommandList::Add(TCommand command) {
    // ProcessCommand looks names up by exact comparison, so they are held in the same upper-case
    // form in which it stores them.
    command.Name = command.Name.toUpper();
    commands_.push_back(std::move(command));
    return Count() - 1;
}

void TCommandList::LoadFromBytes(const QByteArray& bytes) {
    // The pair \r\n comes first in the pattern; matched as two separate line ends it would add an
    // empty line and shift the fields.
    QStringList lines = Decode(bytes).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int recordNo = 0;
    while (!lines.isEmpty()) {
        // Only a line that is exactly # ends a record. The last record may lack it: the remaining
        // lines are then taken together and the loop ends.
        int end = static_cast<int>(lines.indexOf(QStringLiteral("#")));
        const bool closed = end >= 0;
        if (!closed) end = static_cast<int>(lines.size());
        QStringList rec = lines.mid(0, end);
        lines = closed ? lines.mid(end + 1) : QStringList();
        bool blank = true;
        for (const QString& l : rec)
            blank = blank && l.trimmed().isEmpty();
        if (blank) continue;
        ++recordNo;
        // Numbered from 1. A line past the end of the record reads as empty, so short records need
        // no bounds checks.
        auto line = [&rec](int n) { return rec.value(n - 1); };
        auto refuse = [&](const QString& why) {
            Errors << TCouplingTx::tr("EXCHANGE.TXT, enregistrement %1 (%2) ignoré : %3")
                          .arg(recordNo)
                          .arg(line(2).trimmed(), why);
        };
        const QString op = line(1);
        // The first character decides and its case counts: "Ajout" is taken as A, "a" is refused.
        // The emptiness test must stay first, since at(0) needs a character.
        if (op.isEmpty() || !QStringLiteral("AMSR").contains(op.at(0))) {
            refuse(QStringLiteral("code d'opération \"%1\" inconnu").arg(op));
            continue;
        }
        TCommand c;
        c.OpCode = op.at(0);
        c.Name = line(2).trimmed();
        c.FirstName = line(3).trimmed();
        c.BirthDate = ParseDate(line(4));
        double sex = 0, weight = 0, height = 0, foot = 0;
        bool numbers =
            ParseNumber(line(5), sex) && ParseNumber(line(6), weight) && ParseNumber(line(7), height);
        // A record of up to seven lines stops at the height: the foot size stays 0 and the address
        // fields are not read.
        if (rec.size() >= 8) {
            numbers = numbers && ParseNumber(line(8), foot);
            c.Adress = line(9);
            c.City = line(10);
            c.CityCode = line(11);
            c.Phone = line(12);
            c.Mobile = line(13);
            c.Email = line(14);
            c.Note = line(15);
            int flag = 0;
            if (!line(16).trimmed().isEmpty() && !TIniFile::ParseInteger(line(16).trimmed(), flag)) {
                refuse(QStringLiteral("ligne 16 \"%1\" n'est pas un entier").arg(line(16)));
                continue;
            }
            // WriteToFile puts 17 lines before the #, the birth place last. At another length the
            // field is left unset.
            if (rec.size() == 17) c.BirthPlace = line(17);
        }
        if (!numbers) {
            refuse(TCouplingTx::tr("nombre illisible"));
            continue;
        }
        // Done before the length check because upper case can be longer: "Weiß" has 4 characters,
        // "WEISS" has 5.
        c.Name = c.Name.toUpper();
        // The ranges first: only numbers within them are converted.
        if (const QString why = CheckCommand(c, sex, weight, height, foot); !why.isEmpty()) {
            refuse(why);
            continue;
        }
        c.Sex = static_cast<std::uint16_t>(vantri::RoundHalfEven(sex));
        c.Weight = static_cast<float>(weight);
        c.Height = static_cast<std::uint16_t>(vantri::RoundHalfEven(height));
        c.FootSize = static_cast<float>(foot);
        Add(std::move(c));
    }
}

// Gives at most one command, with the code A, which ProcessCommand turns into an update when the
// patient exists. Missing texts read as empty and missing numbers as 0, but a missing name or
// birth date refuses the file.
void TCommandList::LoadFromIniBytes(const QByteArray& bytes) {
    // The text is decoded once and handed to the INI reader in UTF-8 with its byte order mark.
    QTemporaryFile copy;
    if (!copy.open()) {
        Errors << TCouplingTx::tr("COUPLAGE.INI : copie temporaire impossible");
        return;
    }
    copy.write("\xEF\xBB\xBF" + Decode(bytes).toUtf8());
    // Closing flushes the text before TIniFile opens the file by name; the file itself lasts until
    // copy is destroyed.
    copy.close();
    const TIniFile ini(copy.fileName());
    auto read = [&ini](const char* section, const char* key) {
        return ini.ReadString(QString::fromLatin1(section), QString::fromLatin1(key), QString());
    };
    TCommand c;
    c.OpCode = 'A';
    c.Cle = ini.ReadInteger(QStringLiteral("Patient"), QStringLiteral("CleUnique"), 0);
    c.Name = read("Patient", "Nom").toUpper();
    c.FirstName = read("Patient", "Prenom");
    const QString birth = read("Patient", "DateNaissance");
    // 19800131 is 31 January 1980. With another length the date stays unset and CheckCommand
    // refuses the command.
    if (birth.size() == 8) c.BirthDate = QDate::fromString(birth, QStringLiteral("yyyyMMdd"));
    double sex = 0, weight = 0, height = 0, foot = 0;
    const bool numbers = ParseNumber(read("Patient", "Sexe"), sex) &&
                         ParseNumber(read("DossierMedical", "Poids"), weight) &&
                         ParseNumber(read("DossierMedical", "Taille"), height) &&
                         ParseNumber(read("DossierMedical", "Pointure"), foot);
    c.Adress = (read("Patient", "Adr1") + ' ' + read("Patient", "Adr2")).trimmed();
    c.CityCode = read("Patient", "CP");
    c.City = read("Patient", "Ville");
    c.Phone = read("Patient", "Tel1");
    c.Mobile = read("Patient", "Tel3");
    c.Email = read("Patient", "Email");
    // An INI value fits on one line, so ## stands for a line break in the note.
    c.Note = read("Patient", "Remarque").replace(QStringLiteral("##"), QStringLiteral("\r\n"));
    c.BirthPlace = read("Patient", "LieuNaissance");
    QString why = numbers ? CheckCommand(c, sex, weight, height, foot) : TCouplingTx::tr("nombre illisible");
    if (!why.isEmpty()) {
        Errors << TCouplingTx::tr("COUPLAGE.INI (%1) ignoré : %2").arg(c.Name, why);
        return;
    }
    c.Sex = static_cast<std::uint16_t>(vantri::RoundHalfEven(sex));
    c.Weight = static_cast<float>(weight);
    c.Height = static_cast<std::uint16_t>(vantri::RoundHalfEven(height));
    c.FootSize = static_cast<float>(foot);
    Add(std::move(c));
}

// Commands are marked Done and counted whether or not they succeeded, so the result is the number
// of commands, not of changes made. data.tPat must not be null.
int TCommandList::ProcessCommand(TF_Data& data) {
    TDataTable& pat = *data.tPat;
    for (TCommand& c : commands_) {
        // The patient of exactly that name, first name and birth date.
        QSqlQuery q = data.Query();
        // When several patients match, the ORDER BY makes FIRST 1 pick the lowest PK_PAT, so
        // repeated runs choose the same one.
        q.prepare("SELECT FIRST 1 \"PK_PAT\" FROM \"PATIENT\" WHERE \"NOM\" = ? AND \"PRENOM\" = ? AND "
                  "\"BIRTHDT\" = ? "
                  "ORDER BY \"PK_PAT\"");
        q.addBindValue(c.Name);
        q.addBindValue(c.FirstName);
        q.addBindValue(c.BirthDate);
        QVariant key;
        if (q.exec() && q.next()) key = q.value(0);
        q.finish();
        const bool found = key.isValid() && pat.Locate(QStringLiteral("PK_PAT"), key);
        const QString who = c.Name + ' ' + c.FirstName;
        try {
            // A and M do the same: whether the patient was found, not the code, chooses between
            // update and insertion. FLAG records which it was, so an M for an unknown patient
            // stores A.
            if (c.OpCode == 'A' || c.OpCode == 'M') {
                if (found) {
                    pat.Edit();
                    pat.SetField(QStringLiteral("FLAG"), QStringLiteral("M"));
                } else {
                    pat.Append();
                    pat.SetField(QStringLiteral("DATE_PAT"), QDate::currentDate());
                    pat.SetField(QStringLiteral("FLAG"), QStringLiteral("A"));
                }
                pat.SetField(QStringLiteral("NOM"), c.Name);
                pat.SetField(QStringLiteral("PRENOM"), c.FirstName);
                pat.SetField(QStringLiteral("BIRTHDT"), c.BirthDate);
                pat.SetField(QStringLiteral("BIRTHPLACE"), c.BirthPlace);
                pat.SetField(QStringLiteral("SEXE"), c.Sex == 1   ? MaleLetter()
                                                     : c.Sex == 2 ? FemaleLetter()
                                                                  : QStringLiteral(" "));
                // These texts overwrite the stored ones even when empty, unlike the three measures
                // below.
                pat.SetField(QStringLiteral("ADRESSE"), c.Adress);
                pat.SetField(QStringLiteral("CP"), c.CityCode);
                pat.SetField(QStringLiteral("VILLE"), c.City);
                pat.SetField(QStringLiteral("TELPRV"), c.Phone);
                pat.SetField(QStringLiteral("MOBILE"), c.Mobile);
                pat.SetField(QStringLiteral("MAIL"), c.Email);
                pat.SetField(QStringLiteral("NOTE"), c.Note);
                // Zero means not given: a known patient keeps the stored value, and a new one gets
                // 55, 160 or 38. Weight 0 with height 180 for a known patient thus changes TAILLE
                // and leaves POIDS alone.
                if (c.Weight != 0)
                    pat.SetField(QStringLiteral("POIDS"), static_cast<int>(vantri::RoundHalfEven(c.Weight)));
                else if (!found)
                    pat.SetField(QStringLiteral("POIDS"), 55);
                if (c.Height != 0)
                    pat.SetField(QStringLiteral("TAILLE"), c.Height);
                else if (!found)
                    pat.SetField(QStringLiteral("TAILLE"), 160);
                if (c.FootSize != 0)
                    pat.SetField(QStringLiteral("POINTURE"), static_cast<double>(c.FootSize));
                else if (!found)
                    pat.SetField(QStringLiteral("POINTURE"), 38.0);
                pat.SetField(QStringLiteral("FLAG1"), c.Cle);
                pat.Post();
            } else if (c.OpCode == 'R') {
                if (!found) Warnings << NotFoundMsg() + who;
            } else if (c.OpCode == 'S') {
                if (found)
                    pat.Delete(); // with the examinations, measurements, documents and FPI
                else
                    Warnings << NotFoundMsg() + who;
            }
        } catch (const std::exception& e) {
            // Drops the half-filled row, so that the next command does not start inside an edit
            // still open.
            if (pat.Editing()) pat.Cancel();
            Warnings << QStringLiteral("%1 : %2").arg(who, QString::fromUtf8(e.what()));
        }
        c.Done = true;
    }
    return Count();
}

// Adds pat's current row to the file as one record. QSaveFile replaces the file as a whole, so the
// old bytes are read first and written back ahead of the new record.
void TCommandList::WriteToFile(QChar opCode, const QString& fileName, TDataTable& pat) {
    QByteArray existing;
    if (QFileInfo::exists(fileName)) {
        QString error;
        existing = ReadWhole(fileName, error);
        if (!error.isEmpty()) throw IniFileError(error.toStdString());
    }
    const QString sexe = pat.AsString(QStringLiteral("SEXE")).trimmed();
    QString note = pat.AsString(QStringLiteral("NOTE"));
    // The pair is replaced first so that a Windows line break in the note becomes one space, not
    // two.
    note.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    note.replace('\n', ' ');
    note.replace('\r', ' ');
    const QStringList lines = {
        QString(opCode),
        pat.AsString(QStringLiteral("NOM")),
        pat.AsString(QStringLiteral("PRENOM")),
        pat.FieldByName(QStringLiteral("BIRTHDT")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
        sexe.isEmpty()               ? QString()
        : sexe == QLatin1String("M") ? QStringLiteral("1")
                                     : QStringLiteral("2"),
        pat.AsString(QStringLiteral("POIDS")),
        pat.AsString(QStringLiteral("TAILLE")),
        pat.AsString(QStringLiteral("POINTURE")),
        pat.AsString(QStringLiteral("ADRESSE")),
        pat.AsString(QStringLiteral("VILLE")),
        pat.AsString(QStringLiteral("CP")),
        pat.AsString(QStringLiteral("TELPRV")),
        pat.AsString(QStringLiteral("MOBILE")),
        pat.AsString(QStringLiteral("MAIL")),
        note,
        QString::number(pat.AsInteger(QStringLiteral("FLAG2"))),
        pat.AsString(QStringLiteral("BIRTHPLACE")),
        QStringLiteral("#")};
    QString record;
    // Records are read by line position, so a line break inside a field would push the following
    // fields down.
    for (QString l : lines) {
        l.replace('\r', ' ');
        l.replace('\n', ' ');
        record += l + QStringLiteral("\r\n");
    }
    // The data goes to a temporary file that commit renames over the target, so a failed write
    // leaves the old file as it was.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        throw IniFileError(TCouplingTx::tr("Écriture de %1 impossible").arg(fileName).toStdString());
    // Access for the owner only, set before patient data is written.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(existing);
    out.write(ToWindows1252(record));
    if (!out.commit())
        throw IniFileError(TCouplingTx::tr("Écriture de %1 impossible").arg(fileName).toStdString());
}

// True when at least one command was read, even if applying it ended in a warning. A file with
// nothing but refused records yields messages and does not make the result true.
bool CheckExchangeFile(TF_Data& data, const QString& folder, QStringList* messages) {
    bool processed = false;
    const QDir dir(folder);
    // EXCHANGE.TXT goes first, so if both files name the same patient, the texts of COUPLAGE.INI
    // are the ones that remain.
    for (const QString& name : {QStringLiteral("EXCHANGE.TXT"), QStringLiteral("COUPLAGE.INI")}) {
        const QString path = dir.filePath(name);
        if (!QFileInfo(path).isFile()) continue;
        QString error;
        const QByteArray bytes = ReadWhole(path, error);
        // Read whole, then removed, so that a file is never processed twice.
        if (error.isEmpty() && !QFile::remove(path))
            error = TCouplingTx::tr("%1 ne peut être supprimé").arg(path);
        // Only this file is skipped; the other one is still tried. messages may be null, and the
        // errors are then dropped.
        if (!error.isEmpty()) {
            if (messages) *messages << error;
            continue;
        }
        TCommandList list;
        if (name == QLatin1String("EXCHANGE.TXT"))
            list.LoadFromBytes(bytes);
        else
            list.LoadFromIniBytes(bytes);
        const int count = list.ProcessCommand(data);
        processed = processed || count != 0;
        if (messages) *messages << list.Errors << list.Warnings;
    }
    return processed;
}
