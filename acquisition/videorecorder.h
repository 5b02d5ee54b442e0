#pragma once
// Video recording in step with an acquisition, and the copy of a recorded or chosen medium
// into the movies folder under the measurement's key.
//
// A recorder records the camera into a file. Two recorders share one interface: the camera
// recorder (Qt Multimedia) for machines with a camera, and the simulated recorder that writes
// a small real AVI of test frames for tests and machines without a camera.
//
// TVideoRecording is the recording side of the video page: the synchronised recording driven
// by the plate messages of the message bus (capture start, first impact, capture end), the
// temporary recordings "_vid.avi", "_left.avi", "_right.avi" in a private temporary folder,
// the first-impact offsets frame1 / frame2 (100-ns units), the manual recording, and
// copieVideo, which copies a medium to "media<PK_MES><l|r><ext>" in the movies folder and
// writes its name and offset into the current MESURE row.
//
// Rules kept here: a medium name goes into the row only once its copy is in place and checked
// against its source; a source is deleted only after that; every wait on the recorder has a
// time limit; a failure is reported (Error()) and returned, never taken for a success; a
// manual recording is stored as not synchronised (offset -1); an offset beyond what the
// 32-bit FLAG columns hold (about 214 s) is stored as not synchronised and reported.
//
// Ownership: TVideoRecording owns its recorder and its temporary folder; gVideoRecording
// points at the instance the start-up created.
#include "model/globals.h"
#include "model/hookstate.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QElapsedTimer;
class QTimer;
class TF_Data;
class TVideoWriter;

// A capture format of a video source.
struct TVideoFormat {
    QSize Size;
    int FrameRate = 0;
    friend bool operator==(const TVideoFormat&, const TVideoFormat&) = default;
};

// A video source and the formats it offers.
struct TVideoDevice {
    QString Id, Description;
    QList<TVideoFormat> Formats;
};

// The capture settings, kept in [Video] "Device", "Width", "Height" and "FrameRate" of the main
// settings file: an empty device and a zero size or rate keep the source's own.
struct TVideoCaptureOptions {
    QString Device;
    QSize Size;
    int FrameRate = 0;
    friend bool operator==(const TVideoCaptureOptions&, const TVideoCaptureOptions&) = default;
    // Defaults without the file.
    static TVideoCaptureOptions Read(const QString& iniFile);
    // Writes them (only when the file exists).
    void Write(const QString& iniFile) const;
};

// The format of `formats` the options ask for; nullopt when none is exactly that.
std::optional<TVideoFormat> ChosenFormat(const QList<TVideoFormat>& formats,
                                         const TVideoCaptureOptions& options);

class TVideoRecorder {
public:
    virtual ~TVideoRecorder() = default;
    // The sources and their formats (what the capture settings offer).
    virtual QList<TVideoDevice> Devices() const = 0;
    // The settings of the next recordings.
    TVideoCaptureOptions Options;
    // A video source exists.
    virtual bool Available() const = 0;
    // Starts recording into fileName; false with the reason in error.
    virtual bool Start(const QString& fileName, QString& error) = 0;
    // Stops and completes the file (waiting at most a few seconds); false with the reason.
    virtual bool Stop(QString& error) = 0;
    virtual bool Recording() const = 0;
};

// Test frames (a moving bar and the frame number) at a fixed rate, written with the AVI
// writer while recording; the file appears complete when Stop returns.
class TSimulatedRecorder : public QObject, public TVideoRecorder {
    Q_OBJECT
public:
    explicit TSimulatedRecorder(int width = 160, int height = 120, int framesPerSecond = 10);
    ~TSimulatedRecorder() override;
    bool Available() const override { return true; }
    // One source: its own format first, then two larger ones.
    QList<TVideoDevice> Devices() const override;
    bool Start(const QString& fileName, QString& error) override;
    bool Stop(QString& error) override;
    bool Recording() const override { return bool(writer_); }

private:
    void addFrame();
    const int ownWidth_, ownHeight_, ownFps_;
    int width_, height_, fps_;
    std::unique_ptr<TVideoWriter> writer_;
    QTimer* timer_;
    std::unique_ptr<QElapsedTimer> clock_;
    QString error_;
};

// The camera recorder: the first (or the chosen) video input of Qt Multimedia. When Qt
// Multimedia's backend cannot be loaded, a recorder without source whose starts fail with the
// reason (platform/mediabackend.h), for both makers.
std::unique_ptr<TVideoRecorder> MakeCameraRecorder();
// The camera recorder when a camera exists, else the simulated one; chosen at its first use
// (Qt Multimedia is loaded then, to list the cameras).
std::unique_ptr<TVideoRecorder> MakeDefaultRecorder();

// Converts a first-impact offset in 100-ns units to the FLAG column's value: the offset
// itself when it fits in 32 bits signed, else -1 (not synchronised).
qint32 StoredOffset(qint64 offset);

class TVideoRecording : public QObject {
    Q_OBJECT
public:
    explicit TVideoRecording(std::unique_ptr<TVideoRecorder> recorder, QObject* parent = nullptr);
    ~TVideoRecording() override;

    // The private folder of the temporary recordings, and their paths.
    QString TempFolder() const;
    QString TempFile(const QString& name) const; // "_vid.avi", "_left.avi", "_right.avi"

    // A video source exists (the recording buttons are enabled only then).
    bool CheckSource() const;

    // Synchronised recording with an acquisition.
    void StartTWExevid();          // before the capture: old temporaries gone, offsets reset
    void StopTWExevid();           // after the capture or on cancel
    void StartTWCapture();         // a capture starts: recording into "_vid.avi"
    void StopTWCapture();          // a capture ends: "_vid.avi" becomes "_left.avi" or "_right.avi"
    void RecSynchro(qint64 value); // first impact: the offset of the capture
    bool Synchronising() const { return synchro_; }

    // Manual recording of the video page into "_left.avi", stored for foot with no offset.
    bool StartManualRecording();
    // Stops it and copies it for the foot; false when nothing was stored.
    bool StopManualRecording(TFoot foot);

    // Copies srcName into the movies folder as "media<PK_MES><l|r><ext of srcName>" for the
    // current MESURE row and writes the name and the offset of the foot (frame2 for the right
    // foot, else frame1) into that row. The source is deleted afterwards when delFile is set.
    // False, with Error(), when the copy or the row could not be written: the row is then
    // unchanged and the source kept.
    bool copieVideo(const QString& srcName, TFoot kelPied, bool delFile);
    // The same with the offset given.
    bool copieVideo(const QString& srcName, TFoot kelPied, bool delFile, qint64 offset);

    // The media of the last synchronised recording for a new measurement: path and offset.
    struct TRecorded {
        QString file;
        TFoot foot;
        qint64 offset;
    };
    std::vector<TRecorded> Recorded(bool dynamic) const;

    QString curRecFile;
    quint32 dwStart = 0;
    qint64 frame1 = 0, frame2 = 0; // 100-ns units; 0: none
    // The database module whose current MESURE row copieVideo writes (F_Data when empty).
    TF_Data* Data = nullptr;
    // Not a port: the messages, which the page's registration shows over the main window (a
    // test seam). Failure messages (the last one stays in Error()).
    std::function<void(const QString&)> ReportError;
    QString Error() const { return error_; }
    // The hooks above with whether they are set.
    THookStates HookStates() const { return {HookState("ReportError", ReportError)}; }

    TVideoRecorder& Recorder() { return *recorder_; }

private:
    void fail(const QString& text);
    void onMessage(quint32 msg, qint64 wParam, qint64 lParam);
    std::unique_ptr<TVideoRecorder> recorder_;
    QTemporaryDir temp_;
    bool synchro_ = false;
    QString error_;
};

// The recording side of the run (created by the start-up, not owned here).
inline TVideoRecording* gVideoRecording = nullptr;
