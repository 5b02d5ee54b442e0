// The spreadsheet layer: workbooks written through libxlsxwriter and read back by openpyxl,
// our own workbooks read back for appending, and the refusals that keep files intact.
#include "platform/spreadsheet.h"

#include "common/openpyxl_reader.h"
#include "common/tinydisk.h"
#include "platform/diskfull.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty bytes, so a missing path gives the same result
// before and after a refused load instead of failing the test.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertion returns from this helper only, so the calling test goes on after a failure. The
// bytes reach the disk when f is destroyed at the end.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The first sheet is a regular block with the kinds of value a patient sheet mixes: text, a
// number, a text that looks like a number, accents. The second has scattered cells with a tiny
// number, a control character and an overlong text. Several tests below rely on these exact
// positions and values.
TWorkbook SampleBook() {
    TWorkbook book;
    TWorksheet& a = book.AddSheet(QStringLiteral("Patient"));
    a.SetColumnWidth(1, 25);
    // The block starts at row 1, column 1. The empty fourth list still takes up a row, so
    // "Remarque" lands in row 5 and row 4 has no cells at all.
    a.WriteBlock(1, 1,
                 {{QStringLiteral("Nom"), QStringLiteral("DUPONT")},
                  {QStringLiteral("Taille"), 172.5},
                  {QStringLiteral("Pointure"), QStringLiteral("42,5")},
                  {},
                  {QStringLiteral("Remarque"), QStringLiteral("Données « capteurs » été")}});
    TWorksheet& b = book.AddSheet(QStringLiteral("Calculs"));
    b.SetCell(3, 2, -0.125);
    b.SetCell(3, 4, 1e-9);
    // XML 1.0 cannot hold the character U+0007. It is expected back as a space, which gives two
    // spaces before "and", while the tab and the line break survive.
    b.SetCell(4, 1, QStringLiteral("bell\x07 and\ttab\nline"));
    // Longer than the 32767 characters a cell may hold, so the writer has to cut it.
    b.SetCell(5, 1, QString(40000, u'x'));
    return book;
}

} // namespace

// Reading back with openpyxl keeps this check independent of the program's own loader: a mistake
// made alike in Save and Load would cancel out in a plain round trip.
TEST(Spreadsheet, WrittenCellsKeepTheirTypesForARealReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    SampleBook().Save(path);
    const TReadWorkbook read = ReadWorkbookWithOpenpyxl(path);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.Names(), (QStringList{QStringLiteral("Patient"), QStringLiteral("Calculs")}));
    const TReadSheet& p = read.sheets[0];
    EXPECT_EQ(p.Cell(1, 2).toString(), QStringLiteral("DUPONT"));
    // The type is asserted before the value, because a number stored as text could still convert
    // to 172.5.
    ASSERT_TRUE(p.Cell(2, 2).isDouble());
    EXPECT_DOUBLE_EQ(p.Cell(2, 2).toDouble(), 172.5);
    // a text that looks like a number in a French locale stays that text
    ASSERT_TRUE(p.Cell(3, 2).isString());
    EXPECT_EQ(p.Cell(3, 2).toString(), QStringLiteral("42,5"));
    EXPECT_FALSE(p.cells.contains({4, 1}));
    EXPECT_EQ(p.Cell(5, 2).toString(), QStringLiteral("Données « capteurs » été"));
    // The file stores the width with padding: at 7 pixels a digit and 5 of padding, (25 * 7 + 5) /
    // 7 = 25.714.
    EXPECT_NEAR(p.widths.value(1), 25.71, 0.01); // 25 characters plus the cell padding
    EXPECT_DOUBLE_EQ(read.sheets[1].Cell(3, 2).toDouble(), -0.125);
    EXPECT_DOUBLE_EQ(read.sheets[1].Cell(3, 4).toDouble(), 1e-9);
    // a control character cannot break the workbook; a text too long for a cell is cut
    EXPECT_EQ(read.sheets[1].Cell(4, 1).toString(), QStringLiteral("bell  and\ttab\nline"));
    EXPECT_EQ(read.sheets[1].Cell(5, 1).toString().size(), 32767);
}

// Follows the way a workbook grows: load the whole file, change it in memory, save it over the
// same path. Whatever Load failed to pick up would be lost by that save, so the earlier cells are
// checked again at the end.
TEST(Spreadsheet, OwnWorkbookReadsBackAndAppendsKeepEarlierSheets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    SampleBook().Save(path);
    ASSERT_TRUE(TWorkbook::IsOwnWorkbook(path));

    TWorkbook book = TWorkbook::Load(path);
    ASSERT_EQ(book.SheetCount(), 2);
    TWorksheet& p = book.Sheet(1);
    EXPECT_EQ(p.Name(), QStringLiteral("Patient"));
    // Load has to take the padding off again, from 25.71 back to 25. Otherwise a column would
    // widen a little with each load and save.
    EXPECT_DOUBLE_EQ(p.ColumnWidth(1), 25.0);
    // std::get throws when the cell holds the other type, so this checks the type as well as the
    // value.
    EXPECT_EQ(std::get<double>(p.Cell(2, 2)), 172.5);
    EXPECT_EQ(std::get<QString>(p.Cell(5, 2)), QStringLiteral("Données « capteurs » été"));
    EXPECT_EQ(book.Sheet(2).Cells().size(), 4u);
    // The file's bytes read the same.
    const TWorkbook fromBytes = TWorkbook::LoadFromBytes(FileBytes(path), path);
    ASSERT_EQ(fromBytes.SheetCount(), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(fromBytes.Sheet(i).Name(), book.Sheet(i).Name());
        EXPECT_EQ(fromBytes.Sheet(i).Cells(), book.Sheet(i).Cells());
        EXPECT_EQ(fromBytes.Sheet(i).ColumnWidths(), book.Sheet(i).ColumnWidths());
    }

    // append: a second value column on an existing sheet and a new sheet at the end
    const int col = p.FirstEmptyInRow(1, 2);
    // Row 1 holds "Nom" and "DUPONT" in columns 1 and 2. The search starts at column 2, finds it
    // taken and stops at 3.
    EXPECT_EQ(col, 3);
    p.SetCell(1, col, QStringLiteral("MARTIN"));
    TWorksheet& coord = book.RecupFeuille(QStringLiteral("Centres de pression"));
    coord.SetCell(1, 2, 3.5);
    book.Save(path);

    const TReadWorkbook read = ReadWorkbookWithOpenpyxl(path);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.Names(), (QStringList{QStringLiteral("Patient"), QStringLiteral("Calculs"),
                                         QStringLiteral("Centres de pression")}));
    EXPECT_EQ(read.sheets[0].Cell(1, 2).toString(), QStringLiteral("DUPONT"));
    EXPECT_EQ(read.sheets[0].Cell(1, 3).toString(), QStringLiteral("MARTIN"));
    // The second sheet was not touched after loading, yet the save wrote it again, so this value
    // went through Load and Save.
    EXPECT_DOUBLE_EQ(read.sheets[1].Cell(3, 2).toDouble(), -0.125);
    EXPECT_DOUBLE_EQ(read.sheets[2].Cell(1, 2).toDouble(), 3.5);
}

// Each bad file goes through IsOwnWorkbook, Load and LoadFromBytes. A refusal must name the file,
// give the expected reason and leave the bytes on disk as they were.
TEST(Spreadsheet, ForeignOrDamagedFilesAreRefusedAndLeftAlone) {
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("foreign.xlsx"));
    QProcess py;
    // A valid workbook, but one that lacks the marker this layer puts in its own files. It must be
    // refused for its origin and not as damaged.
    py.start(PythonWithOpenpyxl(),
             {QStringLiteral("-c"),
              QStringLiteral(
                  "import openpyxl,sys; wb=openpyxl.Workbook(); wb.active['A1']=1; wb.save(sys.argv[1])"),
              foreign});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();

    QTemporaryDir own;
    const QString good = own.filePath(QStringLiteral("good.xlsx"));
    SampleBook().Save(good);
    const QByteArray goodBytes = FileBytes(good);

    const QString garbage = dir.filePath(QStringLiteral("garbage.xlsx"));
    WriteFile(garbage, "this is no workbook");
    const QString truncated = dir.filePath(QStringLiteral("truncated.xlsx"));
    // A ZIP archive keeps its directory at the end, so the first half alone cannot be opened as
    // one.
    WriteFile(truncated, goodBytes.left(goodBytes.size() / 2));
    const QString empty = dir.filePath(QStringLiteral("empty.xlsx"));
    WriteFile(empty, QByteArray());

    // The reason is a fragment of the French message. It is empty for the missing file, where only
    // the name in the message is checked.
    struct Case {
        QString path, why;
    } cases[] = {{foreign, QStringLiteral("il n'a pas été écrit par ce programme")},
                 {garbage, QStringLiteral("ce n'est pas un classeur")},
                 {truncated, QStringLiteral("ce n'est pas un classeur")},
                 {empty, QStringLiteral("ce n'est pas un classeur")},
                 {dir.filePath(QStringLiteral("missing.xlsx")), QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = FileBytes(c.path);
        EXPECT_FALSE(TWorkbook::IsOwnWorkbook(c.path));
        try {
            TWorkbook::Load(c.path);
            // ADD_FAILURE records the failure without leaving the test, so the remaining files are
            // still tried.
            ADD_FAILURE() << "loaded";
        } catch (const SpreadsheetError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.path));
            if (!c.why.isEmpty()) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.why)) << e.what();
            }
        }
        EXPECT_EQ(FileBytes(c.path), before);
        // The same bytes given as bytes are refused alike, under the name given.
        try {
            // The name only labels the bytes in the message; no file called that is created here.
            // For the missing path the bytes are empty, and they must be refused too.
            TWorkbook::LoadFromBytes(before, QStringLiteral("octets.xlsx"));
            ADD_FAILURE() << "loaded from bytes";
        } catch (const SpreadsheetError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("octets.xlsx"))) << e.what();
            if (!c.why.isEmpty()) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.why)) << e.what();
            }
        }
    }
}

// Workbooks that carry this layer's marker but hold far more than the program ever writes are
// refused without being read at any cost, and left as they were; what the program does write
// at its largest (a row per image of the longest recording) is read back.
TEST(Spreadsheet, MarkedWorkbooksBeyondWhatTheProgramWritesAreRefused) {
    // A workbook of the marker, the parts the reader needs, and sheets and texts made by
    // Python expressions (each sheet's XML is "<c>" elements inside one <sheetData>).
    const QString script = QStringLiteral(R"(
import os, sys, zipfile
def col(n):
    s = ''
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s
def cells(rows, cols):
    return ''.join('<row r="%d">' % r + ''.join('<c r="%s%d"><v>1</v></c>' % (col(c), r) for c in range(1, cols + 1)) + '</row>' for r in range(1, rows + 1))
def write(path, kind):
    sheets, shared, cols, names = [cells(2, 2)], None, '', 1
    if kind == 'cells': sheets = [('<row>' + '<c><v>1</v></c>' * 10 + '</row>') * 110000]
    elif kind == 'row': sheets = ['<row r="500000"><c r="A500000"><v>1</v></c></row>']
    elif kind == 'column': sheets = ['<row r="1"><c r="%s1"><v>1</v></c></row>' % col(5000)]
    elif kind == 'shared_count': shared = ['t'] * 250000
    elif kind == 'shared_long': shared = ['x' * 40000]
    elif kind == 'text_total': sheets = [('<row><c t="inlineStr"><is><t>' + 'x' * 30000 + '</t></is></c></row>') * 1200] * 2
    elif kind == 'inline_long': sheets = ['<row r="1"><c r="A1" t="inlineStr"><is>' + '<r><t>xxxxxxxxxx</t></r>' * 4000 + '</is></c></row>']
    elif kind == 'same_part': names = 3000
    elif kind == 'widths': cols = '<cols>' + '<col min="1" max="256" width="9"/>' * 5000 + '</cols>'
    z = zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED)
    z.writestr('docProps/custom.xml', '<Properties><property name="VantriWorkbook"><vt:lpwstr xmlns:vt="x">1</vt:lpwstr></property></Properties>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships>' + ''.join('<Relationship Id="rId%d" Target="worksheets/sheet%d.xml"/>' % (i, i) for i in range(1, len(sheets) + 1)) + '</Relationships>')
    z.writestr('xl/workbook.xml', '<workbook><sheets>' + ''.join('<sheet name="S%d" r:id="rId%d" xmlns:r="r"/>' % (i, min(i + 1, len(sheets))) for i in range(max(names, len(sheets)))) + '</sheets></workbook>')
    for i, body in enumerate(sheets, 1):
        z.writestr('xl/worksheets/sheet%d.xml' % i, '<worksheet>' + cols + '<sheetData>' + body + '</sheetData></worksheet>')
    if shared is not None:
        z.writestr('xl/sharedStrings.xml', '<sst>' + ''.join('<si><t>%s</t></si>' % t for t in shared) + '</sst>')
    z.close()
for kind in sys.argv[2:]:
    write(os.path.join(sys.argv[1], kind + '.xlsx'), kind)
)");
    QTemporaryDir dir;
    // "small" is the control: built by the same script, it must load, so the other files are
    // refused for their excess and not for being handmade. Some excesses are products: "cells" has
    // 110000 rows of 10 cells, 1100000 in all; "widths" repeats a span of 256 columns 5000 times;
    // "inline_long" reaches 40000 characters through 4000 runs of 10; "same_part" lists 3000
    // sheets that all point to one part.
    const struct {
        const char* kind;
        const char* why;
    } cases[] = {
        {"small", nullptr},
        {"cells", "plus de cellules"},
        {"row", "au-delà de ce que ce programme écrit"},
        {"column", "au-delà de ce que ce programme écrit"},
        {"shared_count", "plus de textes"},
        {"shared_long", "plus long que ce qu'une cellule contient"},
        {"text_total", "plus de texte"},
        {"inline_long", "plus long que ce qu'une cellule contient"},
        {"same_part", "feuilles ne sont pas celles"},
        {"widths", "plus de largeurs de colonnes"},
    };
    // After -c, Python sees the folder as sys.argv[1] and the kinds from sys.argv[2] on. One run
    // writes every file, each named after its kind.
    QStringList args = {QStringLiteral("-c"), script, dir.path()};
    for (const auto& c : cases)
        args << QString::fromLatin1(c.kind);
    QProcess py;
    // The script uses the standard library only, so the plain interpreter will do and openpyxl is
    // not needed.
    py.start(QStringLiteral("python3"), args);
    ASSERT_TRUE(py.waitForFinished(120000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString path = dir.filePath(QString::fromLatin1(c.kind) + ".xlsx");
        // Repeated text packs extremely well: "text_total" unpacks to 2 * 1200 * 30000 = 72
        // million characters. The size on disk therefore says nothing about the cost of reading,
        // and the limits must apply to the content.
        EXPECT_LT(QFileInfo(path).size(), 1024 * 1024); // a small file, whatever it unpacks to
        const QByteArray before = FileBytes(path);
        if (!c.why) {
            EXPECT_EQ(TWorkbook::Load(path).Sheet(1).Cell(2, 2), TCellValue(1.0));
            continue;
        }
        try {
            TWorkbook::Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const SpreadsheetError& e) {
            // Matching the fragment shows which limit stopped the file. A refusal for some other
            // reason fails here.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.why)) << e.what();
        }
        EXPECT_EQ(FileBytes(path), before);
    }

    // The largest the program writes: a row for each of 65535 images, and a long text.
    TWorkbook big;
    TWorksheet& s = big.AddSheet(QStringLiteral("CdP"));
    // One row more than the 65535 images. Column 6 holds -r / 8, which a double represents
    // exactly, so row 65536 must read back as exactly -8192.
    for (int r = 1; r <= 65536; ++r) {
        s.SetCell(r, 1, double(r));
        s.SetCell(r, 6, -double(r) / 8);
    }
    // The longest text a cell takes. Each é is two bytes in UTF-8, 65534 in all, so a limit
    // counted in bytes would wrongly refuse this workbook.
    s.SetCell(1, 2, QString(32767, u'é'));
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    big.Save(path);
    const TWorkbook back = TWorkbook::Load(path);
    EXPECT_EQ(back.Sheet(1).Cell(65536, 6), TCellValue(-8192.0));
    // Two cells in each of 65536 rows plus the long text: 131073.
    EXPECT_EQ(back.Sheet(1).Cells().size(), std::size_t(2 * 65536 + 1));
}

// Covers two ways a destination can fail: the path is already a folder, or its parent folders do
// not exist.
TEST(Spreadsheet, UnwritableDestinationRaisesAndLeavesNothing) {
    QTemporaryDir dir;
    const QString folderTarget = dir.filePath(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir().mkpath(folderTarget));
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/book.xlsx"));
    for (const QString& target : {folderTarget, missingFolder}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_THROW(SampleBook().Save(target), SpreadsheetError);
        EXPECT_FALSE(QFileInfo(target).isFile());
    }
    EXPECT_TRUE(QFileInfo(folderTarget).isDir());
    // Save must not create the missing parent folders, not even the first of them.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("no"))).exists());
    // nothing half-written next to the targets
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(Spreadsheet, FullDiskIsToldInFrenchAndLeavesNothing) {
    TTinyDisk disk(64);
    SKIP_WITHOUT_TINY_DISK(disk);
    // A workbook that does not fit: cells of text that compresses badly.
    TWorkbook big;
    TWorksheet& sheet = big.AddSheet(QStringLiteral("Mesures"));
    // A fixed seed gives the same workbook in every run.
    QRandomGenerator random(7);
    // 8000 cells, each with two 64-bit numbers in base 36, carry 8000 * 16 = 128000 bytes of
    // random data that compression cannot remove.
    for (int r = 1; r <= 1000; ++r)
        for (int c = 1; c <= 8; ++c)
            sheet.SetCell(
                r, c, QString::number(random.generate64(), 36) + QString::number(random.generate64(), 36));
    const QString target = disk.Path(QStringLiteral("classeur.xlsx"));
    try {
        big.Save(target);
        // FAIL leaves the test at once, since the checks on the emptied disk mean nothing if the
        // workbook was written.
        FAIL() << "a workbook larger than the disk was written";
    } catch (const DiskFullError& e) {
        const QString what = QString::fromUtf8(e.what());
        EXPECT_TRUE(what.startsWith(QStringLiteral("Le disque est plein"))) << e.what();
        EXPECT_TRUE(what.contains(QStringLiteral("classeur.xlsx"))) << e.what();
        // "Unknown error" is Qt's text when it has no description of an error; it must not slip
        // into the French sentence.
        EXPECT_FALSE(what.contains(QStringLiteral("Unknown error"))) << e.what();
    }
    // Hidden files are listed too, so a temporary file with a dotted name would also show up.
    // Leftovers would take the space the next save needs.
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The same disk takes a workbook that fits.
    SampleBook().Save(target);
    EXPECT_TRUE(QFileInfo(target).isFile());
}

// The seven characters Excel forbids in a sheet name each become an underscore, outer apostrophes
// go, and the rest is cut to 31 UTF-16 units. In the last case 30 letters and a surrogate pair
// make 32 units; a cut at 31 would split the pair, so the whole character is dropped.
TEST(Spreadsheet, SheetNamesAreMadeValid) {
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("Calculs"), QStringLiteral("Calculs")},
        {QStringLiteral("a[b]c:d*e?f/g\\h"), QStringLiteral("a_b_c_d_e_f_g_h")},
        {QStringLiteral("Pressions moyennes et maximales du pied gauche"),
         QStringLiteral("Pressions moyennes et maximales")},
        {QStringLiteral("'quoted'"), QStringLiteral("quoted")},
        {QString(), QStringLiteral("Feuil")},
        {QStringLiteral("line\nbreak"), QStringLiteral("line break")},
        // a character outside the basic plane is never cut in half
        {QString(30, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80"), QString(30, u'a')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetNameFor(c.in), c.out) << c.in.toStdString();
        EXPECT_LE(SheetNameFor(c.in).size(), kSheetNameMaxLength);
    }
}

// The references taken here are used again after more sheets have been added, so the workbook must
// not move its sheets when it grows.
TEST(Spreadsheet, RecupFeuilleFindsOrAddsAndNamesStayUnique) {
    TWorkbook book;
    TWorksheet& first = book.AddSheet();
    EXPECT_EQ(first.Name(), QStringLiteral("Feuil1"));
    TWorksheet& pat = book.RecupFeuille(QStringLiteral("Patient"));
    EXPECT_EQ(book.SheetCount(), 2);
    // Comparing addresses proves that the same sheet comes back, not a second one with an equal
    // name.
    EXPECT_EQ(&book.RecupFeuille(QStringLiteral("Patient")), &pat);
    EXPECT_EQ(&book.RecupFeuille(QStringLiteral("PATIENT")), &pat); // names ignore case, as in the programs
    EXPECT_EQ(book.SheetCount(), 2);
    // a long name is found under its cut form
    TWorksheet& longName = book.RecupFeuille(QStringLiteral("Pressions moyennes et maximales du pied"));
    EXPECT_EQ(&book.RecupFeuille(QStringLiteral("Pressions moyennes et maximales du pied")), &longName);
    // renaming onto a taken name keeps the names distinct
    first.SetName(QStringLiteral("patient"));
    // Names are compared without case, so "patient" clashes with "Patient" and gets a number,
    // while its own spelling is kept.
    EXPECT_EQ(first.Name(), QStringLiteral("patient (2)"));
    // This is the name the sheet already has after the cut to 31 characters. A sheet must not
    // count as a clash with itself, or it would gain a "(2)".
    longName.SetName(QStringLiteral("Pressions moyennes et maximales"));
    EXPECT_EQ(longName.Name(), QStringLiteral("Pressions moyennes et maximales"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.xlsx"));
    book.Save(path);
    EXPECT_EQ(ReadWorkbookWithOpenpyxl(path).Names(),
              (QStringList{QStringLiteral("patient (2)"), QStringLiteral("Patient"),
                           QStringLiteral("Pressions moyennes et maximales")}));
}

TEST(Spreadsheet, FreeColumnRules) {
    TWorkbook book;
    TWorksheet& s = book.AddSheet();
    // row 1: A B C used, D empty, E used, F G H empty
    for (int c : {1, 2, 3, 5})
        s.SetCell(1, c, 1.0);
    // The second argument is the column where the search starts, and that column itself may be the
    // answer: row 2 is empty, so starting at 2 gives 2.
    EXPECT_EQ(s.FirstEmptyInRow(1, 2), 4);
    EXPECT_EQ(s.FirstEmptyInRow(1, 5), 6);
    EXPECT_EQ(s.FirstEmptyInRow(2, 2), 2);
    // Here the second argument is the number of empty columns needed side by side, counted from
    // column 1. D alone serves a run of one, but E is taken, so a run of two or three starts at F,
    // column 6.
    EXPECT_EQ(s.FirstEmptyRun(1, 1), 4);
    EXPECT_EQ(s.FirstEmptyRun(1, 2), 6);
    EXPECT_EQ(s.FirstEmptyRun(1, 3), 6);
    EXPECT_EQ(s.FirstEmptyRun(2, 3), 1);
    // an empty text or a non-finite number is an empty cell
    s.SetCell(1, 4, QString());
    s.SetCell(1, 6, std::nan(""));
    // Had the NaN counted as content, F would be taken and the run would start at 7.
    EXPECT_EQ(s.FirstEmptyRun(1, 2), 6);
    EXPECT_EQ(s.LastRow(), 1);
    // Still E: the NaN written to column 6 does not extend the used area.
    EXPECT_EQ(s.LastColumn(), 5);
    // Rows, columns and sheets count from 1. An index outside the range throws instead of being
    // ignored or clamped.
    EXPECT_THROW(s.SetCell(0, 1, 1.0), SpreadsheetError);
    EXPECT_THROW(s.SetCell(1, kSheetMaxColumns + 1, 1.0), SpreadsheetError);
    EXPECT_THROW(book.Sheet(2), SpreadsheetError);
}

// The xlsx format needs at least one sheet, so Save supplies one when the workbook has none.
// Loading the file again gives that sheet, although the saved object was empty.
TEST(Spreadsheet, EmptyWorkbookStillSavesOneSheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xlsx"));
    TWorkbook().Save(path);
    const TReadWorkbook read = ReadWorkbookWithOpenpyxl(path);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.sheets.size(), 1);
    EXPECT_EQ(TWorkbook::Load(path).SheetCount(), 1);
}

TEST(Spreadsheet, DocumentsOpenThroughTheInstalledOpener) {
    QStringList opened;
    // The opener is shared by the whole program. This one records the path instead of starting an
    // application.
    SetDocumentOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    EXPECT_TRUE(OpenDocument(QStringLiteral("/tmp/x.xlsx")));
    // Must run before the test ends: the opener refers to the local list, and a later OpenDocument
    // would write to it after its destruction. The check above is an EXPECT, which does not
    // return, so this line is reached even if it fails.
    SetDocumentOpener({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("/tmp/x.xlsx")});
    EXPECT_TRUE(SpreadsheetWriterAvailable());
}
