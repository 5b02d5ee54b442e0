#pragma once
// TPlateTorvo15: the plate driver of the acquisition boards (majors 15 and 16). It owns the
// board object of the run (ftDev), connects it over USB or Wi-Fi, serves live images and
// runs the deferred captures: start, poll for the board's end, download, parse, and load
// the recording into the caller's TSampleList. Start, stop and first impact are posted on
// the message bus (WM_QZ_StartAcqui, WM_QZ_StopAcqui, WM_QZ_1stImpact).
//
// A capture runs on the GUI thread and pumps its events while it waits, so the acquisition
// page stays live and may call CancelAcqui. The bytes come through the board's reader thread
// (USB) or socket; once the board's end has come, the stream is parsed and read into images
// on a worker thread (RunAside) while the GUI thread keeps pumping, and the images reach the
// caller's list only when complete.
#include "devices/boardprotocol.h"
#include "devices/plate.h"

#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <memory>

class QTimer;

// Keeps every step-th image of a recording, counted from the last one (step 1 or less: all).
void ThinSamples(TSampleList& list, int step);

constexpr int MAX_TIME_FOR_DYN_ACQ = 30000;
// Silence after which a streaming board is taken as lost: live view, streamed capture (ms).
constexpr int kLiveSilenceMs = 1000;
constexpr int kStreamSilenceMs = 1000;

// State of the running capture (a value of the run, not a setting).
extern bool acqUpldMode;
// Set on the window's thread when a capture starts; atomic, as the simulated devices' threads
// read it for the scene they send.
extern std::atomic<TTypeAcq> typeAcq;

class TPlateTorvo15 : public TPlate {
public:
    using TPlate::ReadPodo;
    using TPlate::start_acquisition_continue;
    explicit TPlateTorvo15(int typePF);
    ~TPlateTorvo15() override;

    bool userCancel = false;
    int frequence = 0;
    int userPostFreq = 0;
    bool mesure_en_continue = false;
    QElapsedTimer TimeMesure;

    int init_interface() override;
    int Release_Interface() override;
    int start_acquisition_continue(int Freq, int startMode, int nbWaitedImg, bool mesPesons) override;
    int stop_acquisition_continue() override;
    int ReadPodo(std::uint8_t* pPodo) override;
    int createDynamicCapture(TTypeAcq typeAcquisition, int freq, int nbImages,
                             TSampleList& sampleList) override;
    int createPosturoCapture(TTypeAcq typeAcquisition, TPreviewTarget* imgPreview, int freq, int nbImages,
                             TSampleList& sampleList) override;
    std::uint16_t GetNbCapX() override;
    std::uint16_t GetNbCapY() override;
    float GetDimCapX() override;
    float GetDimCapY() override;
    void CancelAcqui() override { userCancel = true; }
    int TestPresencePlate() override;

    // Waits for the download, stops the board and parses the stream into bufData (and the
    // gauge bytes into bufPost); the images decoded, or a negative code.
    int torvo_Dechargement_Mesure(int nbImages, qint64 bufSize, QByteArray& bufData, QByteArray* bufPost);
    int check_end_acquisition(int& fi, int& li, int& bufSize);
    void tmDiffTimer();
    std::uint16_t GetLastSampleIndex();
    int read_param_wifi(TParam_Server& wifiPrm);
    int change_param_wifi(const QString& nomSvr, int canal);

    // The end-poll timer and its state (1 dynamic, 2 other captures, 3 download running,
    // above 10: the recorded size, end seen).
    QTimer* tmDiff() { return tmDiff_.get(); }
    int tmDiffTag = 0;

private:
    void CheckInit() const;
    // The download wait: bufSize as finally received (the board stopped), or a negative code.
    qint64 receiveMeasure(int nbImages, qint64 bufSize);
    // receiveMeasure, then the parse into bufData (allocated when empty) and `then` on a
    // worker thread; the images decoded, or a negative code.
    int extractAside(int nbImages, qint64 bufSize, QByteArray& bufData, QByteArray* bufPost,
                     const std::function<void(int images)>& then);
    bool lostTraced_ = false;
    int pendingCut_ = 0; // why the running capture's stream ended early, if it did

    std::unique_ptr<QTimer> tmDiff_;
};
