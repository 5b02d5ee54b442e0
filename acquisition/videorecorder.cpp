/*
 * Records video alongside a measurement and attaches the file to the measurement's database
 * record. StartTWExevid arms TVideoRecording; bus messages then start and stop the recorder, and
 * the first impacts become offsets into the video. copieVideo places a file in the video folder
 * and writes its name and offset to the current record. The recorder itself is made at first use:
 * a camera, a simulated source when no input is found, or one that refuses every start when the
 * media back end has a problem.
 */
#include "acquisition/videorecorder.h"

#include "acquisition/acqui.h"
#include "acquisition/ports.h"
#include "acquisition/savemesure.h"

#include "app/db/database.h"
#include "app/db/datatable.h"
#include "devices/vendorcapture.h"
#include "model/acquisitionsettings.h"
#include "model/inifile.h"
#include "model/settings.h"
#include "platform/mediamodule.h"
#include "platform/registered_messages.h"
#include "platform/videowriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <limits>

namespace {

// The longest time, in ms, that the camera's Stop waits for the recording to end.
constexpr int kStopWaitMs = 5000;

// The camera recorder: a capture session of the first video input into a file.
class TCameraRecorder : public TVideoRecorder {
public:
    // With no input recorder_ stays null, and the methods below test for that. The module is held
    // by reference, so it must outlive this object.
    explicit TCameraRecorder(platform::media::TModule& media) : media_(media) {
        const auto inputs = media_.VideoInputs();
        if (inputs.isEmpty()) return;
        // The first input, or the second when the first has no name.
        const platform::media::TCameraInput& input =
            inputs.size() >= 2 && inputs.first().Description.isEmpty() ? inputs.at(1) : inputs.first();
        recorder_ = media_.MakeCameraRecorder(input.Id);
    }
    // The inputs are listed again at each call, so a camera unplugged since the construction makes
    // the source unavailable.
    bool Available() const override { return recorder_ && !media_.VideoInputs().isEmpty(); }
    QList<TVideoDevice> Devices() const override {
        QList<TVideoDevice> out;
        for (const platform::media::TCameraInput& d : media_.VideoInputs()) {
            TVideoDevice v{QString::fromUtf8(d.Id), d.Description, {}};
            for (const platform::media::TCameraFormat& f : d.Formats) {
                const TVideoFormat vf{f.Resolution, f.MaxFrameRate};
                // Formats that differ in something other than size and maximum rate would look the
                // same to the user, so they are listed once.
                if (!v.Formats.contains(vf)) v.Formats << vf;
            }
            out << v;
        }
        return out;
    }
    bool Start(const QString& fileName, QString& error) override {
        if (!Available()) {
            error = TVideoRecording::tr("Source vidéo désactivée ou en veille");
            return false;
        }
        applyOptions();
        recorder_->Record(QUrl::fromLocalFile(fileName));
        // Catches an error already known when Record returns; one that comes later is reported by
        // Stop.
        if (recorder_->HasError()) {
            error = recorder_->ErrorString();
            return false;
        }
        return true;
    }
    // Turns the recorder's asynchronous stop into a blocking one with a local event loop, so other
    // events are still handled during the wait. A recorder that is already stopped, or was not
    // made, counts as success.
    bool Stop(QString& error) override {
        using TState = platform::media::TCameraRecorder::TState;
        if (!recorder_ || recorder_->State() == TState::Stopped) return true;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        recorder_->StateChanged = [&loop](TState s) {
            if (s == TState::Stopped) loop.quit();
        };
        recorder_->StopRecording();
        limit.start(kStopWaitMs);
        // The state is tested again because StopRecording may have reached Stopped already. The
        // quit would then have come before exec, and the loop would run until the limit.
        if (recorder_->State() != TState::Stopped) loop.exec();
        // The callback refers to the local loop, so it must be gone before this method returns.
        recorder_->StateChanged = nullptr;
        recorder_->StopCamera();
        // Still not stopped here means that the timer ended the loop and the file may be
        // incomplete.
        if (recorder_->State() != TState::Stopped) {
            error = TVideoRecording::tr("La caméra n'a pas terminé son enregistrement à temps.");
            return false;
        }
        if (recorder_->HasError()) {
            error = recorder_->ErrorString();
            return false;
        }
        return true;
    }
    bool Recording() const override {
        return recorder_ && recorder_->State() == platform::media::TCameraRecorder::TState::Recording;
    }

private:
    // The chosen source and format, when the machine still has them.
    void applyOptions() {
        for (const platform::media::TCameraInput& d : media_.VideoInputs()) {
            if (Options.Device.isEmpty() || QString::fromUtf8(d.Id) != Options.Device) continue;
            recorder_->SetInput(d.Id);
            for (const platform::media::TCameraFormat& f : d.Formats)
                if (f.Resolution == Options.Size && f.MaxFrameRate == Options.FrameRate) {
                    recorder_->SetFormat(f);
                    break;
                }
        }
    }
    platform::media::TModule& media_;
    std::unique_ptr<platform::media::TCameraRecorder> recorder_;
};

} // namespace

// --- Recorders --------------------------------------------------------------------------------

TVideoCaptureOptions TVideoCaptureOptions::Read(const QString& iniFile) {
    TVideoCaptureOptions o;
    if (!QFileInfo::exists(iniFile)) return o;
    const TIniFile ini(iniFile);
    o.Device = acqsettings::VideoDevice.ReadValue(ini).trimmed();
    const int w = acqsettings::VideoWidth.ReadValue(ini), h = acqsettings::VideoHeight.ReadValue(ini);
    // Both dimensions must be positive: a stored 640 by 0 leaves the size unset.
    if (w > 0 && h > 0) o.Size = QSize(w, h);
    o.FrameRate = acqsettings::VideoFrameRate.ReadValue(ini); // below 0: 0
    return o;
}

// Writes to an existing file and does not create one. An invalid size is stored as 0 by 0, which
// Read takes as no size, so an unset choice survives the round trip.
void TVideoCaptureOptions::Write(const QString& iniFile) const {
    if (!QFileInfo::exists(iniFile)) return;
    TIniFile ini(iniFile);
    acqsettings::VideoDevice.WriteValue(ini, Device);
    acqsettings::VideoWidth.WriteValue(ini, Size.isValid() ? Size.width() : 0);
    acqsettings::VideoHeight.WriteValue(ini, Size.isValid() ? Size.height() : 0);
    acqsettings::VideoFrameRate.WriteValue(ini, FrameRate);
}

// Size and rate must both match exactly; there is no nearest format. An empty result tells the
// caller to use the source's default.
std::optional<TVideoFormat> ChosenFormat(const QList<TVideoFormat>& formats,
                                         const TVideoCaptureOptions& options) {
    for (const TVideoFormat& f : formats)
        if (f.Size == options.Size && f.FrameRate == options.FrameRate) return f;
    return std::nullopt;
}

// The own values keep the format given here, while width_, height_ and fps_ are those of the
// current recording, so a later Start can return to the first ones.
TSimulatedRecorder::TSimulatedRecorder(int width, int height, int framesPerSecond)
    : ownWidth_(width), ownHeight_(height), ownFps_(framesPerSecond), width_(width), height_(height),
      fps_(framesPerSecond), timer_(new QTimer(this)), clock_(std::make_unique<QElapsedTimer>()) {
    connect(timer_, &QTimer::timeout, this, &TSimulatedRecorder::addFrame);
}

TSimulatedRecorder::~TSimulatedRecorder() = default;

QList<TVideoDevice> TSimulatedRecorder::Devices() const {
    return {{QStringLiteral("simulated"),
             TVideoRecording::tr("Caméra simulée"),
             {{QSize(ownWidth_, ownHeight_), ownFps_}, {QSize(320, 240), 15}, {QSize(640, 480), 25}}}};
}

bool TSimulatedRecorder::Start(const QString& fileName, QString& error) {
    // The chosen format of this source, else its own.
    const QList<TVideoDevice> devices = Devices();
    const auto chosen =
        Options.Device == devices.first().Id ? ChosenFormat(devices.first().Formats, Options) : std::nullopt;
    width_ = chosen ? chosen->Size.width() : ownWidth_;
    height_ = chosen ? chosen->Size.height() : ownHeight_;
    fps_ = chosen ? chosen->FrameRate : ownFps_;
    // The lower bound of 1 avoids a division by zero. At 25 frames per second the interval is 40
    // ms.
    timer_->setInterval(1000 / std::max(fps_, 1));
    try {
        writer_ = std::make_unique<TVideoWriter>(fileName, width_, height_, fps_);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    error_.clear();
    // The clock starts once the writer is open, so the opening time adds no frames. The first
    // frame is written at once, which gives even a very short recording some content.
    clock_->start();
    addFrame();
    timer_->start();
    return true;
}

void TSimulatedRecorder::addFrame() {
    if (!writer_) return;
    // The frames the elapsed time asks for, so the video lasts as long as the recording.
    const qint64 due = clock_->elapsed() * fps_ / 1000 + 1;
    try {
        while (writer_->FrameCount() < due) {
            const int n = writer_->FrameCount();
            QImage frame(width_, height_, QImage::Format_RGB32);
            frame.fill(QColor(30, 30, 60));
            QPainter p(&frame);
            // A bar 8 pixels wide moves 7 pixels per frame and wraps at the edge: at width 320,
            // frame 46 has it at 322 % 320 = 2.
            p.fillRect((n * 7) % width_, 0, 8, height_, Qt::yellow);
            p.setPen(Qt::white);
            p.drawText(frame.rect(), Qt::AlignCenter, QString::number(n));
            // Painting must end before the image is handed to the writer.
            p.end();
            writer_->AddFrame(frame);
        }
    } catch (const std::exception& e) {
        // An exception must not leave a slot called by the timer, so its text is kept for Stop to
        // report.
        error_ = QString::fromUtf8(e.what());
        timer_->stop();
    }
}

bool TSimulatedRecorder::Stop(QString& error) {
    if (!writer_) return true;
    timer_->stop();
    // Fills in the frames due since the last tick, so the video reaches the moment of the stop.
    addFrame();
    // Taking the writer out leaves writer_ null whatever happens next: a second Stop returns at
    // once, and addFrame does nothing.
    std::unique_ptr<TVideoWriter> writer = std::move(writer_);
    // After a failed frame the file is not finished, and the first cause is what the caller gets.
    if (!error_.isEmpty()) {
        error = error_;
        return false;
    }
    try {
        writer->Finish();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

namespace {

// Qt Multimedia's backend cannot be loaded: no source, and every start says why.
class TUnavailableRecorder : public TVideoRecorder {
public:
    explicit TUnavailableRecorder(QString reason) : reason_(std::move(reason)) {}
    bool Available() const override { return false; }
    QList<TVideoDevice> Devices() const override { return {}; }
    bool Start(const QString&, QString& error) override {
        error = reason_;
        return false;
    }
    bool Stop(QString&) override { return true; }
    bool Recording() const override { return false; }

private:
    QString reason_;
};

} // namespace

std::unique_ptr<TVideoRecorder> MakeCameraRecorder() {
    // Listing the cameras through a back end that cannot load would end the run.
    QString problem = platform::media::Problem();
    if (!problem.isEmpty()) return std::make_unique<TUnavailableRecorder>(std::move(problem));
    // Module() is dereferenced only after Problem() has come back empty.
    return std::make_unique<TCameraRecorder>(*platform::media::Module());
}

namespace {

// The recorder made at its first use: Qt Multimedia (and FFmpeg under it) are loaded, and the
// cameras listed, when a recording or the sources are first asked for, not with the page.
class TDeferredRecorder final : public TVideoRecorder {
public:
    explicit TDeferredRecorder(std::function<std::unique_ptr<TVideoRecorder>()> make)
        : make_(std::move(make)) {}
    QList<TVideoDevice> Devices() const override { return Made().Devices(); }
    bool Available() const override { return Made().Available(); }
    bool Start(const QString& fileName, QString& error) override { return Made().Start(fileName, error); }
    bool Stop(QString& error) override { return Made().Stop(error); }
    // Does not go through Made, so asking whether a recording runs does not load the media back
    // end.
    bool Recording() const override { return made_ && made_->Recording(); }

private:
    // The recorder, with the settings of the next recordings as they are now.
    TVideoRecorder& Made() const {
        // Made once and kept, also from const methods, hence the mutable pointer. The options are
        // copied at each call, so a change to this object's Options reaches the inner recorder
        // before its next Start.
        if (!made_) made_ = make_();
        made_->Options = Options;
        return *made_;
    }
    std::function<std::unique_ptr<TVideoRecorder>()> make_;
    mutable std::unique_ptr<TVideoRecorder> made_;
};

} // namespace

std::unique_ptr<TVideoRecorder> MakeDefaultRecorder() {
    return std::make_unique<TDeferredRecorder>([]() -> std::unique_ptr<TVideoRecorder> {
        QString problem = platform::media::Problem();
        if (!problem.isEmpty()) return std::make_unique<TUnavailableRecorder>(std::move(problem));
        // Decided at the first use and then kept: a camera plugged in later does not replace the
        // simulated source of this recorder.
        if (!platform::media::Module()->VideoInputs().isEmpty()) return MakeCameraRecorder();
        return std::make_unique<TSimulatedRecorder>();
    });
}

// Offsets are in units of 100 ns, so 32 bits hold about 214.7 s: 214 s gives 2140000000, which
// fits, while 215 s gives 2150000000, which does not. Then -1 is returned, the mark for a video
// without synchronisation.
qint32 StoredOffset(qint64 offset) {
    if (offset < std::numeric_limits<qint32>::min() || offset > std::numeric_limits<qint32>::max()) return -1;
    return qint32(offset);
}

// --- Recording side ---------------------------------------------------------------------------

TVideoRecording::TVideoRecording(std::unique_ptr<TVideoRecorder> recorder, QObject* parent)
    : QObject(parent), recorder_(std::move(recorder)) {
    // The temporary recordings are this user's alone.
    QFile::setPermissions(temp_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    connect(&platform::MessageBus::instance(), &platform::MessageBus::received, this,
            &TVideoRecording::onMessage);
    // An empty handler until the owner sets its own, so errors can be raised before that.
    ReportError = [](const QString&) {};
}

TVideoRecording::~TVideoRecording() {
    // Ends a running recording while the recorder and the temporary folder still exist. The error
    // is dropped, as the object is going away.
    if (recorder_ && recorder_->Recording()) {
        QString ignored;
        recorder_->Stop(ignored);
    }
    if (gVideoRecording == this) gVideoRecording = nullptr;
}

QString TVideoRecording::TempFolder() const {
    return temp_.path();
}

QString TVideoRecording::TempFile(const QString& name) const {
    return temp_.filePath(name);
}

// With a deferred recorder, this may be the call that loads the media back end and lists the
// cameras.
bool TVideoRecording::CheckSource() const {
    return recorder_ && recorder_->Available();
}

void TVideoRecording::fail(const QString& text) {
    error_ = text;
    if (ReportError) ReportError(text);
}

// Messages count only between StartTWExevid and StopTWExevid, while synchro_ is set. Id 0 is
// dropped before the comparisons, so it cannot match one of them. Without an acquisition page the
// EnrVideoSynch condition does not apply.
void TVideoRecording::onMessage(quint32 msg, qint64, qint64 lParam) {
    // The acquisition page records video with the running capture (EnrVideoSynch).
    if (msg == 0 || !synchro_ || (fmAcqui && !fmAcqui->EnrVideoSynch)) return;
    if (msg == WM_QZ_StartAcqui)
        StartTWCapture();
    else if (msg == WM_QZ_StopAcqui)
        StopTWCapture();
    else if (msg == WM_QZ_1stImpact)
        RecSynchro(lParam);
}

void TVideoRecording::StartTWExevid() {
    // StopTWCapture chooses the foot by which files exist: a _left.avi remaining from an earlier
    // measurement would make the first new recording the right foot's.
    for (const char* name : {"_vid.avi", "_left.avi", "_right.avi"})
        QFile::remove(TempFile(QString::fromLatin1(name)));
    curRecFile = TempFile(QStringLiteral("_vid.avi"));
    // RecSynchro takes a frame1 of 0 as free, so the next impact is again the first.
    frame1 = frame2 = 0;
    error_.clear();
    synchro_ = CheckSource();
    if (!synchro_) fail(TVideoRecording::tr("Source vidéo désactivée ou en veille"));
}

void TVideoRecording::StopTWExevid() {
    // A capture still running is finished and given its foot's name before the messages are cut
    // off.
    if (recorder_ && recorder_->Recording()) StopTWCapture();
    synchro_ = false;
}

void TVideoRecording::StartTWCapture() {
    // synchro_ is set only when CheckSource has found a recorder, so testing it first also covers
    // a null recorder_. A start message during a recording is ignored.
    if (!synchro_ || recorder_->Recording()) return;
    // Taken before the recorder starts, so the time it needs to start is counted in the offsets
    // that RecSynchro computes from tick counts.
    dwStart = quint32(PlateTickCount());
    QString why;
    if (!recorder_->Start(curRecFile, why)) fail(tr("Échec du démarrage de l'enregistrement : ") + why);
}

void TVideoRecording::StopTWCapture() {
    if (!recorder_->Recording()) return;
    QString why;
    if (!recorder_->Stop(why)) {
        fail(tr("Échec de l'arrêt de l'enregistrement : ") + why);
        // An incomplete file must not remain, or it could pass for a recording.
        QFile::remove(curRecFile);
        return;
    }
    if (!QFileInfo::exists(curRecFile)) return;
    // The first recording is the left foot's, the second the right's; a further one keeps its
    // name (a rename never replaces a file).
    const QString left = TempFile(QStringLiteral("_left.avi")),
                  right = TempFile(QStringLiteral("_right.avi"));
    // While both names are taken, the file stays _vid.avi, which the next capture records to
    // again.
    if (!QFileInfo::exists(left))
        QFile::rename(curRecFile, left);
    else if (!QFileInfo::exists(right))
        QFile::rename(curRecFile, right);
}

void TVideoRecording::RecSynchro(qint64 value) {
    // An acquisition board's drivers send the first impact in ms since the capture start, the
    // others a tick count.
    const bool board = AcquisitionPorts.BoardSendsOffsets && AcquisitionPorts.BoardSendsOffsets();
    // A tick count is 32-bit in the messages of the other drivers: the difference wraps.
    const qint64 ms = board ? value : qint64(qint32(quint32(value) - dwStart));
    // Milliseconds become units of 100 ns: 496 gives 4960000. The first impact goes to frame1, the
    // left foot's; later ones go to frame2, where the last one stays.
    if (frame1 <= 0)
        frame1 = ms * 10000;
    else
        frame2 = ms * 10000;
}

// Pairs each temporary file with its foot and offset, without checking that the file exists.
std::vector<TVideoRecording::TRecorded> TVideoRecording::Recorded(bool dynamic) const {
    std::vector<TRecorded> media{{TempFile(QStringLiteral("_left.avi")), tfLeft, frame1}};
    if (dynamic) media.push_back({TempFile(QStringLiteral("_right.avi")), tfRight, frame2});
    return media;
}

// Works without synchro_ and the bus messages. The file is named _left.avi for either foot, since
// the foot is given only when the recording stops. A recording already running makes it return
// false without an error text.
bool TVideoRecording::StartManualRecording() {
    if (!CheckSource()) {
        fail(TVideoRecording::tr("Source vidéo désactivée ou en veille"));
        return false;
    }
    if (recorder_->Recording()) return false;
    curRecFile = TempFile(QStringLiteral("_left.avi"));
    // With the old file gone, the existence test in StopManualRecording speaks of this recording
    // and not of an earlier one.
    QFile::remove(curRecFile);
    QString why;
    if (!recorder_->Start(curRecFile, why)) {
        fail(tr("Échec du démarrage de l'enregistrement : ") + why);
        return false;
    }
    return true;
}

// Needs a recorder, as after a successful StartManualRecording. The temporary file is deleted once
// it is attached to the record, and the result is that of copieVideo.
bool TVideoRecording::StopManualRecording(TFoot foot) {
    if (!recorder_->Recording()) return false;
    QString why;
    if (!recorder_->Stop(why)) {
        fail(tr("Échec de l'arrêt de l'enregistrement : ") + why);
        QFile::remove(curRecFile);
        return false;
    }
    if (!QFileInfo::exists(curRecFile)) {
        fail(TVideoRecording::tr("Le fichier n'existe pas."));
        return false;
    }
    // A manual video is not synchronised: no offset of an earlier recording goes with it.
    return copieVideo(curRecFile, foot, true, -1);
}

// Takes the offset from the last synchronised capture: frame2 for the right foot, frame1
// otherwise.
bool TVideoRecording::copieVideo(const QString& srcName, TFoot kelPied, bool delFile) {
    return copieVideo(srcName, kelPied, delFile, kelPied == tfRight ? frame2 : frame1);
}

// The order is: check the record and the source, place the file, write the record, then delete the
// source. A failure at one step therefore leaves the source in place.
bool TVideoRecording::copieVideo(const QString& srcName, TFoot kelPied, bool delFile, qint64 offset) {
    // Data, when set, takes precedence over the global F_Data.
    TF_Data* data = Data ? Data : F_Data;
    if (!data || !data->tMes || !data->tMes->Active() || data->tMes->RecNo() < 0) {
        fail(tr("Aucune mesure en cours pour la vidéo."));
        return false;
    }
    TDataTable& mes = *data->tMes;
    const QFileInfo source(srcName);
    if (!source.isFile()) {
        fail(TVideoRecording::tr("Le fichier n'existe pas.") + QStringLiteral(" ") +
             QDir::toNativeSeparators(srcName));
        return false;
    }
    const QString suffix = source.suffix();
    // Key 1234, right foot and suffix avi give media1234r.avi. The name depends on nothing else,
    // so a new video of the same foot and suffix takes the place of the old one.
    const QString name = QStringLiteral("media%1%2%3")
                             .arg(mes.FieldByName(QStringLiteral("PK_MES")).toLongLong())
                             .arg(kelPied == tfRight ? QStringLiteral("r") : QStringLiteral("l"))
                             .arg(suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
    // The copy goes in under a temporary name, is checked against its source, and only then
    // replaces the old medium.
    QString why;
    // Without a folder the copy is not tried and why stays empty, which selects the message about
    // the folder.
    if (VideoPath.isEmpty() || !PlaceVerifiedCopy(srcName, QDir(VideoPath).filePath(name), why)) {
        fail(why.isEmpty() ? tr("Aucun dossier des vidéos n'est choisi.") : why);
        return false;
    }
    const qint32 stored = StoredOffset(offset);
    try {
        const bool right = kelPied == tfRight;
        // A record already being edited is used as it is, so Post also writes the fields changed
        // before this call, and Cancel drops them.
        if (!mes.Editing()) mes.Edit();
        mes.SetField(right ? QStringLiteral("VIDEO_RIGHT") : QStringLiteral("VIDEO_LEFT"), name);
        mes.SetField(right ? QStringLiteral("FLAG2") : QStringLiteral("FLAG1"), stored);
        mes.Post();
    } catch (const std::exception& e) {
        mes.Cancel();
        fail(QString::fromUtf8(e.what()));
        return false;
    }
    // The source is deleted only once the record is posted, and not when it is itself the file in
    // the video folder, as deleting it would lose the video.
    if (delFile &&
        QFileInfo(srcName).absoluteFilePath() != QFileInfo(QDir(VideoPath).filePath(name)).absoluteFilePath())
        QFile::remove(srcName);
    // An offset that was -1 from the start, as for a manual video, is no loss and gives no
    // message. In the other case the user is told, but the result is still true because the video
    // is stored.
    if (stored == -1 && offset != -1)
        fail(tr("Le premier impact est venu plus de 214 s après le début de la vidéo : "
                "la vidéo est enregistrée sans synchronisation."));
    return true;
}
