/*
 * Builds an .xlsx workbook from the open measurement and the current patient, examination and
 * measurement records, and runs the dialog that chooses its sheets. FormShow first adapts the
 * check boxes to the kind of measurement; B_OKClick then creates or loads a workbook, has
 * WriteItems fill it, saves it and opens it. The block functions turn records, results and curves
 * into cells, and the sheet methods decide where these go. In an existing workbook a new block
 * goes to the right of the earlier ones; WriteItems sets exist_ to tell the sheet methods so.
 */
#include "exchange/xlexp.h"
#include "exchange/ports.h"
#include "model/datasettings.h"
#include "results/curvenames.h"
#include "results/openmeasurement.h"

#include "platform/diskfull.h"
#include "platform/waitingdialog.h"

#include "app/core/curveoptions.h"
#include "app/core/measurementkind.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "model/acquisition.h"
#include "model/helpers.h"
#include "model/inifile.h"
#include "model/resdyn.h"
#include "model/respost.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "results/dynview.h"
#include "results/posture.h"
#include "results/walkview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCaptionWidth = 25;
// The acquisition block takes rows 1 to 16, with the note in the last one. firstRow() counts on
// this height, so the two must change together.
constexpr int kAcqRows = 16;
// Rows of the acquisition block written as a block (1 to 11) and its note row.
constexpr int kAcqPastedRows = 11;

// An inactive table, or one without a current record, gives an empty text, so the block builders
// need no check of their own. The table object itself must exist.
QString FieldText(TDataTable& t, const char* field) {
    return t.Active() && t.RecNo() >= 0 ? t.FieldByName(QString::fromLatin1(field)).toString() : QString();
}

QVariant Field(TDataTable& t, const char* field) {
    return t.Active() && t.RecNo() >= 0 ? t.FieldByName(QString::fromLatin1(field)) : QVariant();
}

// A numeric field as a number cell (empty when null or not a number).
TCellValue Number(TDataTable& t, const char* field) {
    // The value must both convert and be valid: a failed conversion returns 0, which would
    // otherwise stand in the sheet like a real figure.
    bool ok = false;
    const double v = Field(t, field).toDouble(&ok);
    return ok && Field(t, field).isValid() ? TCellValue(v) : TCellValue();
}

// The date is written as text in a fixed day/month/year form; a missing or invalid date leaves the
// cell empty.
TCellValue DateText(TDataTable& t, const char* field) {
    const QDate d = Field(t, field).toDate();
    return d.isValid() ? TCellValue(d.toString(QStringLiteral("dd/MM/yyyy"))) : TCellValue();
}

// The age is worked out from the birth date alone, for the acquisition block too: the date of the
// examination plays no part in it.
TCellValue AgeOf(TDataTable& pat) {
    const QDate birth = Field(pat, "BIRTHDT").toDate();
    return birth.isValid() ? TCellValue(double(CalculAge(birth))) : TCellValue();
}

// Looks for the row of tProf whose PK_PRO equals the patient's FK_PRO. A patient without a
// profession, a closed or absent table and a key that matches nothing all give an empty text.
QString Profession(TF_Data& data) {
    TDataTable& pat = *data.tPat;
    const QVariant fk = Field(pat, "FK_PRO");
    if (!fk.isValid() || !data.tProf || !data.tProf->Active()) return QString();
    TDataTable& prof = *data.tProf;
    for (int i = 0; i < prof.RecordCount(); ++i)
        if (prof.ValueAt(i, "PK_PRO") == fk) return prof.ValueAt(i, "NOM").toString();
    return QString();
}

// A code outside the four known ones is returned as it stands, so it still shows in the sheet.
QString KindText(const QString& type) {
    if (type == u"S") return QStringLiteral("Statique");
    if (type == u"D") return QStringLiteral("Dynamique");
    if (type == u"T") return QStringLiteral("Marvex");
    if (type == u"P") return QStringLiteral("Posturologique");
    return type;
}

QString WeightCaption() {
    return QStringLiteral("Poids (%1)").arg(Msg_UnitPoids);
}
QString HeightCaption() {
    return QStringLiteral("Taille (%1)").arg(Msg_UnitLong);
}

// Writes a block's captions at (row, captionCol) and its values at (row, valueCol).
void WriteRows(TWorksheet& ws, int row, int captionCol, int valueCol, const TXLBlock& b) {
    // Captions and values are written by separate loops because their counts may differ: a patient
    // note of several lines gives more values than captions, and the extra rows then have no
    // caption.
    for (std::size_t i = 0; i < b.captions.size(); ++i)
        ws.SetCell(row + int(i), captionCol, b.captions[i]);
    for (std::size_t i = 0; i < b.values.size(); ++i)
        ws.SetCell(row + int(i), valueCol, b.values[i]);
}

double Ortho(bool x, int plate, double v) {
    return x ? XVantriToOrtho(plate, v) : YVantriToOrtho(plate, v);
}

// Appends exactly two cells, X then Y, which matches the pair of header cells of a path. The
// conversion needs the plate on which the acquisition was made, hence the plate argument.
void AddPoint(TCellRow& row, int plate, double x, double y) {
    row.push_back(Ortho(true, plate, x));
    row.push_back(Ortho(false, plate, y));
}

QString ChartTitle(const TCurveData& c) {
    QString t = c.title;
    while (t.endsWith(u'\n') || t.endsWith(u'\r'))
        t.chop(1);
    return t;
}

// EXAMEN.POIDS of the current examination; 0 without one.
int ExamWeight() {
    // F_Data and its table may both be null, and the record may be missing, so the tests go from
    // the outside inwards and each one makes the next possible.
    if (!F_Data || !F_Data->tExa || !F_Data->tExa->Active() || F_Data->tExa->RecNo() < 0) return 0;
    return F_Data->tExa->AsInteger(QStringLiteral("POIDS"));
}

// PATIENT.PIED of the current patient; empty without one.
QString PatientFoot() {
    if (!F_Data || !F_Data->tPat || !F_Data->tPat->Active() || F_Data->tPat->RecNo() < 0) return {};
    return F_Data->tPat->AsString(QStringLiteral("PIED"));
}

// The image the analysis screens show of a measurement of `count` frames: the maximum image
// (count + 1) when none is chosen.
int ShownImage(int count) {
    const int chosen = OpenMeasurement().Choices().CurImage;
    return chosen >= 1 ? chosen : count + 1;
}

// The configured plate's major type (the posture charts' scale depends on it); 0 without one.
int PlateMajor() {
    return ExchangePorts.PlateMajorType ? ExchangePorts.PlateMajorType() : 0;
}

} // namespace

// The result is a header row followed by one row per image. Each path takes two columns: a dynamic
// acquisition gives 4, a posture one 6, and a walkway 2 for each foot counted in nbFullFeet. Any
// other kind, or a walkway without results, gives an empty grid; CoordSheet uses this when it has
// nothing to show.
TCellGrid CoordGrid(const TAcquisition& acq, int images) {
    const QString left = QStringLiteral("Pied gauche"), right = QStringLiteral("Pied droit");
    const auto xy = [](const QString& what) {
        return TCellRow{QStringLiteral("X - ") + what, QStringLiteral("Y - ") + what};
    };
    TCellGrid grid;
    TCellRow head;
    const auto append = [](TCellRow& to, const TCellRow& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    // A point of a path at image i, or two empty cells past its end or on a frame without
    // load (which has no centre of pressure).
    const auto point = [](TCellRow& row, int plate, const auto& path, std::size_t i) {
        if (i < path.size() && HasCdp(path[i]))
            AddPoint(row, plate, path[i].X, path[i].Y);
        else
            row.insert(row.end(), 2, TCellValue());
    };
    if (const auto* dyn = dynamic_cast<const TAcqDynamique*>(&acq)) {
        append(head, xy(left));
        append(head, xy(right));
        grid.push_back(head);
        const int plate = dyn->ID_Plate;
        // Stands in for the path of a foot without results. Every index lies past its end, so the
        // foot keeps its two headers and gets blank cells below them.
        static const std::vector<TPointF> none;
        const auto& l = dyn->ResLeft ? dyn->ResLeft->CdPTotal : none;
        const auto& r = dyn->ResRight ? dyn->ResRight->CdPTotal : none;
        for (int i = 0; i < images; ++i) {
            TCellRow row;
            point(row, plate, l, std::size_t(i));
            point(row, plate, r, std::size_t(i));
            grid.push_back(std::move(row));
        }
    } else if (const auto* post = dynamic_cast<const TAcqPosturo*>(&acq)) {
        append(head, xy(left));
        append(head, xy(right));
        append(head, xy(QStringLiteral("Global")));
        grid.push_back(head);
        const int plate = post->ID_Plate;
        const TResPost& res = post->Res;
        for (int i = 0; i < images; ++i) {
            TCellRow row;
            point(row, plate, res.CdPLeft, std::size_t(i));
            point(row, plate, res.CdPRight, std::size_t(i));
            point(row, plate, res.CdPTotal, std::size_t(i));
            grid.push_back(std::move(row));
        }
    } else if (const auto* walk = dynamic_cast<const TAcqTrack*>(&acq); walk && walk->Res) {
        const TResTrack& res = *walk->Res;
        // A negative count is taken as no foot, so that neither the header loop nor the row loop
        // runs.
        const int feet = std::max(res.nbFullFeet, 0);
        for (int n = 1; n <= feet; ++n)
            append(head, xy(QStringLiteral("Pied%1").arg(n)));
        grid.push_back(head);
        const int plate = walk->ID_Plate;
        for (int i = 0; i < images; ++i) {
            TCellRow row;
            for (int f = 0; f < feet; ++f) {
                const std::size_t fi = std::size_t(f);
                const int start = fi < res.startImg.size() ? res.startImg[fi] : -1;
                const int end = fi < res.endImg.size() ? res.endImg[fi] : -1;
                // A foot's path starts at its own first image, so its index is i - start, and the
                // end image is excluded. With start 10 and end 15, images 10 to 14 take points 0
                // to 4. All other rows get two blanks, which keeps the following feet under their
                // headers. A foot without a start or end has -1 there and stays blank.
                if (start >= 0 && i >= start && i <= end - 1 && fi < res.CdPFoot.size())
                    point(row, plate, res.CdPFoot[fi], std::size_t(i - start));
                else
                    row.insert(row.end(), 2, TCellValue());
            }
            grid.push_back(std::move(row));
        }
    }
    return grid;
}

// Turns a displayed value into a number cell when it can, so that the spreadsheet can calculate
// with it. "   87" gives 87, and "12,5" gives 12.5 where the run's decimal separator is a comma.
// Text such as "nan" does parse but is not finite, so it stays text. Text comes back untrimmed;
// blank text gives an empty cell.
TCellValue XLCell(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return TCellValue();
    bool ok = false;
    // A point, as files have it, or the run's decimal separator, as the values shown have it.
    double v = t.toDouble(&ok);
    if (!ok) v = fSettings.toDouble(t, &ok);
    if (ok && std::isfinite(v)) return v;
    return text;
}

// Captions and values are paired by position only. The empty entries at rows 11 and 15 are spacers
// and must stand in both lists; a row added to one list has to be added to the other at the same
// place, and the row number 16 used for the note below has to follow.
TXLBlock PatientBlock(TF_Data& data) {
    TDataTable& pat = *data.tPat;
    TXLBlock b;
    b.captions = {QStringLiteral("Nom"),
                  QStringLiteral("Prénom"),
                  QStringLiteral("Sexe"),
                  QStringLiteral("Né(e) le"),
                  QStringLiteral("Lieu de nais."),
                  QStringLiteral("Age"),
                  HeightCaption(),
                  QStringLiteral("Pointure"),
                  WeightCaption(),
                  QStringLiteral("Profession"),
                  TCellValue(),
                  QStringLiteral("Coordonnées"),
                  QStringLiteral("Téléphone Fixe"),
                  QStringLiteral("Téléphone Professionnel"),
                  TCellValue(),
                  QStringLiteral("Notes du patient")};
    QStringList address;
    for (const char* f : {"ADRESSE", "CP", "VILLE"})
        address << FieldText(pat, f);
    b.values = {FieldText(pat, "NOM"),
                FieldText(pat, "PRENOM"),
                FieldText(pat, "SEXE"),
                DateText(pat, "BIRTHDT"),
                FieldText(pat, "BIRTHPLACE"),
                AgeOf(pat),
                Number(pat, "TAILLE"),
                Number(pat, "POINTURE"),
                Number(pat, "POIDS"),
                Profession(data),
                TCellValue(),
                address.join(u' ').trimmed(),
                FieldText(pat, "TELPRV"),
                FieldText(pat, "TELOFF"),
                TCellValue()};
    // The note keeps its own lines: they continue into the rows below row 16.
    const QStringList lines = FieldText(pat, "NOTE").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& l : lines)
        b.values.push_back(l);
    // Drops the blank lines at the end of the note, while blank lines inside it stay. The limit of
    // 16 is the 15 fixed values plus the first note line, so the fixed rows are never removed: a
    // note "a" followed by two line breaks shrinks from rows 16 to 18 back to row 16.
    while (b.values.size() > 16 && std::holds_alternative<QString>(b.values.back()) &&
           std::get<QString>(b.values.back()).isEmpty())
        b.values.pop_back();
    return b;
}

// Needs all three tables to exist. Height, shoe size and weight come from the examination here,
// whereas PatientBlock takes them from the patient record, so the two sheets can show different
// figures for one person.
TXLBlock AcqBlock(TF_Data& data) {
    TDataTable &pat = *data.tPat, &exa = *data.tExa, &mes = *data.tMes;
    TXLBlock b;
    b.captions = {QStringLiteral("Nom"),   QStringLiteral("Prénom"),   QStringLiteral("Age"),
                  HeightCaption(),         QStringLiteral("Pointure"), WeightCaption(),
                  QStringLiteral("Type"),  QStringLiteral("Date"),     QStringLiteral("Heure"),
                  QStringLiteral("Durée"), QStringLiteral("Fréquence")};
    const QTime hour = Field(mes, "HEURE").toTime();
    bool okDuree = false;
    // DUREE is divided by 1000 below, so a stored 2500 is written as 2.5. The ok flag keeps an
    // unreadable duration from being written as 0.
    const double duree = Field(mes, "DUREE").toDouble(&okDuree);
    b.values = {FieldText(pat, "NOM"),
                FieldText(pat, "PRENOM"),
                AgeOf(pat),
                Number(exa, "TAILLE"),
                Number(exa, "POINTURE"),
                Number(exa, "POIDS"),
                KindText(FieldText(mes, "TYPE")),
                DateText(exa, "DATE_EXA"),
                hour.isValid() ? TCellValue(hour.toString(QStringLiteral("hh:mm:ss"))) : TCellValue(),
                okDuree && Field(mes, "DUREE").isValid() ? TCellValue(duree / 1000.0) : TCellValue(),
                Number(mes, "FREQUENCE")};
    // Both lists hold 11 entries so far. Growing them to 16 adds the empty rows 12 to 15 and makes
    // the index of the note row valid.
    b.captions.resize(kAcqRows);
    b.values.resize(kAcqRows);
    b.captions[kAcqRows - 1] = QStringLiteral("Notes de la mesure");
    QString note = FieldText(mes, "NOTE");
    // The note has a single cell here, so its line breaks become spaces. The pair "\r\n" has to go
    // first; replaced one by one, its two characters would leave two spaces.
    note.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    note.replace(u'\r', u' ');
    note.replace(u'\n', u' ');
    b.values[kAcqRows - 1] = note;
    return b;
}

// Lays out two columns per curve: the title row, the axis titles, then one row per point. The
// second title stands in the third column, above its own X values, which leaves gaps in the title
// row; GraphSheet allows for these when it looks for free columns.
TCellGrid CurveBlock(const TCurveData& first, const TCurveData* second) {
    TCellGrid g;
    TCellRow titles{ChartTitle(first)};
    TCellRow axes{first.bottomTitle, first.leftTitle};
    if (second) {
        titles.push_back(TCellValue());
        titles.push_back(ChartTitle(*second));
        axes.push_back(second->bottomTitle);
        axes.push_back(second->leftTitle);
    }
    g.push_back(titles);
    g.push_back(axes);
    if (first.series.empty()) return g;
    const auto& a = first.series.front().points;
    // Only the first series of each curve is exported. The pointer stays null without a second
    // curve or without a series in it, and the rows then have two cells.
    const std::vector<QPointF>* b =
        second && !second->series.empty() ? &second->series.front().points : nullptr;
    // The first curve sets the number of rows. Where the second one has fewer points, the
    // remaining rows just end after two cells.
    for (std::size_t k = 0; k < a.size(); ++k) {
        TCellRow row{a[k].x(), a[k].y()};
        if (b && k < b->size()) {
            row.push_back((*b)[k].x());
            row.push_back((*b)[k].y());
        }
        g.push_back(std::move(row));
    }
    return g;
}

// ---- The dialog ----

TfmXLExp::TfmXLExp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmXLExp"));
    setWindowTitle(tr("Exporter dans Excel"));
    setModal(true);
    PatNom = QStringLiteral("Patient");
    ParamNom = tr("Calculs");
    CoordNom = QStringLiteral("Centres de pression");
    SensorNom = QStringLiteral("Données capteurs");

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(tr("Exporter"), this);
    auto* g = new QVBoxLayout(group);
    const auto box = [&](const char* name, const QString& caption, bool checked) {
        auto* c = new QCheckBox(caption, group);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(checked);
        g->addWidget(c);
        return c;
    };
    cbPat = box("cbPat", tr("les informations concernant le patient"), true);
    cbAcq = box("cbAcq", tr("les informations concernant l'acquisition"), true);
    cbCoord = box("cbCoord", tr("les coordonnées des centres de pression"), true);
    cbParam = box("cbParam", tr("les calculs"), true);
    cbSensor = box("cbSensor", tr("les données capteurs"), false);
    // Stays out of sight until FormShow finds the setting that offers it.
    cbSensor->hide();
    // The captions are empty at this stage because they depend on the measurement; FormShow fills
    // them in. The temporary behind constData() lives until box() returns, and box() copies the
    // name.
    for (int i = 0; i < 6; ++i)
        cbGraph[std::size_t(i)] =
            box(QStringLiteral("cbGraph%1").arg(i).toLatin1().constData(), QString(), true);
    layout->addWidget(group);
    cbExist = new QCheckBox(tr("Exporter dans un fichier existant"), this);
    cbExist->setObjectName(QStringLiteral("cbExist"));
    layout->addWidget(cbExist);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    B_Select = button("B_Select", tr("&Sélectionner tout"));
    B_Efface = button("B_Efface", tr("&Effacer tout"));
    buttons->addStretch();
    B_OK = button("B_OK", tr("&Ok"));
    B_Cancel = button("B_Cancel", tr("&Annuler"));
    B_OK->setDefault(true);
    layout->addLayout(buttons);
    connect(B_Select, &QPushButton::clicked, this, [this] { B_SelectClick(1); });
    connect(B_Efface, &QPushButton::clicked, this, [this] { B_SelectClick(0); });
    connect(B_OK, &QPushButton::clicked, this, &TfmXLExp::B_OKClick);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Held in a function object so that another way of choosing the file can be put in its place.
    // An empty answer means that nothing was chosen, and B_OKClick then closes the dialog without
    // writing.
    AskExistingFile = [this] {
        const QString folder = KXdocPath.isEmpty() ? QDir::homePath() : KXdocPath;
        return QFileDialog::getOpenFileName(this, windowTitle(), folder, tr("Classeurs Excel (*.xlsx)"));
    };
    fmXLExp = this;
}

void TfmXLExp::ShowMessage(const QString& text) {
    if (ExchangePorts.DialogMessage) ExchangePorts.DialogMessage(*this, text);
}

TfmXLExp::~TfmXLExp() {
    // Clears the global pointer only if it still refers to this dialog, since a dialog created
    // later has put its own address there.
    if (fmXLExp == this) fmXLExp = nullptr;
}

void TfmXLExp::CheckExcel() {
    // With CheckXL off, XL_OK keeps whatever value it was given.
    if (CheckXL) XL_OK = XlsWriterUsable();
}

TWorksheet& TfmXLExp::RecupFeuille(TWorkbook& vXLWorkbook, const QString& FeuilleNom) {
    return vXLWorkbook.RecupFeuille(FeuilleNom);
}

TTypeAcq TfmXLExp::kind() const {
    // Without an open measurement the kind is taStatic, for which FormShow offers no curve and the
    // coordinate and curve sheets receive no data.
    const TAcquisition* acq = OpenMeasurement().Get();
    return acq ? MeasurementKind(*acq) : taStatic;
}

int TfmXLExp::firstRow() const {
    // The acquisition block fills rows 1 to 16 and row 17 is left blank, so the data starts at 18.
    // Without that block the data starts at the top. The sheet methods also search this row for
    // free columns, so it must match the row they write to.
    return cbAcq->isChecked() ? 18 : 1;
}

// Has to run before the choices are used: it gives the curve boxes their texts, which later become
// sheet names, and unchecks what the measurement does not offer. The visibility set for each kind
// comes first; the number of curve names can then only hide more boxes.
void TfmXLExp::FormShow() {
    const TTypeAcq k = kind();
    const bool dyn = k == taDynamic, post = k == taPosturo, walk = k == taMarvex;
    cbParam->setVisible(!dyn);
    cbGraph[2]->setVisible(!post);
    cbGraph[3]->setVisible(!post);
    cbGraph[4]->setVisible(!post && !walk);
    cbGraph[5]->setVisible(false);
    // The curves the measurement's kind offers, computed from the measurement with the curve
    // options of the run.
    QStringList items;
    if (dyn) items = DynCurveNames();
    if (post) items = PostureCurveNames();
    if (walk) items = WalkCurveNames();
    for (int i = 0; i < 6; ++i) {
        QCheckBox* c = cbGraph[std::size_t(i)];
        c->setText(i < items.size() ? items[i] : QString());
        // A curve the screen does not have is not offered.
        if (i >= items.size()) c->setVisible(false);
    }
    const QString ini = ExePath + IniFileName;
    cbSensor->setVisible(!IniFileName.isEmpty() && QFile::exists(ini) &&
                         datasettings::SaveSensor.ReadValue(TIniFile(ini)));
    // ItemCount and WriteItems look only at the check marks, so a hidden box must not keep its
    // mark or it would produce a sheet nobody asked for. isHidden() is used because isVisible() is
    // false for every box as long as the dialog itself is not on screen.
    for (QCheckBox* c : findChildren<QCheckBox*>())
        if (c != cbExist && c->isHidden()) c->setChecked(false);
}

void TfmXLExp::B_SelectClick(int tag) {
    // Hidden boxes are left alone, which keeps the unchecked state FormShow gave them. cbExist
    // chooses the target file, not a content, so neither button touches it.
    for (QCheckBox* c : findChildren<QCheckBox*>())
        if (c != cbExist && !c->isHidden()) c->setChecked(tag == 1);
}

// Counts sheets, not marks: cbAcq is left out because the acquisition data heads other sheets and
// has none of its own. B_OKClick creates this many sheets and sizes the progress range with it, so
// the boxes counted here must be those WriteItems handles.
int TfmXLExp::ItemCount() const {
    int n = 0;
    for (const QCheckBox* c : {cbPat, cbParam, cbCoord, cbSensor})
        n += c->isChecked() ? 1 : 0;
    for (const QCheckBox* c : cbGraph)
        n += c->isChecked() ? 1 : 0;
    return n;
}

// The exist_ flag is set first because the sheet methods read it to find their column. sheetDone
// runs once per sheet, when that sheet is complete; it may throw to stop the export, which leaves
// the book partly filled.
void TfmXLExp::WriteItems(TWorkbook& book, bool existing, const std::function<void()>& sheetDone) {
    exist_ = existing;
    int sheet = 1;
    const auto take = [&](const QString& name) -> TWorksheet& {
        // Asking for the next sheet means that the previous one is finished, so it is reported
        // here. The first request reports nothing, and the last sheet is reported after the loop:
        // three sheets give three calls.
        if (sheet > 1 && sheetDone) sheetDone();
        // An existing workbook is searched by sheet name, a new one is filled by position; there
        // the writers set the names themselves.
        if (existing) return RecupFeuille(book, name);
        while (book.SheetCount() < sheet)
            book.AddSheet();
        return book.Sheet(sheet);
    };
    if (cbPat->isChecked()) {
        PatSheet(take(PatNom));
        ++sheet;
    }
    if (cbParam->isChecked()) {
        TWorksheet& ws = take(ParamNom);
        if (kind() == taPosturo)
            ParamPost(ws);
        else if (kind() == taMarvex)
            ParamMrvx(ws);
        ++sheet;
    }
    if (cbCoord->isChecked()) {
        CoordSheet(take(CoordNom));
        ++sheet;
    }
    if (cbSensor->isChecked()) {
        take(SensorNom); // its content is not defined: the sheet stays empty
        ++sheet;
    }
    for (int i = 0; i < 6; ++i)
        if (cbGraph[std::size_t(i)]->isChecked()) {
            // The text of the box is both what the user reads and the name of the sheet, so a
            // later export into the same workbook finds the sheet by that text.
            GraphSheet(take(cbGraph[std::size_t(i)]->text()), i);
            ++sheet;
        }
    if (sheet > 1 && sheetDone) sheetDone();
}

void TfmXLExp::B_OKClick() {
    // Both results are reset first, so that after a failure or a refusal the caller does not read
    // those of an earlier attempt. WrittenFile is filled only once the save has succeeded.
    WrittenFile.clear();
    Cancelled = false;
    const int count = ItemCount();
    // With nothing to write, the dialog closes as accepted and no file is created. A mark on cbAcq
    // alone ends here too.
    if (count == 0) {
        accept();
        return;
    }
    if (CheckXL) CheckExcel();
    if (!XL_OK) {
        ShowMessage(kMsgExcelMissing);
        return;
    }
    const bool existing = cbExist->isChecked();
    TWorkbook book;
    QString path;
    if (existing) {
        path = AskExistingFile ? AskExistingFile() : QString();
        if (path.isEmpty()) {
            accept();
            return;
        }
        try {
            book = TWorkbook::Load(path);
        } catch (const SpreadsheetError& e) {
            ShowMessage(tr("Ce classeur ne peut pas être complété : il n'a pas été écrit par "
                           "ce programme ou il est endommagé.\n%1")
                            .arg(QString::fromUtf8(e.what())));
            return;
        }
    } else {
        QString folder = OutputFolder;
        if (folder.isEmpty())
            folder = !KXdocPath.isEmpty() && QDir(KXdocPath).exists() ? KXdocPath : QDir::tempPath();
        // A name of its own: an export never replaces an earlier workbook.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        path = QDir(folder).filePath(QStringLiteral("Excel %1.xlsx").arg(stamp));
        // Two exports within the same second would get the same name, so a number is added,
        // starting with "(2)", until the name is free.
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = QDir(folder).filePath(QStringLiteral("Excel %1 (%2).xlsx").arg(stamp).arg(n));
        for (int i = 0; i < count; ++i)
            book.AddSheet();
    }
    // The waiting window counts the sheets, then the save; "Annuler" stops before the save,
    // with nothing written.
    QProgressDialog progress(tr("Exportation du classeur ... Patientez"), tr("Annuler"), 0, count + 1, this);
    SetUpWaitingDialog(progress, QStringLiteral("fmXLExpProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setValue(0);
    struct TCancelled {};
    QString error;
    bool full = false;
    try {
        // Each finished sheet moves the bar by one and then looks at the cancel button. With 4
        // sheets the range is 0 to 5: the sheets lead to 4, and the last step is kept for the
        // save.
        WriteItems(book, existing, [&progress] {
            progress.setValue(progress.value() + 1);
            if (progress.wasCanceled()) throw TCancelled{};
        });
        // Last look at the cancel button: once the save has begun it runs to its end.
        if (progress.wasCanceled()) throw TCancelled{};
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            book.Save(path);
        } catch (...) {
            // The override cursor applies to the whole application and is stacked, so it must be
            // restored on failure too, before the exception goes on to the handlers below.
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        WrittenFile = path;
        progress.setValue(progress.maximum());
    } catch (const TCancelled&) {
        Cancelled = true;
    } catch (const DiskFullError& e) {
        // This handler has to stand before the general one, which would put the message behind
        // kMsgExcelMissing.
        error = QString::fromUtf8(e.what()); // says it all
        full = true;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    progress.close();
    if (Cancelled) return; // the dialog stays for another choice
    if (!error.isEmpty()) {
        ShowMessage(full ? error : kMsgExcelMissing + QStringLiteral("\n") + error);
        return;
    }
    // The file is already on disk at this point, so a failure to open it is only reported and the
    // dialog still closes as accepted.
    if (!OpenDocument(path))
        ShowMessage(tr("Le classeur %1 a été écrit mais aucun programme ne l'ouvre.").arg(path));
    accept();
}

// ---- Sheets ----

void WritePatientSheet(TWorksheet& vWorksheet, TF_Data& data, const QString& sheetName, bool appending) {
    // Row 1 holds the patient's name, so its first empty cell from column 2 on gives the column
    // for the next patient. With columns 2 and 3 in use, the new patient goes to column 4, next to
    // the shared captions in column 1.
    const int col = appending ? vWorksheet.FirstEmptyInRow(1, 2) : 2;
    vWorksheet.SetName(sheetName);
    vWorksheet.SetColumnWidth(1, kCaptionWidth);
    WriteRows(vWorksheet, 1, 1, col, PatientBlock(data));
}

void TfmXLExp::PatSheet(TWorksheet& vWorksheet) {
    if (F_Data)
        WritePatientSheet(vWorksheet, *F_Data, PatNom, exist_);
    else
        vWorksheet.SetName(PatNom);
}

// The captions always go to column 1, and offset shifts only the values: 0 puts them in column 2.
// Callers derive it from the column of their own block, so that both stand one above the other.
void TfmXLExp::AcqSheet(TWorksheet& vWorksheet, int /*nbCol*/, int offset) {
    if (!F_Data) return;
    vWorksheet.SetColumnWidth(1, kCaptionWidth);
    const TXLBlock b = AcqBlock(*F_Data);
    for (int r = 0; r < kAcqRows; ++r) {
        // Rows 12 to 15 are skipped rather than written empty, so whatever an existing sheet holds
        // there is kept.
        if (r >= kAcqPastedRows && r != kAcqRows - 1) continue;
        vWorksheet.SetCell(r + 1, 1, b.captions[std::size_t(r)]);
        vWorksheet.SetCell(r + 1, offset + 2, b.values[std::size_t(r)]);
    }
}

void TfmXLExp::ParamPost(TWorksheet& vWorksheet) {
    const TAcqPosturo* acq = OpenMeasurement().Posture();
    if (!acq) return;
    vWorksheet.SetName(ParamNom);
    vWorksheet.SetColumnWidth(1, kCaptionWidth);
    // The free column must be found before AcqSheet runs, because AcqSheet fills row 1 of that
    // very column and the search would then go past it.
    const int col = exist_ ? vWorksheet.FirstEmptyInRow(1, 2) : 2;
    const int r0 = firstRow();
    if (cbAcq->isChecked()) AcqSheet(vWorksheet, 0, col - 2);

    const std::array<QString, 4> dynCaptions = DynValueCaptions(CurLg);
    // The values of the posture screen: the trace of the whole recording, the labels of the
    // image shown with the split line set there.
    TPostureInputs in;
    in.Poids = ExamWeight();
    in.Pied = PatientFoot();
    in.SplitFactor = OpenMeasurement().Choices().PostureSplit;
    in.CurImage = acq->SampleList.Count() + 1;
    TPostureView v = ComputePostureView(*acq, in);
    in.CurImage = ShownImage(acq->SampleList.Count());
    // The labels are written into the view already computed, so this call must come second and
    // with the image number changed in between. The trace values in v still belong to the whole
    // recording.
    ComputePostureLabels(v, *acq, in);
    const TSample* shown = PostureImage(*acq, in.CurImage);
    TXLBlock b;
    // Adds to both lists at once, so a caption cannot drift away from its value; rows without a
    // value pass an empty cell.
    const auto row = [&](const TCellValue& caption, const TCellValue& value) {
        b.captions.push_back(caption);
        b.values.push_back(value);
    };
    // The whole image shown.
    TGlobalValues g;
    // A negative SommeMax would turn into a huge number when cast to unsigned, so it is raised to
    // 0 first. Without a shown image g is not used, and the three cells below stay empty while
    // their captions keep the row positions fixed.
    if (shown) g = ComputeGlobal(*shown, in.Poids, std::uint32_t(std::max(acq->SommeMax, 0)));
    const QString surfFormat = lSurfFormat.isEmpty() ? QStringLiteral("%.0f") : lSurfFormat;
    const QString pressFormat = lPressureFormat.isEmpty() ? QStringLiteral("%5.0f") : lPressureFormat;
    // The value goes through the display format and back to a number, so the cell holds the
    // rounded figure: with "%.0f", 12.6 is written as 13.
    row(dynCaptions[0], shown ? XLCell(FormatValue(surfFormat, g.Surface)) : TCellValue());
    row(dynCaptions[1], shown ? XLCell(FormatValue(pressFormat, g.PMax)) : TCellValue());
    row(dynCaptions[2], shown ? XLCell(FormatValue(pressFormat, g.PMoy)) : TCellValue());
    const QString thrust = QStringLiteral("Poussée (%)"), share = QStringLiteral("Répartition (%)");
    const auto quadrant = [&](const QString& title, const TQuadrantLabels& q) {
        row(title, TCellValue());
        row(dynCaptions[0], double(q.S));
        row(thrust, double(q.P));
        row(share, double(q.R));
    };
    quadrant(QStringLiteral("PG - Haut"), v.GH);
    quadrant(QStringLiteral("PG - Bas"), v.GB);
    row(QStringLiteral("Pied gauche"), TCellValue());
    row(dynCaptions[0], double(v.T_GTS));
    row(thrust, double(v.T_GTP));
    quadrant(QStringLiteral("PD - Haut"), v.DH);
    quadrant(QStringLiteral("PD - Bas"), v.DB);
    row(QStringLiteral("Pied droit"), TCellValue());
    row(dynCaptions[0], double(v.T_DTS));
    row(thrust, double(v.T_DTP));
    row(TCellValue(), TCellValue());
    const std::pair<QString, QString> trace[] = {
        {QStringLiteral("Longueur (%1)").arg(Msg_UnitPathLen), v.edLong},
        {QStringLiteral("Surface (%1)").arg(Msg_UnitPathSurf), v.edSurf},
        {QStringLiteral("L/S (1/%1)").arg(Msg_UnitPathLen), v.edLS},
        {QStringLiteral("Vit.Moy. (%1)").arg(Msg_UnitPathSpeedVar), v.edVitMoy},
        {QStringLiteral("Vit.Lat. (%1)").arg(Msg_UnitPathSpeedVar), v.edLatVitMoy},
        {QStringLiteral("Vit.Ant. (%1)").arg(Msg_UnitPathSpeedVar), v.edAntVitMoy},
        {QStringLiteral("Var.Lat. (%1)").arg(Msg_UnitPathLen), v.edLatType},
        {QStringLiteral("Var.Ant. (%1)").arg(Msg_UnitPathLen), v.edAntType},
        {QStringLiteral("X Moyen (%1)").arg(Msg_UnitPathLen), v.edMoyX},
        {QStringLiteral("Y Moyen (%1)").arg(Msg_UnitPathLen), v.edMoyY},
    };
    for (const auto& [caption, value] : trace)
        row(caption, XLCell(value));
    // The block always has 36 rows: 3 for the image, 22 for the feet and their quadrants, a blank
    // one and 10 for the trace. Under an acquisition block it fills rows 18 to 53.
    WriteRows(vWorksheet, r0, 1, col, b);
}

void TfmXLExp::ParamMrvx(TWorksheet& vWorksheet) {
    const TAcqTrack* acq = OpenMeasurement().Walkway();
    if (!acq) return;
    vWorksheet.SetName(ParamNom);
    vWorksheet.SetColumnWidth(1, kCaptionWidth);
    const int r0 = firstRow();
    // The block brings its own caption column, so it starts at column 1 in a new sheet. Its header
    // row begins with an empty cell, which together with the free column before it makes two
    // blanks between blocks; hence the search for a run of three. A block ending in column 4 is
    // followed by one starting in column 6.
    const int col = exist_ ? vWorksheet.FirstEmptyRun(r0, 3) + 1 : 1;
    if (cbAcq->isChecked()) AcqSheet(vWorksheet, 0, col - 1);
    vWorksheet.SetColumnWidth(col, kCaptionWidth);

    // The walkway screen's results, computed from the recording as the screen does.
    const TWalkResults res = WalkResultsOf(*acq, ExamWeight());
    const int feet = res.nbFullFeet;
    TCellGrid grid;
    TCellRow head{TCellValue()};
    for (int n = 1; n <= feet; ++n)
        head.push_back(QStringLiteral("Pied%1").arg(n));
    grid.push_back(head);
    // The screen's grid shows the first three footprints; the others get the same values.
    std::vector<std::array<std::array<QString, 3>, 3>> groups;
    // WalkResultsGrid handles three feet at a time, so later feet are moved to the front of a
    // copy. With 7 feet the loop runs for 0, 3 and 6. The start is limited to the size of resFoot,
    // since nbFullFeet may exceed it; the copy is then empty.
    for (int first = 0; first < feet; first += 3) {
        TWalkResults part;
        const auto from =
            res.resFoot.begin() + std::min<std::ptrdiff_t>(first, std::ptrdiff_t(res.resFoot.size()));
        part.resFoot.assign(from, res.resFoot.end());
        groups.push_back(WalkResultsGrid(first == 0 ? res : part));
    }
    const std::array<QString, 3> titles = WalkResultsCaptions();
    for (int r = 0; r < 3; ++r) {
        TCellRow line{titles[std::size_t(r)]};
        // Foot n is found in group n / 3 at column n % 3: the fifth foot, n = 4, is in group 1,
        // column 1.
        for (int n = 0; n < feet; ++n)
            line.push_back(XLCell(groups[std::size_t(n / 3)][std::size_t(r)][std::size_t(n % 3)]));
        grid.push_back(line);
    }
    // The blank row separates the feet from the spatio-temporal values. With the header in row 18
    // the results take rows 19 to 21, and these values start in row 23.
    grid.push_back({});
    const TSpacioTempGrid spatio = SpacioTempGrid(acq->Res.get());
    for (const auto& line : spatio)
        grid.push_back({line[0], XLCell(line[1]), XLCell(line[2])});
    vWorksheet.WriteBlock(r0, col, grid);
}

void TfmXLExp::CoordSheet(TWorksheet& vWorksheet) {
    const int r0 = firstRow();
    // The header row of a coordinate block has no gaps, so two empty cells are enough to recognise
    // its end. One column stays free: a block in columns 2 to 5 is followed by one starting in
    // column 7.
    const int col = exist_ ? vWorksheet.FirstEmptyRun(r0, 2) + 1 : 2;
    if (cbAcq->isChecked()) AcqSheet(vWorksheet, 0, col - 2);
    vWorksheet.SetName(CoordNom);
    // Passed to CoordGrid when there is nothing to show; a static acquisition gives an empty grid
    // there, so the sheet gets its name but no coordinates.
    static const TAcqStatique none;
    const TOpenMeasurement& open = OpenMeasurement();
    const bool shown = (kind() == taDynamic && open.Dynamic()) || (kind() == taPosturo && open.Posture()) ||
                       (kind() == taMarvex && open.Walkway());
    const TCellGrid grid = CoordGrid(shown ? static_cast<const TAcquisition&>(*open.Get()) : none,
                                     shown ? std::max(MeasurementImageCount(*open.Get()), 0) : 0);
    vWorksheet.WriteBlock(r0, col, grid);
}

void TfmXLExp::GraphSheet(TWorksheet& vWorksheet, int idxGraph) {
    // The sheet is named before the kind is examined, so it has its name even when no curve
    // follows. The index is clamped to the six boxes.
    vWorksheet.SetName(cbGraph[std::size_t(std::clamp(idxGraph, 0, 5))]->text());
    TCurveData first, second;
    bool two = false;
    if (kind() == taDynamic && OpenMeasurement().Dynamic()) {
        const TAcqDynamique& acq = *OpenMeasurement().Dynamic();
        // The per-image results as the dynamic screen fills them (none for an unreadable foot).
        std::vector<TResultGlo> left, right;
        if (acq.SampleLeft.Count() > 0) {
            try {
                FillRes(&acq, ExamWeight(), left, right);
            } catch (const std::exception&) {
                // Both sides are emptied together, since the exception may have left one of them
                // partly filled.
                left.clear();
                right.clear();
            }
        }
        const TDynCurves c =
            BuildDynCurves(idxGraph, acq, left, right, DynCurveOptionsOfRun(), DynForceMax(left, right));
        first = c.grX;
        second = c.grY;
        two = true;
    } else if (kind() == taPosturo && OpenMeasurement().Posture()) {
        const TPostureCurveOptions o = PostureCurveOptionsOfRun(PlateMajor());
        const TPostureCurves c = idxGraph == 1 ? InstabilityCurves(*OpenMeasurement().Posture(), o)
                                               : DeviationCurves(*OpenMeasurement().Posture(), o);
        first = c.grX;
        second = c.grY;
        // Curve 1 of a posture measurement is a single chart; the others export two charts side by
        // side.
        two = idxGraph != 1;
    } else if (kind() == taMarvex && OpenMeasurement().Walkway()) {
        const TAcqTrack& acq = *OpenMeasurement().Walkway();
        const TWalkResults res = WalkResultsOf(acq, ExamWeight());
        first = WalkCurves(idxGraph, res, acq.Freq, WalkCurveOptionsOfRun());
    } else {
        return;
    }
    // The title line of a block leaves gaps (the second title heads its third column): three
    // empty cells in a row mark the end of the earlier blocks, and one more column is left free.
    const int r0 = firstRow();
    // Two dynamic curves in columns 2 to 5 have titles in 2 and 4 only, so the empty run starts at
    // 5 although column 5 holds data. Adding 2 gives column 7 and leaves 6 free. After a single
    // curve in columns 2 and 3 the run starts at 3 and the next block at 5.
    const int col = exist_ ? vWorksheet.FirstEmptyRun(r0, 3) + 2 : 2;
    if (cbAcq->isChecked()) AcqSheet(vWorksheet, 0, col - 2);
    vWorksheet.WriteBlock(r0, col, CurveBlock(first, two ? &second : nullptr));
}
