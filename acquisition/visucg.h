#pragma once
// TfmVisuCG: the "Visu CG" tab of the acquisition page (instance fmVisuCG), a biofeedback
// screen that traces the patient's centre of pressure live on a blank surface, optionally
// with the centres of the left and right halves, and warns (picture and sound) when the
// trace leaves a target rectangle drawn with the mouse. Nothing is stored.
//
// The page owns the screen (a child of its tab). The screen reads the page's live frame
// SampleRT and starts and stops the page's continuous acquisition; the plate is checked (and
// re-initialised through the page's hook) before the screen enters running mode, so a plate
// that cannot start leaves the screen stopped and usable.
//
// The target rectangle is kept normalised (left <= right, top <= bottom) whichever way it
// was dragged.
#include "acquisition/alarmsound.h"
#include "model/drawcontext.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class TfmAcqui;

// Which warning a trace point raises against a target: the first side it is beyond, in the
// order left, right, up, down; none inside (bounds included) or without a target.
enum class TCgWarning { None, Left, Right, Up, Down };
TCgWarning CgWarning(QPoint p, const QRect& target, bool defined);

// The rectangle between two corners, whatever their order (bounds included).
QRect NormalisedTarget(QPoint a, QPoint b);

// The trace surface's size for a panel of `panel` size with the surface at `top`: width - 30
// by height - top - 40, reduced to the ratio of a cols x rows plate that is not square,
// else to a square; nullopt when either is negative. `left` is where it is placed.
struct TVisuCGLayout {
    int left = 0, width = 0, height = 0;
};
std::optional<TVisuCGLayout> VisuCGLayout(QSize panel, int top, int cols, int rows);

class TfmVisuCG : public QWidget {
    Q_OBJECT
public:
    TfmVisuCG(TfmAcqui& page, QWidget* parent);
    ~TfmVisuCG() override;

    void InitCalculs();
    void Maj(bool Flag);
    void B_StartClick();
    void B_RAZClick();
    void B_RAZlimitsClick();
    // One live tick: reads a frame and draws the centre (TfmVisuCG.RunLive).
    void RunLive();
    bool Running() const;

    // The warning sound players, "AlarmAnt.wav" (out at the front or back) and "AlarmLat.wav"
    // (out at a side) of the program folder, opened at creation; "Alarme sonore" is offered
    // only when both files are there, and withdrawn when one cannot be played.
    std::unique_ptr<TAlarmSound> MediaAnt, MediaLat;

    bool MsgFeet = false;
    bool FirstDraw = true;
    bool DefRectCG = false;
    bool ButtonDown = false;
    QRect SaveRect;
    SampleDrawContext SDC_visu;
    // The trace surface's picture (what panTrace shows).
    QImage Trace;
    // The last pixel drawn and its colour (read by tests).
    QPoint LastPoint;
    QRgb LastColour = 0;

    QWidget* panTrace;
    QToolButton *B_Start, *B_RAZ;
    QLabel *WarnU, *WarnR, *WarnD, *WarnL;
    QCheckBox *cbLine, *cbLR, *cbSound;
    QPushButton* B_RAZlimits;
    QTimer* tmAcq;

    // Mouse on the trace surface (surface pixels).
    void SurfacePress(QPoint p);
    void SurfaceMove(QPoint p);
    void SurfaceRelease(QPoint p);
    // The rectangle being dragged (drawn over the trace until released).
    QRect DragRect() const { return ButtonDown ? dragRect_ : QRect(); }

    // Centre points drawn since the screen was made (read by tests).
    int Points = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The first show opens the warning sounds (Qt Multimedia is loaded then, not with the page).
    void showEvent(QShowEvent* e) override;

private:
    void Relayout();
    void Stop();
    void OpenSounds();
    bool soundsOpened_ = false;
    void SoundFailed();

    TfmAcqui& page_;
    QRect dragRect_;
    QPoint pressed_;
    QPoint pen_; // the line's pen position, kept between ticks
    int failures_ = 0;
};

// The window of the run (a value of the run, not a setting).
extern TfmVisuCG* fmVisuCG;
