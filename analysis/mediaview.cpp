/*
 * Drives a media player and turns its callbacks into signals, and paints a picture with its grid
 * and overlay. Two flags filter what the player reports: loading_ from Open() until an answer,
 * active_ once the file is loaded; with both off, late callbacks are dropped. The view holds no
 * link to the playback, so its owner copies frames into Picture and asks for a repaint.
 */
#include "analysis/mediaview.h"

#include "model/videosync.h"
#include "platform/mediamodule.h"

#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>

TVideoPlayback::TVideoPlayback(QObject* parent) : QObject(parent) {}

void TVideoPlayback::MakePlayer() {
    if (made_) return;
    // Set before the back end is checked, so a failed check is not repeated and its reason stays
    // in unavailable_.
    made_ = true;
    unavailable_ = platform::media::Problem();
    // Without a usable back end no player is made (Qt would end the run): every file fails
    // with the reason.
    if (!unavailable_.isEmpty()) return;
    using TMediaStatus = platform::media::TPlayer::TMediaStatus;
    player_ = platform::media::Module()->MakePlayer();
    player_->FrameChanged = [this](const QImage& frame, qint64 startUs) { onFrame(frame, startUs); };
    player_->MediaStatusChanged = [this](TMediaStatus s) {
        if (s == TMediaStatus::Loaded && loading_) {
            loading_ = false;
            active_ = true;
            emit Loaded();
        } else if (s == TMediaStatus::End && active_) {
            emit EndReached();
        } else if (s == TMediaStatus::Invalid && loading_) {
            loading_ = false;
            emit Failed(player_->ErrorString());
        }
    };
    player_->ErrorOccurred = [this](const QString& text) {
        // The first error or invalid status clears loading_, so a player reporting both gives one
        // Failed.
        if (!loading_) return;
        loading_ = false;
        active_ = false;
        emit Failed(text);
    };
    player_->PositionChanged = [this] {
        if (active_) emit PositionChanged();
    };
}

TVideoPlayback::~TVideoPlayback() {
    // With both flags down, callbacks raised while the player is destroyed emit nothing.
    loading_ = active_ = false;
    // The player stops as it goes, and tells nobody.
    player_.reset();
}

void TVideoPlayback::Open(const QString& path) {
    Stop();
    MakePlayer();
    loading_ = true;
    if (!player_) {
        // Asynchronous, as a player's answer is.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Stop() may have run before this queued call, which then stays silent. After two
                // quick Open() calls the first queued call reports the failure and the second
                // finds loading_ cleared.
                if (!loading_) return;
                loading_ = false;
                emit Failed(unavailable_);
            },
            Qt::QueuedConnection);
        return;
    }
    player_->SetSource(QUrl::fromLocalFile(path));
}

void TVideoPlayback::Stop() {
    // The flags drop before the player is told to stop, so that its resulting notifications are
    // ignored.
    active_ = false;
    loading_ = false;
    frame_ = QImage();
    frameTime_ = -1;
    framesShown_ = 0;
    sought_ = -1;
    if (!player_) return;
    player_->Stop();
    player_->SetSource(QUrl());
}

void TVideoPlayback::Play() {
    if (!active_) return;
    sought_ = -1;
    player_->Play();
}

void TVideoPlayback::Pause() {
    if (!active_) return;
    // Paused after playing, the video is where the player stopped, not at a position sought
    // while it played.
    if (Playing()) sought_ = -1;
    player_->Pause();
}

void TVideoPlayback::Seek(std::int64_t position) {
    if (!active_) return;
    // The player counts in milliseconds, so the division drops the rest: 12,345,678 units become
    // 1234 ms. sought_ keeps the rounded 12,340,000, the position really asked for, so later steps
    // start from there.
    const std::int64_t ms = std::clamp<std::int64_t>(position, 0, Duration()) / videosync::kHnsPerMs;
    player_->SetPosition(ms);
    sought_ = ms * videosync::kHnsPerMs;
}

bool TVideoPlayback::Playing() const {
    return player_ && player_->IsPlaying();
}

std::int64_t TVideoPlayback::Position() const {
    if (!active_) return 0;
    if (sought_ >= 0 && !Playing()) return sought_;
    return std::int64_t(player_->Position()) * videosync::kHnsPerMs;
}

std::int64_t TVideoPlayback::Duration() const {
    return active_ ? std::int64_t(player_->Duration()) * videosync::kHnsPerMs : 0;
}

void TVideoPlayback::onFrame(const QImage& frame, qint64 startUs) {
    if (!active_) return;
    frame_ = frame;
    frameTime_ = startUs >= 0 ? startUs * 10 : -1; // microseconds to 100-ns units
    ++framesShown_;
    emit FrameChanged();
}

// --- Picture control -----------------------------------------------------------------------------

TMediaView::TMediaView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(10, 10);
}

void TMediaView::render(QPainter& p) {
    p.fillRect(rect(), Qt::black);
    if (!Picture.isNull()) p.drawImage(rect(), Picture);
    if (Grid) {
        p.setPen(QPen(Qt::white, 1));
        for (const QLine& l : videosync::GridLines(size()))
            p.drawLine(l);
    }
    if (Overlay) Overlay(p);
}

void TMediaView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    render(p);
}

QImage TMediaView::Rendered() {
    QImage out(size(), QImage::Format_RGB32);
    // The new image's pixels are uninitialised; render() fills the whole area with black before it
    // draws the rest.
    QPainter p(&out);
    render(p);
    return out;
}

void TMediaView::mousePressEvent(QMouseEvent* e) {
    if (MouseDown) MouseDown(e->position().toPoint());
}

void TMediaView::mouseMoveEvent(QMouseEvent* e) {
    if (MouseMove) MouseMove(e->position().toPoint());
}
