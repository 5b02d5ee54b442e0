#pragma once
// The ports of the exchange: the calls its exports, imports and dialogs make to the subsystems
// beside and above it (the analysis host's pictures, videos and image for the recipe export,
// the current rows, the waiting windows, the event loop, the main window's and the dialogs'
// messages to the user, the options' values and the main tables after a phone's import). The
// program sets them when it is assembled (program/exchangeports.cpp) and lists them in
// ProgramHookStates(); nothing else sets them but the tests. An empty port means "not there":
// the export goes without it (no picture, no video, no message, no waiting window).
//
// What the immediate caller gives one run (the progress and cancel calls of an archive export
// or import, a picture's frames, a workbook's sheet callback) is not a port: it stays an
// argument or a member of the object made for that run.
#include "app/core/syncpatient.h"
#include "exchange/exportfiles.h"
#include "model/globals.h"
#include "model/hookstate.h"

#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

// The calls of one recipe run's waiting window, returned by the port that shows it. Not ports:
// they belong to that window and go with it.
struct TExportWaiting {
    // Items of the recipe done out of the run's items (0 of N when it starts).
    std::function<void(int done, int total)> Progress;
    // True when the user asked to stop: the run stops before its next item and writes nothing
    // (optional).
    std::function<bool()> Cancelled;
    // Closes the window at the end of the run.
    std::function<void()> Close;
};

struct TExchangePorts {
    // The recipe export's texts: the current PATIENT, EXAMEN and MESURE rows.
    std::function<TExportRecord()> Record;
    // Draws image `image` (1..N, N + 1 the maximum image) of the loaded measurement for a foot
    // at `size` in draw mode `mode` into `file` (bitmap for ".bmp", JPEG otherwise); false when
    // nothing was written. Drawn by the analysis host.
    std::function<bool(int image, QSize size, TFoot foot, TDrawModes mode, const QString& file)> Picture;
    // The video of the loaded recording for a foot, written by the analysis host; throws on
    // failure.
    std::function<void(const QString& file, TFoot foot)> Video;
    // The analysis host's current image, its sample proportion, and whether the running
    // measurement shows its track view.
    std::function<int()> CurImage;
    std::function<float()> PropSample;
    std::function<bool()> TrackView;
    // Shows the recipe run's waiting window with `message` and returns its calls.
    std::function<TExportWaiting(const QString& message)> Waiting;
    // Lets the program's windows draw while an export works.
    std::function<void()> ProcessEvents;
    // A message for the user in the main window: the recipe export's ("Syntax Error; File:
    // ...", a failed export), the online export's and the phone synchronisation's.
    std::function<void(const QString&)> ShowMessage;
    // A message for the user over one of the exchange's dialogs (the archive export and import
    // wizards, the measurement workbook).
    std::function<void(QWidget& dialog, const QString&)> DialogMessage;
    // The online export's waiting window with its text, shown while the service is called;
    // `cancel` is for its "Annuler" button and stops the call in flight. Then closed.
    std::function<void(const QString& text, std::function<void()> cancel)> ShowOnlineWaiting;
    std::function<void()> CloseOnlineWaiting;
    // The phone synchronisation's import: the options' "AutoCenter" and current user key, and
    // the main window's tables refreshed after it.
    std::function<bool()> SyncAutoCenter;
    std::function<QVariant()> SyncCurrentUser;
    std::function<void()> AfterSyncImport;
    // The phone synchronisation's patient picker over its window `over`: which patient of the
    // practice receives the phone's patient of `row` (read when the picker shows), an existing
    // one or a new one made from the phone's data (`newPatient`: the row has none yet). True on
    // OK, with the chosen patient's names. Unset: nothing is picked.
    std::function<bool(QWidget& over, const std::function<TSyncPatientRow()>& row, bool newPatient,
                       QString& nom, QString& prenom)>
        PickSyncPatient;
    // The phone synchronisation's waiting window while its `total` patients are imported.
    std::function<TExportWaiting(const QString& message, int total)> ImportWaiting;
    // The configured plate's major type (the posture curves' scale of the measurement workbook);
    // unset: 0, none.
    std::function<int()> PlateMajorType;

    // Every port above with whether it is set, named "ExchangePorts.<port>".
    THookStates States() const {
        return {PORT_STATE("ExchangePorts", Record),
                PORT_STATE("ExchangePorts", Picture),
                PORT_STATE("ExchangePorts", Video),
                PORT_STATE("ExchangePorts", CurImage),
                PORT_STATE("ExchangePorts", PropSample),
                PORT_STATE("ExchangePorts", TrackView),
                PORT_STATE("ExchangePorts", Waiting),
                PORT_STATE("ExchangePorts", ProcessEvents),
                PORT_STATE("ExchangePorts", ShowMessage),
                PORT_STATE("ExchangePorts", DialogMessage),
                PORT_STATE("ExchangePorts", ShowOnlineWaiting),
                PORT_STATE("ExchangePorts", CloseOnlineWaiting),
                PORT_STATE("ExchangePorts", SyncAutoCenter),
                PORT_STATE("ExchangePorts", SyncCurrentUser),
                PORT_STATE("ExchangePorts", AfterSyncImport),
                PORT_STATE("ExchangePorts", PlateMajorType),
                PORT_STATE("ExchangePorts", PickSyncPatient),
                PORT_STATE("ExchangePorts", ImportWaiting)};
    }
};

// The ports of the run.
inline TExchangePorts ExchangePorts;
