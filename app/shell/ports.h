#pragma once
// The ports of the application shell: what the main window, its start-up and its pages ask of
// the windows and modules of the rest of the program (acquisition, analysis, comparison and
// report pages, coupling files, video capture, platform set-up). The program sets them
// (program/shellhooks.cpp, program/exchangeforms.cpp), and nothing else but the tests. What the
// shell's own windows answer (the record pages, the options dialog) is no port: the main window
// asks them itself (app/shell/formwiring.h). An empty port means "not there", and the shell
// then behaves as if the feature were off.
#include "model/hookstate.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TfmVantriMain;

struct TShellHooks {
    // An acquisition is running (the main window asks the record pages' editing first).
    std::function<bool()> EditInProgress;
    // Coupling files of practice software in a folder: true when something was processed.
    std::function<bool(const QString& folder)> CheckExchangeFile;
    // A new measurement on the acquisition page (TfmAcqui.B_NewClick).
    std::function<void()> StartNewMeasurement;
    // Video-synchronised recording in progress (the acquisition page's EnrVideoSynch): the
    // private message of practice software is then not handled, and the plate's start, stop
    // and first-impact broadcasts go to the video recording's handlers below. Those three are
    // optional: the video recording receives the broadcasts from the message bus itself, and
    // forwarding them here as well would count each first impact twice.
    std::function<bool()> VideoSyncRecording;
    std::function<void(qint64)> RecSynchro;
    std::function<void()> StartTWCapture;
    std::function<void()> StopTWCapture;
    // Board sleep command when the plate is initialised on Wi-Fi; nullopt when it does not
    // apply (no plate, USB, option off). `atClose` asks with the close-time option.
    std::function<std::optional<int>(bool atClose)> PlateSleep;
    // Page-specific preparation of the other subsystems' pages when a page is shown (after
    // the record pages' own, which the main window runs first), and leaving the analysis host.
    std::function<void(int page)> PreparePage;
    std::function<void()> LeaveAnalysis;
    // The expert or simple layout was applied (after the main window and the record pages):
    // the other pages re-evaluate theirs. Chain a previous hook when replacing it.
    std::function<void(bool expert)> ExpertLayoutChanged;
    // The splash creates the platform set-up (it owns it: `splash` is its parent), which
    // initialises the configured plate and is shown modally when the saved choices are
    // incomplete.
    std::function<void(QWidget* splash)> CreatePlateConfig;
    // Platform caption of the splash (board, matrix, interface), from the platform set-up.
    std::function<QString()> PlateCaption;
    // The report composer page and its print module, made at the page's first showing (after
    // every other window: its "Ajouter" chooses in the measurement browser).
    std::function<void(TfmVantriMain&)> CreateReportComposer;

    // Every hook above with whether it is set.
    THookStates States() const;
};

// The hooks of the run.
extern TShellHooks ShellHooks;
