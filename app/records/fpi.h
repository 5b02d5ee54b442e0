#pragma once
// Foot Posture Index: six observations of each foot scored from -2 to +2, summed per foot.
// TfmFPI is the "FPI" tab of the examination page: all assessments of the current patient
// side by side (one pair of columns, left and right foot, per assessment), stored in table
// FPI, printed, exported to a spreadsheet workbook and illustrated.
//
// The computations (totals, colours) and the workbook writer are free functions so that
// they are tested without a window. The window works on F_Data->tFPI (detail of the current
// patient); it belongs to one patient and is re-created when the current patient changes.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>
#include <stdexcept>

class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QHBoxLayout;

inline constexpr int FPI_NB_ROWS = 8; // header row, six observations, total
inline constexpr int FPI_TOTAL_ROW = 7;
inline constexpr int FPI_FIXED_COLS = 2; // observation ("Facteur") and plane ("Plan")

// Total of the six score texts of one foot: the sum of the whole numbers of the non-empty
// texts (0 when all are empty). A text that is not a whole number raises EConvertError.
int FpiTotal(const QStringList& scores);

// Background of a total cell: `empty` for an empty total, green for 0..5, orange for 6..9
// and -4..-1, red for 10 and above or -5 and below.
QColor FpiTotalColour(const QString& totalText, const QColor& empty);

// What the workbook shows: the grid's cells (column by column, each of FPI_NB_ROWS texts,
// headers included) and each assessment's date and notes.
struct TFpiSheet {
    QVector<QStringList> columns;
    QStringList dates;
    QStringList notes;
};

class TFpiWorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the sheet as an .xlsx workbook of one worksheet: column widths A 15, B 52, C 19,
// D 15, E 15; A5 "Arrière-pied", A8 "Avant-pied", C2 "Date", C3 "Notes"; for assessment k
// "Score k" in row 1 of column 2k + 2, its date (text format) in row 2 and notes in row 3;
// grid cell (c, r) in row r + 4, column c + 2 (whole numbers as numbers). Throws
// TFpiWorkbookError when the file cannot be written.
void WriteFpiWorkbook(const QString& path, const TFpiSheet& sheet);

class TfmFPI : public QWidget {
    Q_OBJECT
public:
    explicit TfmFPI(QWidget* parent = nullptr);

    void FillFPI(); // loads the patient's FPI rows into the grid
    // Writes the assessments back (one transaction): each loaded assessment into its own
    // row, each new one into a new row. An assessment without any score (both totals empty,
    // or its twelve score cells empty) is not written; when it was loaded, its row is
    // removed. The sheet is then read again from the table.
    void SaveFPI();
    void CreateFPI(bool NewOne); // one more assessment (today, no notes with NewOne)
    QColor ColorResult(int ACol) const;
    void Maj(bool Flag);           // editing mode on or off
    void AfficheAide(int numAide); // illustration of observation numAide (1..6)

    void B_NewClick();
    void B_ModifClick();
    void B_OKClick();
    void B_CancelClick();
    void B_PrintClick();
    void B_ExcelClick();
    void B_AideClick();

    // Sets a score cell as typed into the grid (the total follows).
    void SetScore(int col, int row, const QString& text);
    // The sheet as the workbook shows it.
    TFpiSheet Sheet() const;
    int Assessments() const { return nbScores_; }

    QTableWidget* sgRes;
    QToolButton *B_New, *B_Print, *B_Modif, *B_OK, *B_Cancel, *B_Excel, *B_Aide;
    QVector<QLineEdit*> eDate; // index k - 1
    QVector<QLineEdit*> eNotes;
    QVector<QLabel*> pScore;
    QWidget* pAide;  // illustration panel
    QLabel* labAide; // its title
    QLabel* imAide;  // its picture

    int nbScoreLoaded = 0;
    int nbScoreCreated = 0;
    bool MsgChange = false;

    // Folder of the exported workbooks (the temporary folder when empty).
    static QString ExportFolder;

    // The date text of the assessments.
    static QString DateText(const QDate& date);

    // The FPI manual in the documents folder ("FPI-manual.pdf"), whether it is there or not;
    // empty while there is no documents folder. "Manuel" is offered only when it is there.
    static QString ManualFile();
    // The manual's button says why it is disabled when the manual is not there.
    void ExplainManual();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CellChanged(int row, int col);
    void UpdateTotal(int col);
    void PaintTotals();
    void Rebuild();
    bool HasScores(int k) const; // assessment k (1-based) holds at least one score
    bool loading_ = false;
    QVector<QVariant> storedKeys_; // key of the row each loaded assessment came from
    int nbScores_ = 0;
    QHBoxLayout* heads_;
};

// The window of the run (a value of the run, not a setting).
extern TfmFPI* fmFPI;
