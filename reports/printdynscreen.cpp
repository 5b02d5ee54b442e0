#include "reports/printdynscreen.h"
#include "reports/ports.h"

#include "app/core/curveoptions.h"
#include "app/db/database.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "reports/printmono.h"
#include "reports/printzone.h"
#include "reports/reportrender.h"
#include "results/dynview.h"
#include "results/openmeasurement.h"
#include "results/picture3d.h"
#include "results/picturevalues.h"
#include "results/zoneviews.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPainter>

#include <memory>

namespace {

// The colour scale of the feet, in pixels (the screen's width).
constexpr QSize kDynScaleLegend(16, 480);

TAcqDynamique& DynamicMeasurement() {
    TAcqDynamique* acq = OpenMeasurement().Dynamic();
    if (!acq || acq->SampleLeft.Count() == 0)
        throw TReportError(
            QCoreApplication::translate("TReport", "Aucune mesure dynamique n'est ouverte").toStdString());
    return *acq;
}

TReportData CurrentRows() {
    return F_Data ? ReadReportData(*F_Data) : TReportData{};
}

int WeightOfRows() {
    if (F_Data && F_Data->tExa && F_Data->tExa->Active() && F_Data->tExa->RecNo() >= 0)
        return F_Data->tExa->AsInteger(QStringLiteral("POIDS"));
    return 0;
}

// The dynamic screen's values of the open measurement; computed here as the screen computes
// them on loading (forces curves, phases of the stored row) when no screen did.
const TDynView& DynamicView(const TAcqDynamique& acq) {
    TDynView& v = OpenMeasurement().DynView();
    if (!v.resDynLeft.empty()) return v;
    v = TDynView{};
    FillRes(&acq, WeightOfRows(), v.resDynLeft, v.resDynRight);
    if (acq.ResLeft && acq.ResRight) {
        QString sexe;
        if (F_Data && F_Data->tPat && F_Data->tPat->Active() && F_Data->tPat->RecNo() >= 0)
            sexe = F_Data->tPat->AsString(QStringLiteral("SEXE"));
        const bool man = IsMan(sexe);
        v.CpeiLeft = ComputeCpeiPanel(acq.ResLeft->Cpei, man, tfLeft);
        v.CpeiRight = ComputeCpeiPanel(acq.ResRight->Cpei, man, tfRight);
        v.idxTypeG = v.CpeiLeft.Index;
        v.idxTypeD = v.CpeiRight.Index;
    }
    v.Curves = BuildDynCurves(dgForces, acq, v.resDynLeft, v.resDynRight, DynCurveOptionsOfRun(), v.ForceMax);
    v.ForceMax = v.Curves.ForceMax;
    const auto& phases = OpenMeasurement().Phases();
    v.tabTime_G = phases[0];
    v.tabTime_D = phases[1];
    v.PhasesLeft = PhaseDonut(v.tabTime_G);
    v.PhasesRight = PhaseDonut(v.tabTime_D);
    return v;
}

// The image of a foot the dynamic screen shows: its track bar's, else the host's.
int FootImage(int chosen) {
    return chosen > 0 ? chosen : std::max(OpenMeasurement().Choices().CurImage, 1);
}

// A curve as the screen shows it: the foot's phase marks and the cursor at its image.
TCurveData Shown(TCurveData d, const TPhaseTimes& times, const TDynCurveOptions& o, int freq, int pos,
                 bool cursor) {
    AddPhaseMarks(d, times, o.Images, freq);
    d.marker =
        cursor && !d.series.empty() && pos >= 1 && pos <= int(d.series.front().points.size()) ? pos - 1 : -1;
    return d;
}

// The feet in any drawing mode, with or without phases: the window's picture when it shows the
// measurement (zoom, annotations), else the foot painted in printer colours with the screen's
// switches.
TDynFootRender FootRender(const TAcqDynamique& acq, const TDynView& view) {
    if (ReportsPorts.DynamicFoot) {
        if (TDynFootRender shown = ReportsPorts.DynamicFoot()) return shown;
    }
    return [&acq, &view](TFoot foot, int numImg, TDrawModes mode, bool phases, QSize size) {
        if (size.width() < 1 || size.height() < 1) return QImage();
        const TViewChoices& c = OpenMeasurement().Choices();
        TDynPaintOptions o;
        o.DrawMode = mode;
        o.DisplayAxe = c.DisplayAxe;
        o.DisplayHorPos = c.DisplayHorPos;
        o.DisplayDiaPos = c.DisplayDiaPos;
        o.GaitLine = c.DynGaitLine;
        o.MaxLine = c.DynMaxLine;
        o.Phases = phases;
        o.DynGlo = prefs::DynGlo;
        o.Times = foot == tfLeft ? view.tabTime_G : view.tabTime_D;
        std::unique_ptr<PaletteSaveGuard> printer;
        if (curPalette) printer = std::make_unique<PaletteSaveGuard>(*curPalette, true);
        QImage work(size, QImage::Format_RGB32);
        work.fill(PictureBackground());
        QPainter painter(&work);
        Canvas C(painter);
        PaintDynFoot(C, size, acq, foot, numImg, o);
        return work;
    };
}

// The 3-D picture of a foot's image numImg (past its image count or before the first: its
// maximum image) in the printer look, filling the size asked: the 3-D view of the foot whatever
// the 3-D view on the screen last showed.
QImage FootPicture3D(const TAcqDynamique& acq, TFoot foot, int numImg, QSize size) {
    const TSampleList& list = foot == tfRight ? acq.SampleRight : acq.SampleLeft;
    const TSample* max = foot == tfRight ? acq.SampleMaxRight.get() : acq.SampleMaxLeft.get();
    const TSample* image = numImg >= 1 && numImg <= list.Count() ? &list[numImg - 1] : max;
    return image ? Picture3D(*image, size) : QImage();
}

// The feet as FootRender draws them, the 3-D mode through the 3-D picture of the foot's image.
TDynFootRender FootRenderWith3D(const TAcqDynamique& acq, const TDynView& view) {
    return [&acq, flat = FootRender(acq, view)](TFoot foot, int numImg, TDrawModes mode, bool phases,
                                                QSize size) {
        if (mode == DrawMode3D) return FootPicture3D(acq, foot, numImg, size);
        return flat ? flat(foot, numImg, mode, phases, size) : QImage();
    };
}

// The zone page of the synthesis: the two- and ten-zone analyses of the loaded measurement as
// the zone screens show them; nothing while the window shows no zone page.
std::optional<TSynthZones> SynthZonesOf() {
    if (!OpenMeasurement().Dynamic() || !ReportsPorts.ZonePage || !ReportsPorts.ZonePage())
        return std::nullopt;
    ZoneValuesOfRun(0);
    TZoneValues* values = ZoneValuesOfRun(2);
    if (!values) return std::nullopt;
    const TZone2View& two = values->two;
    const TZone10View& ten = values->ten;
    // The ten-zone maps without their axes.
    TZone10Options maps = ten.options;
    maps.axe = false;
    TSynthZones z;
    for (std::size_t i = 0; i < 2; ++i) {
        TSynthZoneFoot& f = z.feet[i];
        const TZone2FootView& v = two.feet[i];
        f.division = v.divHeight > 0 ? double(v.div) / v.divHeight : 0.5;
        f.zone2 = Zone2Curve(v.zone); // without the parts a hovered row shows
        f.inter = v.inter;
        f.interText = v.interText;
        f.interVisible = true;
        f.zone10Map =
            DrawZone10Map(ten.feet[i], i == 0 ? tfLeft : tfRight, {360, 360}, maps, ten.mobil[i], true);
        f.zone10 = ten.curves[i];
    }
    return z;
}

// The palette's left-foot and right-foot colours.
std::array<QColor, 2> FootColours() {
    if (!curPalette) return {QColor(Qt::red), QColor(Qt::blue)};
    return {ColorToQColor(curPalette->ColorFoot[0]), ColorToQColor(curPalette->ColorFoot[1])};
}

} // namespace

TDynReportView CurrentDynReportView() {
    TAcqDynamique& acq = DynamicMeasurement();
    const TDynView& s = DynamicView(acq);
    const TViewChoices& c = OpenMeasurement().Choices();
    TDynReportView v;
    v.render = FootRenderWith3D(acq, s);
    v.posLeft = FootImage(c.DynImageLeft);
    v.posRight = FootImage(c.DynImageRight);
    v.curImage = c.CurImage;
    v.drawMode = globalDrawMode;
    v.phases = c.DynPhases;
    v.phasesLeft = s.PhasesLeft;
    v.phasesRight = s.PhasesRight;
    v.captions = DynValueCaptions(CurLg);
    v.bars = s.Bars;
    if (s.Bars.Empty && !s.resDynLeft.empty()) {
        // The value bars in the dynamic screen's foot colours.
        const auto colour = [](TFoot foot) {
            if (!curPalette) return foot == tfLeft ? QColor(255, 0, 0) : QColor(56, 198, 250);
            return ColorToQColor(curPalette->ColorFoot[foot == tfLeft ? 0 : 1]);
        };
        v.bars = ComputeValueBars(s.resDynLeft, s.resDynRight, v.posLeft, v.posRight,
                                  {FootContactMs(acq, tfLeft), FootContactMs(acq, tfRight)}, colour(tfLeft),
                                  colour(tfRight));
    }
    v.cpeiVisible = prefs::Cpei;
    v.cpeiLeft = s.CpeiLeft;
    v.cpeiRight = s.CpeiRight;
    v.curveChoice = s.Curves.Graph;
    const TDynCurveOptions o = DynCurveOptionsOfRun();
    const int freq = acq.Freq;
    const bool cursor = s.Curves.Graph != dgSpeed;
    v.grX = Shown(s.Curves.grX, s.tabTime_G, o, freq, v.posLeft, cursor);
    v.grY = Shown(s.Curves.grY, s.tabTime_D, o, freq, v.posRight, cursor);
    for (std::size_t g = 0; g < 4; ++g)
        v.synthese2[g] = Shown(s.Curves.Synthese2[g], s.tabTime_G, o, freq, 0, false);
    if (!s.resDynLeft.empty()) {
        // The four curve types on common axes, both feet, in the print look of the synthesis.
        for (int type = dgMaximum; type >= dgForces; --type) {
            const TDynCurves curves = BuildDynCurves(type, acq, s.resDynLeft, s.resDynRight, o, s.ForceMax);
            v.typeLeft[std::size_t(type)] = curves.grX;
            v.typeRight[std::size_t(type)] = curves.grY;
        }
    }
    v.isoMode = globalDrawMode == DrawModeISO;
    v.isoColours = IsoLevelColours();
    // The colour scale beside the feet, as the dynamic screen shows it in that mode.
    const bool accumulated =
        globalDrawMode == DrawModeLoad || globalDrawMode == DrawModeTime || globalDrawMode == DrawModeRisk;
    v.scaleVisible = accumulated || (globalDrawMode != DrawModeISO && globalDrawMode != DrawModeTrace);
    if (v.scaleVisible) v.scale = PaletteLegend(kDynScaleLegend, 2, globalDrawMode);
    // The automatic text's figures: the measurement's and the screen's per-image results.
    DynamicMeasureFigures(acq, WeightOfRows(), acq.coefPoids, v.figures);
    v.figures.left.res = s.resDynLeft;
    v.figures.right.res = s.resDynRight;
    // The edition-70 text quotes the images the feet beside it show.
    v.figures.left.sliderPosition = v.posLeft;
    v.figures.right.sliderPosition = v.posRight;
    v.figures.cpeiLeft = s.CpeiLeft.Value;
    v.figures.cpeiRight = s.CpeiRight.Value;
    v.figures.cpeiSameColour = s.CpeiLeft.Red == s.CpeiRight.Red;
    v.pepites = ProgramFile(QStringLiteral("pepites"));
    v.impulseHint = QCoreApplication::translate("TfmAnalyse", "Durée x Pression");
    v.riskHint = QCoreApplication::translate("TfmAnalyse", "Risque potentiel");
    return v;
}

TReport PrintDyn2(int mode) {
    DynamicMeasurement();
    if (mode == 1) AskNote();
    return BuildDyn2(CurrentDynReportView(), CurrentRows(), CurrentReportOptions(), mode);
}

TReport PrintSynthDyn(int piedDiab) {
    TAcqDynamique& acq = DynamicMeasurement();
    const TReportOptions options = CurrentReportOptions();
    TDynReportView view = CurrentDynReportView();
    view.zones = SynthZonesOf();
    if (ReportsPorts.MedLatPage && ReportsPorts.MedLatPage())
        view.medLat = MedLatBlock(acq, WeightOfRows(), FootColours());
    const QString text = EditRefertoText(TF_Print::tr("Synthèse des résultats"),
                                         FormatRefertoDyn(view.figures, piedDiab == 1, options.lang));
    TReport r;
    {
        // The drawing mode ends normal, also when the fill fails.
        struct TNormal {
            ~TNormal() {
                if (ReportsPorts.NormalDrawing)
                    ReportsPorts.NormalDrawing();
                else
                    globalDrawMode = DrawModeNormal;
            }
        } normal;
        r = BuildSynthDyn(view, CurrentRows(), options, piedDiab, text);
    }
    DoPrint(r);
    return r;
}

TReport PrintRefertoDynScreen() {
    DynamicMeasurement();
    return PrintRefertoDyn(RefertoDynView(CurrentDynReportView()), CurrentRows(), CurrentReportOptions());
}
