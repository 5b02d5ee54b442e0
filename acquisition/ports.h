#pragma once
// The ports of the acquisition side: the calls the acquisition page and the multiple dynamic
// capture window make to the screens, reports and exports above them (the analysis host's
// static screen, the scan page, the multiple-pass walkway window, the automatic export, the
// capture window's print, butterfly and zoom views). The program sets them when it is
// assembled (program/acquisitionports.cpp, program/reportforms.cpp,
// program/exchangeforms.cpp) and lists them in ProgramHookStates(); nothing else sets them but
// the tests. An empty port means "not there": the page goes without it and the command that
// uses it stays disabled. The page's calls to the main window and the record pages (busy mode,
// page change, loading the new row, the day's examination, the layout) and the recording's
// question to the options are ports too (program/acquisitionports.cpp); what the page asks of
// the platform configuration and of its parameters dialog, the acquisition's own windows, is
// the page's own wiring (TAcquiHooks, acquisition/acqui.h).
#include "model/hookstate.h"

#include <QString>
#include <functional>
#include <memory>

class TfmAcqui;
class TfmXAcqDyn;
class TSampleList;
struct TMultiDynSheet;

struct TAcquisitionPorts {
    // After a dynamic or walkway measurement in simple mode: the analysis host's static screen.
    std::function<void()> ShowStaticScreen;
    // The scan page opened on the new static measurement (the type chooser asked for a scan).
    std::function<void()> ScanAfterStatic;
    // The multiple-pass walkway window, shown over the page once the parameters are given; it
    // captures through CaptureTrackPass, stores through StoreTrackPass, and calls `finished`
    // with the pass left to the page (null: nothing more to store) and the window's note.
    std::function<void(TfmAcqui& page,
                       std::function<void(std::unique_ptr<TSampleList> pass, const QString& note)> finished)>
        MultiTrack;
    // Automatic export of a measurement just stored (its type letter; the new row is the current
    // MESURE row), once the row is committed.
    std::function<void(const QString& type)> AutoExport;
    // The multiple dynamic capture window: the print of its comparison sheet (unset: printing
    // is not offered), the butterfly diagram of its captures shown modally (unset: the
    // "Papillon" button is disabled), and the zoom view of capture n of a foot (1 left,
    // 2 right; a window created while it is set takes it as its ZoomView).
    std::function<void(const TMultiDynSheet&)> PrintMultiDyn;
    std::function<void(TfmXAcqDyn&)> ShowCaptureButterfly;
    std::function<void(TfmXAcqDyn&, int foot, int n)> ShowCaptureZoom;
    // The main window: busy mode while a measurement runs (navigation, toolbar, menus and the
    // board's sleep timer), and a page brought up (its page button checked and the page
    // loaded).
    std::function<void(bool busy)> SetBusy;
    std::function<void(int page)> ShowPage;
    // The new row loaded into the analysis with its image count (the browser's ChangeMesure);
    // `opened`: the open measurement already is the new row's, as a load gives it (the save made
    // it from its payload in memory), so nothing has to be read back.
    std::function<void(int nbImages, bool opened)> ChangeMesure;
    // The day's examination: a new examination dated today for the current patient, stored.
    std::function<void()> NewExamen;
    // The page may not be laid out now (main window minimised or being arranged).
    std::function<bool()> RefuseResize;
    // The video recording: whether the configured interface is an acquisition board (the
    // options show its page), whose drivers send the first impact in ms since the capture
    // start rather than a tick count.
    std::function<bool()> BoardSendsOffsets;

    // Every port above with whether it is set, named "AcquisitionPorts.<port>".
    THookStates States() const {
        return {PORT_STATE("AcquisitionPorts", ShowStaticScreen),
                PORT_STATE("AcquisitionPorts", ScanAfterStatic),
                PORT_STATE("AcquisitionPorts", MultiTrack),
                PORT_STATE("AcquisitionPorts", AutoExport),
                PORT_STATE("AcquisitionPorts", PrintMultiDyn),
                PORT_STATE("AcquisitionPorts", ShowCaptureButterfly),
                PORT_STATE("AcquisitionPorts", ShowCaptureZoom),
                PORT_STATE("AcquisitionPorts", SetBusy),
                PORT_STATE("AcquisitionPorts", ShowPage),
                PORT_STATE("AcquisitionPorts", ChangeMesure),
                PORT_STATE("AcquisitionPorts", NewExamen),
                PORT_STATE("AcquisitionPorts", RefuseResize),
                PORT_STATE("AcquisitionPorts", BoardSendsOffsets)};
    }
};

// The ports of the run.
inline TAcquisitionPorts AcquisitionPorts;
