#include "analysis/mediaview.h"

#include "model/videosync.h"
#include "platform/mediabackend.h"

#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

TVideoPlayback::TVideoPlayback(QObject* parent)
    : QObject(parent), unavailable_(platform::MediaBackendProblem()) {
    // Without a usable backend no player is made (Qt would end the run): every file fails
    // with the reason.
    if (!unavailable_.isEmpty()) return;
    player_ = new QMediaPlayer(this);
    sink_ = new QVideoSink(this);
    player_->setVideoSink(sink_);
    connect(sink_, &QVideoSink::videoFrameChanged, this, &TVideoPlayback::onFrame);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::LoadedMedia && loading_) {
            loading_ = false;
            active_ = true;
            emit Loaded();
        } else if (s == QMediaPlayer::EndOfMedia && active_) {
            emit EndReached();
        } else if (s == QMediaPlayer::InvalidMedia && loading_) {
            loading_ = false;
            emit Failed(player_->errorString());
        }
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        if (!loading_) return;
        loading_ = false;
        active_ = false;
        emit Failed(text);
    });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64) {
        if (active_) emit PositionChanged();
    });
}

TVideoPlayback::~TVideoPlayback() {
    loading_ = active_ = false;
    if (!player_) return;
    // Stopping reports status changes: nobody hears them once the owner goes.
    player_->disconnect(this);
    sink_->disconnect(this);
    player_->stop();
}

void TVideoPlayback::Open(const QString& path) {
    Stop();
    loading_ = true;
    if (!player_) {
        // Asynchronous, as a player's answer is.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!loading_) return;
                loading_ = false;
                emit Failed(unavailable_);
            },
            Qt::QueuedConnection);
        return;
    }
    player_->setSource(QUrl::fromLocalFile(path));
}

void TVideoPlayback::Stop() {
    active_ = false;
    loading_ = false;
    frame_ = QImage();
    frameTime_ = -1;
    framesShown_ = 0;
    if (!player_) return;
    player_->stop();
    player_->setSource(QUrl());
}

void TVideoPlayback::Play() {
    if (active_) player_->play();
}

void TVideoPlayback::Pause() {
    if (active_) player_->pause();
}

void TVideoPlayback::Seek(std::int64_t position) {
    if (!active_) return;
    const std::int64_t p = std::clamp<std::int64_t>(position, 0, Duration());
    player_->setPosition(p / videosync::kHnsPerMs);
}

bool TVideoPlayback::Playing() const {
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

std::int64_t TVideoPlayback::Position() const {
    return active_ ? std::int64_t(player_->position()) * videosync::kHnsPerMs : 0;
}

std::int64_t TVideoPlayback::Duration() const {
    return active_ ? std::int64_t(player_->duration()) * videosync::kHnsPerMs : 0;
}

void TVideoPlayback::onFrame(const QVideoFrame& frame) {
    if (!active_ || !frame.isValid()) return;
    frame_ = frame.toImage();
    frameTime_ = frame.startTime() >= 0 ? frame.startTime() * 10 : -1; // microseconds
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
