#pragma once
// The open measurement of the run: the one measurement the acquisition page fills, the
// analysis screens show, and the reports, comparison and exports of the loaded measurement
// read. TOpenMeasurement owns it and keeps its kind with it, so the typed accessors answer
// from the kind, never by guessing with casts. It also holds the values computed once from it
// that the user shapes on a screen and the reports and workbooks read (the zone analyses, the
// running views);
// they are emptied whenever the measurement is cleared or replaced.
//
// Ownership: the owner holds the measurement (std::unique_ptr); what the accessors return
// refers to it without owning it and is freed when it is cleared or replaced.
// OpenMeasurement() is the owner of the run.
#include "model/acquisition.h"
#include "results/dynphases.h"
#include "results/mosaicpicture.h"

#include <QSize>
#include <QString>

#include <memory>

// Shown when the note of the measurement could not be stored (before a print: nothing is
// printed).
inline constexpr const char* kMsgNoteNotSaved = QT_TRANSLATE_NOOP(
    "TOpenMeasurement", "La note de la mesure n'a pas pu être enregistrée : l'impression est annulée.");

struct TDynView;
struct TRunValues;
struct TZoneValues;

// How the analysis screens show the open measurement, as the user set it there: the image
// shown, the axes of the pictures, the images each animation tick advances, the split line of
// the posture picture, the gait and maximum lines of the dynamic and walkway pictures, and what
// the mosaic shows. The comparison draws its measurements and the workbooks take their values
// with the same choices; without an analysis screen every switch is off, a tick advances one
// image, the maximum image is the one shown and the split line is halfway. The mosaic's choices
// belong to the measurement they were made on: they are emptied with it.
struct TViewChoices {
    int CurImage = 0; // 1..N a frame, N + 1 the maximum image; 0: none chosen (the maximum image)
    bool DisplayAxe = false, DisplayDiaPos = false, DisplayHorPos = false;
    int SpeedStep = 1;
    double PostureSplit = 0.5; // height of the posture picture's split line, as a share
    double StaticSplit = 0.5;  // the same on the static picture
    int PostureGraph = 0;      // the posture curves shown: 0 the deviations, 1 the instability
    int PlateMajor = 0;        // the configured plate's major type the posture curves are scaled for
    bool DynGaitLine = false, DynMaxLine = false;
    int DynImageLeft = 0, DynImageRight = 0; // the images of the dynamic feet; 0: the host's image
    bool DynPhases = false;                  // the gait phases drawn over the dynamic feet
    bool WalkGaitLine = false, WalkMaxLine = false;
    TMosaicChoices Mosaic; // the mosaic's page, chosen images and key times
    // Width-to-height ratio of the picture shown; 0: none shown (the maximum image's own).
    float PropSample = 0;
    // The walkway screen's curve kind (0 forces, 1 surfaces, 2 mean, 3 maximum pressures) and
    // the size of its contact-time diagram (empty: no screen shows it).
    int WalkCurve = 0;
    QSize WalkDiagramSize;
};

class TOpenMeasurement {
public:
    TOpenMeasurement();
    TOpenMeasurement(const TOpenMeasurement&) = delete;
    TOpenMeasurement& operator=(const TOpenMeasurement&) = delete;
    ~TOpenMeasurement();

    // The measurement (null when none) and its type letter ("S", "D", "P", "T", "R"; empty
    // when none).
    TAcquisition* Get() const { return current_.get(); }
    const QString& Code() const { return code_; }
    bool IsOpen() const { return current_ != nullptr; }

    // The measurement when it is of that kind, else null.
    TAcqStatique* Static() const;
    TAcqDynamique* Dynamic() const;
    TAcqPosturo* Posture() const;
    TAcqTrack* Walkway() const; // walkway (and treadmill used as a walkway) recording
    TAcqRunning* Running() const;

    // The zone analyses of the measurement (results/zoneviews.h): empty views until computed.
    // The object stays the same for the owner's life, so a screen may keep a reference to it.
    TZoneValues& Zones() const { return *zones_; }
    // What the dynamic screen shows of the measurement (results/dynview.h), the same way.
    TDynView& DynView() const { return *dyn_; }
    // The running views of the measurement (results/runview.h), the same way.
    TRunValues& Runs() const { return *runs_; }

    // The gait phases of the open dynamic measurement (left, right) as its screen read them from
    // the stored row; all 0 until read, and again once the measurement is cleared or replaced.
    std::array<TPhaseTimes, 2>& Phases() { return phases_; }
    const std::array<TPhaseTimes, 2>& Phases() const { return phases_; }

    // The screens' view choices; they outlive the measurements.
    TViewChoices& Choices() { return choices_; }
    const TViewChoices& Choices() const { return choices_; }

    // Frees the measurement; every accessor answers null.
    void Clear();
    // Takes `acq` as the open measurement (null: Clear).
    void Install(std::unique_ptr<TAcquisition> acq);
    // Replaces the measurement by an empty one of the kind AcqCode. Throws AcqCodeError for
    // another code, leaving no open measurement.
    void InitFromType(const QString& AcqCode);
    // Fills the open measurement from the current row of gTblAcquisition
    // (TgAcquisition::LoadFromDB). Throws std::runtime_error without an open measurement.
    void LoadFromDB();
    // InitFromType(TYPE of the current row), then LoadFromDB. When the payload cannot be
    // read, the previous measurement stays open and PayloadError is thrown; an unknown type
    // leaves none open and throws AcqCodeError.
    void InitFromDB();
    // Writes the compressed payload of the open measurement into DATA of the current row and
    // posts it. Throws std::runtime_error without an open measurement.
    void SaveToDB();

private:
    std::unique_ptr<TAcquisition> current_;
    QString code_;
    std::unique_ptr<TZoneValues> zones_;
    std::unique_ptr<TDynView> dyn_;
    std::unique_ptr<TRunValues> runs_;
    std::array<TPhaseTimes, 2> phases_{};
    TViewChoices choices_;
};

// The owner of the run's open measurement.
TOpenMeasurement& OpenMeasurement();

// Columns / rows of the pictures of the open measurement: its static image, its left foot's
// maximum image, its recording's maximum image, 2 for a treadmill recording; 1 when there is
// none.
double PictureAspect(const TOpenMeasurement& open);
