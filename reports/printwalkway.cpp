/*
 * Builds the two walkway reports, a detail page and a three-page synthesis, in two steps: a view
 * is computed first, then a builder lays out named items and fills them by those names.
 * WalkReportViewOf makes the view from the open measurement and PassReportView from a pass of the
 * multiple-pass capture, so both sources share the same page code. The view's map paints when it
 * is called and may hold only a pointer to its samples, which must outlive its use; curves are
 * copied into their drawing functions. The print functions read the database rows and options and
 * hand them to the builders.
 */
#include "reports/printwalkway.h"
#include "results/openmeasurement.h"

#include "app/core/curveoptions.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/helpers.h"
#include "model/medlat.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/resdyn.h"
#include "model/restrack.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/hostpicture.h"
#include "reports/medlatblock.h"
#include "reports/ports.h"
#include "reports/reportrender.h"
#include "results/picturevalues.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPlainTextEdit>

#include <memory>

namespace {

// Logical size at which the curves are laid out for the report (about twice the picture).
constexpr QSize kWalkwayCurve(940, 174);
// Logical size of a medio-lateral chart (about twice its picture).
constexpr QSize kMedLatChart(560, 360);

} // namespace

namespace {

// The walkway page of both reports under the examination block: the note over the map with
// the iso legend, the contact-time diagram, then the curves (detail) or the gait cycle with its
// captions (synthesis), and the podometric and spatio-temporal tables. Items are named prefix +
// "Carto", "Bargraph", "Graph" / "Pas", "Surf"n, "Moy"n, "Max"n, "Spacio"cr.
void AddWalkwayPage(TReportBand& d, double w, const QString& p, bool synthesis) {
    // y is the running top edge of the next block; each block adds its height and a gap before the
    // next one starts. A block inserted here therefore moves everything below it down, the two
    // tables included.
    double y = kFullDetailTop;
    d.Add(TextItem(p + "MesureNote", {0, y, w, 16}, QString(), 8, false, Qt::AlignCenter));
    y += 18;
    // The map, the diagram and the gait cycle or curves below share mapX and mapW, so their left
    // and right edges line up down the page.
    const double mapW = MmToUnits(186.5), mapH = MmToUnits(62.2), mapX = (w - mapW) / 2;
    d.Add(PictureItem(p + "Carto", {mapX, y, mapW, mapH}));
    AddIsoLegend(d, p + "Iso", {w - 80, y + mapH - 56});
    // The gait-line and maximum-line legends of the design: always hidden in these reports.
    for (const QString& name : {p + "GaitLegend", p + "MaxLegend"}) {
        TReportItem bar = ShapeItem(name, {0, y + mapH - 10, 20, 3}, Qt::transparent, 0);
        bar.visible = false;
        d.Add(bar);
        TReportItem caption = TextItem(name + "Text", {24, y + mapH - 16, 80, 14}, QString(), 8);
        caption.visible = false;
        d.Add(caption);
    }
    y += mapH + 6;
    TReportItem bar = PictureItem(p + "Bargraph", {mapX, y, mapW, MmToUnits(24.9)});
    // The diagram fills its rectangle whatever size it was painted at, for instance 1200 by 104,
    // so its ends stay flush with the full map width above.
    bar.keepAspect = false;
    d.Add(bar);
    y += MmToUnits(24.9) + 6;
    if (synthesis) {
        // The gait cycle: double and single supports over the picture, steps, cycle and stride.
        const double h = MmToUnits(25.9);
        TReportItem cycle = PictureItem(p + "Pas", {mapX, y + 14, mapW, h});
        // The picture must fill its whole rectangle: the captions are placed from mapW, and a
        // picture shrunk to keep its proportions would slide out from under them.
        cycle.keepAspect = false;
        d.Add(cycle);
        // Turns a percentage of the gait cycle into a page position. The picture counts as 880
        // wide with a margin of 20 at each end: 0 % falls at 20, 50 % at 20 + 420 = 440 and 100 %
        // at 860. The captions use it with double support at 0 to 10 and 50 to 60, single support
        // between them, and one step in each half.
        const auto at = [&](double pc) { return mapX + mapW * (20 + pc * 8.4) / 880.0; };
        d.Add(TextItem(p + "Dbl1", {at(0) - 10, y, at(10) - at(0) + 20, 14}, TF_Print::tr("double appui"), 7,
                       false, Qt::AlignCenter));
        d.Add(TextItem(p + "Sgl", {at(10), y, at(50) - at(10), 14}, TF_Print::tr("simple appui"), 7, false,
                       Qt::AlignCenter));
        d.Add(TextItem(p + "Dbl2", {at(50) - 10, y, at(60) - at(50) + 20, 14}, TF_Print::tr("double appui"),
                       7, false, Qt::AlignCenter));
        const double cy = y + 14 + h + 2;
        d.Add(TextItem(p + "Step1", {at(0), cy, at(50) - at(0), 14}, QString(), 8, true, Qt::AlignCenter));
        d.Add(TextItem(p + "Step2", {at(50), cy, at(100) - at(50), 14}, QString(), 8, true, Qt::AlignCenter));
        d.Add(TextItem(p + "Cycle", {at(0), cy + 14, at(100) - at(0), 14}, TF_Print::tr("cycle"), 8, false,
                       Qt::AlignCenter));
        d.Add(TextItem(p + "Enjambee", {at(0), cy + 28, at(100) - at(0), 14}, TF_Print::tr("enjambée"), 8,
                       false, Qt::AlignCenter));
        y = cy + 46;
    } else {
        TReportItem graph = PictureItem(p + "Graph", {mapX, y, mapW, MmToUnits(34.4)});
        graph.keepAspect = false;
        d.Add(graph);
        y += MmToUnits(34.4) + 10;
    }

    // Bottom: podometric results at the left, spatio-temporal results at the right.
    const double half = w / 2 - 6, rowH = 17;
    // The frame holds the title, a heading row and three value rows. The last row ends at 24 + 4 *
    // 17 = 92, inside the frame's height of 4 * 17 + 30 = 98; a further row needs a taller frame.
    d.Add(ShapeItem(p + "PodoFrame", {0, y, half, 4 * rowH + 30}, Qt::transparent));
    d.Add(TextItem(p + "PodoTitre", {6, y + 2, half - 12, 20}, TF_Print::tr("Résultats Podométriques"), 11,
                   true));
    // The caption column takes 140; the three footprint columns share what is left after 8 is kept
    // free at the right edge of the frame.
    const double capW = 140, colW = (half - capW - 8) / 3;
    for (int c = 0; c < 3; ++c)
        d.Add(TextItem(p + "PodoCol" + QString::number(c + 1), {capW + c * colW, y + 24, colW, rowH},
                       QString::number(c + 1), 9, true, Qt::AlignCenter));
    const char* const podoRows[3] = {"Surf", "Moy", "Max"};
    for (int row = 0; row < 3; ++row) {
        const double ry = y + 24 + (row + 1) * rowH;
        // Column 0 is the row's caption and columns 1 to 3 are the footprints, so prefix + "Max2"
        // is the maximum pressure of the second footprint.
        const QString base = p + QString::fromLatin1(podoRows[row]);
        d.Add(TextItem(base + "0", {6, ry, capW - 6, rowH}, QString(), 9, true));
        for (int c = 0; c < 3; ++c)
            d.Add(TextItem(base + QString::number(c + 1), {capW + c * colW, ry, colW, rowH}, QString(), 9,
                           false, Qt::AlignCenter));
    }
    const double sx = w / 2 + 6;
    // Same arithmetic as the left frame, with a heading and ten rows: they end at 24 + 11 * 17 =
    // 211 within a height of 217.
    d.Add(ShapeItem(p + "SpacioFrame", {sx, y, half, 11 * rowH + 30}, Qt::transparent));
    d.Add(TextItem(p + "SpacioTitre", {sx + 6, y + 2, half - 12, 20},
                   TF_Print::tr("Résultats Spatio-Temporels"), 11, true));
    const double sCap = 200, sCol = (half - sCap - 8) / 2;
    d.Add(TextItem(p + "SpacioHeadG", {sx + sCap, y + 24, sCol, rowH}, TF_Print::tr("Gauche"), 9, true,
                   Qt::AlignCenter));
    d.Add(TextItem(p + "SpacioHeadD", {sx + sCap + sCol, y + 24, sCol, rowH}, TF_Print::tr("Droit"), 9, true,
                   Qt::AlignCenter));
    for (int row = 0; row < 10; ++row) {
        const double ry = y + 24 + (row + 1) * rowH;
        for (int c = 0; c < 3; ++c) {
            // The column comes before the row in the name: "Spacio14" is column 1 (left foot), row
            // 4. FillWalkwayPage builds the same name, so the order has to match in both.
            const QString name = p + QStringLiteral("Spacio%1%2").arg(c).arg(row);
            const QRectF rect = c == 0 ? QRectF(sx + 6, ry, sCap - 6, rowH)
                                       : QRectF(sx + sCap + (c - 1) * sCol, ry, sCol, rowH);
            d.Add(TextItem(name, rect, QString(), 9, c == 0,
                           c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter));
        }
    }
}

// Writes the view into the items that AddWalkwayPage placed under the same prefix p, so the layout
// must come first, and an item renamed there must be renamed here too.
void FillWalkwayPage(TReport& r, TF_Print& print, const TWalkReportView& view, const TReportData& data,
                     const QString& p, bool isoMode) {
    r.Item(p + "MesureNote").text = data.noteMes;
    FillIsoLegend(r, p + "Iso", false, view.isoColours);
    TReportItem& carto = r.Item(p + "Carto");
    // The map's height is fixed and its width follows the ratio: exactly 2 gives twice the height,
    // 124.4 mm for 62.2 mm, and every other value gives three times, 186.6 mm. The left edge stays
    // where it was. The width is set before the map is put into the item, so that the item already
    // has its final shape.
    carto.rect.setWidth(carto.rect.height() * (view.propSample == 2 ? 2 : 3));
    print.PressureToPicture(carto, view.map);
    FillIsoLegend(r, p + "Iso", isoMode, view.isoColours);
    r.Item(p + "Bargraph").picture = view.timeDiagram;
    r.Item(p + "Surf0").text =
        TF_Print::tr("Surface") + QStringLiteral(" (") + Msg_UnitSurface + QStringLiteral(") :");
    r.Item(p + "Moy0").text =
        TF_Print::tr("P.Moy") + QStringLiteral(" (") + Msg_UnitPressure + QStringLiteral(") :");
    r.Item(p + "Max0").text =
        TF_Print::tr("P.Max") + QStringLiteral(" (") + Msg_UnitPressure + QStringLiteral(") :");
    for (int c = 0; c < 3; ++c) {
        // The first index of podo is the measure (0 surface, 1 mean, 2 maximum pressure) and the
        // second the footprint, counted from 0 while the item names count from 1.
        r.Item(p + "Surf" + QString::number(c + 1)).text = view.podo[0][std::size_t(c)];
        r.Item(p + "Moy" + QString::number(c + 1)).text = view.podo[1][std::size_t(c)];
        r.Item(p + "Max" + QString::number(c + 1)).text = view.podo[2][std::size_t(c)];
    }
    // Row 6 is the blank spacer of the window's grid.
    for (int row = 0; row < 10; ++row)
        for (int c = 0; c < 3; ++c) {
            // Row 0 of the grid is skipped because the page has its own "Gauche" and "Droit"
            // headings: item row 3 shows grid row 4. Captions get a colon, and item row 6 stays
            // empty in all three columns.
            QString text = view.spacio[std::size_t(row + 1)][std::size_t(c)];
            if (c == 0 && row != 6) text += QStringLiteral(" : ");
            r.Item(p + QStringLiteral("Spacio%1%2").arg(c).arg(row)).text = row == 6 ? QString() : text;
        }
}

// The examination fields both walkway reports ask BuildFullFrame to show. A field added here
// appears in the detail and in the synthesis.
constexpr unsigned kWalkExamFields = efDateExa | efIntitule | efNoteExa | efAge | efPoids | efTaille |
                                     efPointure | efDuree | efFrequence | efPathologie;

} // namespace

// Lays out the page, then fills it. With the prefix "pp" the shared page code names the curve item
// "ppGraph", which the literal name in the CopyChart call below relies on.
TReport BuildMrvxDetail(const TWalkReportView& view, const TReportData& data, const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppMrvxDetail"));
    TReport& r = page.r;
    BuildFullFrame(r, TF_Print::tr("Analyse de la marche"), data, kWalkExamFields);
    const QString p = QStringLiteral("pp");
    AddWalkwayPage(r.Detail(0), r.ContentSize(0).width(), p, false);
    SetLogoAndDate(r, options.logo, options.showDate);
    FillWalkwayPage(r, page.print, view, data, p, view.isoMode);
    CopyChart(page.print, r.Item("ppGraph"), view.graph);
    return r;
}

// Same first page as the detail, but with the gait cycle in place of the single curve, which moves
// to page 2 with the three others. All items are placed before the first one is filled, since the
// fill looks them up by name.
TReport BuildSynthMrvx(const TWalkSynthesisView& view, const TReportData& data,
                       const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppSynthMrvx"));
    TReport& r = page.r;
    r.pageLimit = 3;
    BuildFullFrame(r, TF_Print::tr("Analyse de la marche"), data, kWalkExamFields, true);
    const QString p = QStringLiteral("ppSynthMrvx");
    const double w = r.ContentSize(0).width();
    AddWalkwayPage(r.Detail(0), w, p, true);
    // Page 2: the four curves.
    TReportBand& curves = r.Detail(1);
    curves.height = r.Detail(0).height;
    // The texts are only marked for translation in this static table and translated when each
    // title is made. The order is that of the curve kinds 0 to 3, as PrintSynthMrvx fills
    // view.graphs.
    static const char* const kinds[4] = {
        QT_TRANSLATE_NOOP("TF_Print", "Forces"), QT_TRANSLATE_NOOP("TF_Print", "Surfaces"),
        QT_TRANSLATE_NOOP("TF_Print", "P. moyennes"), QT_TRANSLATE_NOOP("TF_Print", "P. maximales")};
    const double gw = MmToUnits(178.6), gh = MmToUnits(48.7), gx = (w - gw) / 2;
    for (int n = 0; n < 4; ++n) {
        // One step is the 22 from the top of the title to its curve, the curve's height gh and a
        // gap of 12, which makes gh + 34.
        const double y = n * (gh + 34);
        curves.Add(TextItem(p + "GraphTitre" + QString::number(n), {gx, y, gw, 20}, TF_Print::tr(kinds[n]),
                            11, true));
        TReportItem g = PictureItem(p + "Graph" + QString::number(n), {gx, y + 22, gw, gh});
        g.keepAspect = false;
        curves.Add(g);
    }
    // Page 3: the medio-lateral block and the personal notes.
    TReportBand& last = r.Detail(2);
    last.height = r.Detail(0).height;
    last.Add(TextItem(p + "MedLatTitre", {0, 0, w, 22}, TF_Print::tr("Médio-latéral"), 12, true));
    for (int foot = 0; foot < 2; ++foot) {
        // Each foot gets half the page less 6, which leaves a gap between the two blocks. The
        // picture takes the first 90 and the chart starts at 96, so its width is half - 96.
        const double x = foot * w / 2, half = w / 2 - 6;
        const QString side = foot == 0 ? QStringLiteral("G") : QStringLiteral("D");
        last.Add(PictureItem(p + "MedLatImg" + side, {x, 26, 90, 180}));
        last.Add(PictureItem(p + "MedLatChart" + side, {x + 96, 26, half - 96, 180}));
        last.Add(TextItem(p + "Lateral" + side, {x + 96, 208, 80, 14}, TF_Print::tr("Latéral"), 8));
        last.Add(TextItem(p + "Medial" + side, {x + 180, 208, 80, 14}, TF_Print::tr("Médial"), 8));
        last.Add(TextItem(p + "IndiceLM" + side, {x, 226, 80, 16}, TF_Print::tr("Indice L/M"), 9, true));
        last.Add(TextItem(p + "IndiceLMVal" + side, {x + 84, 226, 80, 16}, QString(), 9));
    }
    last.Add(TextItem(p + "NotesTitre", {0, 260, w, 22}, TF_Print::tr("Notes personnelles"), 12, true));
    const QRectF memo((w - MmToUnits(173.3)) / 2, 286, MmToUnits(173.3), MmToUnits(106.1));
    last.Add(ShapeItem(p + "MemoFrame", memo, Qt::transparent));
    // The text area is inset by 4 at the sides and 3 above and below, so the notes do not touch
    // the frame drawn around them.
    last.Add(MemoItem(p + "Memo", memo.adjusted(4, 3, -4, -3), QString(), 10));

    // The fill: the walkway page in the normal draw mode, no iso legend.
    SetLogoAndDate(r, options.logo, options.showDate);
    FillWalkwayPage(r, page.print, view.walk, data, p, false);
    // Any first foot other than the right one counts as left. The same flag chooses the picture
    // and both step captions, so they agree: a right start gives "MarchePD.png", then "pas droit"
    // and "pas gauche".
    const bool leftFirst = view.firstFoot != tfRight;
    TReportItem& cycle = r.Item(p + "Pas");
    const QString file =
        view.pepitesFolder + (leftFirst ? QStringLiteral("MarchePG.png") : QStringLiteral("MarchePD.png"));
    // QImage reports a missing or unreadable file as a null image, without an exception. The test
    // below turns that into an error carrying the path, so no report comes out with captions
    // around an empty place.
    cycle.picture = QImage(file);
    if (cycle.picture.isNull())
        throw TReportError(QCoreApplication::translate("TReport", "Lecture de l'image %1 impossible")
                               .arg(file)
                               .toStdString());
    r.Item(p + "Step1").text = leftFirst ? TF_Print::tr("pas gauche") : TF_Print::tr("pas droit");
    r.Item(p + "Step2").text = leftFirst ? TF_Print::tr("pas droit") : TF_Print::tr("pas gauche");
    for (int n = 0; n < 4; ++n)
        CopyChart(page.print, r.Item(p + "Graph" + QString::number(n)), view.graphs[std::size_t(n)]);
    r.Item(p + "Memo").text = view.notes;
    for (int foot = 0; foot < 2; ++foot) {
        const std::size_t f = std::size_t(foot);
        const QString side = foot == 0 ? QStringLiteral("G") : QStringLiteral("D");
        r.Item(p + "MedLatImg" + side).picture = view.medLat.pictures[f];
        // A foot without curves gets an empty picture. The test on series also protects front(),
        // which must not be called on an empty list.
        const TCurveData& chart = view.medLat.charts[f];
        r.Item(p + "MedLatChart" + side).picture =
            chart.series.empty() ? QImage() : CurvePicture(chart, kMedLatChart, chart.series.front().color);
        r.Item(p + "IndiceLMVal" + side).text = view.medLat.indices[f];
    }
    // r refers to the report inside page, so the return copies it before page is destroyed.
    return r;
}

namespace {

// Gives 0 when there is no database, the examination table is closed or no row is current. The
// callers pass this 0 on as the weight.
int WeightOfExamination() {
    return F_Data && F_Data->tExa && F_Data->tExa->Active() && F_Data->tExa->RecNo() >= 0
               ? F_Data->tExa->AsInteger(QStringLiteral("POIDS"))
               : 0;
}

// The entry check of both printing paths. WalkReportViewOf dereferences SampleMax with no test of
// its own, so the open measurement has to pass through here first.
TAcqTrack& OpenWalkway() {
    TAcqTrack* acq = OpenMeasurement().Walkway();
    if (!acq || !acq->SampleMax || acq->SampleList.Count() == 0)
        throw TReportError(
            QCoreApplication::translate("TReport", "Aucune mesure de tapis n'est ouverte").toStdString());
    return *acq;
}

// The curves of kind `kind` with the image shown marked, for a report of kind-sized curves.
TChartSource WalkChart(int kind, const TWalkResults& results, int freq, int image) {
    // The curves are computed now, with the options of this moment; only the drawing waits. The
    // function holds its own copy, so results may go out of scope before the chart is drawn.
    TCurveData curves = WalkCurves(kind, results, freq, WalkCurveOptionsOfRun());
    curves.marker = WalkCurveMarker(curves, image);
    return {{}, [curves] { return CurvePicture(curves, kWalkwayCurve); }};
}

} // namespace

// Gathers everything the page shows. Numbers, texts and the diagram are final when it returns,
// while the map and the curve are functions run later by the builder.
TWalkReportView WalkReportViewOf(const TAcqTrack& acq, const TViewChoices& c, int poids) {
    TWalkReportView v;
    const int image = c.CurImage;
    // The screen's picture when the host draws it, else the same painting at the report's size.
    TWalkPaintOptions paint;
    // The draw mode and the choices are copied here, so a change made after the view is built does
    // not alter what the fallback painting below shows.
    paint.Picture.DrawMode = globalDrawMode;
    paint.Picture.DisplayAxe = c.DisplayAxe;
    paint.Picture.DisplayHorPos = c.DisplayHorPos;
    paint.Picture.DisplayDiaPos = c.DisplayDiaPos;
    paint.GaitLine = c.WalkGaitLine;
    paint.MaxLine = c.WalkMaxLine;
    paint.DynGlo = prefs::DynGlo;
    // The painting keeps this pointer and no copy of the samples: the measurement must stay open
    // until the map has been drawn.
    const TAcqTrack* walk = &acq;
    v.map = HostPictureOr(image, tfTwice, [walk, image, paint](const QRect& rect, QImage& target) {
        const TPicturePainter painter = [walk, image, paint](Canvas& C, QSize size,
                                                             const TPictureOptions& o) {
            // The picture options come from RenderPicture and replace the stored ones, while the
            // gait line, maximum line and DynGlo are kept. It works on a copy because the captured
            // paint cannot be changed inside this lambda.
            TWalkPaintOptions w = paint;
            w.Picture = o;
            return PaintWalkway(C, size, *walk, image, w);
        };
        target = RenderPicture(rect.size(), painter, paint.Picture, true);
        return !target.isNull();
    });
    const TSample& max = *acq.SampleMax;
    // The proportions of the picture shown, else those the loader gives the maximum image.
    v.propSample = c.PropSample > 0  ? double(c.PropSample)
                   : max.NbrCptY > 0 ? double(max.NbrCptX) / max.NbrCptY
                                     : 1;
    const TWalkResults results = WalkResultsOf(acq, poids);
    v.graph = WalkChart(c.WalkCurve, results, acq.Freq, image);
    // The contact-time diagram at the size the screen shows it.
    if (acq.Res) {
        // Without a size from the screen, 1200 by 104 is used. A known size is raised to at least
        // 400 by 60, each side on its own: 300 by 104 becomes 400 by 104. Without computed results
        // the diagram stays a null image.
        const QSize size =
            c.WalkDiagramSize.isEmpty() ? QSize(1200, 104) : c.WalkDiagramSize.expandedTo(QSize(400, 60));
        v.timeDiagram = WalkTimePicture(*acq.Res, size, RGBToColor(255, 255, 255));
    }
    v.podo = WalkResultsGrid(results);
    v.spacio = SpacioTempGrid(acq.Res.get());
    v.isoMode = globalDrawMode == DrawModeISO;
    v.isoColours = IsoLevelColours();
    return v;
}

std::function<QString(const QString&)> SynthesisNotes;

// Collects all parts of the view, notes included, before anything is printed. The open measurement
// is checked first, so that a missing one raises the error before the draw mode is touched. The
// mode is then set ahead of WalkReportViewOf, which copies it into the map's painting;
// BuildSynthMrvx hides the iso legend in any case, and the two must agree.
void PrintSynthMrvx() {
    TAcqTrack& acq = OpenWalkway();
    // The synthesis is drawn in the normal mode, which stays.
    globalDrawMode = DrawModeNormal;
    const TViewChoices& c = OpenMeasurement().Choices();
    const int poids = WeightOfExamination();
    TWalkSynthesisView v;
    v.walk = WalkReportViewOf(acq, c, poids);
    // The view keeps only the curve kind chosen on the screen, so the results are computed again
    // here to draw all four kinds.
    const TWalkResults results = WalkResultsOf(acq, poids);
    for (int k = 0; k < 4; ++k)
        v.graphs[std::size_t(k)] = WalkChart(k, results, acq.Freq, c.CurImage);
    v.firstFoot = acq.Res ? acq.Res->firstFoot : tfLeft;
    // The separator is added here because BuildSynthMrvx appends the file name directly to the
    // folder.
    v.pepitesFolder = ProgramFile(QStringLiteral("pepites")) + QLatin1Char('/');
    if (curPalette)
        v.medLat = MedLatBlock(
            acq, poids, {ColorToQColor(curPalette->ColorFoot[0]), ColorToQColor(curPalette->ColorFoot[1])});
    const QString title = TF_Print::tr("Notes personnelles");
    if (SynthesisNotes) {
        // SynthesisNotes takes precedence over the dialog. With neither set the notes stay empty
        // and the report is still made.
        v.notes = SynthesisNotes(title);
    } else if (ReportsPorts.FreeText) {
        v.notes = ReportsPorts.FreeText(title, QString(), false);
    }
    DoPrint(BuildSynthMrvx(v, F_Data ? ReadReportData(*F_Data) : TReportData{}, CurrentReportOptions()));
}

// Builds the report and leaves the printing to the caller. Unlike the synthesis it keeps the
// current draw mode, so the iso legend follows the map.
TReport PrintMrvxDetail() {
    return BuildMrvxDetail(
        WalkReportViewOf(OpenWalkway(), OpenMeasurement().Choices(), WeightOfExamination()),
        F_Data ? ReadReportData(*F_Data) : TReportData{}, CurrentReportOptions());
}

// Makes the same view as WalkReportViewOf from a pass that is not the open measurement. The map is
// always the pass's maximum image, and isoMode keeps its default of false.
TWalkReportView PassReportView(const TWalkPass& pass) {
    if (!pass.images || !pass.max)
        throw TReportError(
            QCoreApplication::translate("TReport", "Aucun passage n'est choisi").toStdString());
    const TSampleList& images = *pass.images;
    const TSample& max = *pass.max;
    TWalkReportView v;
    // Only the pointer is kept by the map. The sample belongs to the window, which must hold it
    // until the map has been drawn.
    const TSample* shown = pass.max;
    v.map = [shown](const QRect& rect, QImage& target) {
        std::unique_ptr<PaletteSaveGuard> colors;
        // The printer's palette is set when the map is painted, not when the view is made. The
        // guard is declared outside the if so that it lasts until PassPicture is done.
        if (curPalette) colors = std::make_unique<PaletteSaveGuard>(*curPalette, true);
        target = PassPicture(*shown, rect.size());
        return !target.isNull();
    };
    v.propSample = max.NbrCptY > 0 ? double(max.NbrCptX) / max.NbrCptY : 3;
    const TCurveData curves = pass.curves;
    v.graph = {{}, [curves] { return CurvePicture(curves, kWalkwayCurve); }};
    // A pass brings no contact-time results, so they are computed here from its images. Both calls
    // come before the diagram and the table, which read res. It is local, and only a finished
    // picture and finished texts leave this function.
    TResTrack res(images, max);
    res.Calculate();
    res.FillRectFoot();
    v.timeDiagram = WalkTimePicture(res, QSize(1200, 104), RGBToColor(255, 255, 255));
    v.podo = WalkResultsGrid(pass.results);
    v.spacio = SpacioTempGrid(&res);
    return v;
}

void PrintMultitrackPass(const TWalkPass& pass) {
    DoPrint(BuildMrvxDetail(PassReportView(pass), F_Data ? ReadReportData(*F_Data) : TReportData{},
                            CurrentReportOptions()));
}
