#pragma once
// TTorvo15: the acquisition board of plate majors 15 and 16. It frames the commands of
// devices/boardprotocol.h, sends them over USB (a TBoardUsbTransport) or over the board's
// Wi-Fi link (a TCP client socket to port 5001), waits for the replies and keeps the
// board's state: identity, geometry, capabilities, the running measurement and its stream.
//
// Ownership: one board object exists at a time, the global ftDev, created by the board
// plate driver at each initialisation. It owns its USB transport, its socket and its USB
// reader thread (ftThread points at that thread; the thread is joined when the board
// object goes). All commands are issued from the GUI thread; their waits pump the GUI
// event loop.
//
// Sharing with the reader thread: between a measurement start and its stop the thread
// alone reads the transport and writes the input buffer and the stream `ms`; the GUI thread
// only reads `ms` through its lock (Get_Last_Image, stream position) and the atomics
// Z91finAcq, measuring and the thread's lstTag. A command whose reply wait would run while
// the thread polls the transport is refused (-1).
#include "devices/boardprotocol.h"
#include "devices/boardtransport.h"
#include "devices/plate.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QTcpSocket;

// Scale of the protocol's pauses and long waits (1: as the board needs them). A simulated
// board may run with a smaller scale; reply time-outs are not scaled. A value of the run.
extern double boardDelayScale;
int ScaledMs(int ms);
// Processes pending GUI events when called on the GUI thread; nothing elsewhere, nor while
// a TNoPumping of the calling thread lives.
void PumpMessages();
// While it lives, the board's waits on this thread pump no events: for work done while
// windows are being destroyed, when an event must not reach them.
class TNoPumping {
public:
    TNoPumping();
    ~TNoPumping();
    TNoPumping(const TNoPumping&) = delete;
    TNoPumping& operator=(const TNoPumping&) = delete;
};
// Waits ms (scaled) while pumping GUI events.
void PauseMs(int ms);
// Runs job on a worker thread and returns once it has finished; on the GUI thread the GUI
// events are pumped meanwhile, so the window never waits on the job's work. The job must
// touch nothing that those events may use (it works on data handed to it). An exception it
// raises is raised again here. With `userInput` false the user's input (mouse, keys, closing
// a window) waits until the job has ended; drawing, timers and sockets are served.
void RunAside(const std::function<void()>& job, bool userInput = true);

// The board's IP address ("192.168.0.1" at start-up) and TCP port: where the run reaches the
// board, not settings (the platform configuration sets the address from [wifi] svr_ip_address,
// the simulation points both at its own server).
extern QString ipAddr;
extern int wifiPort;
// Accepts "192.168.x.x" addresses only: stores them in ipAddr and returns true.
bool wifi_Set_IP_Address(const QString& ip);

// A manual-reset event shared by the board object and its reader thread.
class TFrameEvent {
public:
    void Set();
    void Reset();
    bool IsSet();
    // True when the event is set within ms.
    bool WaitFor(int ms);

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool set_ = false;
};

// A memory stream: bytes, a position, and the lock that guards both. The position is also
// published without the lock (Published), so that a thread watching a download never waits
// for the thread that writes it.
class TBoardStream {
public:
    static constexpr qint64 kMaxBytes = 400ll * 1024 * 1024;
    std::mutex lock;
    std::vector<std::uint8_t> data;
    qint64 position = 0;
    // The calls below expect `lock` held by the caller.
    void SetSize(qint64 n);
    // Empties the stream and sets room aside for n bytes (at most kMaxBytes) without
    // touching it: the memory is filled as the bytes come, by the thread that writes them.
    void Reserve(qint64 n);
    void Rewind() {
        position = 0;
        published_ = 0;
    }
    void Clear() {
        data.clear();
        data.shrink_to_fit();
        Rewind();
    }
    // Writes at the position, growing the stream; false (nothing written) past kMaxBytes.
    bool Write(const std::uint8_t* p, qint64 n);
    // Moves the bytes up to the position out into `into` (the stream is left empty); the
    // count of bytes taken.
    qint64 Take(std::vector<std::uint8_t>& into);
    // The position as last written; needs no lock.
    qint64 Published() const { return published_; }

private:
    std::atomic<qint64> published_{0};
};

// The live images of a stream of frames that arrives in reads of any size: the bytes of the
// frame in progress are kept for the next read, and of each read only the newest complete
// frame is decoded, so the live image never falls behind the board and the memory held
// stays below one frame.
class TLiveFrames {
public:
    void Reset();
    // Takes n bytes; the tag of the newest frame they completed, decoded into image
    // (g.dimImage() bytes), or -1 when they completed none (image untouched).
    int Feed(const std::uint8_t* p, int n, const TBoardFrameGeometry& g, int option,
             std::vector<std::uint8_t>& image, TFrameCounters& c);
    qint64 Held() const { return qint64(buf_.size()); }
    // From now on looks for a command's three-byte reply behind the frames: with keepHeld the
    // bytes held (the frame in progress) are walked on, else the next byte is taken as a
    // boundary.
    void ExpectReply(const std::array<std::uint8_t, 3>& reply, bool keepHeld);
    // Takes n bytes, stepping over the frames without decoding them; true once the reply
    // looked for has come (what follows it is dropped).
    bool FeedUntilReply(const std::uint8_t* p, int n, const TBoardFrameGeometry& g, int option);

private:
    std::vector<std::uint8_t> buf_;
    TFrameWalker walker_;
};

// Milliseconds of a steady clock.
qint64 SteadyMs();

class TTorvo15;

// The USB reader thread: drains the transport while a measurement runs, parses live images
// into the board stream or appends a download to it, and detects the end of a stream.
class TFTDIThread {
public:
    TFTDIThread(TTorvo15& board, TFrameEvent& evt);
    ~TFTDIThread();
    TFTDIThread(const TFTDIThread&) = delete;
    TFTDIThread& operator=(const TFTDIThread&) = delete;

    int memoPos = -1;
    int sleepTime = 100;
    std::atomic<int> lstTag{-1};
    std::atomic<int> PortStatus{0};
    int nWaitingPict = 0;
    // Silence after data that ends a streamed measurement (ms).
    int silenceEndMs = 500;
    // Most bytes taken in one poll (the queue is read until empty up to this).
    static constexpr int kMaxPollBytes = 16 * 1024 * 1024;

    // Resumes polling once the board has started sending: 1, or -1 (Wi-Fi, or no data).
    int Start_acquisition();
    // Parks the thread; true once it no longer touches the transport.
    bool Stop_acquisition();
    bool Running();

private:
    void Execute();
    void poll(QElapsedTimer& elapsed, bool& dataSeen);

    TTorvo15& board_;
    TFrameEvent& thEvent_;
    std::mutex m_;
    std::condition_variable cv_;
    bool run_ = false, parked_ = true, terminated_ = false;
    // A stop is waiting for the thread: a poll in progress ends after its current read.
    std::atomic<bool> stopping_{false};
    std::vector<std::uint8_t> image_;
    TLiveFrames live_;
    std::thread th_;
};

class TTorvo15 : public QObject {
    Q_OBJECT
public:
    // A board object on that interface; on USB it uses `usb` (default: MakeBoardUsbTransport()).
    explicit TTorvo15(TTYPE_INTERFACE itf, std::unique_ptr<TBoardUsbTransport> usb = nullptr);
    ~TTorvo15() override;

    quint32 durTimeOut = 150;
    int dataOption = 0;
    quint32 nbWaited = 0;
    bool initialized = false;
    std::atomic<bool> measuring{false};
    int dimImage = 48 * 48;
    std::unique_ptr<QTcpSocket> wifi;
    TBoardStream ms;
    TTYPE_INTERFACE typeInterface;
    int typePlate = 0;
    int nbCptx = 48, nbCpty = 48;
    int dimCptx = 80, dimCpty = 80;
    int startMode = 0;
    std::atomic<bool> Z91finAcq{false};
    quint32 lastTickTrame = 0;
    std::array<bool, 8> capability{};
    TFrameEvent frameEvt;

    // The link: 0 while it holds, ERROR_PLATE_LOST once the device or the connection is gone
    // (set by the reader thread or the socket events); the steady time of the last bytes
    // received while the board streams; how a streamed measurement ended (marker seen, or
    // silence after data).
    std::atomic<int> linkLost{0};
    std::atomic<qint64> lastDataMs{0};
    std::atomic<bool> endMarkerSeen{false};
    std::atomic<bool> endBySilence{false};
    // Tag of the newest live image decoded (USB reader thread or socket), -1 before any.
    std::atomic<int> lastLiveTag{-1};
    // Bytes received over the Wi-Fi link since it was opened.
    std::atomic<qint64> wifiReceived{0};
    // 0 while bytes keep coming; ERROR_PLATE_LOST when the link is gone; ERROR_TIMEOUT when
    // nothing came for more than silenceMs.
    int LinkState(int silenceMs) const;

    // Transfer buffers and frame counters.
    std::vector<std::uint8_t> outBuf, inBuf;
    int inCount = 0;
    TFrameCounters counters;

    TBoardUsbTransport* usb() { return usb_.get(); }
    TFTDIThread* thread() { return thread_.get(); }
    TBoardFrameGeometry Geometry() const { return {nbCptx, nbCpty, dimCptx, dimCpty}; }
    // Sets the sensor counts and image size (under the stream lock).
    void SetGeometry(int nbx, int nby);

    // Commands (results as the protocol gives them: positive success, -1 write failed,
    // -2 short or missing reply, -3 malformed reply, and the codes each command lists).
    int Read_I2c(std::uint8_t Adresse, std::uint8_t& Value);
    int Write_I2c(std::uint8_t Adresse, std::uint8_t newVal);
    int Read_Eeprom(std::uint8_t Adresse, std::uint8_t nbOctets, std::uint8_t* Buffer);
    int Write_Eeprom(std::uint8_t Adresse, std::uint8_t nbOctets, const std::uint8_t* Buffer);
    int Write_Eeprom_Z91(std::uint8_t Adresse, std::uint8_t newVal);
    int Set_ParamVolatil(TParamVolatil Param, int NewValue);
    int Set_Filtre(int NewValue);
    int Get_ParamVolatil(TParamVolatil Param);
    int Start_Mesure(int Freq, int Decl, int nImg, int Sampling, int option);
    int Stop_Mesure();
    int Start_Mesure_Z91(int Freq, int decl, int nImg);
    int Stop_Mesure_Z91();
    int Vide_Memoire(qint64 bufSize);
    int Mise_En_Veille();
    int Get_Param_Acquisition(int& firstHit, int& lastHit, int& bufSize);
    int Read_Fin_Acquisition(int& firstHit, int& lastHit, int& bufSize);
    int Set_Server_Name(const TParam_Server& paramSvr);
    int Read_Serial_Number(std::uint8_t sn[TAILLE_NUMERO_SERIE]);
    int Read_Points_Furtifs(std::uint8_t tablo[5]);
    int Read_Coeff_Calibration(float pCoeff[4], QString& date);
    int Write_Coeff_Calibration(const float pCoeff[4]);
    int Read_Jauge_Value(int pCoeff[4]);
    int Find_Dedicated_Device(int codeProd);
    int Card_Setting();

    // Transport primitives.
    int Wait_Data();
    int Device_Write_Buffer(int nbOut);
    int Vide_Buffer();
    int Usb_Find_Dedicated_Device(int codeProd);
    int Usb_Init_Interface(int DeviceIndex);
    int Z91_Set_Param_Comm();
    int Usb_Wait_Data();
    int Usb_Close_Device();
    int Check_Transaction_Started();
    int wifi_Init_Interface();
    int wifi_Close_Device();
    int wifi_Wait_Data();

    // Frames (see devices/boardprotocol.h for the parsers).
    int Extract_Buffer_Recadre(std::uint8_t* Buff, std::uint8_t* posBuff, int nbimg);
    int Extract_Buffer_Recadre2(std::uint8_t* Buff, qint64 BuffLen, std::uint8_t* posBuff, qint64 posLen,
                                qint64 bufSize, int nbimg);
    // The end marker at a frame boundary of the stream: the position after it, else -1.
    qint64 Detect_Fin_Dechargement();
    // Appends bytes to the measurement stream and walks its frames (stream lock taken);
    // true once the end marker has come.
    bool AppendToStream(const std::uint8_t* p, qint64 n);
    // Rewinds the measurement stream, with room for size bytes, and restarts its walk and the
    // link watch.
    void RestartStream(qint64 size);
    // Moves the downloaded stream out of the board object into `into` (the stream is left
    // empty), for parsing off the GUI thread; the count of bytes taken. Only once the reader
    // thread is parked (Stop_Mesure).
    qint64 TakeStream(std::vector<std::uint8_t>& into);
    // Takes live bytes: the newest complete frame becomes the live image; its tag or -1.
    int FeedLive(TLiveFrames& live, const std::uint8_t* p, int n, std::vector<std::uint8_t>& image);
    // Copies the live image (at most buffLen bytes) into buff: 1 on Wi-Fi, the thread's last
    // image tag on USB (-1 when none yet).
    int Get_Last_Image(std::uint8_t* buff, int buffLen);
    qint64 StreamPosition();

    // Socket events.
    void wifiConnect();
    void wifiRead();
    void wifiError(int socketError);
    void wifiDisconnect();

private:
    int send(const QByteArray& frame);
    void flushAfterStop();
    int stopWith(const QByteArray& frame);
    void keepStreamStart(int got);
    // Wi-Fi: waits until the stop's reply has come behind the frames still on the line; false
    // when the board went quiet (or the link went) without it.
    bool wifiWaitStopReply();
    // Takes at most `most` bytes of what the socket holds (see wifiRead).
    void wifiTake(qint64 most);
    bool wifiReadQueued_ = false;
    bool threadRunning();
    void linkGone(const QString& why);
    int streamHeaderSize() const { return (dataOption & 1) ? 15 : 7; }

    TFrameWalker streamWalker_; // under ms.lock
    // What the Wi-Fi reader does with the bytes of a three-byte reply a command waits for and
    // with the bytes behind it in the same read: all to the input buffer, or the reply to the
    // input buffer and the rest to the measurement stream (a streamed measurement started) or
    // to the live image (a live view started).
    enum class TAfterReply { Buffer, Stream, Live };
    TAfterReply afterReply_ = TAfterReply::Buffer;
    // The first bytes of a streamed recording over Wi-Fi, looked at before they join the
    // stream (-1: looked at already), and the reply of the start.
    std::array<std::uint8_t, 3> streamHead_{}, startReply_{};
    int streamHeadCount_ = -1;
    // A stop sent over Wi-Fi waits for its reply: the frames before it are stepped over.
    bool wifiStopping_ = false;
    TLiveFrames wifiLive_;
    std::vector<std::uint8_t> wifiImage_;
    std::unique_ptr<TBoardUsbTransport> usb_;
    std::unique_ptr<TFTDIThread> thread_;
    bool wifiWasConnected_ = false;
};

// The board object of the run and its reader thread.
extern std::unique_ptr<TTorvo15> ftDev;
extern TFTDIThread* ftThread;
