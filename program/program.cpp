#include "program/program.h"

#include "acquisition/acqui.h"
#include "acquisition/alarmsound.h"
#include "acquisition/forms.h"
#include "acquisition/paramacq.h"
#include "acquisition/videoparam.h"
#include "acquisition/videorecorder.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anamrvx.h"
#include "analyses/anascan.h"
#include "analyses/forms.h"
#include "analyses/isolevels.h"
#include "analyses/multitrack.h"
#include "analyses/realsize.h"
#include "analyses/xlsexport.h"
#include "analysis/analyse.h"
#include "analysis/forms.h"
#include "analysis/video.h"
#include "app/options/options.h"
#include "app/records/clinical.h"
#include "app/records/examen.h"
#include "app/records/fpi.h"
#include "app/records/loadmesure.h"
#include "app/records/mailing.h"
#include "app/records/patient.h"
#include "app/records/practice.h"
#include "app/records/stats.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "compare/forms.h"
#include "exchange/forms.h"
#include "reports/forms.h"
#include "reports/printcore.h"
#include "reports/printmono.h"
#include "reports/printreferto.h"
#include "reports/printrun.h"
#include "reports/printwalkway.h"

void RegisterProgramForms() {
    ClearFormCreations();
    ShellHooks = TShellHooks{};
    OptionsHooks = TOptionsHooks{};
    RegisterOptionsForms();
    RegisterRecordForms();
    RegisterAcquisitionForms();
    RegisterAnalysisForms();
    RegisterAnalysesForms();
    RegisterReportForms();
    RegisterCompareForms();
    RegisterExchangeForms();
}

namespace {

// The hooks of a window reached through its global pointer, or the window's own entry when
// it is missing.
template <class W, class F> void AppendWindow(THookStates& to, const QString& name, W* window, F states) {
    if (!window) {
        to.push_back({name, false, {}});
        return;
    }
    AppendHookStates(to, states(*window), name + QLatin1Char('.'));
}

} // namespace

THookStates ProgramHookStates() {
    THookStates all = ShellHooks.States();
    AppendHookStates(all, OptionsHooks.States());
    AppendHookStates(all, LoginHookStates());
    AppendHookStates(all, TF_Iso::HookStates());
    AppendHookStates(all, TfmPubli::HookStates());
    // Hooks between subsystems held by a module rather than a window.
    const QString dialog = QStringLiteral("a seam for the tests; empty: the program's own dialog");
    AppendHookStates(
        all, {
                 HookState("WalkwayHooks.Butterfly", WalkwayHooks.Butterfly),
                 HookState("WalkwayHooks.Mosaic", WalkwayHooks.Mosaic),
                 HookState("WalkwayHooks.SaveAsDynamic", WalkwayHooks.SaveAsDynamic),
                 HookState("PrintMultiDyn", PrintMultiDyn),
                 HookState("ShowCaptureButterflyOf", ShowCaptureButterflyOf),
                 HookState("ShowCaptureZoomOf", ShowCaptureZoomOf),
                 HookState("XlsPatSheet", XlsPatSheet),
                 HookState("PrintMultitrack", PrintMultitrack),
                 HookState("PreviewOption", PreviewOption),
                 HookState("TfmAnaScan::PrintRealSize", TfmAnaScan::PrintRealSize),
                 HookState("TfmRealSize::PrintReport", TfmRealSize::PrintReport),
                 HookState("TfmCab::SendPharmacy", TfmCab::SendPharmacy),
                 HookState("TfmStat::UserFilterOn", TfmStat::UserFilterOn),
                 HookState("TfmStat::CurrentUserKey", TfmStat::CurrentUserKey),
                 HookState("TClinicalExam::FirstRunAfterInstall", TClinicalExam::FirstRunAfterInstall),
                 HookState("TfmFPI::SetNavigationEnabled", TfmFPI::SetNavigationEnabled),
                 OptionalHookState("AlarmSoundFactory", AlarmSoundFactory,
                                   QStringLiteral("a seam for the tests; empty: MakeAlarmSound")),
                 OptionalHookState("AskVideoCaptureOptions", AskVideoCaptureOptions, dialog),
                 OptionalHookState("NoteEditor", NoteEditor, dialog),
                 OptionalHookState("RefertoEditor", RefertoEditor, dialog),
                 OptionalHookState(
                     "RefertoStoreNote", RefertoStoreNote,
                     QStringLiteral("a seam for the tests; empty: the database module's measurement table")),
                 OptionalHookState("SynthesisNotes", SynthesisNotes, dialog),
                 OptionalHookState("RunSynthNotes", RunSynthNotes, dialog),
             });
    AppendWindow(all, QStringLiteral("fmPatient"), fmPatient,
                 [](const TfmPatient& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmExamen"), fmExamen,
                 [](const TfmExamen& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmLoad.Hooks"), fmLoad,
                 [](const TfmLoad& w) { return w.Hooks.States(); });
    AppendWindow(all, QStringLiteral("fmAcqui.Hooks"), fmAcqui,
                 [](const TfmAcqui& w) { return w.Hooks.States(); });
    AppendWindow(all, QStringLiteral("fmParamAcq"), fmParamAcq,
                 [](const TfmParamAcq& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("gVideoRecording"), gVideoRecording,
                 [](const TVideoRecording& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmAnalyse"), fmAnalyse,
                 [](const TfmAnalyse& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmVideo"), fmVideo, [](const TfmVideo& w) { return w.HookStates(); });
    return all;
}
