/*
 * Runs an acquisition board over USB or Wi-Fi, for live images and for timed recordings. A
 * recording starts the board, then pumps messages while a timer polls for the end; tmDiffTag is
 * the state of that poll and, above 10, the byte count that ends the wait. The stream is then
 * received, taken from the board object and parsed on a worker, and the finished list replaces the
 * caller's. pendingCut_ gathers the reason for an early end along the way. init_interface has to
 * succeed before streaming, since CheckInit throws otherwise.
 */
#include "devices/platetorvo15.h"

#include "devices/torvo15.h"
#include "devices/wifi.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/samplelist.h"
#include "model/trace.h"
#include "platform/registered_messages.h"

#include <QBuffer>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <climits>

// True when the board was started to send its recording while it measures. A major 15 board
// without it is asked for its memory after the measurement.
bool acqUpldMode = false;
std::atomic<TTypeAcq> typeAcq = taStatic;

namespace {

void postMessage(std::uint32_t msg, qint64 lParam = 0) {
    platform::MessageBus::instance().post(msg, 0, lParam);
}

// Hourglass cursor for the lifetime of the object.
class WaitCursor {
public:
    // Override cursors need a QGuiApplication; under a plain QCoreApplication both calls are
    // skipped.
    WaitCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }
    // Qt stacks override cursors, so each set needs exactly one restore; a copy would restore
    // twice.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool on_;
};

} // namespace

TPlateTorvo15::TPlateTorvo15(int code) : TPlate(code) {}

TPlateTorvo15::~TPlateTorvo15() = default;

void TPlateTorvo15::CheckInit() const {
    // Both tests are needed: a failed init_interface leaves a board object behind with the flag
    // still false.
    if (!InterfaceInitialized || !ftDev) throw ENotInitialized();
}

int TPlateTorvo15::init_interface() {
    InterfaceInitialized = false;
    ftThread = nullptr;
    // The old board object is destroyed before the new one is built, so the two never exist side
    // by side.
    ftDev.reset();
    ftDev = std::make_unique<TTorvo15>(typeInterface);
    int result;
    if (typeInterface == iUSB) {
        if (typePFMajor != 15 && typePFMajor != 16) return ERROR_TYPE_PRODUIT;
        const int index = ftDev->Usb_Find_Dedicated_Device(typePFMinor);
        // A negative index is itself the error code and goes to the caller unchanged.
        if (index < 0) return index;
        PauseMs(100);
        ftDev->Usb_Init_Interface(index);
        // Success is read from the board's initialized flag, not from the call's result.
        InterfaceInitialized = ftDev->initialized;
        if (!InterfaceInitialized) {
            ftDev->Usb_Close_Device();
            return ERROR_PLATE_NOT_INITIALIZED;
        }
        result = PAS_ERREUR;
    } else if (typeInterface == iWIFI) {
        svrConnexionLoop();
        ftDev->wifi_Init_Interface();
        QElapsedTimer t;
        t.start();
        // At least 1 ms, so that nextCheck moves on even when the scaled time comes out as 0.
        const int period = std::max(1, ScaledMs(1000));
        int nextCheck = period;
        while (t.elapsed() < ScaledMs(10000)) {
            // Messages are handled during the wait, so the GUI thread stays alive until the
            // board's image size is known.
            PumpMessages();
            QThread::msleep(1);
            if (t.elapsed() >= nextCheck) {
                nextCheck += period;
                if (ftDev->dimImage >= 0) break;
            }
        }
        // A size of 0 ends the loop above but still counts as a timeout. Testing after the loop
        // also accepts a size that arrived after the last periodic check.
        if (ftDev->dimImage == -1 || ftDev->dimImage == 0) {
            outstring(QStringLiteral("Wifi conn. timeout. %1").arg(ftDev->dimImage));
            return ERROR_TIMEOUT;
        }
        ftDev->SetGeometry(ftDev->nbCptx, ftDev->nbCpty);
        const int r = ftDev->Find_Dedicated_Device(typePFMinor);
        if (r < 0) return r;
        // On Wi-Fi the flag is set here, once the geometry is known and the board has matched the
        // type.
        ftDev->initialized = true;
        result = PAS_ERREUR;
    } else {
        return ERROR_TYPE_INTERFACE;
    }
    InterfaceInitialized = ftDev->initialized;
    if (InterfaceInitialized) {
        // Sensor counts and image size come from the board; only the pitch comes from the type
        // code.
        NbCapX = ftDev->nbCptx;
        NbCapY = ftDev->nbCpty;
        DimImage = ftDev->dimImage;
        SetDimCapteurs();
    }
    return result;
}

int TPlateTorvo15::Release_Interface() {
    if (!ftDev) return -2;
    if (typeInterface == iWIFI) {
        // The board is closed while the server connection still stands, and its result is the one
        // returned.
        const int r = ftDev->wifi_Close_Device();
        svrDisconnect();
        return r;
    }
    return ftDev->Usb_Close_Device();
}

int TPlateTorvo15::start_acquisition_continue(int Freq, int startMode, int nbWaitedImg, bool mesPesons) {
    if (Freq < 5 || Freq > 300) throw EInvalidFreq();
    if (mesure_en_continue) throw EAlreadyInMeasure();
    CheckInit();
    // Rates that pass the general limits but not the board's own are replaced by 100: major 15 at
    // 10, or major 16 at 200. createPosturoCapture raises slow rates beforehand, so they do not
    // end up here.
    if (typePFMajor == 15 && (Freq < 20 || Freq > 300)) Freq = 100;
    if (typePFMajor == 16 && (Freq < 10 || Freq > 100)) Freq = 100;
    acqUpldMode = false;
    int option = mesPesons ? 1 : 0;
    // Mode 2 is a request for sending while measuring and is never passed to the board, which gets
    // 1 either way. The option tells it instead: 4 with that mode and 0 without, plus 1 for the
    // gauges.
    if (startMode == 2) {
        if (ftDev->capability[capUploadMes]) {
            acqUpldMode = true;
            option = mesPesons ? 5 : 4;
        }
        startMode = 1;
    }
    // Up to 480000 cells a second the value is 2: 100 images of 2304 cells make 230400. At 300
    // images it is 691200, which gives 1. The 64-bit product cannot overflow.
    const int sampling = qint64(Freq) * DimImage < 480001 ? 2 : 1;
    lostTraced_ = false;
    {
        std::lock_guard lock(ftDev->ms.lock);
        ftDev->ms.SetSize(DimImage);
    }
    const int r = ftDev->Start_Mesure(Freq, startMode, nbWaitedImg, sampling, option);
    outstring(QStringLiteral("torvo15 Waiting for Data ... %1, %2,%3").arg(r).arg(sampling).arg(option));
    // Set whatever the result, so a caller that gets a negative one has to clear it, as
    // createDynamicCapture does; otherwise the next start throws.
    mesure_en_continue = true;
    return r;
}

int TPlateTorvo15::stop_acquisition_continue() {
    CheckInit();
    const int r = ftDev->Stop_Mesure();
    mesure_en_continue = false;
    return r;
}

int TPlateTorvo15::ReadPodo(std::uint8_t* pPodo) {
    CheckInit();
    int r = ftDev->Get_Last_Image(pPodo, DimImage);
    // A board unplugged, disconnected or silent while it streams is lost, not frozen.
    if (mesure_en_continue && !ftDev->measuring && ftDev->LinkState(kLiveSilenceMs) != 0) {
        // Traced once per start, since live reading calls this for every image.
        if (!lostTraced_) outstring(QStringLiteral("plate lost during live view"));
        lostTraced_ = true;
        r = ERROR_PLATE_LOST;
    }
    if (cfgPositioneur > 0) {
        auto clear = [&](const int* list, int n) {
            for (int i = 0; i < n; ++i)
                if (list[i] < DimImage) pPodo[list[i]] = 0;
        };
        if (typePFMinor == 19 || typePFMinor == 88)
            clear(posList1_40, 18);
        else if (typePFMinor == 15)
            clear(posList1_48, 18);
        else if (typePFMinor == 17)
            clear(posList3_48, 32);
    }
    // Calibration comes after the clearing and only for a good read; on an error the bytes stay
    // uncalibrated.
    if (r >= 0 && needCalibration) Calibrate(pPodo, DimImage, 1, 255);
    return r;
}

void ThinSamples(TSampleList& list, int step) {
    if (step <= 1) return;
    const int n = list.Count();
    // Counting from the end keeps the last sample: 10 samples with step 4 leave indexes 1, 5 and
    // 9. Going backwards also keeps a deletion from shifting the indexes still to be visited.
    for (int i = n - 1; i >= 0; --i)
        if ((n - 1 - i) % step != 0) list.Delete(i);
}

// Returns -1 when the board refuses to start, 0 after a cancel and 1 otherwise, even if no image
// came or the stream was refused. sampleList changes only when images were read; CaptureCutShort
// tells whether they are fewer than asked.
int TPlateTorvo15::createDynamicCapture(TTypeAcq typeAcquisition, int freq, int nbImages,
                                        TSampleList& sampleList) {
    frequence = freq;
    userCancel = false;
    CaptureCutShort = 0;
    pendingCut_ = 0;
    typeAcq = typeAcquisition;
    WaitCursor cursor;
    postMessage(WM_QZ_StartAcqui);

    int startMode = 1;
    bool gauges = false;
    if (typeAcquisition == taCouplage) {
        startMode = 2;
        gauges = true;
    } else if (typeAcquisition == taPosturo) {
        startMode = 2;
    }
    int r;
    try {
        r = start_acquisition_continue(frequence, startMode, nbImages, gauges);
    } catch (...) {
        // The start message is already out, so a failed start must be followed by the stop message
        // before the exception goes on.
        postMessage(WM_QZ_StopAcqui);
        throw;
    }
    if (r < 0) {
        outstring(QStringLiteral(" AcqMonoDynTorvo err start acq %1").arg(r));
        mesure_en_continue = false; // nothing runs on the board
        postMessage(WM_QZ_StopAcqui);
        return -1;
    }

    tmDiff_ = std::make_unique<QTimer>();
    // The timer fires while the wait loop below pumps messages, so the poll needs no thread of its
    // own.
    QObject::connect(tmDiff_.get(), &QTimer::timeout, [this] { tmDiffTimer(); });
    if (typeAcquisition == taDynamic) {
        tmDiff_->setInterval(100);
        tmDiffTag = 1;
    } else {
        tmDiff_->setInterval(800);
        tmDiffTag = 2;
    }
    tmDiff_->start();

    // Other captures get their own length plus a margin: 3000 images at 100 a second give 30 s
    // plus the scaled 25 s.
    const qint64 limit = typeAcquisition == taDynamic
                             ? ScaledMs(MAX_TIME_FOR_DYN_ACQ)
                             : vantri::RoundHalfEven(double(nbImages) / frequence * 1000.0) + ScaledMs(25000);
    // Equal rates make the thinning step 1, so nothing is dropped. For taPosturo the value set by
    // createPosturoCapture has to survive.
    if (typeAcquisition != taPosturo) userPostFreq = freq;

    TimeMesure.start();
    // tmDiffTimer ends this loop by storing the recording's byte count in tmDiffTag.
    while (TimeMesure.elapsed() < limit && tmDiffTag <= 10 && !userCancel) {
        PumpMessages();
        QThread::msleep(5);
    }
    if (tmDiffTag <= 10 && !userCancel) {
        outstring(QStringLiteral("duree max acqui atteinte"));
        // Running out of time counts as a cancel, which discards the recording, unless the test
        // below finds streamed data.
        userCancel = true;
        // A streamed recording whose board went quiet keeps what it sent.
        if (ftDev && ftDev->StreamPosition() > 0 && (acqUpldMode || typePFMajor == 16)) {
            userCancel = false;
            pendingCut_ = ERROR_TIMEOUT;
            tmDiffTag = int(std::min<qint64>(ftDev->StreamPosition(), INT_MAX));
        }
    } else if (tmDiffTag > 10) {
        outstring(QStringLiteral("duree acqui %1").arg(TimeMesure.elapsed() / 1000.0, 3, 'f', 1));
    }
    postMessage(WM_QZ_StopAcqui);

    if (userCancel) {
        stop_acquisition_continue();
        if (typePFMinor == 89 || typePFMinor == 98 || typePFMinor == 99) PauseMs(500);
        tmDiff_->stop();
        tmDiff_.reset();
        return 0;
    }

    tmDiff_->stop();
    qint64 size = 0;
    // The byte count is saved before the tag is overwritten. For major 16, receiveMeasure takes
    // the size from the stream itself.
    if (typePFMajor == 15) size = tmDiffTag;
    // 3 makes a late timer tick return without asking the board while the recording is being
    // fetched.
    tmDiffTag = 3;
    // The recording is parsed, read into images, thinned and trimmed off the GUI thread, into
    // a list of its own that replaces the caller's once complete.
    const int step = userPostFreq > 0 ? std::max(1, frequence / userPostFreq) : 0;
    const bool trimEmpty = typeAcquisition == taDynamic;
    TSampleList recorded;
    QString refused;
    QByteArray data;
    const int images = extractAside(nbImages, size, data, nullptr, [&](int got) {
        if (got <= 0) return;
        const auto n32 = std::uint32_t(got);
        // Puts the number of images really extracted into bytes 1 to 4 of the recording, low byte
        // first, before it is read back: 300 becomes 2C 01 00 00.
        for (int b = 0; b < 4; ++b)
            data[1 + b] = char(std::uint8_t(n32 >> (8 * b)));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        try {
            recorded.ReadFromStream(buffer);
        } catch (const StreamError& e) {
            // Kept as text so that it can be traced after the worker is done; sampleList then
            // stays untouched.
            refused = QString::fromStdString(e.what());
            return;
        }
        buffer.close();
        data = QByteArray();
        // A recording made at 20 images a second for a wanted 5 has step 4, so every fourth sample
        // stays.
        if (step > 0) ThinSamples(recorded, step);
        // Only empty images at the end go; those at the start or in between keep their place in
        // time.
        if (trimEmpty)
            while (recorded.Count() > 0 && recorded[recorded.Count() - 1].IsEmpty())
                recorded.Delete(recorded.Count() - 1);
    });
    tmDiff_->stop();
    tmDiff_.reset();
    // Cut short: the end was not the board's, and fewer images came than were asked for.
    if (pendingCut_ != 0 && images < nbImages) CaptureCutShort = pendingCut_;
    if (CaptureCutShort != 0)
        outstring(QStringLiteral("capture cut short (%1): %2 images of %3 kept")
                      .arg(CaptureCutShort)
                      .arg(std::max(images, 0))
                      .arg(nbImages));

    if (images > 0) {
        if (!refused.isEmpty()) {
            outstring(QStringLiteral("recording stream refused: ") + refused);
            return 1;
        }
        sampleList = std::move(recorded);
        // After thinning, the rate has to follow the samples that are left, or times computed from
        // it would be too short.
        if (step > 0) frequence = userPostFreq;
    }
    return 1;
}

int TPlateTorvo15::createPosturoCapture(TTypeAcq typeAcquisition, TPreviewTarget*, int freq, int nbImages,
                                        TSampleList& sampleList) {
    if (freq < 1) throw EInvalidFreq();
    userPostFreq = freq;
    int boardFreq = freq;
    if (typePFMajor == 15 && freq < 20) {
        userPostFreq = freq;
        boardFreq = 20;
    } else if (typePFMajor == 16 && freq < 10) {
        userPostFreq = 5;
        boardFreq = 10;
    }
    // The board must record more images to cover the same time. On major 15, 100 images at 5 a
    // second become 400 at 20, and a taPosturo capture is thinned back to 100.
    const int count = int(qint64(nbImages) * boardFreq / userPostFreq);
    return createDynamicCapture(typeAcquisition, boardFreq, count, sampleList);
}

void TPlateTorvo15::tmDiffTimer() {
    if (tmDiffTag > 9 || !tmDiff_) return;
    // Stopped during the check, so a slow answer cannot let ticks pile up; it starts again only
    // when the end was not found.
    tmDiff_->stop();
    if (tmDiffTag == 3) return;
    int fi = 0, li = 0, size = 0;
    if (check_end_acquisition(fi, li, size) == 1) {
        tmDiffTag = size;
        // Avoids a division by zero in the next line, where 50 at 100 images a second becomes 500
        // ms.
        if (frequence == 0) frequence = 100;
        postMessage(WM_QZ_1stImpact, vantri::RoundHalfEven(fi * 1000.0 / frequence));
    } else if (tmDiff_) {
        tmDiff_->start();
    }
}

// Returns 1 once the recording has ended, with its size in bufSize; tmDiffTimer takes any other
// result as not yet.
int TPlateTorvo15::check_end_acquisition(int& fi, int& li, int& bufSize) {
    if (!ftDev) return -3;
    const bool streamed = typePFMajor == 16 || (typePFMajor == 15 && acqUpldMode);
    if (streamed && !ftDev->Z91finAcq) {
        // A stream that stopped coming (reset connection, silent board) ends the capture
        // with what has arrived.
        const int link = ftDev->LinkState(kStreamSilenceMs);
        if (link != 0) {
            outstring(QStringLiteral("stream ended early: %1").arg(link));
            ftDev->Z91finAcq = true;
            ftDev->measuring = false;
        }
    }
    if (streamed && ftDev->Z91finAcq && !ftDev->endMarkerSeen)
        pendingCut_ = ftDev->linkLost != 0 ? ERROR_PLATE_LOST : ERROR_TIMEOUT;
    if (typePFMajor == 16) {
        if (!ftDev->Z91finAcq) return -3;
        // A board of this major is not asked for these two values, so they get a fixed 1.
        fi = li = 1;
        bufSize = int(std::min<qint64>(ftDev->StreamPosition(), INT_MAX));
        return 1;
    }
    if (typePFMajor != 15) return -3;
    if (!acqUpldMode) return ftDev->Read_Fin_Acquisition(fi, li, bufSize);
    outstring(QStringLiteral("ms %1").arg(ftDev->StreamPosition()));
    if (!ftDev->Z91finAcq) return -1;
    // The board is asked for its figures only after a complete stream, as a lost or silent one
    // could not answer. Otherwise the number of bytes received serves as the size.
    if (pendingCut_ == 0 && ftDev->Get_Param_Acquisition(fi, li, bufSize) == 1) {
        outstring(QStringLiteral("read fin acq ok + bufSize %1").arg(bufSize));
    } else {
        outstring(QStringLiteral("err read fin acqui "));
        bufSize = int(std::min<qint64>(ftDev->StreamPosition(), INT_MAX));
    }
    return 1;
}

// Returns the number of bytes to parse, or -4 when there is nothing to fetch. Only a major 15
// board that did not send while measuring is read out here; the other streams have already
// arrived.
qint64 TPlateTorvo15::receiveMeasure(int nbImages, qint64 bufSize) {
    CheckInit();
    if (typePFMajor == 16) bufSize = ftDev->StreamPosition();
    outstring(QStringLiteral("torvo_Dechargement_Mesure %1").arg(bufSize));
    if (bufSize <= 0) {
        outstring(QStringLiteral("bufsize=0"));
        return -4;
    }
    if (typePFMajor == 15 && !acqUpldMode) {
        // The size comes from the board: no more than the asked images can use is fetched.
        const qint64 most = qint64(nbImages) * (qint64(ftDev->dimImage) + 16) + 3;
        // For 100 images of 2304 cells the most is 100 * 2320 + 3 = 232003 bytes.
        bufSize = std::min(bufSize, most);
        // Reset before the request, so that an older signal is not taken for the first data.
        ftDev->frameEvt.Reset();
        ftDev->Vide_Memoire(bufSize);
        // No position equals -1, so a board that sends nothing gets a second full wait before the
        // download is given up.
        qint64 previous = -1;
        int turns = 0;
        for (;;) {
            ++turns;
            QElapsedTimer wait;
            wait.start();
            bool signalled = ftDev->frameEvt.IsSet();
            while (!signalled && wait.elapsed() < ScaledMs(2000)) {
                PumpMessages();
                signalled = ftDev->frameEvt.WaitFor(5);
            }
            const qint64 pos = ftDev->StreamPosition();
            if (signalled) {
                outstring(
                    QStringLiteral("tick %1, bufSize %2").arg(QDateTime::currentSecsSinceEpoch()).arg(pos));
                // The position was read before this reset; data arriving in between is still seen,
                // as the next turn compares positions.
                ftDev->frameEvt.Reset();
            } else if (pos == previous) {
                outstring(QStringLiteral("buffer ne s'incrémente plus"));
                break;
            }
            previous = pos;
            if (pos >= bufSize) {
                outstring(QStringLiteral("buffer complet"));
                break;
            }
            if (ftDev->Z91finAcq) {
                outstring(QStringLiteral("fin acqui silence 500ms"));
                break;
            }
            PumpMessages();
            QThread::msleep(1);
        }
        outstring(QStringLiteral("Déchargement terminé en %1 itérations").arg(turns));
        const qint64 got = ftDev->StreamPosition();
        if (got < bufSize && !ftDev->endMarkerSeen) {
            // The download stalled or the board went away: the images that came are kept.
            pendingCut_ = ftDev->linkLost != 0 ? ERROR_PLATE_LOST : ERROR_TIMEOUT;
            bufSize = got;
        }
    }
    // The measurement must be stopped before extractAside takes the stream out of the board
    // object.
    ftDev->Stop_Mesure();
    outstring(QStringLiteral("extract "));
    return bufSize;
}

// Returns the number of images, or the negative code of receiveMeasure, in which case then is not
// called. Otherwise then runs on the worker right after the parsing, and before this method
// returns.
int TPlateTorvo15::extractAside(int nbImages, qint64 bufSize, QByteArray& bufData, QByteArray* bufPost,
                                const std::function<void(int images)>& then) {
    bufSize = receiveMeasure(nbImages, bufSize);
    if (bufSize < 0) return int(bufSize);
    // The reader thread is parked: the stream leaves the board object, and the parsing, the
    // large buffers and their release happen on a worker while the GUI thread goes on.
    auto stream = std::make_shared<std::vector<std::uint8_t>>();
    const qint64 len = ftDev->TakeStream(*stream);
    // Geometry, option and counters are copied here so that the worker never touches the board
    // object, which may go away meanwhile.
    const TBoardFrameGeometry g = ftDev->Geometry();
    const int option = ftDev->dataOption;
    const qint64 recordingBytes = qint64(nbImages) * DimImage + TAILLE_ENTETE_SAMPLELIST;
    TFrameCounters counters = ftDev->counters;
    int images = 0;
    RunAside([&] {
        // An empty buffer gets room for the header and all images asked for; one that the caller
        // filled in is used at its own size.
        if (bufData.isEmpty()) bufData = QByteArray(int(std::min<qint64>(recordingBytes, INT_MAX)), '\0');
        images = ExtractRecording(stream->data(), len, bufSize, g, option,
                                  reinterpret_cast<std::uint8_t*>(bufData.data()), bufData.size(),
                                  bufPost ? reinterpret_cast<std::uint8_t*>(bufPost->data()) : nullptr,
                                  bufPost ? bufPost->size() : 0, nbImages, counters);
        // Frees the raw stream before then builds the samples, so the two need not be in memory
        // together.
        stream.reset();
        if (then) then(images);
    });
    if (ftDev) ftDev->counters = counters; // the events served meanwhile may have dropped the board
    mesure_en_continue = false;
    return images;
}

int TPlateTorvo15::torvo_Dechargement_Mesure(int nbImages, qint64 bufSize, QByteArray& bufData,
                                             QByteArray* bufPost) {
    return extractAside(nbImages, bufSize, bufData, bufPost, {});
}

std::uint16_t TPlateTorvo15::GetNbCapX() {
    CheckInit();
    return std::uint16_t(NbCapX);
}

std::uint16_t TPlateTorvo15::GetNbCapY() {
    CheckInit();
    return std::uint16_t(NbCapY);
}

float TPlateTorvo15::GetDimCapX() {
    CheckInit();
    return DimCapX;
}

float TPlateTorvo15::GetDimCapY() {
    CheckInit();
    return DimCapY;
}

std::uint16_t TPlateTorvo15::GetLastSampleIndex() {
    CheckInit();
    return 1;
}

int TPlateTorvo15::TestPresencePlate() {
    // A plate that was never opened is reported absent; no attempt is made to open it.
    if (!InterfaceInitialized || !ftDev) return -1;
    std::uint8_t sn[TAILLE_NUMERO_SERIE] = {};
    if (typeInterface == iWIFI) {
        if (svrIsServerAvailable() == 1) {
            outstring(QStringLiteral(" TWTestPresencePLate  Svr dispo"));
            if (ftDev->Read_Serial_Number(sn) >= 0) return 1;
        }
        // Without a server or a readable serial number the link is built anew, and that result is
        // the answer.
        return init_interface();
    }
    outstring(QStringLiteral(" U S B "));
    const int r = ftDev->Read_Serial_Number(sn);
    // Over USB only a result above 0 proves the board is there. Otherwise the device is released
    // and given a pause before it is opened again.
    if (r > 0) return r;
    Release_Interface();
    PauseMs(500);
    return init_interface();
}

int TPlateTorvo15::read_param_wifi(TParam_Server& wifiPrm) {
    if (!ftDev) return -1;
    std::uint8_t block[TAILLE_PARAM_WIFI] = {};
    // On a failed read wifiPrm keeps its contents.
    if (ftDev->Read_Eeprom(ADRESSE_PARAM_WIFI, TAILLE_PARAM_WIFI, block) < 0) return -1;
    wifiPrm = DecodeWifiBlock(block);
    return 1;
}

int TPlateTorvo15::change_param_wifi(const QString& nomSvr, int canal) {
    if (!ftDev) return -1;
    // The board keeps the name in Latin-1, as it is read back and sent.
    QByteArray name;
    if (!EncodeServerName(nomSvr, name)) {
        outstring(QStringLiteral("nom svr: character without a Latin-1 byte"));
        return -5;
    }
    outstring(QStringLiteral("nom svr latin1 ") + QString::fromLatin1(name.toHex(' ')));
    // Padding to 16 bytes overwrites the rest of a longer old name: a name of 3 bytes is followed
    // by 13 zeros.
    name.append(QByteArray(16 - name.size(), '\0'));
    int r =
        ftDev->Write_Eeprom(ADRESSE_PARAM_WIFI, 16, reinterpret_cast<const std::uint8_t*>(name.constData()));
    // The channel is written only after the name went through, so a failed first write leaves it
    // unchanged.
    if (r > 0) {
        // Stored counting from 0, in the last two bytes of the block: channel 6 is written as 5,
        // 0.
        const std::uint8_t channel[2] = {std::uint8_t(canal - 1), 0};
        r = ftDev->Write_Eeprom(ADRESSE_PARAM_WIFI + TAILLE_PARAM_WIFI - 2, 2, channel);
    }
    return r;
}
