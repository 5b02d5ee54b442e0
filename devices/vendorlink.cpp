#include "devices/vendorlink.h"

#include "devices/usblibraries.h"
#include "model/acquisitionsettings.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

int NoCarteInterface = 0;
std::array<std::uint8_t, 5> tabSeuils{};

namespace {

constexpr int kMaxPlates = 17; // member indexes 0 .. 16
constexpr std::array<std::uint8_t, 5> kDefaultThresholds{35, 50, 20, 10, 5};

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// One request with no data back.
bool vendorWrite(TVendorPipe* h, std::uint32_t request, std::uint32_t value, std::uint32_t index) {
    if (!h) return false;
    int returned = 0;
    return h->Control(IOCTL_VENDOR_WRITE, EncodeVendorRequest({request, value, index}), nullptr, 0, returned);
}

// One request whose reply must fill exactly size bytes of out.
bool vendorRead(TVendorPipe* h, std::uint32_t request, std::uint32_t value, std::uint32_t index,
                std::uint8_t* out, int size) {
    if (!h || size <= 0) return false;
    int returned = 0;
    if (!h->Control(IOCTL_VENDOR_READ, EncodeVendorRequest({request, value, index}), out, size, returned))
        return false;
    if (returned != size) {
        outstring(QStringLiteral("vendor request %1: expected %2 bytes, got %3")
                      .arg(request)
                      .arg(size)
                      .arg(returned));
        return false;
    }
    return true;
}

} // namespace

TVendorRequestBlock EncodeVendorRequest(const TVendorRequest& r) {
    TVendorRequestBlock b{};
    put32(b.data(), r.Req_Request);
    put32(b.data() + 4, r.Req_Value);
    put32(b.data() + 8, r.Req_Index);
    return b;
}

TVendorRequest DecodeVendorRequest(const TVendorRequestBlock& b) {
    return {get32(b.data()), get32(b.data() + 4), get32(b.data() + 8)};
}

void TVendorTransport::PumpMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

int MatrixSizeOfCode(std::uint8_t code) {
    switch (code) {
    case 64:
        return 64;
    case 40:
        return 40;
    case 32:
        return 32;
    default:
        return 48;
    }
}

int Count_Plateformes(TVendorTransport& t) {
    const int n = t.CountDevices();
    return n < 0 ? 0 : std::min(n, kMaxPlates);
}

TVendorHandle Open_File(TVendorTransport& t, const QString& FileName, int Number, bool overlapped) {
    if (Number < 0 || Number >= kMaxPlates) return nullptr;
    return t.OpenPipe(Number, FileName, overlapped);
}

bool tessor_Release_Interface(TVendorHandle& hDevice) {
    if (!hDevice) return false;
    const bool ok = hDevice->Close();
    hDevice.reset();
    return ok;
}

bool marvex_Release_Interface(TVendorHandle& hDevice_data, TVendorHandle& hDevice_info) {
    const bool a = tessor_Release_Interface(hDevice_data);
    const bool b = tessor_Release_Interface(hDevice_info);
    return a && b;
}

bool tessor_Read_Version(TVendorPipe* h, TFirmwareVersion& Buffer) {
    TFirmwareVersion v;
    if (!vendorRead(h, VENDOR_READ_VERSION, 0, 0, v.Bytes.data(), int(v.Bytes.size()))) return false;
    Buffer = v;
    return true;
}

bool Read_EEPROM(TVendorPipe* h, int Adresse, int Nb_Octets, std::uint8_t* Buffer) {
    if (Adresse < 0 || Nb_Octets <= 0 || !Buffer) return false;
    return vendorRead(h, VENDOR_READ_EEPROM, 0, std::uint32_t(Adresse), Buffer, Nb_Octets);
}

bool tessor_Set_Config(TVendorPipe* h, const TConfigMatrice& c) {
    return vendorWrite(h, VENDOR_WRITE_CONFIG, std::uint32_t(c.Bytes[0]) * 256 + c.Bytes[1],
                       std::uint32_t(c.Bytes[3]) * 256);
}

bool tessor_Read_Tension(TVendorPipe* h, int TypeTension, std::uint8_t& Value) {
    if (TypeTension != 1 && TypeTension != 2) return false;
    return Read_EEPROM(h, ADRESSE_CONFIG + TypeTension, 1, &Value);
}

bool tessor_Set_Tension(TVendorPipe* h, int TypeTension, std::uint8_t NewValue) {
    return vendorWrite(h, TypeTension == 1 ? VENDOR_WRITE_VEL : VENDOR_WRITE_VOFFSET,
                       std::uint32_t(NewValue) * 256, 0);
}

bool tessor_Init_Image(TVendorPipe* h) {
    return vendorWrite(h, VENDOR_WRITE_IMAGE, 0, 0);
}

bool tessor_Read_Points_Furtifs(TVendorPipe* h, std::array<std::uint8_t, 5>& tablo) {
    std::array<std::uint8_t, 5> b{};
    if (!Read_EEPROM(h, ADRESSE_SEUILS, int(b.size()), b.data())) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        tablo[i] = b[i] == 255 ? kDefaultThresholds[i] : b[i];
    return true;
}

bool mrvx_Write_Config(TVendorPipe* h, const TConfigPDM& c) {
    return vendorWrite(h, VENDOR_WRITE_CONFIG,
                       std::uint32_t(c.Nb_capteurs_actifs) * 1024 + std::uint32_t(c.Nb_matrices) * 256 +
                           c.Seuil,
                       std::uint32_t(c.Frequence_Differe) * 256 + c.Frequence_Reel);
}

bool mrvx_Write_Tension_electrode(TVendorPipe* h, const std::array<std::uint8_t, 4>& V) {
    for (int channel = 1; channel <= 3; ++channel) {
        const std::uint8_t v = V[std::size_t(channel - 1)];
        if (v == 0) return false;
        if (!vendorWrite(h, VENDOR_WRITE_VEL, std::uint32_t(v) * 256 + std::uint32_t(channel), 0))
            return false;
    }
    return true;
}

bool mrvx_Write_Tension_offset(TVendorPipe* h, const std::array<std::uint8_t, 4>& V) {
    bool result = false;
    for (int channel = 1; channel <= 3; ++channel) {
        const std::uint8_t v = V[std::size_t(channel - 1)];
        if (v == 0) continue;
        result = vendorWrite(h, VENDOR_WRITE_VOFFSET, std::uint32_t(v) * 256 + std::uint32_t(channel), 0);
    }
    return result;
}

bool mrvx_Init_acquisition(TVendorPipe* h, int Nb_images, int Test_Mode, int Acq_Mode) {
    return vendorWrite(h, VENDOR_INIT_ACQ, std::uint32_t(Nb_images),
                       std::uint32_t(Test_Mode) * 256 + std::uint32_t(Acq_Mode));
}

bool mrvx_Read_Status(TVendorPipe* h, TStatusPDM& Status) {
    std::uint8_t b[4];
    if (!vendorRead(h, VENDOR_READ_ERROR, 0, 0, b, 4)) return false;
    Status.State = std::uint16_t(b[0] | b[1] << 8);
    Status.NbImages = std::uint16_t(b[2] | b[3] << 8);
    return true;
}

bool mrvx_Init_Transfert(TVendorPipe* h, TInfoTransfert& Buffer) {
    std::uint8_t b[8];
    if (!vendorRead(h, VENDOR_INIT_TRANSFERT, 0, 0, b, 8)) return false;
    Buffer.Size_Info = get32(b);
    Buffer.Size_Data = get32(b + 4);
    return true;
}

int Find_Dedicated_Device(TVendorTransport& t, int codeProd) {
    const int count = Count_Plateformes(t);
    for (int i = 0; i < count; ++i) {
        TVendorHandle h = Open_File(t, kPipeData, i, false);
        if (!h) {
            t.Sleep(100);
            h = Open_File(t, kPipeData, i, false);
        }
        if (!h) continue;
        t.Sleep(100);
        std::array<std::uint8_t, 8> id{};
        const bool read = Read_EEPROM(h.get(), ADRESSE_IDENTITE, 8, id.data());
        tessor_Release_Interface(h);
        if (!read) continue;
        if (id[2] == codeProd || (codeProd == 65 && id[2] == 67)) {
            outstring(QString::asprintf("trouve dev numero: %d", i));
            return i;
        }
        outstring(QString::asprintf("dev #%d %d/%d", i, codeProd, id[2]));
    }
    return -1;
}

int tessor_Init_Interface(TVendorTransport& t, TVendorHandle& hDevice, bool overlapped) {
    outstring(QStringLiteral("CountPlateForm - Duree attente :%1").arg(DUREE_SLEEP_EEPROM));
    const int count = Count_Plateformes(t);
    t.Sleep(DUREE_SLEEP_EEPROM);
    hDevice.reset();
    if (count > 0) hDevice = Open_File(t, kPipeData, NoCarteInterface, overlapped);
    if (!hDevice) return -1;

    t.Sleep(DUREE_SLEEP_EEPROM);
    outstring(QStringLiteral("Read Version"));
    TFirmwareVersion version;
    if (!tessor_Read_Version(hDevice.get(), version)) return -21;
    t.Sleep(DUREE_SLEEP_EEPROM);
    std::array<std::uint8_t, 8> config{};
    if (!Read_EEPROM(hDevice.get(), ADRESSE_CONFIG, 8, config.data())) return -24;
    QStringList parts;
    for (std::uint8_t b : config)
        parts << QString::number(b);
    outstring(QStringLiteral("Config : ") + parts.join(QLatin1Char('-')));

    const int matrix = MatrixSizeOfCode(config[0]);

    TConfigMatrice cfg;
    cfg.Bytes = {config[2], config[1], config[0], config[3]};
    outstring(QStringLiteral("set config"));
    tessor_Set_Config(hDevice.get(), cfg);

    outstring(QString::asprintf("set electrode %d", config[1]));
    t.Sleep(DUREE_SLEEP_EEPROM);
    tessor_Set_Tension(hDevice.get(), 1, config[1]);
    outstring(QString::asprintf("set offset %d", config[2]));
    t.Sleep(DUREE_SLEEP_EEPROM);
    tessor_Set_Tension(hDevice.get(), 2, config[2]);

    outstring(QStringLiteral("tessor_Init_Interface return code : %1").arg(matrix));
    return matrix;
}

int marvex_Init_Interface(TVendorTransport& t, TVendorHandle& hDevice_data, TVendorHandle& hDevice_info) {
    outstring(QStringLiteral("Start init marvex"));
    hDevice_data = Open_File(t, kPipeData, NoCarteInterface, false);
    hDevice_info = Open_File(t, kPipeInfo, NoCarteInterface, false);
    t.Sleep(2000);
    outstring(QStringLiteral("CountPlateForm %1").arg(Count_Plateformes(t)));
    if (!hDevice_info) return -1;
    TFirmwareVersion v;
    const int result = tessor_Read_Version(hDevice_info.get(), v) ? 1 : -1;
    if (result == 1)
        outstring(QString::asprintf("Usb %d.%d - Soft %d.%d - Fpga %d.%d", v.Bytes[0], v.Bytes[1], v.Bytes[5],
                                    v.Bytes[4], v.Bytes[3], v.Bytes[2]));
    t.Sleep(500);
    mrvx_Init_acquisition(hDevice_data.get(), 0, 0, 0);
    return result;
}

// ---------------------------------------------------------------------------------------
// libusb transport

namespace {

constexpr unsigned kControlTimeoutMs = 1000;

// One opened device, shared by the pipes opened on it (interface 0 claimed once).
struct UsbDevice {
    std::shared_ptr<void> context; // keeps libusb running while the device is open
    libusb_device_handle* handle = nullptr;
    std::vector<std::uint8_t> endpoints; // endpoints of interface 0, in descriptor order
    ~UsbDevice() {
        if (handle) {
            Libusb().libusb_release_interface(handle, 0);
            Libusb().libusb_close(handle);
        }
    }
};

} // namespace

struct TUsbVendorTransport::Impl {
    libusb_context* ctx = nullptr;
    bool tried = false;
    std::uint16_t vid = 0, pid = 0;
    std::map<int, std::weak_ptr<UsbDevice>> open;
    QElapsedTimer clock;

    ~Impl() {
        if (ctx) Libusb().libusb_exit(ctx);
    }

    // libusb starts at the first use, so that plates created only for their geometry
    // never open it.
    bool ready() {
        if (!tried) {
            tried = true;
            try {
                if (Libusb().libusb_init(&ctx) != 0) ctx = nullptr;
            } catch (const platform::TSystemLibraryMissing& missing) {
                outstring(QString::fromUtf8(missing.what()));
                ctx = nullptr;
            }
            if (!ctx) outstring(QStringLiteral("libusb unavailable: no vendor-driver plate can be reached"));
        }
        return ctx != nullptr;
    }

    std::vector<libusb_device*> matching(libusb_device**& list) {
        std::vector<libusb_device*> found;
        list = nullptr;
        if (!ready()) return found;
        const ssize_t n = Libusb().libusb_get_device_list(ctx, &list);
        for (ssize_t i = 0; i < n && int(found.size()) < kMaxPlates; ++i) {
            libusb_device_descriptor desc{};
            if (Libusb().libusb_get_device_descriptor(list[i], &desc) == 0 && desc.idVendor == vid &&
                desc.idProduct == pid)
                found.push_back(list[i]);
        }
        return found;
    }

    std::shared_ptr<UsbDevice> device(int number, const std::shared_ptr<Impl>& self) {
        if (auto d = open[number].lock()) return d;
        libusb_device** list = nullptr;
        std::vector<libusb_device*> found = matching(list);
        std::shared_ptr<UsbDevice> result;
        if (number < int(found.size())) {
            auto d = std::make_shared<UsbDevice>();
            d->context = self;
            libusb_config_descriptor* config = nullptr;
            // A device that cannot be opened or claimed is dropped again by the destructor
            // (releasing an unclaimed interface is harmless).
            const bool opened = Libusb().libusb_open(found[std::size_t(number)], &d->handle) == 0;
            if (opened) Libusb().libusb_set_auto_detach_kernel_driver(d->handle, 1);
            if (opened && Libusb().libusb_claim_interface(d->handle, 0) == 0 &&
                Libusb().libusb_get_active_config_descriptor(found[std::size_t(number)], &config) == 0) {
                if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
                    const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
                    for (int e = 0; e < alt.bNumEndpoints; ++e)
                        d->endpoints.push_back(alt.endpoint[e].bEndpointAddress);
                }
                Libusb().libusb_free_config_descriptor(config);
                result = d;
                open[number] = d;
            }
        }
        if (list) Libusb().libusb_free_device_list(list, 1);
        return result;
    }
};

namespace {

class UsbPipe : public TVendorPipe {
public:
    UsbPipe(std::shared_ptr<UsbDevice> dev, std::uint8_t endpoint)
        : dev_(std::move(dev)), endpoint_(endpoint) {}

    bool Control(std::uint32_t code, const TVendorRequestBlock& block, std::uint8_t* out, int outSize,
                 int& returned) override {
        returned = 0;
        if (!dev_) return false;
        const TVendorRequest r = DecodeVendorRequest(block);
        const bool in = code == IOCTL_VENDOR_READ;
        if (in && (!out || outSize <= 0 || outSize > 0xFFFF)) return false;
        const std::uint8_t type =
            std::uint8_t(int(LIBUSB_REQUEST_TYPE_VENDOR) | int(LIBUSB_RECIPIENT_DEVICE) |
                         int(in ? LIBUSB_ENDPOINT_IN : LIBUSB_ENDPOINT_OUT));
        const int rc = Libusb().libusb_control_transfer(dev_->handle, type, std::uint8_t(r.Req_Request),
                                                        std::uint16_t(r.Req_Value),
                                                        std::uint16_t(r.Req_Index), in ? out : nullptr,
                                                        in ? std::uint16_t(outSize) : 0, kControlTimeoutMs);
        if (rc < 0) {
            outstring(QStringLiteral("usb control %1: %2")
                          .arg(r.Req_Request)
                          .arg(QString::fromUtf8(Libusb().libusb_error_name(rc))));
            return false;
        }
        returned = rc;
        return true;
    }

    int Read(std::uint8_t* buffer, int size, int timeoutMs) override {
        if (!dev_ || size <= 0) return -1;
        int transferred = 0;
        const int rc = Libusb().libusb_bulk_transfer(dev_->handle, endpoint_, buffer, size, &transferred,
                                                     unsigned(std::max(timeoutMs, 1)));
        if (rc == LIBUSB_ERROR_TIMEOUT) return transferred > 0 ? transferred : kPipeReadTimeout;
        if (rc != 0) {
            outstring(QStringLiteral("usb read: %1").arg(QString::fromUtf8(Libusb().libusb_error_name(rc))));
            return -1;
        }
        return transferred;
    }

    bool Close() override {
        const bool was = bool(dev_);
        dev_.reset();
        return was;
    }

private:
    std::shared_ptr<UsbDevice> dev_;
    std::uint8_t endpoint_;
};

} // namespace

TUsbVendorTransport::TUsbVendorTransport(std::uint16_t vendorId, std::uint16_t productId)
    : d(std::make_shared<Impl>()) {
    d->vid = vendorId;
    d->pid = productId;
    d->clock.start();
}

// libusb stops with the last open device or with the transport, whichever ends last.
TUsbVendorTransport::~TUsbVendorTransport() = default;

int TUsbVendorTransport::CountDevices() {
    if (vendorIdIsUnset()) return 0;
    libusb_device** list = nullptr;
    const int n = int(d->matching(list).size());
    if (list) Libusb().libusb_free_device_list(list, 1);
    return n;
}

bool TUsbVendorTransport::vendorIdIsUnset() const {
    return d->vid == 0 && d->pid == 0;
}

std::unique_ptr<TVendorPipe> TUsbVendorTransport::OpenPipe(int number, const QString& pipeName, bool) {
    if (vendorIdIsUnset() || !d->ready()) return nullptr;
    if (!pipeName.startsWith(QStringLiteral("\\PIPE"))) return nullptr;
    bool ok = false;
    const int pipe = pipeName.mid(5).toInt(&ok);
    if (!ok || pipe < 0) return nullptr;
    std::shared_ptr<UsbDevice> dev = d->device(number, d);
    if (!dev || pipe >= int(dev->endpoints.size())) return nullptr;
    return std::make_unique<UsbPipe>(dev, dev->endpoints[std::size_t(pipe)]);
}

void TUsbVendorTransport::Sleep(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        PumpMessages();
        const qint64 left = ms - t.elapsed();
        if (left > 0) QThread::msleep(std::min<qint64>(left, 5));
    } while (t.elapsed() < ms);
}

qint64 TUsbVendorTransport::Elapsed() {
    return d->clock.elapsed();
}

// ---------------------------------------------------------------------------------------

namespace {
std::mutex transportMutex;
std::shared_ptr<TVendorTransport> currentTransport;
} // namespace

QString FindMainSettingsFile() {
    const QDir dir(ExePath.isEmpty() ? ProgramFolder() : ExePath);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& name : entries)
        if (name.compare(QStringLiteral("vantrid10.ini"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

std::shared_ptr<TVendorTransport> VendorTransport() {
    std::lock_guard lock(transportMutex);
    if (!currentTransport) {
        const QString file = FindMainSettingsFile();
        int vid = 0, pid = 0;
        if (!file.isEmpty()) {
            const TIniFile ini(file);
            vid = acqsettings::UsbVendorId.ReadValue(ini);
            pid = acqsettings::UsbProductId.ReadValue(ini);
        }
        currentTransport = std::make_shared<TUsbVendorTransport>(std::uint16_t(vid), std::uint16_t(pid));
    }
    return currentTransport;
}

void SetVendorTransport(std::shared_ptr<TVendorTransport> transport) {
    std::lock_guard lock(transportMutex);
    currentTransport = std::move(transport);
}
