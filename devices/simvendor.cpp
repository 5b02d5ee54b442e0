/*
 * Simulates vendor USB devices behind the transport and pipe interfaces. A pipe opened on the
 * transport forwards control requests and reads to its device; the base class logs each request,
 * answers version and EEPROM reads itself and leaves the rest to the device's OnRequest(). Time is
 * simulated: Sleep() and the device reads move the transport's clock. One device delivers an image
 * per read, the other works out from that clock how many images it has recorded and queues them
 * for its two pipes when a transfer is requested.
 */
#include "devices/simvendor.h"

#include <algorithm>
#include <cstring>

namespace {

// Rounds the size up to a multiple of 256 with zeros: 300 bytes become 512, while 256 or none stay
// as they are.
void pad256(std::vector<std::uint8_t>& v) {
    v.resize((v.size() + 255) / 256 * 256, 0);
}

// Hands out what is left, at most `size` bytes, and 0 once the source is used up. `pos` must never
// pass the end, or the unsigned subtraction would wrap.
int readFrom(std::vector<std::uint8_t>& src, std::size_t& pos, std::uint8_t* buffer, int size) {
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(size, 0)), src.size() - pos);
    if (n) std::memcpy(buffer, src.data() + pos, n);
    pos += n;
    return int(n);
}

} // namespace

// ---------------------------------------------------------------------------------------

std::vector<TVendorRequest> TSimVendorDevice::RequestsOf(std::uint32_t code) const {
    // `code` is compared with the request number, not with the control code that Control() takes
    // under the same name. Refused requests are found too, since Control() logs them before
    // refusing.
    std::vector<TVendorRequest> r;
    for (const TVendorRequest& q : Requests)
        if (q.Req_Request == code) r.push_back(q);
    return r;
}

bool TSimVendorDevice::Control(std::uint32_t code, const TVendorRequest& r, std::uint8_t* out, int outSize,
                               int& returned) {
    returned = 0;
    if (Unplugged) return false;
    Requests.push_back(r);
    if (RefusedRequests.count(r.Req_Request)) return false;
    if (code == IOCTL_VENDOR_READ && r.Req_Request == VENDOR_READ_VERSION) {
        if (FailVersion || outSize < 8) return false;
        std::memcpy(out, Version.Bytes.data(), 8);
        returned = 8;
        return true;
    }
    if (code == IOCTL_VENDOR_READ && r.Req_Request == VENDOR_READ_EEPROM) {
        const int address = int(r.Req_Index);
        // The whole range must lie inside the EEPROM, as there are no partial reads. An address in
        // FailEepromAt fails only the reads that start there, not those that merely run over it.
        if (FailEepromAt.count(address) || outSize <= 0 || address + outSize > int(Eeprom.size()))
            return false;
        std::memcpy(out, Eeprom.data() + address, std::size_t(outSize));
        returned = outSize;
        return true;
    }
    return OnRequest(code, r, out, outSize, returned);
}

// ---------------------------------------------------------------------------------------

namespace {

// Shares ownership of the device, so an open pipe keeps it alive. Close() drops that share:
// afterwards Control() fails, Read() returns -1 and a second Close() returns false.
class SimPipe : public TVendorPipe {
public:
    SimPipe(std::shared_ptr<TSimVendorDevice> d, int pipe) : dev_(std::move(d)), pipe_(pipe) {}
    bool Control(std::uint32_t code, const TVendorRequestBlock& block, std::uint8_t* out, int outSize,
                 int& returned) override {
        returned = 0;
        return dev_ && dev_->Control(code, DecodeVendorRequest(block), out, outSize, returned);
    }
    int Read(std::uint8_t* buffer, int size, int timeoutMs) override {
        if (!dev_) return -1;
        return dev_->Read(pipe_, buffer, size, timeoutMs);
    }
    bool Close() override {
        const bool was = bool(dev_);
        dev_.reset();
        return was;
    }

private:
    std::shared_ptr<TSimVendorDevice> dev_;
    int pipe_;
};

} // namespace

void TSimVendorTransport::Add(std::shared_ptr<TSimVendorDevice> device) {
    // The device needs this link for its clock; without it the reads of both simulated devices
    // return -1.
    device->transport_ = this;
    Devices.push_back(std::move(device));
}

int TSimVendorTransport::CountDevices() {
    return int(std::count_if(Devices.begin(), Devices.end(), [](const auto& d) { return !d->Unplugged; }));
}

std::unique_ptr<TVendorPipe> TSimVendorTransport::OpenPipe(int number, const QString& pipeName, bool) {
    // Counted down before the arguments are looked at, so an open with a bad number or name uses
    // up one failure as well.
    if (FailOpens > 0) {
        --FailOpens;
        return nullptr;
    }
    // Numbers are positions in Devices: an unplugged device keeps its place and the others keep
    // their numbers.
    if (number < 0 || number >= int(Devices.size()) || Devices[std::size_t(number)]->Unplugged)
        return nullptr;
    int pipe = -1;
    if (pipeName == kPipeData) pipe = 0;
    if (pipeName == kPipeInfo) pipe = 1;
    if (pipe < 0 || pipe >= Devices[std::size_t(number)]->PipeCount()) return nullptr;
    return std::make_unique<SimPipe>(Devices[std::size_t(number)], pipe);
}

void TSimVendorTransport::Sleep(int ms) {
    PumpMessages();
    // The clock moves before OnSleep runs, so the callback sees the time at the end of the sleep.
    nowUs_ += qint64(std::max(ms, 0)) * 1000;
    if (OnSleep) OnSleep(Elapsed());
}

// ---------------------------------------------------------------------------------------

TSimTessor::TSimTessor(int product, int matrix) : TSimVendorDevice(1), Matrix(matrix) {
    Eeprom[0] = std::uint8_t(matrix);
    Eeprom[1] = 120; // electrode voltage
    Eeprom[2] = 30;  // offset voltage
    Eeprom[3] = 4;   // filter
    Eeprom[ADRESSE_IDENTITE + 2] = std::uint8_t(product);
    std::fill(Eeprom.begin() + ADRESSE_SEUILS, Eeprom.begin() + ADRESSE_SEUILS + 5, std::uint8_t(255));
    Version.Bytes = {1, 10, 2, 3, 1, 4, 0, 0};
}

bool TSimTessor::OnRequest(std::uint32_t code, const TVendorRequest& r, std::uint8_t*, int, int&) {
    if (code != IOCTL_VENDOR_WRITE) return false;
    if (r.Req_Request == VENDOR_WRITE_IMAGE) ++ImageRequests;
    return r.Req_Request >= VENDOR_WRITE_VEL && r.Req_Request <= VENDOR_WRITE_RESET;
}

int TSimTessor::Read(int pipe, std::uint8_t* buffer, int size, int timeoutMs) {
    if (!transport_) return -1;
    // The cost is charged before the checks, so a failing read takes simulated time too.
    transport_->AdvanceUs(ReadCostUs);
    if (Unplugged || pipe != 0) return -1;
    // A timeout uses up no image: with TimeoutReads at 2, two reads time out and the third
    // delivers image 0.
    if (TimeoutReads > 0) {
        --TimeoutReads;
        transport_->AdvanceUs(qint64(timeoutMs) * 1000);
        return kPipeReadTimeout;
    }
    const int index = ImagesRead++;
    if (FailReadsFrom >= 0 && index >= FailReadsFrom) return -1;
    const std::vector<std::uint8_t> img =
        Frame ? Frame(index) : std::vector<std::uint8_t>(std::size_t(Matrix) * std::size_t(Matrix), 0);
    // A buffer smaller than the image gets its beginning only; the next read starts on the next
    // image.
    const int n = std::min<int>(size, int(img.size()));
    if (n > 0) std::memcpy(buffer, img.data(), std::size_t(n));
    return n;
}

// ---------------------------------------------------------------------------------------

TSimMarvex::TSimMarvex(int product, int matrices) : TSimVendorDevice(2), Product(product) {
    Eeprom[0] = 0;
    Eeprom[1] = std::uint8_t(matrices);
    Eeprom[2] = 1; // 32 MB
    Eeprom[3] = 8; // minimum level
    Eeprom[ADRESSE_IDENTITE + 2] = std::uint8_t(product);
    for (int i = 0; i < 16; ++i)
        Eeprom[std::size_t(ADRESSE_TENSIONS_MARVEX + i)] = std::uint8_t(10 + i);
    Version.Bytes = {1, 2, 3, 1, 5, 2, 0, 0}; // USB 1.2, FPGA 1.3, firmware 2.05
}

// Images per second in the current mode; a configured rate of 0 falls back to 40 in mode 2 and to
// 200 otherwise.
double TSimMarvex::rate() const {
    if (Mode == 2) return Config.Frequence_Reel ? Config.Frequence_Reel : 40;
    return Config.Frequence_Differe ? Config.Frequence_Differe : 200;
}

// Nothing is stored as time passes: the count follows from the clock. After 50 ms, mode 1 at 200
// Hz has 10 images, or Wanted if that is less; mode 2 at 40 Hz has 3, its first being there at the
// start. The last cap keeps the count within the two bytes that report it.
int TSimMarvex::Recorded() const {
    if (Mode == 0 || !transport_) return frozen_;
    const qint64 elapsed = transport_->NowUs() - startUs_;
    qint64 n = qint64(double(elapsed) * rate() / 1e6);
    if (Mode == 2) n += 1;
    if (Mode == 1) n = std::min<qint64>(n, Wanted);
    if (StallAfter >= 0) n = std::min<qint64>(n, StallAfter);
    return int(std::min<qint64>(n, 65535));
}

std::vector<std::uint8_t> TSimMarvex::frame(int index) const {
    std::vector<std::uint8_t> f = Frame ? Frame(index) : std::vector<std::uint8_t>();
    // Brings whatever Frame returns to the full image size: a short one is filled with zeros, a
    // long one cut.
    f.resize(std::size_t(DimImage()), 0);
    return f;
}

// Crops the image to the smallest rectangle holding its non-zero cells, appends those cells row by
// row to `data` and a 12-byte record to `info`. Cells in columns 10 to 12 and rows 5 to 6 give 6
// data bytes. `cells` must hold 64 rows of `columns`.
void TSimMarvex::EncodeImage(const std::vector<std::uint8_t>& cells, int columns, int number,
                             std::uint16_t depart, std::vector<std::uint8_t>& info,
                             std::vector<std::uint8_t>& data) {
    int c0 = columns, c1 = -1, r0 = 64, r1 = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < columns; ++x)
            if (cells[std::size_t(x + y * columns)]) {
                c0 = std::min(c0, x);
                c1 = std::max(c1, x);
                r0 = std::min(r0, y);
                r1 = std::max(r1, y);
            }
    // A blank image is sent as the single cell 0,0, so its record still has one data byte.
    if (c1 < 0) c0 = c1 = r0 = r1 = 0;
    const int size = (c1 - c0 + 1) * (r1 - r0 + 1);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x)
            data.push_back(cells[std::size_t(x + y * columns)]);
    // Columns of a 128-column image are numbered from 64 in the record: column 10 is sent as 74.
    const int shift = columns == 128 ? 64 : 0;
    const std::uint8_t rec[12] = {std::uint8_t(number),
                                  std::uint8_t(number >> 8),
                                  std::uint8_t(c0 + shift),
                                  std::uint8_t(c1 + shift),
                                  std::uint8_t(r0),
                                  std::uint8_t(r1),
                                  std::uint8_t(size),
                                  std::uint8_t(size >> 8),
                                  0,
                                  0,
                                  std::uint8_t(depart),
                                  std::uint8_t(depart >> 8)};
    info.insert(info.end(), rec, rec + 12);
}

bool TSimMarvex::OnRequest(std::uint32_t code, const TVendorRequest& r, std::uint8_t* out, int outSize,
                           int& returned) {
    if (code == IOCTL_VENDOR_WRITE) {
        switch (r.Req_Request) {
        case VENDOR_WRITE_CONFIG:
            // Value 0x1234 unpacks to Seuil 0x34, Nb_matrices 2 and Nb_capteurs_actifs 4; index
            // 0xC828 to rates of 40 (Reel) and 200 (Differe).
            Config.Seuil = std::uint8_t(r.Req_Value & 0xFF);
            Config.Nb_matrices = std::uint8_t((r.Req_Value >> 8) & 0x3);
            Config.Nb_capteurs_actifs = std::uint8_t(r.Req_Value >> 10);
            Config.Frequence_Reel = std::uint8_t(r.Req_Index & 0xFF);
            Config.Frequence_Differe = std::uint8_t(r.Req_Index >> 8);
            configured_ = true;
            return true;
        case VENDOR_INIT_ACQ: {
            // Must come before Mode changes, because Recorded() counts by the old mode. On a
            // switch to mode 0 this keeps the final count available for status and transfer.
            frozen_ = Recorded();
            const int previous = Mode;
            Mode = int(r.Req_Index & 0xFF);
            // True only when mode 1 directly follows mode 2 with no configuration written in
            // between; the flag is cleared at each mode change for that reason.
            PostureRecording = Mode == 1 && previous == 2 && !configured_;
            configured_ = false;
            if (Mode != 0) {
                Wanted = int(r.Req_Value);
                startUs_ = transport_ ? transport_->NowUs() : 0;
                frozen_ = 0;
            }
            return Mode <= 2;
        }
        case VENDOR_WRITE_VEL:
        case VENDOR_WRITE_VOFFSET:
        case VENDOR_WRITE_RESET:
            return true;
        default:
            return false;
        }
    }
    if (r.Req_Request == VENDOR_READ_ERROR && outSize >= 4) {
        const int n = Recorded();
        // Mode 1 reports acquiring until Wanted is reached. With Wanted at 100 and StallAfter at
        // 60 the count stops at 60 and the state stays at acquiring.
        const int state = Mode == 2 || (Mode == 1 && n < Wanted) ? kStatusAcquiring : 0;
        const std::uint8_t b[4] = {std::uint8_t(state), 0, std::uint8_t(n), std::uint8_t(n >> 8)};
        std::memcpy(out, b, 4);
        returned = 4;
        return true;
    }
    if (r.Req_Request == VENDOR_INIT_TRANSFERT && outSize >= 8) {
        std::vector<std::uint8_t> info, data;
        const int n = Recorded();
        // Mode 2 sends the newest image only (number 2 when 3 are recorded), the other modes send
        // all from 0.
        const int first = Mode == 2 ? std::max(n - 1, 0) : 0;
        for (int i = first; i < n; ++i)
            EncodeImage(frame(i), Columns(), i, DepartImage, info, data);
        if (Tamper) Tamper(info, data);
        // Sizes are taken after Tamper but before the padding: 10 images report 120 info bytes
        // while the pipe holds 256.
        const std::uint32_t si = std::uint32_t(info.size()), sd = std::uint32_t(data.size());
        pad256(info);
        pad256(data);
        pipeInfo_ = std::move(info);
        pipeData_ = std::move(data);
        // A new transfer replaces both queues, dropping anything left unread.
        infoPos_ = dataPos_ = 0;
        const std::uint8_t b[8] = {std::uint8_t(si),       std::uint8_t(si >> 8), std::uint8_t(si >> 16),
                                   std::uint8_t(si >> 24), std::uint8_t(sd),      std::uint8_t(sd >> 8),
                                   std::uint8_t(sd >> 16), std::uint8_t(sd >> 24)};
        std::memcpy(out, b, 8);
        returned = 8;
        return true;
    }
    return false;
}

int TSimMarvex::Read(int pipe, std::uint8_t* buffer, int size, int) {
    if (!transport_) return -1;
    transport_->AdvanceUs(100);
    if (Unplugged) return -1;
    // An exhausted queue returns 0 rather than an error or a timeout.
    if (pipe == 1) return readFrom(pipeInfo_, infoPos_, buffer, size);
    return readFrom(pipeData_, dataPos_, buffer, size);
}
