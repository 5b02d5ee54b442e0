#pragma once
// The ports of the comparison side (compare/ports.h) wired onto the windows beside it: the
// medio-lateral pages' iso-level window.

// Sets the ports above; RegisterProgramForms calls it, and the tests that assemble the
// comparison windows through the registrations call it as the program does.
void WireComparePorts();
