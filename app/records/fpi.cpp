/*
 * Shows a patient's FPI assessments as one grid: fixed label columns, then a left and a right
 * column per assessment, with six scores and a computed total in each. FillFPI reads the rows of
 * F_Data->tFPI into column pairs, a typed score passes through CellChanged to UpdateTotal, and
 * B_OKClick has SaveFPI write the pairs back in one transaction before Rebuild reloads the sheet.
 * The flag loading_ marks cell writes made by the code, so that they do not count as user edits.
 * Maj switches between viewing and editing, and the enabled state of B_OK tells which mode is on.
 * The workbook export works on a plain copy of the texts made by Sheet, without touching the
 * widgets.
 */
#include "app/records/fpi.h"

#include "app/db/database.h"
#include "app/dialogs/actionerror.h"
#include "app/dialogs/messages.h"
#include "app/dialogs/shareddialogs.h"
#include "app/records/clinicalui.h"
#include "app/records/ports.h"
#include "model/helpers.h"
#include "model/settings.h"
#include "platform/libxlsxwriter.h"
#include "platform/spreadsheet.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

TfmFPI* fmFPI = nullptr;
QString TfmFPI::ExportFolder;

namespace {
// Indexed by grid row minus one, so the order is that of the rows and of the PARAMG_n / PARAMD_n
// fields; the last entry labels the total row. The first six also name the "?" buttons.
const char* const kFactors[] = {QT_TRANSLATE_NOOP("TfmFPI", "Palpation de la tête du talus"),
                                QT_TRANSLATE_NOOP("TfmFPI", "Courbures sur et sous la malléole latérale"),
                                QT_TRANSLATE_NOOP("TfmFPI", "Inversion / éversion du calcaneus"),
                                QT_TRANSLATE_NOOP("TfmFPI", "Congruence talo-naviculaire"),
                                QT_TRANSLATE_NOOP("TfmFPI", "Hauteur de l'arche médial"),
                                QT_TRANSLATE_NOOP("TfmFPI", "Abd-Adduction de l'avant-pied"),
                                QT_TRANSLATE_NOOP("TfmFPI", "Total")};
// Same index as kFactors. The total row has no plane, hence the empty last entry.
const char* const kPlanes[] = {QT_TRANSLATE_NOOP("TfmFPI", "Transverse"),
                               QT_TRANSLATE_NOOP("TfmFPI", "Frontal / Transverse"),
                               QT_TRANSLATE_NOOP("TfmFPI", "Frontal"),
                               QT_TRANSLATE_NOOP("TfmFPI", "Transverse"),
                               QT_TRANSLATE_NOOP("TfmFPI", "Sagittal"),
                               QT_TRANSLATE_NOOP("TfmFPI", "Transverse"),
                               ""};
constexpr int kDefaultColWidth = 120;
// The grid rows, the two side panels and the "?" slots all take their height from this value,
// which is what keeps them level with each other.
constexpr int kRowHeight = 48;
constexpr int kFeetPanelWidth = 90;

// The leading space serves as a left margin in the cell. The text must be marked for translation
// in the TfmFPI context, since it is looked up there at run time.
QString Blank(const char* text) {
    return " " + TfmFPI::tr(text);
}

// Score entry: the keys 0, 1, 2, "-", "." and backspace.
class TScoreDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The validator filters characters, not their order: "1-" can be typed and is only refused
        // later, by FpiTotal. It belongs to the editor and is deleted with it.
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("[012.\\-]*"), e));
        return w;
    }
};

// Override cursors stack, so each set needs its restore; tying the pair to a scope covers early
// returns and exceptions as well.
class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

// Empty scores are skipped, so a column without any gives 0. Example: "1", "", "-2" gives -1. A
// text that is not an integer, such as "-" or "1.", throws EConvertError instead of being counted
// as 0.
int FpiTotal(const QStringList& scores) {
    int total = 0;
    for (const QString& s : scores) {
        if (s.isEmpty()) continue;
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        if (!ok) throw EConvertError(("'" + s + "' is not a valid integer value").toStdString());
        total += v;
    }
    return total;
}

// A total that is empty or not a number gets the colour passed in. Otherwise 0 to 5 is green, 6 to
// 9 and -4 to -1 are orange, and the rest is red: "-4" is orange, "-5" and "10" are red. The
// limits match the reference values displayed beside the grid.
QColor FpiTotalColour(const QString& totalText, const QColor& empty) {
    bool ok = false;
    const int t = totalText.trimmed().toInt(&ok);
    if (totalText.trimmed().isEmpty() || !ok) return empty;
    if (t >= 0 && t <= 5) return QColor(0, 128, 0);
    if ((t >= 6 && t <= 9) || (t >= -4 && t <= -1)) return QColor(255, 147, 30);
    return QColor(255, 0, 0);
}

// The grid lands one column to the right and three rows down, so grid cell (row 1, column 2)
// becomes sheet cell (row 4, column 3), counted from 0. The column freed on the left takes the two
// foot panels' names, and the three rows on top take score number, date and notes. Failures to
// load the library, create the file or write it are thrown as TFpiWorkbookError.
void WriteFpiWorkbook(const QString& path, const TFpiSheet& sheet) {
    try {
        // Called once here so that a missing library is turned into the error type of this
        // function; the calls below are outside the try.
        Libxlsxwriter();
    } catch (const platform::TSystemLibraryMissing& missing) {
        throw TFpiWorkbookError(missing.what());
    }
    // The library takes a C string path, so the name is converted to the file system's encoding,
    // unlike the cell texts, which go in as UTF-8.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = Libxlsxwriter().workbook_new(file.constData());
    if (!wb)
        throw TFpiWorkbookError(QCoreApplication::translate("Records", "Création du classeur %1 impossible")
                                    .arg(path)
                                    .toStdString());
    lxw_worksheet* ws = Libxlsxwriter().workbook_add_worksheet(wb, nullptr);
    lxw_format* textFormat = Libxlsxwriter().workbook_add_format(wb);
    // "@" is the spreadsheet's text format; it keeps a date such as 01/02/2024 as typed if the
    // cell is edited later.
    Libxlsxwriter().format_set_num_format(textFormat, "@");
    auto text = [&](int row, int col, const QString& s, lxw_format* f = nullptr) {
        // An empty text is skipped unless a format comes with it, in which case the cell still has
        // to receive that format.
        if (s.isEmpty() && !f) return;
        Libxlsxwriter().worksheet_write_string(ws, row, col, s.toUtf8().constData(), f);
    };
    const double widths[] = {15, 52, 19, 15, 15};
    for (int c = 0; c < 5; ++c)
        Libxlsxwriter().worksheet_set_column(ws, c, c, widths[c], nullptr);
    // Rows 4 and 7 are grid rows 1 and 4 moved down by three, the first row of each group of three
    // factors.
    text(4, 0, TfmFPI::tr("Arrière-pied"));
    text(7, 0, TfmFPI::tr("Avant-pied"));
    text(1, 2, TfmFPI::tr("Date"));
    text(2, 2, TfmFPI::tr("Notes"));
    for (int k = 1; k <= sheet.dates.size(); ++k) {
        // Score 1 goes to column 3 and score 2 to column 5, above the left column of each pair.
        const int col = 2 * k + 1; // column 2k + 2, counted from 1
        text(0, col, TfmFPI::tr("Score %1").arg(k));
        text(1, col, sheet.dates[k - 1], textFormat);
        // The notes list may be shorter than the dates; a missing note becomes an empty text,
        // which the helper skips.
        text(2, col, k - 1 < sheet.notes.size() ? sheet.notes[k - 1] : QString());
    }
    for (int c = 0; c < sheet.columns.size(); ++c)
        for (int r = 0; r < sheet.columns[c].size(); ++r) {
            const QString& s = sheet.columns[c][r];
            bool ok = false;
            // Scores and totals are stored as numbers so that the spreadsheet can calculate with
            // them. Labels and a lone "-" fail the conversion and go in as text; so do empty
            // cells, which are then skipped.
            const int n = s.toInt(&ok);
            if (ok)
                Libxlsxwriter().worksheet_write_number(ws, r + 3, c + 1, n, nullptr);
            else
                text(r + 3, c + 1, s);
        }
    // The file is assembled and written at this point, so a full disk or a refused path shows up
    // here. The call also frees the workbook, which must not be used afterwards.
    const lxw_error err = Libxlsxwriter().workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw TFpiWorkbookError(
            QCoreApplication::translate("Records", "Écriture du classeur %1 impossible : %2")
                .arg(path, QString::fromUtf8(Libxlsxwriter().lxw_strerror(err)))
                .toStdString());
}

// ---- Window --------------------------------------------------------------------------------

QString TfmFPI::DateText(const QDate& date) {
    // SaveFPI parses the date field with this same pattern, so the two must change together. An
    // invalid date gives an empty text.
    return date.toString("dd/MM/yyyy");
}

// The order matters: CreateFPI reads B_OK and needs the grid and heads_, FillFPI needs a first
// column pair, and Maj runs over the buttons and the notes fields. F_Data->tFPI must exist by
// then, because the stored rows are loaded at once.
TfmFPI::TfmFPI(QWidget* parent) : QWidget(parent) {
    setObjectName("fmFPI");
    SetPageHelp(this, tFPI);
    auto tool = [this](QToolButton*& b, const char* name, const char* hint) {
        b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(tr(hint));
        b->setToolTip(tr(hint));
    };
    tool(B_New, "B_New", QT_TR_NOOP("Nouveau"));
    tool(B_Print, "B_Print", QT_TR_NOOP("Imprimer"));
    tool(B_Modif, "B_Modif", QT_TR_NOOP("Modifier"));
    tool(B_OK, "B_OK", QT_TR_NOOP("Valider"));
    tool(B_Cancel, "B_Cancel", QT_TR_NOOP("Annuler"));
    tool(B_Excel, "B_Excel", QT_TR_NOOP("Exporter les séries dans Excel"));
    tool(B_Aide, "B_Aide", QT_TR_NOOP("Manuel"));
    connect(B_New, &QToolButton::clicked, this, Reporting([this] { B_NewClick(); }));
    connect(B_Print, &QToolButton::clicked, this, Reporting([this] { B_PrintClick(); }));
    connect(B_Modif, &QToolButton::clicked, this, Reporting([this] { B_ModifClick(); }));
    connect(B_OK, &QToolButton::clicked, this, Reporting([this] { B_OKClick(); }));
    connect(B_Cancel, &QToolButton::clicked, this, Reporting([this] { B_CancelClick(); }));
    connect(B_Excel, &QToolButton::clicked, this, Reporting([this] { B_ExcelClick(); }));
    connect(B_Aide, &QToolButton::clicked, this, Reporting([this] { B_AideClick(); }));
    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {B_New, B_Print, B_Modif, B_OK, B_Cancel, B_Excel, B_Aide})
        bar->addWidget(b);
    bar->addStretch();

    // Only the label columns exist at first; CreateFPI adds the score columns.
    sgRes = new QTableWidget(FPI_NB_ROWS, FPI_FIXED_COLS, this);
    sgRes->setObjectName("sgRes");
    sgRes->setAccessibleName(tr("Scores FPI"));
    sgRes->horizontalHeader()->hide();
    sgRes->verticalHeader()->hide();
    sgRes->horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    sgRes->verticalHeader()->setDefaultSectionSize(kRowHeight);
    sgRes->setColumnWidth(0, 200);
    sgRes->setItemDelegate(new TScoreDelegate(sgRes));
    sgRes->setWordWrap(true);
    // Mouse events of a table reach its viewport, not the table itself, so the filter that opens
    // the illustrations is installed there.
    sgRes->viewport()->installEventFilter(this);
    // This signal also fires when the code changes a cell, which is why CellChanged tests
    // loading_.
    connect(sgRes, &QTableWidget::cellChanged, this,
            Reporting([this](int row, int col) { CellChanged(row, col); }));
    const int frame = sgRes->frameWidth();

    // The panels "Arrière-pied" (rows 1 to 3) and "Avant-pied" (rows 4 to 6) beside their rows.
    auto* feet = new QWidget(this);
    feet->setFixedWidth(kFeetPanelWidth);
    auto* feetLay = new QVBoxLayout(feet);
    // The top margin skips the grid's frame and header row, so the first panel starts level with
    // row 1; each panel is then three rows high, 3 x 48 = 144.
    feetLay->setContentsMargins(0, frame + kRowHeight, 0, 0);
    feetLay->setSpacing(0);
    for (const char* name : {"Arrière-pied", "Avant-pied"}) {
        auto* panel = new QLabel(tr(name), feet);
        panel->setObjectName(QString::fromUtf8(name) == "Avant-pied" ? "pAvantPied" : "pArrierePied");
        panel->setAlignment(Qt::AlignCenter);
        panel->setWordWrap(true);
        panel->setFrameShape(QFrame::Box);
        panel->setFixedHeight(3 * kRowHeight);
        QFont bold = panel->font();
        bold.setBold(true);
        panel->setFont(bold);
        feetLay->addWidget(panel);
    }
    feetLay->addStretch();

    // One "?" beside each observation row, then the reference values.
    auto* side = new QWidget(this);
    auto* sideLay = new QVBoxLayout(side);
    sideLay->setContentsMargins(4, frame + kRowHeight, 0, 0);
    sideLay->setSpacing(0);
    // n is both the grid row and the illustration number. It is captured by value, so each button
    // keeps its own.
    for (int n = 1; n <= 6; ++n) {
        auto* slot = new QWidget(side);
        slot->setFixedHeight(kRowHeight);
        auto* slotLay = new QHBoxLayout(slot);
        slotLay->setContentsMargins(0, 0, 0, 0);
        auto* help = new QPushButton("?", slot);
        help->setObjectName(QString("B_Help%1").arg(n));
        help->setToolTip(tr("Aide"));
        help->setAccessibleName(tr("Aide : %1").arg(tr(kFactors[n - 1])));
        help->setFixedSize(28, 28);
        connect(help, &QPushButton::clicked, this, Reporting([this, n] { AfficheAide(n); }));
        slotLay->addWidget(help);
        slotLay->addStretch();
        sideLay->addWidget(slot);
    }
    auto* refs = new QPlainTextEdit(side);
    refs->setReadOnly(true);
    refs->setPlainText(tr("Normal = 0 à +5\nEn pronation = +6 à +9.\nHautement en pronation >= 10\n"
                          "En supination = -1 à -4.\nHautement en supination =< -5"));
    refs->setFixedSize(230, 100);
    sideLay->addSpacing(12);
    auto* refsLabel = new QLabel(tr("Valeurs de références"), side);
    refsLabel->setBuddy(refs);
    sideLay->addWidget(refsLabel);
    sideLay->addWidget(refs);
    sideLay->addStretch();

    // The score headers stand above their two columns.
    heads_ = new QHBoxLayout;
    heads_->setSpacing(0);
    // Width of what stands left of the first score column: the panels, the grid's frame, the
    // factor column (200) and the plane column, that is 90 + 200 + 120 = 410 plus the frame.
    // Changing one of these widths means changing this sum.
    heads_->addSpacing(kFeetPanelWidth + frame + 200 + kDefaultColWidth);
    heads_->addStretch();

    auto* grid = new QHBoxLayout;
    grid->setSpacing(0);
    grid->addWidget(feet, 0, Qt::AlignTop);
    grid->addWidget(sgRes, 0, Qt::AlignTop);
    grid->addWidget(side, 0, Qt::AlignTop);
    grid->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(heads_);
    layout->addLayout(grid);
    layout->addStretch(1);

    // Illustration panel, above everything.
    pAide = new QWidget(this);
    // This panel is in no layout; AfficheAide sets its position and size and raises it over the
    // grid.
    pAide->setObjectName("pAide");
    pAide->setAutoFillBackground(true);
    labAide = new QLabel(pAide);
    auto* close = new QPushButton("X", pAide);
    close->setAccessibleName(tr("Fermer"));
    imAide = new QLabel(pAide);
    imAide->installEventFilter(this);
    auto* title = new QHBoxLayout;
    title->addWidget(labAide, 1);
    title->addWidget(close);
    auto* aide = new QVBoxLayout(pAide);
    aide->setContentsMargins(0, 0, 0, 0);
    aide->addLayout(title);
    aide->addWidget(imAide);
    connect(close, &QPushButton::clicked, pAide, &QWidget::hide);
    pAide->hide();

    loading_ = true;
    sgRes->setItem(0, 0, new QTableWidgetItem(Blank(QT_TRANSLATE_NOOP("TfmFPI", "Facteur"))));
    sgRes->setItem(0, 1, new QTableWidgetItem(Blank(QT_TRANSLATE_NOOP("TfmFPI", "Plan"))));
    for (int r = 1; r < FPI_NB_ROWS; ++r) {
        sgRes->setItem(r, 0, new QTableWidgetItem(Blank(kFactors[r - 1])));
        sgRes->setItem(r, 1, new QTableWidgetItem(r == FPI_TOTAL_ROW ? QString() : Blank(kPlanes[r - 1])));
        for (int c = 0; c < FPI_FIXED_COLS; ++c) {
            sgRes->item(r, c)->setBackground(palette().color(QPalette::Window));
        }
    }
    // Enabled without the editable flag: the labels stay readable but cannot be changed, even in
    // editing mode.
    for (int c = 0; c < FPI_FIXED_COLS; ++c)
        for (int r = 0; r < FPI_NB_ROWS; ++r)
            sgRes->item(r, c)->setFlags(Qt::ItemIsEnabled);
    loading_ = false;
    // The first pair must exist before FillFPI runs, since that method creates pairs only from the
    // second stored row on.
    CreateFPI(false);
    FillFPI();
    // With nothing stored, the empty first assessment is offered with today's date.
    if (eDate[0]->text().isEmpty()) eDate[0]->setText(DateText(QDate::currentDate()));
    Maj(false);
}

// Appends assessment number nbScores_ + 1: two grid columns and, above them, a box with title,
// date and notes. NewOne fills in today's date; otherwise the date is left for the caller to set.
void TfmFPI::CreateFPI(bool NewOne) {
    const int k = ++nbScores_;
    // FillFPI calls this with loading_ already set, so the former value is put back at the end
    // rather than false.
    const bool wasLoading = loading_;
    loading_ = true;
    // Assessment 1 starts right after the fixed columns, assessment 2 two columns further.
    // UpdateTotal's callers, HasScores and SaveFPI rely on the same arithmetic.
    const int first = FPI_FIXED_COLS + 2 * (k - 1);
    sgRes->setColumnCount(first + 2);
    for (int c = first; c < first + 2; ++c) {
        sgRes->setColumnWidth(c, kDefaultColWidth);
        for (int r = 0; r < FPI_NB_ROWS; ++r) {
            auto* item = new QTableWidgetItem;
            if (r == 0)
                item->setText(c == first ? Blank(QT_TRANSLATE_NOOP("TfmFPI", "Gauche -2 à +2"))
                                         : Blank(QT_TRANSLATE_NOOP("TfmFPI", "Droite -2 à +2")));
            // The header and the total are not editable; the total is written by UpdateTotal.
            if (r == 0 || r == FPI_TOTAL_ROW) item->setFlags(Qt::ItemIsEnabled);
            sgRes->setItem(r, c, item);
        }
    }
    // The box is the parent of the title, date and notes, so Rebuild can remove all three by
    // deleting it.
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* score = new QLabel(tr("Score %1").arg(k), box);
    score->setObjectName("pScore" + QString::number(k));
    QFont bold = score->font();
    bold.setBold(true);
    score->setFont(bold);
    score->setAlignment(Qt::AlignCenter);
    auto* date = new QLineEdit(box);
    date->setObjectName("eDate" + QString::number(k));
    date->setReadOnly(true);
    date->setAccessibleName(tr("Date du score %1").arg(k));
    auto* notes = new QLineEdit(box);
    notes->setObjectName("eNotes" + QString::number(k));
    notes->setAccessibleName(tr("Notes du score %1").arg(k));
    v->addWidget(score);
    v->addWidget(date);
    v->addWidget(notes);
    box->setFixedWidth(2 * kDefaultColWidth);
    heads_->insertWidget(heads_->count() - 1, box); // before the closing stretch
    // The grid is as wide as its columns, so that what stands beside it stays beside it.
    int width = 2 * sgRes->frameWidth();
    for (int c = 0; c < sgRes->columnCount(); ++c)
        width += sgRes->columnWidth(c);
    sgRes->setFixedSize(width, 2 * sgRes->frameWidth() + FPI_NB_ROWS * kRowHeight);
    // These lists run parallel: index k - 1 belongs to score k.
    eDate.push_back(date);
    eNotes.push_back(notes);
    pScore.push_back(score);
    // textEdited fires for typing but not for setText, so loading a stored note does not mark the
    // sheet as changed.
    connect(notes, &QLineEdit::textEdited, this, Reporting([this] { MsgChange = true; }));
    if (NewOne) date->setText(DateText(QDate::currentDate()));
    // A pair added while viewing starts with its notes locked; Maj unlocks them when editing
    // begins.
    notes->setReadOnly(!B_OK || !B_OK->isEnabled());
    loading_ = wasLoading;
    PaintTotals();
}

// Table row n goes to column pair n, counted from 0, and its key to storedKeys_[n]; SaveFPI uses
// that match to find the row again.
void TfmFPI::FillFPI() {
    TDataTable& t = *F_Data->tFPI;
    nbScoreLoaded = 0;
    storedKeys_.clear();
    loading_ = true;
    for (int row = 0; row < t.RecordCount(); ++row) {
        // Pairs already on the sheet are reused. Row 0 takes the permanent first pair, so a new
        // one is made only when the row number reaches nbScores_.
        if (row > 0 && row >= nbScores_) CreateFPI(false);
        const int first = FPI_FIXED_COLS + 2 * row;
        for (int r = 1; r <= 6; ++r) {
            sgRes->item(r, first)->setText(t.ValueAt(row, QString("PARAMG_%1").arg(r)).toString());
            sgRes->item(r, first + 1)->setText(t.ValueAt(row, QString("PARAMD_%1").arg(r)).toString());
        }
        eDate[row]->setText(DateText(t.ValueAt(row, "DATE_FPI").toDate()));
        eNotes[row]->setText(t.ValueAt(row, "NOTE").toString());
        storedKeys_.push_back(t.ValueAt(row, t.Def().key));
        ++nbScoreLoaded;
        loading_ = false;
        UpdateTotal(first);
        UpdateTotal(first + 1);
        loading_ = true;
    }
    // The first pair is never removed, so it may still hold scores from before a reload. Its total
    // is blanked too, which leaves it without a colour and lets HasScores treat it as unused.
    if (nbScoreLoaded == 0)
        for (int c = FPI_FIXED_COLS; c < FPI_FIXED_COLS + 2; ++c)
            for (int r = 1; r < FPI_NB_ROWS; ++r)
                sgRes->item(r, c)->setText(QString());
    loading_ = false;
    PaintTotals();
}

// Adds the column up afresh. FpiTotal throws before anything is written, so after an unreadable
// score the former total stays in place.
void TfmFPI::UpdateTotal(int col) {
    QStringList scores;
    for (int r = 1; r <= 6; ++r)
        scores << sgRes->item(r, col)->text();
    const int total = FpiTotal(scores);
    const bool was = loading_;
    // Writing the total fires cellChanged again; the flag keeps it from being taken for a user
    // edit.
    loading_ = true;
    sgRes->item(FPI_TOTAL_ROW, col)->setText(QString::number(total));
    loading_ = was;
    PaintTotals();
}

// Reacts only to the six score rows of the score columns, and not while loading_ is set.
void TfmFPI::CellChanged(int row, int col) {
    if (loading_ || row < 1 || row > 6 || col < FPI_FIXED_COLS) return;
    const QString text = sgRes->item(row, col)->text();
    // A lone "-" is taken as the start of a negative score: no message and no new total, though
    // the sheet still counts as changed.
    if (text != "-") {
        try {
            UpdateTotal(col);
        } catch (const EConvertError& e) {
            ClinicalMessage(QString::fromUtf8(e.what()), this);
        }
    }
    MsgChange = true;
}

// The column comes before the row here, the reverse of the grid's own calls. The change goes
// through CellChanged like a typed score, so the total follows; a cell that does not exist is
// ignored.
void TfmFPI::SetScore(int col, int row, const QString& text) {
    if (QTableWidgetItem* item = sgRes->item(row, col)) item->setText(text);
}

// A missing or empty total gives the normal cell background.
QColor TfmFPI::ColorResult(int ACol) const {
    const QTableWidgetItem* item = sgRes->item(FPI_TOTAL_ROW, ACol);
    return FpiTotalColour(item ? item->text() : QString(), palette().color(QPalette::Base));
}

void TfmFPI::PaintTotals() {
    for (int c = FPI_FIXED_COLS; c < sgRes->columnCount(); ++c)
        if (QTableWidgetItem* item = sgRes->item(FPI_TOTAL_ROW, c)) {
            // Changing the background or the alignment also fires cellChanged, hence the flag
            // around both.
            const bool was = loading_;
            loading_ = true;
            item->setBackground(ColorResult(c));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            loading_ = was;
        }
}

// True starts editing, false returns to viewing. The navigation hook, when set, gets the opposite
// value, so that the current record cannot be changed that way during an edit.
void TfmFPI::Maj(bool Flag) {
    sgRes->setEnabled(Flag);
    sgRes->setEditTriggers(Flag ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    B_Cancel->setEnabled(Flag);
    // CreateFPI and showEvent read this button's state as the sign that editing is on.
    B_OK->setEnabled(Flag);
    for (QToolButton* b : {B_Print, B_Modif, B_New, B_Excel})
        b->setEnabled(!Flag);
    // Narrows what the loop has just set: printing also needs its hook, and the manual button
    // needs its file.
    B_Print->setEnabled(!Flag && RecordsPorts.PrintFPI); // printing comes with the print module
    B_Aide->setEnabled(!Flag && QFileInfo(ManualFile()).isFile());
    ExplainManual();
    for (QLineEdit* e : eNotes)
        e->setReadOnly(!Flag);
    if (RecordsPorts.SetNavigationEnabled) RecordsPorts.SetNavigationEnabled(!Flag);
    // Reset on entering editing only, so MsgChange tells B_OKClick whether anything changed since
    // then.
    if (Flag) {
        nbScoreCreated = 0;
        MsgChange = false;
    }
}

void TfmFPI::B_NewClick() {
    // The pair is created before Maj so that its notes field is unlocked together with the others.
    CreateFPI(true);
    ++nbScoreCreated;
    // Maj(true) sets the counter back to 0, so the value is carried across the call.
    const int created = nbScoreCreated;
    Maj(true);
    nbScoreCreated = created;
}

void TfmFPI::B_ModifClick() {
    Maj(true);
}

void TfmFPI::B_OKClick() {
    // Without a change there is nothing to write, and the sheet simply goes back to viewing.
    if (MsgChange) {
        try {
            SaveFPI();
        } catch (const std::exception& e) {
            // Nothing was stored: the sheet stays in editing mode.
            ClinicalMessage(QString::fromUtf8(e.what()), this);
            return;
        }
    }
    Maj(false);
}

// Must run after the table has been refreshed, since FillFPI shows whatever rows it then holds.
void TfmFPI::Rebuild() {
    // Back to one assessment, then the stored ones.
    while (nbScores_ > 1) {
        --nbScores_;
        // Deleting the parent box also deletes the title and the notes; the two lists below then
        // only drop their pointers.
        delete eDate.takeLast()->parentWidget();
        eNotes.removeLast();
        pScore.removeLast();
    }
    sgRes->setColumnCount(FPI_FIXED_COLS + 2);
    // FillFPI leaves these fields alone when there is no stored row, so the old texts must go
    // first.
    eDate[0]->clear();
    eNotes[0]->clear();
    FillFPI();
    if (eDate[0]->text().isEmpty()) eDate[0]->setText(DateText(QDate::currentDate()));
}

// Reloads from the table, which drops typed scores as well as pairs added by B_NewClick.
void TfmFPI::B_CancelClick() {
    Maj(false);
    F_Data->tFPI->Refresh();
    Rebuild();
}

// k counts from 1. A filled total is not enough: clearing the last score of a column makes its
// total "0", not empty, so the score cells themselves are checked. One score on either side is
// sufficient.
bool TfmFPI::HasScores(int k) const {
    const int left = FPI_FIXED_COLS + 2 * (k - 1);
    if (sgRes->item(FPI_TOTAL_ROW, left)->text().isEmpty() &&
        sgRes->item(FPI_TOTAL_ROW, left + 1)->text().isEmpty())
        return false;
    for (int c = left; c <= left + 1; ++c)
        for (int r = 1; r <= 6; ++r)
            if (!sgRes->item(r, c)->text().isEmpty()) return true;
    return false;
}

// Writes the assessments in sheet order. One with scores updates its own row or adds a new one;
// one whose scores were all cleared loses its row, even if it has a note. Without a current
// patient nothing is written.
void TfmFPI::SaveFPI() {
    TDataTable& t = *F_Data->tFPI;
    const QVariant patient = F_Data->tPat->FieldByName("PK_PAT");
    if (!patient.isValid()) return;
    const QString key = t.Def().key;
    try {
        TTransaction tx(F_Data->Session());
        for (int k = 1; k <= nbScores_; ++k) {
            // Each loaded assessment keeps its own row, whatever happens to the others.
            const QVariant stored = k - 1 < storedKeys_.size() ? storedKeys_[k - 1] : QVariant();
            // Pairs beyond the loaded ones have no key: with two stored rows, k = 3 gives an
            // invalid value and leads to Append.
            const bool found = stored.isValid() && t.Locate(key, stored);
            if (!HasScores(k)) {
                if (found) t.Delete();
                continue;
            }
            const int left = FPI_FIXED_COLS + 2 * (k - 1);
            if (found)
                t.Edit();
            else
                t.Append();
            t.SetField("FK_PAT", patient);
            t.SetField("DATE_FPI", QDate::fromString(eDate[k - 1]->text(), "dd/MM/yyyy"));
            t.SetField("NOTE", eNotes[k - 1]->text());
            for (int r = 1; r <= 6; ++r) {
                const QString g = sgRes->item(r, left)->text();
                const QString d = sgRes->item(r, left + 1)->text();
                // An empty cell is stored as null rather than as an empty text, which keeps "not
                // scored" apart from a score of 0.
                t.SetField(QString("PARAMG_%1").arg(r), g.isEmpty() ? QVariant() : QVariant(g));
                t.SetField(QString("PARAMD_%1").arg(r), d.isEmpty() ? QVariant() : QVariant(d));
            }
            t.Post();
        }
        // Committed once, after the last assessment, so that the deletions, changes and additions
        // belong together.
        tx.Commit();
    } catch (...) {
        // An open edit is cancelled before the refresh. The exception then goes on to B_OKClick,
        // which shows it and leaves the sheet in editing mode.
        if (t.Editing()) t.Cancel();
        t.Refresh();
        throw;
    }
    // The sheet shows what is stored now: a removed assessment leaves it, new ones get rows.
    t.Refresh();
    // This also refills storedKeys_ with the keys of the added rows, so the next save edits them
    // instead of adding them again.
    Rebuild();
}

// Copies the grid column by column, labels and header row included. A missing cell gives an empty
// text, so each column has FPI_NB_ROWS entries and the rows stay aligned in the workbook.
TFpiSheet TfmFPI::Sheet() const {
    TFpiSheet s;
    for (int c = 0; c < sgRes->columnCount(); ++c) {
        QStringList col;
        for (int r = 0; r < FPI_NB_ROWS; ++r)
            col << (sgRes->item(r, c) ? sgRes->item(r, c)->text() : QString());
        s.columns << col;
    }
    for (int k = 0; k < nbScores_; ++k) {
        s.dates << eDate[k]->text();
        s.notes << eNotes[k]->text();
    }
    return s;
}

void TfmFPI::B_ExcelClick() {
    TWaitCursor wait;
    const QString folder = ExportFolder.isEmpty() ? QDir::tempPath() : ExportFolder;
    // The X's are replaced to give a name not yet in use, so earlier exports are not overwritten.
    // Automatic removal is turned off because the spreadsheet program opens the file after this
    // method has ended.
    QTemporaryFile file(QDir(folder).filePath("FPI-XXXXXX.xlsx"));
    file.setAutoRemove(false);
    if (!file.open()) {
        ClinicalMessage(
            TfmFPI::tr("Impossible de créer un fichier dans %1").arg(QDir::toNativeSeparators(folder)), this);
        return;
    }
    const QString path = file.fileName();
    // Closed before the export, because the library opens the path by itself.
    file.close();
    try {
        WriteFpiWorkbook(path, Sheet());
    } catch (const std::exception& e) {
        // Do not leave an empty or half-written workbook behind.
        QFile::remove(path);
        ClinicalMessage(QString::fromUtf8(e.what()), this);
        return;
    }
    OpenDocument(path); // with the desktop's program (platform/spreadsheet.h)
}

void TfmFPI::B_PrintClick() {
    TWaitCursor wait;
    // Disabled while the hook runs; afterwards the button is offered again only if the hook is
    // set.
    B_Print->setEnabled(false);
    if (RecordsPorts.PrintFPI) RecordsPorts.PrintFPI(*this);
    B_Print->setEnabled(static_cast<bool>(RecordsPorts.PrintFPI));
}

// Empty when no documents folder is set; the file test then fails and the manual button stays off.
QString TfmFPI::ManualFile() {
    return KXdocPath.isEmpty() ? QString() : QDir(KXdocPath).filePath("FPI-manual.pdf");
}

void TfmFPI::showEvent(QShowEvent* e) {
    // The button is updated only outside editing mode, in which Maj keeps it off.
    QWidget::showEvent(e);
    // The manual may have been put into the documents folder since the sheet was last seen.
    if (!B_OK->isEnabled()) B_Aide->setEnabled(QFileInfo(ManualFile()).isFile());
    ExplainManual();
}

// Puts the reason in the tooltip and status tip while the manual is absent, and restores the
// normal tooltip once it is there.
void TfmFPI::ExplainManual() {
    const QString why = QFileInfo(ManualFile()).isFile() ? QString() : MissingDocumentHint(ManualFile());
    B_Aide->setToolTip(why.isEmpty() ? tr("Manuel") : why);
    B_Aide->setStatusTip(why);
}

void TfmFPI::B_AideClick() {
    const QString path = ManualFile();
    if (!QFileInfo(path).isFile()) { // removed since the button was offered
        ClinicalMessage(tr("Le fichier n'existe pas."), this);
        B_Aide->setEnabled(false);
        ExplainManual();
        return;
    }
    OpenDocument(path); // with the desktop's program (platform/spreadsheet.h)
}

// Takes a grid row from 1 to 6; other numbers, such as that of the total row, do nothing. A
// missing or unreadable picture also ends quietly, leaving the panel as it was.
void TfmFPI::AfficheAide(int numAide) {
    if (numAide < 1 || numAide > 6) return;
    const QString path = ProgramFile(QString("pepites/FPI_%1.bmp").arg(numAide));
    if (!QFileInfo(path).isFile()) return;
    const QPixmap picture(path);
    if (picture.isNull()) return;
    labAide->setText(sgRes->item(numAide, 0)->text());
    imAide->setPixmap(picture);
    const int titleHeight = labAide->sizeHint().height() + 4;
    // Placed just below the button bar and sized to the picture plus its title line.
    pAide->setGeometry(8, B_New->height(), picture.width(), picture.height() + titleHeight);
    pAide->show();
    pAide->raise();
}

// A click on the picture closes it, and a click on a factor's name opens its illustration. The
// event is passed on in both cases, so the grid still handles it.
bool TfmFPI::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == imAide) {
            pAide->hide();
        } else if (o == sgRes->viewport()) {
            const auto* me = static_cast<QMouseEvent*>(e);
            // indexAt expects viewport coordinates, which is what events filtered from the
            // viewport carry.
            const QModelIndex i = sgRes->indexAt(me->position().toPoint());
            if (i.isValid() && i.column() == 0 && i.row() >= 1) AfficheAide(i.row());
        }
    }
    return QWidget::eventFilter(o, e);
}
