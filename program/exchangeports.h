#pragma once
// The ports of the exchange (exchange/ports.h) wired onto the windows beside and above it: the
// analysis host's pictures, videos and image for the recipe export, the current rows, the
// waiting windows, the event loop, the messages of the main window and of the exchange's
// dialogs, the options' values and the main tables for the phone synchronisation.

class TfmAnalyse;
class TfmVantriMain;

// Sets the ports above: those of the analysis host onto `host` (left empty when it is null),
// the main window's messages onto `main` (left empty when it is null). The exchange's
// registration calls it when the start-up makes its windows, after RegisterProgramForms has
// emptied the ports; the export tests call it on their own host.
void WireExchangePorts(TfmAnalyse* host, TfmVantriMain* main);
