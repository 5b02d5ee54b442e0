#pragma once
// Simulated plates behind the vendor transport: a vendor-driver plate (one image per
// request on pipe 0) and a walkway (own memory, status polling, information and data
// blocks on pipes 1 and 0). They answer the same vendor requests with the same block
// layouts as the hardware, so the drivers run unchanged on them.
//
// The simulated transport keeps its own clock: a pause advances it at once (after
// handling pending GUI events), and every image read costs the device's read time, so a
// capture of many seconds runs in milliseconds and gives the same result every time.
//
// Ownership: the transport owns its devices (shared with the test that configures them).
#include "devices/vendorlink.h"

#include <functional>
#include <set>
#include <vector>

class TSimVendorTransport;

class TSimVendorDevice {
public:
    virtual ~TSimVendorDevice() = default;

    // Requests received, in order.
    std::vector<TVendorRequest> Requests;
    // An unplugged device opens no pipe and fails every request and read.
    bool Unplugged = false;
    // EEPROM: configuration at 0, identity at 8, thresholds or voltages at 16.
    std::array<std::uint8_t, 64> Eeprom{};
    // EEPROM addresses whose reads fail.
    std::set<int> FailEepromAt;
    bool FailVersion = false;
    TFirmwareVersion Version;
    // Requests of these codes are refused.
    std::set<std::uint32_t> RefusedRequests;

    int PipeCount() const { return pipes_; }
    // Requests of one code, in order.
    std::vector<TVendorRequest> RequestsOf(std::uint32_t code) const;

    virtual bool Control(std::uint32_t ioControlCode, const TVendorRequest& r, std::uint8_t* out, int outSize,
                         int& returned);
    virtual int Read(int pipe, std::uint8_t* buffer, int size, int timeoutMs) = 0;

protected:
    explicit TSimVendorDevice(int pipes) : pipes_(pipes) {}
    // Requests the device itself handles (after the common ones); false: refused.
    virtual bool OnRequest(std::uint32_t ioControlCode, const TVendorRequest& r, std::uint8_t* out,
                           int outSize, int& returned) = 0;

    friend class TSimVendorTransport;
    TSimVendorTransport* transport_ = nullptr;
    int pipes_;
};

class TSimVendorTransport : public TVendorTransport {
public:
    void Add(std::shared_ptr<TSimVendorDevice> device);
    std::vector<std::shared_ptr<TSimVendorDevice>> Devices;
    // The next that many opens fail (a plate that answers late).
    int FailOpens = 0;
    // Not a port: a test seam of the simulation.
    // Called after every pause with the clock in ms: a test acts here as a user would.
    std::function<void(qint64)> OnSleep;

    int CountDevices() override;
    std::unique_ptr<TVendorPipe> OpenPipe(int number, const QString& pipeName, bool overlapped) override;
    void Sleep(int ms) override;
    qint64 Elapsed() override { return nowUs_ / 1000; }

    qint64 NowUs() const { return nowUs_; }
    void AdvanceUs(qint64 us) { nowUs_ += us; }

private:
    qint64 nowUs_ = 0;
};

// A vendor-driver plate of product code `product` with a matrix of `matrix` sensors a side
// (the configuration byte 0 says `matrix`).
class TSimTessor : public TSimVendorDevice {
public:
    TSimTessor(int product, int matrix);

    int Matrix;
    // Not a port: a test seam of the simulation.
    // Bytes of image read number `index` (0-based, counting every read); default: an empty
    // image of Matrix x Matrix cells. A shorter vector gives a short read.
    std::function<std::vector<std::uint8_t>(int index)> Frame;
    // Time one image read takes, in microseconds (300 images per second by default).
    qint64 ReadCostUs = 3334;
    // The next that many reads get no answer within their time limit.
    int TimeoutReads = 0;
    // Reads from this index on fail (the plate was unplugged during a capture); -1 never.
    int FailReadsFrom = -1;

    int ImagesRead = 0;
    int ImageRequests = 0;

    int Read(int pipe, std::uint8_t* buffer, int size, int timeoutMs) override;

protected:
    bool OnRequest(std::uint32_t ioControlCode, const TVendorRequest& r, std::uint8_t* out, int outSize,
                   int& returned) override;
};

// A walkway of product code `product` (82: 128 columns, 84: 192) and `matrices` matrices.
class TSimMarvex : public TSimVendorDevice {
public:
    TSimMarvex(int product, int matrices);

    int Product;
    int Columns() const { return Product == 82 ? 128 : 192; }
    int DimImage() const { return Columns() * 64; }
    // Not ports: test seams of the simulation.
    // Cells of recorded image `index`; default: empty. Must hold DimImage() cells.
    std::function<std::vector<std::uint8_t>(int index)> Frame;
    // The recording stops counting at this many images (-1: never).
    int StallAfter = -1;
    // Start delay carried by every information record.
    std::uint16_t DepartImage = 7;
    // Changes the information and data blocks before they are sent (corrupt transfers).
    std::function<void(std::vector<std::uint8_t>& info, std::vector<std::uint8_t>& data)> Tamper;

    // State of the walkway, as set by the requests.
    TConfigPDM Config;
    int Mode = 0; // 0 stopped, 1 deferred, 2 direct
    // The running deferred recording was started straight from the direct mode, with no
    // configuration written between: a posture recording after its positioning.
    bool PostureRecording = false;
    int Wanted = 0;
    int Recorded() const;
    // Images per second of the current mode (direct or deferred), as configured.
    double Rate() const { return rate(); }

    // Builds an information record and the data of one image (its active rectangle).
    static void EncodeImage(const std::vector<std::uint8_t>& cells, int columns, int number,
                            std::uint16_t depart, std::vector<std::uint8_t>& info,
                            std::vector<std::uint8_t>& data);

    int Read(int pipe, std::uint8_t* buffer, int size, int timeoutMs) override;

protected:
    bool OnRequest(std::uint32_t ioControlCode, const TVendorRequest& r, std::uint8_t* out, int outSize,
                   int& returned) override;

private:
    double rate() const;
    std::vector<std::uint8_t> frame(int index) const;
    qint64 startUs_ = 0;
    int frozen_ = 0;
    bool configured_ = false; // a configuration was written since the last start
    std::vector<std::uint8_t> pipeInfo_, pipeData_;
    std::size_t infoPos_ = 0, dataPos_ = 0;
};
