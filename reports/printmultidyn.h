#pragma once
// The comparison sheet of the multiple dynamic capture (ppMultiDyn): the selected capture of
// each foot and the curves of each foot's captures, under the compact frame with the patient
// strip. Built in memory from the pictures the capture window hands over.
#include "reports/printcore.h"
#include "reports/printreferto.h"
#include "results/multidynsheet.h"

// The report of a sheet: pictures "ppLeft", "ppRight", charts "ppChartPG", "ppChartPD".
TReport MultiDynReport(const TMultiDynSheet& sheet, const TReportData& data, const TReportOptions& options);
// Prints the sheet for the current rows with the options of the run (DoPrint).
void PrintMultiDynSheet(const TMultiDynSheet& sheet);
