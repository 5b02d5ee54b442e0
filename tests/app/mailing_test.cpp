// Mail-merge and invoicing exports of a small practice database.
#include "app/records/mailing.h"

#include "app/db/database.h"
#include "dbtest_util.h"
#include "loadmesure_util.h"
#include "model/settings.h"
#include "platform/spreadsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// Names with apostrophes and accents; one patient without address, one without examinations.
class Mailing : public DatabaseFixture {
protected:
    // The examination rows carry no patient key, so the order of the calls matters: the expected
    // files show each examination under the patient added just before it, and the tBilan row under
    // the examination added just before it. A row moved elsewhere in this method would change its
    // owner.
    void SetUp() override {
        DatabaseFixture::SetUp();
        // Fixes how dates are written, so that the expected texts can hold 30/06/2022 whatever the
        // locale of the machine running the tests.
        fSettings = QLocale(QLocale::French, QLocale::France);
        entorse = AddRow(*data->tPath, {{"NOM", "Entorse"}});
        hallux = AddRow(*data->tPath, {{"NOM", "Hallux"}});
        dupont = AddRow(*data->tPres, {{"NOM", "DUPONT"}});
        // MARTIN prescribes nothing: no examination below refers to this row.
        AddRow(*data->tPres, {{"NOM", "MARTIN"}});

        bernard = AddRow(*data->tPat, {{"NOM", "BERNARD"}, {"PRENOM", "Luc"}, {"MAIL", "luc@example.org"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2022, 6, 30)}, {"INTITULE", "Semelles"}, {"FK_PTH", hallux}});

        artagnan = AddRow(*data->tPat, {{"NOM", "D'ARTAGNAN"},
                                        {"PRENOM", "Hélène"},
                                        {"ADRESSE", "12 rue de l'Église"},
                                        {"CP", "25000"},
                                        {"VILLE", "Besançon"},
                                        {"BIRTHDT", QDate(1975, 3, 4)},
                                        {"TELPRV", "03 81 00 00 00"},
                                        {"MOBILE", "06 12 34 56 78"},
                                        {"MAIL", "helene@example.org"},
                                        {"NOTE", "Suivi trimestriel"}});
        // This one and the last of the three share the pathology Entorse, so a search by pathology
        // meets the patient twice and has to keep one key. The line break in the note tests how
        // the exports carry text of several lines.
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2024, 1, 10)},
                             {"INTITULE", "Bilan initial"},
                             {"FK_PTH", entorse},
                             {"FK_PRE", dupont},
                             {"NOTE", "Ligne 1\nLigne 2"}});
        // Has neither pathology nor prescriber. Its date is the latest of the three although it is
        // added second.
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2024, 5, 20)}, {"INTITULE", "Contrôle"}});
        AddRow(*data->tBilan, {{"INTERRO", "Douleur talon gauche"}});
        // Added last but the oldest, so the order of insertion (January 2024, May 2024, November
        // 2023) differs from the order the exports must give, which is newest first.
        AddRow(*data->tExa,
               {{"DATE_EXA", QDate(2023, 11, 2)}, {"INTITULE", "Première visite"}, {"FK_PTH", entorse}});

        // Without an examination, ZOLA gets a line in the mail merge but none in the invoicing
        // export, and any criterion on examinations leaves this patient out.
        zola = AddRow(*data->tPat, {{"NOM", "ZOLA"},
                                    {"PRENOM", "Émile"},
                                    {"ADRESSE", "1 place d'Armes"},
                                    {"CP", "75001"},
                                    {"VILLE", "Paris"}});
    }
    void TearDown() override {
        // An opener installed by a test may hold references to that test's local variables, so the
        // earlier one has to come back before the next test. An empty optional means that the test
        // replaced nothing.
        if (keepOpener) SetDocumentOpener(*keepOpener);
    }

    // Turns patient keys into surnames by moving the tPat cursor to each one. The names are sorted
    // because the criteria tests compare which patients were chosen, not their order; duplicates
    // are kept, so a patient chosen twice makes the comparison fail.
    std::vector<QString> Names(std::vector<QVariant> keys) {
        std::vector<QString> names;
        for (const auto& k : keys) {
            EXPECT_TRUE(data->tPat->Locate("PK_PAT", k));
            names.push_back(data->tPat->AsString("NOM"));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<TDocumentOpener> keepOpener; // the opener a test replaced
    QVariant entorse, hallux, dupont, bernard, artagnan, zola;
};

// Windows-1252 bytes of the expected files.
const QByteArray kMailMerge = "BERNARD;Luc;;;\r\n"
                              "D'ARTAGNAN;H\xe9l\xe8ne;12 rue de l'\xc9glise;25000;Besan\xe7on\r\n"
                              "ZOLA;\xc9mile;1 place d'Armes;75001;Paris\r\n";
// One record per examination, with the seven patient fields repeated on each and empty fields
// keeping their separators, which makes eleven fields in all. A record ends with CR LF, while the
// line break inside a note stays a bare LF. In editing these bytes, remember that a \x escape
// swallows every hex digit that follows it: a letter from a to f right after one needs the string
// split there.
const QByteArray kInvoicing =
    "BERNARD;Luc;;;;luc@example.org;;30/06/2022;Semelles;;\r\n"
    "D'ARTAGNAN;H\xe9l\xe8ne;04/03/1975;03 81 00 00 00;06 12 34 56 78;helene@example.org;Suivi trimestriel;"
    "20/05/2024;Contr\xf4le;Douleur talon gauche;\r\n"
    "D'ARTAGNAN;H\xe9l\xe8ne;04/03/1975;03 81 00 00 00;06 12 34 56 78;helene@example.org;Suivi trimestriel;"
    "10/01/2024;Bilan initial;;Ligne 1\nLigne 2\r\n"
    "D'ARTAGNAN;H\xe9l\xe8ne;04/03/1975;03 81 00 00 00;06 12 34 56 78;helene@example.org;Suivi trimestriel;"
    "02/11/2023;Premi\xe8re visite;;\r\n";

TEST_F(Mailing, TextFilesAreByteExact) {
    const TPubliCriteria all;
    // The same list of keys feeds both exports, so any difference between the two texts comes from
    // the last argument: false gives one line per patient, true one line per examination.
    const auto keys = PubliPatientKeys(*data, all);
    EXPECT_EQ(PubliText(*data, keys, false), kMailMerge);
    EXPECT_EQ(PubliText(*data, keys, true), kInvoicing);
    // The cursors stay on the last patient written.
    EXPECT_EQ(data->tPat->KeyValue(), zola);
}

// Compares sets of patients for each kind of criterion. In the date case with both ends included,
// 30/06/2022 is BERNARD's only date and 02/11/2023 the earliest of D'ARTAGNAN, so an excluded
// bound would lose one of them. For Hallux in 2024, BERNARD has the pathology but in 2022, and
// D'ARTAGNAN has the year but not the pathology, so nobody is left.
TEST_F(Mailing, CriteriaChooseEachPatientOnce) {
    struct Case {
        const char* name;
        // Filled by position: the kind of choice (0 everyone, 1 by pathology, 2 by prescriber),
        // the pathology key, the prescriber key, whether dates count, then the first and last day.
        TPubliCriteria c;
        // Must be listed in sorted order, as Names returns it. An empty list is a real
        // expectation: choosing by pathology with a null key gives nobody, not even the patient
        // whose examination has no pathology.
        std::vector<QString> expected;
    } cases[] = {
        {"all", {0, {}, {}, false, {}, {}}, {"BERNARD", "D'ARTAGNAN", "ZOLA"}},
        {"pathology, two examinations", {1, entorse, {}, false, {}, {}}, {"D'ARTAGNAN"}},
        {"prescriber", {2, {}, dupont, false, {}, {}}, {"D'ARTAGNAN"}},
        {"all in 2024", {0, {}, {}, true, QDate(2024, 1, 1), QDate(2024, 12, 31)}, {"D'ARTAGNAN"}},
        {"both ends included",
         {0, {}, {}, true, QDate(2022, 6, 30), QDate(2023, 11, 2)},
         {"BERNARD", "D'ARTAGNAN"}},
        {"pathology in 2024", {1, entorse, {}, true, QDate(2024, 1, 1), QDate(2024, 12, 31)}, {"D'ARTAGNAN"}},
        {"other pathology in 2024", {1, hallux, {}, true, QDate(2024, 1, 1), QDate(2024, 12, 31)}, {}},
        {"no such pathology", {1, {}, {}, false, {}, {}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names(PubliPatientKeys(*data, c.c)), c.expected);
    }
}

// Rows of the first worksheet as text, and whether the cells of columns C and H are text cells.
QStringList MailingRows(const QString& path) {
    // Reads the workbook as a plain zip of XML, so the check does not lean on the code that wrote
    // it. The output is the number of sheets, then one line per row: columns A to K joined by
    // bars, then the number format ids of C and H after a #. A cell that is absent gives an empty
    // text and no id, so a row ending in 49,49 has both cells present even when C is empty. The
    // raw string ends at the first closing bracket followed by a double quote, which the script
    // must therefore not contain.
    const char* script = R"(
import sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
strings = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        strings.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
xfs = [int(x.get('numFmtId', '0')) for x in ET.fromstring(z.read('xl/styles.xml')).find('m:cellXfs', ns)]
sheets = [n for n in z.namelist() if n.startswith('xl/worksheets/sheet')]
# One output layer only: print() would hold its line back behind the rows written below.
sys.stdout.buffer.write(b'%d\n' % len(sheets))
for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}row' % ns['m']):
    cells = {}
    fmts = []
    for c in row.findall('m:c', ns):
        col = ''.join(ch for ch in c.get('r') if ch.isalpha())
        v = c.find('m:v', ns)
        text = strings[int(v.text)] if (c.get('t') == 's' and v is not None) else (v.text if v is not None else '')
        cells[col] = text
        if col in ('C', 'H'):
            fmts.append(str(xfs[int(c.get('s', '0'))]))
    line = '|'.join(cells.get(ch, '') for ch in 'ABCDEFGHIJK')
    sys.stdout.buffer.write((line.replace('\n', '\\n') + ' #' + ','.join(fmts) + '\n').encode('utf-8'))
)";
    QProcess p;
    // With -c the script itself is the argument, and the path after it arrives as sys.argv[1].
    p.start("python3", {"-c", script, path});
    // Also false when python3 cannot be started. The expectation does not stop the function, so
    // the caller then compares against whatever output there is.
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Only the end of the output gives an empty part: every row line holds at least its bars, and
    // line breaks inside cells were escaped by the script, so one list entry is one row.
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST_F(Mailing, InvoicingWorkbookReadsBack) {
    const QString path = tmp.filePath("facture.xlsx");
    WriteFactureWorkbook(*data, PubliPatientKeys(*data, TPubliCriteria{}), path);
    const QString prefix =
        "D'ARTAGNAN|Hélène|04/03/1975|03 81 00 00 00|06 12 34 56 78|helene@example.org|Suivi trimestriel|";
    // The headings carry format 0 (general) and the data rows 49, the built-in text format, in
    // columns C and H: dates are stored as the text shown and a spreadsheet does not reinterpret
    // them.
    const QStringList expected = {
        "1",
        "Nom|Prénom|Date de nais.|Fixe|Mobile|E-mail|Notes du patient|Date|Titre|Interrogatoire|Notes de "
        "l'examen #0,0",
        "BERNARD|Luc||||luc@example.org||30/06/2022|Semelles|| #49,49",
        prefix + "20/05/2024|Contrôle|Douleur talon gauche| #49,49",
        prefix + "10/01/2024|Bilan initial||Ligne 1\\nLigne 2 #49,49",
        prefix + "02/11/2023|Première visite|| #49,49",
    };
    // Joined into one string so that a mismatch is reported as a line by line difference.
    EXPECT_EQ(MailingRows(path).join("\n").toStdString(), expected.join("\n").toStdString());
    // The key list is empty, so only the missing folder can cause the exception.
    EXPECT_THROW(WriteFactureWorkbook(*data, {}, tmp.filePath("missing/folder/x.xlsx")), PubliWriteError);
}

TEST_F(Mailing, WindowWritesTheChosenFile) {
    XL_OK = true;
    struct Case {
        const char* name;
        bool facture;
        QByteArray expected;
    } cases[] = {{"mail merge", false, kMailMerge}, {"invoicing text", true, kInvoicing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XL_OK = !c.facture; // no workbook writer: the invoicing text instead
        const QString path = tmp.filePath(QString("out_%1.txt").arg(c.facture));
        // The window is never deleted here: it disposes of itself once closed, and the QPointer
        // becomes null when that has happened.
        QPointer<TfmPubli> w = new TfmPubli(*data);
        w->show();
        w->Facture->setChecked(c.facture);
        // Must be set up before the click, because the handler has to be waiting when the save
        // dialog appears.
        WhenModal([path](QWidget* dlg) {
            auto* fd = qobject_cast<QFileDialog*>(dlg);
            ASSERT_NE(fd, nullptr);
            fd->selectFile(path);
            // Goes through QDialog because accept() is protected in QFileDialog.
            static_cast<QDialog*>(fd)->accept();
        });
        QTest::mouseClick(w->B_OK, Qt::LeftButton);
        EXPECT_EQ(w->result(), QDialog::Accepted);
        EXPECT_EQ(w->WrittenFile, path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is opened without the Text flag, so the CR LF pairs are compared as they were
        // written.
        EXPECT_EQ(f.readAll(), c.expected);
        // Deferred deletions are not carried out by themselves while no event loop runs; until
        // this call the window still exists, which is why its result and WrittenFile could be read
        // above.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }
}

TEST_F(Mailing, WindowChoicesCancelDatesAndWorkbook) {
    // Criterion by pathology, the pathology chosen from the list; typed keys do nothing.
    QPointer<TfmPubli> w = new TfmPubli(*data);
    w->show();
    EXPECT_TRUE(w->cbPath->isHidden());
    w->rbPath->click();
    EXPECT_FALSE(w->cbPath->isHidden());
    EXPECT_TRUE(w->cbPres->isHidden());
    EXPECT_EQ(w->cbPath->currentText(), "Entorse");
    QTest::keyClicks(w->cbPath, "H");
    EXPECT_EQ(w->cbPath->currentText(), "Entorse");
    // Cancelled save dialog: nothing written, the window closes.
    WhenModal([](QWidget* dlg) { static_cast<QDialog*>(dlg)->reject(); });
    QTest::mouseClick(w->B_OK, Qt::LeftButton);
    EXPECT_TRUE(w->WrittenFile.isEmpty());
    // A cancelled save dialog counts as cancelling the window too, unlike the wrong date further
    // down, which leaves it open.
    EXPECT_EQ(w->result(), QDialog::Rejected);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A blank start date: the message, and the window stays open.
    w = new TfmPubli(*data);
    w->show();
    // Both date fields are still empty here, which only matters once this box is ticked.
    w->cbDate->setChecked(true);
    QString message;
    AnswerMessage(message);
    QTest::mouseClick(w->B_OK, Qt::LeftButton);
    EXPECT_EQ(message, QString("Format incorrect pour les dates ... Corrigez S.V.P. !"));
    EXPECT_TRUE(w->isVisible());

    // Invoicing with the workbook writer: a workbook, opened at once, for the date range.
    XL_OK = true;
    QString opened;
    // Records the path in place of launching a viewer, and keeps the former opener for TearDown.
    keepOpener = SetDocumentOpener([&](const QString& p) {
        opened = p;
        return true;
    });
    KXdocPath = tmp.path();
    w->meDateDeb->setText("01/01/2024");
    w->meDateFin->setText("31/12/2024");
    w->Facture->setChecked(true);
    QTest::mouseClick(w->B_OK, Qt::LeftButton);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened, w->WrittenFile);
    EXPECT_TRUE(opened.endsWith(".xlsx"));
    const QStringList rows = MailingRows(opened);
    // The range 2024 holds two of D'ARTAGNAN's examinations, yet the one of 02/11/2023 is written
    // as well: the dates choose patients, and each chosen patient is exported with all
    // examinations. That makes 1 + 1 + 3 lines. The assertion also protects the index 2 used next.
    ASSERT_EQ(rows.size(), 5); // sheet count, headings, the three examinations of the range's patient
    EXPECT_TRUE(rows[2].startsWith("D'ARTAGNAN|Hélène|")) << rows[2].toStdString();
    KXdocPath.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Mailing, InvoicingBoxFollowsTheSettingsFile) {
    // Ends with a slash because the file name is appended to it directly.
    ExePath = tmp.path() + "/";
    IniFileName = "vantrid10.ini";
    struct Case {
        // A missing file and a missing key differ: with no file the invoicing box shows, while a
        // file without the Facture key hides it.
        const char* content; // null: no settings file
        bool visible;
    } cases[] = {{nullptr, true},
                 {"[Options]\r\nFacture=1\r\n", true},
                 {"[Options]\r\nFacture=0\r\n", false},
                 {"[Main]\r\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        // Clears what the previous case wrote, otherwise a case without a file would read it.
        QFile::remove(ExePath + IniFileName);
        if (c.content) {
            QFile f(ExePath + IniFileName);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        TfmPubli w(*data);
        // Asks isHidden because the window is never shown: isVisible would be false in all four
        // cases.
        EXPECT_EQ(!w.Facture->isHidden(), c.visible);
    }
}

} // namespace
