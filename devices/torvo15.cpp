/*
 * Sends command frames to a pressure board over USB or Wi-Fi, waits for its short replies in
 * inBuf, and receives its frames either as a live image or as a recording appended to the stream
 * ms. Over USB the calling thread reads the replies itself while the reader thread is parked, and
 * the reader thread takes the queue over once a measurement runs. Over Wi-Fi the socket slot
 * wifiTake sorts the bytes, guided by wifiStopping_, afterReply_, measuring and nbWaited. Both
 * paths share ms under its lock and raise Z91finAcq when a recording ends. Card_Setting comes
 * before any measurement, since frame decoding depends on the geometry it reads.
 */
#include "devices/torvo15.h"

#include "devices/dbgtool.h"
#include "model/rounding.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

// Multiplies the pauses made through PauseMs. The reply time-outs are compared with real time and
// do not follow it.
double boardDelayScale = 1.0;
QString ipAddr = QStringLiteral("192.168.0.1");
int wifiPort = DEFAULT_PORT;
std::unique_ptr<TTorvo15> ftDev;
// Does not own the thread: it points at the thread_ of the board opened last over USB, and is
// cleared before that thread is destroyed.
TFTDIThread* ftThread = nullptr;

namespace {
// Bounded wait for the first bytes of a measurement on USB (ms).
constexpr int kStartDataWait = 1000;
// Time-outs of particular replies.
constexpr quint32 kEepromTimeOut = 450;
constexpr quint32 kStartTimeOut = 400;
// Longest wait for a stop's reply behind the frames of a board that keeps sending (ms).
constexpr int kStopReplyWait = 5000;
// The three-byte reply of a command.
constexpr int kReplySize = 3;
// Most bytes the Wi-Fi reader takes in one turn of the event loop.
constexpr qint64 kWifiBytesPerTurn = 256 * 1024;

QString hexList(const std::uint8_t* p, int n) {
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::number(p[i]);
    return parts.join(QLatin1Char('-'));
}

// False without an application object too: PumpMessages then does nothing and RunAside runs its
// job in place.
bool onGuiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Restores durTimeOut when it goes out of scope.
class TimeOutScope {
public:
    // Holds a reference to the time-out, so the old value comes back on every way out of the
    // caller's block, early returns and exceptions included.
    TimeOutScope(quint32& t, quint32 value) : t_(t), saved_(t) { t_ = value; }
    ~TimeOutScope() { t_ = saved_; }

private:
    quint32& t_;
    quint32 saved_;
};
} // namespace

int ScaledMs(int ms) {
    return int(vantri::RoundHalfEven(ms * boardDelayScale));
}

namespace {
// A count rather than a flag, so guards can nest. It is per thread, so a guard held in a worker
// does not stop the GUI thread from serving events.
thread_local int noPumping = 0;
}

TNoPumping::TNoPumping() {
    ++noPumping;
}

TNoPumping::~TNoPumping() {
    --noPumping;
}

void PumpMessages() {
    if (noPumping == 0 && onGuiThread()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Serves events at least once, even when the scaled wait is 0. The time is tested again right
// after serving them, so that slow event handling is not followed by a needless sleep.
void PauseMs(int ms) {
    QElapsedTimer t;
    t.start();
    const int wait = ScaledMs(ms);
    do {
        PumpMessages();
        if (t.elapsed() >= wait) break;
        QThread::msleep(1);
    } while (t.elapsed() < wait);
}

// Runs the job on a worker while the GUI thread goes on serving events, and returns only when the
// job has ended. Inside the job onGuiThread is false, so its own PumpMessages calls do nothing and
// a nested RunAside runs in place. An exception from the job is carried over and thrown again in
// the caller.
void RunAside(const std::function<void()>& job, bool userInput) {
    if (!onGuiThread()) {
        job();
        return;
    }
    TFrameEvent done;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        done.Set();
    });
    // The events already due are served at once (a window asked to show that it waits is
    // drawn before the job's first wait), then every 5 ms until the job ends.
    const auto pump = [userInput] {
        if (userInput)
            PumpMessages();
        else if (noPumping == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    do
        pump();
    while (!done.WaitFor(5));
    // The join comes before failure is read, so the worker's write to it is complete, and the
    // captured locals outlive the worker.
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

bool wifi_Set_IP_Address(const QString& ip) {
    if (!ip.startsWith(QLatin1String("192")) || ip.mid(4, 3) != QLatin1String("168")) return false;
    ipAddr = ip;
    return true;
}

// ---- Event and stream ----------------------------------------------------------------

void TFrameEvent::Set() {
    {
        std::lock_guard lock(m_);
        set_ = true;
    }
    cv_.notify_all();
}

void TFrameEvent::Reset() {
    std::lock_guard lock(m_);
    set_ = false;
}

bool TFrameEvent::IsSet() {
    std::lock_guard lock(m_);
    return set_;
}

// The event stays set until Reset, so a Set that comes before the wait is not lost. A time of 0 or
// less makes this a plain test.
bool TFrameEvent::WaitFor(int ms) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return set_; });
}

// Clears the contents to 0 and keeps position unless it lies beyond the new size. The size is cut
// to the range 0 to kMaxBytes.
void TBoardStream::SetSize(qint64 n) {
    n = std::clamp<qint64>(n, 0, kMaxBytes);
    data.assign(size_t(n), 0);
    position = std::min(position, n);
    published_ = position;
}

// Sets aside capacity and leaves the vector empty; Write then grows it inside the block. As long
// as a recording stays within n bytes, no append has to move what was already received.
void TBoardStream::Reserve(qint64 n) {
    n = std::clamp<qint64>(n, 0, kMaxBytes);
    data.clear();
    if (qint64(data.capacity()) < n) {
        // A fresh block: the old one is given back, the new one not touched yet.
        std::vector<std::uint8_t>().swap(data);
        data.reserve(size_t(n));
    }
    Rewind();
}

// All or nothing: a block that would pass kMaxBytes is refused and position does not move. The
// caller holds the stream's lock, since a resize can move the bytes under a reader.
bool TBoardStream::Write(const std::uint8_t* p, qint64 n) {
    if (n <= 0) return true;
    if (position + n > kMaxBytes) return false;
    if (qint64(data.size()) < position + n) data.resize(size_t(position + n));
    std::memcpy(data.data() + position, p, size_t(n));
    position += n;
    published_ = position;
    return true;
}

// Hands the bytes over by swapping vectors, without a copy. The count returned is the recorded
// part; after a SetSize the vector can be longer than that.
qint64 TBoardStream::Take(std::vector<std::uint8_t>& into) {
    const qint64 n = std::min<qint64>(position, qint64(data.size()));
    into.clear();
    into.swap(data);
    Rewind();
    return n;
}

qint64 SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TLiveFrames::Reset() {
    buf_.clear();
    walker_.Reset();
}

// Collects bytes until at least one frame is complete and decodes just the newest, returning its
// tag, or -1 when none was completed. If two and a half frames are held, the second is decoded and
// the half stays for the next call.
int TLiveFrames::Feed(const std::uint8_t* p, int n, const TBoardFrameGeometry& g, int option,
                      std::vector<std::uint8_t>& image, TFrameCounters& c) {
    if (n <= 0) return -1;
    buf_.insert(buf_.end(), p, p + n);
    // A start found in an earlier call indexed bytes that are gone by now, so it must not pass for
    // a new frame.
    walker_.lastStart = -1;
    // A live stream has no end: three 255 at a boundary are stepped over as noise.
    while (walker_.Walk(buf_.data(), qint64(buf_.size()), FrameHeaderSize(option), g)) {
        walker_.next = walker_.markerAt + 3;
        walker_.markerAt = -1;
    }
    int tag = -1;
    if (walker_.lastStart >= 0) {
        // Zeroed for each frame, so that no cell of an earlier image survives in it.
        image.assign(size_t(std::max(g.dimImage(), 0)), 0);
        tag = ExtractLiveImage(buf_.data() + walker_.lastStart, int(walker_.lastLength), g, option,
                               image.data(), nullptr, 1, c);
    }
    // Only the frame in progress is kept.
    const qint64 used = std::min<qint64>(walker_.next, qint64(buf_.size()));
    // The walker's positions index buf_, so the same number of bytes is removed from both. The
    // minimum covers a next position that lies beyond the bytes held.
    buf_.erase(buf_.begin(), buf_.begin() + used);
    walker_.Drop(used);
    walker_.lastStart = -1;
    return tag;
}

// Arms the search for a reply. With keepHeld the frame in progress stays, so the walk goes on from
// a known frame boundary and reply-like bytes inside that frame's cells are not matched; without
// it the search starts from nothing.
void TLiveFrames::ExpectReply(const std::array<std::uint8_t, 3>& reply, bool keepHeld) {
    if (!keepHeld) Reset();
    walker_.reply = reply;
    walker_.replyAt = -1;
}

// Steps over whole frames until the walker meets the armed reply at a boundary. Once found, it
// returns true on further calls until ExpectReply arms a new search.
bool TLiveFrames::FeedUntilReply(const std::uint8_t* p, int n, const TBoardFrameGeometry& g, int option) {
    if (walker_.replyAt >= 0) return true;
    if (n > 0) buf_.insert(buf_.end(), p, p + n);
    // As in a live stream, three 255 at a boundary are stepped over as noise.
    while (walker_.Walk(buf_.data(), qint64(buf_.size()), FrameHeaderSize(option), g)) {
        walker_.next = walker_.markerAt + 3;
        walker_.markerAt = -1;
    }
    if (walker_.replyAt >= 0) {
        // Bytes behind the reply are dropped with the rest. The walker is replaced as a whole,
        // which also disarms the reply pattern, and replyAt is set to 0 merely as the mark that it
        // was found.
        buf_.clear();
        walker_ = TFrameWalker{};
        walker_.replyAt = 0;
        return true;
    }
    const qint64 used = std::min<qint64>(walker_.next, qint64(buf_.size()));
    buf_.erase(buf_.begin(), buf_.begin() + used);
    walker_.Drop(used);
    walker_.lastStart = -1;
    return false;
}

// ---- Reader thread -------------------------------------------------------------------

TFTDIThread::TFTDIThread(TTorvo15& board, TFrameEvent& evt) : board_(board), thEvent_(evt) {
    th_ = std::thread([this] { Execute(); });
}

// The flag is changed under the lock so that a thread about to wait cannot miss it. The join lasts
// until a poll in progress is over, so the board and its transport must still exist here.
TFTDIThread::~TFTDIThread() {
    {
        std::lock_guard lock(m_);
        terminated_ = true;
    }
    cv_.notify_all();
    if (th_.joinable()) th_.join();
}

// Also true after a stop while the last poll is still finishing. Usb_Wait_Data relies on this to
// keep two threads from reading the same queue.
bool TFTDIThread::Running() {
    std::lock_guard lock(m_);
    return run_ || !parked_;
}

// Wakes the parked thread: every 50 ms for a recording, every 100 ms for a live view, so measuring
// must be set before the call. Returns -1, leaving the thread parked, over Wi-Fi or when the first
// bytes do not come.
int TFTDIThread::Start_acquisition() {
    sleepTime = board_.measuring ? 50 : 100;
    bool started = true;
    // Boards outside the Z91 family must have sent something within kStartDataWait; for Z91 boards
    // this wait is skipped.
    if (!IsZ91Product(board_.typePlate)) started = board_.Check_Transaction_Started() > 0;
    // The end flag, the tick and the tags are reset before run_ is set, because the polls write or
    // test them as soon as the thread wakes.
    board_.Z91finAcq = false;
    board_.lastTickTrame = 0;
    lstTag = -1;
    memoPos = -1;
    if (board_.typeInterface == iWIFI || !started) return -1;
    {
        std::lock_guard lock(m_);
        live_.Reset();
        run_ = true;
        stopping_ = false;
    }
    cv_.notify_all();
    return 1;
}

// Parks the thread and waits up to 500 ms for it. False means a transport call may still be
// running, so the queue is not yet free for the caller.
bool TFTDIThread::Stop_acquisition() {
    // The GUI thread waits for the thread to park: a poll draining a long queue stops at once.
    stopping_ = true;
    std::unique_lock lock(m_);
    run_ = false;
    cv_.notify_all();
    // A poll in progress finishes its transport call first.
    const bool parked = cv_.wait_for(lock, std::chrono::milliseconds(500), [this] { return parked_; });
    if (!parked) outstring(QStringLiteral(" ** thread not suspended **"));
    return parked;
}

// Alternates between parked and polling. parked_ changes under the lock together with a
// notification, which is what Stop_acquisition waits for.
void TFTDIThread::Execute() {
    QElapsedTimer elapsed;
    bool dataSeen = false;
    for (;;) {
        {
            std::unique_lock lock(m_);
            if (!run_) {
                parked_ = true;
                dataSeen = false; // the stopwatch stops with the thread
                cv_.notify_all();
                cv_.wait(lock, [this] { return run_ || terminated_; });
            }
            if (terminated_) {
                parked_ = true;
                cv_.notify_all();
                return;
            }
            parked_ = false;
        }
        // Polls keep their period whatever a poll took.
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(sleepTime);
        poll(elapsed, dataSeen);
        std::unique_lock lock(m_);
        // A poll that took longer than its period finds the due time already past, so the next one
        // follows at once. A stop or the destructor cuts the wait short.
        cv_.wait_until(lock, due, [this] { return !run_ || terminated_; });
    }
}

// Empties the USB queue once and passes the bytes to the stream or to the live image. It also
// finds the two endings that no marker announces: a lost device and a long silence.
void TFTDIThread::poll(QElapsedTimer& elapsed, bool& dataSeen) {
    TBoardUsbTransport* usb = board_.usb();
    qint64 total = 0;
    // The whole queue, read after read: a chip returns only part of it per read; what is left
    // when a stop comes is the stop's to drop.
    while (total < kMaxPollBytes && !stopping_) {
        const int queued = usb ? usb->QueueStatus() : -1;
        PortStatus = queued;
        if (queued < 0) {
            // linkLost doubles as the sign that the loss was already traced, so later polls do not
            // repeat the message.
            if (board_.linkLost == 0) outstring(QStringLiteral("usb dev no present"));
            board_.linkLost = ERROR_PLATE_LOST;
            // A recording cut by the loss is ended, so that whoever waits for Z91finAcq goes on
            // with the bytes received so far.
            if (board_.measuring) board_.Z91finAcq = true;
            return;
        }
        if (queued == 0) break;
        const int n = usb->Read(board_.inBuf.data(), std::min(queued, BOARD_BUFFER_SIZE));
        if (n <= 0) break;
        total += n;
        board_.inCount = n;
        if (board_.measuring) {
            // AppendToStream returns true when the end marker has been found. The event is set for
            // each read, end or not, so a waiter can follow the progress.
            if (board_.AppendToStream(board_.inBuf.data(), n)) board_.Z91finAcq = true;
            thEvent_.Set();
        } else {
            const int tag = board_.FeedLive(live_, board_.inBuf.data(), n, image_);
            if (tag >= 0) lstTag = tag;
        }
        // The bytes have been used. Left counted, they would look like a reply waiting in inBuf.
        board_.inCount = 0;
    }
    if (total > 0) {
        elapsed.restart();
        dataSeen = true;
        board_.lastDataMs = SteadyMs();
    } else if (dataSeen && elapsed.elapsed() > silenceEndMs && !board_.Z91finAcq) {
        // Reached only after data has come since the thread was started, so a board still waiting
        // for its trigger is not ended by its silence.
        board_.endBySilence = true;
        board_.Z91finAcq = true;
    }
}

// ---- Board object --------------------------------------------------------------------

TTorvo15::TTorvo15(TTYPE_INTERFACE itf, std::unique_ptr<TBoardUsbTransport> usb)
    : typeInterface(itf), outBuf(BOARD_BUFFER_SIZE, 0), inBuf(BOARD_BUFFER_SIZE, 0) {
    // A transport passed in replaces the one MakeBoardUsbTransport supplies. A Wi-Fi board keeps
    // none, and usb_ stays null.
    if (itf == iUSB) usb_ = usb ? std::move(usb) : MakeBoardUsbTransport();
}

TTorvo15::~TTorvo15() {
    if (thread_.get() == ftThread) ftThread = nullptr;
    // The thread is joined before the transport is closed, because a poll uses both the board and
    // the transport.
    thread_.reset(); // joins
    if (usb_) usb_->Close();
    if (wifi) {
        // Disconnected before the abort, so that its signals do not call linkGone on an object
        // being destroyed.
        wifi->disconnect(this);
        wifi->abort();
    }
    {
        std::lock_guard lock(ms.lock);
        ms.Clear();
    }
    frameEvt.Set(); // releases any waiter
}

void TTorvo15::SetGeometry(int nbx, int nby) {
    std::lock_guard lock(ms.lock);
    nbCptx = nbx;
    nbCpty = nby;
    dimImage = nbx * nby;
}

bool TTorvo15::threadRunning() {
    return thread_ && thread_->Running();
}

// Copies the frame into outBuf, cut to the buffer size. The result is the number of bytes written,
// or a negative value on failure.
int TTorvo15::send(const QByteArray& frame) {
    const int n = std::min<int>(int(frame.size()), BOARD_BUFFER_SIZE);
    std::memcpy(outBuf.data(), frame.constData(), size_t(n));
    return Device_Write_Buffer(n);
}

int TTorvo15::Device_Write_Buffer(int nbOut) {
    if (typeInterface == iWIFI) {
        if (!wifi || wifi->state() != QAbstractSocket::ConnectedState) return -1;
        const qint64 w = wifi->write(reinterpret_cast<const char*>(outBuf.data()), nbOut);
        // Pushes the bytes out without waiting for the event loop. The count returned is what the
        // socket accepted, not what the board has received.
        wifi->flush();
        return int(w);
    }
    if (!usb_) return -1;
    return usb_->Write(outBuf.data(), nbOut);
}

int TTorvo15::Wait_Data() {
    return typeInterface == iWIFI ? wifi_Wait_Data() : Usb_Wait_Data();
}

// Waits until nbWaited bytes are queued and then reads them into inBuf. The result is the queue
// length, which can exceed the buffer, while inCount holds what was really read.
int TTorvo15::Usb_Wait_Data() {
    inCount = 0;
    if (!usb_) return -1;
    if (threadRunning()) {
        outstring(QStringLiteral("usb wait refused: reader thread running"));
        return -1;
    }
    QElapsedTimer idle;
    idle.start();
    int last = -1;
    for (;;) {
        const int queued = usb_->QueueStatus();
        if (queued < 0) {
            outstring(QStringLiteral("usb dev no present"));
            return -1;
        }
        if (queued >= int(nbWaited)) {
            const int n = usb_->Read(inBuf.data(), std::min(queued, BOARD_BUFFER_SIZE));
            inCount = std::max(n, 0);
            return queued;
        }
        if (queued != last) {
            last = queued;
            // The time limit counts silence and not the total time: each change of the queue
            // length starts it again, so a slow reply is not cut off while it still grows.
            idle.restart();
        } else if (idle.elapsed() > qint64(durTimeOut)) {
            // A partial reply is reported but not read: with 3 bytes waited for and 2 queued, the
            // result is 2 and inBuf keeps its old contents.
            return queued;
        }
        PumpMessages();
        QThread::msleep(1);
    }
}

// Reads nothing itself: the socket slot fills inBuf while PumpMessages serves events. Unlike the
// USB wait, the limit is the total time, and a partial reply gives 0.
int TTorvo15::wifi_Wait_Data() {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (inCount >= int(nbWaited)) {
            const int got = inCount;
            // The count goes back to 0 so that the next reply starts at the front of inBuf; the
            // bytes stay there for the caller to decode.
            inCount = 0;
            return got;
        }
        if (t.elapsed() > qint64(durTimeOut)) return 0;
        PumpMessages();
        QThread::msleep(1);
    }
}

// Drops what is waiting on the link and in inBuf and returns how many bytes it found, which
// flushAfterStop uses to see whether the board has gone quiet.
int TTorvo15::Vide_Buffer() {
    int dropped = 0;
    if (typeInterface == iWIFI) {
        if (wifi) dropped = int(wifi->readAll().size());
        wifiReceived += dropped;
        dropped += inCount;
    } else if (usb_ && usb_->IsOpen()) {
        if (initialized) usb_->Purge();
        int queued = usb_->QueueStatus();
        std::uint8_t scratch[4096];
        while (queued > 0) {
            const int n = usb_->Read(scratch, std::min<int>(queued, sizeof scratch));
            if (n <= 0) break;
            dropped += n;
            queued -= n;
        }
    }
    inCount = 0;
    // Cleared so that the bytes of an old reply cannot be decoded as a new one.
    std::fill(inBuf.begin(), inBuf.end(), 0);
    return dropped;
}

// Looks at the queue without reading it: the bytes stay for the reader thread. Positive means data
// came, 0 silence, negative a transport error.
int TTorvo15::Check_Transaction_Started() {
    if (typeInterface == iWIFI) return 1;
    if (!usb_) return -1;
    QElapsedTimer t;
    t.start();
    for (;;) {
        const int queued = usb_->QueueStatus();
        if (queued != 0) return queued;
        if (t.elapsed() > kStartDataWait) return 0;
        PumpMessages();
        QThread::msleep(1);
    }
}

int TTorvo15::Read_I2c(std::uint8_t Adresse, std::uint8_t& Value) {
    if (send(FrameReadI2c(Adresse)) < 0) return -1;
    PauseMs(250);
    nbWaited = 3;
    const int got = Wait_Data();
    const int r = DecodeReadI2c(inBuf.data(), std::max(got, 0), Value);
    if (r == -2) outstring(QStringLiteral("Read_I2c: err nb octet reçu %1/%2").arg(got).arg(3));
    return r;
}

int TTorvo15::Write_I2c(std::uint8_t Adresse, std::uint8_t newVal) {
    if (send(FrameWriteI2c(Adresse, newVal)) < 0) return -1;
    PauseMs(250);
    nbWaited = 3;
    const int got = Wait_Data();
    if (got < 3) return -2;
    return inBuf[0] == CMD_WRITE_I2C && inBuf[1] == 0 ? 1 : -3;
}

int TTorvo15::Read_Eeprom(std::uint8_t Adresse, std::uint8_t nbOctets, std::uint8_t* Buffer) {
    if (send(FrameReadEeprom(Adresse, nbOctets)) < 0) return -1;
    PauseMs(200);
    // The reply carries two bytes besides the block, so a read of 8 bytes waits for 10.
    nbWaited = quint32(nbOctets) + 2;
    TimeOutScope scope(durTimeOut, kEepromTimeOut);
    const int got = std::min(Wait_Data(), BOARD_BUFFER_SIZE);
    const int r = DecodeReadEeprom(inBuf.data(), std::max(got, 0), nbOctets, Buffer);
    if (r == -2) outstring(QStringLiteral("Read_Eeprom: err nb octet reçu %1/%2").arg(got).arg(nbOctets + 2));
    if (r == -3) {
        // The Wi-Fi block holds the access point's key: its bytes are never traced.
        const int keyFirst = ADRESSE_PARAM_WIFI + 24, keyEnd = ADRESSE_PARAM_WIFI + 38;
        // True when the bytes read overlap the key. Both ranges exclude their end, so a read that
        // stops exactly at keyFirst is still traced in full.
        if (Adresse < keyEnd && Adresse + nbOctets > keyFirst)
            outstring(QStringLiteral("Read_Eeprom: err trame reponse.  %1 bytes").arg(got));
        else
            outstring(QStringLiteral("Read_Eeprom: err trame reponse.  ") +
                      hexList(inBuf.data(), std::min(got, 64)));
    }
    return r;
}

int TTorvo15::Write_Eeprom(std::uint8_t Adresse, std::uint8_t nbOctets, const std::uint8_t* Buffer) {
    // These boards take one byte per command, with 100 ms between two writes. The first failure
    // ends the loop, and the bytes before it stay written.
    if (typePlate == 88) {
        int r = 1;
        for (int i = 0; i < nbOctets; ++i) {
            if (i > 0) PauseMs(100);
            r = Write_Eeprom_Z91(std::uint8_t(Adresse + i), Buffer[i]);
            outstring(QStringLiteral("Write_Eeprom_Z91 %1/%2  %3").arg(i + 1).arg(nbOctets).arg(r));
            if (r < 0) break;
        }
        return r;
    }
    if (send(FrameWriteEeprom(Adresse, Buffer, nbOctets)) < 0) return -1;
    nbWaited = 3;
    TimeOutScope scope(durTimeOut, kEepromTimeOut);
    const int got = Wait_Data();
    const int r = CheckAck(inBuf.data(), got);
    if (r == -3) outstring(QStringLiteral("err write eeprom code %1").arg(inBuf[1]));
    return r;
}

int TTorvo15::Write_Eeprom_Z91(std::uint8_t Adresse, std::uint8_t newVal) {
    if (send(FrameWriteEeprom(Adresse, &newVal, 1)) < 0) return -1;
    nbWaited = 3;
    TimeOutScope scope(durTimeOut, kEepromTimeOut);
    const int got = Wait_Data();
    const int r = CheckAck(inBuf.data(), got);
    if (r == -3) outstring(QStringLiteral("err write eeprom Z91 code %1").arg(inBuf[1]));
    return r;
}

int TTorvo15::Set_ParamVolatil(TParamVolatil Param, int NewValue) {
    if (send(FrameSetParamVolatil(Param, NewValue)) < 0) return -1;
    nbWaited = 3;
    return Wait_Data() < 3 ? -2 : 1;
}

int TTorvo15::Set_Filtre(int NewValue) {
    return Set_ParamVolatil(pFILTER, NewValue & 0xFF);
}

int TTorvo15::Get_ParamVolatil(TParamVolatil Param) {
    // Bytes left in the queue would count towards the four waited for and be decoded as the
    // answer. While the reader thread runs, the queue is left to it.
    if (typeInterface == iUSB && usb_ && !threadRunning()) usb_->Purge();
    if (send(FrameGetParamVolatil(Param)) < 0) return -1;
    nbWaited = 4;
    const int got = Wait_Data();
    return DecodeGetParamVolatil(inBuf.data(), std::max(got, 0));
}

// With 67 bytes received, the first 3 are the reply and the other 64 open the recording. Dropping
// them would start the stream in the middle of a frame.
void TTorvo15::keepStreamStart(int got) {
    // Bytes that came with the start acknowledgement already belong to the stream.
    const int extra = std::min(got, BOARD_BUFFER_SIZE) - 3;
    if (extra > 0 && AppendToStream(inBuf.data() + 3, extra)) Z91finAcq = true;
}

// Decl 0 starts a live view; otherwise the recording is streamed when option has bit 4, or stays
// on the board until its end message. Failures are -1 (already measuring or not sent), -2 (no
// divisor for the frequency) and -3 (reply refused). Recordings return 1; a live view returns the
// reader thread's result over USB and the bytes written over Wi-Fi.
int TTorvo15::Start_Mesure(int Freq, int Decl, int nImg, int Sampling, int option) {
    if (measuring) return -1;
    counters.Reset();
    Z91finAcq = false;
    inCount = 0;
    if (IsZ91Product(typePlate)) return Start_Mesure_Z91(Freq, Decl, nImg);
    // Bit 0 of option sets a floor on the frequency: a request for 10 Hz runs at 20.
    if ((option & 1) && Freq < 20) Freq = 20;
    std::array<std::uint8_t, 4> divisor{};
    if (getDivisorFromFreq(Freq, divisor) < 0) return -2;
    Vide_Buffer();
    dataOption = option;
    const bool streamed = Decl != 0 && (option & 4);
    // Room for the whole recording, so that the stream never moves while it grows.
    if (streamed)
        RestartStream(std::max<qint64>(400000, qint64(std::max(nImg, 0)) * (dimImage + 16) + 30000));
    wifiLive_.Reset();
    // What comes behind the reply belongs to the measurement, from its first byte on.
    nbWaited = kReplySize;
    startReply_ = {CMD_MESURE, 0, CAR_FIN_TRAME};
    streamHeadCount_ = -1;
    // Set before the send, because the reply and the first frames can arrive together at the first
    // event served afterwards.
    if (typeInterface == iWIFI)
        afterReply_ = streamed ? TAfterReply::Stream : Decl == 0 ? TAfterReply::Live : TAfterReply::Buffer;
    const int written = send(
        FrameStartMesure(divisor, std::uint8_t(option), std::uint8_t(Decl), nImg, std::uint8_t(Sampling)));
    int got = 0;
    if (written >= 0) {
        TimeOutScope scope(durTimeOut, std::max(durTimeOut, kStartTimeOut));
        got = Wait_Data();
    }
    // Put back before the results are tested, so that on a failure later bytes are treated as
    // replies again.
    afterReply_ = TAfterReply::Buffer;
    if (written < 0) return -1;
    if (CheckAck(inBuf.data(), got) != 1) {
        measuring = false;
        outstring(QStringLiteral("err cmde start mesure. nb octets reçus %1 %2")
                      .arg(got)
                      .arg(hexList(inBuf.data(), 3)));
        return -3;
    }
    if (streamed) {
        // Over Wi-Fi the stream has taken what came behind the reply (and the measurement
        // runs, unless its end has come already); over USB it is in the input buffer.
        if (typeInterface != iWIFI) {
            keepStreamStart(got);
            measuring = true;
        }
        inCount = 0;
        nbWaited = 4096;
        outstring(QStringLiteral("start mesure diff avec déchargement à %1Hz").arg(Freq));
        return 1;
    }
    inCount = 0;
    if (Decl != 0) {
        // Ten bytes is the end message that Read_Fin_Acquisition waits for. As it is not above
        // dimImage, wifiTake also keeps what comes next in inBuf instead of the live image.
        nbWaited = 10;
        outstring(QStringLiteral("start mesure diff à %1Hz").arg(Freq));
        return 1;
    }
    // More than one image on purpose: wifiTake and stopWith recognise a live view by nbWaited
    // being above dimImage. For 1600 cells it is 8000.
    nbWaited = quint32(5 * std::max(dimImage, 1));
    lastDataMs = SteadyMs();
    outstring(QStringLiteral("start mesure immediat à %1Hz").arg(Freq));
    if (typeInterface == iUSB) return thread_ ? thread_->Start_acquisition() : -1;
    return written;
}

// The Z91 form of the start: a nonzero decl records into the stream, 0 shows live. Returns 1, or
// -1 when the command was not sent and -2 when its reply was refused. The caller has already reset
// the counters and checked that nothing is measuring.
int TTorvo15::Start_Mesure_Z91(int Freq, int decl, int nImg) {
    Vide_Buffer();
    if (decl != 0) RestartStream(qint64(nImg) * dimImage + 20000);
    wifiLive_.Reset();
    // The reply and what the board sends behind it during the pause are kept apart at once.
    nbWaited = kReplySize;
    startReply_ = {CMD_START_Z91, 0, CAR_FIN_TRAME};
    streamHeadCount_ = -1;
    if (typeInterface == iWIFI) afterReply_ = decl != 0 ? TAfterReply::Stream : TAfterReply::Live;
    if (send(FrameStartMesureZ91(Freq, std::uint8_t(decl), nImg)) < 0) {
        afterReply_ = TAfterReply::Buffer;
        return -1;
    }
    PauseMs(300);
    const int got = Wait_Data();
    afterReply_ = TAfterReply::Buffer;
    if (CheckAck(inBuf.data(), got) != 1) {
        measuring = false;
        outstring(QStringLiteral("err cmde start mesure."));
        return -2;
    }
    if (decl != 0) {
        if (typeInterface != iWIFI) {
            keepStreamStart(got);
            measuring = true;
        }
        outstring(QStringLiteral("start mesure diff à %1Hz. Buffer sized to %2")
                      .arg(Freq)
                      .arg(nImg * dimImage + 20000));
    } else {
        measuring = false;
        lastDataMs = SteadyMs();
        // Leaves a blank image of the right size, so that Get_Last_Image has cells to copy before
        // the first frame arrives.
        std::lock_guard lock(ms.lock);
        ms.SetSize(dimImage);
    }
    inCount = 0;
    nbWaited = quint32(5 * std::max(dimImage, 1));
    // Comes after measuring has been set, since the thread takes its period and the destination of
    // the bytes from it.
    if (typeInterface == iUSB && thread_) thread_->Start_acquisition();
    return 1;
}

// Empties the link until a round finds nothing, with 100 ms after each round that found something.
// Five rounds bound the time spent on a board that does not stop.
void TTorvo15::flushAfterStop() {
    for (int i = 0; i < 5; ++i) {
        if (Vide_Buffer() == 0) break;
        PauseMs(100);
    }
    Vide_Buffer();
}

int TTorvo15::Stop_Mesure() {
    if (!initialized) return -1;
    if (IsZ91Product(typePlate)) return Stop_Mesure_Z91();
    return stopWith(FrameStopMesure());
}

int TTorvo15::Stop_Mesure_Z91() {
    return stopWith(FrameCommand(CMD_STOP_Z91));
}

// Common end of both stop commands. Over Wi-Fi it looks for the reply among the last frames; over
// USB it parks the reader thread. Then it clears measuring and empties the link, and returns the
// result of the send.
int TTorvo15::stopWith(const QByteArray& frame) {
    // Over Wi-Fi the reply comes behind the frames still on the line; unless a recording is
    // streaming (its bytes go on to the stream), they are stepped over up to the reply, so
    // that the reply never stays on the line to be taken for the reply of the next command.
    // A live view's frame in progress is walked on from its start.
    const bool live = initialized && !measuring && qint64(dimImage) < qint64(nbWaited);
    const bool awaitReply = typeInterface == iWIFI && !measuring;
    if (awaitReply) {
        wifiLive_.ExpectReply({std::uint8_t(frame.isEmpty() ? 0 : frame[0]), 0, CAR_FIN_TRAME}, live);
        // Set before the send, so that from the next event on the arriving bytes go to the search
        // for the reply.
        wifiStopping_ = true;
    }
    // Changed only now: the test for a live view above needed the value the start had left in
    // nbWaited.
    if (typeInterface == iWIFI) nbWaited = kReplySize;
    const int written = send(frame);
    if (awaitReply) {
        if (written >= 0 && !wifiWaitStopReply()) outstring(QStringLiteral("stop: no reply"));
        wifiStopping_ = false;
    } else if (typeInterface == iWIFI) {
        Wait_Data();
    } else if (thread_) {
        // The thread has to be parked before flushAfterStop, which reads the same queue from this
        // thread.
        thread_->Stop_acquisition();
    }
    // Cleared after the wait, so that over Wi-Fi the last bytes of a recording still reach the
    // stream. From here on, what arrives is dropped by the flush.
    measuring = false;
    flushAfterStop();
    return written;
}

// Waits until wifiTake clears wifiStopping_ on finding the reply. It gives up when the link drops,
// when nothing arrives for durTimeOut, or after kStopReplyWait in all, which ends the wait on a
// board that keeps sending.
bool TTorvo15::wifiWaitStopReply() {
    QElapsedTimer idle, total;
    idle.start();
    total.start();
    qint64 received = wifiReceived;
    while (wifiStopping_) {
        if (!wifi || wifi->state() != QAbstractSocket::ConnectedState) return false;
        if (wifiReceived != received) {
            received = wifiReceived;
            idle.restart();
        }
        if (idle.elapsed() > qint64(durTimeOut) || total.elapsed() > kStopReplyWait) return false;
        PumpMessages();
        QThread::msleep(1);
    }
    return true;
}

// Downloads the recording held by the board. No reply is waited for: what comes back belongs to
// the stream, so the stream is emptied first and measuring is set right after the send, before
// events are served again.
int TTorvo15::Vide_Memoire(qint64 bufSize) {
    RestartStream(bufSize + 30000);
    Vide_Buffer();
    const int written = send(FrameCommand(CMD_VIDE_MEMOIRE));
    nbWaited = quint32(8 * std::max(dimImage, 1));
    measuring = true;
    lastTickTrame = quint32(QDateTime::currentMSecsSinceEpoch());
    if (typeInterface == iUSB && thread_)
        outstring(QStringLiteral("start Thread %1").arg(thread_->Start_acquisition()));
    return written;
}

int TTorvo15::Mise_En_Veille() {
    if (measuring || threadRunning()) {
        outstring(QStringLiteral("sleep mode impossible. Measuring"));
        return -1;
    }
    // The parameter read merely tests that the board answers; its value is not used.
    if (Get_ParamVolatil(pVFPGA) < 0) {
        outstring(QStringLiteral("sleep mode : comm err"));
        return -2;
    }
    return send(FrameCommand(CMD_VEILLE));
}

int TTorvo15::Get_Param_Acquisition(int& firstHit, int& lastHit, int& bufSize) {
    if (send(FrameCommand(CMD_FIN_ACQUI)) < 0) return -1;
    return Read_Fin_Acquisition(firstHit, lastHit, bufSize);
}

int TTorvo15::Read_Fin_Acquisition(int& firstHit, int& lastHit, int& bufSize) {
    nbWaited = 10;
    const int got = std::clamp(Wait_Data(), 0, BOARD_BUFFER_SIZE);
    // A late reply of an earlier command (a stop acknowledged over a slow link) may come ahead
    // of the end message: the message is looked for in all that came.
    int at = 0;
    // The message is tried at each offset that leaves ten bytes. With a three-byte stop reply
    // ahead of it, 13 bytes are held and the decoding succeeds at offset 3.
    while (at + 10 <= got &&
           DecodeFinAcquisition(inBuf.data() + at, got - at, firstHit, lastHit, bufSize) != 1)
        ++at;
    if (at + 10 > got) return -1;
    if (at > 0) outstring(QStringLiteral("fin acqui after %1 stray bytes").arg(at));
    outstring(QStringLiteral("Read_Fin_Acquisition  OK. Buffer à recevoir %1").arg(bufSize));
    return 1;
}

// The lengths are tested before anything is sent: at most 15 characters for the name and exactly
// 10 for the key.
int TTorvo15::Set_Server_Name(const TParam_Server& paramSvr) {
    if (paramSvr.name.size() >= 16) return -5;
    if (paramSvr.wep.size() != 10) return -4;
    if (send(FrameServerName(paramSvr)) < 0) return -1;
    nbWaited = 3;
    const int got = Wait_Data();
    if (got < 3) return -2;
    if (inBuf[0] != CMD_SERVER_NAME || inBuf[1] != 0) return -3;
    outstring(QStringLiteral("Write param OK"));
    return 1;
}

int TTorvo15::Read_Serial_Number(std::uint8_t sn[TAILLE_NUMERO_SERIE]) {
    return Read_Eeprom(ADRESSE_NUMERO_SERIE, TAILLE_NUMERO_SERIE, sn);
}

int TTorvo15::Read_Points_Furtifs(std::uint8_t tablo[5]) {
    const int r = Read_Eeprom(ADRESSE_POINTS_FURTIFS, 5, tablo);
    if (r > 0) ApplyFurtifDefaults(tablo);
    return r;
}

int TTorvo15::Read_Coeff_Calibration(float pCoeff[4], QString& date) {
    std::uint8_t block[TAILLE_COEFF_POSTURO] = {};
    const int r = Read_Eeprom(ADRESSE_COEFF_POSTURO, TAILLE_COEFF_POSTURO, block);
    if (r < 0) {
        outstring(QStringLiteral("Read Coeff Error"));
        return r;
    }
    DecodeCoeffBlock(block, pCoeff, date);
    return r;
}

int TTorvo15::Write_Coeff_Calibration(const float pCoeff[4]) {
    // The block holds 0 .. 16777.215 only: a coefficient outside is refused, never stored as
    // another value.
    if (!CoeffsFitBlock(pCoeff)) {
        outstring(QStringLiteral("Write Coeff Error: coefficient out of range"));
        return -4;
    }
    const QDate today = QDate::currentDate();
    const QByteArray block = EncodeCoeffBlock(pCoeff, today.day(), today.month(), today.year());
    const int r = Write_Eeprom(ADRESSE_COEFF_POSTURO, TAILLE_COEFF_POSTURO,
                               reinterpret_cast<const std::uint8_t*>(block.constData()));
    if (r < 0) outstring(QStringLiteral("Write Coeff Error %1").arg(r));
    return r;
}

// Runs a short live view with option bit 0 and takes the gauge bytes from what arrives. Three
// values are filled; the fourth stays 0.
int TTorvo15::Read_Jauge_Value(int pCoeff[4]) {
    std::fill(pCoeff, pCoeff + 4, 0);
    {
        std::lock_guard lock(ms.lock);
        ms.SetSize(dimImage);
    }
    int r = Start_Mesure(20, 0, 0, 2, 1);
    if (r < 0) return r;
    // The next frames stay in the input buffer instead of going to the live image.
    if (typeInterface == iUSB && thread_) thread_->Stop_acquisition();
    // One byte is enough to end the wait. Over Wi-Fi the small value also makes wifiTake store the
    // frames in inBuf instead of showing them.
    nbWaited = 1;
    inCount = 0;
    PauseMs(100);
    int got = Wait_Data();
    // Over USB the wait returns the queue length, while inCount is what was read into the buffer.
    if (typeInterface == iUSB) got = inCount;
    std::uint8_t gauges[6] = {};
    std::vector<std::uint8_t> image(size_t(std::max(dimImage, 1)), 0);
    r = ExtractLiveImage(inBuf.data(), std::clamp(got, 0, BOARD_BUFFER_SIZE), Geometry(), dataOption,
                         image.data(), gauges, 1, counters);
    inCount = 0;
    // The board is stopped before the result is looked at, so a failed reading does not leave it
    // sending.
    Stop_Mesure();
    // High byte first: the bytes 2 and 10 give 2 x 256 + 10 = 522.
    for (int i = 0; i < 3; ++i)
        pCoeff[i] = gauges[2 * i] * 256 + gauges[2 * i + 1];
    return r < 0 ? -2 : 1;
}

// Reads the identity block and compares its product code with codeProd, where -1 accepts any
// product. typePlate takes the board's code even when the comparison then fails.
int TTorvo15::Find_Dedicated_Device(int codeProd) {
    std::uint8_t sn[TAILLE_NUMERO_SERIE] = {};
    if (Read_Serial_Number(sn) < 0) return ERROR_READ_EEPROM;
    typePlate = sn[2];
    if (sn[7] != 1) outstring(QStringLiteral(" mode recadrage OFF"));
    if (codeProd != -1 && codeProd != sn[2]) return ERROR_TYPE_PRODUIT;
    return 1;
}

// Asks the board for its versions and matrix size, and sets the capabilities and the geometry from
// them. typeInterface and typePlate must be set already, because both decide what is asked and
// allowed. Returns typePlate, or -3 when the matrix size cannot be read.
int TTorvo15::Card_Setting() {
    capability.fill(false);
    const int fpga = Get_ParamVolatil(pVFPGA);
    outstring(fpga >= 0 ? QStringLiteral("Fpga %1.%2").arg(fpga >> 8).arg(fpga & 0xFF)
                        : QStringLiteral("Fpga err"));
    const int fw = Get_ParamVolatil(pVFIRMWARE);
    // Version bytes 1 and 31 give 131: above 130, so capDyn300 is set, but not above 131, so
    // capModifCanal is not.
    const int v = fw >= 0 ? (fw >> 8) * 100 + (fw & 0xFF) : -1;
    if (fw >= 0)
        outstring(QStringLiteral("%1 - Firmware %2").arg(typePlate).arg(v / 100.0, 0, 'f', 2));
    else
        outstring(QStringLiteral("Firmware err"));
    if (typePlate != 88 && v >= 0) {
        // For this version both parameters are moved by one and put back, with a pause after each
        // write, so they end at the values read.
        if (v == 119) {
            for (TParamVolatil p : {pVELECTRODE, pVOFFSET}) {
                const int value = Get_ParamVolatil(p);
                if (value < 0) continue;
                Set_ParamVolatil(p, value + 1);
                PauseMs(300);
                Set_ParamVolatil(p, value);
                PauseMs(300);
            }
        }
        capability[capUploadMes] = v > 130 && typeInterface == iWIFI;
        capability[capDyn300] = v > 130;
        capability[capModifCanal] = v > 131;
    }
    nbCptx = nbCpty = 32;
    PauseMs(200);
    std::uint8_t matrix[8] = {};
    const std::uint8_t addr = IsZ91Product(typePlate) ? ADRESSE_TYPE_MATRICE : ADRESSE_TAILLE_MATRICE;
    int r = -1;
    for (int attempt = 0; attempt < 3 && r < 0; ++attempt) {
        if (attempt > 0) PauseMs(200);
        r = Read_Eeprom(addr, 8, matrix);
    }
    if (r < 0) {
        outstring(QStringLiteral("Eeprom read err"));
        return -3;
    }
    int rows = matrix[0], cols = matrix[1];
    // A size that is not accepted is replaced by 40 x 40, so the board stays usable with a defined
    // geometry.
    if (!AcceptMatrix(rows, cols)) {
        outstring(QStringLiteral("Matrix not recognized %1x%2").arg(rows).arg(cols));
        rows = cols = 40;
    }
    // The EEPROM gives rows first, SetGeometry takes columns first.
    SetGeometry(cols, rows);
    dimCptx = dimCpty = PitchForColumns(cols);
    if (!IsKnownProduct(typePlate)) outstring(QStringLiteral("Type de carte non reconnue"));
    initialized = true;
    return typePlate;
}

int TTorvo15::Z91_Set_Param_Comm() {
    if (!usb_) return -1;
    const int r = usb_->Configure(2000000, 8, 1, 0, false);
    usb_->Purge();
    return r;
}

// Opens the devices one after the other until one matches codeProd. Each opened device is closed
// again, the match included, so Usb_Init_Interface has to open the returned index anew. A negative
// result is the reason of the last refusal.
int TTorvo15::Usb_Find_Dedicated_Device(int codeProd) {
    if (!usb_) return -1;
    const int count = usb_->DeviceCount();
    int found = -1, failure = -1;
    for (int index = 0; index < count && found < 0; ++index) {
        const int rc = usb_->Open(index);
        if (rc != 0) {
            outstring(QStringLiteral("Open Usb Device : ret code %1").arg(rc));
            continue;
        }
        TUsbDeviceInfo info;
        usb_->GetDeviceInfo(info);
        outstring(QStringLiteral("device Type %1").arg(info.deviceType));
        outstring(QStringLiteral("device Id %1").arg(info.id, 8, 16, QLatin1Char('0')));
        outstring(QStringLiteral("Serial No : ") + info.serial);
        outstring(QStringLiteral("Description : ") + info.description);
        if (info.deviceType == 8 || info.deviceType == 9) {
            // A board left measuring would mix its frames with the replies, so it is stopped and
            // its queue emptied before its identity is read.
            send(FrameStopMesure());
            Vide_Buffer();
            if (info.deviceType == 9) {
                // Set ahead of the identity read, which replaces it with the code found on the
                // board.
                typePlate = 88;
                outstring(QStringLiteral("set param Z91 "));
                Z91_Set_Param_Comm();
                PauseMs(400);
            }
            int r = Find_Dedicated_Device(codeProd);
            if (r < 0) {
                PauseMs(100);
                r = Find_Dedicated_Device(codeProd);
            }
            if (r == 1) {
                found = index;
            } else {
                // Another board (or one that did not answer): the search goes on.
                outstring(QStringLiteral("device %1 refused: %2").arg(index).arg(r));
                failure = r;
            }
        }
        usb_->Close();
    }
    // No matching board: the failure of the last board tried, else -1.
    return found >= 0 ? found : failure;
}

int TTorvo15::Usb_Init_Interface(int DeviceIndex) {
    if (!usb_) return -1;
    const int count = usb_->DeviceCount();
    if (DeviceIndex < 0 || DeviceIndex >= count) return -1;
    if (usb_->Open(DeviceIndex) != 0) return -2;
    // Relies on typePlate from the search that came before.
    if (typePlate == 88) Z91_Set_Param_Comm();
    typeInterface = iUSB;
    const int r = Card_Setting();
    initialized = r > 0;
    // Created after Card_Setting, whose replies are read from the queue by this thread.
    thread_ = std::make_unique<TFTDIThread>(*this, frameEvt);
    ftThread = thread_.get();
    return r;
}

int TTorvo15::Usb_Close_Device() {
    if (!usb_ || !usb_->IsOpen()) return -2;
    TUsbDeviceInfo info;
    if (usb_->GetDeviceInfo(info) != 0) return -3;
    Stop_Mesure();
    PauseMs(100);
    if (thread_.get() == ftThread) ftThread = nullptr;
    // Joined before the port is closed, so that no poll reads from a closed device.
    thread_.reset();
    const int r = usb_->Close() == 0 ? 1 : -1;
    initialized = false;
    return r;
}

// Only begins the connection: 1 does not mean that it is made. wifiConnect or wifiError runs later
// from the event loop.
int TTorvo15::wifi_Init_Interface() {
    wifi = std::make_unique<QTcpSocket>();
    connect(wifi.get(), &QTcpSocket::connected, this, &TTorvo15::wifiConnect);
    connect(wifi.get(), &QTcpSocket::readyRead, this, &TTorvo15::wifiRead);
    connect(wifi.get(), &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { wifiError(int(e)); });
    connect(wifi.get(), &QTcpSocket::disconnected, this, &TTorvo15::wifiDisconnect);
    // dimImage also tells how the attempt stands: -1 while it is pending, 999 after wifiError
    // reports a failed connection, and columns times rows once Card_Setting has read the matrix.
    dimImage = -1;
    wifi->connectToHost(ipAddr, quint16(wifiPort));
    return 1;
}

int TTorvo15::wifi_Close_Device() {
    if (wifi && wifi->state() != QAbstractSocket::UnconnectedState) wifi->abort();
    return 1;
}

void TTorvo15::wifiConnect() {
    wifiWasConnected_ = true;
    outstring(QStringLiteral("con  ") + wifi->peerAddress().toString());
    // Set before the first send, because Device_Write_Buffer and Wait_Data choose the link by it.
    // The waits below serve events, so wifiRead delivers the replies while this slot is still
    // running.
    typeInterface = iWIFI;
    durTimeOut = 450;
    typePlate = 0;
    // A board left streaming would bury the replies under its frames: stop it first.
    send(FrameStopMesure());
    flushAfterStop();
    Find_Dedicated_Device(-1);
    Card_Setting();
}

void TTorvo15::wifiRead() {
    wifiReadQueued_ = false;
    // A burst (a download comes megabytes at a time) is taken a part per turn of the event
    // loop, so that the window serves its events between the parts.
    wifiTake(kWifiBytesPerTurn);
    if (wifi && wifi->bytesAvailable() > 0 && !wifiReadQueued_) {
        // The flag keeps one timer pending at a time, however many readyRead signals come before
        // it fires.
        wifiReadQueued_ = true;
        // A timer rather than a posted call: posted calls would all run in the same turn.
        QTimer::singleShot(0, this, &TTorvo15::wifiRead);
    }
}

// Sorts each chunk by the first state that applies: a stop looking for its reply, a start waiting
// for its own, a running recording, a live view, and last a plain reply. The limit is tested
// between chunks, so one call can pass it by up to a chunk.
void TTorvo15::wifiTake(qint64 most) {
    if (!wifi) return;
    qint64 taken = 0;
    while (wifi->bytesAvailable() > 0 && taken < most) {
        const QByteArray chunk = wifi->read(BOARD_BUFFER_SIZE);
        if (chunk.isEmpty()) break;
        const auto* p = reinterpret_cast<const std::uint8_t*>(chunk.constData());
        int n = int(chunk.size());
        wifiReceived += n;
        taken += n;
        if (wifiStopping_) {
            // A stop waits for its reply behind the frames still on the line.
            lastDataMs = SteadyMs();
            if (wifiLive_.FeedUntilReply(p, n, Geometry(), dataOption)) wifiStopping_ = false;
            continue;
        }
        if (afterReply_ != TAfterReply::Buffer && !measuring) {
            // A start waits for its reply; what the board sends behind it, in the same read or
            // the next ones, is the measurement itself.
            const int take = std::clamp(kReplySize - inCount, 0, n);
            // The first three bytes complete the reply and the rest is measurement: a chunk of 100
            // gives 3 to inBuf and leaves 97. If 2 had come before, 1 is taken.
            std::memcpy(inBuf.data() + inCount, p, size_t(take));
            inCount += take;
            p += take;
            n -= take;
            if (inCount >= kReplySize && afterReply_ == TAfterReply::Stream) {
                // The recording begins here and not in the start method, so the bytes behind the
                // reply in this very chunk already reach the stream.
                afterReply_ = TAfterReply::Buffer;
                streamHeadCount_ = 0;
                measuring = true;
            }
            if (n == 0) continue;
            if (afterReply_ == TAfterReply::Live) {
                lastDataMs = SteadyMs();
                FeedLive(wifiLive_, p, n, wifiImage_);
                continue;
            }
        }
        if (measuring) {
            lastDataMs = SteadyMs();
            if (streamHeadCount_ >= 0) {
                // A recording starts with a frame: the start's own reply ahead of it came
                // behind a late reply of an earlier command, taken for it.
                while (n > 0 && streamHeadCount_ < kReplySize) {
                    streamHead_[size_t(streamHeadCount_++)] = *p++;
                    --n;
                }
                // The three bytes can come in several reads; nothing goes to the stream until they
                // can be compared.
                if (streamHeadCount_ < kReplySize) continue;
                streamHeadCount_ = -1;
                // Equal to the start's reply, they are dropped; otherwise they are the first bytes
                // of the recording and are appended ahead of the rest.
                if (streamHead_ == startReply_) {
                    outstring(QStringLiteral("start reply behind a late reply: dropped"));
                } else if (AppendToStream(streamHead_.data(), kReplySize)) {
                    Z91finAcq = true;
                    measuring = false;
                }
            }
            // measuring is tested again because appending the head may already have ended the
            // recording.
            if (measuring && n > 0 && AppendToStream(p, n)) {
                Z91finAcq = true;
                measuring = false;
            }
            frameEvt.Set();
            continue;
        }
        if (initialized && qint64(dimImage) < qint64(nbWaited)) {
            // Live streaming: frames go straight to the live image, the newest one winning.
            lastDataMs = SteadyMs();
            // Keeps inBuf empty during a live view, so that a later command starts its reply at
            // the front.
            inCount = 0;
            FeedLive(wifiLive_, p, n, wifiImage_);
            continue;
        }
        // A command waits for its reply in the input buffer.
        if (inCount + n > BOARD_BUFFER_SIZE) {
            outstring(QStringLiteral("OVERLOAD buffer wifi"));
            inCount = 0;
            if (n > 20000) n = 2000;
        }
        std::memcpy(inBuf.data() + inCount, p, size_t(n));
        inCount += n;
    }
}

// Before a first connection an error means the attempt failed, which dimImage = 999 reports. Later
// the link counts as lost only if the socket is no longer connected.
void TTorvo15::wifiError(int socketError) {
    const auto e = QAbstractSocket::SocketError(socketError);
    if (!wifiWasConnected_) {
        outstring(QStringLiteral("Connect Error #%1").arg(socketError));
        dimImage = 999;
        return;
    }
    if (wifi && wifi->state() != QAbstractSocket::ConnectedState) linkGone(QStringLiteral("socket error"));
    switch (e) {
    case QAbstractSocket::RemoteHostClosedError:
        outstring(QStringLiteral("Error closing a connection"));
        break;
    case QAbstractSocket::NetworkError:
        outstring(QStringLiteral("Read error"));
        break;
    default:
        outstring(QStringLiteral("General error"));
        break;
    }
}

void TTorvo15::wifiDisconnect() {
    outstring(QStringLiteral("Disconnect"));
    if (wifiWasConnected_) linkGone(QStringLiteral("disconnected"));
}

void TTorvo15::linkGone(const QString& why) {
    // What came before the link went is taken first.
    if (typeInterface == iWIFI) wifiTake(std::numeric_limits<qint64>::max());
    // A socket error and the disconnection can both lead here; linkLost keeps the message to the
    // first of them.
    if (linkLost == 0) outstring(QStringLiteral("board link lost: ") + why);
    linkLost = ERROR_PLATE_LOST;
    // A streamed measurement ends with what has arrived.
    if (measuring) {
        Z91finAcq = true;
        measuring = false;
        frameEvt.Set();
    }
}

// A lost link outranks silence. The time of the last data is 0 until something arrives after
// RestartStream, and no time-out is reported while it is.
int TTorvo15::LinkState(int silenceMs) const {
    if (linkLost != 0) return linkLost;
    const qint64 last = lastDataMs;
    return last > 0 && SteadyMs() - last > silenceMs ? ERROR_TIMEOUT : 0;
}

// Appends the bytes and walks the frames on to look for the end marker, under one lock so that the
// walker and the stream stay in step. True means that the marker was found and the recording is
// complete.
bool TTorvo15::AppendToStream(const std::uint8_t* p, qint64 n) {
    std::lock_guard lock(ms.lock);
    if (!ms.Write(p, n)) outstring(QStringLiteral("stream full"));
    const bool ended = streamWalker_.Walk(ms.data.data(), ms.position, streamHeaderSize(), Geometry());
    if (ended) endMarkerSeen = true;
    return ended;
}

void TTorvo15::RestartStream(qint64 size) {
    {
        std::lock_guard lock(ms.lock);
        ms.Reserve(size);
        // The walker's positions belong to the old contents, so it is reset under the same lock.
        streamWalker_.Reset();
    }
    endMarkerSeen = false;
    endBySilence = false;
    lastDataMs = 0; // a deferred board may wait for its trigger before it sends anything
}

// Decodes into the caller's own image without the lock and takes it just for the copy, so a reader
// of the live image is not held up by the decoding.
int TTorvo15::FeedLive(TLiveFrames& live, const std::uint8_t* p, int n, std::vector<std::uint8_t>& image) {
    const TBoardFrameGeometry g = Geometry();
    const int tag = live.Feed(p, n, g, dataOption, image, counters);
    if (tag < 0) return tag;
    lastLiveTag = tag;
    std::lock_guard lock(ms.lock);
    if (ms.data.size() < image.size()) ms.data.resize(image.size());
    std::copy(image.begin(), image.end(), ms.data.begin());
    return tag;
}

int TTorvo15::Extract_Buffer_Recadre(std::uint8_t* Buff, std::uint8_t* posBuff, int nbimg) {
    const int queue = std::min(inCount, BOARD_BUFFER_SIZE);
    // Cleared before decoding, so the same bytes are not extracted twice.
    inCount = 0;
    return ExtractLiveImage(inBuf.data(), queue, Geometry(), dataOption, Buff, posBuff, nbimg, counters);
}

// Decodes the whole recording with the lock held, so bytes that arrive meanwhile cannot move the
// stream. The length is the recorded part, not the size of the vector.
int TTorvo15::Extract_Buffer_Recadre2(std::uint8_t* Buff, qint64 BuffLen, std::uint8_t* posBuff,
                                      qint64 posLen, qint64 bufSize, int nbimg) {
    std::lock_guard lock(ms.lock);
    return ExtractRecording(ms.data.data(), std::min<qint64>(ms.position, qint64(ms.data.size())), bufSize,
                            Geometry(), dataOption, Buff, BuffLen, posBuff, posLen, nbimg, counters);
}

qint64 TTorvo15::Detect_Fin_Dechargement() {
    std::lock_guard lock(ms.lock);
    if (!streamWalker_.Walk(ms.data.data(), ms.position, streamHeaderSize(), Geometry())) return -1;
    // The position just behind the marker: found at 5000, it gives 5003. -1 means that the end has
    // not come yet.
    return streamWalker_.markerAt + 3;
}

qint64 TTorvo15::StreamPosition() {
    // Takes no lock, so a progress display does not wait for the reader or for a long extraction.
    return ms.Published();
}

qint64 TTorvo15::TakeStream(std::vector<std::uint8_t>& into) {
    std::lock_guard lock(ms.lock);
    // The bytes leave the stream, so the walker's positions no longer refer to anything.
    streamWalker_.Reset();
    return ms.Take(into);
}

// Copies the smallest of the image size, the caller's buffer and the bytes held, and nothing when
// that is 0 or less. Over Wi-Fi the result is 1; over USB it is the tag of the last frame, -1
// until one has been decoded since the start.
int TTorvo15::Get_Last_Image(std::uint8_t* buff, int buffLen) {
    {
        std::lock_guard lock(ms.lock);
        const int n = std::min({dimImage, buffLen, int(ms.data.size())});
        if (n > 0) std::memcpy(buff, ms.data.data(), size_t(n));
    }
    if (typeInterface == iWIFI) return 1;
    return thread_ ? thread_->lstTag.load() : -1;
}
