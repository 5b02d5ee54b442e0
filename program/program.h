#pragma once
// The program in one place: the registrations of every subsystem's windows with the start-up
// and the hooks between subsystems. `main` calls it before the start-up runs, and the tests
// that build the program's windows call it too, so both run the same wiring.
#include "model/hookstate.h"

// Gives the program its window icon and desktop entry (platform::SetDesktopIdentity), registers
// the options, record, acquisition, analysis, analyses, report, comparison and exchange
// windows with the start-up and sets the hooks that do not wait for a window. Starts from an
// empty list of creations and empty shell and options hooks, so it may run again.
void RegisterProgramForms();

// Every hook of the program's wiring that can be reached now, with whether it is set: the
// shell's and the options' hooks, the login's, and those of each window the start-up created
// (a window that should exist and does not is listed as an unset entry of its own name).
THookStates ProgramHookStates();
