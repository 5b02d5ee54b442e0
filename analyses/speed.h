#pragma once
// The playback-speed window "fmSpeed": a small borderless window with one track bar that sets
// how fast every animated view plays a recording. One position is remembered per measurement
// kind (model/playspeed.h), read from the main settings file at creation and written, when
// that file exists, as the window closes.
//
// Animated views register a setter that receives the timer interval and the images per tick
// (the analysis host, the video page, the butterfly; later views add themselves the same way).
//
// Ownership: a top-level tool window owned by its Qt parent; fmSpeed points at the instance
// the start-up created.
#include "model/playspeed.h"

#include <QWidget>

#include <functional>
#include <vector>

class QSlider;
class TOpenMeasurement;

class TfmSpeed : public QWidget {
    Q_OBJECT
public:
    // Reads the positions from `iniFile` (the main settings file).
    TfmSpeed(TOpenMeasurement& measurement, const QString& iniFile, QWidget* parent = nullptr); // FormCreate
    ~TfmSpeed() override;
    TOpenMeasurement& Measurement; // the open measurement whose rate the speeds are of

    QSlider* tbSpeed;
    TSpeedPositions tabSpeed{};
    int CurType = 0;
    int nbIncTimer = 1;
    // The frame rate of the current measurement; negative: no current measurement.
    int Frequency() const;

    using TAnimatedView = std::function<void(int intervalMs, int nbIncTimer)>;
    void AddAnimatedView(TAnimatedView view);

    // Shows the kind's remembered position (kind 0 changes nothing).
    void InitSpeed(int typeacq);
    // The timers of every animated view from the bar's position.
    void tbSpeedChange();
    // The interval given last (0 before any).
    int Interval() const { return interval_; }

signals:
    void Closed();

protected:
    void hideEvent(QHideEvent* e) override; // FormClose

private:
    QString iniFile_;
    std::vector<TAnimatedView> views_;
    int interval_ = 0;
};

inline TfmSpeed* fmSpeed = nullptr;
