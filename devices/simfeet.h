#pragma once
// The feet the simulated platforms measure: real foot shapes drawn from the MUN104 plantar
// pressure template (devices/mun104/, MIT licence), the left foot as the template gives it
// and the right foot its exact mirror, resampled to the plate's sensor pitch and sized to a
// real foot.
//
// Plate images are rows x cols cells of pitchX x pitchY mm, row 0 at the front of a plate
// (a standing patient's toes towards row 0, the left foot on the left half). A walker crosses a
// plate, as a walkway, along its X axis: towards growing columns, the walker's left towards the
// first rows. A step on a plate therefore lies along the rows, heel on the left and toes on the
// right, and the program turns it upright when it stores it.
//
// A cell's raw value is its pressure in units of kRawUnit g/cm² in a standing image (so 255 is
// 2.55 kg/cm², the range of quiet standing) and of kStepRawUnit g/cm² in a step, a pass, a walk
// or a run (255 is 10.2 kg/cm², about 1000 kPa, the range of walking peaks): a plate records
// a moving patient at a quarter of its standing gain. Every image's raw sum is the vertical
// force of the moment: the body weight when standing, the double-humped force of a step while
// walking. Cells saturate at 254.
//
// The feet are those of a healthy adult:
// - standing, the whole plantar surface of the template touches the plate, the heel carrying
//   about half of each foot's load, the forefoot about 30 %, the midfoot and the toes the rest
//   (Cavanagh, Rodgers and Iiboshi 1987): the footprint's arch index is about 0.23, where
//   healthy adults measure 0.21 to 0.26 (Cavanagh and Rodgers 1987; Wong et al. 2012);
// - walking, the load rolls from the heel over the midfoot to the metatarsal heads and the
//   toes, the peak pressures (as the program shows them, its pressures scaled to the body
//   weight at the step's highest force) about 400 kPa under the heel and 700 kPa under the
//   metatarsal heads, in the published barefoot ranges (Shorten et al. 1989);
// - the stance lasts 61 % of the gait cycle, so that each double support lasts 11 % of it.
//
// Every image is a function of time alone: what a board, a plate or a walkway sends for
// its image i at f Hz is the image at i / f seconds.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// What the simulated patient does: the [Simulation] section of the main settings file.
struct TSimGait {
    double WeightKg = 70;       // "Weight": body weight
    double FootLengthMm = 260;  // "FootLength": heel to toe
    double CadenceSpm = 110;    // "Cadence": steps per minute (walking)
    double StepLengthMm = 700;  // "StepLength": heel to heel of two successive steps: with the
                                // cadence a comfortable adult walk of 1.28 m/s (two whole steps
                                // on a 1.5 m walkway, as on the 1 m one)
    double SpeedKmh = 8;        // "Speed": treadmill belt speed, km/h (running)
    double RunCadenceSpm = 170; // "RunCadence": steps per minute on the treadmill
    double SwayMm = 3;          // "Sway": amplitude of the standing sway of the centre of pressure
    double StanceS() const { return 1.22 * 60.0 / CadenceSpm; } // 61 % of a walking stride
    double StepS() const { return 60.0 / CadenceSpm; }
};

// The gait of the settings file (defaults for absent or unusable keys).
TSimGait ReadSimGait(const QString& iniFile);

class TSimFeet {
public:
    static constexpr double kRawUnit = 10.0;     // g/cm² per raw unit of a standing image
    static constexpr double kStepRawUnit = 40.0; // g/cm² per raw unit of a moving foot
    // Lowest raw value a loaded sensor sends (the program's default noise filter counts a
    // cell above 5 only).
    static constexpr double kThreshold = 6.5;

    TSimFeet(TSimGait gait, int rows, int cols, double pitchX, double pitchY);

    const TSimGait& Gait() const { return gait_; }
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }

    // Quiet standing on both feet, t seconds into the recording: the whole weight, the centre
    // of pressure swaying by SwayAt(t) around its mean.
    std::vector<std::uint8_t> Standing(double t) const;
    // The designed sway of the centre of pressure at t (mm, x along the columns, y along the
    // rows), of amplitude about gait.SwayMm on each axis.
    static void SwayAt(double t, double amplitude, double& x, double& y);

    // One step on a plate, t seconds into the recording: the patient walks across the plate
    // and puts one foot in its middle, along the middle row; the foot lands heel first at
    // kStepStart, rolls over heel, forefoot and toes and leaves the plate after
    // gait.StanceS(); empty before and after.
    static constexpr double kStepStart = 0.1;
    std::vector<std::uint8_t> Step(double t, bool right) const;

    // One pass over a plate in a multiple capture, t seconds into its recording: the patient
    // walks along the plate towards growing columns (the walker's left towards the first
    // rows) and puts one foot on it, the left foot just above the middle row or the right
    // foot just below it. The recording starts on the impact, so the heel strikes at t = 0
    // and the foot rolls heel to toes over gait.StanceS().
    std::vector<std::uint8_t> Pass(double t, bool right) const;

    // A pass along a walkway, t seconds after its start: alternating steps (left first) at
    // gait.CadenceSpm, heels gait.StepLengthMm apart, the first heel kWalkStartMm from the
    // first column (the patient steps onto the walkway at its very start), as long as a whole
    // foot fits on the walkway.
    static constexpr double kWalkStartMm = 15;
    std::vector<std::uint8_t> Walk(double t) const;
    // Time at which the pass is over (the last foot left the walkway).
    double WalkDuration() const;
    // Heel strike time and heel column (mm from the walkway's start) of step k of the pass.
    double WalkStrike(int k) const { return kStepStart + k * gait_.StepS(); }
    double WalkHeelMm(int k) const { return kWalkStartMm + k * gait_.StepLengthMm; }
    int WalkSteps() const;

    // Running on a treadmill whose belt moves towards the first columns at gait.SpeedKmh:
    // alternating steps at gait.RunCadenceSpm, each foot landing heel first near the front
    // and carried back by the belt while it is down (35 % of a stride), with a flight between.
    std::vector<std::uint8_t> Run(double t) const;

    // The four parts of a foot along its length: heel, midfoot, forefoot (the metatarsal
    // heads) and toes.
    static constexpr int kParts = 4;
    using TParts = std::array<double, kParts>;
    // Share of a foot's load that each part carries at stance progress s (0 .. 1) of a walking
    // step: the heel alone at the strike, the whole foot from a tenth of the stance, the heel
    // off from 60 %, the toes at the toe-off.
    static TParts StepShares(double s);
    // Vertical force of a walking step at stance progress s (0 .. 1), in body weights.
    static double StepForce(double s);

private:
    // How pressure spreads within each part: a cell's pressure is proportional to
    // floor + (template / the part's highest template value) ^ exponent,
    // and, for a lateral bias b, times 1 + b * (lateral distance from the axis / 45 mm).
    struct TSpread {
        TParts exponent;
        TParts floor;
        TParts lateral{};
    };
    // Draws one foot: heel centre (mm), forward and medial unit vectors, the grams each part
    // carries spread over it by `spread`, with an anterior tilt of the load `tilt` (per mm);
    // the raw sum scaled to the grams in units of `rawUnit` g/cm².
    void foot(std::vector<double>& acc, double hx, double hy, double fx, double fy, double mx, double my,
              const TParts& grams, const TSpread& spread, double tilt, double rawUnit) const;
    // A walking foot at stance progress s carrying `grams` in all.
    void stepFoot(std::vector<double>& acc, double hx, double hy, bool right, double s, double grams) const;
    std::vector<std::uint8_t> finish(const std::vector<double>& acc) const;

    TSimGait gait_;
    int rows_, cols_;
    double px_, py_;
    double scale_;        // mm per template cell
    double tiltGain_;     // anterior tilt per mm of sway (see Standing)
    double medialOffset_; // medial offset of a standing foot's centre of pressure from its axis, mm
};
