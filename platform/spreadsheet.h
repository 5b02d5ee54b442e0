#pragma once
// The spreadsheet layer: workbooks held in memory as typed cells and written as .xlsx files
// through libxlsxwriter. It stands in for driving a spreadsheet program: the exports fill
// worksheets cell by cell (numbers as numbers, texts as texts, never through the clipboard or a
// text parsed in the user's locale), save the workbook and open it with the desktop's default
// program.
//
// Existing workbooks: libxlsxwriter cannot append to a file, so "export into an existing
// workbook" reads the workbook back (libzip and the sheet XML), adds to it in memory and writes
// the whole workbook again. Only workbooks written by this layer are read back (they carry a
// custom document property); any other file is refused with a clear error and left untouched,
// since re-writing it would lose its formulas, styles and charts. What is read back: every
// sheet in order with its name, its cell values (numbers, texts, booleans as numbers, the cached
// value of a formula) and its column widths. Reading is bounded by what this layer's users
// write (rows, columns, cells, texts, sheets, part sizes): a workbook beyond that, even with
// the marker, is refused unread rather than read at any cost of time and memory.
//
// Saving goes through a temporary file and then a QSaveFile beside the target: a failure leaves
// no half-written file and never damages the file already there.
//
// Cells are (row, column), 1-based as in the spreadsheet programs' automation: column A is 1.
//
// Ownership: a workbook owns its worksheets; a worksheet reference stays valid while the
// workbook lives (sheets are never removed).
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

// Raised when a workbook cannot be read or written; the message says which file and why.
class SpreadsheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A cell's value: empty, a number or a text.
using TCellValue = std::variant<std::monostate, double, QString>;
// A block of cells: rows of cells, rows may differ in length.
using TCellRow = std::vector<TCellValue>;
using TCellGrid = std::vector<TCellRow>;

// The limits of a worksheet (.xlsx) and of a sheet name.
constexpr int kSheetMaxRows = 1048576;
constexpr int kSheetMaxColumns = 16384;
constexpr int kSheetNameMaxLength = 31;

// A valid sheet name for `name`: the characters a sheet name may not hold ([ ] : * ? / \) become
// "_", leading and trailing apostrophes are dropped, the result is cut to 31 characters, and an
// empty result becomes "Feuil".
QString SheetNameFor(const QString& name);

class TWorkbook;

class TWorksheet {
public:
    const QString& Name() const { return name_; }
    // Renames the sheet with SheetNameFor(name); when another sheet of the workbook already has
    // that name (compared without case, as the spreadsheet programs do), " (2)", " (3)" ... is
    // added within the 31 characters.
    void SetName(const QString& name);

    // Raises SpreadsheetError for a row or column outside the sheet. An empty value clears it. A
    // text is cut to 32767 characters and its control characters other than tabs and line
    // breaks become blanks.
    void SetCell(int row, int col, TCellValue value);
    TCellValue Cell(int row, int col) const;
    bool IsEmpty(int row, int col) const;
    // Writes `grid` with its first cell at (row, col), as a paste does: an empty cell of the
    // grid clears the sheet's cell.
    void WriteBlock(int row, int col, const TCellGrid& grid);
    // Width in characters (the unit of the spreadsheet programs); 0 = the default width.
    void SetColumnWidth(int col, double width);
    double ColumnWidth(int col) const;

    // The last used row and column (0 for an empty sheet).
    int LastRow() const;
    int LastColumn() const;
    // The first empty cell of `row` at `fromCol` or to its right.
    int FirstEmptyInRow(int row, int fromCol) const;
    // The first column c (from column 1) such that the cells c ... c + count - 1 of `row` are
    // all empty.
    int FirstEmptyRun(int row, int count) const;

    const std::map<std::pair<int, int>, TCellValue>& Cells() const { return cells_; }
    const std::map<int, double>& ColumnWidths() const { return widths_; }

private:
    friend class TWorkbook;
    explicit TWorksheet(TWorkbook* owner) : owner_(owner) {}
    TWorkbook* owner_;
    QString name_;
    std::map<std::pair<int, int>, TCellValue> cells_; // (row, col) -> non-empty value
    std::map<int, double> widths_;
};

class TWorkbook {
public:
    TWorkbook() = default;
    TWorkbook(TWorkbook&&) noexcept;
    TWorkbook& operator=(TWorkbook&&) noexcept;
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;
    ~TWorkbook();

    // Reads a workbook this layer wrote. Raises SpreadsheetError for a missing, unreadable or
    // corrupt file, and for a workbook written by another program.
    static TWorkbook Load(const QString& path);
    // The same from the bytes of a workbook file; `name` names it in the errors.
    static TWorkbook LoadFromBytes(const QByteArray& bytes, const QString& name);
    // True when `path` is a workbook this layer wrote (without reading its sheets).
    static bool IsOwnWorkbook(const QString& path);

    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    // The sheet at 1-based `index` (as Worksheets(i)); raises SpreadsheetError out of range.
    TWorksheet& Sheet(int index);
    const TWorksheet& Sheet(int index) const;
    // The sheet named `name` (the exact text first, then without case), or nullptr.
    TWorksheet* FindSheet(const QString& name);
    // Adds a sheet after the last one. Without a name it gets "Feuil" + its number.
    TWorksheet& AddSheet(const QString& name = QString());
    // Finds the sheet named `name` (after SheetNameFor) or adds it at the end under that name.
    TWorksheet& RecupFeuille(const QString& name);

    // Writes the workbook to `path` through a temporary file. Raises SpreadsheetError when it
    // cannot be written; `path` is then left as it was. A workbook without sheets gets one empty
    // sheet, as a workbook must hold one.
    void Save(const QString& path) const;

private:
    friend class TWorksheet;
    QString UniqueName(const QString& wanted, const TWorksheet* self) const;
    std::vector<std::unique_ptr<TWorksheet>> sheets_;
};

// Opens a finished document with the desktop's default program. Tests and machines without a
// desktop install their own opener; an empty opener restores the desktop's (SetDocumentOpener
// returns the opener it replaces). Returns false when nothing could open it.
using TDocumentOpener = std::function<bool(const QString& path)>;
TDocumentOpener SetDocumentOpener(TDocumentOpener opener);
bool OpenDocument(const QString& path);

// True when workbooks can be written on this machine: the writer library loads, and the
// temporary folder where a workbook is assembled is writable.
bool SpreadsheetWriterAvailable();
