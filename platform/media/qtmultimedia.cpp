// The module "vantri-media.so": the calls of Qt Multimedia that platform/mediamodule.h
// declares, loaded by the programs at the first sound, video or camera.
#include "platform/mediamodule.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QSoundEffect>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

using namespace platform::media;

// Forwards to one QSoundEffect and relays its status signal through the StatusChanged callback.
// The callback is looked up at each signal, so the owner may set it after construction or leave it
// empty.
class TQtSound final : public TSound {
public:
    TQtSound() {
        QObject::connect(&effect_, &QSoundEffect::statusChanged, &effect_, [this] {
            if (StatusChanged) StatusChanged();
        });
    }
    void SetSource(const QUrl& url) override { effect_.setSource(url); }
    TStatus Status() const override {
        switch (effect_.status()) {
        case QSoundEffect::Loading:
            return TStatus::Loading;
        case QSoundEffect::Ready:
            return TStatus::Ready;
        case QSoundEffect::Error:
            return TStatus::Error;
        // QSoundEffect::Null, the state before a source is set, ends up here.
        default:
            return TStatus::Null;
        }
    }
    bool IsPlaying() const override { return effect_.isPlaying(); }
    void Play() override { effect_.play(); }

private:
    QSoundEffect effect_;
};

// Joins a QMediaPlayer to a QVideoSink, so that frames reach the owner as images instead of going
// to a video widget. Four signals are turned into the callbacks of TPlayer, and an empty callback
// is skipped.
class TQtPlayer final : public TPlayer {
public:
    TQtPlayer() {
        player_.setVideoSink(&sink_);
        QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &sink_, [this](const QVideoFrame& frame) {
            // The conversion to QImage is costly, so it is done just for a valid frame that
            // somebody listens for.
            if (frame.isValid() && FrameChanged) FrameChanged(frame.toImage(), frame.startTime());
        });
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_,
                         [this](QMediaPlayer::MediaStatus s) {
                             if (!MediaStatusChanged) return;
                             // Three states have a meaning of their own; the others, such as
                             // buffering or stalled, are still reported, as Other.
                             MediaStatusChanged(s == QMediaPlayer::LoadedMedia    ? TMediaStatus::Loaded
                                                : s == QMediaPlayer::EndOfMedia   ? TMediaStatus::End
                                                : s == QMediaPlayer::InvalidMedia ? TMediaStatus::Invalid
                                                                                  : TMediaStatus::Other);
                         });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                         [this](QMediaPlayer::Error, const QString& text) {
                             if (ErrorOccurred) ErrorOccurred(text);
                         });
        // The new position is not passed on: a listener reads it with Position().
        QObject::connect(&player_, &QMediaPlayer::positionChanged, &player_, [this](qint64) {
            if (PositionChanged) PositionChanged();
        });
    }
    ~TQtPlayer() override {
        // Stopping reports status changes: nobody hears them once the owner goes.
        player_.disconnect();
        // The sink is cut off as well, and before stop(), because a frame arriving then would call
        // into an owner that is being destroyed.
        sink_.disconnect();
        player_.stop();
    }
    void SetSource(const QUrl& url) override { player_.setSource(url); }
    void Play() override { player_.play(); }
    void Pause() override { player_.pause(); }
    void Stop() override { player_.stop(); }
    void SetPosition(qint64 ms) override { player_.setPosition(ms); }
    qint64 Position() const override { return player_.position(); }
    qint64 Duration() const override { return player_.duration(); }
    bool IsPlaying() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }
    QString ErrorString() const override { return player_.errorString(); }

private:
    // The sink is made first and goes last: the player holds it.
    QVideoSink sink_;
    QMediaPlayer player_;
};

// Ties a camera and a recorder together in one capture session. Commands go straight to the Qt
// objects, and the recorder's state changes come back through StateChanged, translated by the same
// state() that State() uses.
class TQtCameraRecorder final : public TCameraRecorder {
public:
    // An unknown id does not fail: device() then gives the default camera, and InputId() tells
    // which one is really in use.
    explicit TQtCameraRecorder(const QByteArray& id) : camera_(device(id)) {
        session_.setCamera(&camera_);
        session_.setRecorder(&recorder_);
        QMediaFormat format(QMediaFormat::AVI);
        format.setVideoCodec(QMediaFormat::VideoCodec::MotionJPEG);
        // Without an encoder for Motion JPEG in AVI the recorder keeps its default format, so the
        // file's container can differ between machines.
        if (format.isSupported(QMediaFormat::Encode)) recorder_.setMediaFormat(format);
        QObject::connect(&recorder_, &QMediaRecorder::recorderStateChanged, &recorder_,
                         [this](QMediaRecorder::RecorderState s) {
                             if (StateChanged) StateChanged(state(s));
                         });
    }
    QByteArray InputId() const override { return camera_.cameraDevice().id(); }
    void SetInput(const QByteArray& id) override {
        // Asking for the current camera again changes nothing. An id that is no longer listed
        // selects the default camera.
        if (camera_.cameraDevice().id() != id) camera_.setCameraDevice(device(id));
    }
    void SetFormat(const TCameraFormat& format) override {
        // The rate is cut to a whole number as in VideoInputs(), so a format taken from that list
        // matches: 29.97 is listed as 29 and compared as 29. The first match wins when several
        // formats share size and rate, and without a match the camera's format is left as it was.
        for (const QCameraFormat& f : camera_.cameraDevice().videoFormats())
            if (f.resolution() == format.Resolution && int(f.maxFrameRate()) == format.MaxFrameRate) {
                camera_.setCameraFormat(f);
                return;
            }
    }
    void Record(const QUrl& file) override {
        camera_.start();
        // The location has to be set before record(), which opens the output.
        recorder_.setOutputLocation(file);
        recorder_.record();
    }
    // The camera keeps running after this, so the owner can wait for the Stopped state before
    // calling StopCamera().
    void StopRecording() override { recorder_.stop(); }
    void StopCamera() override { camera_.stop(); }
    TState State() const override { return state(recorder_.recorderState()); }
    bool HasError() const override { return recorder_.error() != QMediaRecorder::NoError; }
    QString ErrorString() const override { return recorder_.errorString(); }

private:
    // The camera of that id; the default camera when there is none.
    static QCameraDevice device(const QByteArray& id) {
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            if (d.id() == id) return d;
        // With no camera on the machine this is a null device, whose id is empty.
        return QMediaDevices::defaultVideoInput();
    }
    static TState state(QMediaRecorder::RecorderState s) {
        return s == QMediaRecorder::RecordingState ? TState::Recording
               : s == QMediaRecorder::PausedState  ? TState::Paused
                                                   : TState::Stopped;
    }
    // The session goes last: the camera and the recorder leave it as they go.
    QMediaCaptureSession session_;
    QCamera camera_;
    QMediaRecorder recorder_;
};

class TQtMediaModule final : public TModule {
public:
    // The devices are asked for at each call and nothing is kept, so a camera plugged in later
    // appears in the next list.
    QList<TCameraInput> VideoInputs() const override {
        QList<TCameraInput> out;
        for (const QCameraDevice& d : QMediaDevices::videoInputs()) {
            // Formats starts empty and is filled by the loop below; a camera that reports no
            // format is still listed.
            TCameraInput input{d.id(), d.description(), {}};
            for (const QCameraFormat& f : d.videoFormats())
                input.Formats.push_back({f.resolution(), int(f.maxFrameRate())});
            out.push_back(std::move(input));
        }
        return out;
    }
    std::unique_ptr<TSound> MakeSound() override { return std::make_unique<TQtSound>(); }
    std::unique_ptr<TPlayer> MakePlayer() override { return std::make_unique<TQtPlayer>(); }
    // The caller owns what it receives, but the code of these objects lives in this module, which
    // must stay loaded as long as they exist.
    std::unique_ptr<TCameraRecorder> MakeCameraRecorder(const QByteArray& id) override {
        return std::make_unique<TQtCameraRecorder>(id);
    }
};

} // namespace

// C linkage keeps the symbol's name unmangled, because the loader finds it by the string in
// kVantriMediaEntry. Renaming one means renaming the other.
extern "C" Q_DECL_EXPORT TModule* vantri_media_module() {
    // One module serves the whole run. The pointer returned is not the caller's to delete.
    static TQtMediaModule module;
    return &module;
}
