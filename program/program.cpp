#include "program/program.h"

#include "acquisition/acqui.h"
#include "acquisition/forms.h"
#include "acquisition/paramacq.h"
#include "acquisition/videorecorder.h"
#include "analyses/forms.h"
#include "analyses/isolevels.h"
#include "analysis/analyse.h"
#include "analysis/forms.h"
#include "analysis/video.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/loadmesure.h"
#include "app/records/mailing.h"
#include "app/records/patient.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "compare/forms.h"
#include "exchange/forms.h"
#include "reports/forms.h"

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
    AppendWindow(all, QStringLiteral("fmPatient"), fmPatient, [](const TfmPatient& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmExamen"), fmExamen, [](const TfmExamen& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmLoad.Hooks"), fmLoad, [](const TfmLoad& w) { return w.Hooks.States(); });
    AppendWindow(all, QStringLiteral("fmAcqui.Hooks"), fmAcqui, [](const TfmAcqui& w) { return w.Hooks.States(); });
    AppendWindow(all, QStringLiteral("fmParamAcq"), fmParamAcq, [](const TfmParamAcq& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("gVideoRecording"), gVideoRecording,
                 [](const TVideoRecording& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmAnalyse"), fmAnalyse, [](const TfmAnalyse& w) { return w.HookStates(); });
    AppendWindow(all, QStringLiteral("fmVideo"), fmVideo, [](const TfmVideo& w) { return w.HookStates(); });
    return all;
}
