#pragma once
// Registers the acquisition side's windows with the start-up sequence. Called once by the
// program before the start-up runs; the program wires the shell's, the options' and the
// browser's hooks to them (program/shellhooks.cpp).
// The windows show (or fill) `measurement`, the run's open measurement.
class TOpenMeasurement;
void RegisterAcquisitionForms(TOpenMeasurement& measurement);

// The two halves: the platform configuration and acquisition parameters, and the acquisition
// page with its capture and saving.
void RegisterPlateConfigForms();
void RegisterAcquisitionPageForms(TOpenMeasurement& measurement);
