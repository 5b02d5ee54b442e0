#include "analysis/mediaview.h"

#include "model/videosync.h"

#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

namespace {

// Qt Multimedia's FFmpeg backend decodes the AVI/MJPEG, MOV, MP4 and WMV media with its own
// decoders; the GStreamer one depends on whichever plug-ins a machine has. Chosen before the
// first player exists, unless the environment names a backend.
QObject* ChooseBackend(QObject* parent) {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return parent;
}

} // namespace

TVideoPlayback::TVideoPlayback(QObject* parent)
    : QObject(parent), player_(new QMediaPlayer(ChooseBackend(this))), sink_(new QVideoSink(this)) {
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
    // Stopping reports status changes: nobody hears them once the owner goes.
    player_->disconnect(this);
    sink_->disconnect(this);
    loading_ = active_ = false;
    player_->stop();
}

void TVideoPlayback::Open(const QString& path) {
    Stop();
    loading_ = true;
    player_->setSource(QUrl::fromLocalFile(path));
}

void TVideoPlayback::Stop() {
    active_ = false;
    loading_ = false;
    player_->stop();
    player_->setSource(QUrl());
    frame_ = QImage();
    frameTime_ = -1;
    framesShown_ = 0;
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
    return player_->playbackState() == QMediaPlayer::PlayingState;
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
