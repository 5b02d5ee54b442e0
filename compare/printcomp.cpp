/*
 * Fills the printed comparison reports from plain values copied out of the compared measurements.
 * CompReportChildOf copies the texts, picture and figures of one window into a TCompReportChild;
 * the Print functions take a list of these, the grids or the curves, and do not go back to a
 * window. Each of them opens a TReportFillPage, lets Frame put in the header, footer and title,
 * then adds named items to the detail band at positions worked out from the page size. A child's
 * place in the list decides its cell or column, and a missing child leaves that place empty.
 */
#include "compare/printcomp.h"

#include "app/db/database.h"
#include "app/options/options.h"
#include "compare/compchild.h"
#include "compare/texts.h"
#include "model/color.h"
#include "model/helpers.h"
#include "model/preferences.h"
#include "model/restrack.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/fillpage.h"
#include "results/walkview.h"

#include <QApplication>
#include <QCoreApplication>
#include <functional>

namespace {

// Size of the chart pictures that PrintGraphComp has drawn; the report items that hold them take
// their own size from the page.
constexpr QSize kGraph(940, 420);

// The shared frame of the comparison reports: header with the practice identity and the
// print date, footer text, and the report's title at the top of the detail band.
TReportBand& Frame(TReport& r, const QString& title, const TReportData& data, const TReportOptions& options) {
    BuildCompactFrame(r, data, false);
    SetLogoAndDate(r, options.logo, options.showDate);
    // The footer text is set only when the frame has an item of this name.
    if (TReportItem* f = r.Find(QStringLiteral("ppFooter"))) f->text = SetFooter(options.edition);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    d.Add(TextItem(QStringLiteral("ppTitre"), {0, 0, w, 30}, title, 16, true, Qt::AlignCenter));
    // The band belongs to r, so the reference is good only while the caller's report lives. The
    // title takes the first 30 units of the band, and the reports start their own content at y =
    // 40.
    return d;
}

const TCompReportChild* At(const std::vector<TCompReportChild>& c, std::size_t i) {
    // A null result stands for "no such child": the callers then add the same items with empty
    // texts and pictures, so the layout does not depend on how many children there are.
    return i < c.size() ? &c[i] : nullptr;
}

// A column (or cell) of a picture report: type, patient, date, note, picture and, when asked,
// the three figure lines.
void PictureCell(TReportBand& d, const TCompReportChild* c, const QRectF& cell, const QString& suffix,
                 const QString& pictureName, bool figures, const std::array<QString, 3>& figureNames,
                 const std::array<QString, 3>& titleNames) {
    // The suffix comes ready made from the caller because the two picture reports number their
    // texts differently: 1 and 2 in pp2imgs, 10 to 40 in pp4imgs.
    const double x = cell.x() + 4, w = cell.width() - 8;
    double y = cell.y() + 4;
    d.Add(ShapeItem(QStringLiteral("ppCell") + suffix, cell, Qt::transparent));
    // Places one line of 18 at y and moves y down, so the order of the calls below is the order on
    // paper.
    auto line = [&](const QString& name, const QString& text, bool bold = false) {
        d.Add(TextItem(name, {x, y, w, 18}, text, 10, bold));
        y += 18;
    };
    line(QStringLiteral("TypeMes") + suffix, c ? c->TypeMes : QString(), true);
    line(QStringLiteral("PatNom") + suffix, c ? c->NomPat : QString());
    line(QStringLiteral("ExaDate") + suffix, c ? c->DateMes : QString());
    line(QStringLiteral("NoteMes") + suffix, c ? c->NoteMes : QString());
    const double figH = 3 * 18 + 4;
    // The picture takes what the texts above and the figures below leave. In a cell 300 high,
    // margin and four lines use 4 + 72 = 76, the figures 58 and the gap 4, so 162 remain. Room for
    // the figures is kept even when they are hidden, which keeps the pictures of one report
    // equally high.
    const double picH = cell.bottom() - y - figH - 4;
    TReportItem pic = PictureItem(pictureName, {x, y, w, picH}, c ? c->ImagePrint : QImage());
    d.Add(pic);
    y += picH + 4;
    const auto texts = c ? CompReportFigures(*c) : std::array<QString, 3>{};
    // The titles are only marked for the translation catalogue here; the tr call in the loop
    // translates them at each print, so the static table holds no translated text.
    static const char* const titles[3] = {QT_TRANSLATE_NOOP("TPrintComp", "Surface"),
                                          QT_TRANSLATE_NOOP("TPrintComp", "P. maximale"),
                                          QT_TRANSLATE_NOOP("TPrintComp", "P. moyenne")};
    for (int k = 0; k < 3; ++k) {
        TReportItem t =
            TextItem(titleNames[std::size_t(k)], {x, y, 100, 18}, TPrintCompTx::tr(titles[k]), 10, true);
        // Without figures the title is hidden and the value item below gets an empty text, so the
        // item names exist in both cases.
        t.visible = figures;
        d.Add(t);
        d.Add(TextItem(figureNames[std::size_t(k)], {x + 104, y, w - 104, 18},
                       figures ? texts[std::size_t(k)] : QString()));
        y += 18;
    }
}

} // namespace

TCompReportChild CompReportChildOf(const TfmCompChild& c) {
    TCompReportChild v;
    v.TypeMes = c.TypeMes;
    v.NomPat = c.NomPat;
    v.DateMes = c.DateMes;
    v.HeureMes = c.HeureMes;
    v.NoteMes = c.NoteMes;
    // A duration that does not convert to a number becomes 0.
    v.DureeMs = c.DureeMes.toInt();
    v.FreqMes = c.FreqMes;
    v.ImagePrint = c.ImagePrint;
    v.Surface = c.pGlob.Surface;
    v.PMax = c.pGlob.MaxVal;
    v.PMoy = c.pGlob.MoyennePression;
    // A missing SampleMax1 counts as not square, so the sizes are read only when the image exists.
    const bool square = c.SampleMax1 && c.SampleMax1->NbrCptX == c.SampleMax1->NbrCptY;
    // A taMarvex child shows its figures in the four-picture report only with a square maximum
    // image; the other kinds always show them.
    v.FiguresInFourImages = c.Kind() != taMarvex || square;
    v.Turned = c.Kind() == taMarvex || c.Kind() == taRunning;
    // The cast relies on Kind: only a taMarvex child is taken to hold a TAcqTrack. Without a
    // result Spacio stays unset, and PrintMrvxCompare passes the child over when it looks for
    // rows.
    if (c.Kind() == taMarvex)
        if (const auto& res = static_cast<const TAcqTrack&>(*c.Acq).Res) v.Spacio = SpacioTempGrid(res.get());
    return v;
}

// The order is kept because the reports place a child by its index. Each pointer is dereferenced,
// so the list must hold no null.
std::vector<TCompReportChild> CompReportChildren(const std::vector<TfmCompChild*>& children) {
    std::vector<TCompReportChild> v;
    for (const TfmCompChild* c : children)
        v.push_back(CompReportChildOf(*c));
    return v;
}

TReportData CompReportData() {
    return F_Data ? ReadReportData(*F_Data) : TReportData{};
}

TReportOptions CurrentCompReportOptions() {
    return CurrentReportOptions();
}

std::array<QString, 3> CompReportFigures(const TCompReportChild& c) {
    // Values are stored in physical units and turned into the chosen display unit here, then
    // rounded to whole numbers: with a coefficient of 1, a surface of 84.6 prints as 85 and the
    // unit. The order is surface, maximum, mean, the same as the titles in PictureCell.
    return {
        QStringLiteral("%1 %2").arg(QString::asprintf("%.0f", c.Surface * CoeffUnitSurface), Msg_UnitSurface),
        QStringLiteral("%1 %2").arg(QString::asprintf("%.0f", c.PMax * CoeffUnitPressure), Msg_UnitPressure),
        QStringLiteral("%1 %2").arg(QString::asprintf("%.0f", c.PMoy * CoeffUnitPressure), Msg_UnitPressure)};
}

std::array<QColor, 4> CurveLineColours(bool print) {
    std::array<QColor, 4> c{QColor(0, 0, 200), QColor(200, 0, 0), QColor(0, 150, 0), QColor(200, 120, 0)};
    // Without fmOptions the fixed colours above are returned and no preference is read.
    if (!fmOptions) return c;
    // The preference names count from 1 and the array from 0: for print, i = 2 reads siLigne3.
    for (int i = 0; i < 4; ++i)
        c[std::size_t(i)] = ColorToQColor(
            TColor(*prefs::Colour(QStringLiteral("%1%2").arg(print ? "siLigne" : "shLigne").arg(i + 1))));
    return c;
}

namespace {

// The picture reports: `count` cells (2 side by side, 4 in two rows) of texts, picture and
// figures; cell i's texts end with `suffix(i)`, its picture is `picture` + i and its figures
// `prefix` + "Surf"/"Pmax"/"Pmoy" + i.
TReport PictureReport(const QString& name, const QString& title, int count, const QString& picture,
                      const std::function<QString(int)>& suffix,
                      const std::vector<TCompReportChild>& children, const TReportData& data,
                      const TReportOptions& options) {
    // The page is local and r refers into it; the return hands the caller its own copy of the
    // report, so nothing may keep a pointer to r or d.
    TReportFillPage page(name);
    TReport& r = page.r;
    TReportBand& d = Frame(r, title, data, options);
    const QString prefix = name;
    const int rows = count > 2 ? 2 : 1;
    // Cells lie 8 apart below the title. With a band 1000 high and two rows, ch is (1000 - 40 -
    // 16) / 2 = 472; the second row starts at 520 and ends at 992, leaving 8 at the bottom.
    const double w = r.ContentSize(0).width(), top = 40, cw = (w - 8) / 2;
    const double ch = (d.height - top - 8 * rows) / rows;
    // Cells fill row by row: i % 2 is the column and i / 2 the row, so the third child (i = 2)
    // goes to the left of the second row.
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i + 1);
        const TCompReportChild* c = At(children, std::size_t(i));
        // Four cells: the figures only for the measurements that have them.
        const bool figures = count == 2 || (c && c->FiguresInFourImages);
        PictureCell(d, c, {double(i % 2) * (cw + 8), top + double(i / 2) * (ch + 8), cw, ch}, suffix(i + 1),
                    picture + n, figures,
                    {prefix + QStringLiteral("Surf") + n, prefix + QStringLiteral("Pmax") + n,
                     prefix + QStringLiteral("Pmoy") + n},
                    {prefix + QStringLiteral("Lab") + n + "1", prefix + QStringLiteral("Lab") + n + "2",
                     prefix + QStringLiteral("Lab") + n + "3"});
    }
    return r;
}

} // namespace

TReport Print2images(const std::vector<TCompReportChild>& children, const TReportData& data,
                     const TReportOptions& options) {
    // The texts end with the cell number itself, 1 or 2, like the picture and figure names.
    return PictureReport(
        QStringLiteral("pp2imgs"), TPrintCompTx::tr("Comparaison de 2 mesures"), 2,
        QStringLiteral("pp2imgsImg"), [](int i) { return QString::number(i); }, children, data, options);
}

TReport Print4Images(const std::vector<TCompReportChild>& children, const TReportData& data,
                     const TReportOptions& options) {
    // The texts end with ten times the cell number, 10 to 40, while pictures and figures keep 1 to
    // 4; code that looks up items by name must follow both numberings.
    return PictureReport(
        QStringLiteral("pp4imgs"), TPrintCompTx::tr("Comparaison de 4 mesures"), 4,
        QStringLiteral("pp4imgsImage"), [](int i) { return QString::number(i * 10); }, children, data,
        options);
}

TReport PrintMrvxCompare(const std::vector<TCompReportChild>& children, const TReportData& data,
                         const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppMrvxCompare"));
    TReport& r = page.r;
    TReportBand& d = Frame(r, TPrintCompTx::tr("Comparaison de 2 mesures"), data, options);
    const double w = r.ContentSize(0).width();
    // The spatio-temporal rows of the first and second walkway measurements.
    std::vector<const TSpacioGrid*> grids;
    // Looks at the first four children at most and passes over those without a grid: if only the
    // second and third have one, they supply the left and right values. The pointers refer into
    // children, which outlives them here.
    for (std::size_t i = 0; i < std::min<std::size_t>(children.size(), 4); ++i)
        if (children[i].Spacio) grids.push_back(&*children[i].Spacio);
    double y = 40;
    // Row 0 of the grid is not printed; rows 1 to 10, at 17 each, bring y from 40 to 210.
    for (int row = 1; row <= 10; ++row, y += 17) {
        const TSpacioGrid* g1 = grids.size() > 0 ? grids[0] : nullptr;
        const TSpacioGrid* g2 = grids.size() > 1 ? grids[1] : nullptr;
        QString left, right;
        if (g1) {
            const auto& c = (*g1)[std::size_t(row)];
            // The texts are padded to fixed widths of 28, 5 and 5 characters. They line up only in
            // a fixed-width font, hence the fontFamily set on both items below.
            left = QStringLiteral("%1 %2 %3").arg(c[0], 28).arg(c[1], 5).arg(c[2], 5);
        }
        // The row title is printed once, from the first grid; the second adds only its two values.
        // Since grids is filled in order, there is never a right side without a left one.
        if (g2)
            right =
                QStringLiteral("%1 %2").arg((*g2)[std::size_t(row)][1], 5).arg((*g2)[std::size_t(row)][2], 5);
        TReportItem l = TextItem(QStringLiteral("ppCompLabel%1").arg(row), {0, y, w * 0.6, 17}, left, 9);
        l.fontFamily = QStringLiteral("Liberation Mono");
        d.Add(l);
        TReportItem rr =
            TextItem(QStringLiteral("ppCompRight%1").arg(row), {w * 0.6, y, w * 0.4, 17}, right, 9);
        rr.fontFamily = QStringLiteral("Liberation Mono");
        d.Add(rr);
    }
    y += 10;
    // The two picture cells share the height left below the rows, ending 8 above the bottom of the
    // band.
    const double cw = (w - 8) / 2, h = d.height - y - 8;
    for (std::size_t i = 0; i < 2; ++i) {
        const TCompReportChild* c = At(children, i);
        const QString n = QString::number(i + 1);
        const double x = i * (cw + 8);
        // yy runs down inside the cell while y stays at its top, because the picture's height is
        // worked out from both: the texts take 80, so the picture gets h - 84 and ends 4 above the
        // cell's edge.
        double yy = y;
        d.Add(ShapeItem(QStringLiteral("ppMrvxCell") + n, {x, y, cw, h}, Qt::transparent));
        d.Add(TextItem(QStringLiteral("ppNomPatient") + n, {x + 4, yy + 4, cw - 8, 18},
                       c ? c->NomPat : QString(), 10, true));
        yy += 22;
        d.Add(TextItem(QStringLiteral("ppMes") + n, {x + 4, yy, cw - 8, 18}, c ? c->TypeMes : QString()));
        yy += 18;
        d.Add(
            TextItem(QStringLiteral("ppDateExam") + n, {x + 4, yy, cw - 8, 18}, c ? c->DateMes : QString()));
        yy += 18;
        d.Add(TextItem(QStringLiteral("ppNoteMes") + n, {x + 4, yy, cw - 8, 18}, c ? c->NoteMes : QString()));
        yy += 22;
        QImage pic = c ? c->ImagePrint : QImage();
        // Turns the local image only; the child's ImagePrint stays upright for the other reports.
        // An empty picture is left out of the turn.
        if (c && c->Turned && !pic.isNull()) Rotation(-90, pic);
        d.Add(PictureItem(QStringLiteral("ppPict") + n, {x + 4, yy, cw - 8, y + h - yy - 4}, pic));
    }
    return r;
}

TReport PrintGraphComp(const QString& title, const TCurveData& grX, const TCurveData& grY,
                       const std::array<QColor, 4>& printColours, const TReportData& data,
                       const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppGraphComp"));
    TReport& r = page.r;
    TReportBand& d = Frame(r, QString(), data, options);
    // Frame always names its title ppTitre. The item is looked up by that name, renamed for this
    // report, and must be reached by the new name from the next line on.
    r.Item(QStringLiteral("ppTitre")).name = QStringLiteral("ppGraphTitre");
    r.Item(QStringLiteral("ppGraphTitre")).text = title;
    // With a band 1000 high gh is 475: the first chart covers 40 to 515, the second 519 to 994.
    const double w = r.ContentSize(0).width(), gh = (d.height - 50) / 2;
    auto picture = [&](const TCurveData& src) {
        // Works on a copy, so the page's own curves keep their screen colours. The four print
        // colours repeat: series 4 gets the colour of series 0.
        TCurveData c = src;
        for (std::size_t i = 0; i < c.series.size(); ++i)
            c.series[i].color = printColours[i % 4];
        // CurvePicture also gets the colour of the first series, or an invalid QColor when there
        // is none.
        return CurvePicture(c, kGraph, c.series.empty() ? QColor() : c.series.front().color);
    };
    TReportItem x = PictureItem(QStringLiteral("ppGraphImgX"), {0, 40, w, gh}, picture(grX));
    d.Add(x);
    d.Add(PictureItem(QStringLiteral("ppGraphImgY"), {0, 44 + gh, w, gh}, picture(grY)));
    return r;
}

TReport PrintPodoComp(int nbMes, const std::vector<TCompReportChild>& children, const TDataCompGrids& g,
                      const TReportData& data, const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppPodoComp"));
    TReport& r = page.r;
    TReportBand& d = Frame(r, TPrintCompTx::tr("Comparaison des résultats podologiques"), data, options);
    const double w = r.ContentSize(0).width();
    // Four measurements give four columns; any other nbMes gives two, whatever the length of
    // children.
    const int cols = nbMes == 4 ? 4 : 2;
    const double cw = (w - 8 * (cols - 1)) / cols;
    const double picH = nbMes == 4 ? 150 : 260;
    for (int c = 1; c <= cols; ++c) {
        const TCompReportChild* ch = At(children, std::size_t(c - 1));
        const QString n = QString::number(c);
        const double x = (c - 1) * (cw + 8);
        // Each column starts again at 40 and adds the same items, so rows stay level across
        // columns: with four columns the foot tables start at 248 and the last row ends at 632.
        double y = 40;
        d.Add(PictureItem(QStringLiteral("ppPodoCompImage") + n, {x, y, cw, picH},
                          ch ? ch->ImagePrint : QImage()));
        y += picH + 4;
        // The four texts are joined as they are, so an empty one still leaves its separators.
        TReportItem title = MemoItem(
            QStringLiteral("ppComp_Mes") + n, {x, y, cw, 34},
            ch ? QStringList{ch->NomPat, ch->DateMes, ch->HeureMes, ch->TypeMes}.join(QStringLiteral(" - "))
               : QString(),
            8);
        d.Add(title);
        y += 36;
        // Added with an empty text: only its name and its 18 of height count here.
        d.Add(TextItem(QStringLiteral("ppComp_Situation") + n, {x, y, cw, 16}, QString(), 8));
        y += 18;
        // Grid columns count from 1 for the measurements, so child c - 1 goes with grid column c.
        const std::size_t k = std::size_t(c);
        const QString pc = QStringLiteral("%");
        // Prints a caption at the left and a value at the right, then moves y on, so the calls
        // below set the order of the table. An empty value drops the unit too, and no unit stands
        // alone.
        auto row = [&](const QString& name, const QString& caption, const QString& value,
                       const QString& unit) {
            d.Add(TextItem(QStringLiteral("l") + name + n, {x, y, cw * 0.55, 16}, caption, 8, true));
            d.Add(TextItem(name + n, {x + cw * 0.55, y, cw * 0.45, 16},
                           value.isEmpty() ? QString() : value + QLatin1Char(' ') + unit, 8));
            y += 16;
        };
        for (int side = 0; side < 2; ++side) {
            const QString f = side == 0 ? QStringLiteral("G") : QStringLiteral("D");
            // Rows 0 to 2 of the divided grid print as the front of the foot and rows 3 to 5 as
            // the back; a change in the grid's row order has to be followed in the calls below.
            const TCompGrid<6>& div = side == 0 ? g.sgPG_Div : g.sgPD_Div;
            const TCompGrid<3>& foot = side == 0 ? g.sgPG : g.sgPD;
            d.Add(TextItem(QStringLiteral("lFoot") + f + n, {x, y, cw, 16},
                           side == 0 ? TPrintCompTx::tr("PIED GAUCHE") : TPrintCompTx::tr("PIED DROIT"), 9,
                           true));
            y += 16;
            row(QStringLiteral("ppComp_") + f + "HS", TPrintCompTx::tr("Avant S."), div[0][k],
                Msg_UnitSurface);
            row(QStringLiteral("ppComp_") + f + "HP", TPrintCompTx::tr("Avant P."), div[1][k], pc);
            row(QStringLiteral("ppComp_") + f + "HR", TPrintCompTx::tr("Avant R."), div[2][k], pc);
            row(QStringLiteral("ppComp_") + f + "BS", TPrintCompTx::tr("Arrière S."), div[3][k],
                Msg_UnitSurface);
            row(QStringLiteral("ppComp_") + f + "BP", TPrintCompTx::tr("Arrière P."), div[4][k], pc);
            row(QStringLiteral("ppComp_") + f + "BR", TPrintCompTx::tr("Arrière R."), div[5][k], pc);
            row(QStringLiteral("ppComp_") + f + "TS", TPrintCompTx::tr("Surface"), foot[0][k],
                Msg_UnitSurface);
            row(QStringLiteral("ppComp_") + f + "TP", TPrintCompTx::tr("Poussée"), foot[1][k], pc);
            row(QStringLiteral("ppComp_") + f + "Poi", TPrintCompTx::tr("Poids"), foot[2][k], Msg_UnitPoids);
        }
        d.Add(TextItem(QStringLiteral("lGlobal") + n, {x, y, cw, 16}, TPrintCompTx::tr("GLOBAL"), 9, true));
        y += 16;
        // sgPodo is read from row 1; its row 0 is not printed here.
        row(QStringLiteral("ppComp_S"), TPrintCompTx::tr("Surface"), g.sgPodo[1][k], Msg_UnitSurface);
        row(QStringLiteral("ppComp_PMax"), TPrintCompTx::tr("P. max."), g.sgPodo[2][k], Msg_UnitPressure);
        row(QStringLiteral("ppComp_PMoy"), TPrintCompTx::tr("P. moy."), g.sgPodo[3][k], Msg_UnitPressure);
    }
    return r;
}

TReport PrintPostComp(int nbMes, const std::vector<TCompReportChild>& children, const TDataCompGrids& g,
                      const std::array<TCompQuotient, 4>& q, const TReportData& data,
                      const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppPostComp"));
    TReport& r = page.r;
    TReportBand& d = Frame(r, TPrintCompTx::tr("Comparaison des résultats posturologiques"), data, options);
    const double w = r.ContentSize(0).width();
    const int cols = nbMes == 4 ? 4 : 2;
    // Row titles at the left of each pair of columns.
    const double titleW = 150, pairW = nbMes == 4 ? (w - 8) / 2 : w;
    // Each pair of columns shares one strip of row titles. On a page 720 wide with four columns,
    // pairW is 356 and cw is 103; column 3 has p = 1, px = 364 and x = 514, and column 4 starts at
    // 617 and ends at the page edge.
    const double cw = (pairW - titleW) / 2;
    const double picH = nbMes == 4 ? 130 : 230;
    double bottom = 0;
    for (int c = 1; c <= cols; ++c) {
        const TCompReportChild* ch = At(children, std::size_t(c - 1));
        const QString n = QString::number(c);
        const int p = (c - 1) / 2; // pair of columns
        const double px = p * (pairW + 8), x = px + titleW + ((c - 1) % 2) * cw;
        double y = 40;
        d.Add(PictureItem(QStringLiteral("ppPostCompImage") + n, {x + 2, y, cw - 4, picH},
                          ch ? ch->ImagePrint : QImage()));
        y += picH + 4;
        // Same running y as in the podometric report: one line of 16 per call, in call order.
        auto text = [&](const QString& name, const QString& value) {
            d.Add(TextItem(name + n, {x + 2, y, cw - 4, 16}, value, 8));
            y += 16;
        };
        text(QStringLiteral("ppPostCompNom"), ch ? ch->NomPat : QString());
        text(QStringLiteral("ppPostCompDate"), ch ? ch->DateMes : QString());
        text(QStringLiteral("ppPostCompHeure"), ch ? ch->HeureMes : QString());
        // The duration is stored in ms and printed in seconds.
        text(QStringLiteral("ppPostCompDur"), ch ? ppDureeGetText(ch->DureeMs) : QString());
        text(QStringLiteral("ppPostCompFreq"), ch ? ch->FreqMes + QStringLiteral(" Hz") : QString());
        d.Add(MemoItem(QStringLiteral("ppPostCompStimu") + n, {x + 2, y, cw - 4, 30},
                       ch ? ch->NoteMes : QString(), 8));
        y += 32;
        // The item is added without text, but its 20 of height is kept above the table.
        d.Add(MemoItem(QStringLiteral("ppPostCompProtocol") + n, {x + 2, y, cw - 4, 16}, QString(), 8));
        y += 20;
        // y is not moved in this loop; the row offset is k * 17. Grid row k + 1 is printed, row 0
        // being left out.
        for (int k = 0; k < 10; ++k) {
            const QString& cell = g.sgPost[std::size_t(k + 1)][std::size_t(c)];
            d.Add(TextItem(QStringLiteral("ppPostComp%1%2").arg(c).arg(k), {x + 2, y + k * 17, cw - 4, 17},
                           cell, 9, false, Qt::AlignRight | Qt::AlignVCenter));
            // The row titles come from column 0 of the grid and are added only with the first
            // column of each pair, so they are numbered by pair.
            if ((c - 1) % 2 == 0)
                d.Add(TextItem(QStringLiteral("ppPostCompLab%1%2").arg(p + 1).arg(k),
                               {px, y + k * 17, titleW, 17}, g.sgPost[std::size_t(k + 1)][0], 8));
        }
        static const char* const norms[] = {"Surf", "Long", "XMoy", "YMoy", "VarVit", "LFS", "VFY"};
        // These items have no text, no size and are hidden: nothing prints, but the names exist in
        // the report.
        for (const char* nn : norms) {
            TReportItem it = TextItem(QStringLiteral("ppPostCompNorm%1%2").arg(QLatin1String(nn)).arg(c), {},
                                      QString(), 8);
            it.visible = false;
            d.Add(it);
        }
        // The quotients go below the longest column, so this takes the maximum, although the fixed
        // steps above give equal columns: 476 with four, 576 with two.
        bottom = std::max(bottom, y + 10 * 17);
    }
    // The quotients: 2/1 always, the three others with four columns.
    double y = bottom + 12;
    const int shown = nbMes == 4 ? 4 : 1;
    // Item names for caption, length and surface; entry i is filled from q[i], so both lists must
    // keep the same order.
    static const char* const qn[4][3] = {{"ppLabQ1", "ppQ21S", "ppQ21L"},
                                         {"ppLabQ2", "ppQ43S", "ppQ43L"},
                                         {"ppLabQ3", "ppQ31S", "ppQ31L"},
                                         {"ppLabQ4", "ppQ42S", "ppQ42L"}};
    d.Add(
        TextItem(QStringLiteral("ppPostCompLab30"), {160, y, 100, 16}, QStringLiteral("Longueur"), 8, true));
    d.Add(
        TextItem(QStringLiteral("ppPostCompLab31"), {264, y, 100, 16}, TPrintCompTx::tr("Surface"), 8, true));
    r.Item(QStringLiteral("ppPostCompLab30")).visible = r.Item(QStringLiteral("ppPostCompLab31")).visible =
        true;
    y += 18;
    for (int i = 0; i < shown; ++i) {
        d.Add(TextItem(QLatin1String(qn[i][0]), {0, y, 156, 16}, q[std::size_t(i)].caption, 9, true));
        d.Add(TextItem(QLatin1String(qn[i][1]), {160, y, 100, 16}, q[std::size_t(i)].length, 9));
        d.Add(TextItem(QLatin1String(qn[i][2]), {264, y, 100, 16}, q[std::size_t(i)].surface, 9));
        y += 18;
    }
    return r;
}

TWaitCursor::TWaitCursor() {
    // Qt keeps override cursors on a stack, so objects of this class may be nested; each adds one
    // entry.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
    // Takes off the one entry the constructor added. Doing it in the destructor restores the
    // cursor on an early return or an exception too.
    QApplication::restoreOverrideCursor();
}
