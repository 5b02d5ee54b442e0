/*
 * Keeps workbooks in memory as sparse sheets of texts and numbers, writes them as .xlsx through
 * libxlsxwriter and reads back the ones that carry its own marker. Rows, columns and sheets count
 * from 1 here and are shifted to 0 only when handed to libxlsxwriter. Loading goes from the zip
 * archive to the marker, the relationships, the shared texts and then each sheet, under one budget
 * for the whole workbook; SetCell cleans values for loading and for callers alike. Saving builds
 * the file in a temporary folder and then replaces the target in one step. Failures surface as
 * SpreadsheetError, except where a full disk has its own report.
 */
#include "platform/spreadsheet.h"

#include "platform/libxlsxwriter.h"
#include "platform/libzip.h"

#include "platform/diskfull.h"
#include "platform/texts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

namespace {

// The custom document property that marks a workbook written by this layer.
constexpr const char* kOwnMarker = "VantriWorkbook";
// No part of a workbook we wrote comes near this; a larger entry is not ours (or is a bomb).
constexpr zip_uint64_t kMaxEntryBytes = 64ull * 1024 * 1024;
// The longest text a cell holds.
constexpr int kCellTextMax = 32767;
// What this program writes, with room to spare: a sheet row per recorded image (at most
// 65535) plus its blocks of results, a few hundred columns, a few sheets per export. A
// workbook beyond these was not written by it, and reading it would only cost time and memory.
constexpr int kReadMaxRows = 131072;
// Tighter than the sheet's own limits: ReadSheet checks a cell first against kSheetMaxRows and
// kSheetMaxColumns, then against these bounds, with a different message for each.
constexpr int kReadMaxColumns = 1024;
constexpr qint64 kReadMaxCells = 1000000;                // over the whole workbook
constexpr qint64 kReadMaxSharedStrings = 200000;         // distinct texts
constexpr qint64 kReadMaxTextChars = 64ll * 1024 * 1024; // all texts of the workbook together
constexpr int kReadMaxSheets = 1024;
constexpr int kReadMaxColumnRanges = 1024; // width ranges of one sheet

// libxlsxwriter stores a width w >= 1 as ((int)(w * 7 + 0.5) + 5) / 7 cut to 1/256; this gives
// w back to two decimals. Narrower columns are stored as (int)(w * 12 + 0.5) / 7.
double WidthFromStored(double stored) {
    // A width of 10 is stored as 75 / 7, cut to 10.7109; times 7 that is 74.98, less 5 and divided
    // by 7 is 9.997, which rounds to 10. A width of 0.5 is stored as 6 / 7, cut to 0.8555, and
    // comes back through the second formula as 0.499, so 0.5. At the threshold of 12 both formulas
    // give 1, so a width of 1 survives the cut whichever branch it falls in.
    double w = stored * 7.0 >= 12.0 ? (stored * 7.0 - 5.0) / 7.0 : stored * 7.0 / 12.0;
    return std::nearbyint(w * 100.0) / 100.0;
}

// Guards the writing side: SetCell and SetColumnWidth throw through it, while Cell and IsEmpty do
// not call it and simply find nothing outside the sheet.
void CheckCell(int row, int col) {
    if (row < 1 || row > kSheetMaxRows || col < 1 || col > kSheetMaxColumns)
        throw SpreadsheetError(TWorkbookTx::tr("La cellule (%1, %2) est en dehors de la feuille")
                                   .arg(row)
                                   .arg(col)
                                   .toStdString());
}

// A text of no characters counts as empty, but the number 0 does not. SetCell relies on this to
// decide between storing and erasing.
bool IsEmptyValue(const TCellValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return true;
    if (const auto* s = std::get_if<QString>(&v)) return s->isEmpty();
    return false;
}

// Returned by reference so that SetDocumentOpener can swap the stored function in place; it starts
// out empty, which OpenDocument takes to mean the desktop's default.
TDocumentOpener& Opener() {
    static TDocumentOpener opener;
    return opener;
}

// ---- Reading a workbook back ----

struct ZipArchive {
    zip_t* z = nullptr;
    zip_source_t* src = nullptr;
    // libzip reads straight from this buffer without copying it, so it must stay unchanged and
    // alive as long as z is open. The destructor's body discards z before the members go, which
    // keeps that order.
    QByteArray bytes;
    QString path;
    ~ZipArchive() {
        // Discarding closes the archive without writing and also releases src, which belongs to z
        // once the archive has opened.
        if (z) Libzip().zip_discard(z);
    }
    // Puts the path into each reading error, so path has to be set before anything can fail.
    // Callers count on it not returning: the code after a failed check assumes the check held.
    [[noreturn]] void Fail(const QString& why) const {
        throw SpreadsheetError(
            TWorkbookTx::tr("Lecture du classeur %1 impossible : %2").arg(path, why).toStdString());
    }
    void Open(const QString& file) {
        path = file;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) Fail(f.errorString());
        OpenBytes(f.readAll(), file);
    }
    void OpenBytes(const QByteArray& content, const QString& name) {
        path = name;
        bytes = content;
        if (bytes.isEmpty()) Fail(TWorkbookTx::tr("ce n'est pas un classeur (le fichier est vide)"));
        try {
            // The first call is made inside the try so that a missing libzip becomes a
            // SpreadsheetError like the other reading failures; IsOwnWorkbook catches only that
            // type.
            Libzip();
        } catch (const platform::TSystemLibraryMissing& missing) {
            Fail(QString::fromUtf8(missing.what()));
        }
        zip_error_t err;
        Libzip().zip_error_init(&err);
        // The last 0 tells libzip not to free the buffer, which remains the property of bytes.
        src = Libzip().zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0,
                                                &err);
        if (!src) Fail(QString::fromUtf8(Libzip().zip_error_strerror(&err)));
        z = Libzip().zip_open_from_source(src, ZIP_RDONLY, &err);
        if (!z) {
            // A failed open leaves the source with the caller, so it is freed here. The message is
            // copied into a QString before zip_error_fini, because its text belongs to err.
            Libzip().zip_source_free(src);
            const QString why = QString::fromUtf8(Libzip().zip_error_strerror(&err));
            Libzip().zip_error_fini(&err);
            Fail(TWorkbookTx::tr("ce n'est pas un classeur (%1)").arg(why));
        }
        Libzip().zip_error_fini(&err);
    }
    bool Has(const QString& name) const {
        return Libzip().zip_name_locate(z, name.toUtf8().constData(), 0) >= 0;
    }
    QByteArray Entry(const QString& name) const {
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        Libzip().zip_stat_init(&st);
        if (Libzip().zip_stat(z, n.constData(), 0, &st) != 0)
            Fail(TWorkbookTx::tr("la partie %1 manque").arg(name));
        // The declared size is checked before the buffer is allocated, so an entry claiming more
        // than 64 MiB costs no memory.
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntryBytes)
            Fail(TWorkbookTx::tr("la partie %1 est trop grande").arg(name));
        zip_file_t* zf = Libzip().zip_fopen(z, n.constData(), 0);
        if (!zf) Fail(TWorkbookTx::tr("la partie %1 ne s'ouvre pas").arg(name));
        QByteArray out(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        const zip_int64_t got = Libzip().zip_fread(zf, out.data(), st.size);
        Libzip().zip_fclose(zf);
        // An error (negative) and a short read are both refused; otherwise the uninitialised tail
        // of out would be parsed as XML.
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
            Fail(TWorkbookTx::tr("la partie %1 est endommagée").arg(name));
        return out;
    }
};

// Ignores the namespace prefix, so "id" finds r:id on a sheet element but not sheetId. A missing
// attribute gives a null string, whose conversion to a number then reports failure to the caller.
QString AttributeByLocalName(const QXmlStreamAttributes& attrs, QStringView local) {
    for (const auto& a : attrs)
        if (a.name() == local) return a.value().toString();
    return QString();
}

// Only the property's name is compared, not its value. Damaged XML ends the loop, since atEnd() is
// also true after an error, and counts as unmarked unless the marker came first.
bool HasOwnMarker(const ZipArchive& zip) {
    if (!zip.Has(QStringLiteral("docProps/custom.xml"))) return false;
    QXmlStreamReader x(zip.Entry(QStringLiteral("docProps/custom.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"property" &&
            x.attributes().value(QStringLiteral("name")) == QLatin1String(kOwnMarker))
            return true;
    }
    return false;
}

// Parses "B12" into (12, 2); false when it is not a cell reference.
bool ParseCellRef(QStringView ref, int& row, int& col) {
    qsizetype i = 0;
    long long c = 0, r = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const QChar ch = ref[i].toUpper();
        if (ch < u'A' || ch > u'Z') return false;
        // Letters are digits from 1 to 26 in base 26: "AB" gives 1, then 1 * 26 + 2 = 28. Testing
        // the limit after each letter, and after each digit below, stops long input before it can
        // overflow.
        c = c * 26 + (ch.unicode() - u'A' + 1);
        if (c > kSheetMaxColumns) return false;
        ++i;
    }
    // Letters alone ("B") or digits alone ("12") are not a reference.
    if (i == 0 || i == ref.size()) return false;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit()) return false;
        r = r * 10 + ref[i].digitValue();
        if (r > kSheetMaxRows) return false;
    }
    row = static_cast<int>(r);
    col = static_cast<int>(c);
    // Row 0, as in "A0", is refused here, after row and col have already been assigned; use them
    // only when the result is true.
    return row >= 1 && col >= 1;
}

// What reading has cost so far, checked against the bounds above.
struct TReadBudget {
    // One budget is made per workbook and passed through the shared texts and then every sheet, so
    // many modest sheets add up to the same limits as one large sheet.
    qint64 cells = 0, textChars = 0;
    void AddText(const ZipArchive& zip, qsizetype chars) {
        if (chars > kCellTextMax)
            zip.Fail(TWorkbookTx::tr("un texte est plus long que ce qu'une cellule contient"));
        textChars += chars;
        if (textChars > kReadMaxTextChars)
            zip.Fail(TWorkbookTx::tr("il contient plus de texte que ce programme n'en écrit"));
    }
};

// A text's position in the list is the index that cells of type "s" refer to, so empty texts are
// kept too. A workbook without the part gives an empty list, and any cell pointing into it then
// fails in ReadSheet.
QStringList ReadSharedStrings(const ZipArchive& zip, TReadBudget& budget) {
    QStringList strings;
    if (!zip.Has(QStringLiteral("xl/sharedStrings.xml"))) return strings;
    QXmlStreamReader x(zip.Entry(QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false, inPhonetic = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (x.name() == u"rPh") {
                inPhonetic = true;
            } else if (x.name() == u"t" && inSi && !inPhonetic) {
                // A text with mixed formatting is split into runs, each with its own t element;
                // they are joined, so runs "ab" and "c" give "abc". Phonetic readings (rPh) also
                // hold t elements and must stay out of the text.
                current += x.readElementText();
                if (current.size() > kCellTextMax)
                    zip.Fail(TWorkbookTx::tr("un texte est plus long que ce qu'une cellule contient"));
            }
        } else if (x.isEndElement()) {
            if (x.name() == u"si") {
                // Tested before appending, so the list never grows past the limit.
                if (strings.size() >= kReadMaxSharedStrings)
                    zip.Fail(TWorkbookTx::tr("il contient plus de textes que ce programme n'en écrit"));
                budget.AddText(zip, current.size());
                strings << current;
                inSi = false;
            } else if (x.name() == u"rPh") {
                inPhonetic = false;
            }
        }
    }
    // The loop ends in the same way on an error as at the end of the document, so only this check
    // tells a complete list from a truncated one.
    if (x.hasError())
        zip.Fail(TWorkbookTx::tr("les textes partagés sont endommagés (%1)").arg(x.errorString()));
    return strings;
}

// Walks the sheet's XML once, storing column widths and cells as they come. The row and cell
// references are optional in the format, so lastRow and lastCol remember the current position: a
// row without a number after row 4 is row 5, and a cell without a reference after C5 is D5.
void ReadSheet(const ZipArchive& zip, const QString& part, const QStringList& shared, TWorksheet& sheet,
               TReadBudget& budget) {
    QXmlStreamReader x(zip.Entry(part));
    int lastRow = 0, lastCol = 0, columnRanges = 0;
    const auto outside = [&] {
        zip.Fail(TWorkbookTx::tr("une cellule de %1 est au-delà de ce que ce programme écrit").arg(part));
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == u"row") {
            bool ok = false;
            const int r = AttributeByLocalName(x.attributes(), u"r").toInt(&ok);
            lastRow = ok ? r : lastRow + 1;
            if (lastRow > kReadMaxRows) outside();
            // Back to 0 so that the first cell without a reference lands in column 1.
            lastCol = 0;
        } else if (x.name() == u"col") {
            const auto a = x.attributes();
            bool okMin = false, okMax = false, okW = false;
            const int lo = AttributeByLocalName(a, u"min").toInt(&okMin);
            const int hi = AttributeByLocalName(a, u"max").toInt(&okMax);
            const double w = AttributeByLocalName(a, u"width").toDouble(&okW);
            if (++columnRanges > kReadMaxColumnRanges)
                zip.Fail(TWorkbookTx::tr("%1 fixe plus de largeurs de colonnes que ce programme n'en écrit")
                             .arg(part));
            // A range that is malformed, outside the sheet or wider than 256 columns is skipped
            // rather than refused: a width is only presentation. With the limit on ranges above,
            // this also bounds the work of the loop, and SetColumnWidth cannot throw for these
            // columns.
            if (okMin && okMax && okW && lo >= 1 && hi >= lo && hi <= kSheetMaxColumns && hi - lo < 256)
                for (int c = lo; c <= hi; ++c)
                    sheet.SetColumnWidth(c, WidthFromStored(w));
        } else if (x.name() == u"c") {
            const auto a = x.attributes();
            const QString ref = AttributeByLocalName(a, u"r");
            const QString type = AttributeByLocalName(a, u"t");
            int row = lastRow, col = lastCol + 1;
            if (!ref.isEmpty() && !ParseCellRef(ref, row, col))
                zip.Fail(
                    TWorkbookTx::tr("la référence de cellule « %1 » de %2 n'est pas valide").arg(ref, part));
            // ParseCellRef keeps within the sheet by itself; this catches positions deduced from
            // the context, such as row 0 for a cell that comes before any row.
            if (row < 1 || row > kSheetMaxRows || col < 1 || col > kSheetMaxColumns)
                zip.Fail(TWorkbookTx::tr("une cellule de %1 est en dehors de la feuille").arg(part));
            if (row > kReadMaxRows || col > kReadMaxColumns) outside();
            if (++budget.cells > kReadMaxCells)
                zip.Fail(TWorkbookTx::tr("il contient plus de cellules que ce programme n'en écrit"));
            // The position follows the reference actually read, so later cells without one
            // continue from it.
            lastRow = row;
            lastCol = col;
            QString v, inlineText;
            bool hasV = false, hasInline = false;
            // Visits the children of c and stops at its end tag. Each branch has to consume its
            // element completely, or the loop would take a nested end tag for the end of the cell.
            while (x.readNextStartElement()) {
                if (x.name() == u"v") {
                    v = x.readElementText();
                    hasV = true;
                } else if (x.name() == u"is") {
                    hasInline = true;
                    while (x.readNextStartElement()) {
                        const auto append = [&](const QString& t) {
                            inlineText += t;
                            if (inlineText.size() > kCellTextMax)
                                zip.Fail(
                                    TWorkbookTx::tr("un texte est plus long que ce qu'une cellule contient"));
                        };
                        if (x.name() == u"t") {
                            append(x.readElementText());
                        } else if (x.name() == u"r") {
                            // Formatted runs: the t inside each r is appended and the formatting
                            // skipped, as with the shared texts.
                            while (x.readNextStartElement()) {
                                if (x.name() == u"t")
                                    append(x.readElementText());
                                else
                                    x.skipCurrentElement();
                            }
                        } else {
                            x.skipCurrentElement();
                        }
                    }
                } else {
                    x.skipCurrentElement(); // a formula keeps its cached value
                }
            }
            TCellValue value;
            if (type == u"inlineStr") {
                budget.AddText(zip, inlineText.size());
                if (hasInline) value = inlineText;
            } else if (!hasV) {
                // a styled empty cell
            } else if (type == u"s") {
                // The index is checked before use, since it comes from the file and the shared
                // list may be shorter or absent.
                bool ok = false;
                const int idx = v.toInt(&ok);
                if (!ok || idx < 0 || idx >= shared.size())
                    zip.Fail(TWorkbookTx::tr("une cellule de %1 désigne un texte partagé absent").arg(part));
                value = shared[idx];
            } else if (type == u"str" || type == u"e") {
                // "str" is the text result of a formula and "e" an error code such as #N/A; both
                // are kept as plain text.
                budget.AddText(zip, v.size());
                value = v;
            } else {
                // Everything else has to read as a number, so a boolean cell becomes 1 or 0.
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok)
                    zip.Fail(TWorkbookTx::tr("la cellule %1 de %2 ne contient pas de nombre").arg(ref, part));
                value = d;
            }
            // Skipping empty values means that, when a reference is repeated, the last one that is
            // not empty wins.
            if (!IsEmptyValue(value)) sheet.SetCell(row, col, std::move(value));
        }
    }
    if (x.hasError())
        zip.Fail(TWorkbookTx::tr("la feuille %1 est endommagée (%2)").arg(part, x.errorString()));
}

// The part a relationship target names, relative to the folder "xl/".
QString PartFromTarget(const QString& target) {
    // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give
    // "xl/worksheets/sheet1.xml". Cleaning also resolves "..", so a target like
    // "../docProps/x.xml" becomes "docProps/x.xml" and fails the caller's test for the "xl/"
    // prefix.
    if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

} // namespace

// ---- Names ----

QString SheetNameFor(const QString& name) {
    // Turns any text into a name that a sheet may bear: "'a/b'" becomes "a_b". The result is not
    // yet unique; SetName passes it on to UniqueName for that.
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' || c == u'\\')
            out += u'_';
        else if (c.unicode() < 0x20)
            out += u' ';
        else
            out += c;
    }
    while (out.startsWith(u'\''))
        out.remove(0, 1);
    out.truncate(kSheetNameMaxLength);
    if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1); // never half a character
    // Done after the cut, which can leave an apostrophe from the middle of the name at its end.
    // Stripping can also leave nothing, hence the fallback below.
    while (out.endsWith(u'\''))
        out.chop(1);
    if (out.trimmed().isEmpty()) out = QStringLiteral("Feuil");
    return out;
}

// ---- Worksheet ----

void TWorksheet::SetName(const QString& name) {
    // The name kept may differ from the one asked for. Passing this excludes the sheet itself from
    // the search, so setting its present name again adds no suffix.
    name_ = owner_->UniqueName(SheetNameFor(name), this);
}

// Keeps the rule the other methods build on: cells_ holds no empty value, so having a key means
// being used. Setting an empty value therefore erases the cell.
void TWorksheet::SetCell(int row, int col, TCellValue value) {
    CheckCell(row, col);
    if (auto* s = std::get_if<QString>(&value)) {
        if (s->size() > kCellTextMax) s->truncate(kCellTextMax);
        // The cut can fall inside a surrogate pair; the orphaned first half would not be valid
        // text.
        if (!s->isEmpty() && s->back().isHighSurrogate()) s->chop(1);
        // Control characters other than tabs and line breaks have no place in a workbook's XML.
        for (QChar& c : *s)
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') c = u' ';
    }
    // A workbook cell cannot hold NaN or an infinity, so such a number empties the cell.
    if (const auto* d = std::get_if<double>(&value); d && !std::isfinite(*d)) value = std::monostate{};
    if (IsEmptyValue(value))
        cells_.erase({row, col});
    else
        cells_[{row, col}] = std::move(value);
}

TCellValue TWorksheet::Cell(int row, int col) const {
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? TCellValue{} : it->second;
}

bool TWorksheet::IsEmpty(int row, int col) const {
    return cells_.find({row, col}) == cells_.end();
}

// The grid's first value goes to (row, col); with a start of (3, 2), grid[1][2] lands in (4, 4).
// Rows may differ in length. Empty values in the grid erase what was there, whereas cells beyond a
// short row keep their content.
void TWorksheet::WriteBlock(int row, int col, const TCellGrid& grid) {
    for (std::size_t r = 0; r < grid.size(); ++r)
        for (std::size_t c = 0; c < grid[r].size(); ++c)
            SetCell(row + static_cast<int>(r), col + static_cast<int>(c), grid[r][c]);
}

// Zero, a negative width, NaN or an infinity removes the setting, which ColumnWidth then reports
// as 0; larger widths are capped at 255.
void TWorksheet::SetColumnWidth(int col, double width) {
    CheckCell(1, col);
    if (width > 0 && std::isfinite(width))
        widths_[col] = std::min(width, 255.0);
    else
        widths_.erase(col);
}

double TWorksheet::ColumnWidth(int col) const {
    const auto it = widths_.find(col);
    return it == widths_.end() ? 0.0 : it->second;
}

int TWorksheet::LastRow() const {
    // Keys are ordered by row and then column, so the last key has the highest row. Its column
    // need not be the highest, which is why LastColumn goes through all the cells.
    return cells_.empty() ? 0 : cells_.rbegin()->first.first;
}

int TWorksheet::LastColumn() const {
    int last = 0;
    for (const auto& [rc, v] : cells_)
        last = std::max(last, rc.second);
    return last;
}

// The last column is returned without being tested, so when all the columns before it are used the
// result may be an occupied cell.
int TWorksheet::FirstEmptyInRow(int row, int fromCol) const {
    int c = std::max(1, fromCol);
    while (c < kSheetMaxColumns && !IsEmpty(row, c))
        ++c;
    return c;
}

// With count 3 and only column 2 used, the try at column 1 stops at k = 1, c moves to 2 and the
// loop's ++c to 3, where columns 3 to 5 are free. When no run is found, the last count columns are
// returned even if some are used.
int TWorksheet::FirstEmptyRun(int row, int count) const {
    count = std::max(1, count);
    for (int c = 1; c + count - 1 <= kSheetMaxColumns; ++c) {
        int k = 0;
        while (k < count && IsEmpty(row, c + k))
            ++k;
        if (k == count) return c;
        c += k; // the cell c + k is used: the run cannot start before the next one
    }
    return kSheetMaxColumns - count + 1;
}

// ---- Workbook ----

TWorkbook::TWorkbook(TWorkbook&& other) noexcept : sheets_(std::move(other.sheets_)) {
    // Each sheet points back to its workbook to find a unique name, so the pointer has to follow
    // the move. The sheets themselves stay where they are in memory, and references to them remain
    // valid.
    for (auto& s : sheets_)
        s->owner_ = this;
}

TWorkbook& TWorkbook::operator=(TWorkbook&& other) noexcept {
    sheets_ = std::move(other.sheets_);
    for (auto& s : sheets_)
        s->owner_ = this;
    return *this;
}

TWorkbook::~TWorkbook() = default;

TWorksheet& TWorkbook::Sheet(int index) {
    // Shares the range check of the const overload; the cast only restores access to an object
    // that is not const here.
    return const_cast<TWorksheet&>(static_cast<const TWorkbook*>(this)->Sheet(index));
}

const TWorksheet& TWorkbook::Sheet(int index) const {
    if (index < 1 || index > SheetCount())
        throw SpreadsheetError(TWorkbookTx::tr("Le classeur n'a pas de feuille %1").arg(index).toStdString());
    return *sheets_[static_cast<std::size_t>(index - 1)];
}

// Compares with the names as stored, so a raw name has to go through SheetNameFor first, as
// RecupFeuille does. Returns null when there is no match.
TWorksheet* TWorkbook::FindSheet(const QString& name) {
    for (auto& s : sheets_)
        if (s->name_ == name) return s.get();
    for (auto& s : sheets_)
        if (s->name_.compare(name, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

TWorksheet& TWorkbook::AddSheet(const QString& name) {
    sheets_.push_back(std::unique_ptr<TWorksheet>(new TWorksheet(this)));
    TWorksheet& s = *sheets_.back();
    // The sheet is already in the list at this point, so SheetCount() includes it and the first
    // unnamed sheet is "Feuil1".
    s.SetName(name.isEmpty() ? QStringLiteral("Feuil%1").arg(SheetCount()) : name);
    return s;
}

TWorksheet& TWorkbook::RecupFeuille(const QString& name) {
    // Without this cleaning, asking twice for "a/b" would miss the stored "a_b" and add a second
    // sheet, "a_b (2)".
    const QString wanted = SheetNameFor(name);
    if (TWorksheet* s = FindSheet(wanted)) return *s;
    return AddSheet(wanted);
}

// Names that differ only in case count as the same. If "Pied" is taken the result is "Pied (2)",
// then "Pied (3)" and so on; the search ends because the number of sheets is finite.
QString TWorkbook::UniqueName(const QString& wanted, const TWorksheet* self) const {
    const auto taken = [&](const QString& n) {
        return std::any_of(sheets_.begin(), sheets_.end(), [&](const auto& s) {
            return s.get() != self && s->name_.compare(n, Qt::CaseInsensitive) == 0;
        });
    };
    if (!taken(wanted)) return wanted;
    for (int k = 2;; ++k) {
        const QString suffix = QStringLiteral(" (%1)").arg(k);
        // The name is shortened to make room for the suffix, so the whole stays within the length
        // limit.
        const QString candidate = wanted.left(kSheetNameMaxLength - suffix.size()) + suffix;
        if (!taken(candidate)) return candidate;
    }
}

namespace {

// The sheets of an opened workbook file (see TWorkbook::Load).
TWorkbook ReadOwnWorkbook(const ZipArchive& zip) {
    // Checked before any other part is parsed, so a foreign workbook is refused early and with a
    // clear reason.
    if (!HasOwnMarker(zip)) zip.Fail(TWorkbookTx::tr("il n'a pas été écrit par ce programme"));
    // Maps relationship ids to targets. It has to be complete before the sheet list is read, since
    // a sheet there gives only its id.
    QHash<QString, QString> targets;
    {
        QXmlStreamReader x(zip.Entry(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Relationship")
                targets.insert(AttributeByLocalName(x.attributes(), u"Id"),
                               AttributeByLocalName(x.attributes(), u"Target"));
        }
        if (x.hasError()) zip.Fail(TWorkbookTx::tr("ses relations sont endommagées"));
    }
    TReadBudget budget;
    // Read before the sheets, whose cells refer to these texts by index.
    const QStringList shared = ReadSharedStrings(zip, budget);
    QSet<QString> partsRead;
    TWorkbook book;
    QXmlStreamReader x(zip.Entry(QStringLiteral("xl/workbook.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != u"sheet") continue;
        const QString name = AttributeByLocalName(x.attributes(), u"name");
        const QString id = AttributeByLocalName(x.attributes(), u"id");
        if (!targets.contains(id)) zip.Fail(TWorkbookTx::tr("la feuille « %1 » n'a pas de partie").arg(name));
        const QString part = PartFromTarget(targets.value(id));
        if (!part.startsWith(QStringLiteral("xl/")) || part.contains(QStringLiteral("..")))
            zip.Fail(TWorkbookTx::tr("la feuille « %1 » renvoie hors du classeur").arg(name));
        // Each sheet has a part of its own, read once.
        if (partsRead.contains(part) || partsRead.size() >= kReadMaxSheets)
            zip.Fail(TWorkbookTx::tr("ses feuilles ne sont pas celles que ce programme écrit"));
        partsRead.insert(part);
        // Sheets are added in the order of workbook.xml, so their indices match that list. The
        // name is cleaned and made unique again on the way in.
        TWorksheet& sheet = book.AddSheet(name);
        ReadSheet(zip, part, shared, sheet, budget);
    }
    if (x.hasError()) zip.Fail(TWorkbookTx::tr("sa liste de feuilles est endommagée"));
    if (book.SheetCount() == 0) zip.Fail(TWorkbookTx::tr("il ne contient aucune feuille"));
    return book;
}

} // namespace

TWorkbook TWorkbook::Load(const QString& path) {
    ZipArchive zip;
    zip.Open(path);
    return ReadOwnWorkbook(zip);
}

TWorkbook TWorkbook::LoadFromBytes(const QByteArray& bytes, const QString& name) {
    // The archive has to outlive the reading. The name given to this function serves only in error
    // messages.
    ZipArchive zip;
    zip.OpenBytes(bytes, name);
    return ReadOwnWorkbook(zip);
}

// Any reading failure, including a missing file or a missing libzip, answers false. True means
// only that the marker was found; Load can still refuse the content.
bool TWorkbook::IsOwnWorkbook(const QString& path) {
    try {
        ZipArchive zip;
        zip.Open(path);
        return HasOwnMarker(zip);
    } catch (const SpreadsheetError&) {
        return false;
    }
}

void TWorkbook::Save(const QString& path) const {
    const auto fail = [&](const QString& why) {
        throw SpreadsheetError(
            TWorkbookTx::tr("Écriture du classeur %1 impossible : %2").arg(path, why).toStdString());
    };
    try {
        Libxlsxwriter();
    } catch (const platform::TSystemLibraryMissing& missing) {
        fail(QString::fromUtf8(missing.what()));
    }
    QTemporaryDir dir;
    if (!dir.isValid()) fail(TWorkbookTx::tr("pas de dossier temporaire (%1)").arg(dir.errorString()));
    // Both byte arrays are named variables because libxlsxwriter is given bare pointers into them;
    // the one behind options.tmpdir must last until the workbook is closed.
    const QByteArray tmpFile = QFile::encodeName(dir.filePath(QStringLiteral("workbook.xlsx")));
    const QByteArray tmpDir = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    lxw_workbook* wb = Libxlsxwriter().workbook_new_opt(tmpFile.constData(), &options);
    if (!wb) fail(TWorkbookTx::tr("l'écriture n'a pas pu commencer"));
    // From here until workbook_close, errors are noted instead of thrown: throwing would skip the
    // close and leak wb.
    QString error;
    if (Libxlsxwriter().workbook_set_custom_property_string(wb, kOwnMarker, "1") != LXW_NO_ERROR)
        error = TWorkbookTx::tr("la propriété du document n'a pas pu être fixée");
    std::vector<const TWorksheet*> sheets;
    for (const auto& s : sheets_)
        sheets.push_back(s.get());
    // A workbook needs at least one sheet, so an empty one is saved with a blank sheet. The
    // placeholder is declared out here because sheets keeps a pointer into it.
    TWorkbook placeholder;
    if (sheets.empty()) sheets.push_back(&placeholder.AddSheet());
    for (const TWorksheet* s : sheets) {
        if (!error.isEmpty()) break;
        const QByteArray name = s->name_.toUtf8();
        lxw_worksheet* ws = Libxlsxwriter().workbook_add_worksheet(wb, name.constData());
        if (!ws) {
            error = TWorkbookTx::tr("la feuille « %1 » n'a pas pu être ajoutée").arg(s->name_);
            break;
        }
        for (const auto& [col, width] : s->widths_)
            Libxlsxwriter().worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1),
                                                 static_cast<lxw_col_t>(col - 1), width, nullptr);
        for (const auto& [rc, value] : s->cells_) {
            const auto r = static_cast<lxw_row_t>(rc.first - 1);
            const auto c = static_cast<lxw_col_t>(rc.second - 1);
            lxw_error rc2 = LXW_NO_ERROR;
            if (const auto* d = std::get_if<double>(&value))
                rc2 = Libxlsxwriter().worksheet_write_number(ws, r, c, *d, nullptr);
            else if (const auto* t = std::get_if<QString>(&value))
                rc2 = Libxlsxwriter().worksheet_write_string(ws, r, c, t->toUtf8().constData(), nullptr);
            if (rc2 != LXW_NO_ERROR) {
                error = TWorkbookTx::tr("une cellule de « %1 » n'a pas pu être écrite (%2)")
                            .arg(s->name_, QString::fromUtf8(Libxlsxwriter().lxw_strerror(rc2)));
                break;
            }
        }
    }
    errno = 0;
    // Writes the file and frees wb, so it runs even after an earlier error, and wb must not be
    // used afterwards. The earlier error is reported first, being the cause.
    const lxw_error closed = Libxlsxwriter().workbook_close(wb);
    if (!error.isEmpty()) fail(error);
    if (closed != LXW_NO_ERROR) {
        const QString why = QString::fromUtf8(Libxlsxwriter().lxw_strerror(closed));
        // Gets the first chance to report a full disk; the general error is thrown only if it
        // returns.
        ThrowIfDiskFull(dir.path(), 1, why);
        fail(why);
    }
    QFile tmp(QFile::decodeName(tmpFile));
    if (!tmp.open(QIODevice::ReadOnly)) fail(tmp.errorString());
    const QByteArray bytes = tmp.readAll();
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // failed save leaves an existing workbook as it was. The conditions below run in order: a
    // short write prevents the commit.
    QSaveFile out(path);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        const QString why = out.errorString();
        ThrowIfDiskFull(path, bytes.size(), why);
        fail(why);
    }
}

// ---- Opening and availability ----

TDocumentOpener SetDocumentOpener(TDocumentOpener opener) {
    // Returns the previous opener so that a caller can restore it later; setting an empty one
    // brings back the desktop's default.
    return std::exchange(Opener(), std::move(opener));
}

bool OpenDocument(const QString& path) {
    if (Opener()) return Opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Tries what Save needs before it touches the target: the library, a temporary folder and a file
// that opens for writing in it. It says nothing about the target's own folder.
bool SpreadsheetWriterAvailable() {
    try {
        Libxlsxwriter();
    } catch (const platform::TSystemLibraryMissing&) {
        return false;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) return false;
    QFile probe(dir.filePath(QStringLiteral("probe")));
    return probe.open(QIODevice::WriteOnly) && probe.write("x", 1) == 1;
}
