/*
 * Makes the printed pages of the four zone analyses, chosen by kelZone: 0 for two zones, 1 for
 * seven, 2 for ten and 3 for twelve. ZoneReport first has ZoneValuesOfRun compute the values of
 * that analysis if the open measurement does not hold them yet. A "ReportViewOf" function then
 * turns them into a plain view, repainting pictures for paper where needed, and a "Build" function
 * lays the view out on a TZonePage. The values stay with the open measurement, so a later report
 * reuses them. The builders take all measurement data from the view.
 */
#include "reports/printzone.h"
#include "results/openmeasurement.h"

#include "app/db/database.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/samplelist.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/fillpage.h"
#include "reports/reportrender.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The sizes at which curves and rings are laid out before they are placed in their items. The
// small one serves the symmetry curve and the rings, which get less room on the page.
constexpr QSize kZoneCurve(700, 440), kSmall(420, 300);

// The picture with its black made white (the zone pictures on paper).
QImage BlackToWhite(const QImage& in) {
    // RGB32 stores each pixel in 32 bits, which is what allows a scan line to be read as QRgb
    // values. The input keeps its pixels, and a null image comes back null because the loops have
    // no rows.
    QImage out = in.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The mask drops the top byte, so only the three colour parts are compared. Only pure
        // black changes: 0x000000 becomes white, while 0x010101 stays as it is.
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0) line[x] = qRgb(255, 255, 255);
    }
    return out;
}

TReportPicture ZoneCurve(const TCurveData& d, QSize logical = kZoneCurve) {
    return CurvePicture(d, logical);
}

// The report of one page, its compact frame and the logo and print date of the options.
struct TZonePage {
    // page owns the report, and r and d refer into it. Members are initialised in the order they
    // are declared, so page must stay first. A copy of a TZonePage would still refer to the report
    // of the original, so use it in place.
    TReportFillPage page;
    TReport& r;
    TReportBand& d;
    double w;
    TZonePage(const QString& name, QPageSize::PageSizeId paper, int limit, const TReportData& data,
              const TReportOptions& options)
        : page(name), r(page.r), d(r.Detail(0)), w(0) {
        // The paper and the page limit are set before the frame is built, and the width is read
        // after both. Every builder lays out its items from this w.
        r.paper = paper;
        r.pageLimit = limit;
        BuildCompactFrame(r, data);
        w = r.ContentSize(0).width();
        SetLogoAndDate(r, options.logo, options.showDate);
    }
    // The title box spans the full width w and centres its text, so it needs no position across
    // the page.
    TReportItem& Title(const QString& name, const QString& text, double y, double pt = 14) {
        return d.Add(TextItem(name, {0, y, w, 26}, text, pt, true, Qt::AlignCenter));
    }
    TReportItem& Picture(const QString& name, const QRectF& rect, const TReportPicture& image) {
        TReportItem& item = d.Add(PictureItem(name, rect, image));
        return item;
    }
    void Text(const QString& name, const QRectF& rect, const QString& text, double pt = 9,
              bool bold = false) {
        d.Add(TextItem(name, rect, text, pt, bold));
    }
};

// --- Screens to views ---------------------------------------------------------------------------

const TAcqDynamique* Loaded() {
    // A dynamic measurement counts as loaded once its left foot has images; otherwise the result
    // is null. Both the computation and the report test this, and PrintAnaZone uses it to do
    // nothing when there is nothing to print.
    return OpenMeasurement().Dynamic() && OpenMeasurement().Dynamic()->SampleLeft.Count() > 0
               ? OpenMeasurement().Dynamic()
               : nullptr;
}

// Repaints image n of one foot with the printer's palette, in the current draw mode. The guard
// must live until PaintZoneFoot returns, and it needs a palette, so without one the result is an
// empty image. The flag lines switches the gait line and the maximum line together.
QImage PrinterFoot(const TAcqDynamique& acq, TFoot foot, int n, QSize size, bool lines) {
    if (!curPalette) return {};
    PaletteSaveGuard guard(*curPalette, true);
    TZonePaint o;
    o.gaitLine = o.maxLine = lines;
    o.mode = globalDrawMode;
    return PaintZoneFoot(acq, foot, n, size, o);
}

// The key of the current measurement row (the ten-zone results file is keyed by it).
QString KeyOfRun() {
    // The fallback is "0" and not an empty text, because ZoneValuesOfRun takes an empty key to
    // mean that an analysis has not been computed.
    if (F_Data && F_Data->tMes && F_Data->tMes->Active() && F_Data->tMes->RecNo() >= 0)
        return F_Data->tMes->KeyValue().toString();
    return QStringLiteral("0");
}

TReportData DataOfRun() {
    return F_Data ? ReadReportData(*F_Data) : TReportData{};
}

} // namespace

// --- Two zones ----------------------------------------------------------------------------------

TReport BuildDyn2Zones(const TZone2ReportView& v, const TReportData& data, const TReportOptions& options) {
    TZonePage p(QStringLiteral("ppDyn2Zones"), QPageSize::A4, 1, data, options);
    p.r.device = TDeviceType::Screen;
    const double top = kCompactDetailTop, img = MmToUnits(92.6), gh = MmToUnits(58.7);
    p.Title(QStringLiteral("ppDyn2ZonesTitre"), TF_Print::tr("Analyse Dynamique"), top);
    // Centres each picture in its half of the page. With a width of 760 and a picture of 340, the
    // left one starts at (380 - 340) / 2 = 20 and the right one at 380 + 20 = 400.
    const double x[2] = {(p.w / 2 - img) / 2, p.w / 2 + (p.w / 2 - img) / 2};
    for (int f = 0; f < 2; ++f) {
        const QString n = QString::number(f + 1);
        p.Picture("ppDyn2ZonesImage" + n, {x[f], top + 34, img, img}, v.feet[std::size_t(f)]);
        p.Picture(f == 0 ? QStringLiteral("ppGraphL") : QStringLiteral("ppGraphR"),
                  {x[f], top + 44 + img, img, gh}, ZoneCurve(v.zoneCurves[std::size_t(f)]));
        // The value row of the design, not printed.
        const QString s = f == 0 ? QStringLiteral("G") : QStringLiteral("D");
        // The row starts 6 below the curve, which itself starts at top + 44 + img and is gh high.
        const double y = top + 50 + img + gh;
        const QString values[4] = {v.surf[std::size_t(f)], v.pmax[std::size_t(f)], v.pmoy[std::size_t(f)],
                                   v.charge[std::size_t(f)]};
        static const char* const names[4] = {"Surf", "Pmax", "Pmoy", "Charge"};
        for (int k = 0; k < 4; ++k) {
            TReportItem& item = p.d.Add(TextItem(QStringLiteral("ppDyn2Zones") + names[k] + s,
                                                 {x[f] + k * img / 4, y, img / 4, 16}, values[k]));
            // The items stay in the band with their texts and can still be found by name; they are
            // only left out of the print.
            item.visible = false;
        }
    }
    AddIsoLegend(p.d, QStringLiteral("ppDyn2ZonesIso"), {p.w / 2 - 40, top + 40 + img + gh + 40});
    FillIsoLegend(p.r, QStringLiteral("ppDyn2ZonesIso"), v.isoMode, v.isoColours);
    return p.r;
}

// The fuller two-zone page, used when the screen shows the total curve. Each foot has a column
// with its picture, elasticity, symmetry, intermediate times and values; the curve and rings for
// both feet run along the bottom.
TReport BuildDyn2ZonesLauvert(const TZone2ReportView& v, const TReportData& data,
                              const TReportOptions& options) {
    TZonePage p(QStringLiteral("ppDyn2ZonesLauvert"), QPageSize::A4, 1, data, options);
    p.r.device = TDeviceType::Screen;
    const double top = kCompactDetailTop, img = MmToUnits(55.6), half = p.w / 2;
    p.Title(QStringLiteral("ppDyn2ZonesLauvertTitre"), TF_Print::tr("Analyse Dynamique"), top);
    for (int f = 0; f < 2; ++f) {
        const std::size_t i = std::size_t(f);
        // Two suffixes are in use for the same foot: L and R for most items, G and D for the four
        // value texts. Keep each where it stands, since items are looked up by their names.
        const QString s = f == 0 ? QStringLiteral("L") : QStringLiteral("R");
        const QString sd = f == 0 ? QStringLiteral("G") : QStringLiteral("D");
        const double x0 = f * half, y0 = top + 30;
        p.Text("ppFoot" + s, {x0, y0, half, 18},
               (f == 0 ? TF_Print::tr("Pied gauche") : TF_Print::tr("Pied droit")) +
                   (v.footLabel[i].isEmpty() ? QString() : QStringLiteral(" - ") + v.footLabel[i]),
               11, true);
        // The picture takes the left part of the column. The elasticity and symmetry items start 8
        // to its right, at x0 + img + 8, and must end within the column's width, half.
        p.Picture(QStringLiteral("ppDyn2ZonesSymImage") + QString::number(f + 1), {x0, y0 + 20, img, img},
                  v.feet[i]);
        p.Text(QStringLiteral("lElasticite") + s, {x0 + img + 8, y0 + 20, 100, 16},
               TF_Print::tr("Elasticité"), 9, true);
        p.Picture("ppGraphMax" + s, {x0 + img + 8, y0 + 38, 90, 90}, v.maxPicture[i]);
        p.Text("ppMax" + s, {x0 + img + 8, y0 + 130, half - img - 8, 16}, v.maxText[i]);
        p.Picture("ppGraphSym" + s, {x0 + img + 8, y0 + 150, half - img - 16, 60},
                  ZoneCurve(v.sym[i], kSmall));
        // From here down the items use the column's whole width, starting 4 below the picture,
        // which ends at y0 + 20 + img.
        const double yc = y0 + 24 + img;
        p.Text("ppTimeInterSec" + s, {x0, yc, half, 16}, v.interText[i]);
        p.Picture("ppGraphIdxSym" + s, {x0, yc + 18, half - 8, 150}, ZoneCurve(v.zoneCurves[i]));
        p.Picture("ppGraphInterSec" + s, {x0, yc + 172, half - 8, 70}, DonutPicture(v.inter[i], kSmall));
        const double yv = yc + 246;
        static const char* const caps[4] = {
            QT_TRANSLATE_NOOP("TF_Print", "Surface"), QT_TRANSLATE_NOOP("TF_Print", "P.Max"),
            QT_TRANSLATE_NOOP("TF_Print", "P.Moy"), QT_TRANSLATE_NOOP("TF_Print", "Coef charge")};
        static const char* const keys[4] = {"Surf", "Pmax", "Pmoy", "Charge"};
        const QString values[4] = {v.surf[i], v.pmax[i], v.pmoy[i], v.charge[i]};
        for (int k = 0; k < 4; ++k) {
            const double cw = (half - 8) / 4;
            TReportItem& cap = p.d.Add(TextItem(QStringLiteral("lSym") + keys[k] + s,
                                                {x0 + k * cw, yv, cw, 16}, TF_Print::tr(caps[k]), 9, true));
            cap.fontFamily = QStringLiteral("Arial");
            p.Text(QStringLiteral("ppDyn2ZonesSymL_") + keys[k] + sd, {x0 + k * cw, yv + 16, cw, 16},
                   values[k]);
        }
    }
    // Repeats the offsets of the loop: the columns start at top + 30 and their value rows at 24 +
    // img + 246 below that. The last 40 clears the caption and value lines, 16 each, with 8 to
    // spare. If a height in the loop changes, this sum must follow.
    const double yb = top + 30 + 24 + img + 246 + 40;
    AddIsoLegend(p.d, QStringLiteral("ppDyn2ZonesSymIso"), {p.w - 160, top + 30});
    FillIsoLegend(p.r, QStringLiteral("ppDyn2ZonesSymIso"), v.isoMode, v.isoColours);
    // The bottom row takes the height left in the band less 4, so anything added above makes these
    // three pictures lower. They share the width as one half and two quarters, with a gap of 4
    // before each ring.
    const double bottomH = p.d.height - yb - 4;
    p.Picture(QStringLiteral("ppGraphTotal"), {0, yb, p.w * 0.5, bottomH}, ZoneCurve(v.total));
    p.Picture(QStringLiteral("ppGraphPic"), {p.w * 0.5 + 4, yb, p.w * 0.25 - 4, bottomH},
              DonutPicture(v.pic, kSmall));
    p.Picture(QStringLiteral("ppGraphTime"), {p.w * 0.75 + 4, yb, p.w * 0.25 - 4, bottomH},
              DonutPicture(v.time, kSmall));
    return p.r;
}

// --- Seven, ten and twelve zones ----------------------------------------------------------------

TReport BuildAnaZone7(const TZone7ReportView& v, const TReportData& data, const TReportOptions& options) {
    TZonePage p(QStringLiteral("ppAnaZone7"), QPageSize::A4, 0, data, options);
    const double top = kCompactDetailTop, img = MmToUnits(66.1), gw = MmToUnits(124.4);
    p.Title(QStringLiteral("ppAnaZone7Titre"), TF_Print::tr("Analyse par zones"), top, 18);
    static const char* const coefNames[4] = {"12", "34", "13", "24"};
    static const char* const coefTexts[4] = {"1/2 = ", "3/4 = ", "1/3 = ", "2/4 = "};
    for (int f = 0; f < 2; ++f) {
        const std::size_t i = std::size_t(f);
        const QString s = f == 0 ? QStringLiteral("L") : QStringLiteral("R");
        // One foot's block is img + 70 high: 22 for its heading, the picture, then the coefficient
        // line from img + 26 to img + 44, which leaves 26 before the next foot.
        const double y = top + 40 + f * (img + 70);
        p.Text(QStringLiteral("lPied") + s, {0, y, 200, 20},
               f == 0 ? TF_Print::tr("PIED GAUCHE") : TF_Print::tr("PIED DROIT"), 11, true);
        p.Picture(f == 0 ? QStringLiteral("ppZLeft") : QStringLiteral("ppZRight"), {0, y + 22, img, img},
                  v.zonePictures[i]);
        // The curve is gw wide, or narrower if the page has less room beside the picture, so it
        // does not pass the right edge.
        p.Picture(f == 0 ? QStringLiteral("pp7GraphLeft") : QStringLiteral("pp7GraphRight"),
                  {img + 12, y + 22, std::min(gw, p.w - img - 12), img}, ZoneCurve(v.curves[i]));
        const double yc = y + 26 + img;
        TReportItem& cap =
            p.d.Add(TextItem("pplabCharge" + s, {0, yc, 100, 18}, TF_Print::tr("Coef charge :"), 9, true));
        // The coefficient items are always created and only hidden when the view says so, so their
        // names exist in either case.
        cap.visible = v.coefVisible;
        for (int k = 0; k < 4; ++k) {
            // The four coefficients start at 110, 220, 330 and 440, each 105 wide. Writing 110.0
            // makes the sum a double, since a braced rectangle does not accept a computed int
            // where a double is expected.
            TReportItem& t = p.d.Add(TextItem(QStringLiteral("ppCharge") + coefNames[k] + s,
                                              {110.0 + k * 110, yc, 105, 18},
                                              QString::fromLatin1(coefTexts[k]) + v.coef[i][std::size_t(k)]));
            t.visible = v.coefVisible;
        }
    }
    return p.r;
}

// The compact frame is shared with the other zone reports, so the prescriber items are hidden
// after it has been built. They are searched with Find and tested for null, so a frame without
// them is accepted too.
TReport BuildAnaZone10(const TZone10ReportView& v, const TReportData& data, const TReportOptions& options) {
    TZonePage p(QStringLiteral("ppAnaZone10"), QPageSize::A4, 0, data, options);
    // No prescriber on this report.
    for (const char* name : {"lCorrespondant", "ppPres"})
        if (TReportItem* item = p.r.Find(QLatin1String(name))) item->visible = false;
    const double top = kCompactDetailTop, img = MmToUnits(66.1);
    p.Title(QStringLiteral("ppAnaZone10Titre"), TF_Print::tr("Analyse par zones"), top, 18);
    for (int f = 0; f < 2; ++f) {
        const std::size_t i = std::size_t(f);
        const QString s = f == 0 ? QStringLiteral("Left") : QStringLiteral("Right");
        // The blocks are closer together than on the seven-zone page, img + 50 apart, because no
        // coefficient line follows the pictures.
        const double y = top + 40 + f * (img + 50);
        p.Text(QStringLiteral("lPied") + s, {0, y, 200, 20},
               f == 0 ? TF_Print::tr("PIED GAUCHE") : TF_Print::tr("PIED DROIT"), 11, true);
        p.Picture("pp10Z" + s, {0, y + 22, img, img}, v.maps[i]);
        p.Picture(f == 0 ? QStringLiteral("ppchLeft") : QStringLiteral("ppchRight"),
                  {img + 12, y + 22, p.w - img - 12, img}, ZoneCurve(v.curves[i]));
    }
    return p.r;
}

// The pictures stand at the left, the four curves at the right, and the result grid runs below
// both.
TReport BuildAnaZone12(const TZone12ReportView& v, const TReportData& data, const TReportOptions& options) {
    TZonePage p(QStringLiteral("ppAnaZone12"), QPageSize::A4, 1, data, options);
    const double top = kCompactDetailTop, img = MmToUnits(83.3), gw = MmToUnits(98.7), gh = MmToUnits(33.1);
    p.Title(QStringLiteral("ppAnaZone12Titre"), TF_Print::tr("Analyse 12 zones"), top, 16);
    // Only the protocol picture goes through BlackToWhite, because Zone12ReportViewOf does not
    // paint it with the printer's palette. The number map is placed as it was drawn.
    p.Picture(QStringLiteral("ppAnaSeq_Im"), {0, top + 34, img, img}, BlackToWhite(v.protocol));
    p.Picture(QStringLiteral("ppChiffre"), {0, top + 40 + img, 75, 100}, v.numbers);
    static const char* const names[4] = {"ppForce", "ppSurface", "ppPMax", "ppPMoy"};
    // The curves are set against the right edge and stacked in steps of gh + 6, in the order
    // force, surface, maximum and mean pressure.
    const double gx = p.w - gw;
    for (int k = 0; k < 4; ++k)
        p.Picture(QLatin1String(names[k]), {gx, top + 34 + k * (gh + 6), gw, gh},
                  ZoneCurve(v.curves[std::size_t(k)], {700, 235}));
    // The grid under the pictures and the four curves.
    const double gy = top + 34 + std::max(img + 106, 4 * (gh + 6)) + 14, cw = (p.w - 40) / 5, rh = 17;
    // The grid starts 14 below the taller of the two columns. At the left, the number map ends at
    // top + 40 + img + 100, which is the top + 34 + img + 106 of the formula; at the right stand
    // four curves of gh + 6. Row 0 holds the headings and rows 1 to 12 the zones.
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 5; ++c) {
            TReportItem& t = p.d.Add(
                TextItem(QStringLiteral("ppResGrid%1%2").arg(r).arg(c), {c * cw, gy + r * rh, cw, rh},
                         v.grid[std::size_t(r)][std::size_t(c)], 9, r == 0 || c == 0, Qt::AlignCenter));
            t.frame = true;
            // The row number is also the zone number, so the first cell of each row gets its
            // zone's colour and the grid serves as the legend. The heading row has no zone and is
            // left out.
            if (c == 0 && r >= 1) t.textColor = zones::Zone12Colour(r);
        }
    return p.r;
}

// --- Screens to views ---------------------------------------------------------------------------

TZone2ReportView Zone2ReportViewOf(const TZone2View& s, const TAcqDynamique& acq) {
    // Copies the two-zone screen's values and repaints both feet, each at the image the screen
    // shows, with the gait and maximum lines drawn.
    TZone2ReportView v;
    for (int f = 0; f < 2; ++f) {
        const std::size_t i = std::size_t(f);
        const TZone2FootView& fv = s.feet[i];
        const TFoot foot = f == 0 ? tfLeft : tfRight;
        v.feet[i] = PrinterFoot(acq, foot, fv.curImg, {350, 350}, true);
        v.zoneCurves[i] = Zone2Curve(fv.zone); // without the parts a hovered row shows
        // The units are joined to the values here, so the builders only place finished texts. The
        // load coefficient is taken without a unit.
        v.surf[i] = fv.surf + QLatin1Char(' ') + Msg_UnitSurface;
        v.pmax[i] = fv.pmax + QLatin1Char(' ') + Msg_UnitPressure;
        v.pmoy[i] = fv.pmoy + QLatin1Char(' ') + Msg_UnitPressure;
        v.charge[i] = fv.zone.charge;
        v.footLabel[i] = fv.footLabel;
        v.interText[i] = fv.interText;
        v.maxText[i] = fv.elasticity.text;
        v.maxPicture[i] = fv.elasticity.picture;
        v.sym[i] = fv.sym;
        v.inter[i] = fv.inter;
    }
    // The curves as the legend boxes leave them, without the hover states.
    TZone2Display shown;
    // Only the states of the boxes are copied into a fresh display. Copying s.display whole would
    // bring the hover states into the printed curve.
    shown.shown = s.display.shown;
    v.total = Zone2TotalCurve(s.total, shown);
    v.pic = s.pic;
    v.time = s.time;
    v.isoMode = globalDrawMode == DrawModeISO;
    v.isoColours = IsoLevelColours();
    return v;
}

// The pictures are painted again for paper, while curves and coefficients are taken over as the
// screen's view holds them.
TZone7ReportView Zone7ReportViewOf(const TZone7View& s, const TAcqDynamique& acq) {
    TZone7ReportView v;
    for (int f = 0; f < 2; ++f) {
        const std::size_t i = std::size_t(f);
        // Painted again in the printer's colours: dark frame texts on white paper.
        std::unique_ptr<PaletteSaveGuard> printer;
        // The guard sits in a pointer because it can only be made when there is a palette. It ends
        // with each turn of the loop, after the picture is painted, so the palette change does not
        // outlast the painting of one foot.
        if (curPalette) printer = std::make_unique<PaletteSaveGuard>(*curPalette, true);
        v.zonePictures[i] = Zone7FootPicture(s, acq, f == 0 ? tfLeft : tfRight, globalDrawMode);
        v.curves[i] = s.curves[i];
        v.coef[i] = s.coef[i];
    }
    v.coefVisible = s.coefVisible;
    return v;
}

TZone10ReportView Zone10ReportViewOf(const TZone10View& s, const TAcqDynamique& acq) {
    TZone10ReportView v;
    for (int f = 0; f < 2; ++f) {
        const std::size_t i = std::size_t(f);
        const TFoot foot = f == 0 ? tfLeft : tfRight;
        // The mode stored with the ten-zone view decides here. In iso mode the map is drawn from
        // the view's own foot data; otherwise the foot is painted from the measurement.
        if (s.drawMode == DrawModeISO) {
            std::unique_ptr<PaletteSaveGuard> printer;
            if (curPalette) printer = std::make_unique<PaletteSaveGuard>(*curPalette, true);
            v.maps[i] = DrawZone10Map(s.feet[i], foot, {350, 350}, s.options, s.mobil[i], true);
        } else {
            // The image number is one past the foot's last image, so 40 images give 41. The gait
            // and maximum lines are left off this picture.
            v.maps[i] = PrinterFoot(acq, foot, ZoneFootCount(acq, foot) + 1, {350, 350}, false);
        }
        v.curves[i] = s.curves[i];
    }
    return v;
}

// No printer palette is set here: the protocol picture keeps the screen's colours, and
// BuildAnaZone12 turns its black to white afterwards.
TZone12ReportView Zone12ReportViewOf(const TZone12View& s, const TAcqDynamique& acq) {
    TZone12ReportView v;
    v.protocol = Zone12Picture(s, acq, globalDrawMode);
    // The map is drawn at 150 by 200, twice the 75 by 100 it gets on the page, so its proportions
    // are kept.
    v.numbers = Zone12NumberMap({150, 200}, s.foot, s.shown);
    v.curves = s.curves;
    v.grid = s.grid;
    return v;
}

// Collects what the zone computations need besides the images. Weight and shoe size keep their
// defaults when no examination row is current. FillZoneResults runs last, on inputs that already
// hold the row's values and the preferences.
TZoneInputs ZoneInputsOfRun(const TAcqDynamique& acq) {
    TZoneInputs in;
    if (F_Data && F_Data->tExa && F_Data->tExa->Active() && F_Data->tExa->RecNo() >= 0) {
        in.poids = F_Data->tExa->AsInteger(QStringLiteral("POIDS"));
        in.pointure = F_Data->tExa->AsInteger(QStringLiteral("POINTURE"));
    }
    in.images = !prefs::AbsTps;
    in.dynGlo = prefs::DynGlo;
    in.gaitLine = true; // the dynamic screen's path boxes as they start
    in.maxLine = false;
    FillZoneResults(in, acq);
    return in;
}

// Computes an analysis on first use: an empty key marks one not computed yet, and values already
// there, such as those of an open screen, are left untouched. Only the kind asked for is computed.
// An unknown kind computes nothing but still returns the values; null means that no measurement is
// loaded. The result belongs to the open measurement, not to the caller.
TZoneValues* ZoneValuesOfRun(int kelZone) {
    const TAcqDynamique* acq = Loaded();
    if (!acq) return nullptr;
    TZoneValues& z = OpenMeasurement().Zones();
    switch (kelZone) {
    case 0:
        if (z.two.key.isEmpty()) Zone2Init(z.two, KeyOfRun(), *acq, ZoneInputsOfRun(*acq));
        break;
    case 1:
        if (z.seven.key.isEmpty()) {
            // Both feet start one past their last image, so feet of 40 and 38 images give 41 and
            // 39. This is set before Zone7SetZones, which receives the same object.
            z.seven.curImg = {ZoneFootCount(*acq, tfLeft) + 1, ZoneFootCount(*acq, tfRight) + 1};
            Zone7SetZones(z.seven, KeyOfRun(), *acq, ZoneInputsOfRun(*acq), zones::NB_ZONES7);
        }
        break;
    case 2:
        if (z.ten.key.isEmpty()) Zone10Init(z.ten, KeyOfRun(), *acq, ZoneInputsOfRun(*acq));
        break;
    case 3:
        if (z.twelve.key.isEmpty())
            Zone12Init(z.twelve, KeyOfRun(), *acq, ZoneInputsOfRun(*acq), zones::changeMesure, tfLeft);
        break;
    default:
        break;
    }
    return &z;
}

// The measurement is tested before the kind, so without one any kelZone gives the "no measurement"
// error. With one loaded, an unknown kind reaches the default branch and raises its own error.
TReport ZoneReport(int kelZone) {
    TZoneValues* z = ZoneValuesOfRun(kelZone);
    const TAcqDynamique* acq = Loaded();
    if (!z || !acq)
        throw TReportError(
            QCoreApplication::translate("TReport", "Aucune mesure dynamique n'est ouverte").toStdString());
    const TReportData data = DataOfRun();
    const TReportOptions options = CurrentReportOptions();
    switch (kelZone) {
    case 0: {
        const TZone2ReportView v = Zone2ReportViewOf(z->two, *acq);
        // The two-zone analysis has two layouts. The one with the total curve is taken when that
        // curve is visible in the stored values, so the print follows the screen's state.
        return z->two.totalVisible ? BuildDyn2ZonesLauvert(v, data, options)
                                   : BuildDyn2Zones(v, data, options);
    }
    case 1:
        return BuildAnaZone7(Zone7ReportViewOf(z->seven, *acq), data, options);
    case 2:
        return BuildAnaZone10(Zone10ReportViewOf(z->ten, *acq), data, options);
    case 3:
        return BuildAnaZone12(Zone12ReportViewOf(z->twelve, *acq), data, options);
    default:
        throw TReportError(
            QCoreApplication::translate("TReport", "Pas de rapport pour cette analyse par zones")
                .toStdString());
    }
}

// Unlike ZoneReport, this returns quietly for an unknown kind or when nothing is loaded. Testing
// both first means that neither of ZoneReport's own two errors is raised from here. A fifth kind
// would need this range widened as well as a case in both switches.
void PrintAnaZone(int kelZone) {
    if (kelZone < 0 || kelZone > 3 || !Loaded()) return; // no report for that kind
    DoPrint(ZoneReport(kelZone));
}
