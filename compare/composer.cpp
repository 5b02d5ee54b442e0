/*
 * Composes a one-page report from measurements and a grid of cells. Thumbnails in lstMes hold a
 * measurement copy, its header texts and a title; AddPrintList copies the active one's data into a
 * cell of lstCadre, marking the neighbours that a wide item covers. MiseEnPlaceCadres walks the
 * cells in order, lets PreparePrint redraw the picture of a cell from its own measurement, and
 * adds report items at fixed positions. AttachComposedReport writes the result as a PDF and
 * registers it. Cells share the measurement with their thumbnail, so they can still be drawn after
 * that thumbnail is deleted.
 */
#include "compare/composer.h"

#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/records/docs.h"
#include "app/records/loadmesure.h"
#include "compare/compchild.h"
#include "compare/texts.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/respression.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/fillpage.h"
#include "reports/reportrender.h"
#include "results/dynview.h"
#include "results/posture.h"
#include "results/walkview.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSqlQuery>
#include <algorithm>

// --- Thumbnails and cells ------------------------------------------------------------------------

void TComposer::AddVignette(std::unique_ptr<TVignette> v) {
    // Takes ownership, and the newest thumbnail becomes the active one, which is the source for
    // the next AddPrintList.
    lstMes.push_back(std::move(v));
    mesureActive = int(lstMes.size()) - 1;
}

// Keeps mesureActive on the same thumbnail where possible. With 2 active, deleting 0 moves it to
// 1; deleting 2 itself activates the first one left, or -1 when none remains. Cells already filled
// from the thumbnail are not touched.
void TComposer::DeleteVignette(int index) {
    if (index < 0 || index >= int(lstMes.size())) return;
    lstMes.erase(lstMes.begin() + index);
    if (index == mesureActive)
        mesureActive = lstMes.empty() ? -1 : 0;
    else if (index < mesureActive)
        --mesureActive;
}

// Finds the first cell where an item of nbCases cells fits. Cells run in rows of two, so a double
// item starts in an even cell and a block of four at 0 or 2. With just cell 0 taken, both sizes
// give 2. NB_CADRES means no room.
int TComposer::FindFirstLibre(int nbCases) const {
    // The bound is tested before the array is read, so the look-ahead to i + 3 cannot run past the
    // last cell.
    const auto freeAt = [this](int i) { return i < NB_CADRES && !lstCadre[std::size_t(i)].Filled; };
    for (int i = 0; i < NB_CADRES; ++i) {
        if (!freeAt(i)) continue;
        if (nbCases == 1) return i;
        if (nbCases == 2 && i % 2 == 0 && freeAt(i + 1)) return i;
        if (nbCases == 4 && (i == 0 || i == 2) && freeAt(i + 1) && freeAt(i + 2) && freeAt(i + 3)) return i;
    }
    return NB_CADRES;
}

// Does nothing without an active thumbnail or with an index out of range. The cell and those the
// item covers are overwritten without a check, so the caller has to choose a free place first, for
// instance through FindFirstLibre.
void TComposer::AddPrintList(int numCadre, int prType, int size, const QImage& picture) {
    const TVignette* v = Active();
    if (!v || numCadre < 0 || numCadre >= NB_CADRES) return;
    TPrintBox& c = lstCadre[std::size_t(numCadre)];
    c.Clear();
    c.PrintType = prType;
    c.Filled = true;
    c.Size = size;
    c.IdPat = v->IdPat;
    c.IdExa = v->IdExa;
    c.IdMes = v->IdMes;
    // Shares the measurement instead of copying it, which keeps it alive for as long as the cell
    // refers to it.
    c.Acq = v->Acq;
    c.TypeAcq = v->TypeAcq;
    c.Titre = v->Titre;
    c.Poids = v->Poids;
    c.Picture = picture;
    // The cells a wider item covers are marked filled.
    const int covered = size == 4 ? 3 : size == 2 ? 1 : 0;
    for (int k = 1; k <= covered && numCadre + k < NB_CADRES; ++k) {
        // Clearing first removes whatever the cell held, so that it counts as occupied but has
        // nothing of its own to print.
        lstCadre[std::size_t(numCadre + k)].Clear();
        lstCadre[std::size_t(numCadre + k)].Filled = true;
    }
}

void TComposer::DeleteCadre(int index) {
    if (index < 0 || index >= NB_CADRES) return;
    // Read before the loop, whose first pass clears this very cell. An item of size 4 in cell 2
    // frees the cells 2 to 5.
    const int size = lstCadre[std::size_t(index)].Size;
    const int covered = size == 4 ? 3 : size == 2 ? 1 : 0;
    for (int k = 0; k <= covered && index + k < NB_CADRES; ++k)
        lstCadre[std::size_t(index + k)].Clear();
}

// Exchanges two single cells and tells whether anything changed. The source must be filled but the
// target may be empty, which turns the swap into a move. Wide items are refused because their
// covered neighbours would be left behind.
bool TComposer::SwapCadres(int a, int b) {
    if (a < 0 || b < 0 || a >= NB_CADRES || b >= NB_CADRES || a == b) return false;
    TPrintBox& x = lstCadre[std::size_t(a)];
    TPrintBox& y = lstCadre[std::size_t(b)];
    if (x.Size != 1 || y.Size != 1 || !x.Filled) return false;
    // A cell covered by a wider item is filled without a kind: never a drop target.
    if (y.Filled && y.PrintType == tpNone) return false;
    std::swap(x, y);
    return true;
}

void TComposer::RAZ() {
    for (TPrintBox& c : lstCadre)
        c.Clear();
}

// Compares with the untranslated type text, so a translated one is not shortened; the overload by
// kind works in any language.
QString VignetteTitle(const QString& typeText, const QString& date, const QString& time) {
    const QString type = typeText == kTypePosturo ? QStringLiteral("Posturo") : typeText;
    return type + QLatin1Char(' ') + date + QLatin1Char(' ') + time;
}

// The time must remain the last word, after a space: MiseEnPlaceCadres cuts it out of the title
// again for the measurement line.
QString VignetteTitle(TTypeAcq kind, const QString& date, const QString& time) {
    const QString type =
        kind == taPosturo ? QCoreApplication::translate("TComposer", "Posturo") : CompTypeText(kind);
    return type + QLatin1Char(' ') + date + QLatin1Char(' ') + time;
}

// --- Cell pictures --------------------------------------------------------------------------------

namespace {

// Print types without a case of their own are drawn in the normal mode.
TDrawModes ModeOfPrintType(int printType) {
    switch (printType) {
    case tpIso:
        return DrawModeISO;
    case tpTrace:
        return DrawModeTrace;
    case tpPurcent:
        return DrawModePCT;
    case tpTime:
        return DrawModeTime;
    case tpImpulse:
        return DrawModeLoad;
    case tpRisk:
        return DrawModeRisk;
    default:
        return DrawModeNormal;
    }
}

// Posture and walkway pictures: 500 wide, rows x 500 / columns high, rounded.
int ProportionalHeight(const TSample* m, int w) {
    // Rounds where the child's own print picture truncates: 48 columns by 64 rows at width 500
    // give 667. A missing or empty image gives a square.
    return m && m->NbrCptX > 0 && m->NbrCptY > 0
               ? int(vantri::RoundHalfEven(double(w) * m->NbrCptY / m->NbrCptX))
               : w;
}

const TSample* MaxImageOf(const TAcquisition& acq, TTypeAcq kind) {
    // The kind must match the object here, since the static cast is not checked. For other kinds a
    // failed dynamic cast gives null.
    if (kind == taStatic) return static_cast<const TAcqStatique&>(acq).sample.get();
    if (auto* r = dynamic_cast<const TAcqRecording*>(&acq)) return r->SampleMax.get();
    return nullptr;
}

} // namespace

// Draws the whole-recording picture of a measurement for a cell, independent of any child window
// and of the axis choices on screen. Returns a null image when a static or running measurement has
// nothing to draw, so that PreparePrint keeps the earlier picture.
QImage CellFootprint(const TAcquisition& acq, TTypeAcq kind, int printType) {
    constexpr int w = TfmCompChild::kPrintWidth;
    std::unique_ptr<PaletteSaveGuard> colors;
    // Has to come before the background colour is read and stay alive until the drawing is done,
    // as the painting below uses the same palette.
    if (curPalette) colors = std::make_unique<PaletteSaveGuard>(*curPalette, true);
    const QColor back =
        ColorToQColor(curPalette ? curPalette->Colors[std::size_t(clColorBack)] : RGBToColor(255, 255, 255));
    TDrawModes mode = ModeOfPrintType(printType);
    QImage img;
    switch (kind) {
    case taDynamic: {
        const auto& d = static_cast<const TAcqDynamique&>(acq);
        img = QImage(w, w, QImage::Format_RGB32);
        img.fill(back);
        TDynPaintOptions o;
        o.DrawMode = mode;
        o.DisplayAxe = false;
        QImage part(w / 2, w, QImage::Format_RGB32);
        QPainter p(&img);
        for (TFoot f : {tfLeft, tfRight}) {
            part.fill(back);
            {
                // This painter is confined to the inner block so that it has finished with the
                // half picture before the outer painter copies it.
                QPainter pp(&part);
                Canvas C(pp);
                const TSampleList& l = f == tfLeft ? d.SampleLeft : d.SampleRight;
                // One past the foot's own last frame selects the whole recording. Each foot uses
                // its own count because the two lists can differ in length.
                PaintDynFoot(C, part.size(), d, f, l.Count() + 1, o);
            }
            p.drawImage(f == tfLeft ? 0 : part.width(), 0, part);
        }
        break;
    }
    case taPosturo: {
        const auto& a = static_cast<const TAcqPosturo&>(acq);
        img = QImage(w, ProportionalHeight(a.SampleMax.get(), w), QImage::Format_RGB32);
        img.fill(back);
        TPictureOptions o;
        o.DrawMode = mode;
        o.DisplayAxe = false;
        QPainter p(&img);
        Canvas C(p);
        // One past the last frame, again to get the whole recording instead of a single image.
        PaintPosturePicture(C, img.size(), a, a.SampleList.Count() + 1, o);
        break;
    }
    case taMarvex: {
        const auto& t = static_cast<const TAcqTrack&>(acq);
        img = QImage(w, ProportionalHeight(t.SampleMax.get(), w), QImage::Format_RGB32);
        img.fill(back);
        TWalkPaintOptions o;
        o.Picture.DrawMode = mode;
        o.Picture.DisplayAxe = false;
        QPainter p(&img);
        Canvas C(p);
        PaintWalkway(C, img.size(), t, t.SampleList.Count() + 1, o);
        break;
    }
    default: {
        // Static and running: the image (running: the maximum image, half as high as wide,
        // the normal mode drawn as centres of pressure).
        const TSample* s = MaxImageOf(acq, kind);
        if (!s || s->NbrCptX == 0 || s->NbrCptY == 0) return {};
        const bool running = kind == taRunning;
        if (running && mode == DrawModeNormal) mode = DrawModeTrace;
        // Integer arithmetic: running gives 500 x 250, a static image of 48 x 64 cells gives 500 x
        // 666.
        img = QImage(w, running ? w / 2 : w * s->NbrCptY / s->NbrCptX, QImage::Format_RGB32);
        img.fill(back);
        QPainter p(&img);
        Canvas C(p);
        const SampleDrawContext sdc = SampleDrawContext::Create(&C, img.size(), s);
        // If the image cannot be drawn in this mode, the cell still gets its background and the
        // maximum marker.
        try {
            s->Draw(sdc, mode, false);
        } catch (const DrawError&) {
        }
        s->DrawMax(sdc);
        break;
    }
    }
    return img;
}

namespace {

// Multiplied before dividing, which gives 500 x 248 / 352 = 352 pixels; dividing first would give
// 0. Two stacked charts get 176 each.
constexpr int kGraphW = TfmCompChild::kPrintWidth, kGraphH = kGraphW * 248 / 352;

// A chart drawn into r of the picture and framed by a one-pixel rectangle along its edges.
void FramedChart(QPainter& p, const QRect& r, const TCurveData& data) {
    CurvePicture(data, r.size()).Paint(p, QRectF(r));
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size, so
    // without the adjustment they would fall into the next chart or off the picture.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// One chart over the whole picture, or two, the first in the upper half.
QImage ChartsPicture(const TCurveData& first, const TCurveData* second) {
    QImage img(kGraphW, kGraphH, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    if (second) {
        FramedChart(p, {0, 0, kGraphW, kGraphH / 2}, first);
        FramedChart(p, {0, kGraphH / 2, kGraphW, kGraphH / 2}, *second);
    } else {
        FramedChart(p, {0, 0, kGraphW, kGraphH}, first);
    }
    return img;
}

} // namespace

// Gives a null image when the results cannot be computed; PreparePrint then leaves the cell's
// picture as it was. The print type must lie between tpForce and tpSuper2, since its distance from
// tpForce selects the graph.
QImage CellGraphs(const TAcqDynamique& acq, int poids, int printType) {
    // The per-frame results of this measurement, computed afresh for the cell.
    std::vector<TResultGlo> left, right;
    try {
        FillRes(&acq, poids, left, right);
    } catch (const std::exception&) {
        return {};
    }
    const float forceMax = DynForceMax(left, right);
    TDynCurveOptions o;
    const int graph = printType - tpForce; // forces .. synthesis 2, in the order of TDynGraph
    const TDynCurves curves = BuildDynCurves(graph, acq, left, right, o, forceMax);
    if (graph == dgSynthese2) {
        constexpr int w = kGraphW, h = kGraphH;
        // Twice the usual width: 1000 x 352 pixels, with four charts of 500 x 176.
        QImage img(2 * w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        // Force upper left, surface upper right, maximum pressure lower left, mean lower right.
        FramedChart(p, {0, 0, w, h / 2}, curves.Synthese2[0]);
        FramedChart(p, {w, 0, w, h / 2}, curves.Synthese2[1]);
        // The last two curves are stored in the opposite order to their places, so index 3 goes
        // left and index 2 right.
        FramedChart(p, {0, h / 2, w, h / 2}, curves.Synthese2[3]);
        FramedChart(p, {w, h / 2, w, h / 2}, curves.Synthese2[2]);
        return img;
    }
    return ChartsPicture(curves.grX, &curves.grY);
}

// Instability is a single chart and deviation a pair. Other print types, and a recording without
// curves, give a null image.
QImage CellPostureGraphs(const TAcqPosturo& acq, int printType) {
    if (printType != tpDev && printType != tpInsta) return {};
    TPostureCurves c =
        printType == tpInsta ? InstabilityCurves(acq, TPostureCurveOptions{}) : DeviationCurves(acq, {});
    // No current image in a cell: no cursor.
    c.grX.marker = c.grY.marker = -1;
    if (c.grX.series.empty()) return {};
    return printType == tpInsta ? ChartsPicture(c.grX, nullptr) : ChartsPicture(c.grX, &c.grY);
}

QImage CellWalkGraph(const TAcqTrack& acq, int poids, int printType) {
    // tpSuper1 is drawn with the same curve kind as tpForce, namely 0. The next three types after
    // tpForce give 1 to 3, and anything else is refused below.
    const int kind = printType == tpSuper1 ? 0 : printType - tpForce;
    if (kind < 0 || kind > 3) return {};
    const TWalkResults r = FillResTrack(acq.SampleList, poids);
    // Without a full foot there is no curve to show, and the null image leaves the cell's picture
    // unchanged.
    if (r.nbFullFeet == 0) return {};
    return ChartsPicture(WalkCurves(kind, r, acq.Freq, TWalkCurveOptions{}), nullptr);
}

// Refreshes the picture of a cell from its measurement just before printing. Charts are tried
// first, then footprints; when neither applies or the drawing gives nothing, the stored picture
// stays, which is how photos keep theirs. Cells merely covered by a wide item carry no measurement
// and return at once.
void PreparePrint(TPrintBox& cell) {
    if (!cell.Filled || !cell.Acq) return;
    const int t = cell.PrintType;
    QImage graph;
    // The static casts below rest on TypeAcq, so each chart family is tied to its measurement
    // kind. The range tests also rely on the numeric order of the print types.
    if (t >= tpForce && t <= tpSuper2 && cell.TypeAcq == taDynamic)
        graph = CellGraphs(static_cast<const TAcqDynamique&>(*cell.Acq), cell.Poids, t);
    else if (((t >= tpForce && t <= tpPmax) || t == tpSuper1) && cell.TypeAcq == taMarvex)
        graph = CellWalkGraph(static_cast<const TAcqTrack&>(*cell.Acq), cell.Poids, t);
    else if ((t == tpDev || t == tpInsta) && cell.TypeAcq == taPosturo)
        graph = CellPostureGraphs(static_cast<const TAcqPosturo&>(*cell.Acq), t);
    if (!graph.isNull()) {
        cell.Picture = graph;
        return;
    }
    // Reached for footprint types, but also for a chart type that produced no picture; the range
    // test keeps the latter from being replaced by a footprint.
    if (cell.PrintType >= tpCarto && cell.PrintType <= tpRisk) {
        QImage img = CellFootprint(*cell.Acq, cell.TypeAcq, cell.PrintType);
        if (!img.isNull()) cell.Picture = img;
    }
}

// Computes the figure texts of a cell under keys made of a quantity, for half feet "Av" or "Ar",
// and the foot "PG" or "PD", such as "SurfAvPG". A value that cannot be computed has no key, and
// AddPodoBlock prints it as an empty text.
TCellResults CellPodoResults(const TPrintBox& cell) {
    TCellResults out;
    if (!cell.Acq) return out;
    // Clamped so that a negative or very large weight does not wrap around in the 16-bit
    // conversion: 65536 would otherwise become 0.
    const std::uint16_t poids = std::uint16_t(std::clamp(cell.Poids, 0, 65535));
    const auto surf = [](double cm2) {
        // The format comes from a variable, so it has to hold exactly one floating-point
        // conversion to match the single argument.
        return QString::asprintf(qPrintable(lSurfFormat), cm2 * CoeffUnitSurface);
    };
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
    const auto whole = [](double v) { return QString::number(vantri::RoundHalfEven(v)); };
    if (cell.TypeAcq == taDynamic) {
        const auto& d = static_cast<const TAcqDynamique&>(*cell.Acq);
        out.dynamic = true;
        for (const auto& [foot, s] : {std::pair{QStringLiteral("PG"), d.SampleMaxLeft.get()},
                                      std::pair{QStringLiteral("PD"), d.SampleMaxRight.get()}}) {
            // A foot without an image is skipped, so its three values stay blank while the other
            // foot is still shown.
            if (!s || s->NbrCptX == 0 || s->NbrCptY == 0) continue;
            const TResPression r = DynImageSummary(d, *s, cell.Poids);
            const auto pressure = [](double v) {
                return QString::asprintf(qPrintable(lPressureFormat), v * CoeffUnitPressure) +
                       QLatin1Char(' ') + Msg_UnitPressure;
            };
            out.values[QStringLiteral("Surf") + foot] = surf(r.Surface) + QLatin1Char(' ') + Msg_UnitSurface;
            out.values[QStringLiteral("Pmoy") + foot] = pressure(r.MoyennePression);
            out.values[QStringLiteral("Pmax") + foot] = pressure(r.MaxVal);
        }
        return out;
    }
    // Walkway and running measurements have no figure block and return an empty result.
    if (cell.TypeAcq != taStatic && cell.TypeAcq != taPosturo) return out;
    const TSample* s = MaxImageOf(*cell.Acq, cell.TypeAcq);
    if (!s || s->NbrCptX == 0 || s->NbrCptY == 0) return out;
    TResPression hg, hd, bg, bd;
    try {
        // Cuts the image at half its columns and rows: 48 x 64 cells split at column 24 and row
        // 32, and an odd count rounds down. The hg and bg quarters become the front and back of
        // "PG", hd and bd those of "PD".
        TResPression::ComputeCadrans(*s, s->NbrCptX / 2, s->NbrCptY / 2, hg, hd, bg, bd);
    } catch (const ZoneSummaryError&) {
        return out;
    }
    for (const auto& [foot, front, back] :
         {std::tuple{QStringLiteral("PG"), &hg, &bg}, std::tuple{QStringLiteral("PD"), &hd, &bd}}) {
        out.values[QStringLiteral("SurfAv") + foot] = surf(front->Surface);
        out.values[QStringLiteral("ThrustAv") + foot] = whole(front->Thrust);
        out.values[QStringLiteral("RepartAv") + foot] = whole(front->Distrib);
        out.values[QStringLiteral("SurfAr") + foot] = surf(back->Surface);
        out.values[QStringLiteral("ThrustAr") + foot] = whole(back->Thrust);
        out.values[QStringLiteral("RepartAr") + foot] = whole(back->Distrib);
        out.values[QStringLiteral("Surf") + foot] = surf(front->Surface + back->Surface);
        out.values[QStringLiteral("Thrust") + foot] = whole(front->Thrust + back->Thrust);
        // The foot's share of the weight, its thrust being a percentage: 80 kg with 22 in front
        // and 28 behind gives 80 x 50 / 100 = 40.
        out.values[QStringLiteral("Poids") + foot] =
            QString::asprintf("%.0f", cell.Poids * (front->Thrust + back->Thrust) / 100.0);
    }
    // The whole image: static against its own raw sum, posture against the measurement's.
    TResPression g(s);
    // Must run before the total is chosen, because the static case reads the raw sum it produces.
    // The bounds are inclusive, hence the last column and row.
    g.ComputeRaw({0, 0, s->NbrCptX - 1, s->NbrCptY - 1});
    const int sommeMax = cell.TypeAcq == taStatic ? int(g.SommePressionRaw)
                                                  : static_cast<const TAcqPosturo&>(*cell.Acq).SommeMax;
    g.ComputePressions(poids, sommeMax, 0);
    out.values[QStringLiteral("Glob")] = QString::asprintf(
        "S=%.0f %s  %s=%.0f %s  %s=%.0f %s", g.Surface * CoeffUnitSurface, qPrintable(Msg_UnitSurface),
        "P.Max", g.MaxVal * CoeffUnitPressure, qPrintable(Msg_UnitPressure), "P.Moy",
        g.MoyennePression * CoeffUnitPressure, qPrintable(Msg_UnitPressure));
    return out;
}

// Builds ten lines for a posture measurement, eight results and the mean position. Any other cell
// gives an empty list.
std::vector<QString> CellPosturoLines(const TPrintBox& cell) {
    if (!cell.Acq || cell.TypeAcq != taPosturo) return {};
    const auto row = PostureResultRow(static_cast<const TAcqPosturo&>(*cell.Acq).Res);
    // The captions and units are matched to the result row by index, so their order must follow
    // that of PostureResultRow.
    const std::array<std::pair<const char*, const QString*>, 8> rows{
        {{"Longueur :", &Msg_UnitPathLen},
         {"Surface :", &Msg_UnitPathSurf},
         {"L/S :", &Msg_UnitRapport_LS},
         {"Vit. Moy. Quad. :", &Msg_UnitPathSpeedVar},
         {"Vit.Lat.:", &Msg_UnitPathSpeedVar},
         {"Vit.Ant.:", &Msg_UnitPathSpeedVar},
         {"Var.Lat.:", &Msg_UnitPathLen},
         {"Var.Ant.:", &Msg_UnitPathLen}}};
    std::vector<QString> lines;
    // The text "#" stands alone without a unit; every other value is followed by its unit.
    for (std::size_t i = 0; i < rows.size(); ++i)
        lines.push_back(QString::fromUtf8(rows[i].first) + QLatin1Char(' ') + row[i] +
                        (row[i] == QStringLiteral("#") ? QString() : QLatin1Char(' ') + *rows[i].second));
    // The mean position, in the display length unit.
    const TResPost& r = static_cast<const TAcqPosturo&>(*cell.Acq).Res;
    for (const auto& [caption, v] : {std::pair{"X moy. :", r.XAvg}, std::pair{"Y moy. :", r.YAvg}})
        lines.push_back(QString::fromLatin1(caption) + QLatin1Char(' ') +
                        QString::asprintf(qPrintable(lFieldFormat), double(v) * CoeffPathLen) +
                        QLatin1Char(' ') + Msg_UnitPathLen);
    return lines;
}

// --- The composed report --------------------------------------------------------------------------

namespace {

// Three rows of two cells, the rows 251 apart and the columns 355 apart. A double width of 707
// therefore equals one column step plus a single width of 352.
constexpr std::array<QPointF, NB_CADRES> RegionPos{
    {{15, 152}, {370, 152}, {15, 403}, {370, 403}, {15, 654}, {370, 654}}};
constexpr double WIDTH_1 = 352, WIDTH_2 = 707, kBlockH = 230;

// The podometric block of a cell: for a static or posture image the quadrant table ("_R22S"
// labels), for a dynamic one the two feet's figures ("_R22D" labels).
void AddPodoBlock(TReportBand& d, const TCellResults& res, QPointF at, const QString& num) {
    d.Add(TextItem(QStringLiteral("ppR22Caption") + num, {at.x(), at.y(), WIDTH_1, 18},
                   TComposerTx::tr("Résultats Podo"), 10, true));
    // A missing figure gives an empty text, so the table keeps its shape whatever could be
    // computed.
    const auto value = [&res](const QString& key) {
        const auto it = res.values.find(key);
        return it == res.values.end() ? QString() : it->second;
    };
    const double rowH = 16, top = at.y() + 20;
    if (res.dynamic) {
        // Three columns share what the foot names leave: (352 - 70) / 3 = 94 each.
        const double capW = 70, colW = (WIDTH_1 - capW) / 3;
        const QString heads[3] = {TComposerTx::tr("Surface"), TComposerTx::tr("P.Moy"),
                                  TComposerTx::tr("P.Max")};
        for (int k = 0; k < 3; ++k)
            d.Add(TextItem(QStringLiteral("ppR22DHead%1_%2").arg(k).arg(num),
                           {at.x() + capW + k * colW, top, colW, rowH}, heads[k], 8, true, Qt::AlignCenter));
        // The names are only marked for translation in the table; the lookup happens where the row
        // is drawn.
        const std::pair<const char*, const char*> feet[2] = {{"PG", QT_TRANSLATE_NOOP("TComposer", "Gauche")},
                                                             {"PD", QT_TRANSLATE_NOOP("TComposer", "Droit")}};
        for (int f = 0; f < 2; ++f) {
            const double y = top + (f + 1) * rowH;
            d.Add(TextItem(QStringLiteral("ppR22DFoot%1_%2").arg(f).arg(num), {at.x(), y, capW, rowH},
                           TComposerTx::tr(feet[f].second), 8, true));
            int k = 0;
            for (const char* q : {"Surf", "Pmoy", "Pmax"}) {
                const QString key = QLatin1String(q) + QLatin1String(feet[f].first);
                d.Add(TextItem(QStringLiteral("pp") + key + QStringLiteral("_R22D") + num,
                               {at.x() + capW + k++ * colW, y, colW, rowH}, value(key), 8, false,
                               Qt::AlignCenter));
            }
        }
        return;
    }
    // Four columns here, (352 - 92) / 4 = 65 each.
    const double capW = 92, colW = (WIDTH_1 - capW) / 4;
    const QString heads[4] = {TComposerTx::tr("Surface (%1)").arg(Msg_UnitSurface),
                              TComposerTx::tr("Appui (%)"), TComposerTx::tr("Répart. (%)"),
                              TComposerTx::tr("Poids (kg)")};
    for (int k = 0; k < 4; ++k)
        d.Add(TextItem(QStringLiteral("ppR22SHead%1_%2").arg(k).arg(num),
                       {at.x() + capW + k * colW, top, colW, rowH}, heads[k], 8, true, Qt::AlignCenter));
    // Rows: front, back and whole foot, left then right; columns surface, share, split, weight.
    const struct {
        const char* caption;
        const char* keys[4];
    } rows[] = {
        {QT_TRANSLATE_NOOP("TComposer", "Avant G"), {"SurfAvPG", "ThrustAvPG", "RepartAvPG", nullptr}},
        {QT_TRANSLATE_NOOP("TComposer", "Arrière G"), {"SurfArPG", "ThrustArPG", "RepartArPG", nullptr}},
        {QT_TRANSLATE_NOOP("TComposer", "Pied G"), {"SurfPG", "ThrustPG", nullptr, "PoidsPG"}},
        {QT_TRANSLATE_NOOP("TComposer", "Avant D"), {"SurfAvPD", "ThrustAvPD", "RepartAvPD", nullptr}},
        {QT_TRANSLATE_NOOP("TComposer", "Arrière D"), {"SurfArPD", "ThrustArPD", "RepartArPD", nullptr}},
        {QT_TRANSLATE_NOOP("TComposer", "Pied D"), {"SurfPD", "ThrustPD", nullptr, "PoidsPD"}}};
    double y = top;
    int r = 0;
    for (const auto& row : rows) {
        y += rowH;
        d.Add(TextItem(QStringLiteral("ppR22SRow%1_%2").arg(r++).arg(num), {at.x(), y, capW, rowH},
                       TComposerTx::tr(row.caption), 8, true));
        // A null key leaves its column blank: half feet show no weight, and whole feet show no
        // front-to-back split.
        for (int k = 0; k < 4; ++k)
            if (row.keys[k])
                d.Add(TextItem(QStringLiteral("pp") + QLatin1String(row.keys[k]) + QStringLiteral("_R22S") +
                                   num,
                               {at.x() + capW + k * colW, y, colW, rowH}, value(QLatin1String(row.keys[k])),
                               8, false, Qt::AlignCenter));
    }
    // After the loop y is the top of the last row, so the summary line sits one row and 4 units
    // lower.
    d.Add(TextItem(QStringLiteral("ppGlob_R22S") + num, {at.x(), y + rowH + 4, WIDTH_1, rowH}, value("Glob"),
                   8));
}

} // namespace

// Builds the page from the cells. The composer is not const because PreparePrint stores the fresh
// pictures in its cells. With a single measurement the header and a line of details describe it;
// with several, each cell carries its own title instead.
TReport MiseEnPlaceCadres(TComposer& composer, const TReportData& practice, const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppPizza"));
    TReport& r = page.r;
    r.pageLimit = 1;
    // The practice header; the measurement header shows the composed measurement's own rows.
    const bool one = composer.lstMes.size() == 1;
    TReportData data = practice;
    // The stored header belongs to the measurement, so the practice's own name, address and
    // contact fields are put back from the practice data.
    if (one) {
        const TReportData& h = composer.lstMes.front()->Header;
        TReportData m = h;
        m.cabNom = practice.cabNom;
        m.cabAdresse = practice.cabAdresse;
        m.cabTel = practice.cabTel;
        m.cabMail = practice.cabMail;
        m.cabWeb = practice.cabWeb;
        data = m;
    }
    BuildCompactFrame(r, data, one);
    SetLogoAndDate(r, options.logo, options.showDate);
    if (TReportItem* f = r.Find(QStringLiteral("ppFooter"))) f->text = SetFooter(options.edition);
    TReportBand& d = r.Detail(0);
    // Moves the grid up when the header is low. A header of height 100 gives 152 - 100 - 40 = 12,
    // and the first row starts at 140; from height 112 on the offset is 0 and the fixed positions
    // hold.
    const double offset = std::max(0.0, RegionPos[0].y() - r.header.height - 40);
    // Several measurements of one patient: the page still names the patient.
    if (!one && !composer.lstMes.empty()) {
        const TVignette& first = *composer.lstMes.front();
        // One different patient key is enough to leave the name out, since it would be wrong for
        // part of the page.
        const bool onePatient = std::all_of(composer.lstMes.begin(), composer.lstMes.end(),
                                            [&](const auto& v) { return v->IdPat == first.IdPat; });
        if (onePatient)
            d.Add(TextItem(QStringLiteral("ppPatNom"), {0, 0, WIDTH_2, 22},
                           ppStaticNomGetText(first.Header.patNom, first.Header.patPrenom), 12, true));
    }
    if (one) {
        const TReportData& h = data;
        // The stored duration is divided by 1000 for seconds. Dynamic measurements get three
        // decimals, so 812 prints as 0.812; the others get two.
        const QString dur = composer.lstMes.front()->TypeAcq == taDynamic
                                ? QString::asprintf("%.03f", h.duree / 1000.0)
                                : QString::asprintf("%.2f", h.duree / 1000.0);
        // Finds the lowest edge of what the band already holds, so that the detail line goes under
        // it whatever was added before.
        double top = 0;
        for (const TReportItem& i : d.items)
            top = std::max(top, i.rect.bottom());
        // The time is the last word of the thumbnail's title, which is why VignetteTitle has to
        // end with it.
        d.Add(TextItem(QStringLiteral("ppRSectionUn"), {0, top + 4, WIDTH_2, 16},
                       TComposerTx::tr("Date : %1   Heure : %2   Durée (s) : %3   Fréq. (Hz) : %4")
                           .arg(h.dateExa.toString(QStringLiteral("dd/MM/yyyy")),
                                composer.lstMes.front()->Titre.section(QLatin1Char(' '), -1), dur,
                                QString::number(h.frequence)),
                       9));
        // The protocol caption only for a coupling measurement; the protocol text stays empty.
        TReportItem protocole = TextItem(QStringLiteral("lProtocole"), {0, top + 22, 80, 16},
                                         TComposerTx::tr("Protocole :"), 9, true);
        protocole.visible = composer.lstMes.front()->TypeAcq == taCouplage;
        d.Add(protocole);
        d.Add(TextItem(QStringLiteral("ppProtocole"), {84, top + 22, WIDTH_2 - 84, 16}, QString(), 9));
    }
    // Numbers the titles that are really placed, from 1 to 6 and then again from 1; an empty title
    // uses up no number.
    int titre = 1;
    const auto place = [&](const QString& block, int n, const QString& title) {
        Q_UNUSED(block);
        if (title.isEmpty()) return;
        const QPointF at = RegionPos[std::size_t(n)];
        // Lies 5 units under the 230-unit block of the cell at n.
        d.Add(TextItem(QStringLiteral("ppTitre%1").arg(titre),
                       {at.x() + 5, at.y() - offset + 235, WIDTH_1, 14}, title, 8));
        titre = titre >= 6 ? 1 : titre + 1;
    };
    const bool titled = composer.lstMes.size() > 1;
    // The index is advanced in the body, because the step depends on the size of the item just
    // placed.
    for (int n = 0; n < NB_CADRES;) {
        TPrintBox& c = composer.lstCadre[std::size_t(n)];
        // Skips free cells and those without a print type, which includes the ones covered by a
        // wide item.
        if (!c.Filled || c.PrintType == tpNone) {
            ++n;
            continue;
        }
        // Has to come before any use of c.Picture below, as it replaces that picture.
        PreparePrint(c);
        const QString title = titled ? c.Titre : QString();
        const QPointF at(RegionPos[std::size_t(n)].x(), RegionPos[std::size_t(n)].y() - offset);
        const QString num = QString::number(n);
        const int t = c.PrintType;
        if (t >= 1 && t <= 8) {
            if (c.Size == 4) {
                // Reaches over two rows: 2 x 230 + 21 = 481, which is the row step of 251 plus one
                // block of 230.
                d.Add(PictureItem(QStringLiteral("ppImgBig"), {at.x() + 105, at.y(), 500, 2 * kBlockH + 21},
                                  c.Picture));
            } else {
                // Centred in the cell: 53 + 246 + 53 = 352.
                d.Add(PictureItem(QStringLiteral("ppImg") + num, {at.x() + 53, at.y(), 246, kBlockH},
                                  c.Picture));
            }
            // The surface and pressure labels of the block and their captions stay hidden.
            for (const char* label : {"Surf", "Pmoy", "Pmax"})
                for (const QString& name : {QStringLiteral("pp%1%2").arg(QLatin1String(label), num),
                                            QStringLiteral("pp%1Cap%2").arg(QLatin1String(label), num)}) {
                    TReportItem hidden =
                        TextItem(name, {at.x(), at.y() + kBlockH - 16, 80, 14}, QString(), 8);
                    hidden.visible = false;
                    d.Add(hidden);
                }
            place(QStringLiteral("ppRPied"), n, title);
        } else if (t >= tpNotePat && t <= tpPerso2) {
            // A note of size 2 runs across both columns, margin to margin.
            const double w = c.Size == 2 ? WIDTH_2 : WIDTH_1;
            TReportItem s =
                ShapeItem(QStringLiteral("ppNoteShape") + num, {at.x(), at.y(), w, kBlockH}, Qt::transparent);
            d.Add(s);
            d.Add(MemoItem(QStringLiteral("ppNote") + num, {at.x() + 5, at.y() + 5, w - 10, kBlockH - 10},
                           c.Note, 9));
            // Print types from tpPerso1 on are placed without a measurement title.
            place(QStringLiteral("ppR"), n, t >= tpPerso1 ? QString() : title);
        } else if (t == tpResPodo) {
            AddPodoBlock(d, CellPodoResults(c), at, num);
            place(QStringLiteral("ppR22"), n, title);
        } else if (t == tpResPost) {
            const auto lines = CellPosturoLines(c);
            d.Add(TextItem(QStringLiteral("ppR22Caption") + num, {at.x(), at.y(), WIDTH_1, 18},
                           TComposerTx::tr("Résultats Posturo"), 10, true));
            double y = at.y() + 24;
            int k = 0;
            // Ten lines at a step of 18 from 24 end at 202, within the block height of 230.
            for (const QString& l : lines) {
                d.Add(TextItem(QStringLiteral("ppR22P%1_%2").arg(num).arg(k++), {at.x(), y, WIDTH_1, 16}, l,
                               8));
                y += 18;
            }
            place(QStringLiteral("ppR22P"), n, title);
        } else if ((t >= tpForce && t <= tpSuper2) || t == tpDev || t == tpInsta || t == tpPhoto) {
            d.Add(PictureItem(QStringLiteral("ppPict") + num, {at.x(), at.y(), WIDTH_1, kBlockH}, c.Picture));
            place(QStringLiteral("ppRBmp"), n, t == tpPhoto ? QString() : title);
        }
        // Jumps over the cells the item covers. The minimum of 1 guarantees progress, so a size of
        // 0 cannot stall the loop.
        n += std::max(1, c.Size);
    }
    return r;
}

// The time stamp goes down to the second, so two reports within one second propose the same name;
// FreeDocName has the final say on the name used.
QString ComposedReportFileName(const QString& folder, const QDateTime& now) {
    return FreeDocName(folder, QStringLiteral("REPORT_") + now.toString(QStringLiteral("ddMMyyyyHHmmss")) +
                                   QStringLiteral(".pdf"));
}

namespace {

// The patient, examination and measurement texts of a header read by their keys with the names
// of the profession, prescriber and pathology; the program's current rows do not move.
TReportData HeaderOfKeys(TF_Data& data, int idPat, int idExa, int idMes) {
    // Each of the three queries fills its own fields; one that fails or finds no row leaves them
    // at their defaults and does not stop the others.
    TReportData d;
    QSqlQuery q = data.Query();
    // The outer join keeps the patient's row when no profession is linked; the name is then empty.
    // The examination query does the same for prescriber and pathology.
    q.prepare(QStringLiteral("SELECT P.NOM, P.PRENOM, P.BIRTHDT, P.FK_PRO, PR.NOM FROM PATIENT P "
                             "LEFT JOIN PROF PR ON PR.PK_PRO = P.FK_PRO WHERE P.PK_PAT = ?"));
    q.addBindValue(idPat);
    if (q.exec() && q.next()) {
        d.patNom = q.value(0).toString();
        d.patPrenom = q.value(1).toString();
        d.birthDate = q.value(2).toDate();
        d.fkPro = q.value(3).toInt();
        d.profNom = q.value(4).toString();
    }
    q = data.Query();
    q.prepare(
        QStringLiteral("SELECT E.DATE_EXA, E.INTITULE, E.NOTE, E.POIDS, E.TAILLE, E.POINTURE, E.FK_PRE, "
                       "E.PRESCDT, E.FK_PTH, PR.NOM, PR.PRENOM, PT.NOM FROM EXAMEN E "
                       "LEFT JOIN PRES PR ON PR.PK_PRE = E.FK_PRE LEFT JOIN PATH PT ON PT.PK_PTH = E.FK_PTH "
                       "WHERE E.PK_EXA = ?"));
    q.addBindValue(idExa);
    if (q.exec() && q.next()) {
        d.dateExa = q.value(0).toDate();
        d.intitule = q.value(1).toString();
        d.noteExa = q.value(2).toString();
        // Null is kept apart from zero: a weight that was never entered prints as an empty text
        // and not as 0.
        d.poids = q.value(3).isNull() ? QString() : QString::number(q.value(3).toInt());
        d.taille = q.value(4).isNull() ? QString() : q.value(4).toString();
        d.pointure = q.value(5).isNull() ? QString() : QString::number(q.value(5).toInt());
        d.fkPre = q.value(6).toInt();
        d.prescDt = q.value(7).toDate();
        d.fkPth = q.value(8).toInt();
        d.presNom = q.value(9).toString();
        d.presPrenom = q.value(10).toString();
        d.pathNom = q.value(11).toString();
    }
    q = data.Query();
    q.prepare(QStringLiteral("SELECT DUREE, FREQUENCE, VITESSE, NOTE FROM MESURE WHERE PK_MES = ?"));
    q.addBindValue(idMes);
    if (q.exec() && q.next()) {
        d.duree = q.value(0).toInt();
        d.frequence = q.value(1).toInt();
        d.vitesse = q.value(2).toInt();
        d.noteMes = q.value(3).toString();
    }
    return d;
}

} // namespace

// Makes a thumbnail from an open child. The measurement is read again from the database, so the
// thumbnail does not depend on the child's lifetime. When its row can no longer be found, Acq
// stays null, and the cells made from it have nothing to redraw.
std::unique_ptr<TVignette> VignetteFromChild(TfmCompChild& child, TF_Data& data) {
    auto v = std::make_unique<TVignette>();
    v->IdPat = child.IdPat;
    v->IdExa = child.IdExa;
    v->IdMes = child.IdMes;
    v->TypeAcq = child.Kind();
    v->Poids = child.Poids;
    v->Titre = VignetteTitle(child.Kind(), child.DateMes, child.HeureMes);
    // The measurement's own copy, read from its row; the row the cursor was on comes back.
    const QVariant was = data.tMes->RecNo() >= 0 ? data.tMes->KeyValue() : QVariant();
    if (data.tMes->Locate(QStringLiteral("PK_MES"), child.IdMes)) {
        // The reader works on the row this global points to, so it is redirected for the call and
        // put back on success and on failure.
        TDataRow* saved = gTblAcquisition;
        gTblAcquisition = data.tMes.get();
        try {
            v->Acq = std::shared_ptr<const TAcquisition>(TgAcquisition::GetAcqFromDB());
        } catch (...) {
            // Restores the global and the table cursor before the error goes on; otherwise the
            // rest of the program would stay on the wrong row.
            gTblAcquisition = saved;
            if (was.isValid()) data.tMes->Locate(QStringLiteral("PK_MES"), was);
            throw;
        }
        gTblAcquisition = saved;
    }
    // Moves the cursor back after a normal read, and also after a lookup that found nothing.
    if (was.isValid()) data.tMes->Locate(QStringLiteral("PK_MES"), was);
    // The header texts of this measurement, read by its keys.
    v->Header = HeaderOfKeys(data, child.IdPat, child.IdExa, child.IdMes);
    // The picture: 140 pixels on its longer side, the child's image proportions.
    const TSample* s = child.SampleMax1;
    int w = 140, h = 140;
    if (s && s->NbrCptX > 0 && s->NbrCptY > 0 && child.Kind() != taDynamic) {
        // For 48 columns by 64 rows the width becomes 140 x 48 / 64 = 105 and the height stays
        // 140. Square images and dynamic measurements keep 140 x 140.
        if (s->NbrCptY > s->NbrCptX)
            w = int(std::lround(140.0 * s->NbrCptX / s->NbrCptY));
        else if (s->NbrCptX > s->NbrCptY)
            h = int(std::lround(140.0 * s->NbrCptY / s->NbrCptX));
    }
    v->Picture = QImage(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    // Painted in screen colours at the child's current image and mode. For a dynamic measurement
    // this shows the left foot alone. The call also refreshes the child's figures and labels.
    child.ImagePaint(v->Picture, false);
    return v;
}

// Makes a thumbnail from the rows the user is on, without an open child. Returns null when no
// measurement is current and passes on whatever reading the measurement throws.
std::unique_ptr<TVignette> VignetteFromCursor(TF_Data& data, const QImage& picture) {
    if (!data.tMes->Active() || data.tMes->RecNo() < 0) return nullptr;
    auto v = std::make_unique<TVignette>();
    v->IdMes = data.tMes->KeyValue().toInt();
    v->IdExa = data.tExa->RecNo() >= 0 ? data.tExa->KeyValue().toInt() : 0;
    v->IdPat = data.tPat->RecNo() >= 0 ? data.tPat->KeyValue().toInt() : 0;
    TDataRow* saved = gTblAcquisition;
    // Same redirection as in VignetteFromChild, but the cursor already stands on the wanted row
    // and need not move.
    gTblAcquisition = data.tMes.get();
    try {
        v->Acq = std::shared_ptr<const TAcquisition>(TgAcquisition::GetAcqFromDB());
    } catch (...) {
        gTblAcquisition = saved;
        throw;
    }
    gTblAcquisition = saved;
    v->TypeAcq = MeasurementKind(*v->Acq);
    // Read from the current rows, which here belong to the measurement itself, whereas a child's
    // header has to be looked up by its keys.
    v->Header = ReadReportData(data);
    v->Poids = data.tExa->RecNo() >= 0 ? data.tExa->AsInteger(QStringLiteral("POIDS")) : 0;
    const QVariant h = data.tMes->FieldByName(QStringLiteral("HEURE"));
    v->Titre =
        VignetteTitle(v->TypeAcq, v->Header.dateExa.toString(QStringLiteral("dd/MM/yyyy")),
                      h.toTime().isValid() ? h.toTime().toString(QStringLiteral("HH:mm:ss")) : h.toString());
    // The browser's picture, 140 pixels on its longer side.
    v->Picture = picture.isNull() ? QImage(140, 140, QImage::Format_RGB32)
                                  : picture.scaled(140, 140, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A new QImage has undefined content, so without the fill the thumbnail would show random
    // pixels.
    if (picture.isNull()) v->Picture.fill(Qt::white);
    return v;
}

// Starts the composition afresh from the open children: old thumbnails and all cells are dropped.
// If reading one child throws, those already added stay in the list and no thumbnail is active.
void InitRapport(TComposer& composer, const std::vector<TfmCompChild*>& children, TF_Data& data) {
    // With nothing to add and nothing to replace, the cells are left as they are.
    if (children.empty() && composer.lstMes.empty()) return;
    composer.lstMes.clear();
    composer.mesureActive = -1;
    composer.RAZ();
    for (TfmCompChild* c : children)
        if (c) composer.lstMes.push_back(VignetteFromChild(*c, data));
    // The list is filled directly and not through AddVignette, so the first thumbnail becomes
    // active instead of the last.
    composer.mesureActive = composer.lstMes.empty() ? -1 : 0;
}

// Returns the name of the attached file, or an empty text when no attachment folder is set, the
// PDF cannot be written or the document is not accepted.
QString AttachComposedReport(TComposer& composer, const TReportData& practice, const TReportOptions& options,
                             TfmLoadDocs& docs, const QDateTime& now) {
    if (AttachPath.isEmpty()) return {};
    const QString name = ComposedReportFileName(AttachPath, now);
    try {
        WriteReportPdf(MiseEnPlaceCadres(composer, practice, options), QDir(AttachPath).filePath(name));
    } catch (const std::exception&) {
        return {};
    }
    // Only the result 1 counts as success; every other value is reported to the caller as an empty
    // name.
    return docs.AttacheDoc(name) == 1 ? name : QString();
}

// Looks the note up by the keys kept in the cell, so the result does not depend on which rows are
// current. Other print types, a missing row and a failed query all give an empty text.
QString CellStoredNote(TF_Data& data, const TPrintBox& cell) {
    const char* sql = nullptr;
    int key = 0;
    switch (cell.PrintType) {
    case tpNotePat:
        sql = "SELECT NOTE FROM PATIENT WHERE PK_PAT = ?";
        key = cell.IdPat;
        break;
    case tpNoteExa:
        sql = "SELECT NOTE FROM EXAMEN WHERE PK_EXA = ?";
        key = cell.IdExa;
        break;
    case tpNoteMes:
        sql = "SELECT NOTE FROM MESURE WHERE PK_MES = ?";
        key = cell.IdMes;
        break;
    default:
        return {};
    }
    QSqlQuery q = data.Query();
    q.prepare(QString::fromLatin1(sql));
    q.addBindValue(key);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}
