#pragma once
// Registers the analysis tools of this folder with the start-up sequence (the iso-level
// window) and wires the options dialog's hooks to them. Called once by the program before the
// start-up runs.
void RegisterAnalysesForms();
