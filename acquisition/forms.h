#pragma once
// Registers the acquisition side's windows with the start-up sequence and wires the shell's
// plate hooks. Called once by the program before the start-up runs; the acquisition page fills
// `measurement`, the run's open measurement.
class TOpenMeasurement;
void RegisterAcquisitionForms(TOpenMeasurement& measurement);

// The two halves: the platform configuration and acquisition parameters, and the acquisition
// page with its capture and saving.
void RegisterPlateConfigForms();
void RegisterAcquisitionPageForms(TOpenMeasurement& measurement);
