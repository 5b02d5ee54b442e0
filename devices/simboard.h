#pragma once
// A simulated acquisition board that speaks the real board protocol: EEPROM, volatile
// parameters, live streaming, deferred measurements with their end message, upload and the
// streamed end marker. It serves the board driver without hardware, either behind the USB
// transport interface (TSimBoardUsbTransport) or as a TCP server on loopback
// (TSimBoardServer, what a board's Wi-Fi access point offers).
//
// The board produces its images in real time from its clock: a live stream sends the
// images that are due whenever its output is taken (a board with a clock of its own makes
// a recording's images on its own thread as they fall due); a deferred measurement of n images at
// f Hz lasts n / f seconds, and its upload goes out a part at a time, as a line carries it.
// Cell values stay below 250, unless the board is configured to saturate: then the last
// cells of every non-empty frame are 255, as a full-scale sensor sends them.
#include "devices/boardprotocol.h"
#include "devices/boardtransport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

struct TSimBoardConfig {
    int product = 15; // identity byte 2
    int rows = 48, cols = 48;
    bool cropping = true;  // identity byte 7: send only the active rectangle
    int firmware = 0x0120; // major * 256 + minor (1.32)
    int fpga = 0x0103;
    bool answers = true;       // false: the board stays silent (time-outs)
    bool endsRecording = true; // false: a deferred measurement never ends
    bool saturated = false;    // the last cells of each non-empty frame are 255
    // The feet of the recorded passes in turn, cycled: 'L' walks the plate one way (a left
    // foot), 'R' the other (a right foot); empty: every pass as 'L'. A recording stopped
    // before its end takes no turn.
    QByteArray passFeet;
    // A recorded pass starts on the impact (as a plate that triggers on the first step): a
    // foot lying along the columns is down from the first image and its load rolls from
    // heel to toe, instead of a foot landing at a fifth of the pass.
    bool triggered = false;
    // Fault switch: the board falls silent (as SetAnswers(false)) once it has sent this many
    // bytes after a measurement start or an upload request; -1 never.
    qint64 silentAfterBytes = -1;
    // A board that takes this long to end a measurement: its reply to a stop, and all it
    // sends after it, go out that many milliseconds late (0: at once).
    int stopReplyDelayMs = 0;
    TParam_Server wifi; // the Wi-Fi block of its EEPROM
    // Not a port: the simulation's scene, chosen by the simulation's owner or a test.
    // What stands on the plate, when set (else the shapes of PassImage and LiveImage): the
    // image i of a measurement at freq Hz started with `mode` (0 live, 1 a dynamic recording,
    // 2 a posture or coupling recording), `right` for the right foot of a pass (passFeet).
    std::function<std::vector<std::uint8_t>(int mode, int i, int freq, bool right)> scene;
    // The board measures on a thread of its own, as a device does: the images of a recording
    // are made as they fall due, whoever reads the line, so that the thread that polls it only
    // takes bytes. false: they are made when the output is taken. A live stream's images are
    // always made when the output is taken (those nobody reads in time are never sent).
    bool ownClock = false;
};

class TSimBoard {
public:
    explicit TSimBoard(TSimBoardConfig cfg = {});
    // Stops and joins the board's clock (TSimBoardConfig::ownClock).
    ~TSimBoard();
    TSimBoard(const TSimBoard&) = delete;
    TSimBoard& operator=(const TSimBoard&) = delete;

    // Bytes from the host.
    void Receive(const std::uint8_t* data, int n);
    void Receive(const QByteArray& bytes) {
        Receive(reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size()));
    }
    // Bytes for the host, due now: replies, images of a live stream or of a streamed
    // measurement, end messages.
    QByteArray TakeOutput();
    int Pending();

    // The image i of a recorded pass of n images: a foot that lands at n / 5 and leaves at
    // 4n / 5 (empty before and after), rows x cols cells.
    static std::vector<std::uint8_t> PassImage(int i, int n, int rows, int cols);
    // The same pass walked the other way (what a right foot looks like); when `triggered`,
    // the rolling foot of TSimBoardConfig::triggered, its load drifting towards the first
    // rows (left foot) or, reversed, the last ones (right foot).
    static std::vector<std::uint8_t> PassImage(int i, int n, int rows, int cols, bool reversed,
                                               bool triggered = false);
    // The image a live stream sends with tag t.
    static std::vector<std::uint8_t> LiveImage(int t, int rows, int cols);
    // Gauge readings sent with image tag t (right, left, front).
    static void Gauges(int t, std::uint16_t g[3]);
    // An image as this board measures it: with saturation configured, the last two cells its
    // frame carries are 255.
    std::vector<std::uint8_t> Shaped(std::vector<std::uint8_t> image) const;
    // The frame of an image as this board sends it (cropped to the active rectangle when the
    // board crops; with gauges when the option asks for them).
    QByteArray Frame(int tag, const std::vector<std::uint8_t>& image, bool withGauges) const;

    // What a test may look at or change.
    TSimBoardConfig Config();
    // false: the board falls silent (no reply, no frame) as a stalled board does.
    void SetAnswers(bool answers);
    // Puts bytes on the line ahead of what the board sends next (a stray byte, a stale reply).
    void Inject(const QByteArray& bytes);
    // Images produced since the last measurement start (the newest live tag is this - 1).
    qint64 Produced();
    // Images a live stream has measured by now (sent or about to be): the newest live tag is
    // this - 1, whoever has taken the output yet.
    qint64 DueNow();
    std::vector<std::uint8_t> Eeprom();
    QByteArray LastCommand();
    int Starts();
    int Stops();
    bool Asleep();
    bool Streaming();

private:
    enum class Mode { Idle, Live, Recording, Recorded };
    // The rectangle a frame of the image carries (first and last row and column): the
    // non-zero cells when the board crops (r1 = -1 for none), else the matrix.
    struct TRect {
        int r0, c0, r1, c1;
    };
    TRect sentRect(const std::vector<std::uint8_t>& image) const;
    void handle(const QByteArray& cmd);
    void passCutShort();
    void advance();
    void reply(std::initializer_list<int> b);
    int commandLength(const QByteArray& in) const;
    void startMeasure(int freq, int decl, int nImg, int option, bool z91);
    // The board's clock (ownClock): makes the due images of a recording until stopped.
    void runClock();

    std::mutex m_;
    TSimBoardConfig cfg_;
    std::vector<std::uint8_t> eeprom_;
    std::vector<int> params_;
    QByteArray in_, out_, lastCommand_;
    Mode mode_ = Mode::Idle;
    bool streamed_ = false; // recording sent while it runs
    bool z91_ = false;
    int decl_ = 0; // start mode of the measurement (0 live)
    int freq_ = 100, nImg_ = 0, option_ = 0;
    qint64 sent_ = 0; // images produced since the start
    QElapsedTimer clock_;
    QByteArray recorded_; // frames of a deferred measurement
    // The upload in progress and how much of it was put out: at most kDownloadPart bytes at
    // each TakeOutput, so that whoever looks at the line never takes a whole recording at once.
    static constexpr qsizetype kDownloadPart = 1 << 20;
    QByteArray download_;
    qsizetype downloadPos_ = 0;
    int firstHit_ = 0, lastHit_ = 0;
    int starts_ = 0, stops_ = 0;
    int passes_ = 0;        // passes walked: deferred measurements started and not cut short
    bool reversed_ = false; // the current pass is walked the other way
    bool asleep_ = false;
    qint64 sentBytes_ = 0;    // since the last start or upload request
    QElapsedTimer heldSince_; // a stop's reply held back (stopReplyDelayMs)
    std::condition_variable clockWake_;
    bool clockStop_ = false;
    std::thread clockThread_; // last: started once every member above exists
};

// The simulated board behind the USB transport interface: one device (type 8, or 9 for a
// second-generation product) that the reader thread and the GUI thread may both call.
class TSimBoardUsbTransport final : public TBoardUsbTransport {
public:
    explicit TSimBoardUsbTransport(std::shared_ptr<TSimBoard> board) : boards_{std::move(board)} {
        board_ = boards_.front();
    }
    // Several boards, one device index each.
    explicit TSimBoardUsbTransport(std::vector<std::shared_ptr<TSimBoard>> boards)
        : boards_(std::move(boards)) {
        board_ = boards_.empty() ? nullptr : boards_.front();
    }
    int DeviceCount() override { return int(boards_.size()); }
    int Open(int index) override;
    bool IsOpen() const override { return open_; }
    int GetDeviceInfo(TUsbDeviceInfo& info) override;
    int Configure(int, int, int, int, bool) override { return open_ ? 0 : TRANSPORT_IO_ERROR; }
    void SetTimeouts(int, int) override {}
    int QueueStatus() override;
    // At most the chip's share per read when limited (ReadLimit), else up to n bytes.
    int Read(std::uint8_t* buf, int n) override;
    int Write(const std::uint8_t* buf, int n) override;
    int Purge() override;
    void Sleep(int ms) override;
    int Close() override;
    // Unplugs the device: every later call fails as for a device that is gone.
    void Unplug() { unplugged_ = true; }
    // Bytes a read returns at most, as a real chip hands its queue over in packets (0: no
    // limit).
    int ReadLimit = 0;
    // Fault switch: the device is unplugged once this many bytes were read; -1 never.
    std::atomic<qint64> UnplugAfterBytes{-1};
    // Bytes read so far.
    qint64 BytesRead() const { return read_; }
    // Most bytes held in the queue at once (a test's look at the memory of a run).
    qint64 PeakQueued() const { return peak_; }

private:
    std::vector<std::shared_ptr<TSimBoard>> boards_;
    std::shared_ptr<TSimBoard> board_;
    std::atomic<qint64> peak_{0};
    std::atomic<qint64> read_{0};
    std::mutex m_;
    QByteArray pending_;
    bool open_ = false;
    std::atomic<bool> unplugged_{false};
};

// The simulated board as the TCP server of a board's access point (one client at a time).
class TSimBoardServer : public QObject {
    Q_OBJECT
public:
    explicit TSimBoardServer(std::shared_ptr<TSimBoard> board, QObject* parent = nullptr);
    ~TSimBoardServer() override;
    // Listens on the loopback address; port 0 takes a free port. The port, or -1.
    int Listen(int port = DEFAULT_PORT);
    int Port() const;
    TSimBoard& Board() { return *board_; }
    // Drops the client connection.
    void DropClient();
    // Fault switch: the connection is reset once this many bytes were sent to the client
    // after the switch was set; -1 never.
    void DropAfterBytes(qint64 n) { dropAfter_ = n; }
    // The line's latency: what the board sends reaches the client ms later (0: at once).
    void SetLatency(int ms) { latencyMs_ = std::max(ms, 0); }
    // Cuts what the board sends from now on into separate writes that end at these offsets
    // (counted from now, increasing): a write goes out once all its bytes are there and
    // taken(bytes written so far since now) says the client has read them, one write per
    // turn; past the last offset the bytes go out as they come.
    void SplitOutput(std::vector<qint64> cuts, std::function<bool(qint64 written)> taken);

private:
    void onNewConnection();
    void pump();
    // The bytes due to go out now (latency and cuts applied).
    QByteArray due();

    std::shared_ptr<TSimBoard> board_;
    QTcpServer* server_;
    QPointer<QTcpSocket> client_;
    QTimer* timer_;
    qint64 dropAfter_ = -1;
    int latencyMs_ = 0;
    QElapsedTimer clock_;
    std::vector<std::pair<qint64, QByteArray>> inFlight_; // due time, bytes
    std::vector<qint64> cuts_;
    // Not a port: what the caller gave SplitOutput.
    std::function<bool(qint64)> taken_;
    QByteArray held_;         // bytes waiting for their cut
    qint64 splitWritten_ = 0; // bytes written since the cuts were set
    bool splitting_ = false;
};

// Makes every board object created from now on reach this simulated board over its USB
// transport: the program then runs without hardware. Returns the board. readLimit caps the
// bytes of one read (see TSimBoardUsbTransport::ReadLimit).
std::shared_ptr<TSimBoard> UseSimulatedBoard(TSimBoardConfig cfg = {}, int readLimit = 0);
// The same with several boards on the bus, device index i for boards[i].
void UseSimulatedBoards(const std::vector<std::shared_ptr<TSimBoard>>& boards);
