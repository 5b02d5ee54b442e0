// Coupling files of practice software against a real database.
#include "app/dbtest_util.h"
#include "exchange/coupling.h"
#include "model/settings.h"
#include "model/textcodec.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// Feeds coupling records, as text or as files on disk, through TCommandList and CheckExchangeFile,
// then checks the rows left in the patient, examination and measurement tables. Record closes a
// list of field lines with a "#" line, so several records can be joined with + into one exchange
// text, and Full supplies ready-made fields. In the fixture, Run parses a text, applies it to the
// database and returns the list for its Errors and Warnings, while Patient reads a row back with a
// query of its own. CurLg is a global that the fixture sets before a test and restores after it.
QByteArray Record(const QStringList& lines) {
    return (lines.join("\r\n") + "\r\n#\r\n").toUtf8();
}

// Fields stand by position, so cutting the list at count drops the last ones: 7 ends with the
// height "165", 16 leaves out only the birth place, 17 keeps everything. The weight is "0", which
// stands for unknown.
QStringList Full(const QString& op, const QString& nom, const QString& birth, int count) {
    QStringList l = {op,      nom,     "Anne", birth,  "2",      "0",    "165", "39",    "3 rue B",
                     "Paris", "75001", "0102", "0607", "a@b.fr", "note", "4",   "Nantes"};
    return l.mid(0, count);
}

class CouplingTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // CurLg outlives the test, and SpanishLetters changes it to 10. Without this copy, put
        // back in TearDown, the value would carry over to other suites in the same program.
        savedLg = CurLg;
        CurLg = 12;
    }
    void TearDown() override { CurLg = savedLg; }

    // Parsing comes first and fills the list, then processing applies it to the database. Tests
    // that are about parsing alone call LoadFromBytes themselves and leave the database out.
    TCommandList Run(const QByteArray& exchangeTxt) {
        TCommandList list;
        list.LoadFromBytes(exchangeTxt);
        list.ProcessCommand(*data);
        return list;
    }
    // Without a birth date this returns the first row of that name, so pass the date when two
    // patients share a name. The number of bound values has to follow the query chosen here.
    QVariantMap Patient(const QString& nom, const QDate& birth = {}) {
        QSqlQuery q = data->Query();
        q.prepare(birth.isValid() ? "SELECT * FROM PATIENT WHERE NOM = ? AND BIRTHDT = ?"
                                  : "SELECT * FROM PATIENT WHERE NOM = ?");
        q.addBindValue(nom);
        if (birth.isValid()) q.addBindValue(birth);
        QVariantMap m;
        // A failed query or an unknown name leaves the map empty. Reading a field from it then
        // gives empty text or 0, so such an expectation does not by itself prove that the row
        // exists.
        if (q.exec() && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                m[q.record().fieldName(i)] = q.value(i);
        return m;
    }
    int savedLg = 0;
};

} // namespace

TEST_F(CouplingTest, AddThenRequireFindsTheNewPatient) {
    // The name is added in lower case and required in upper case. Both records go in one run, so
    // the second must find the row that the first has just stored.
    const TCommandList l = Run(Record({"A", "martin", "Paul", "03/04/1980", "1", "80", "180"}) +
                               Record({"R", "MARTIN", "Paul", "03/04/1980", "1", "80", "180"}));
    EXPECT_TRUE(l.Errors.isEmpty()) << l.Errors.join(';').toStdString();
    EXPECT_TRUE(l.Warnings.isEmpty()) << l.Warnings.join(';').toStdString();
    EXPECT_EQ(Count("PATIENT"), 1);
    const QVariantMap p = Patient("MARTIN");
    EXPECT_EQ(p["PRENOM"].toString(), "Paul");
    // The day comes first in the text: 03/04/1980 is 3 April.
    EXPECT_EQ(p["BIRTHDT"].toDate(), QDate(1980, 4, 3));
    EXPECT_EQ(p["SEXE"].toString(), "M");
    EXPECT_EQ(p["POIDS"].toInt(), 80);
    EXPECT_EQ(p["FLAG"].toString(), "A");
    // Short form: shoe size 38 for a new patient, no address, key 0.
    EXPECT_EQ(p["POINTURE"].toDouble(), 38.0);
    EXPECT_TRUE(p["ADRESSE"].toString().isEmpty());
    EXPECT_EQ(p["FLAG1"].toInt(), 0);
    EXPECT_EQ(data->tPat->AsString("NOM"), "MARTIN") << "the required patient is current";
}

TEST_F(CouplingTest, BadRecordsAreReportedAndTheFollowingOnesStillCount) {
    // One fault per record: a lower-case command, 31 February, a word for a number, a name of 40
    // letters. That makes four errors, and only the fifth record reaches the table.
    const TCommandList l = Run(Record({"a", "LOWER", "X", "01/01/1990", "1", "70", "170"}) +
                               Record({"A", "NODATE", "X", "31/02/1990", "1", "70", "170"}) +
                               Record({"A", "NONUMBER", "X", "01/01/1990", "un", "70", "170"}) +
                               Record({"A", QString(40, 'L'), "X", "01/01/1990", "1", "70", "170"}) +
                               Record({"A", "GOOD", "X", "01/01/1990", "1", "0", "170"}));
    EXPECT_EQ(l.Errors.size(), 4) << l.Errors.join('\n').toStdString();
    EXPECT_EQ(Count("PATIENT"), 1);
    // Weight 0 is unknown: a new patient gets the default, not 1 kg.
    EXPECT_EQ(Patient("GOOD")["POIDS"].toInt(), 55);
}

// Numbers out of their range are refused before anything converts them (no value wraps into a
// 16-bit sex or height, nothing overflows on the way).
TEST_F(CouplingTest, NumbersOutOfRangeAreRefusedBeforeConversion) {
    // The last member is the text expected in the error. 65537 is 65536 + 1 and would wrap to the
    // valid sex 1 in 16 bits; 65706 is 65536 + 170 and would wrap to the height 170. 1e39 fits a
    // double but exceeds the largest float, about 3.4e38.
    const struct {
        const char *sex, *weight, *height, *foot, *why;
    } cases[] = {
        {"1e300", "70", "170", "40", "sexe invalide"},    {"-1e300", "70", "170", "40", "sexe invalide"},
        {"65537", "70", "170", "40", "sexe invalide"},    {"1", "1e300", "170", "40", "poids invalide"},
        {"1", "-1e39", "170", "40", "poids invalide"},    {"1", "70", "1e300", "40", "taille invalide"},
        {"1", "70", "65706", "40", "taille invalide"},    {"1", "70", "-1e300", "40", "taille invalide"},
        {"1", "70", "170", "1e300", "pointure invalide"}, {"1", "70", "170", "1e39", "pointure invalide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sex) + " " + c.weight + " " + c.height + " " + c.foot);
        // The text is loaded but not processed, so the refusal has to come from the parser.
        TCommandList l;
        l.LoadFromBytes(Record({"A", "RANGE", "X", "01/01/1990", c.sex, c.weight, c.height, c.foot}));
        EXPECT_EQ(l.Count(), 0);
        // Must be an ASSERT: Errors[0] below needs an entry.
        ASSERT_EQ(l.Errors.size(), 1);
        EXPECT_TRUE(l.Errors[0].contains(c.why)) << l.Errors[0].toStdString();
    }
    // The largest values in range go through whole.
    TCommandList l;
    l.LoadFromBytes(Record({"A", "RANGE", "X", "01/01/1990", "2", "1000", "300", "100"}));
    ASSERT_EQ(l.Count(), 1) << l.Errors.join(';').toStdString();
    EXPECT_EQ(l[0].Height, 300);
    EXPECT_EQ(l[0].Sex, 2);
}

TEST_F(CouplingTest, BirthPlaceOnlyFromSeventeenLines) {
    Run(Record(Full("A", "SIXTEEN", "01/02/1960", 16)) + Record(Full("A", "SEVENTEEN", "01/02/1960", 17)));
    EXPECT_TRUE(Patient("SIXTEEN")["BIRTHPLACE"].toString().isEmpty());
    EXPECT_EQ(Patient("SEVENTEEN")["BIRTHPLACE"].toString(), "Nantes");
    EXPECT_EQ(Patient("SEVENTEEN")["ADRESSE"].toString(), "3 rue B");
    EXPECT_EQ(Patient("SEVENTEEN")["POINTURE"].toDouble(), 39.0);
    EXPECT_EQ(Patient("SEVENTEEN")["SEXE"].toString(), "F");
}

TEST_F(CouplingTest, ModifyAndDeleteNeedNamesAndBirthDate) {
    // The twin has the same name and first name as the target, so only the birth date tells them
    // apart.
    const QVariant twin =
        AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Anne"}, {"BIRTHDT", QDate(1950, 1, 1)}});
    const QVariant target = AddRow(
        *data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Anne"}, {"BIRTHDT", QDate(1960, 2, 1)}, {"POIDS", 61}});
    // The rows added to tExa and tMes name no parent; they attach to the current record. The
    // patient must therefore be located before its examination is added, and the measurement
    // belongs to the examination added just before it.
    data->tPat->Locate("PK_PAT", twin);
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2020, 1, 1)}});
    data->tPat->Locate("PK_PAT", target);
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2021, 1, 1)}});
    AddRow(*data->tMes, {{"TYPE", "S"}});

    // Modify with weight 0 keeps the weight; the twin is untouched.
    TCommandList m = Run(Record(Full("M", "DURAND", "01/02/1960", 17)));
    EXPECT_EQ(Patient("DURAND", QDate(1960, 2, 1))["POIDS"].toInt(), 61);
    EXPECT_EQ(Patient("DURAND", QDate(1960, 2, 1))["VILLE"].toString(), "Paris");
    EXPECT_EQ(Patient("DURAND", QDate(1960, 2, 1))["FLAG"].toString(), "M");
    EXPECT_TRUE(Patient("DURAND", QDate(1950, 1, 1))["VILLE"].isNull());

    // Delete of a birth date nobody has: nothing goes, even with a DURAND current.
    data->tPat->Locate("PK_PAT", twin);
    // Seven lines are enough for a delete. The date matches neither patient, which gives one
    // warning.
    TCommandList none = Run(Record(Full("S", "DURAND", "05/05/1955", 7)));
    EXPECT_EQ(none.Warnings.size(), 1);
    EXPECT_EQ(Count("PATIENT"), 2);

    // Exact delete: the patient with its examination and measurement.
    Run(Record(Full("S", "durand", "01/02/1960", 7)));
    // The lower-case name still finds the target. Examinations fall from 2 to 1 and measurements
    // from 1 to 0.
    EXPECT_EQ(Count("PATIENT"), 1);
    EXPECT_EQ(Count("EXAMEN"), 1);
    EXPECT_EQ(Count("MESURE"), 0);
    EXPECT_EQ(Count("PATIENT", "PK_PAT = ?", {twin}), 1);
}

TEST_F(CouplingTest, SpanishLetters) {
    // The stored letter depends on CurLg: here sex 2 gives "M" and 1 gives "H", whereas with 12 it
    // is sex 1 that gives "M".
    CurLg = 10;
    Run(Record({"A", "GARCIA", "Lola", "01/01/1990", "2", "60", "160"}) +
        Record({"A", "LOPEZ", "Juan", "01/01/1990", "1", "60", "160"}));
    EXPECT_EQ(Patient("GARCIA")["SEXE"].toString(), "M");
    EXPECT_EQ(Patient("LOPEZ")["SEXE"].toString(), "H");
    EXPECT_EQ(NotFoundMsg(), "No encontrado : ");
}

TEST_F(CouplingTest, TextIsUtf8OrWindows1252) {
    Run(Record({"A", "Émile", "Zoé", "01/01/1990", "1", "60", "160"}));
    // Record encodes as UTF-8, so this text is written out by hand and converted. It needs its own
    // run because one text has one encoding. The upper-casing must cover accented letters as well.
    Run(ToWindows1252("A\r\nçà\r\nHélène\r\n01/01/1991\r\n2\r\n60\r\n160\r\n#\r\n"));
    EXPECT_EQ(Patient("ÉMILE")["PRENOM"].toString(), "Zoé");
    EXPECT_EQ(Patient("ÇÀ")["PRENOM"].toString(), "Hélène");
}

TEST_F(CouplingTest, CouplageIni) {
    QTemporaryDir dir;
    // The file is closed when f goes out of scope, so its content is on disk before
    // CheckExchangeFile reads it. An ASSERT in here leaves only the lambda, not the test.
    auto write = [&](const QByteArray& text) {
        QFile f(dir.filePath("COUPLAGE.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Eight digits as required, but 30 February does not exist.
    write("[Patient]\r\nCleUnique=77\r\nNom=petit\r\nPrenom=Léa\r\nSexe=2\r\nDateNaissance=20010230\r\n");
    QStringList messages;
    EXPECT_FALSE(CheckExchangeFile(*data, dir.path(), &messages)) << "impossible date";
    EXPECT_EQ(messages.size(), 1);
    // A refused file is removed too, so it has to be written again for the next case.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("COUPLAGE.INI")));
    write("[Patient]\r\nNom=petit\r\nDateNaissance=2001-02-03\r\n");
    messages.clear();
    EXPECT_FALSE(CheckExchangeFile(*data, dir.path(), &messages)) << "ten characters";
    // Covers the conversions: an empty weight gives the default 55, "36,5" with a comma gives
    // 36.5, the two address lines are joined with a space, "##" becomes a line break and CleUnique
    // lands in FLAG1.
    write("[Patient]\r\nCleUnique=77\r\nNom=petit\r\nPrenom=Léa\r\nSexe=2\r\nDateNaissance=20010203\r\n"
          "Adr1=1 "
          "rue\r\nAdr2=bis\r\nRemarque=un##deux\r\n[DossierMedical]\r\nPoids=\r\nTaille=150\r\nPointure=36,"
          "5\r\n");
    EXPECT_TRUE(CheckExchangeFile(*data, dir.path()));
    const QVariantMap p = Patient("PETIT");
    EXPECT_EQ(p["PRENOM"].toString(), "Léa");
    EXPECT_EQ(p["BIRTHDT"].toDate(), QDate(2001, 2, 3));
    EXPECT_EQ(p["POIDS"].toInt(), 55);
    EXPECT_EQ(p["TAILLE"].toInt(), 150);
    EXPECT_EQ(p["POINTURE"].toDouble(), 36.5);
    EXPECT_EQ(p["ADRESSE"].toString(), "1 rue bis");
    EXPECT_EQ(p["NOTE"].toString(), "un\r\ndeux");
    EXPECT_EQ(p["FLAG1"].toInt(), 77);
}

TEST_F(CouplingTest, ExchangeFileIsReadWholeThenRemovedAndOversizedFilesAreRefused) {
    QTemporaryDir dir;
    EXPECT_FALSE(CheckExchangeFile(*data, dir.path()));
    {
        QFile f(dir.filePath("EXCHANGE.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The unknown command in the middle costs one message; the records on both sides are
        // stored and the call still returns true.
        f.write(Record({"A", "ONE", "X", "01/01/1990", "1", "60", "160"}) + Record({"Z"}) +
                Record({"A", "TWO", "X", "01/01/1990", "1", "60", "160"}));
    }
    QStringList messages;
    EXPECT_TRUE(CheckExchangeFile(*data, dir.path(), &messages));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Count("PATIENT"), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("EXCHANGE.TXT")));
    {
        QFile f(dir.filePath("EXCHANGE.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size to be refused.
        f.write(QByteArray(kCouplingFileLimit + 1, 'A'));
    }
    messages.clear();
    EXPECT_FALSE(CheckExchangeFile(*data, dir.path(), &messages));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Count("PATIENT"), 2);
}

TEST_F(CouplingTest, WrittenRecordIsPrivateAndReadsBack) {
    AddRow(*data->tPat, {{"NOM", "BERNARD"},
                         {"PRENOM", "Eve"},
                         {"BIRTHDT", QDate(1975, 12, 24)},
                         {"SEXE", "F"},
                         {"POIDS", 58},
                         {"TAILLE", 168},
                         {"POINTURE", 38.5},
                         {"NOTE", "a\r\nb"},
                         {"BIRTHPLACE", "Brest"}});
    QTemporaryDir dir;
    const QString file = dir.filePath("EXCHANGE.TXT");
    TCommandList::WriteToFile('M', file, *data->tPat);
    // The second call appends, so the file holds M and then R, in the order read back below.
    TCommandList::WriteToFile('R', file, *data->tPat);
    // Neither group nor others may read or write the file, since it holds patient data.
    EXPECT_EQ(QFile::permissions(file) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TCommandList l;
    l.LoadFromBytes(f.readAll());
    EXPECT_TRUE(l.Errors.isEmpty()) << l.Errors.join(';').toStdString();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0].OpCode, QChar('M'));
    EXPECT_EQ(l[0].BirthDate, QDate(1975, 12, 24));
    EXPECT_EQ(l[0].Sex, 2);
    // 38.5 has an exact float value, so plain equality works.
    EXPECT_EQ(l[0].FootSize, 38.5f);
    // A field takes one line in the record, so the break in the note is written as a space; a real
    // break would shift the fields after it.
    EXPECT_EQ(l[0].Note, "a b");
    EXPECT_EQ(l[0].BirthPlace, "Brest");
    EXPECT_EQ(l[1].OpCode, QChar('R'));
}
