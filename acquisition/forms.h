#pragma once
// Registers the acquisition side's windows with the start-up sequence and wires the shell's
// plate hooks. Called once by the program before the start-up runs.
void RegisterAcquisitionForms();

// The two halves: the platform configuration and acquisition parameters, and the acquisition
// page with its capture and saving.
void RegisterPlateConfigForms();
void RegisterAcquisitionPageForms();
