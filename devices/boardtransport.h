#pragma once
// The USB transport of the acquisition boards: open, configure, set time-out, queue status,
// read, write, purge, sleep, close. FtdiTransport drives FTDI chips through libftdi1; the
// simulated board (devices/simboard.h) plugs in behind the same interface.
//
// A transport is owned by the board object that uses it. Its calls may come from the GUI
// thread and from the board's reader thread; implementations serialise them.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// Open failed because no device answers at that index (or there is no USB at all).
constexpr int TRANSPORT_DEVICE_NOT_FOUND = -21;
// Any other transport failure.
constexpr int TRANSPORT_IO_ERROR = -1;

// Device information, with the chip types numbered as the board software knows them
// (8: 232H, first-generation boards; 9: X series, second-generation boards).
struct TUsbDeviceInfo {
    int deviceType = -1;
    std::uint32_t id = 0; // vendor << 16 | product
    QString serial;
    QString description;
};

class TBoardUsbTransport {
public:
    virtual ~TBoardUsbTransport() = default;
    // Number of devices that could be opened; 0 when there are none or USB is unavailable.
    virtual int DeviceCount() = 0;
    // 0 once device `index` is open; TRANSPORT_DEVICE_NOT_FOUND or TRANSPORT_IO_ERROR.
    virtual int Open(int index) = 0;
    virtual bool IsOpen() const = 0;
    virtual int GetDeviceInfo(TUsbDeviceInfo& info) = 0;
    // Serial settings: baud rate, data bits, stop bits (1 or 2), parity (0 none), flow control.
    virtual int Configure(int baud, int dataBits, int stopBits, int parity, bool flowControl) = 0;
    virtual void SetTimeouts(int readMs, int writeMs) = 0;
    // Bytes received and not yet read; negative when the device is gone.
    virtual int QueueStatus() = 0;
    // Reads up to n queued bytes; the count read, negative on failure.
    virtual int Read(std::uint8_t* buf, int n) = 0;
    // Writes n bytes; the count written, negative on failure.
    virtual int Write(const std::uint8_t* buf, int n) = 0;
    // Drops what waits in both directions; 0, or negative on failure.
    virtual int Purge() = 0;
    virtual void Sleep(int ms) = 0;
    // 0 (also when nothing was open), negative when closing fails.
    virtual int Close() = 0;
};

// The libftdi1 transport (FTDI vendor id 0x0403, products 0x6014 and 0x6015).
std::unique_ptr<TBoardUsbTransport> CreateFtdiTransport();

// How the board object gets its USB transport: the FTDI one while the factory is empty, else
// the factory's, for instance the simulated board's when the program runs without hardware
// (the plate configuration's simulation) or a test's. It is the devices' own seam, no port:
// nothing above has to set it.
using TBoardUsbTransportFactory = std::function<std::unique_ptr<TBoardUsbTransport>()>;
extern TBoardUsbTransportFactory boardUsbTransportFactory;
// The transport of a new board object: the factory's, or the FTDI one without a factory.
std::unique_ptr<TBoardUsbTransport> MakeBoardUsbTransport();
