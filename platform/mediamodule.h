#pragma once
// Sound, video playback and camera recording through Qt Multimedia, loaded at their first use.
//
// Qt Multimedia and the audio libraries under it (PulseAudio, the sound file codecs: about a
// dozen libraries) are not linked into the programs: they live in the module "vantri-media.so",
// built beside the programs and installed in <prefix>/lib/<multiarch>/vantri/, which Module() loads the
// first time a sound, a video or a camera is needed. The start of the programs then does not
// load them. The classes below are the few calls of Qt Multimedia the program makes; the
// module implements them (platform/media/), and every rule of their use stays with the callers.
//
// Everything here is used on the GUI thread, whose event loop delivers the callbacks.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform::media {

// A format a camera can deliver, and a camera.
struct TCameraFormat {
    QSize Resolution;
    int MaxFrameRate = 0;
};
struct TCameraInput {
    QByteArray Id;
    QString Description;
    QList<TCameraFormat> Formats;
};

// A short sound played on request (QSoundEffect).
class TSound {
public:
    enum class TStatus { Null, Loading, Ready, Error };
    virtual ~TSound() = default;
    virtual void SetSource(const QUrl& url) = 0;
    virtual TStatus Status() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual void Play() = 0;
    // The status changed.
    std::function<void()> StatusChanged;
};

// A video player that hands its frames over (QMediaPlayer into a QVideoSink). Positions and
// durations are in milliseconds.
class TPlayer {
public:
    enum class TMediaStatus { Other, Loaded, End, Invalid };
    virtual ~TPlayer() = default;
    virtual void SetSource(const QUrl& url) = 0; // an empty URL: none
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void SetPosition(qint64 ms) = 0;
    virtual qint64 Position() const = 0;
    virtual qint64 Duration() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual QString ErrorString() const = 0;
    std::function<void(TMediaStatus)> MediaStatusChanged;
    std::function<void(const QString& error)> ErrorOccurred;
    std::function<void()> PositionChanged;
    // A valid frame, with its start time in microseconds (-1 when it has none).
    std::function<void(const QImage& frame, qint64 startUs)> FrameChanged;
};

// A camera recording into a file (QCamera and QMediaRecorder in one capture session). The
// recording is in AVI with Motion JPEG when the back end can write it, else in its default.
class TCameraRecorder {
public:
    enum class TState { Stopped, Recording, Paused };
    virtual ~TCameraRecorder() = default;
    virtual QByteArray InputId() const = 0;
    // Another camera, and one of the current camera's formats.
    virtual void SetInput(const QByteArray& id) = 0;
    virtual void SetFormat(const TCameraFormat& format) = 0;
    // The camera started and recording into `file`; then stopping the recording (its end is
    // told by StateChanged), and the camera.
    virtual void Record(const QUrl& file) = 0;
    virtual void StopRecording() = 0;
    virtual void StopCamera() = 0;
    virtual TState State() const = 0;
    virtual bool HasError() const = 0;
    virtual QString ErrorString() const = 0;
    std::function<void(TState)> StateChanged;
};

// What the module makes.
class TModule {
public:
    virtual ~TModule() = default;
    // The cameras of the machine, as the back end lists them now.
    virtual QList<TCameraInput> VideoInputs() const = 0;
    virtual std::unique_ptr<TSound> MakeSound() = 0;
    virtual std::unique_ptr<TPlayer> MakePlayer() = 0;
    // A recorder of the camera `id`.
    virtual std::unique_ptr<TCameraRecorder> MakeCameraRecorder(const QByteArray& id) = 0;
};

// Why sound and video cannot be used now: the back end Qt Multimedia would use cannot load
// (platform/mediabackend.h), or the module cannot; empty when they can.
QString Problem();
// The module, loaded at the first call; null while Problem() is not empty.
TModule* Module();

} // namespace platform::media

// The module's entry point, which Module() resolves.
using TVantriMediaEntry = platform::media::TModule* (*)();
inline constexpr const char* kVantriMediaEntry = "vantri_media_module";
