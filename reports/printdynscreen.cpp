#include "reports/printdynscreen.h"
#include "results/openmeasurement.h"

#include "analyses/anazone.h"
#include "analysis/anadyn.h"
#include "app/db/database.h"
#include "app/options/options.h"
#include "model/acquisition.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/settings.h"
#include "reports/printmono.h"
#include "reports/reportrender.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QtCharts/QChartView>

namespace {

TfmAnaDyn& DynamicScreen() {
    if (!fmAnaDyn || !fmAnalyse) throw TReportError("The dynamic analysis screen is not there");
    return *fmAnaDyn;
}

TReportData CurrentRows() {
    return F_Data ? ReadReportData(*F_Data) : TReportData{};
}

// A curve as the screen shows it: the foot's phase marks and the cursor at its image.
TCurveData Shown(TCurveData d, const TPhaseTimes& times, const TDynCurveOptions& o, int freq, int pos,
                 bool cursor) {
    AddPhaseMarks(d, times, o.Images, freq);
    d.marker =
        cursor && !d.series.empty() && pos >= 1 && pos <= int(d.series.front().points.size()) ? pos - 1 : -1;
    return d;
}

// The screen's feet in any drawing mode, with or without phases: the host's rendering in
// printer colours with the mode and the phase box set for the time of the drawing, in the
// proportions of the screen's foot picture fitted into the size asked (the foot lies where
// the screen shows it, upright and whole).
TDynFootRender FootRender(TfmAnaDyn& screen, TfmAnalyse& host) {
    return [&screen, &host](TFoot foot, int numImg, TDrawModes mode, bool phases, QSize size) {
        const TDrawModes keepMode = globalDrawMode;
        const bool keepPhases = screen.cbPhases->isChecked();
        struct TRestore {
            TfmAnaDyn& s;
            TDrawModes mode;
            bool phases;
            ~TRestore() {
                globalDrawMode = mode;
                const QSignalBlocker block(s.cbPhases);
                s.cbPhases->setChecked(phases);
            }
        } restore{screen, keepMode, keepPhases};
        globalDrawMode = mode;
        {
            const QSignalBlocker block(screen.cbPhases);
            screen.cbPhases->setChecked(phases);
        }
        QSize at = size;
        if (const TAnaImage* shown = screen.ReferenceImage(foot);
            shown && shown->width() > 0 && shown->height() > 0)
            at = QSize(shown->width(), shown->height()).scaled(size, Qt::KeepAspectRatio).expandedTo({1, 1});
        return host.RenderImage(numImg, at, foot);
    };
}

// The zone page of the synthesis from the two- and ten-zone screens, each first built for the
// loaded measurement when it was built for another one; nothing while the zone page is not
// shown.
std::optional<TSynthZones> SynthZonesOf(TfmAnalyse& host) {
    constexpr int kZonePage = 5;
    if (!fmAnaZone2 || !fmAnaZone10 || !OpenMeasurement().Dynamic() || !host.pcAnalyse->isTabVisible(kZonePage) ||
        !host.pcAnalyse->isTabEnabled(kZonePage))
        return std::nullopt;
    const QString key = host.LoadedKey.toString();
    TfmAnaZone2& two = *fmAnaZone2;
    if (two.CurID != key) two.InitZone2(key);
    TfmAnaZone10& ten = *fmAnaZone10;
    if (ten.CurId != key) ten.InitZone10(key, true);
    // The ten-zone maps without their axes.
    TZone10Options maps = ten.Options;
    maps.axe = false;
    TSynthZones z;
    for (std::size_t i = 0; i < 2; ++i) {
        TSynthZoneFoot& f = z.feet[i];
        const TZone2FootView& v = two.View.feet[i];
        const int height = two.img[i]->height();
        f.division = height > 0 ? double(v.div) / height : 0.5;
        f.zone2 = Zone2Curve(v.zone); // without the parts a hovered row shows
        f.inter = v.inter;
        f.interText = v.interText;
        f.interVisible = !two.chInterSec[i]->isHidden();
        f.zone10Map = DrawZone10Map(ten.View.feet[i], i == 0 ? tfLeft : tfRight, {360, 360}, maps,
                                    ten.View.mobil[i], true);
        f.zone10 = ten.View.curves[i];
    }
    return z;
}

// The palette's left-foot and right-foot colours.
std::array<QColor, 2> FootColours() {
    if (!curPalette) return {QColor(Qt::red), QColor(Qt::blue)};
    return {ColorToQColor(curPalette->ColorFoot[0]), ColorToQColor(curPalette->ColorFoot[1])};
}

} // namespace

TDynReportView DynReportViewOf(TfmAnaDyn& screen, TfmAnalyse& host) {
    TDynReportView v;
    const TDynView& s = screen.View;
    v.render = FootRender(screen, host);
    v.posLeft = screen.TrackBarLeft->value();
    v.posRight = screen.TrackBarRight->value();
    v.curImage = host.CurImage;
    v.drawMode = globalDrawMode;
    v.phases = screen.cbPhases->isChecked();
    v.phasesLeft = s.PhasesLeft;
    v.phasesRight = s.PhasesRight;
    v.captions = DynValueCaptions(CurLg);
    v.bars = s.Bars;
    v.cpeiVisible = !fmOptions || !fmOptions->Cpei || fmOptions->Cpei->isChecked();
    v.cpeiLeft = s.CpeiLeft;
    v.cpeiRight = s.CpeiRight;
    v.curveChoice = s.Curves.Graph;
    const TDynCurveOptions o = screen.CurveOptions();
    const int freq = OpenMeasurement().Dynamic() ? OpenMeasurement().Dynamic()->Freq : 0;
    const bool cursor = s.Curves.Graph != dgSpeed;
    v.grX = Shown(s.Curves.grX, s.tabTime_G, o, freq, v.posLeft, cursor);
    v.grY = Shown(s.Curves.grY, s.tabTime_D, o, freq, v.posRight, cursor);
    for (std::size_t g = 0; g < 4; ++g)
        v.synthese2[g] = Shown(s.Curves.Synthese2[g], s.tabTime_G, o, freq, 0, false);
    if (OpenMeasurement().Dynamic() && !s.resDynLeft.empty()) {
        // The four curve types on common axes, both feet, in the print look of the synthesis.
        for (int type = dgMaximum; type >= dgForces; --type) {
            const TDynCurves c =
                BuildDynCurves(type, *OpenMeasurement().Dynamic(), s.resDynLeft, s.resDynRight, o, s.ForceMax);
            v.typeLeft[std::size_t(type)] = c.grX;
            v.typeRight[std::size_t(type)] = c.grY;
        }
    }
    v.isoMode = globalDrawMode == DrawModeISO;
    v.isoColours = IsoLevelColours();
    v.scaleVisible = !screen.imColor->isHidden();
    v.scale = screen.imColor->pixmap().toImage();
    // The automatic text's figures: the measurement's and the screen's per-image results.
    if (OpenMeasurement().Dynamic()) {
        DynamicMeasureFigures(*OpenMeasurement().Dynamic(), host.Poids(), OpenMeasurement().Dynamic()->coefPoids, v.figures);
        v.figures.left.res = s.resDynLeft;
        v.figures.right.res = s.resDynRight;
    }
    v.figures.cpeiLeft = s.CpeiLeft.Value;
    v.figures.cpeiRight = s.CpeiRight.Value;
    v.figures.cpeiSameColour = s.CpeiLeft.Red == s.CpeiRight.Red;
    v.pepites = ProgramFile(QStringLiteral("pepites"));
    if (host.popImpulse) v.impulseHint = host.popImpulse->toolTip();
    if (host.popRisque) v.riskHint = host.popRisque->toolTip();
    return v;
}

TReport PrintDyn2(int mode) {
    TfmAnaDyn& screen = DynamicScreen();
    if (mode == 1) AskNote(*fmAnalyse, screen);
    return BuildDyn2(DynReportViewOf(screen, *fmAnalyse), CurrentRows(), CurrentReportOptions(), mode);
}

TReport PrintSynthDyn(int piedDiab) {
    TfmAnaDyn& screen = DynamicScreen();
    TfmAnalyse& host = *fmAnalyse;
    const TReportOptions options = CurrentReportOptions();
    TDynReportView view = DynReportViewOf(screen, host);
    view.zones = SynthZonesOf(host);
    constexpr int kMedLatPage = 4;
    if (OpenMeasurement().Dynamic() && host.pcAnalyse->isTabEnabled(kMedLatPage))
        view.medLat = MedLatBlock(*OpenMeasurement().Dynamic(), host.Poids(), FootColours());
    const QString text = EditRefertoText(TF_Print::tr("Synthèse des résultats"),
                                         FormatRefertoDyn(view.figures, piedDiab == 1, options.lang));
    TReport r;
    {
        // The host ends in the normal drawing mode, also when the fill fails.
        struct TNormal {
            TfmAnalyse& host;
            ~TNormal() { host.popNormalClick(DrawModeNormal); }
        } normal{host};
        r = BuildSynthDyn(view, CurrentRows(), options, piedDiab, text);
    }
    DoPrint(r);
    return r;
}

TReport PrintRefertoDynScreen() {
    TfmAnaDyn& screen = DynamicScreen();
    return PrintRefertoDyn(RefertoDynView(DynReportViewOf(screen, *fmAnalyse)), CurrentRows(),
                           CurrentReportOptions());
}
