/*
 * Builds the static and dynamic text reports and prints them once the user has edited the text.
 * Each Build function first adds named, mostly empty items to the page and then fills them by name
 * from the view, so an item must be added before the fill reaches it. Each Print function composes
 * the text for the edition and hands it to EditAndPrint, which runs the edit step, writes the
 * memo, stores the note for edition 70 and prints. The edit and storage steps can be replaced
 * through two global hooks.
 */
#include "reports/printreferto.h"

#include "app/db/database.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "reports/ports.h"
#include "reports/texts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <memory>

std::function<QString(const QString&, const QString&)> RefertoEditor;
std::function<void(const QString&)> RefertoStoreNote;

namespace {

// The hook, when set, replaces the table write entirely.
void StoreNote(const QString& note) {
    if (RefertoStoreNote) {
        RefertoStoreNote(note);
        return;
    }
    // Without a measurement row there is nothing to edit, so the note is dropped silently and
    // printing goes on.
    if (!F_Data || !F_Data->tMes || F_Data->tMes->IsEmpty()) return;
    F_Data->tMes->Edit();
    F_Data->tMes->SetField(QStringLiteral("NOTE"), note);
    F_Data->tMes->Post();
}

constexpr double kTop = kFullDetailTop;

// One fill of a text report: the print module and its lock for the fill's duration, and the
// A4 portrait page in the full frame with the logo and the print date.
struct TRefertoPage : TReportFillPage {
    // A reference into the base's report, which is constructed before it; d must not be used after
    // the page is gone.
    TReportBand& d;
    double w;
    TRefertoPage(const QString& name, const QString& title, const TReportData& data,
                 const TReportOptions& options)
        : TReportFillPage(name), d(r.Detail(0)), w(r.ContentSize(0).width()) {
        BuildFullFrame(r, title, data, efAll);
        SetLogoAndDate(r, options.logo, options.showDate);
    }
};

} // namespace

// Tries the hook, then the shared dialog; with neither set the composed text comes back unchanged,
// so the report can still be printed without a user.
QString EditRefertoText(const QString& title, const QString& text) {
    if (RefertoEditor) return RefertoEditor(title, text);
    return ReportsPorts.FreeText ? ReportsPorts.FreeText(title, text, true) : text;
}

// Takes a snapshot of the global settings at the call, so later changes do not reach a report
// already being built. Without the logo port the logo stays a null image.
TReportOptions CurrentReportOptions() {
    TReportOptions o;
    if (ReportsPorts.PracticeLogo) o.logo = ReportsPorts.PracticeLogo();
    o.showDate = prefs::PrintDate;
    o.footType = prefs::FootType;
    o.lang = CurLg;
    o.edition = codeDistrib;
    o.visu3D = Visu3D;
    o.resultPosturoLight = ResultPosturoLight;
    return o;
}

// The report must already hold every item named here, including the three whose names the caller
// passes. That lets reports with different layouts share this fill.
void FillStaticFigures(TReport& r, TF_Print& print, const TStaticReportView& view,
                       const TReportOptions& options, const QString& isoPrefix, const QString& scale,
                       const QString& footprint) {
    // The legend starts with the mode off; the call after the charts sets the view's own mode.
    FillIsoLegend(r, isoPrefix, false, view.isoColours);
    for (int i = 0; i < 3; ++i) {
        TReportItem& lab = r.Item("ppStaticLab" + QString::number(i));
        TReportItem& pic = r.Item("ppStaticImPied" + QString::number(i));
        // Label and picture share one switch, and the picture is not even copied when the foot
        // type option is off.
        lab.visible = pic.visible = options.footType;
        if (pic.visible) pic.picture = view.footTypes[std::size_t(i)];
    }
    r.Item("ppStaticCalculs").text =
        view.surfaceText + QStringLiteral("     ") + view.pmaxText + QStringLiteral("     ") + view.pmoyText;
    // chSurf, chThrust, chSurfGD, chThrustGD, chRepart, chPoids, in that order.
    static const char* const charts[6] = {"ppStaticSurf",     "ppStaticThrust", "ppStaticSurfGD",
                                          "ppStaticThrustGD", "ppStaticRepart", "ppStaticPoids"};
    // Names and sources are paired by index alone, so both lists must keep the same order.
    for (int i = 0; i < 6; ++i)
        CopyChart(print, r.Item(QString::fromLatin1(charts[i])), view.charts[std::size_t(i)]);
    FillIsoLegend(r, isoPrefix, view.isoMode, view.isoColours);
    FillColorScale(r.Item(scale), view.scaleVisible, view.scale);
    print.PressureToPicture(r.Item(footprint), view.footprint, true, view.propSample);
}

// Lays out the page first and leaves the figures to FillStaticFigures. The memo stays empty here
// because the text is written after the edit step.
TReport BuildRefertoSta(const TStaticReportView& view, const TReportData& data,
                        const TReportOptions& options) {
    TRefertoPage page(QStringLiteral("ppReferSta"), TF_PrintRefertoTx::tr("Analyse statique"), data, options);
    TF_Print& print = page.print;
    TReport& r = page.r;
    TReportBand& d = page.d;
    const double w = page.w;
    // Footprint, scale, iso legend and foot types on the left; the six charts on the right.
    d.Add(PictureItem("ppStaticImage", {0, kTop, 460, 345}));
    d.Add(PictureItem("ppColor", {466, kTop, 24, 345}));
    AddIsoLegend(d, QStringLiteral("ppIso"), {500, kTop});
    // The words are just marked for the translators here; the lookup happens in the loop, at run
    // time, in the current language.
    static const char* footWords[3] = {QT_TRANSLATE_NOOP("TF_PrintReferto", "Plat"),
                                       QT_TRANSLATE_NOOP("TF_PrintReferto", "Creux"),
                                       QT_TRANSLATE_NOOP("TF_PrintReferto", "Normal")};
    for (int i = 0; i < 3; ++i) {
        // Blocks of a caption and a picture, 92 apart: the third starts at kTop + 254 and its
        // picture ends at kTop + 340, just inside the footprint's height of 345.
        const double y = kTop + 70 + i * 92;
        d.Add(TextItem("ppStaticLab" + QString::number(i), {500, y, 90, 16},
                       TF_PrintRefertoTx::tr(footWords[i]), 9, true));
        d.Add(PictureItem("ppStaticImPied" + QString::number(i), {500, y + 16, 90, 70}));
    }
    static const char* chartNames[6] = {"ppStaticSurf",     "ppStaticThrust", "ppStaticSurfGD",
                                        "ppStaticThrustGD", "ppStaticRepart", "ppStaticPoids"};
    // A pitch of 118 for a height of 112 leaves 6 between charts; the sixth ends at kTop + 702.
    for (int i = 0; i < 6; ++i)
        d.Add(PictureItem(chartNames[i], {600, kTop + i * 118, w - 600, 112}));
    d.Add(TextItem("ppStaticCalculs", {0, kTop + 352, 590, 20}, QString(), 10, true));
    d.Add(MemoItem("ppRefMemo", {0, kTop + 380, MmToUnits(121.7), MmToUnits(78.6)}, QString(), 10));
    d.Add(PictureItem("ppQRCode", {500, kTop + 380, 90, 90})).visible = false;

    FillStaticFigures(r, print, view, options, QStringLiteral("ppIso"), QStringLiteral("ppColor"),
                      QStringLiteral("ppStaticImage"));
    // r refers to the page's report, so this returns a copy made before the page object is
    // destroyed.
    return r;
}

// Same two stages as the static report, but with its own fill, since the dynamic view has two
// footprints, phase charts and a risk legend.
TReport BuildRefertoDyn(const TDynamicReportView& view, const TReportData& data,
                        const TReportOptions& options) {
    TRefertoPage page(QStringLiteral("ppReferDyn"), TF_PrintRefertoTx::tr("Analyse dynamique"), data,
                      options);
    TF_Print& print = page.print;
    TReport& r = page.r;
    TReportBand& d = page.d;
    const double w = page.w;
    d.Add(PictureItem("ppDyn2Image1", {0, kTop, 220, 330}));
    d.Add(PictureItem("ppDyn2Image3", {226, kTop, 220, 330}));
    d.Add(PictureItem("ppPhaseLeft", {452, kTop, 150, 150}));
    d.Add(PictureItem("ppPhaseRight", {452, kTop + 170, 150, 150}));
    d.Add(PictureItem("ppColor", {608, kTop, 24, 330}));
    AddIsoLegend(d, QStringLiteral("ppIso"), {640, kTop});
    d.Add(ShapeItem("ppGaitSquare", {640, kTop + 60, 14, 14}, Qt::transparent, 0));
    d.Add(TextItem("ppGaitLabel", {658, kTop + 58, 80, 18}, TF_PrintRefertoTx::tr("Ligne de marche"), 9));
    d.Add(ShapeItem("ppMaxSquare", {640, kTop + 78, 14, 14}, Qt::transparent, 0));
    d.Add(TextItem("ppMaxLabel", {658, kTop + 76, 80, 18}, TF_PrintRefertoTx::tr("Ligne des max."), 9));
    // The risk legend sub-report.
    d.Add(TextItem("ppSubDynRisk1", {640, kTop + 100, 100, 16}, QStringLiteral("Ratio > 2"), 9, true));
    d.Add(TextItem("ppSubDynRisk2", {640, kTop + 116, 100, 16}, TF_PrintRefertoTx::tr("Risque élevé"), 9));
    d.Add(TextItem("ppSubDynRisk3", {640, kTop + 136, 100, 16}, QStringLiteral("Ratio < 2"), 9, true));
    d.Add(TextItem("ppSubDynRisk4", {640, kTop + 152, 100, 16}, TF_PrintRefertoTx::tr("Risque limité"), 9));
    const double y = kTop + 338;
    d.Add(TextItem("ppDynSurface", {0, y, w / 4, 18}, QString(), 10, true));
    d.Add(TextItem("ppDynPMax", {w / 4, y, w / 4, 18}, QString(), 10, true));
    d.Add(TextItem("ppDynPMoy", {w / 2, y, w / 4, 18}, QString(), 10, true));
    d.Add(TextItem("ppDynTime", {3 * w / 4, y, w / 4, 18}, QString(), 10, true));
    d.Add(PictureItem("ppDynCalculs", {0, y + 24, w, 200}));
    d.Add(MemoItem("ppRefMemoDyn", {0, y + 232, w, 200}, QString(), 10));

    // Both line legends are switched off: captions hidden, squares transparent.
    for (const char* n : {"ppGaitLabel", "ppMaxLabel"})
        r.Item(n).visible = false;
    for (const char* n : {"ppGaitSquare", "ppMaxSquare"})
        r.Item(n).brushColor = Qt::transparent;
    FillIsoLegend(r, QStringLiteral("ppIso"), false, view.isoColours);
    print.PressureToPicture(r.Item("ppDyn2Image1"), view.leftFootprint);
    print.PressureToPicture(r.Item("ppDyn2Image3"), view.rightFootprint);
    r.Item("ppPhaseLeft").visible = r.Item("ppPhaseRight").visible = view.phasesVisible;
    // The phase charts are copied just when they will show; otherwise the hidden items keep no
    // picture.
    if (view.phasesVisible) {
        CopyChart(print, r.Item("ppPhaseLeft"), view.phaseLeft);
        CopyChart(print, r.Item("ppPhaseRight"), view.phaseRight);
    }
    r.Item("ppDynSurface").text = view.surfaceText;
    r.Item("ppDynPMax").text = view.pmaxText;
    r.Item("ppDynPMoy").text = view.pmoyText;
    r.Item("ppDynTime").text = view.durationText;
    CopyChart(print, r.Item("ppDynCalculs"), view.results);
    FillIsoLegend(r, QStringLiteral("ppIso"), view.isoMode, view.isoColours);
    FillColorScale(r.Item("ppColor"), view.scaleVisible, view.scale);
    // The four risk texts form one legend and appear or vanish together.
    for (int i = 1; i <= 4; ++i)
        r.Item("ppSubDynRisk" + QString::number(i)).visible = view.riskMode;
    return r;
}

namespace {

// Works on its own copy of the report and returns it, so the caller receives exactly what was
// printed, edited text included. memoName must be the memo of that report: "ppRefMemo" for the
// static one, "ppRefMemoDyn" for the dynamic one.
TReport EditAndPrint(TReport r, const QString& memoName, const QString& text, const TReportOptions& options) {
    const QString edited = EditRefertoText(TF_PrintRefertoTx::tr("Synthèse des résultats"), text);
    r.Item(memoName).text = edited;
    // The note is stored before printing, so it is kept even if DoPrint fails with an exception.
    if (options.edition == 70) StoreNote(edited);
    DoPrint(r);
    return r;
}

} // namespace

TReport PrintRefertoSta(const TStaticReportView& view, const TReportData& data,
                        const TReportOptions& options) {
    TReport r = BuildRefertoSta(view, data, options);
    // Edition 70 has its own wording, which takes no language; the other editions' text follows
    // options.lang. EditAndPrint tests the same number to decide on storing the note.
    const QString text = options.edition == 70 ? FormatRefertoHalvik(view.figures)
                                               : FormatRefertoSta(view.figures, options.lang);
    return EditAndPrint(std::move(r), QStringLiteral("ppRefMemo"), text, options);
}

TReport PrintRefertoDyn(const TDynamicReportView& view, const TReportData& data,
                        const TReportOptions& options) {
    TReport r = BuildRefertoDyn(view, data, options);
    const QString text = options.edition == 70 ? FormatRefertoDynHalvik(view.figures)
                                               : FormatRefertoDyn(view.figures, false, options.lang);
    return EditAndPrint(std::move(r), QStringLiteral("ppRefMemoDyn"), text, options);
}
