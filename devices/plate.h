#pragma once
// TPlate: the one interface through which every pressure platform is driven, the factory
// that turns a plate type code into a driver, the result codes and the plate exceptions.
//
// Ownership: TPlateFactory returns an object its caller owns. The configured plate of the
// run, ActivePlate, is owned by that global; only the platform configuration creates,
// replaces and frees it (after Release_Interface). A geometry-only plate (factory plus
// init_unconnected) never touches hardware and is dropped by its caller at once.
//
// Driver classes override the operations they supply. Both ReadPodo and both
// start_acquisition_continue forms share one name: a driver that overrides one of them
// writes `using TPlate::ReadPodo;` (or start_acquisition_continue) to keep the other.
#include "model/globals.h"
#include "model/plategeometry.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>

class TSample;
class TSampleList;

// Result codes shared by the drivers (driver-specific failures use -1 .. -6).
constexpr int PAS_ERREUR = 1;
constexpr int ERROR_TYPE_PRODUIT = -10;
constexpr int ERROR_PLATE_NOT_INITIALIZED = -11;
constexpr int ERROR_TIMEOUT = -12;
constexpr int ERROR_TYPE_INTERFACE = -13;
constexpr int ERROR_TESSOR_INIT = -21;
constexpr int ERROR_READ_EEPROM = -24;
// The plate was lost: unplugged, its connection reset, or silent while it should stream.
constexpr int ERROR_PLATE_LOST = -25;

enum TTYPE_INTERFACE : std::uint8_t { iUSB = 0, iWIFI = 1, iSerie = 2, iBlueTooth = 3 };

// An error raised through the plate interface, with its help context.
class EPlateError : public std::runtime_error {
public:
    EPlateError(const char* message, int helpContext)
        : std::runtime_error(message), HelpContext(helpContext) {}
    int HelpContext;
};

// The messages and help contexts of the plate exceptions.
inline EPlateError ENotInitialized() {
    return EPlateError("Initialisation not done", -11);
}
inline EPlateError EInvalidFreq() {
    return EPlateError("Invalid Freq", -4);
}
inline EPlateError EAlreadyInMeasure() {
    return EPlateError("Already in measure", 1);
}
inline EPlateError ENotAvailable() {
    return EPlateError("Not available on this plate", -1);
}

// Where a standing capture shows its live preview: the driver draws into Picture() and
// calls Refresh() to have it shown.
class TPreviewTarget {
public:
    virtual ~TPreviewTarget() = default;
    virtual QImage& Picture() = 0;
    virtual void Refresh() = 0;
};

// Cells cleared in every live image when a foot positioner lies on the plate.
extern const int posList1_40[18];
extern const int posList1_48[18];
extern const int posList2_48[8];
extern const int posList3_48[32];

class TPlate {
public:
    explicit TPlate(int typePF);
    virtual ~TPlate() = default;
    TPlate(const TPlate&) = delete;
    TPlate& operator=(const TPlate&) = delete;

    int typePF;
    int typePFMajor;
    int typePFMinor;
    TTYPE_INTERFACE typeInterface = iUSB;
    int NbCapX = 0, NbCapY = 0;
    float DimCapX = 0, DimCapY = 0;
    int DimImage = 0;
    bool InterfaceInitialized = false;
    // Why the last capture ended before the recording was complete: 0 when it did not,
    // ERROR_PLATE_LOST (unplugged, connection reset) or ERROR_TIMEOUT (the plate fell
    // silent). The images received are kept in the caller's recording.
    int CaptureCutShort = 0;

    // Opens the hardware link and fills the geometry.
    virtual int init_interface() = 0;
    virtual int Release_Interface() = 0;
    // A device parameter; -1 unless the driver has parameters.
    virtual int GetParameter(int pid);
    // Live streaming at Freq images per second (vendor-driver plates and walkway).
    virtual int start_acquisition_continue(int Freq);
    // Live streaming of the acquisition boards.
    virtual int start_acquisition_continue(int Freq, int startMode, int nbWaitedImg, bool mesPesons);
    virtual int stop_acquisition_continue() = 0;
    // Copies the latest image (DimImage bytes). The base raises "Not available on this plate".
    virtual int ReadPodo(std::uint8_t* pPodo);
    // Sizes Sample to the plate's geometry and reads the latest image into it; returns the
    // result of the byte form. Cells the driver did not write keep their contents.
    int ReadPodo(TSample& Sample);
    virtual int createDynamicCapture(TTypeAcq typeAcquisition, int freq, int nbImages,
                                     TSampleList& sampleList) = 0;
    virtual int createPosturoCapture(TTypeAcq typeAcquisition, TPreviewTarget* imgPreview, int freq,
                                     int nbImages, TSampleList& sampleList) = 0;
    virtual std::uint16_t GetNbCapX() = 0;
    virtual std::uint16_t GetNbCapY() = 0;
    virtual float GetDimCapX() = 0;
    virtual float GetDimCapY() = 0;
    virtual void CancelAcqui() = 0;
    // Checks the link, re-initialising it when needed; below 0 means absent.
    virtual int TestPresencePlate() = 0;

    // True for an object that only carries a geometry (major 8, or a family whose driver
    // this build does not have): it answers from its fields and never reaches hardware.
    virtual bool IsGeometryOnly() const { return false; }

    // Gives the code its sensor geometry without touching hardware: 1, or -1 for a code the
    // geometry table does not know (counts left as they were; the pitch is still set).
    int init_unconnected();
    // Sets the pitch from the code: 1, or -1 when either pitch stays 0.
    int SetDimCapteurs();
};

// A plate that carries its code's geometry and nothing else. init_interface and
// TestPresencePlate report ERROR_TYPE_PRODUIT (no driver for the code); the operations that
// need a link raise "Initialisation not done"; the geometry getters answer from the fields.
class TPlateGeometryOnly : public TPlate {
public:
    using TPlate::ReadPodo;
    using TPlate::start_acquisition_continue;
    using TPlate::TPlate;

    int init_interface() override;
    int Release_Interface() override { return PAS_ERREUR; }
    int start_acquisition_continue(int Freq) override;
    int start_acquisition_continue(int Freq, int startMode, int nbWaitedImg, bool mesPesons) override;
    int stop_acquisition_continue() override;
    int createDynamicCapture(TTypeAcq, int, int, TSampleList&) override;
    int createPosturoCapture(TTypeAcq, TPreviewTarget*, int, int, TSampleList&) override;
    std::uint16_t GetNbCapX() override { return std::uint16_t(NbCapX); }
    std::uint16_t GetNbCapY() override { return std::uint16_t(NbCapY); }
    float GetDimCapX() override { return DimCapX; }
    float GetDimCapY() override { return DimCapY; }
    void CancelAcqui() override {}
    int TestPresencePlate() override { return ERROR_TYPE_PRODUIT; }
    bool IsGeometryOnly() const override { return true; }
};

// The message that tells the user a capture was cut short (CaptureCutShort), or empty.
QString CaptureCutShortText(int reason);

// Creates the plate object of a type code: major 8 gives a geometry-only plate; majors 13,
// 14, 15 and 16 give their driver family. Any other code (below 100 included) raises
// EInvalidPFType ("Invalid PF Type"). The caller owns the object.
std::unique_ptr<TPlate> TPlateFactory(int typePF);

// Name of the driver family of a major (empty for an unknown one).
QString PlateFamilyName(int major);

// The configured plate of the run; empty until the platform configuration created one.
extern std::unique_ptr<TPlate> ActivePlate;
