#include "reports/printwalkway.h"

#include "analyses/anamrvx.h"
#include "analyses/isolevels.h"
#include "analyses/multitrack.h"
#include "analyses/spaciotemp.h"
#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/reportrender.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QtCharts/QChartView>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TF_Print", text);
}

// Logical size at which the curves are laid out for the report (about twice the picture).
constexpr QSize kCurve(940, 174);

} // namespace

TReport BuildMrvxDetail(const TWalkReportView& view, const TReportData& data, const TReportOptions& options) {
    TReportFillPage page(QStringLiteral("ppMrvxDetail"));
    TReport& r = page.r;
    BuildFullFrame(r, tr("Analyse de la marche"), data,
                   efDateExa | efIntitule | efNoteExa | efAge | efPoids | efTaille | efPointure | efDuree |
                       efFrequence | efPathologie);
    TReportBand& d = r.Detail(0);
    const double w = r.ContentSize(0).width();

    // The note over the map, the map with the iso legend at its right, the diagram, the curves.
    double y = kFullDetailTop;
    d.Add(TextItem("ppNoteMes", {0, y, w, 16}, data.noteMes, 8, false, Qt::AlignCenter));
    y += 18;
    const double mapW = MmToUnits(186.5), mapH = MmToUnits(62.2), mapX = (w - mapW) / 2;
    d.Add(PictureItem("ppCarto", {mapX, y, mapW, mapH}));
    AddIsoLegend(d, QStringLiteral("ppDyn1Iso"), {w - 80, y + mapH - 56});
    // The gait-line and maximum-line legends of the design: always hidden in this report.
    for (const char* name : {"ppGaitLegend", "ppMaxLegend"}) {
        TReportItem bar = ShapeItem(QString::fromLatin1(name), {0, y + mapH - 10, 20, 3}, Qt::transparent, 0);
        bar.visible = false;
        d.Add(bar);
        TReportItem caption = TextItem(QString::fromLatin1(name) + QStringLiteral("Text"),
                                       {24, y + mapH - 16, 80, 14}, QString(), 8);
        caption.visible = false;
        d.Add(caption);
    }
    y += mapH + 6;
    TReportItem bar = PictureItem("ppBargraph", {mapX, y, mapW, MmToUnits(24.9)});
    bar.keepAspect = false;
    d.Add(bar);
    y += MmToUnits(24.9) + 6;
    TReportItem graph = PictureItem("ppGraph", {mapX, y, mapW, MmToUnits(34.4)});
    graph.keepAspect = false;
    d.Add(graph);
    y += MmToUnits(34.4) + 10;

    // Bottom: podometric results at the left, spatio-temporal results at the right.
    const double half = w / 2 - 6, rowH = 17;
    d.Add(ShapeItem("ppPodoFrame", {0, y, half, 4 * rowH + 30}, Qt::transparent));
    d.Add(TextItem("ppPodoTitre", {6, y + 2, half - 12, 20}, tr("Résultats Podométriques"), 11, true));
    const double capW = 140, colW = (half - capW - 8) / 3;
    for (int c = 0; c < 3; ++c)
        d.Add(TextItem("ppPodoCol" + QString::number(c + 1), {capW + c * colW, y + 24, colW, rowH},
                       QString::number(c + 1), 9, true, Qt::AlignCenter));
    const char* const podoRows[3] = {"ppSurf", "ppMoy", "ppMax"};
    for (int row = 0; row < 3; ++row) {
        const double ry = y + 24 + (row + 1) * rowH;
        const QString base = QString::fromLatin1(podoRows[row]);
        d.Add(TextItem(base + "0", {6, ry, capW - 6, rowH}, QString(), 9, true));
        for (int c = 0; c < 3; ++c)
            d.Add(TextItem(base + QString::number(c + 1), {capW + c * colW, ry, colW, rowH}, QString(), 9,
                           false, Qt::AlignCenter));
    }
    const double sx = w / 2 + 6;
    d.Add(ShapeItem("ppSpacioFrame", {sx, y, half, 11 * rowH + 30}, Qt::transparent));
    d.Add(TextItem("ppSpacioTitre", {sx + 6, y + 2, half - 12, 20}, tr("Résultats Spatio-Temporels"), 11,
                   true));
    const double sCap = 200, sCol = (half - sCap - 8) / 2;
    d.Add(TextItem("ppSpacioHeadG", {sx + sCap, y + 24, sCol, rowH}, tr("Gauche"), 9, true, Qt::AlignCenter));
    d.Add(TextItem("ppSpacioHeadD", {sx + sCap + sCol, y + 24, sCol, rowH}, tr("Droit"), 9, true,
                   Qt::AlignCenter));
    for (int row = 0; row < 10; ++row) {
        const double ry = y + 24 + (row + 1) * rowH;
        for (int c = 0; c < 3; ++c) {
            const QString name = QStringLiteral("ppSpacio%1%2").arg(c).arg(row);
            const QRectF rect = c == 0 ? QRectF(sx + 6, ry, sCap - 6, rowH)
                                       : QRectF(sx + sCap + (c - 1) * sCol, ry, sCol, rowH);
            d.Add(TextItem(name, rect, QString(), 9, c == 0,
                           c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter));
        }
    }

    // The fill.
    SetLogoAndDate(r, options.logo, options.showDate);
    FillIsoLegend(r, QStringLiteral("ppDyn1Iso"), false, view.isoColours);
    TReportItem& carto = r.Item("ppCarto");
    carto.rect.setWidth(carto.rect.height() * (view.propSample == 2 ? 2 : 3));
    page.print.PressureToPicture(carto, view.map);
    FillIsoLegend(r, QStringLiteral("ppDyn1Iso"), view.isoMode, view.isoColours);
    CopyChart(page.print, r.Item("ppGraph"), view.graph);
    r.Item("ppBargraph").picture = view.timeDiagram;
    r.Item("ppSurf0").text = tr("Surface") + QStringLiteral(" (") + Msg_UnitSurface + QStringLiteral(") :");
    r.Item("ppMoy0").text = tr("P.Moy") + QStringLiteral(" (") + Msg_UnitPressure + QStringLiteral(") :");
    r.Item("ppMax0").text = tr("P.Max") + QStringLiteral(" (") + Msg_UnitPressure + QStringLiteral(") :");
    for (int c = 0; c < 3; ++c) {
        r.Item("ppSurf" + QString::number(c + 1)).text = view.podo[0][std::size_t(c)];
        r.Item("ppMoy" + QString::number(c + 1)).text = view.podo[1][std::size_t(c)];
        r.Item("ppMax" + QString::number(c + 1)).text = view.podo[2][std::size_t(c)];
    }
    // Row 6 is the blank spacer of the window's grid.
    for (int row = 0; row < 10; ++row)
        for (int c = 0; c < 3; ++c) {
            QString text = view.spacio[std::size_t(row + 1)][std::size_t(c)];
            if (c == 0 && row != 6) text += QStringLiteral(" : ");
            r.Item(QStringLiteral("ppSpacio%1%2").arg(c).arg(row)).text = row == 6 ? QString() : text;
        }
    return r;
}

TWalkReportView WalkReportViewOf(TfmAnaMrvx& screen, TfmAnalyse& host) {
    TWalkReportView v;
    const int image = host.CurImage;
    v.map = [&host, image](const QRect& rect, QImage& target) {
        target = host.RenderImage(image, rect.size(), tfTwice);
        return !target.isNull();
    };
    v.propSample = host.PropSample;
    const TCurveData curves = screen.View.Curves;
    QChartView* chart = screen.chart1;
    v.graph = {[chart](bool print) {
                   if (chart) FormatGraph(*chart, print);
               },
               [curves] { return CurvePicture(curves, kCurve); }};
    if (gAcqTrack && gAcqTrack->Res)
        v.timeDiagram = WalkTimePicture(*gAcqTrack->Res, screen.ImgGraph->size().expandedTo(QSize(400, 60)),
                                        RGBToColor(255, 255, 255));
    v.podo = screen.View.Grid;
    // The spatio-temporal window filled for the measurement shown.
    TfmSpacioTemp spacio;
    spacio.ShowModal(-1, {TSpacioSource{gAcqTrack, {}, {}, {}}});
    v.spacio = spacio.Grids[0];
    v.isoMode = globalDrawMode == DrawModeISO;
    if (F_Iso) v.isoColours = F_Iso->IsoColours();
    return v;
}

TReport PrintMrvxDetail() {
    if (!fmAnaMrvx || !fmAnalyse) throw TReportError("The walkway analysis screen is not there");
    return BuildMrvxDetail(WalkReportViewOf(*fmAnaMrvx, *fmAnalyse),
                           F_Data ? ReadReportData(*F_Data) : TReportData{}, CurrentReportOptions());
}

TWalkReportView PassReportView(TfmMultitrack& w) {
    const int k = w.idxSelect;
    if (k < 0 || k >= w.curScan || !w.tabSList[std::size_t(k)] || !w.tabMax[std::size_t(k)])
        throw TReportError("No pass is selected");
    const TSampleList& pass = *w.tabSList[std::size_t(k)];
    const TSample& max = *w.tabMax[std::size_t(k)];
    TWalkReportView v;
    TfmMultitrack* window = &w;
    v.map = [window, k](const QRect& rect, QImage& target) {
        if (curPalette) {
            curPalette->SavePalette();
            curPalette->SetPrinterColors();
        }
        target = window->PassPicture(k, rect.size());
        if (curPalette) curPalette->RestorePalette();
        return !target.isNull();
    };
    v.propSample = max.NbrCptY > 0 ? double(max.NbrCptX) / max.NbrCptY : 3;
    const TCurveData curves = w.Curves;
    QChartView* chart = w.Chart;
    v.graph = {[chart](bool print) {
                   if (chart) FormatGraph(*chart, print);
               },
               [curves] { return CurvePicture(curves, kCurve); }};
    TResTrack res(pass, max);
    res.Calculate();
    res.FillRectFoot();
    v.timeDiagram = WalkTimePicture(res, QSize(1200, 104), RGBToColor(255, 255, 255));
    v.podo = WalkResultsGrid(w.tabRes[std::size_t(k)]);
    v.spacio = SpacioTempGrid(&res);
    return v;
}

void PrintMultitrackPass(TfmMultitrack& window) {
    DoPrint(BuildMrvxDetail(PassReportView(window), F_Data ? ReadReportData(*F_Data) : TReportData{},
                            CurrentReportOptions()));
}
