#pragma once
// The medium side of the video tab: a video played through Qt Multimedia (TVideoPlayback),
// and the picture control that shows a still picture or the video's current frame with the
// grid and whatever the light measuring palette draws over it (TMediaView).
//
// Positions are in 100-ns units, as the stored offsets are. Loading is asynchronous: Loaded
// or Failed follows Open. While a video plays, its position arrives through the player's own
// notifications (no polling). The player, and Qt Multimedia with it, is made when the first file
// is opened. When Qt Multimedia's backend cannot be loaded, no player exists and every file
// fails with the reason (Unavailable()).
#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::media {
class TPlayer;
}

class TVideoPlayback : public QObject {
    Q_OBJECT
public:
    explicit TVideoPlayback(QObject* parent = nullptr);
    ~TVideoPlayback() override;

    // Starts loading a file; Loaded or Failed follows.
    void Open(const QString& path);
    // Stops and forgets the file (StopGraph).
    void Stop();
    void Play();
    void Pause();
    // Absolute positioning (100-ns units), kept within 0 .. Duration.
    void Seek(std::int64_t position);

    // A file is loaded and can be positioned (the graph is active).
    bool Active() const { return active_; }
    bool Playing() const;
    // The position last sought while the video is not playing: the player's own report moves
    // on to the frame it decoded there, sooner or later depending on the machine, and steps
    // counted from it would differ from one machine to the next. Otherwise the player's.
    std::int64_t Position() const;
    std::int64_t Duration() const;
    // The frame shown and its start time (100-ns units; -1 before the first frame).
    const QImage& Frame() const { return frame_; }
    std::int64_t FrameTime() const { return frameTime_; }
    // Frames received since the file was opened.
    int FramesShown() const { return framesShown_; }
    // Why videos cannot be played on this machine (French); empty when they can, or before the
    // first file was opened.
    const QString& Unavailable() const { return unavailable_; }

signals:
    void Loaded();
    void Failed(const QString& error);
    void FrameChanged();
    void PositionChanged();
    void EndReached();

private:
    void onFrame(const QImage& frame, qint64 startUs);
    // The player, at the first file opened.
    void MakePlayer();
    bool made_ = false;
    QString unavailable_;
    std::unique_ptr<platform::media::TPlayer> player_;
    bool active_ = false;
    bool loading_ = false;
    QImage frame_;
    std::int64_t frameTime_ = -1;
    int framesShown_ = 0;
    std::int64_t sought_ = -1; // the position last sought, until the video plays or is paused
};

class TMediaView : public QWidget {
    Q_OBJECT
public:
    explicit TMediaView(QWidget* parent = nullptr);
    // The still picture or the current video frame, stretched over the control.
    QImage Picture;
    // White grid over the picture (B_Grille).
    bool Grid = false;
    // Not ports: callbacks of the view that its owner (the video page or a tool) sets.
    // Drawn last, over the picture and the grid (the light measuring tools).
    std::function<void(QPainter&)> Overlay;
    std::function<void(QPoint)> MouseDown, MouseMove;
    // The picture as shown, with the grid and the overlay, at the control's size.
    QImage Rendered();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void render(QPainter& p);
};
