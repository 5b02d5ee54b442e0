/*
 * Prints the running analysis in four reports: treadmill, track, step and a four-page synthesis.
 * RunValuesOfRun makes sure the open run's values are computed, RunReportViewOf turns them into a
 * view of ready pictures and painting callbacks, and the Build functions lay out the page and call
 * those callbacks with the size of each box. The values belong to the open measurement and are
 * shared, not copied, so the run has to stay open until the report is built. The colours come from
 * the global palette, switched to printer colours around each painting.
 */
#include "reports/printrun.h"
#include "results/openmeasurement.h"

#include "app/db/database.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/resrunning.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/ports.h"
#include "reports/reportrender.h"
#include "results/runview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// Supplies the synthesis notes in place of the free-text dialog when set.
std::function<QString()> RunSynthNotes;

namespace {

// Pictures are rendered at twice their size in the report for a sharper print.
constexpr double kOversample = 2;
// Logical sizes at which the charts are laid out for the reports.
constexpr QSize kTrackCurve(1100, 200), kStepCurve(500, 280), kCalculs(560, 280);

// Rounds to whole pixels and keeps at least one on each side, so a flat box still gives a valid
// image: 100.3 x 0.1 becomes 201 x 1.
QSize renderSize(const QRectF& r) {
    return QSize(std::max(int(std::lround(r.width() * kOversample)), 1),
                 std::max(int(std::lround(r.height() * kOversample)), 1));
}

// The line legends: both bars clear and both captions hidden; the treadmill report shows
// the maximum line's legend when its box is checked.
void AddLegends(TReportBand& d, const QString& prefix, double x, double y, const TRunReportView* shown) {
    TReportItem g = ShapeItem(prefix + QStringLiteral("ColGaitLine"), {x, y + 4, 30, 4}, Qt::transparent, 0);
    d.Add(g);
    d.Add(TextItem(prefix + QStringLiteral("LabGaitLine"), {x + 34, y, 120, 12},
                   TF_Print::tr("Ligne de marche"), 8))
        .visible = false;
    TReportItem m =
        ShapeItem(prefix + QStringLiteral("ColMaxLine"), {x + 170, y + 4, 30, 4}, Qt::transparent, 0);
    TReportItem& bar = d.Add(m);
    TReportItem& lab = d.Add(TextItem(prefix + QStringLiteral("LabMaxLine"), {x + 204, y, 120, 12},
                                      TF_Print::tr("Ligne des maxima"), 8));
    lab.visible = false;
    // A null view keeps the legend hidden whatever the run shows; the track and synthesis reports
    // pass null, the treadmill report passes its view.
    if (shown && shown->maxLine) {
        bar.penWidthPt = 0.75;
        bar.penColor = shown->maxLineColour;
        bar.brushColor = shown->maxLineColour;
        lab.visible = true;
    }
}

// The track picture fitted into its guide area.
void AddTrack(TReport& r, TReportBand& d, const QString& name, const QRectF& guide, const TRunReportView& v) {
    // The box is fitted before the picture is asked for, so the track is painted at the
    // proportions it will be printed with.
    const QRectF fit = RunTrackFit(v.trackRatio, guide);
    TReportItem& pic = d.Add(PictureItem(name, fit));
    // The callback is empty when the run has no SamplePasMax; the item then stays on the page
    // without a picture.
    if (v.track) {
        const QImage img = v.track(renderSize(fit));
        if (!img.isNull()) pic.picture = img;
    }
    (void)r;
}

// The contact-time bar graph: its height from its width and the screen strip's proportions.
void AddBarGraph(TReportBand& d, const QString& name, double x, double y, double width,
                 const TRunReportView& v) {
    // A strip of 400 x 40 printed 1000 wide gets a height of 100. With no strip the ratio would
    // divide by zero, so the height falls to 0 and then to the minimum of 1.
    const double h =
        v.barGraphRatio.width() > 0 ? width * v.barGraphRatio.height() / v.barGraphRatio.width() : 0;
    TReportItem& pic = d.Add(PictureItem(name, {x, y, width, std::max(h, 1.0)}, v.barGraph));
    // The box already has the strip's proportions, so the picture simply fills it.
    pic.keepAspect = false;
}

// The 20-row step table in two blocks of ten (prefix "ppR" or "ppSynthR"; captions
// "pplabRunPiste" or "pplabSynthRun").
void AddStepTable(TReportBand& d, const QString& rowPrefix, const QString& capPrefix, const QRectF& area,
                  const TRunReportView& v) {
    // Steps past the twentieth are left out of the table.
    const int n = std::min(int(v.grid.size()), 20);
    const double blockW = area.width() / 2, rowH = 18;
    // The four shares add up to the whole block: 16 % for the number and 28 % for each of the
    // three values.
    const double cw[4] = {blockW * 0.16, blockW * 0.28, blockW * 0.28, blockW * 0.28};
    const QString surf =
        TF_Print::tr("Surface") + QStringLiteral(" (") + Msg_UnitSurface + QStringLiteral(")");
    const QString pmoy =
        TF_Print::tr("P.Moy") + QStringLiteral(" (") + Msg_UnitPressure + QStringLiteral(")");
    const QString pmax =
        TF_Print::tr("P.Max") + QStringLiteral(" (") + Msg_UnitPressure + QStringLiteral(")");
    for (int b = 0; b < 2; ++b) {
        double x = area.x() + b * blockW;
        // The captions of the two blocks differ by a final 1 or 2, which keeps the item names
        // unique.
        const QString s = QString::number(b + 1);
        const QString caps[4] = {TF_Print::tr("Pas"), surf, pmoy, pmax};
        const QString names[4] = {
            capPrefix + QStringLiteral("Pas") + s, capPrefix + QStringLiteral("Surf") + s,
            capPrefix + QStringLiteral("PMoy") + s, capPrefix + QStringLiteral("PMax") + s};
        for (int c = 0; c < 4; ++c) {
            TReportItem& t =
                d.Add(TextItem(names[c], {x, area.y(), cw[c], rowH}, caps[c], 7, true, Qt::AlignCenter));
            t.frame = true;
            // The second block only with more than ten steps.
            if (b == 1) t.visible = n > 10;
            x += cw[c];
        }
    }
    for (int row = 1; row <= 20; ++row) {
        const int b = (row - 1) / 10, line = (row - 1) % 10;
        const double y = area.y() + rowH * (line + 1);
        double x = area.x() + b * blockW;
        const bool shown = row <= n;
        // The const reference keeps the empty array alive for the rest of the pass when the row
        // lies past the last step.
        const auto& g = shown ? v.grid[std::size_t(row - 1)] : std::array<QString, 4>{};
        // The number comes from the row counter; column 0 of the grid is not read.
        const QString texts[4] = {QString::number(row), g[1].trimmed(), g[2].trimmed(), g[3].trimmed()};
        const QString names[4] = {rowPrefix + QStringLiteral("Num"), rowPrefix + QStringLiteral("Surf"),
                                  rowPrefix + QStringLiteral("Moy"), rowPrefix + QStringLiteral("Max")};
        for (int c = 0; c < 4; ++c) {
            TReportItem& t = d.Add(TextItem(names[c] + QString::number(row), {x, y, cw[c], rowH}, texts[c], 8,
                                            false, Qt::AlignCenter));
            t.frame = true;
            t.visible = shown;
            x += cw[c];
        }
    }
}

// "Vitesse :" above an examination column.
void AddExamWithSpeed(TReportBand& d, const TReportData& data, int vitesse, const QRectF& frame) {
    d.Add(ShapeItem("ppExamFrame", frame, Qt::transparent));
    d.Add(TextItem("lVitesse", {frame.x() + 6, frame.y() + 4, 78, 17}, TF_Print::tr("Vitesse :"), 9, true));
    d.Add(TextItem("ppVitesse", {frame.x() + 84, frame.y() + 4, frame.width() - 90, 17},
                   ppVitesseGetText(vitesse), 9));
    // Just the top edge moves down, by 24, to clear the speed line; the column still ends at the
    // frame's bottom.
    AddExamColumn(d, data,
                  efDateExa | efIntitule | efAge | efPoids | efTaille | efPointure | efDuree | efFrequence |
                      efPathologie | efNoteExa | efNoteMes,
                  frame.adjusted(0, 24, 0, 0));
}

void AddPicture(TReportBand& d, const QString& name, const QRectF& rect, const TReportPicture& img = {}) {
    d.Add(PictureItem(name, rect, img));
}

// Draws the means chart with its five labels at its side. The height follows the chart's ratio
// rather than the area, and the picture is centred on the area: 99.2 x 49.2 mm with a 560 x 280
// chart gives a height of 49.6 mm, so it overlaps by 0.2 mm above and below.
void AddRunCalculs(TReportBand& d, const QString& picName, const QString& labelPrefix, const QRectF& area,
                   double labelX, double labelW, double topShift, const TRunReportView& v) {
    const double h = v.calculsRatio.width() > 0
                         ? area.width() * v.calculsRatio.height() / v.calculsRatio.width()
                         : area.height();
    const QRectF pic(area.x(), area.y() + (area.height() - h) / 2, area.width(), h);
    d.Add(PictureItem(picName, pic, v.calculs)).keepAspect = false;
    // The labels stand at one to five sixths of the picture's real height, not the area's, so they
    // follow the chart when its ratio changes. topShift then raises them a little to meet the
    // rows.
    for (int k = 1; k <= 5; ++k)
        d.Add(TextItem(labelPrefix + QString::number(k),
                       {labelX, pic.y() + topShift + pic.height() * k / 6, labelW, 10},
                       v.calculsLabels[std::size_t(k - 1)], 6, false, Qt::AlignRight | Qt::AlignVCenter));
}

} // namespace

// Largest box of the image's proportions inside the guide, centred on the side that has room left.
// In a 500 x 110 guide, a 1000 x 200 image takes the full width and becomes 500 x 100, moved down
// by 5; a 1000 x 400 image takes the full height and becomes 275 x 110, moved right by 112.5. A
// size of zero or less on either argument returns the guide itself, which avoids the division.
QRectF RunTrackFit(const QSizeF& image, const QRectF& guide) {
    if (image.width() <= 0 || image.height() <= 0 || guide.width() <= 0 || guide.height() <= 0) return guide;
    if (image.width() / image.height() > guide.width() / guide.height()) {
        const double h = std::round(guide.width() * image.height() / image.width());
        return {guide.x(), guide.y() + (guide.height() - h) / 2, guide.width(), h};
    }
    const double w = std::round(guide.height() * image.width() / image.height());
    return {guide.x() + (guide.width() - w) / 2, guide.y(), w, guide.height()};
}

// One large picture of the current image under the speed title. This is the report that passes its
// view to AddLegends, so the maximum line's legend can appear under the picture.
TReport BuildRunTapis(const TRunReportView& v, const TReportData& data, const TReportOptions& options) {
    TReport r(QStringLiteral("ppRunTapis"), QPageSize::A4, QPageLayout::Portrait, 0);
    BuildCompactFrame(r, data, true, true);
    SetLogoAndDate(r, options.logo, options.showDate);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    double y = kCompactDetailTop + 30;
    d.Add(TextItem("ppRunTitre", {0, y, w, 30}, ppRunTitreGetText(v.vitesse), 18, true, Qt::AlignCenter));
    y += 44;
    const QRectF carto((w - MmToUnits(187.3)) / 2, y, MmToUnits(187.3), MmToUnits(93.7));
    TReportItem& pic = d.Add(PictureItem("ppCartoTapis", carto));
    if (v.tapis) {
        const QImage img = v.tapis(QSize(int(std::lround(carto.width() * kOversample)),
                                         int(std::lround(carto.height() * kOversample))));
        // A null image is not assigned, so the item keeps its empty picture.
        if (!img.isNull()) pic.picture = img;
    }
    AddLegends(d, QStringLiteral("ppTapis"), carto.x(), carto.bottom() + 8, &v);
    return r;
}

TReport BuildRunPiste(const TRunReportView& v, const TReportData& data, const TReportOptions& options) {
    TReport r(QStringLiteral("ppRunPiste"), QPageSize::A4, QPageLayout::Landscape, 1);
    BuildFullFrame(r, ppRunTitreGetText(v.vitesse), data, 0);
    SetLogoAndDate(r, options.logo, options.showDate);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    const double graphW = MmToUnits(272.8);
    // The track area framed, with its guide lines (available width and height).
    const QRectF area(0, 30, w, 196);
    d.Add(ShapeItem("ppCartoFrame", area, Qt::transparent));
    const QRectF guide((w - graphW) / 2, area.y() + 4, graphW, 110);
    // The guide's two edges stay in the report as hidden items; the fit itself uses the rectangle.
    d.Add(LineItem("ppLineCartoH", guide.topLeft(), guide.topRight(), 0)).visible = false;
    d.Add(LineItem("ppLineCartoV", guide.topLeft(), guide.bottomLeft(), 0)).visible = false;
    AddTrack(r, d, QStringLiteral("ppCartoPiste"), guide, v);
    AddLegends(d, QStringLiteral("ppPiste"), guide.x(), guide.bottom() + 4, nullptr);
    AddBarGraph(d, QStringLiteral("ppBargraphPiste"), guide.x(), guide.bottom() + 20, graphW, v);
    const QRectF curve((w - graphW) / 2, area.bottom() + 6, graphW, MmToUnits(24.6));
    d.Add(ShapeItem("ppGraphFrame", curve.adjusted(-2, -2, 2, 2), Qt::transparent));
    d.Add(PictureItem("ppGraphPiste", curve, v.curve)).keepAspect = false;
    // The examination and the step table share whatever height the band has left under the curve,
    // less a margin of 4, so a taller curve shrinks them.
    const double bottom = curve.bottom() + 8, h = d.height - bottom - 4;
    AddExamWithSpeed(d, data, v.vitesse, {0, bottom, w * 0.42, h});
    AddStepTable(d, QStringLiteral("ppR"), QStringLiteral("pplabRunPiste"), {w * 0.45, bottom, w * 0.55, h},
                 v);
    return r;
}

// Reads from top to bottom: the two chosen steps around the central picture, the gait lines around
// the means, and the two step curves. When the view was built without steps its callbacks are
// empty; each picture then stays blank while the layout holds.
TReport BuildRunPas(const TRunReportView& v, const TReportData& data, const TReportOptions& options) {
    TReport r(QStringLiteral("ppRunPas"), QPageSize::A4, QPageLayout::Portrait, 1);
    BuildCompactFrame(r, data);
    SetLogoAndDate(r, options.logo, options.showDate);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();
    double y = kCompactDetailTop + 30;
    d.Add(TextItem("ppRunTitre", {0, y, w, 30}, TF_Print::tr("Analyse de la marche"), 18, true,
                   Qt::AlignCenter));
    y += 40;
    const double sideW = MmToUnits(45), centralW = MmToUnits(88.6), picH = MmToUnits(84.1);
    const QRectF left(0, y, sideW, picH), central((w - centralW) / 2, y, centralW, picH),
        right(w - sideW, y, sideW, picH);
    AddPicture(d, "ppRunPasLeft", left, v.step ? v.step(0, renderSize(left)) : QImage());
    AddPicture(d, "ppRunPasRight", right, v.step ? v.step(1, renderSize(right)) : QImage());
    AddPicture(d, "ppRunPasCentral", central, v.central ? v.central(renderSize(central)) : TReportPicture());
    d.Add(TextItem("ppNumLeft", {left.x(), left.bottom() + 2, sideW, 16}, v.stepNames[0], 9, true,
                   Qt::AlignCenter));
    d.Add(TextItem("ppNumRight", {right.x(), right.bottom() + 2, sideW, 16}, v.stepNames[1], 9, true,
                   Qt::AlignCenter));
    y = left.bottom() + 24;
    const QRectF gl(0, y, MmToUnits(29.1), MmToUnits(55.6)),
        gr(w - MmToUnits(29.1), y, MmToUnits(29.1), MmToUnits(55.6));
    std::array<QImage, 2> gaits;
    // One call paints both feet at the left box's size, which suits the right one because the two
    // boxes are equal.
    if (v.gaitLines) gaits = v.gaitLines(renderSize(gl));
    AddPicture(d, "ppGaitLineLeft", gl, gaits[0]);
    AddPicture(d, "ppGaitLineRight", gr, gaits[1]);
    d.Add(TextItem("ppRunPasMoy", {(w - 200) / 2, y, 200, 18}, QStringLiteral("MOYENNES"), 11, true,
                   Qt::AlignCenter));
    const double cw = MmToUnits(99.2), chh = MmToUnits(49.2);
    // The labels fill the gap between the gait picture and the chart: they start 4 after the
    // picture and are 84 wide, ending 2 before the chart at 90.
    AddRunCalculs(d, QStringLiteral("ppRunPasCalculs"), QStringLiteral("ppL_RunPas"),
                  {gl.right() + 90, y + 22, cw, chh}, gl.right() + 4, 84, -4, v);
    y = gl.bottom() + 12;
    // The curves take the rest of the page, but no more than 260 high, and leave 12 between them.
    const double half = (w - 12) / 2, curveH = std::min(d.height - y - 4, 260.0);
    d.Add(PictureItem("ppRunGraphLeft", {0, y, half, curveH}, v.stepCurves[0])).keepAspect = false;
    d.Add(PictureItem("ppRunGraphRight", {half + 12, y, half, curveH}, v.stepCurves[1])).keepAspect = false;
    return r;
}

// Puts the whole run into four pages by reusing the track, table and means helpers with other item
// prefixes, so that names such as "ppSynthR" stay distinct from those of the single reports.
TReport BuildSynthRun(const TRunReportView& v, const TReportData& data, const TReportOptions& options) {
    TReport r(QStringLiteral("ppSynthRun"), QPageSize::A4, QPageLayout::Portrait, 0);
    r.device = TDeviceType::Screen;
    // Page 1 landscape, the others portrait.
    for (int p = 0; p < 4; ++p)
        r.Detail(p).name = QStringLiteral("page%1").arg(p + 1);
    // Set before the frame is built and the content sizes are read, since both sizes depend on the
    // orientation.
    r.pages[0].orientation = QPageLayout::Landscape;
    BuildFullFrame(r, TF_Print::tr("Analyse de la marche"), data, 0, true);
    SetLogoAndDate(r, options.logo, options.showDate);
    // Pages 2 to 4 are portrait, so their band height is worked out from their own page size, less
    // header and footer, instead of page 1's.
    const double bandPortrait = r.ContentSize(1).height() - kFullHeaderHeight - kFooterHeight;
    for (int p = 1; p < 4; ++p)
        r.Detail(p).height = bandPortrait;

    // Page 1: the track, the bar graph, the curve, the examination and the gait cycle.
    {
        TReportBand& d = r.Detail(0);
        const double w = r.ContentSize(0).width(), graphW = MmToUnits(272.8);
        const QRectF area(0, 30, w, 196);
        d.Add(ShapeItem("ppSynthRunCartoFrame", area, Qt::transparent));
        const QRectF guide((w - graphW) / 2, area.y() + 4, graphW, 110);
        d.Add(LineItem("ppSynthRunLineCartoH", guide.topLeft(), guide.topRight(), 0)).visible = false;
        d.Add(LineItem("ppSynthRunLineCartoV", guide.topLeft(), guide.bottomLeft(), 0)).visible = false;
        AddTrack(r, d, QStringLiteral("ppSynthRunCarto"), guide, v);
        AddLegends(d, QStringLiteral("ppSynthRun"), guide.x(), guide.bottom() + 4, nullptr);
        AddBarGraph(d, QStringLiteral("ppSynthRunBarGraph"), guide.x(), guide.bottom() + 20, graphW, v);
        const QRectF curve((w - graphW) / 2, area.bottom() + 6, graphW, MmToUnits(24.6));
        d.Add(PictureItem("ppSynthRunGraph", curve, v.curve)).keepAspect = false;
        // Same split as in the track report: the examination takes the left 42 % and the gait
        // cycle starts at 47 %.
        const double bottom = curve.bottom() + 8, h = d.height - bottom - 4;
        AddExamWithSpeed(d, data, v.vitesse, {0, bottom, w * 0.42, h});
        // The gait cycle: two steps, their supports, the cycle and the stride.
        const double cx = w * 0.47, cy = bottom + 20, cwid = w * 0.5;
        // A fixed diagram: nothing in it is taken from the measured run. The two outer thirds are
        // the double supports, in purple, and the middle one is the single support, in grey.
        const QString phases[3] = {TF_Print::tr("double appui"), TF_Print::tr("simple appui"),
                                   TF_Print::tr("double appui")};
        for (int i = 0; i < 3; ++i) {
            const QRectF cell(cx + i * cwid / 3, cy, cwid / 3, 24);
            d.Add(ShapeItem(QStringLiteral("ppCyclePhase%1").arg(i + 1), cell,
                            i == 1 ? QColor(200, 200, 200) : QColor(128, 0, 128), 0.75));
            d.Add(TextItem(QStringLiteral("ppCycleText%1").arg(i + 1), cell.translated(0, 26), phases[i], 9,
                           false, Qt::AlignCenter));
        }
        d.Add(TextItem("ppCyclePasG", {cx, cy + 56, cwid / 2, 16}, TF_Print::tr("pas gauche"), 9, true,
                       Qt::AlignCenter));
        d.Add(TextItem("ppCyclePasD", {cx + cwid / 2, cy + 56, cwid / 2, 16}, TF_Print::tr("pas droit"), 9,
                       true, Qt::AlignCenter));
        d.Add(LineItem("ppCycleLine", {cx, cy + 80}, {cx + cwid, cy + 80}, 1));
        d.Add(TextItem("ppCycle", {cx, cy + 82, cwid, 16}, TF_Print::tr("cycle"), 9, false, Qt::AlignCenter));
        d.Add(TextItem("ppCycleEnjambee", {cx, cy + 100, cwid, 16}, TF_Print::tr("enjambée"), 9, false,
                       Qt::AlignCenter));
    }
    // Page 2: the step curves of the four quantities.
    {
        TReportBand& d = r.Detail(1);
        const double w = r.ContentSize(1).width();
        const QString rows[4] = {TF_Print::tr("Forces"), TF_Print::tr("Surfaces"),
                                 TF_Print::tr("P. moyennes"), TF_Print::tr("P. maximales")};
        const double cw = MmToUnits(88.6), ch = MmToUnits(48.7);
        double y = 30;
        // q is both the row's title and the quantity asked of synthCurves, so the titles must stay
        // in the order of the curves' numbering. A missing callback leaves the titles with empty
        // pictures.
        for (int q = 0; q < 4; ++q) {
            d.Add(TextItem(QStringLiteral("ppSynthRunRow%1").arg(q), {0, y, w, 18}, rows[q], 11, true));
            y += 20;
            const std::array<TReportPicture, 2> curves =
                v.synthCurves ? v.synthCurves(q) : std::array<TReportPicture, 2>{};
            d.Add(PictureItem(QStringLiteral("ppSynthRunGraphL%1").arg(q), {0, y, cw, ch}, curves[0]))
                .keepAspect = false;
            d.Add(PictureItem(QStringLiteral("ppSynthRunGraphR%1").arg(q), {w - cw, y, cw, ch}, curves[1]))
                .keepAspect = false;
            y += ch + 10;
        }
    }
    // Page 3: the chosen steps, the butterfly, the means.
    {
        TReportBand& d = r.Detail(2);
        const double w = r.ContentSize(2).width();
        d.Add(TextItem("ppSynthRunLabPas", {0, 30, w, 18}, TF_Print::tr("Pieds représentatifs"), 11, true));
        const double sideW = MmToUnits(45), picH = MmToUnits(84.1);
        // Each step is centred in its half of the page, at a quarter and three quarters of the
        // width.
        const QRectF left(w / 4 - sideW / 2, 52, sideW, picH), right(3 * w / 4 - sideW / 2, 52, sideW, picH);
        AddPicture(d, "ppSynthRunPasL", left, v.step ? v.step(0, renderSize(left)) : QImage());
        AddPicture(d, "ppSynthRunPasR", right, v.step ? v.step(1, renderSize(right)) : QImage());
        d.Add(TextItem("ppSynthRunNumL", {left.x(), left.bottom() + 2, sideW, 16}, v.stepNames[0], 9, true,
                       Qt::AlignCenter));
        d.Add(TextItem("ppSynthRunNumR", {right.x(), right.bottom() + 2, sideW, 16}, v.stepNames[1], 9, true,
                       Qt::AlignCenter));
        double y = left.bottom() + 28;
        d.Add(TextItem("ppSynthRunLabBut", {0, y, w, 18}, TF_Print::tr("Papillon"), 11, true));
        const QRectF but((w - MmToUnits(131.2)) / 2, y + 20, MmToUnits(131.2), MmToUnits(65.6));
        AddPicture(d, "ppSynthRunBut", but, v.butterfly ? v.butterfly(renderSize(but)) : QImage());
        y = but.bottom() + 16;
        const double cw = MmToUnits(99.2), ch = MmToUnits(49.2);
        d.Add(TextItem("ppSynthRunLabCalculs", {0, y, 120, ch}, TF_Print::tr("Moyennes"), 11, true));
        // The labels end 4 before the chart: they start at w - cw - 110 and are 96 wide, while the
        // chart starts at w - cw - 10.
        AddRunCalculs(d, QStringLiteral("ppSynthRunPasCalculs"), QStringLiteral("ppL_SynthRunPas"),
                      {w - cw - 10, y, cw, ch}, w - cw - 110, 96, -7, v);
    }
    // Page 4: the step table and the personal notes.
    {
        TReportBand& d = r.Detail(3);
        const double w = r.ContentSize(3).width();
        d.Add(
            TextItem("ppSynthRunLabRes", {0, 30, w, 20}, TF_Print::tr("Résultats Podométriques"), 12, true));
        // The helper does not use the area's height: a caption line and ten rows of 18 make 198,
        // so the table ends at 254 and clears the notes title at 280.
        AddStepTable(d, QStringLiteral("ppSynthR"), QStringLiteral("pplabSynthRun"), {0, 56, w, 200}, v);
        d.Add(TextItem("ppSynthRunLabMemo", {0, 280, w, 20}, TF_Print::tr("Notes personnelles"), 12, true));
        TReportItem& memo = d.Add(MemoItem("ppSynthRunMemo", {0, 304, w, 300}, v.notes, 10));
        memo.frame = true;
    }
    return r;
}

// --- The running values' side -------------------------------------------------------------------

namespace {

// A picture in printer colours, on white.
template <class F> QImage printed(QSize size, F paint) {
    // The paint callback gets a valid white image even for an empty size.
    QImage img(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_RGB32);
    img.fill(Qt::white);
    if (curPalette) {
        // The guard lives for the paint call alone, so a callback must read its palette colours
        // while it runs; a colour fetched beforehand is not a printer colour. Calls can be nested,
        // as the gait lines do, because the guards end in reverse order.
        PaletteSaveGuard keep(*curPalette, true);
        paint(img);
    } else {
        paint(img);
    }
    return img;
}

// The palette's background (printer colours inside `printed`).
QColor background() {
    // Without a palette the background is black, although `printed` starts from white.
    return curPalette ? ColorToQColor(curPalette->Colors[clColorBack]) : QColor(Qt::black);
}

bool dynGlo() {
    return prefs::DynGlo;
}

TRunLook lookOfRun(const TAcqRunning& acq) {
    TRunLook l;
    // The preference is about time, the look about image numbers, hence the inversion.
    l.images = !prefs::AbsTps;
    l.freq = acq.Freq;
    l.penWidth = prefs::PenWidth;
    return l;
}

// The one check that a run with results is open. The functions below use acq.Res without testing
// it because they got the run from here; the TReportError carries a translated message.
TAcqRunning& requireRunning() {
    TAcqRunning* acq = OpenMeasurement().Running();
    if (!acq || !acq->Res)
        throw TReportError(
            QCoreApplication::translate("TReport", "Aucune mesure de course n'est ouverte").toStdString());
    return *acq;
}

// The current measurement row's key and weight.
QString keyOfRun() {
    if (F_Data && F_Data->tMes && F_Data->tMes->Active() && F_Data->tMes->RecNo() >= 0)
        return F_Data->tMes->KeyValue().toString();
    // RunValuesOfRun reads an empty key as "not laid out yet", so the fallback must be a non-empty
    // text.
    return QStringLiteral("0");
}
int poidsOfRun() {
    if (F_Data && F_Data->tExa && F_Data->tExa->Active() && F_Data->tExa->RecNo() >= 0)
        return F_Data->tExa->AsInteger(QStringLiteral("POIDS"));
    // With no examination row the weight is 0, not an error.
    return 0;
}

} // namespace

// Computes what is missing and returns the open measurement's own values, so changes made through
// the reference are seen by everyone who uses them. The layout and the steps have separate keys:
// the reports without steps skip the second stage, and a later call with steps adds it without
// laying out the run again.
TRunValues& RunValuesOfRun(bool withSteps) {
    TAcqRunning& acq = requireRunning();
    TRunValues& values = OpenMeasurement().Runs();
    const TRunLook look = lookOfRun(acq);
    // A key alone is not enough: the layout is also redone when the results have lost
    // SamplePasMax, which the track picture needs.
    if (values.key.isEmpty() || !acq.Res->SamplePasMax) {
        // The speed comes from the current row as text; a text that cannot be parsed counts as 0
        // km/h.
        const auto kmh = ParseRunSpeed(RunSpeedText(CurrentReportData().vitesse));
        try {
            RunLayOut(values, keyOfRun(), acq, kmh.value_or(0), poidsOfRun(), values.glob.graph, look);
        } catch (const std::exception& e) {
            // Layout failures are turned into the reports' own error type with their message kept.
            throw TReportError(e.what());
        }
    }
    // Must follow the layout, whose key and results it uses. The graph chosen for the steps is
    // passed back in, so printing does not change the selection.
    if (withSteps && values.stepsKey.isEmpty())
        RunFillSteps(values, values.key, acq, values.pas.graph, acq.SampleList.Count(), look);
    return values;
}

// Mixes ready values with callbacks that paint later, once the page knows its box sizes. Some
// callbacks hold references into `values` and a plain pointer to the track, so the view must not
// outlive them, nor be used after the run is closed or replaced. Call RunValuesOfRun first, with
// the same withSteps.
TRunReportView RunReportViewOf(const TRunValues& values, bool withSteps) {
    TAcqRunning& acq = requireRunning();
    const TRunDisplay& d = values.display;
    const TRunLook look = lookOfRun(acq);
    TRunReportView v;
    v.vitesse = CurrentReportData().vitesse;
    v.maxLine = d.rawMaxLine;
    if (curPalette) {
        const TColor c = curPalette->Colors[clMaxLine];
        // A white line would vanish on the white page, so its legend is drawn in black.
        v.maxLineColour = c == clWhiteColor ? QColor(Qt::black) : ColorToQColor(c);
    }
    const TRunPaintOptions raw = RunDisplayPaintOptions(d, false, globalDrawMode, dynGlo());
    // The options are copied now, but the run is looked up at painting time, so it must still be
    // open then.
    const auto rawImage = [raw](QSize s, int n) {
        return printed(s, [&](QImage& img) {
            img.fill(background());
            QPainter p(&img);
            Canvas C(p);
            PaintRunRaw(C, img.size(), *OpenMeasurement().Running(), n, raw);
        });
    };
    const int image = d.curImage;
    v.tapis = [rawImage, image](QSize s) { return rawImage(s, image); };
    const int frames = acq.SampleList.Count();
    // The butterfly is asked for as the number just past the samples: with 120 samples the painter
    // gets 121.
    v.butterfly = [rawImage, frames](QSize s) { return rawImage(s, frames + 1); };
    // The track as the global view's boxes show it.
    if (acq.Res->SamplePasMax) {
        // The bounds passed here do not set a print size; the result serves as a ratio for
        // RunTrackFit.
        const QSize ratio = RunOverviewSize(*acq.Res, 1000, 100000);
        v.trackRatio = QSizeF(ratio);
        TRunPaintOptions o;
        o.GaitLine = d.trackGaitLine;
        o.MaxLine = d.trackMaxLine;
        o.Calculs = d.trackCalculs;
        o.Num = d.trackNum;
        v.track = [o](QSize s) {
            return printed(s, [&](QImage& img) {
                img.fill(Qt::white);
                QPainter p(&img);
                Canvas C(p);
                PaintRunTrackWhole(C, s, *OpenMeasurement().Running(), o, 1);
            });
        };
    }
    if (const TResTrack* t = acq.Res->ResPas.get()) {
        // A narrow strip is widened to 400 so its bars keep some room: a 300 x 40 strip is laid
        // out as 400 x 40 and drawn into 800 x 80 pixels through the scale of 2.
        const QSize gs(std::max(d.graphSize.width(), 400), d.graphSize.height());
        v.barGraphRatio = QSizeF(gs);
        QImage bar(gs * 2, QImage::Format_RGB32);
        bar.fill(Qt::white);
        {
            QPainter p(&bar);
            p.scale(2, 2);
            Canvas C(p, false);
            t->DrawTime(C, TRect{0, 0, gs.width(), gs.height()}, 0, clWhiteColor);
        }
        v.barGraph = bar;
    }
    v.curve = CurvePicture(values.glob.curves, kTrackCurve);
    v.grid = values.glob.grid;

    const TResTrack* track = acq.Res->ResPas.get();
    // Both feet need at least one step, besides the filled steps and the track. With steps on one
    // side alone, none of the step pictures, curves or means is set, and the pages show them
    // blank.
    if (withSteps && track && !values.stepsKey.isEmpty() && !values.pas.steps[0].empty() &&
        !values.pas.steps[1].empty()) {
        const TRunPasView& pas = values.pas;
        const bool maxLine = d.trackMaxLine;
        v.step = [&pas, track, maxLine](int side, QSize s) {
            return printed(s, [&](QImage& img) {
                const int k = RunChosenFoot(pas, side);
                // With no chosen step on this side the picture stays white.
                if (k < 0) return;
                QPainter p(&img);
                Canvas C(p);
                PaintRunFoot(C, img.size(), *track, k, pas.curImgFoot, maxLine);
            });
        };
        // The chosen foot is an index from 0, shown from 1: index 4 is printed as "Pied 5".
        for (int side = 0; side < 2; ++side)
            v.stepNames[std::size_t(side)] =
                QStringLiteral("%1 %2").arg(QStringLiteral("Pied")).arg(RunChosenFoot(pas, side) + 1);
        // The painter draws left and right in a single call, so both images must be open together;
        // hence one `printed` inside the other.
        v.gaitLines = [&pas, track, look](QSize s) {
            std::array<QImage, 2> out;
            out[0] = printed(s, [&](QImage& l) {
                out[1] = printed(s, [&](QImage& r) {
                    QPainter pl(&l), pr(&r);
                    Canvas L(pl), R(pr);
                    PaintRunGaitLines(L, R, l.size(), *track, pas, look.left, look.right);
                });
            });
            return out;
        };
        const TRunButterfly& butterfly = values.butterfly;
        const TCurveData sup = RunSupCurves(pas, values.glob, *track, false, look);
        // The central picture follows the screen's choice between butterfly and curves. The
        // display is captured as a copy, so the choice is the one at the time the view was built;
        // the butterfly is a reference.
        v.central = [&butterfly, d, sup](QSize s) -> TReportPicture {
            if (d.butterfly)
                return printed(s, [&](QImage& img) {
                    QPainter p(&img);
                    Canvas C(p);
                    PaintRunButterfly(C, img.size(), butterfly);
                });
            // s is already twice the box, from renderSize, while a curve picture takes its layout
            // size; halving brings it back to the box, so 628 pixels give a layout 314 wide.
            return CurvePicture(sup, QSize(s.width() / 2, s.height() / 2));
        };
        // These two show the quantity now selected for the steps; synthCurves below takes the
        // quantity as an argument to cover all four.
        v.stepCurves = {CurvePicture(RunSideCurves(pas, values.glob, 0, pas.graph, look), kStepCurve),
                        CurvePicture(RunSideCurves(pas, values.glob, 1, pas.graph, look), kStepCurve)};
        v.calculs = DonutPicture(RunCalculsChart(pas.calculs, look.left, look.right), kCalculs);
        // Gives AddRunCalculs the chart's 2 to 1 proportions, which set the printed height.
        v.calculsRatio = QSizeF(kCalculs);
        v.calculsLabels = RunCalculsLabels(pas.calculs);
        const TRunGlobView& glob = values.glob;
        v.synthCurves = [&pas, &glob, look](int q) {
            return std::array<TReportPicture, 2>{
                CurvePicture(RunSideCurves(pas, glob, 0, q, look), kStepCurve),
                CurvePicture(RunSideCurves(pas, glob, 1, q, look), kStepCurve)};
        };
    }
    return v;
}

// Returns the filled report without printing it. The step stage is skipped, as the treadmill page
// shows no single steps.
TReport PrintRunTapis() {
    return BuildRunTapis(RunReportViewOf(RunValuesOfRun(false), false), CurrentReportData(),
                         CurrentReportOptions());
}

TReport PrintRunPiste() {
    return BuildRunPiste(RunReportViewOf(RunValuesOfRun(false), false), CurrentReportData(),
                         CurrentReportOptions());
}

TReport PrintRunPas() {
    // Both flags have to be true: the first fills the steps, the second puts them in the view.
    return BuildRunPas(RunReportViewOf(RunValuesOfRun(true), true), CurrentReportData(),
                       CurrentReportOptions());
}

TReport SynthRunReport(const QString& notes) {
    TRunReportView v = RunReportViewOf(RunValuesOfRun(true), true);
    // The view carries no notes of its own; they are set before the build, which copies them into
    // the memo of page 4.
    v.notes = notes;
    return BuildSynthRun(v, CurrentReportData(), CurrentReportOptions());
}

void PrintSynthRun() {
    // Checked first so that the user is not asked to type notes for a report that cannot be made.
    requireRunning();
    QString notes;
    if (RunSynthNotes) {
        notes = RunSynthNotes();
    } else if (ReportsPorts.FreeText) {
        notes = ReportsPorts.FreeText(QStringLiteral("Notes personnelles"), QString(), false);
    }
    DoPrint(SynthRunReport(notes));
}
