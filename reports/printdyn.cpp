/*
 * Lays out and fills the printed reports of the dynamic analysis from a TDynReportView, and
 * converts the same view into a TDynamicReportView. Each builder works in two passes: it first
 * adds named, mostly empty items to the bands, then looks them up by name to give them pictures,
 * texts, colours, visibility and final positions. A name used in the fill must therefore match the
 * one used in the layout, including its side suffix or prefix. Foot pictures and charts are
 * wrapped as callables that draw when the print module asks for them.
 */
#include "reports/printdyn.h"
#include "charts/charts.h"

#include "model/rounding.h"
#include "reports/chartlook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

namespace {

// Logical sizes (pixels) at which the charts are laid out, about the size of their report
// pictures so that their texts print at a readable size; drawn three times larger.
constexpr QSize kCurve(470, 230), kFlatCurve(470, 120), kDonut(120, 120), kBars(440, 100),
    kInterBars(240, 150);

// The colours of the CPEI scale by class: pronation orange, normal grey, supination aqua.
const QColor kCpeiBands[3] = {QColor(0xFF, 0x95, 0x02), QColor(0xA0, 0xA0, 0xA4), QColor(0x00, 0xFF, 0xFF)};

// The height in pixels a foot's picture has on the dynamic screen, about: drawn as high, a
// printed foot has the screen's outline, and its frame texts (of a fixed pixel size) are as
// large beside it as on the screen.
constexpr double kFootPixels = 600;

// `scale`: the foot drawn that many times larger than its place, so that its frame texts stay
// small beside it; by default as many times as draw it about kFootPixels high.
TImageSave FootSave(const TDynFootRender& render, TFoot foot, int numImg, TDrawModes mode, bool phases,
                    int scale = 0) {
    // The render function and the settings are captured by value, so the returned callable does
    // not depend on the arguments of this call still existing when it runs.
    return [render, foot, numImg, mode, phases, scale](const QRect& rect, QImage& target) {
        // An unset render function or a rectangle without height reports failure, which also keeps
        // the division below away from zero.
        if (!render || rect.height() < 1) return false;
        // The factor is a whole number of at least 1. A picture 320 units high gives 600 / 320 =
        // 1.875, rounded to 2, so it is drawn 640 high; one 1300 high gives 0.46, which rounds to
        // 0 and is raised to 1.
        const int times =
            scale > 0 ? scale : std::max(1, vantri::RoundHalfEvenInt(kFootPixels / rect.height()));
        // Width and height are multiplied alike, so the proportions of the requested rectangle are
        // kept. The target is overwritten even when the rendering comes back null; the return
        // value is what tells the caller whether to use it.
        target = render(foot, numImg, mode, phases, rect.size() * times);
        return !target.isNull();
    };
}

// The lambda keeps its own copy of the curve data, so a source can be handed on after the view it
// came from has gone.
TChartSource Curve(const TCurveData& data, QSize logical) {
    return {{}, [data, logical] { return CurvePicture(data, logical); }};
}

// The default layout size is square; a caller with a wider box passes its own size, as
// FillZonePages does with 240 x 150.
TChartSource Donut(const TChartData& data, QSize logical = kDonut) {
    return {{}, [data, logical] { return DonutPicture(data, logical); }};
}

// The calculation chart of the screen on a white background.
TChartSource Bars(const TDynValueBars& bars) {
    // The chart is built anew at each call and lives only for the drawing, so no chart object is
    // shared between the screen and the report. The 440 x 100 layout drawn three times larger
    // gives 1320 x 300 pixels.
    return {{}, [bars] {
                std::unique_ptr<QChart> chart = MakeValueBarsChart(bars);
                FormatGraph(*chart, true);
                return ChartDrawing(*chart, kBars, 3);
            }};
}

// With keepAspect off the picture fills its rectangle whatever its own proportions. This suits
// curves laid out at a fixed logical size and placed in boxes of differing shapes.
TReportItem Stretched(const QString& name, const QRectF& rect) {
    TReportItem item = PictureItem(name, rect);
    item.keepAspect = false;
    return item;
}

// The opening of a page after the first: the patient's name and the title.
void PageOpening(TReport& r, int page, const TReportData& data) {
    // Needs BuildFullFrame to have run: the height comes from the detail band of page 0 and the
    // title from its "ppTitre" item.
    TReportBand& d = r.Detail(page);
    const double w = r.ContentSize(page).width();
    d.height = r.Detail(0).height;
    // The item names carry the page number counted from 1, so page index 1 gets "ppStaticNom2" and
    // "ppTitre2" and does not clash with the unnumbered items of the first page.
    const QString n = QString::number(page + 1);
    d.Add(TextItem("ppStaticNom" + n, {0, 0, w / 2, 26}, ppStaticNomGetText(data.patNom, data.patPrenom), 14,
                   true));
    d.Add(TextItem("ppTitre" + n, {w / 2, 0, w / 2, 26}, r.Item("ppTitre").text, 14, true,
                   Qt::AlignRight | Qt::AlignVCenter));
}

// A CPEI frame of one foot: the text over the three-part scale with its marker.
void AddCpeiFrame(TReportBand& d, const QString& side, const QRectF& frame) {
    // The side is "_L" or "_R", but the caption's name ends in G or D instead; FillCpeiFrame and
    // CpeiItems repeat this mapping and must change with it.
    d.Add(ShapeItem("ppDyn2RectCPEI" + side, frame, Qt::transparent));
    d.Add(TextItem("ppDyn2L_CPEI" + QString(side == "_L" ? "G" : "D"),
                   {frame.x() + 6, frame.y() + 2, frame.width() - 12, 18}, QString(), 10, true));
    // The three bars all start at the same place with a width of 10; FillCpeiFrame gives them
    // their real offsets and widths. Only their height and vertical position are final within the
    // frame.
    for (int k = 2; k >= 0; --k)
        d.Add(ShapeItem("ppDyn2_P" + QString::number(k) + side, {frame.x() + 6, frame.y() + 22, 10, 14},
                        kCpeiBands[k], 0.5));
    // The marker is 18 high against 14 for the bars and starts 2 above them, so it stands out by 2
    // at the top and at the bottom.
    d.Add(ShapeItem("ppDyn2_valCPEI" + side, {frame.x() + 6, frame.y() + 20, 4, 18}, Qt::black, 0));
}

// A foot's index and class as the screen's CPEI panel shows them ("17.3 - NORMAL").
QString CpeiText(const TCpeiPanel& p) {
    return p.Value + QStringLiteral(" - ") + p.Label;
}

// The scale redrawn from the screen's panel (its pixels are report units): each class's bar
// at its offset from the text's left, the marker at the panel's marker position.
void FillCpeiFrame(TReport& r, const QString& side, const TCpeiPanel& p) {
    // Only horizontal positions, texts, colours and visibility are set here, so the caller may
    // move the frame vertically before or after this call.
    const QString caption = side == "_L" ? QStringLiteral("ppDyn2L_CPEIG") : QStringLiteral("ppDyn2L_CPEID");
    TReportItem& text = r.Item(caption);
    text.text = QStringLiteral("CPEI : ") + CpeiText(p);
    text.textColor = p.Red ? QColor(Qt::red) : QColor(Qt::black);
    // The caption's left edge is the origin of the whole scale, which ties the bars and the marker
    // to the frame they were laid out in.
    const double x0 = text.rect.x();
    for (int k = 0; k < 3; ++k) {
        TReportItem& bar = r.Item("ppDyn2_P" + QString::number(k) + side);
        bar.rect.moveLeft(x0 + p.BandLeft[std::size_t(k)]);
        bar.rect.setWidth(p.BandWidth[std::size_t(k)]);
        // Without a scale the bars and the marker disappear but the caption with the index and
        // class stays.
        bar.visible = p.ScaleVisible;
    }
    TReportItem& marker = r.Item("ppDyn2_valCPEI" + side);
    // Half of the marker's width of 4 is taken off so that its centre lies on the panel's
    // position: with x0 = 6 and MarkerLeft = 100 it spans 104 to 108, centred on 106.
    marker.rect.moveLeft(x0 + p.MarkerLeft - 2);
    marker.brushColor = p.MarkerColor.isValid() ? p.MarkerColor : QColor(Qt::black);
    marker.visible = p.ScaleVisible;
}

// The calculation subreport: the captions at the left of the chart, the colour keys under it.
double AddCalculs(TReportBand& d, const QString& prefix, double y, double w, bool title) {
    // The starting y is kept because y itself moves down by 22 when there is a title; the returned
    // height is measured from this value and so includes the title.
    const double top = y;
    if (title) {
        d.Add(TextItem(prefix + "TitreCalculs", {6, y + 2, 200, 20}, TF_Print::tr("Calculs"), 11, true));
        y += 22;
    }
    d.Add(PictureItem(prefix + "Calculs", {130, y + 4, MmToUnits(109.8), MmToUnits(25.4)}));
    static const char* const names[4] = {"_Surf", "_PMoy", "_PMax", "_Duree"};
    // The rows are 23 apart and stop at x = 128, just before the chart that starts at 130. From
    // top to bottom they read surface, mean, maximum, duration, whereas the captions of the view
    // come in another order.
    for (int i = 0; i < 4; ++i)
        d.Add(TextItem(prefix + "" + names[i], {6, y + 6 + i * 23, 122, 20}, QString(), 9, true));
    // The colour keys sit 4 under the chart, which itself starts 4 below y.
    const double keys = y + 8 + MmToUnits(25.4);
    d.Add(ShapeItem(prefix + "KeyLeft", {140, keys + 3, 12, 12}, QColor(Qt::red), 0));
    d.Add(TextItem(prefix + "LabKeyLeft", {156, keys, 100, 18}, TF_Print::tr("Pied gauche"), 9));
    d.Add(ShapeItem(prefix + "KeyRight", {270, keys + 3, 12, 12}, QColor(Qt::blue), 0));
    d.Add(TextItem(prefix + "LabKeyRight", {286, keys, 100, 18}, TF_Print::tr("Pied droit"), 9));
    (void)w;
    // The height covers the title, the chart and the row of keys. With a chart about 96 units high
    // it is 8 + 96 + 22 = 126 without a title and 148 with one; both reports size their frame from
    // it.
    return keys + 22 - top;
}

// Expects AddCalculs to have run with the same prefix, which is what lets both reports share these
// two functions.
void FillCalculs(TReport& r, TF_Print& print, const QString& prefix, const TDynReportView& view) {
    // This is the order of the view's captions, with the maximum before the mean, and it differs
    // from the row order in AddCalculs. The texts still land in the right rows because the items
    // are found by name, not by position.
    static const char* const names[4] = {"_Surf", "_PMax", "_PMoy", "_Duree"};
    for (int i = 0; i < 4; ++i)
        r.Item(prefix + names[i]).text = view.captions[std::size_t(i)];
    // An invalid colour leaves the key as laid out, red for the left foot and blue for the right.
    if (view.bars.ColorLeft.isValid()) r.Item(prefix + "KeyLeft").brushColor = view.bars.ColorLeft;
    if (view.bars.ColorRight.isValid()) r.Item(prefix + "KeyRight").brushColor = view.bars.ColorRight;
    CopyChart(print, r.Item(prefix + "Calculs"), Bars(view.bars));
}

// The items of a foot's CPEI frame.
QStringList CpeiItems(const QString& side) {
    // Must list every item that AddCpeiFrame creates: BuildDyn2 lays the frame out at the top of
    // the band and moves it down through this list, so an item left out would stay at the top.
    return {"ppDyn2RectCPEI" + side,
            side == "_L" ? QStringLiteral("ppDyn2L_CPEIG") : QStringLiteral("ppDyn2L_CPEID"),
            "ppDyn2_P0" + side,
            "ppDyn2_P1" + side,
            "ppDyn2_P2" + side,
            "ppDyn2_valCPEI" + side};
}

// Page 4, the two- and ten-zone analyses of each foot (left column, right column), and page 5,
// the text.
void AddZonePages(TReport& r, double w) {
    // Works on page indexes 3 and 4, so it is called only when the report has five pages and after
    // PageOpening has set their heights, which are used below.
    TReportBand& p4 = r.Detail(3);
    // Two columns with a gap of 16 between them: the second starts at colW + 16 and ends exactly
    // at w.
    const double colW = (w - 16) / 2, pic = 150, y2 = 58;
    p4.Add(TextItem("ppSynthTitre2zones", {0, 32, w, 22}, TF_Print::tr("Analyse 2 zones"), 12, true));
    // The second analysis starts under the first one's picture and curve: 58 + 150 + 8 + 170 + 16
    // = 402.
    const double y10 = y2 + pic + 8 + 170 + 16;
    p4.Add(TextItem("ppSynthTitre10zones", {0, y10, w, 22}, TF_Print::tr("Analyse 10 zones"), 12, true));
    const double map = 180, curveTop = y10 + 26 + map + 8;
    // The last curves take the height that remains under the maps, kept between 80 and 220. With a
    // band 800 high and curveTop = 402 + 26 + 180 + 8 = 616, they get 800 - 616 - 8 = 176.
    const double curveH = std::max(std::min(220.0, p4.height - curveTop - 8), 80.0);
    for (int f = 0; f < 2; ++f) {
        const QString s = f == 0 ? QStringLiteral("L") : QStringLiteral("R");
        const double x = f * (colW + 16);
        p4.Add(Stretched("ppSynth2zoneIm" + s, {x, y2, pic, pic}));
        // The line is first placed at half the picture's height; FillZonePages moves it to the
        // measured split.
        TReportItem line = LineItem("ppSynthLine" + s, {x, y2 + pic / 2}, {x + pic, y2 + pic / 2}, 1.5);
        line.penColor = QColor(192, 192, 192);
        p4.Add(line);
        p4.Add(TextItem("ppSynthTimeInter" + s, {x + pic + 8, y2, colW - pic - 8, 18}, QString(), 9, true));
        p4.Add(Stretched("ppSynthInterSec" + s, {x + pic + 8, y2 + 20, colW - pic - 8, pic - 20}));
        p4.Add(Stretched("ppSynth2zoneGr" + s, {x, y2 + pic + 8, colW, 170}));
        p4.Add(PictureItem("ppSynth10zoneIm" + s, {x + (colW - map) / 2, y10 + 26, map, map}));
        p4.Add(Stretched("ppSynth10zoneGr" + s, {x, curveTop, colW, curveH}));
    }
    TReportBand& p5 = r.Detail(4);
    p5.Add(TextItem("ppSynthTitreNote", {0, 32, w, 22}, TF_Print::tr("Synthèse des résultats"), 12, true));
    // The text box is at most 173.3 mm by 218.3 mm, reduced to what the page offers, and centred
    // across the width.
    const double mw = std::min(MmToUnits(173.3), w), mh = std::min(MmToUnits(218.3), p5.height - 62);
    TReportItem memo = MemoItem("ppSynthMemo", {(w - mw) / 2, 58, mw, mh}, QString(), 10);
    memo.align = Qt::AlignJustify | Qt::AlignTop;
    p5.Add(memo);
}

// Dereferences view.zones without a test, so the caller must have checked it, and AddZonePages
// must have created the items.
void FillZonePages(TReport& r, TF_Print& print, const TDynReportView& view, const QString& text) {
    for (int f = 0; f < 2; ++f) {
        const TSynthZoneFoot& z = view.zones->feet[std::size_t(f)];
        const TFoot foot = f == 0 ? tfLeft : tfRight;
        const QString s = f == 0 ? QStringLiteral("L") : QStringLiteral("R");
        TReportItem& picture = r.Item("ppSynth2zoneIm" + s);
        // The screen's foot keeps its proportions in the square box (drawn centred, not
        // stretched), at twice the box's size: its frame texts apart and still legible.
        print.PressureToPicture(picture,
                                FootSave(view.render, foot, view.curImage, DrawModeNormal, false, 2));
        picture.keepAspect = true;
        // The split line at the screen's position, scaled to the picture.
        TReportItem& line = r.Item("ppSynthLine" + s);
        // The division is a fraction of the picture's height from its top, held within 0 to 1 so
        // that the line cannot leave the picture. With a top of 58, a height of 150 and a division
        // of 0.4 the line lies at 58 + 60 = 118.
        const double y = picture.rect.top() + std::clamp(z.division, 0.0, 1.0) * picture.rect.height();
        line.rect = QRectF(QPointF(picture.rect.left(), y), QPointF(picture.rect.right(), y));
        CopyChart(print, r.Item("ppSynth2zoneGr" + s), Curve(z.zone2, kCurve));
        for (const QString& n : {"ppSynthInterSec" + s, "ppSynthTimeInter" + s})
            r.Item(n).visible = z.interVisible;
        // The chart and its text are filled only when shown; otherwise both items were just hidden
        // and keep their empty content.
        if (z.interVisible) {
            CopyChart(print, r.Item("ppSynthInterSec" + s), Donut(z.inter, kInterBars));
            r.Item("ppSynthTimeInter" + s).text = z.interText;
        }
        // The ten-zone map already comes as a picture in the view, so it is assigned directly
        // instead of being rendered.
        r.Item("ppSynth10zoneIm" + s).picture = z.zone10Map;
        CopyChart(print, r.Item("ppSynth10zoneGr" + s), Curve(z.zone10, kCurve));
    }
    r.Item("ppSynthMemo").text = text;
}

} // namespace

// --- One-page report --------------------------------------------------------------------------

TReport BuildDyn2(const TDynReportView& view, const TReportData& data, const TReportOptions& options,
                  int mode) {
    TReportFillPage page(QStringLiteral("ppDyn2"));
    TReport& r = page.r;
    TF_Print& print = page.print;
    // No fields are asked for here, so the frame has no examination block at the top; the block is
    // added as a column at the bottom once the space left is known.
    BuildFullFrame(r, TF_Print::tr("Analyse dynamique"), data, 0);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();

    // The feet, the phase donuts and the legends between them, the colour scale. Each foot is
    // drawn in the proportions of the screen's picture, fitted into its frame and centred.
    const double top = 32, foot = MmToUnits(84.7), mid = MmToUnits(21.2) + 8;
    d.Add(ShapeItem("ppDyn2RectImage1", {0, top, foot, foot}, Qt::transparent));
    d.Add(PictureItem("ppDyn2Image1", {0, top, foot, foot}));
    const double rightX = foot + mid;
    d.Add(ShapeItem("ppDyn2RectImage3", {rightX, top, foot, foot}, Qt::transparent));
    d.Add(PictureItem("ppDyn2Image3", {rightX, top, foot, foot}));
    d.Add(Stretched("ppDyn2Image2", {rightX + foot + 4, top, 12, foot}));
    const double mx = foot + 4, donut = MmToUnits(21.2);
    d.Add(PictureItem("ppDyn2_PhasesL", {mx, top, donut, donut}));
    d.Add(PictureItem("ppDyn2_PhasesR", {mx, top + donut + 6, donut, donut}));
    AddIsoLegend(d, QStringLiteral("ppDyn2Iso"), {mx, top + 2 * donut + 20});
    d.Add(ShapeItem("ppDyn2ColGaitLine", {mx, top + 2 * donut + 80, 14, 4}, Qt::transparent, 0));
    d.Add(TextItem("ppDyn2LabGaitLine", {mx + 18, top + 2 * donut + 74, 60, 16},
                   TF_Print::tr("Ligne de marche"), 8));
    d.Add(ShapeItem("ppDyn2ColMaxLine", {mx, top + 2 * donut + 98, 14, 4}, Qt::transparent, 0));
    d.Add(TextItem("ppDyn2LabMaxLine", {mx + 18, top + 2 * donut + 92, 60, 16},
                   TF_Print::tr("Ligne des max."), 8));
    // The risk legend subreport.
    const double ry = top + foot - 96;
    d.Add(ShapeItem("ppSubDynRiskHigh", {mx, ry, 12, 12}, QColor(0x80, 0, 0), 0));
    d.Add(TextItem("ppSubDynRisk1", {mx + 16, ry - 3, 70, 16}, QStringLiteral("Ratio > 2"), 8, true));
    d.Add(TextItem("ppSubDynRisk2", {mx + 16, ry + 11, 70, 16}, TF_Print::tr("Risque élevé"), 8));
    d.Add(ShapeItem("ppSubDynRiskLow", {mx, ry + 32, 12, 12}, QColor(0, 0x80, 0), 0));
    d.Add(TextItem("ppSubDynRisk3", {mx + 16, ry + 29, 70, 16}, QStringLiteral("Ratio < 2"), 8, true));
    d.Add(TextItem("ppSubDynRisk4", {mx + 16, ry + 43, 70, 16}, TF_Print::tr("Risque limité"), 8));
    d.Add(TextItem("ppSubDynRisk5", {mx, ry + 64, mid, 16}, TF_Print::tr("Risque potentiel"), 8, true));

    // The curves.
    const double gy = top + foot + 10, rectW = MmToUnits(93.1), rectH = MmToUnits(47.6);
    const double gx2 = w - rectW, gw = MmToUnits(88.9), gh = MmToUnits(44.5), g34 = MmToUnits(22.2);
    d.Add(ShapeItem("ppDyn2RectGraph1", {0, gy, rectW, rectH}, Qt::transparent));
    d.Add(ShapeItem("ppDyn2RectGraph2", {gx2, gy, rectW, rectH}, Qt::transparent));
    const double inset = (rectW - gw) / 2;
    d.Add(Stretched("ppDyn2Graph1", {inset, gy + 5, gw, gh}));
    d.Add(Stretched("ppDyn2Graph2", {gx2 + inset, gy + 5, gw, gh}));
    d.Add(Stretched("ppDyn2Graph3", {inset, gy + 5 + g34, gw, g34}));
    d.Add(Stretched("ppDyn2Graph4", {gx2 + inset, gy + 5 + g34, gw, g34}));

    // CPEI and calculations, placed once the curves' frames are known.
    const double half = (w - 16) / 2;
    // Both CPEI frames and the calculations are laid out from y = 0, because the height of the
    // curve frames depends on the mode and is set only in the fill. Their items are then shifted
    // down by the final offset, so none of them may be given an absolute position here.
    AddCpeiFrame(d, QStringLiteral("_L"), {0, 0, half, 44});
    AddCpeiFrame(d, QStringLiteral("_R"), {half + 16, 0, half, 44});
    const double calcH = AddCalculs(d, QStringLiteral("ppDyn2"), 0, w, false);
    d.Add(ShapeItem("ppDyn2RectCalculs", {0, 0, w, calcH + 4}, Qt::transparent));

    // The fill.
    SetLogoAndDate(r, options.logo, options.showDate);
    FillIsoLegend(r, QStringLiteral("ppDyn2Iso"), false, view.isoColours);
    for (const char* n : {"ppDyn2ColGaitLine", "ppDyn2ColMaxLine"})
        r.Item(n).brushColor = Qt::transparent;
    for (const char* n : {"ppDyn2LabGaitLine", "ppDyn2LabMaxLine"})
        r.Item(n).visible = false;
    // Each foot is drawn at its own position in the sequence, posLeft or posRight, unlike the
    // synthesis, which draws both feet at curImage.
    print.PressureToPicture(r.Item("ppDyn2Image1"),
                            FootSave(view.render, tfLeft, view.posLeft, view.drawMode, view.phases));
    print.PressureToPicture(r.Item("ppDyn2Image3"),
                            FootSave(view.render, tfRight, view.posRight, view.drawMode, view.phases));
    r.Item("ppDyn2_PhasesL").visible = r.Item("ppDyn2_PhasesR").visible = view.phases;
    if (view.phases) {
        CopyChart(print, r.Item("ppDyn2_PhasesL"), Donut(view.phasesLeft));
        CopyChart(print, r.Item("ppDyn2_PhasesR"), Donut(view.phasesRight));
    }
    FillCalculs(r, print, QStringLiteral("ppDyn2"), view);
    // When the panel is hidden its items stay unfilled; the placement loop further down hides them
    // all.
    if (view.cpeiVisible) {
        FillCpeiFrame(r, QStringLiteral("_L"), view.cpeiLeft);
        FillCpeiFrame(r, QStringLiteral("_R"), view.cpeiRight);
    }
    FillIsoLegend(r, QStringLiteral("ppDyn2Iso"), view.isoMode, view.isoColours);
    FillColorScale(r.Item("ppDyn2Image2"), view.scaleVisible, view.scale);
    const bool risk = view.drawMode == DrawModeRisk;
    for (const char* n : {"ppSubDynRiskHigh", "ppSubDynRiskLow", "ppSubDynRisk1", "ppSubDynRisk2",
                          "ppSubDynRisk3", "ppSubDynRisk4", "ppSubDynRisk5"})
        r.Item(n).visible = risk;

    // Curves: four with "Synthèse 2", else two tall ones; none in the note variant.
    TReportItem& g1 = r.Item("ppDyn2Graph1");
    TReportItem& g2 = r.Item("ppDyn2Graph2");
    TReportItem& g3 = r.Item("ppDyn2Graph3");
    TReportItem& g4 = r.Item("ppDyn2Graph4");
    TReportItem& rect1 = r.Item("ppDyn2RectGraph1");
    TReportItem& rect2 = r.Item("ppDyn2RectGraph2");
    // A mode other than 0 hides all the graphs, while the two frames stay with the height given in
    // the layout.
    g1.visible = g2.visible = mode == 0;
    g3.visible = g4.visible = mode == 0 && view.curveChoice == dgSynthese2;
    if (mode == 0 && view.curveChoice == dgSynthese2) {
        // The upper graphs shrink to the height of the lower ones, which start 22.2 mm further
        // down, so the two stack without overlapping. The extra 10 in the frame height leaves 5
        // above and 5 below them.
        g1.rect.setHeight(g3.rect.height());
        g2.rect.setHeight(g3.rect.height());
        rect1.rect.setHeight(2 * g3.rect.height() + 10);
        rect2.rect.setHeight(rect1.rect.height());
        CopyChart(print, g1, Curve(view.synthese2[0], kFlatCurve));
        CopyChart(print, g2, Curve(view.synthese2[1], kFlatCurve));
        // The four curves run clockwise from the top left: 0 and 1 in the upper row, 2 at the
        // bottom right (g4) and 3 at the bottom left (g3).
        CopyChart(print, g3, Curve(view.synthese2[3], kFlatCurve));
        CopyChart(print, g4, Curve(view.synthese2[2], kFlatCurve));
    } else if (mode == 0) {
        // One graph of 168 is about as high as two stacked ones of 22.2 mm, so the frame is 178
        // high and what follows starts at nearly the same place in both variants.
        g1.rect.setHeight(168);
        g2.rect.setHeight(168);
        rect1.rect.setHeight(g1.rect.height() + 10);
        rect2.rect.setHeight(rect1.rect.height());
        CopyChart(print, g1, Curve(view.grX, kCurve));
        CopyChart(print, g2, Curve(view.grY, kCurve));
    }

    // Vertical placement of the CPEI and calculation subreports.
    const double graphBottom = rect2.rect.bottom();
    double calcTop = graphBottom + 16;
    for (const QString& side : {QStringLiteral("_L"), QStringLiteral("_R")})
        for (const QString& n : CpeiItems(side)) {
            TReportItem& item = r.Item(n);
            // The item's own flag is kept in the test so that a scale hidden by FillCpeiFrame does
            // not reappear.
            item.visible = view.cpeiVisible && item.visible;
            if (view.cpeiVisible) item.rect.translate(0, graphBottom + 16);
        }
    if (view.cpeiVisible) {
        // With the CPEI frames shown, the calculations start 16 under them: graphBottom + 16 + 44
        // + 16 rather than graphBottom + 16.
        calcTop = r.Item("ppDyn2RectCPEI_L").rect.bottom() + 16;
    }
    // These names must cover everything AddCalculs made for this report, plus the frame around it;
    // the shift applies to items still laid out from y = 0.
    for (const char* n :
         {"ppDyn2Calculs", "ppDyn2_Surf", "ppDyn2_PMoy", "ppDyn2_PMax", "ppDyn2_Duree", "ppDyn2KeyLeft",
          "ppDyn2LabKeyLeft", "ppDyn2KeyRight", "ppDyn2LabKeyRight", "ppDyn2RectCalculs"})
        r.Item(n).rect.translate(0, calcTop);
    // The examination block under the calculations.
    const double examTop = r.Item("ppDyn2RectCalculs").rect.bottom() + 8;
    // The column takes what is left of the band, but at least 60 units. The duration field is not
    // asked for, as the calculations above already carry a duration caption.
    AddExamColumn(d, data,
                  efDateExa | efIntitule | efAge | efPathologie | efPoids | efNoteExa | efTaille |
                      efPointure | efNoteMes | efFrequence,
                  {0, examTop, w, std::max(d.height - examTop - 4, 60.0)});
    // The report is copied out through the reference before the local page object is destroyed.
    return r;
}

// --- Synthesis --------------------------------------------------------------------------------

TReport BuildSynthDyn(const TDynReportView& view, const TReportData& data, const TReportOptions& options,
                      int piedDiab, const QString& text) {
    TReportFillPage page(QStringLiteral("ppSynthDyn"));
    TReport& r = page.r;
    TF_Print& print = page.print;
    // The zone page and the last text page only when the zone analyses are there.
    r.pageLimit = view.zones ? 5 : 3;
    // The examination fields are left out here too, since AddExamColumn prints them at the bottom
    // of page 1; page numbers are turned on because the report has several pages.
    BuildFullFrame(r, TF_Print::tr("Analyse dynamique"), data, 0, true);
    const double w = r.ContentSize(0).width();
    // Every page made first: the bands are referred to below.
    for (int page = 1; page < r.pageLimit; ++page)
        PageOpening(r, page, data);

    // Page 1: the feet drawn normally and in 3-D, in the load or risk mode, CPEI, calculations.
    TReportBand& p1 = r.Detail(0);
    // Four pictures with three gaps of 8 fill the width exactly.
    const double fw = (w - 24) / 4, fh = 196;
    p1.Add(TextItem("ppSynthDynLabNormal", {0, 30, w, 20}, TF_Print::tr("Normal"), 11, true));
    // The row shows the left and right foot drawn normally, then the left and right foot in 3-D;
    // the numbers in the names do not follow that order.
    static const char* const row1[4] = {"ppSynthDynImage1", "ppSynthDynImage2", "ppSynthDynImage5",
                                        "ppSynthDynImage6"};
    for (int i = 0; i < 4; ++i)
        p1.Add(PictureItem(QString::fromLatin1(row1[i]), {i * (fw + 8), 52, fw, fh}));
    const double riskTop = 52 + fh + 8;
    p1.Add(ShapeItem("ppSynthDynRectRisk", {0, riskTop, w, fh + 30}, Qt::transparent));
    p1.Add(TextItem("ppSynthDynLabImpulse", {6, riskTop + 4, w - 12, 20}, QString(), 11, true));
    p1.Add(PictureItem("ppSynthDynImage3", {6, riskTop + 26, fw, fh}));
    p1.Add(PictureItem("ppSynthDynImage4", {fw + 14, riskTop + 26, fw, fh}));
    const double lx = 2 * fw + 40;
    p1.Add(ShapeItem("ppShRatio1", {lx, riskTop + 60, 16, 16}, QColor(0x80, 0, 0), 0));
    p1.Add(TextItem("ppRatio1", {lx + 22, riskTop + 54, 160, 16}, QStringLiteral("Ratio > 2"), 10, true));
    p1.Add(TextItem("ppRatio2", {lx + 22, riskTop + 70, 160, 16}, TF_Print::tr("Risque élevé"), 10));
    p1.Add(ShapeItem("ppShRatio2", {lx, riskTop + 112, 16, 16}, QColor(0, 0x80, 0), 0));
    p1.Add(TextItem("ppRatio3", {lx + 22, riskTop + 106, 160, 16}, QStringLiteral("Ratio < 2"), 10, true));
    p1.Add(TextItem("ppRatio4", {lx + 22, riskTop + 122, 160, 16}, TF_Print::tr("Risque limité"), 10));

    const double cpeiTop = riskTop + fh + 30 + 8, cpeiH = 132;
    p1.Add(ShapeItem("ppSynthDynRectCPEI", {0, cpeiTop, w, cpeiH}, Qt::transparent));
    p1.Add(TextItem("ppSynthDynTitreCPEI", {6, cpeiTop + 2, 100, 20}, QStringLiteral("CPEI"), 11, true));
    p1.Add(PictureItem("ppImCPEI_G", {6, cpeiTop + 24, 90, 104}));
    p1.Add(PictureItem("ppImCPEI_D", {w - 96, cpeiTop + 24, 90, 104}));
    // Each foot's index and class as the screen's CPEI panel shows them, between its picture
    // and the legend.
    const double legendX = w / 2 - 70, cpeiTextW = legendX - 8 - 104;
    p1.Add(TextItem("ppSynthDyn_CPEIG", {104, cpeiTop + 24, cpeiTextW, 20}, QString(), 10, true));
    p1.Add(TextItem("ppSynthDyn_CPEID", {w - 104 - cpeiTextW, cpeiTop + 24, cpeiTextW, 20}, QString(), 10,
                    true, Qt::AlignRight | Qt::AlignVCenter));
    // The legend of the classes, from over-pronation to over-supination, named as the screen
    // names them (class indices 3, 0, 1, 2, 4).
    static const int classes[5] = {3, 0, 1, 2, 4};
    // These colours go by position in the legend, in step with the class list above, and not by
    // class index; both outermost classes are red.
    const QColor classColours[5] = {Qt::red, kCpeiBands[0], kCpeiBands[1], kCpeiBands[2], Qt::red};
    for (int i = 0; i < 5; ++i) {
        const double y = cpeiTop + 26 + i * 20;
        p1.Add(
            ShapeItem("ppSynthCpeiKey" + QString::number(i), {legendX, y + 3, 14, 12}, classColours[i], 0.5));
        p1.Add(TextItem("ppSynthCpeiLab" + QString::number(i), {legendX + 20, y, 140, 18},
                        LabelCpei(classes[i]), 9));
    }
    // With the sizes above this is 490 + 132 + 8 = 630. The fill uses the same value to recognise
    // what has to move up when CPEI is hidden, so the calculations and the examination column must
    // be placed from it.
    const double calcTop = cpeiTop + cpeiH + 8;
    const double calcH = AddCalculs(p1, QStringLiteral("ppSynthDyn"), calcTop, w, true);
    p1.Add(ShapeItem("ppSynthDynRectCalculs", {0, calcTop, w, calcH + 6}, Qt::transparent));
    const double examTop = calcTop + calcH + 14;
    AddExamColumn(p1, data,
                  efDateExa | efIntitule | efAge | efPathologie | efPoids | efTaille | efPointure |
                      efFrequence | efNoteExa | efNoteMes,
                  {0, examTop, w, std::max(p1.height - examTop - 4, 60.0)});

    // Page 2: the gait phases, then the text (no medio-lateral screen).
    TReportBand& p2 = r.Detail(1);
    p2.Add(TextItem("ppSynthTitrePhases", {0, 32, w, 22}, TF_Print::tr("Phases de la marche"), 12, true));
    const double pw = 250, ph = 300;
    p2.Add(PictureItem("ppSynthDynImage7", {w / 2 - pw - 20, 58, pw, ph}));
    p2.Add(PictureItem("ppSynthDynImage8", {w / 2 + 20, 58, pw, ph}));
    const double dy = 58 + ph + 10, ds = 150;
    p2.Add(PictureItem("ppSynthPhase1", {0, dy, ds, ds}));
    p2.Add(PictureItem("ppSynthPhase2", {w - ds, dy, ds, ds}));
    static const char* const phaseNames[3] = {QT_TRANSLATE_NOOP("TF_Print", "Phase taligrade"),
                                              QT_TRANSLATE_NOOP("TF_Print", "Phase plantigrade"),
                                              QT_TRANSLATE_NOOP("TF_Print", "Phase digitigrade")};
    // The three phase blocks share the space between the two donuts, with 20 kept free beside
    // each: for w = 740, (740 - 300 - 40) / 3 is about 133.
    const double bw = (w - 2 * ds - 40) / 3;
    for (int k = 0; k < 3; ++k) {
        const double x = ds + 20 + k * bw;
        // The diagram: one coloured block per phase, in the donuts' colours.
        QColor c = Qt::gray;
        // The blocks take the colours of the left foot's donut in reverse, block 0 from entry 2
        // and block 2 from entry 0. The blocks stay grey unless the first series has exactly three
        // entries, which also keeps the index within range.
        if (!view.phasesLeft.series.empty() && view.phasesLeft.series[0].size() == 3)
            c = view.phasesLeft.series[0][std::size_t(2 - k)].color;
        p2.Add(ShapeItem("ppSynthPhaseBlock" + QString::number(k), {x + 4, dy + 40, bw - 8, 50}, c));
        p2.Add(TextItem("ppSynthPhaseLab" + QString::number(k), {x, dy + 96, bw, 20},
                        TF_Print::tr(phaseNames[k]), 9, true, Qt::AlignCenter));
    }
    const double noteTop = dy + ds + 16;
    // The items of the two branches exist only in their own case, so the fill has to test
    // view.medLat in the same way before looking them up by name.
    if (view.medLat) {
        // The medio-lateral block: per foot the step's picture, its chart and its index.
        p2.Add(TextItem("ppSynthTitreML", {0, noteTop, w, 22}, TF_Print::tr("Médio-latéral"), 12, true));
        for (int foot = 0; foot < 2; ++foot) {
            // Each foot gets half the width, less 6 so that the two blocks do not touch.
            const double x = foot * w / 2, half = w / 2 - 6, top = noteTop + 26;
            const QString side = foot == 0 ? QStringLiteral("L") : QStringLiteral("R");
            p2.Add(PictureItem("ppSynthMLim" + side, {x, top, 90, 180}));
            p2.Add(Stretched("ppSynthMLgr" + side, {x + 96, top, half - 96, 180}));
            p2.Add(TextItem("ppSynthMLLat" + side, {x + 96, top + 182, 80, 14}, TF_Print::tr("Latéral"), 8));
            p2.Add(TextItem("ppSynthMLMed" + side, {x + 180, top + 182, 80, 14}, TF_Print::tr("Médial"), 8));
            p2.Add(TextItem("ppSynthLabMedial" + side, {x, top + 200, 80, 16}, TF_Print::tr("Indice L/M"), 9,
                            true));
            p2.Add(TextItem("ppSynthMedial" + side, {x + 84, top + 200, 80, 16}, QString(), 9));
        }
    } else {
        p2.Add(TextItem("ppSynthTitreNoteTP", {0, noteTop, w, 22}, TF_Print::tr("Synthèse des résultats"), 12,
                        true));
        TReportItem memoTP =
            MemoItem("ppSynthMemoTP", {0, noteTop + 26, w, p2.height - noteTop - 30}, QString(), 10);
        memoTP.align = Qt::AlignJustify | Qt::AlignTop;
        p2.Add(memoTP);
    }

    // Page 3: the four curve types, left and right foot.
    TReportBand& p3 = r.Detail(2);
    static const char* const rows[4] = {
        QT_TRANSLATE_NOOP("TF_Print", "Forces"), QT_TRANSLATE_NOOP("TF_Print", "Surfaces"),
        QT_TRANSLATE_NOOP("TF_Print", "P. moyennes"), QT_TRANSLATE_NOOP("TF_Print", "P. maximales")};
    const double cw = MmToUnits(88.6), ch = MmToUnits(48.7);
    for (int n = 0; n < 4; ++n) {
        // Each row takes the chart's height plus 28: the title and chart start 22 apart, and 6
        // remain before the next row.
        const double y = 32 + n * (ch + 28);
        p3.Add(TextItem("ppSynthGraphTitre" + QString::number(n), {0, y, w, 20}, TF_Print::tr(rows[n]), 11,
                        true));
        p3.Add(Stretched("ppSynthGraphX" + QString::number(n), {0, y + 22, cw, ch}));
        p3.Add(Stretched("ppSynthGraphY" + QString::number(n), {w - cw, y + 22, cw, ch}));
    }

    // Done before any filling, so that the fill of the zone pages at the end finds its items.
    if (view.zones) AddZonePages(r, w);

    // The fill.
    SetLogoAndDate(r, options.logo, options.showDate);
    FillCalculs(r, print, QStringLiteral("ppSynthDyn"), view);
    // Only a piedDiab of exactly 1 selects the risk variant; it decides together the heading, the
    // ratio legend and the draw mode of the two pictures in the frame.
    r.Item("ppSynthDynLabImpulse").text = piedDiab == 1 ? view.riskHint : view.impulseHint;
    for (const char* n : {"ppShRatio1", "ppShRatio2", "ppRatio1", "ppRatio2", "ppRatio3", "ppRatio4"})
        r.Item(n).visible = piedDiab == 1;
    const TDrawModes third = piedDiab == 1 ? DrawModeRisk : DrawModeLoad;
    // For each foot the names are listed in the order of the four renderings in the loop below:
    // load or risk, 3-D, normal with phases, plain normal. Reordering one without the other would
    // put the drawings in the wrong places.
    const std::pair<TFoot, std::array<const char*, 4>> feet[2] = {
        {tfLeft, {"ppSynthDynImage3", "ppSynthDynImage5", "ppSynthDynImage7", "ppSynthDynImage1"}},
        {tfRight, {"ppSynthDynImage4", "ppSynthDynImage6", "ppSynthDynImage8", "ppSynthDynImage2"}}};
    for (const auto& [foot, names] : feet) {
        print.PressureToPicture(r.Item(names[0]), FootSave(view.render, foot, view.curImage, third, false));
        print.PressureToPicture(r.Item(names[1]),
                                FootSave(view.render, foot, view.curImage, DrawMode3D, false));
        // This is the only rendering with the phases drawn in; its pictures stand on page 2 above
        // the phase donuts.
        print.PressureToPicture(r.Item(names[2]),
                                FootSave(view.render, foot, view.curImage, DrawModeNormal, true));
        print.PressureToPicture(r.Item(names[3]),
                                FootSave(view.render, foot, view.curImage, DrawModeNormal, false));
    }
    // CPEI: the class pictures when they exist; the calculations follow the frame.
    for (TReportItem& item : p1.items)
        if (item.name.startsWith(QLatin1String("ppSynthCpei")) ||
            item.name.startsWith(QLatin1String("ppImCPEI")) ||
            item.name.startsWith(QLatin1String("ppSynthDyn_CPEI")) || item.name == "ppSynthDynRectCPEI" ||
            item.name == "ppSynthDynTitreCPEI")
            item.visible = view.cpeiVisible;
    if (view.cpeiVisible) {
        for (const auto& [name, panel] : {std::pair{"ppSynthDyn_CPEIG", &view.cpeiLeft},
                                          std::pair{"ppSynthDyn_CPEID", &view.cpeiRight}}) {
            TReportItem& text = r.Item(QLatin1String(name));
            text.text = CpeiText(*panel);
            text.textColor = panel->Red ? QColor(Qt::red) : QColor(Qt::black);
        }
        // The pictures are chosen by class index, so index 2 of the left foot looks for
        // "CPEIg_2.jpg" in the folder.
        const QDir pepites(view.pepites);
        const QString left = pepites.filePath(QStringLiteral("CPEIg_%1.jpg").arg(view.cpeiLeft.Index));
        const QString right = pepites.filePath(QStringLiteral("CPEId_%1.jpg").arg(view.cpeiRight.Index));
        // The test for an empty folder is needed because QDir treats an empty path as the working
        // directory. When the file is absent the item simply keeps no picture.
        if (!view.pepites.isEmpty() && QFile::exists(left)) r.Item("ppImCPEI_G").picture = QImage(left);
        if (!view.pepites.isEmpty() && QFile::exists(right)) r.Item("ppImCPEI_D").picture = QImage(right);
    } else {
        // Without CPEI the calculations move up under the risk frame.
        const double up = calcTop - (riskTop + fh + 30 + 8);
        // Everything from the calculations down moves up by the height of the CPEI frame and its
        // gap, 630 - 490 = 140, including the examination column. The hidden CPEI items all start
        // higher than calcTop - 1 and are left where they are.
        for (TReportItem& item : p1.items)
            if (item.rect.y() >= calcTop - 1) item.rect.translate(0, -up);
    }
    CopyChart(print, r.Item("ppSynthPhase1"), Donut(view.phasesLeft));
    CopyChart(print, r.Item("ppSynthPhase2"), Donut(view.phasesRight));
    if (view.medLat) {
        for (int foot = 0; foot < 2; ++foot) {
            const std::size_t f = std::size_t(foot);
            const QString side = foot == 0 ? QStringLiteral("L") : QStringLiteral("R");
            r.Item("ppSynthMLim" + side).picture = view.medLat->pictures[f];
            const TCurveData& chart = view.medLat->charts[f];
            // The curve takes the colour of its first series as an extra argument, so an empty
            // chart has to be caught first; it gives an empty picture.
            r.Item("ppSynthMLgr" + side).picture =
                chart.series.empty() ? QImage() : CurvePicture(chart, kCurve, chart.series.front().color);
            r.Item("ppSynthMedial" + side).text = view.medLat->indices[f];
        }
    } else {
        // When there are zone pages as well, the same text is also printed in the memo of page 5
        // by FillZonePages.
        r.Item("ppSynthMemoTP").text = text;
    }
    // The row index selects the same curve type on both sides: the left foot goes to the X column
    // and the right foot to the Y column, in the order of the row titles on page 3.
    for (int n = 0; n < 4; ++n) {
        CopyChart(print, r.Item("ppSynthGraphX" + QString::number(n)),
                  Curve(view.typeLeft[std::size_t(n)], kCurve));
        CopyChart(print, r.Item("ppSynthGraphY" + QString::number(n)),
                  Curve(view.typeRight[std::size_t(n)], kCurve));
    }
    if (view.zones) FillZonePages(r, print, view, text);
    return r;
}

// Nothing is drawn here: the footprints, donuts and bars are passed on as callables holding their
// own copies of the data, while the texts, flags and scale are copied directly.
TDynamicReportView RefertoDynView(const TDynReportView& view) {
    TDynamicReportView v;
    v.leftFootprint = FootSave(view.render, tfLeft, view.posLeft, view.drawMode, view.phases);
    v.rightFootprint = FootSave(view.render, tfRight, view.posRight, view.drawMode, view.phases);
    v.phasesVisible = view.phases;
    v.phaseLeft = Donut(view.phasesLeft);
    v.phaseRight = Donut(view.phasesRight);
    v.surfaceText = view.captions[0];
    // The captions follow the order used in FillCalculs, so index 1 is the maximum and index 2 the
    // mean.
    v.pmaxText = view.captions[1];
    v.pmoyText = view.captions[2];
    v.durationText = view.captions[3];
    v.results = Bars(view.bars);
    v.isoMode = view.isoMode;
    v.riskMode = view.drawMode == DrawModeRisk;
    v.isoColours = view.isoColours;
    v.scaleVisible = view.scaleVisible;
    v.scale = view.scale;
    v.figures = view.figures;
    return v;
}
