#pragma once
// The ports of the specialised analysis screens: the calls they make to other parts of the
// program (the reports that print them, the analysis host's pages and redraw, the acquisition
// page's dynamic save). The program sets them when it is assembled (program/analysesports.cpp,
// program/reportforms.cpp) and lists them in ProgramHookStates(); nothing else sets them but
// the tests. An empty port means "not there": the command that uses it stays disabled.
#include "model/hookstate.h"

#include <QPoint>
#include <QString>
#include <functional>

class TfmAnaScan;
class TfmBalance;
class TfmMosaiq;
class TfmMultitrack;
struct TButterflyPrint;
struct TDynFeet;
struct TRealSizeRequest;

struct TAnalysesPorts {
    // The walkway screen's buttons: the host's butterfly and mosaic pages.
    std::function<void()> WalkwayButterfly;
    std::function<void()> WalkwayMosaic;
    // Stores two footprints as a new dynamic measurement at the source's frame rate with that
    // note (the acquisition page's dynamic save, which frees the source measurement: the port
    // is given its frame rate, never the source itself); false when nothing was stored. The
    // walkway screen and the running views convert through it.
    std::function<bool(TDynFeet& feet, int freq, const QString& note)> SaveAsDynamic;
    // The iso-level window: a level changed redraws the active analysis screen (and the
    // medio-lateral pages in view); the window opens under the host's load button (its screen
    // position, bottom-left corner).
    std::function<void()> IsoRedraw;
    std::function<QPoint()> IsoLoadButtonOrigin;
    // The prints of the screens (the report module): the scan page's static report, the
    // butterfly's, the balance sheet, the mosaic, the real-size cut-out, the multiple walkway
    // capture's selected pass, the running per-step report and the zone page's report of a
    // zone kind.
    std::function<void(TfmAnaScan&)> PrintScan;
    std::function<void(const TButterflyPrint&)> PrintButterfly;
    std::function<void(TfmBalance&)> PrintBalance;
    std::function<void(TfmMosaiq&)> PrintMosaic;
    std::function<void(const TRealSizeRequest&)> PrintRealSize;
    std::function<void(TfmMultitrack&)> PrintMultitrack;
    std::function<void()> PrintRunSteps;
    std::function<void(int kelZone)> PrintZone;

    // Every port above with whether it is set, named "AnalysesPorts.<port>".
    THookStates States() const {
        return {PORT_STATE("AnalysesPorts", WalkwayButterfly),
                PORT_STATE("AnalysesPorts", WalkwayMosaic),
                PORT_STATE("AnalysesPorts", SaveAsDynamic),
                PORT_STATE("AnalysesPorts", IsoRedraw),
                PORT_STATE("AnalysesPorts", IsoLoadButtonOrigin),
                PORT_STATE("AnalysesPorts", PrintScan),
                PORT_STATE("AnalysesPorts", PrintButterfly),
                PORT_STATE("AnalysesPorts", PrintBalance),
                PORT_STATE("AnalysesPorts", PrintMosaic),
                PORT_STATE("AnalysesPorts", PrintRealSize),
                PORT_STATE("AnalysesPorts", PrintMultitrack),
                PORT_STATE("AnalysesPorts", PrintRunSteps),
                PORT_STATE("AnalysesPorts", PrintZone)};
    }
};

// The ports of the run.
inline TAnalysesPorts AnalysesPorts;
