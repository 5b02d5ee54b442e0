#pragma once
// TPlateTessor: the driver of the older USB plates (major 13) behind the vendor link.
//
// These plates neither stream nor record: the computer asks for one image at a time and
// reads it from pipe 0. Live images, dynamic captures (wait for the foot, read as fast as
// the plate answers for the wanted duration, resample to the wanted count) and standing
// captures (read for the duration with a preview, then resample) are all built on that
// single-image read, which also corrects the known artefacts of each plate model.
//
// Ownership: the plate owns its open pipe and shares its transport. Everything runs on the
// GUI thread; waits go through the transport's pauses, which handle GUI events so that
// CancelAcqui can be called during a capture.
#include "devices/plate.h"
#include "devices/vendorlink.h"

#include <array>
#include <vector>

constexpr int TESSOR_MAX_SPEED = 300; // images per second at most
constexpr int nbBlaze = 5;
constexpr int nbDiagonal = 4;
// Cells of the 48-column models lowered by the diagnostic thresholds, and cells cleared
// when both horizontal neighbours are empty.
extern const int blazeList[nbBlaze];
extern const int DiagonalList[nbDiagonal];

// Failed reads in a row that end the wait for the foot.
constexpr int kTessorMaxReadFailures = 15;
// Passes a dynamic capture tries before giving up on a plate that keeps failing.
constexpr int kTessorMaxPasses = 3;
// Time limit of a read that is not overlapped (the plate answers in a few ms).
constexpr int kTessorBlockingReadMs = 10000;

class TPlateTessor : public TPlate {
public:
    using TPlate::ReadPodo;
    using TPlate::start_acquisition_continue;

    // transport: the vendor transport to use; null takes VendorTransport().
    explicit TPlateTessor(int typePF, std::shared_ptr<TVendorTransport> transport = nullptr);
    // Closes an open pipe before the transport may go.
    ~TPlateTessor() override;

    bool userCancel = false;
    bool bOverlapedIO = false;
    int DynaStart = 5;
    TVendorHandle hDevice;
    std::uint8_t ValMax = 255;
    bool userValidate = false;

    int init_interface() override;
    int Release_Interface() override;
    int GetParameter(int pid) override;
    int start_acquisition_continue(int Freq) override;
    int stop_acquisition_continue() override;
    int ReadPodo(std::uint8_t* pPodo) override;
    int createDynamicCapture(TTypeAcq typeAcquisition, int freq, int nbImages,
                             TSampleList& sampleList) override;
    int createPosturoCapture(TTypeAcq typeAcquisition, TPreviewTarget* imgPreview, int freq, int nbImages,
                             TSampleList& sampleList) override;
    std::uint16_t GetNbCapX() override { return std::uint16_t(NbCapX); }
    std::uint16_t GetNbCapY() override { return std::uint16_t(NbCapY); }
    float GetDimCapX() override { return DimCapX; }
    float GetDimCapY() override { return DimCapY; }
    void CancelAcqui() override { userCancel = true; }
    int TestPresencePlate() override;

    // Read mode from [cpu] Overlap of the main settings file: 1, or -1 without the file.
    int setIoParam();
    // One image into ptr (DimImage bytes): 1; -1 short read; -4 no answer in time (ptr
    // keeps its content on failure).
    int tessor_read_matrix(std::uint8_t* ptr);
    bool tessor_Image_Init();
    int tessor_Read_Serial_Number(std::array<std::uint8_t, 8>& sn);
    int tessor_Read_Type(std::array<std::uint8_t, 8>& sn);
    int tessor_Lire_Tension(int which);
    int tessor_Lire_Filtre();
    void razPositionerSensors(std::uint8_t* pPodo);
    // One dynamic pass into dStream (header and nbImages images): 1, -1 cancelled, 0 error.
    int AcqMonoDynamic(int nbImages, int Duree, int frequence, bool showConfirm,
                       std::vector<std::uint8_t>& dStream);

    TVendorTransport& Transport() { return *transport_; }

private:
    void checkInitialized() const;
    void correctImage(std::uint8_t* img) const;
    std::shared_ptr<TVendorTransport> transport_;
    std::vector<std::uint8_t> readBuffer_;
};
