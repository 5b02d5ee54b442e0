#pragma once
// Registers the print module with the start-up sequence (created before the other print
// modules) and wires the preview option. Called once by the program before the start-up runs.
void RegisterReportForms();

// The mosaic's and the butterfly's print buttons fill and print their report.
void ConnectMosaicAndButterflyPrint();
