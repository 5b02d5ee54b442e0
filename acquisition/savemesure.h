#pragma once
// Storing a finished measurement: the preparation of each kind's recording (cropping,
// rescaling, turning, centring, the assembly of the two halves of a 40 x 20 static capture),
// the plate code stored with it, and the new MESURE row with its payload and media.
//
// A save is one transaction of the database module: the row, its payload (written again when
// the work after the first write changes the measurement) and its media columns are committed
// together or not at all. A media column is written only once its
// file has been copied into the movies folder; the temporary recording it came from is
// deleted only after the commit. On failure the MESURE cursor is read again and the error
// is thrown.
//
// Nothing here knows a window: the acquisition page gathers the values of the parameters
// and of the configuration into TMesureValues and calls these functions.
#include "model/acquisition.h"
#include "results/openmeasurement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TF_Data;

// The kinds of stored measurement as the plate code rules tell them apart.
enum class TMesKind { Static, Static40x20, Dynamic, Posture, Walkway, Running };

// The plate code stored in ID_PLA. `configured` is the configured type code, `major` and
// `nbCapX` those of the active plate; `cropWidth` is the width a walkway posture recording
// was cropped to (64 or 128). A static or posture measurement on the walkway (major 14)
// gets 1483 (posture: 1482 unless cropped to 64 columns); a static, posture or dynamic one
// on a 32-column board of major 16 gets 810; every other case the configured code.
int StoredPlateCode(TMesKind kind, int configured, int major, int nbCapX, int cropWidth = 0);

// The type letter stored in TYPE.
QString TypeLetter(TMesKind kind);

// A video recorded in step with the capture, to be copied into the movies folder under
// the new key ("media<key>l.avi" / "media<key>r.avi"); its first-impact offset in 100-ns
// units goes into FLAG1 or FLAG2 (-1, not synchronised, when it does not fit in 32 bits).
struct TMediaFile {
    QString source;
    TFoot foot = tfLeft;
    qint64 offset = 0;
};

// Everything a new MESURE row takes besides the measurement object.
struct TMesureValues {
    int idPla = 0;
    int nbImage = 0;
    int duree = 0; // ms
    int frequence = 0;
    QString note;
    int vitesse = 0; // m/h, stored with a running measurement only
    std::vector<TMediaFile> media;
    QString moviesFolder; // VideoPath
    // Not ports: what the caller gives one save.
    // Work on the open measurement before its payload is built (turning, centring), run with
    // the building on the worker thread of the save: it may change the measurement's
    // recordings, nothing else.
    std::function<void()> prepare;
    // Told on the calling thread while the save runs (every 50 ms, and once at its end): the
    // images saved so far out of all.
    std::function<void(int done, int total)> progress;
};

// Runs between the first write of the payload and the commit (the automatic export sees
// the measurement at this point); empty: nothing.
using TAfterFirstWrite = std::function<void()>;

// Appends the row of `kind` under the current EXAMEN row of `data`, writes the payload of
// `measurement`, the open one (Get(), which must be of that kind), places the media,
// runs `afterWrite` (which may change the measurement and call TgAcquisition::SaveToDB
// again) and commits. The new row is then the current MESURE row; returns its key. Throws
// std::runtime_error when there is no current examination, no current measurement of the
// kind, or the database refuses a write; nothing is then stored. A medium that could not be
// placed is left where it was, its columns stay empty, and the reason goes to mediaFailures.
//
// The whole save runs beside the calling (GUI) thread, which keeps serving its events except
// the user's input: the preparation (values.prepare) and the payload are made first, then the
// row is written in one transaction on the database module's write thread (dbwriter.h), which
// runs `afterWrite` too (TgAcquisition's writes then go to the new row). The caller keeps the
// windows from changing the measurement or starting another save meanwhile (a save started
// inside another throws std::runtime_error). The module's MESURE table reads its rows again at
// the end.
//
// Once committed, `measurement` is replaced by the one a load of the new row gives
// (frames, derived images, results), made on the write thread from the payload in memory;
// `opened` then says true, and the screens may show it without reading the row back. When that
// could not be made, the open measurement stays as the preparation left it and `opened` says
// false.
QVariant StoreMesure(TF_Data& data, TOpenMeasurement& measurement, TMesKind kind, const TMesureValues& values,
                     const TAfterFirstWrite& afterWrite = {}, QStringList* mediaFailures = nullptr,
                     bool* opened = nullptr);
// Opens the database module's write thread and its connection ahead of a save, and compiles
// there the statements a save runs, without waiting, so that the first save of a run does not
// pay for them; with `payloadBytes` the room of a payload of that size is made ready there too.
void WarmStoring(TF_Data& data, std::size_t payloadBytes = 0);
// Room enough for the payload of `frames` images of cols x rows cells (each with its header).
inline std::size_t PayloadRoom(int frames, int cols, int rows) {
    return std::size_t(std::max(frames, 0)) *
               (std::size_t(std::max(cols, 0)) * std::size_t(std::max(rows, 0)) + 64) +
           4096;
}
// A StoreMesure call is running (its payload being made while events are served).
bool StoringMesure();

// Copies source to target through a temporary name beside it, checks the copy's bytes against
// the source, then replaces target. False, with the reason, when any step failed (target
// unchanged, nothing left behind).
bool PlaceVerifiedCopy(const QString& source, const QString& target, QString& why);

// ---- Preparation of the recordings ----

// Static image: on the walkway cropped to 64 columns starting at its active area and
// centred across (the screens divide the feet at the middle column); centred both ways when
// asked.
void PrepareStatic(TSample& image, bool walkway, bool autoCenter);
// Posture recording: on the walkway cropped (the new width, 64 or 128, is returned) and
// centred across, on other plates rescaled so that its highest value becomes 255 (0
// returned); centred both ways when asked.
int PreparePosture(TSampleList& list, bool walkway, bool autoCenter);
// Both feet of a dynamic measurement brought to 255: each to its own maximum when
// `eachFoot` (the option CalibratePiedDyn), else both by the factor of the higher one.
void RescaleFeet(TAcqDynamique& acq, bool eachFoot);
// Whether a foot recording is turned a quarter to the left: the centre of pressure of the
// last loaded frame lies right of the first frame's, or the two cannot be compared. An
// empty recording compares two zero points and is turned to the right.
bool TurnsLeft(const TSampleList& foot);
// Turns each foot by that rule and/or centres both, as asked.
void OrientFeet(TAcqDynamique& acq, bool doRotate, bool doCenter);
// The 40 x 40 static image of the two halves of a 40 x 20 plate (C columns, R rows each):
// cell i * C + j of the first half goes to (i, C - 1 - j), of the second to
// (2R - 1 - i, j). Throws std::invalid_argument unless both halves are C x R with C = 2R
// (what the 40 x 20 plate gives).
std::unique_ptr<TSample> AssembleHalves(const TSample& first, const TSample& second);
// Turns a walkway or treadmill recording half a turn when it was walked the other way:
// treadmill on and the plate on the right side, or treadmill off and the active area of
// the first frame starting right of the plate's middle (left column > nbCapX div 2).
bool TurnTrackIfNeeded(TSampleList& list, bool tapisOn, bool rightSide, int nbCapX);
