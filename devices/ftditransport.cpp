// USB transport over libftdi1. libftdi has no queue query: QueueStatus reads what the chip
// holds into a local buffer and reports its size; Read serves from that buffer. One libftdi
// read returns at most one chunk, so the query reads chunk after chunk until the chip has
// nothing more (a board at full rate sends far more than a chunk between two queries).
#include "devices/boardtransport.h"
#include "devices/usblibraries.h"
#include "model/trace.h"

#include <QThread>
#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

namespace {

// Each method here that talks to the chip does so under the mutex m_, through the one context
// ctx_.
constexpr int kVendor = 0x0403;
// libftdi's USB transfer size, and the most a queue query holds at once.
constexpr unsigned kChunk = 65536;
// The limit is tested before a chunk is read, so the buffer can end up to 65535 bytes above
// 16777216. What the chip still holds then waits for a later query.
constexpr size_t kMaxPending = 16u * 1024 * 1024;
// The order matters: a device index counts through the devices of the first product id, then those
// of the second. DeviceCount and Open both walk this array, so their numbering agrees.
constexpr int kProducts[] = {0x6014, 0x6015};

// The results are not libftdi's own enum values, so a cast would not do: TYPE_BM is 1 in libftdi
// and becomes 0 here. A chip without a case gives 3, which no case uses.
int deviceTypeOf(ftdi_chip_type t) {
    switch (t) {
    case TYPE_BM:
        return 0;
    case TYPE_AM:
        return 1;
    case TYPE_2232C:
        return 4;
    case TYPE_R:
        return 5;
    case TYPE_2232H:
        return 6;
    case TYPE_4232H:
        return 7;
    case TYPE_232H:
        return 8;
    case TYPE_230X:
        return 9;
    }
    return 3;
}

// libftdi's context, or null (no device, as on a machine without one) when libftdi cannot be
// loaded.
ftdi_context* NewContext() {
    // Catching the exception here lets the constructor succeed without the library. The transport
    // then exists with a null ctx_, counts no devices and refuses to open.
    try {
        return Libftdi().ftdi_new();
    } catch (const platform::TSystemLibraryMissing& missing) {
        outstring(QString::fromUtf8(missing.what()));
        return nullptr;
    }
}

// open_ becomes true only in Open, which refuses a null ctx_, so the methods that test open_ need
// no test of ctx_.
class FtdiTransport final : public TBoardUsbTransport {
public:
    FtdiTransport() : ctx_(NewContext()) {}
    ~FtdiTransport() override {
        // The device is closed first because ftdi_usb_close still needs the context that is freed
        // next.
        Close();
        if (ctx_) Libftdi().ftdi_free(ctx_);
    }

    int DeviceCount() override {
        std::lock_guard lock(m_);
        if (!ctx_) return 0;
        int total = 0;
        for (int product : kProducts) {
            ftdi_device_list* list = nullptr;
            const int n = Libftdi().ftdi_usb_find_all(ctx_, &list, kVendor, product);
            // A failed search returns a negative number; leaving it out keeps it from lowering the
            // count of the other product.
            if (n > 0) total += n;
            Libftdi().ftdi_list_free(&list);
        }
        return total;
    }

    // With two devices of product 0x6014 and one of 0x6015, index 2 skips both of the first,
    // leaving skip at 0, and opens the first 0x6015.
    int Open(int index) override {
        std::lock_guard lock(m_);
        if (!ctx_ || index < 0) return TRANSPORT_DEVICE_NOT_FOUND;
        // Any device already open is closed before the search, so it stays closed even when the
        // new index is not found.
        closeLocked();
        int skip = index;
        for (int product : kProducts) {
            ftdi_device_list* list = nullptr;
            const int n = Libftdi().ftdi_usb_find_all(ctx_, &list, kVendor, product);
            // Only the count is needed, since the device is opened by its position and not by its
            // list entry.
            Libftdi().ftdi_list_free(&list);
            if (n <= 0) continue;
            if (skip >= n) {
                skip -= n;
                continue;
            }
            const int rc =
                Libftdi().ftdi_usb_open_desc_index(ctx_, kVendor, product, nullptr, nullptr, unsigned(skip));
            if (rc == 0) {
                open_ = true;
                product_ = product;
                // libftdi starts with much smaller read transfers; a larger size lets one call
                // fetch more of a fast stream.
                Libftdi().ftdi_read_data_set_chunksize(ctx_, kChunk);
                return 0;
            }
            // libftdi answers -3 when the device is not found, for example when it was unplugged
            // after the search. Other failures count as I/O errors.
            return rc == -3 ? TRANSPORT_DEVICE_NOT_FOUND : TRANSPORT_IO_ERROR;
        }
        return TRANSPORT_DEVICE_NOT_FOUND;
    }

    bool IsOpen() const override { return open_; }

    int GetDeviceInfo(TUsbDeviceInfo& info) override {
        std::lock_guard lock(m_);
        if (!open_) return TRANSPORT_IO_ERROR;
        info.deviceType = deviceTypeOf(ctx_->type);
        // Vendor in the upper 16 bits, product in the lower: 0x0403 and 0x6014 give 0x04036014.
        info.id = (std::uint32_t(kVendor) << 16) | std::uint32_t(product_);
        // The buffers start zeroed and the result of the string read is not tested, so unreadable
        // strings come out empty and the call still returns 0.
        char manufacturer[128] = {}, description[128] = {}, serial[128] = {};
        if (ctx_->usb_dev) {
            Libftdi().ftdi_usb_get_strings2(ctx_, Libusb().libusb_get_device(ctx_->usb_dev), manufacturer,
                                            sizeof manufacturer, description, sizeof description, serial,
                                            sizeof serial);
        }
        info.description = QString::fromLatin1(description);
        info.serial = QString::fromLatin1(serial);
        return 0;
    }

    // The first setting that fails ends the call, and those made before it stay in force. Data
    // bits other than 7 count as 8, stop bits other than 2 as 1; parity must already use libftdi's
    // numbering.
    int Configure(int baud, int dataBits, int stopBits, int parity, bool flowControl) override {
        std::lock_guard lock(m_);
        if (!open_) return TRANSPORT_IO_ERROR;
        if (Libftdi().ftdi_set_baudrate(ctx_, baud) < 0) return TRANSPORT_IO_ERROR;
        const auto bits = dataBits == 7 ? BITS_7 : BITS_8;
        const auto stop = stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1;
        const auto par = ftdi_parity_type(parity);
        if (Libftdi().ftdi_set_line_property(ctx_, bits, stop, par) < 0) return TRANSPORT_IO_ERROR;
        if (Libftdi().ftdi_setflowctrl(ctx_, flowControl ? SIO_RTS_CTS_HS : SIO_DISABLE_FLOW_CTRL) < 0)
            return TRANSPORT_IO_ERROR;
        return 0;
    }

    void SetTimeouts(int readMs, int writeMs) override {
        std::lock_guard lock(m_);
        // Needs only the context, so timeouts can be set before a device is opened.
        if (!ctx_) return;
        ctx_->usb_read_timeout = readMs;
        ctx_->usb_write_timeout = writeMs;
    }

    int QueueStatus() override {
        std::lock_guard lock(m_);
        if (!open_) return TRANSPORT_IO_ERROR;
        std::vector<unsigned char> chunk(kChunk);
        while (pending_.size() < kMaxPending) {
            const int n = Libftdi().ftdi_read_data(ctx_, chunk.data(), int(chunk.size()));
            // Chunks collected before the error stay in pending_, where Read can still fetch them.
            if (n < 0) return TRANSPORT_IO_ERROR;
            if (n == 0) break;
            pending_.insert(pending_.end(), chunk.begin(), chunk.begin() + n);
        }
        return int(std::min<size_t>(pending_.size(), size_t(INT_MAX)));
    }

    int Read(std::uint8_t* buf, int n) override {
        std::lock_guard lock(m_);
        if (!open_) return TRANSPORT_IO_ERROR;
        // Buffered bytes are older than those in the chip, so they go out first. With n = 100 and
        // 60 buffered, 60 are copied and 40 asked of the chip; if it gives 10, the result is 70.
        const int take = std::min<int>(n, int(pending_.size()));
        std::copy_n(pending_.begin(), take, buf);
        pending_.erase(pending_.begin(), pending_.begin() + take);
        if (take < n) {
            const int more = Libftdi().ftdi_read_data(ctx_, buf + take, n - take);
            // Bytes already copied have left pending_, so they are reported rather than lost
            // behind the error.
            if (more < 0) return take > 0 ? take : TRANSPORT_IO_ERROR;
            return take + more;
        }
        return take;
    }

    int Write(const std::uint8_t* buf, int n) override {
        std::lock_guard lock(m_);
        if (!open_) return TRANSPORT_IO_ERROR;
        const int rc = Libftdi().ftdi_write_data(ctx_, buf, n);
        return rc < 0 ? TRANSPORT_IO_ERROR : rc;
    }

    int Purge() override {
        std::lock_guard lock(m_);
        // The local buffer is emptied too, or Read would hand out bytes from before the purge.
        pending_.clear();
        if (!open_) return TRANSPORT_IO_ERROR;
        return Libftdi().ftdi_tcioflush(ctx_) < 0 ? TRANSPORT_IO_ERROR : 0;
    }

    // A negative time would turn into a huge unsigned one.
    void Sleep(int ms) override { QThread::msleep(ulong(std::max(ms, 0))); }

    int Close() override {
        std::lock_guard lock(m_);
        return closeLocked();
    }

private:
    // The caller holds m_, which cannot be locked twice; Open therefore calls this and not Close.
    // open_ is cleared before the USB close, so a failing close still leaves the transport closed,
    // and a second call returns 0.
    int closeLocked() {
        pending_.clear();
        if (!open_) return 0;
        open_ = false;
        return Libftdi().ftdi_usb_close(ctx_) < 0 ? TRANSPORT_IO_ERROR : 0;
    }

    std::mutex m_;
    ftdi_context* ctx_;
    bool open_ = false;
    int product_ = 0;
    std::vector<std::uint8_t> pending_;
};

} // namespace

std::unique_ptr<TBoardUsbTransport> CreateFtdiTransport() {
    return std::make_unique<FtdiTransport>();
}

// When set, this factory replaces the libftdi transport for each transport made afterwards.
TBoardUsbTransportFactory boardUsbTransportFactory;

std::unique_ptr<TBoardUsbTransport> MakeBoardUsbTransport() {
    return boardUsbTransportFactory ? boardUsbTransportFactory() : CreateFtdiTransport();
}
