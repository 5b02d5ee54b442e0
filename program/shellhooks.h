#pragma once
// The shell's hooks (ShellHooks, app/shell/hooks.h), the options dialog's (OptionsHooks,
// app/options/options.h) and the measurement browser's (fmLoad->Hooks,
// app/records/loadmesure.h) wired onto the acquisition, analysis, analyses and comparison
// windows. The record pages and the options dialog answer the shell's own hooks themselves
// (app/shell/formwiring.cpp); everything the other subsystems answer is set here.

class TfmLoad;

// Sets the shell's and the options dialog's hooks that the platform configuration, the
// acquisition page, the analysis host, the analysis tools and the comparison answer, and
// registers with the start-up the wiring of the browser's hooks once the browser is created
// (group 4) and of the run's two-zone setting once the zone page is (group 6). Each hook
// reaches its window through the window's global pointer when it runs, so it does nothing
// while that window is missing. RegisterProgramForms calls it after the registrations; a
// test that builds some of the windows calls it after their registrations.
void WireShellHooks();

// The browser's hooks into the analysis host (navigation with the medio-lateral page emptied
// and filled around it, the screen shown, drawing, zoom), the playback speed, the comparison
// page (new child, refresh, hidden tabs) and, when it exists, the acquisition page (delete).
void WireBrowserHooks(TfmLoad& load);
