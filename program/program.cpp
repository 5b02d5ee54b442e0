/*
 * Puts the program's wiring together and reports on it afterwards. The first half empties the
 * global hook and port tables, lets the subsystems register their windows, and then fills the
 * ports that lead from one subsystem to another. The second half walks the same tables, then the
 * hooks kept in single variables, then those held by windows, and returns them as one flat list.
 * The halves meet only in global objects, so the list shows whatever has been registered and
 * created by the time it is asked for.
 */
#include "program/program.h"

#include "acquisition/acqui.h"
#include "acquisition/alarmsound.h"
#include "acquisition/forms.h"
#include "acquisition/paramacq.h"
#include "acquisition/ports.h"
#include "acquisition/videoparam.h"
#include "acquisition/videorecorder.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/anascan.h"
#include "analyses/balance.h"
#include "analyses/butterfly.h"
#include "analyses/forms.h"
#include "analyses/isolevels.h"
#include "analyses/mosaic.h"
#include "analyses/multitrack.h"
#include "analyses/ports.h"
#include "analyses/realsize.h"
#include "analyses/xlsexport.h"
#include "analysis/analyse.h"
#include "analysis/forms.h"
#include "analysis/ports.h"
#include "analysis/video.h"
#include "app/options/options.h"
#include "app/records/clinical.h"
#include "app/records/examen.h"
#include "app/records/loadmesure.h"
#include "app/records/patient.h"
#include "app/records/ports.h"
#include "app/records/practice.h"
#include "app/records/stats.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "compare/analateral.h"
#include "compare/comparepage.h"
#include "compare/composerpage.h"
#include "compare/forms.h"
#include "compare/ports.h"
#include "exchange/ports.h"
#include "platform/desktopidentity.h"
#include "program/acquisitionports.h"
#include "program/analysesports.h"
#include "program/analysisports.h"
#include "program/compareports.h"
#include "program/exchangeforms.h"
#include "program/recordsports.h"
#include "program/reportforms.h"
#include "program/shellhooks.h"
#include "reports/ports.h"
#include "reports/printcore.h"
#include "reports/printmono.h"
#include "reports/printreferto.h"
#include "reports/printrun.h"
#include "reports/printwalkway.h"
#include "results/openmeasurement.h"

#include <vector>

void RegisterProgramForms() {
    platform::SetDesktopIdentity();
    ClearFormCreations();
    ShellHooks = TShellHooks{};
    OptionsHooks = TOptionsHooks{};
    // The shell's own wiring of its windows, which its registrations set again.
    ShellWiring = TShellWiring{};
    OptionsWiring = TOptionsWiring{};
    // The tables are replaced whole, so this has to come before the registrations:
    // RegisterReportForms, for one, sets entries of AcquisitionPorts, AnalysesPorts and
    // ReportsPorts directly, and clearing those afterwards would drop the prints.
    AcquisitionPorts = TAcquisitionPorts{};
    AnalysisPorts = TAnalysisPorts{};
    AnalysesPorts = TAnalysesPorts{};
    ReportsPorts = TReportsPorts{};
    RecordsPorts = TRecordsPorts{};
    ComparePorts = TComparePorts{};
    ExchangePorts = TExchangePorts{};
    RegisterOptionsForms();
    RegisterRecordForms(OpenMeasurement());
    RegisterAcquisitionForms(OpenMeasurement());
    RegisterAnalysisForms(OpenMeasurement());
    RegisterAnalysesForms(OpenMeasurement());
    RegisterReportForms();
    RegisterCompareForms(OpenMeasurement());
    RegisterExchangeForms();
    // The wiring runs after the registrations and has to add to the tables rather than replace
    // them, as WireRecordsPorts does by assigning single members. ReportsPorts and ExchangePorts
    // have no call here: RegisterReportForms fills the first, partly when its windows are made,
    // and WireExchangePorts fills the second.
    WireShellHooks();
    WireAcquisitionPorts();
    WireAnalysisPorts();
    WireAnalysesPorts();
    WireRecordsPorts();
    WireComparePorts();
}

namespace {

// The hooks of a window reached through its global pointer, or the window's own entry when
// it is missing.
template <class W, class F> void AppendWindow(THookStates& to, const QString& name, W* window, F states) {
    // A null window gives one unset entry under its own name, and `states` is not called, since
    // that would dereference the pointer. A missing fmVideo thus reads as a single unset "fmVideo"
    // instead of vanishing from the list.
    if (!window) {
        to.push_back({name, false, {}});
        return;
    }
    AppendHookStates(to, states(*window), name + QLatin1Char('.'));
}

} // namespace

// Builds a fresh list on each call. Asked before the start-up has made the windows, it shows them
// as unset entries, so a check of the window hooks belongs after it.
THookStates ProgramHookStates() {
    THookStates all = ShellHooks.States();
    AppendHookStates(all, OptionsHooks.States());
    AppendHookStates(all, ShellWiring.States());
    AppendHookStates(all, OptionsWiring.States());
    AppendHookStates(all, LoginHookStates());
    AppendHookStates(all, AcquisitionPorts.States());
    AppendHookStates(all, AnalysisPorts.States());
    AppendHookStates(all, AnalysesPorts.States());
    AppendHookStates(all, ReportsPorts.States());
    AppendHookStates(all, RecordsPorts.States());
    AppendHookStates(all, ComparePorts.States());
    AppendHookStates(all, ExchangePorts.States());
    // Hooks between subsystems held by a module rather than a window.
    const QString dialog = QStringLiteral("a seam for the tests; empty: the program's own dialog");
    // An empty hook in this group is a valid state with a default behind it. The text beside each
    // one names that default, so that a reader of the list does not take it for lost wiring.
    AppendHookStates(
        all, {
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
    // fmLoad keeps two separate tables and is listed once for each, so a missing fmLoad gives two
    // unset entries.
    AppendWindow(all, QStringLiteral("fmLoad.Hooks"), fmLoad,
                 [](const TfmLoad& w) { return w.Hooks.States(); });
    AppendWindow(all, QStringLiteral("fmLoad.RecordHooks"), fmLoad,
                 [](const TfmLoad& w) { return w.RecordHooks.States(); });
    AppendWindow(all, QStringLiteral("fmAcqui.Hooks"), fmAcqui,
                 [](const TfmAcqui& w) { return w.Hooks.States(); });
    AppendWindow(all, QStringLiteral("fmParamAcq"), fmParamAcq,
                 [](const TfmParamAcq& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("gVideoRecording"), gVideoRecording,
                 [](const TVideoRecording& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmAnalyse"), fmAnalyse,
                 [](const TfmAnalyse& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmVideo"), fmVideo, [](const TfmVideo& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmCompare"), fmCompare,
                 [](const TfmCompare& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmRapport"), fmRapport,
                 [](const TfmRapport& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmAnaScan"), fmAnaScan,
                 [](const TfmAnaScan& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmAnaRun"), fmAnaRun,
                 [](const TfmAnaRun& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmAnaRunGlob"), fmAnaRunGlob,
                 [](const TfmAnaRunGlob& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmAnaRunPas"), fmAnaRunPas,
                 [](const TfmAnaRunPas& w) { return w.HookStates(); });
    // The run screen is looked up among the children of fmAnalyse. The pointer is null both
    // without fmAnalyse and when it has no such child, so a missing fmAnalyse leaves two unset
    // entries, "fmAnalyse" and "fmAnalyse.RunScreen".
    AppendWindow(all, QStringLiteral("fmAnalyse.RunScreen"),
                 fmAnalyse ? fmAnalyse->findChild<TRunScreen*>() : nullptr,
                 [](const TRunScreen& w) { return w.HookStates(); });
    return all;
}
