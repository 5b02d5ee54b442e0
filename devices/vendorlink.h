#pragma once
// The link to the older USB plates (vendor-driver plates, major 13) and the walkway (major
// 14): the vendor requests, the block layouts they carry, and the transport that reaches
// the plates.
//
// The vendor's kernel driver showed each plate as a device with numbered pipes ("\PIPE0"
// for image data, "\PIPE1" for the walkway's per-image information) and took vendor
// requests as a 12-byte little-endian block (request, value, index). Here a
// TVendorTransport stands in that place: it counts the plates, opens their pipes, carries
// the requests and the pipe reads, and owns the clock the drivers pause and poll on.
// TUsbVendorTransport reaches real plates through libusb; the simulated plates of
// devices/simvendor.h sit behind the same interface.
//
// Ownership: an open pipe is a std::unique_ptr<TVendorPipe>; resetting it closes it.
// Drivers hold their transport through a std::shared_ptr, so one transport serves the
// plate objects created for it. Everything runs on the GUI thread.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

// I/O control codes of the vendor requests: device type FILE_DEVICE_UNKNOWN (34), function
// 0x800 + 5 (no data back) and + 6 (reply data fill the output buffer), buffered.
constexpr std::uint32_t IOCTL_VENDOR_WRITE = 0x222014;
constexpr std::uint32_t IOCTL_VENDOR_READ = 0x222018;

// Vendor request codes.
constexpr std::uint32_t VENDOR_READ_VERSION = 1;
constexpr std::uint32_t VENDOR_READ_CONFIG = 2;
constexpr std::uint32_t VENDOR_READ_ERROR = 3; // the walkway's status
constexpr std::uint32_t VENDOR_READ_EEPROM = 4;
constexpr std::uint32_t VENDOR_INIT_TRANSFERT = 5;
constexpr std::uint32_t VENDOR_WRITE_VEL = 128;     // electrode voltage
constexpr std::uint32_t VENDOR_WRITE_VOFFSET = 129; // offset voltage
constexpr std::uint32_t VENDOR_WRITE_EEPROM = 130;
constexpr std::uint32_t VENDOR_WRITE_CONFIG = 131;
constexpr std::uint32_t VENDOR_WRITE_IMAGE = 132;
constexpr std::uint32_t VENDOR_INIT_ACQ = 132;
constexpr std::uint32_t VENDOR_WRITE_RESET = 133;

// Pause in ms between the steps of an initialisation.
constexpr int DUREE_SLEEP_EEPROM = 100;

// EEPROM addresses of the plates and the walkway.
constexpr int ADRESSE_CONFIG = 0;
constexpr int ADRESSE_IDENTITE = 8;
constexpr int ADRESSE_SEUILS = 16;
constexpr int ADRESSE_NB_MATRICES = 1; // byte of the walkway configuration
constexpr int ADRESSE_TENSIONS_MARVEX = 16;

// Pipe names.
inline const QString kPipeData = QStringLiteral("\\PIPE0");
inline const QString kPipeInfo = QStringLiteral("\\PIPE1");

// The 12-byte block sent with every vendor request.
struct TVendorRequest {
    std::uint32_t Req_Request = 0;
    std::uint32_t Req_Value = 0;
    std::uint32_t Req_Index = 0;
};
constexpr int kVendorRequestSize = 12;
using TVendorRequestBlock = std::array<std::uint8_t, kVendorRequestSize>;
TVendorRequestBlock EncodeVendorRequest(const TVendorRequest& r);
TVendorRequest DecodeVendorRequest(const TVendorRequestBlock& block);

// Versions block (8 bytes): bytes 0, 1 USB major, minor; 3, 2 FPGA major, minor; 5, 4
// firmware major, minor. As numbers: major * 100 + minor.
struct TFirmwareVersion {
    std::array<std::uint8_t, 8> Bytes{};
    int Usb() const { return Bytes[0] * 100 + Bytes[1]; }
    int Fpga() const { return Bytes[3] * 100 + Bytes[2]; }
    int Firmware() const { return Bytes[5] * 100 + Bytes[4]; }
};

// Plate configuration: byte 0 and byte 1 go to Req_Value, byte 3 to Req_Index.
struct TConfigMatrice {
    std::array<std::uint8_t, 4> Bytes{};
};

// Walkway configuration.
struct TConfigPDM {
    std::uint8_t Seuil = 0;
    std::uint8_t Nb_matrices = 0;
    std::uint8_t Nb_capteurs_actifs = 0;
    std::uint8_t Frequence_Reel = 0;
    std::uint8_t Frequence_Differe = 0;
};

// Walkway status (4 bytes): state (2 = acquiring) and images recorded, 16-bit each.
struct TStatusPDM {
    std::uint16_t State = 0;
    std::uint16_t NbImages = 0;
};
constexpr std::uint16_t kStatusAcquiring = 2;

// Sizes of the information and data blocks waiting on the walkway (8 bytes).
struct TInfoTransfert {
    std::uint32_t Size_Info = 0;
    std::uint32_t Size_Data = 0;
};

// Answer of TVendorPipe::Read when nothing came within the time asked.
constexpr int kPipeReadTimeout = -2;

// One open pipe of one plate (a file handle on the vendor's driver).
class TVendorPipe {
public:
    virtual ~TVendorPipe() = default;
    // One vendor request: the ioctl code, the 12-byte block, and for IOCTL_VENDOR_READ the
    // reply buffer of outSize bytes; returned receives the bytes written to it. False when
    // the plate refused or did not answer.
    virtual bool Control(std::uint32_t ioControlCode, const TVendorRequestBlock& block, std::uint8_t* out,
                         int outSize, int& returned) = 0;
    // Reads at most size bytes from the pipe, waiting at most timeoutMs: the bytes read (0
    // for an empty read), kPipeReadTimeout when nothing came in time, -1 on a failure.
    virtual int Read(std::uint8_t* buffer, int size, int timeoutMs) = 0;
    // Cancels a pending read (overlapped reads after a time-out).
    virtual void CancelIo() {}
    virtual bool Close() = 0;
};

// The plates behind the vendor's driver.
class TVendorTransport {
public:
    virtual ~TVendorTransport() = default;
    // Present plates, counting member indexes 0 to 16.
    virtual int CountDevices() = 0;
    // Opens pipe pipeName ("\PIPE0", "\PIPE1") of plate number; nullptr when there is no
    // such plate or pipe (the invalid handle).
    virtual std::unique_ptr<TVendorPipe> OpenPipe(int number, const QString& pipeName, bool overlapped) = 0;
    // Pauses ms milliseconds, keeping the GUI responsive.
    virtual void Sleep(int ms) = 0;
    // Monotonic milliseconds of the clock the pauses run on.
    virtual qint64 Elapsed() = 0;
    // Steps a waiting loop takes between polls: handles pending GUI events.
    virtual void PumpMessages();
};

// Transport of real plates through libusb. The plates are the USB devices of the given
// vendor and product identifiers, in bus order; pipe N is the N-th endpoint of interface 0,
// and a vendor request is a vendor control transfer (bRequest = Req_Request, wValue and
// wIndex = the low 16 bits of Req_Value and Req_Index). Without libusb or without a
// matching device the transport counts no plate and opens nothing.
class TUsbVendorTransport : public TVendorTransport {
public:
    TUsbVendorTransport(std::uint16_t vendorId, std::uint16_t productId);
    ~TUsbVendorTransport() override;
    int CountDevices() override;
    std::unique_ptr<TVendorPipe> OpenPipe(int number, const QString& pipeName, bool overlapped) override;
    void Sleep(int ms) override;
    qint64 Elapsed() override;

    struct Impl;

private:
    bool vendorIdIsUnset() const;
    std::shared_ptr<Impl> d;
};

// The transport new vendor-driver plates and walkways use: the one set by
// SetVendorTransport, else a TUsbVendorTransport on the identifiers of section [usb],
// keys VendorId and ProductId, of the main settings file (0 when missing: no plate).
std::shared_ptr<TVendorTransport> VendorTransport();
void SetVendorTransport(std::shared_ptr<TVendorTransport> transport);

// Index of the plate the next initialisation opens; set by the plate search (a value of the
// run, not a setting).
extern int NoCarteInterface;
// Diagnostic thresholds read from the plate by tessor_Read_Points_Furtifs (not a setting).
extern std::array<std::uint8_t, 5> tabSeuils;

using TVendorHandle = std::unique_ptr<TVendorPipe>;

// Number of present plates.
int Count_Plateformes(TVendorTransport& t);
// Opens pipe FileName of plate Number; nullptr (the invalid handle) when there is none.
TVendorHandle Open_File(TVendorTransport& t, const QString& FileName, int Number, bool overlapped);
// Index of the first plate whose identity byte 2 is codeProd (or 67 when 65 is asked); -1.
int Find_Dedicated_Device(TVendorTransport& t, int codeProd);
// Opens and configures plate NoCarteInterface: the matrix size (40, 48, 64 or 32), -1 no
// device, -21 version unreadable, -24 configuration unreadable.
int tessor_Init_Interface(TVendorTransport& t, TVendorHandle& hDevice, bool overlapped);
bool tessor_Release_Interface(TVendorHandle& hDevice);
// Opens both walkway pipes of plate NoCarteInterface: 1, or -1.
int marvex_Init_Interface(TVendorTransport& t, TVendorHandle& hDevice_data, TVendorHandle& hDevice_info);
bool marvex_Release_Interface(TVendorHandle& hDevice_data, TVendorHandle& hDevice_info);

bool tessor_Read_Version(TVendorPipe* h, TFirmwareVersion& Buffer);
bool Read_EEPROM(TVendorPipe* h, int Adresse, int Nb_Octets, std::uint8_t* Buffer);
bool tessor_Set_Config(TVendorPipe* h, const TConfigMatrice& Buffer);
bool tessor_Read_Tension(TVendorPipe* h, int TypeTension, std::uint8_t& Value);
bool tessor_Set_Tension(TVendorPipe* h, int TypeTension, std::uint8_t NewValue);
bool tessor_Init_Image(TVendorPipe* h);
bool tessor_Read_Points_Furtifs(TVendorPipe* h, std::array<std::uint8_t, 5>& tablo);
bool mrvx_Write_Config(TVendorPipe* h, const TConfigPDM& Buffer);
bool mrvx_Write_Tension_electrode(TVendorPipe* h, const std::array<std::uint8_t, 4>& V);
bool mrvx_Write_Tension_offset(TVendorPipe* h, const std::array<std::uint8_t, 4>& V);
bool mrvx_Init_acquisition(TVendorPipe* h, int Nb_images, int Test_Mode, int Acq_Mode);
bool mrvx_Read_Status(TVendorPipe* h, TStatusPDM& Status);
bool mrvx_Init_Transfert(TVendorPipe* h, TInfoTransfert& Buffer);

// Matrix size of a configuration byte 0: 64, 40, 32, else 48.
int MatrixSizeOfCode(std::uint8_t code);

// Path of the main settings file in the program folder, its name compared without regard
// to case; empty when there is none.
QString FindMainSettingsFile();
