#pragma once
// TPlateMarvex: the driver of the walkway (major 14), one to three matrices of 64 x 64
// sensors laid end to end, behind the vendor link. It is also the plate under a treadmill.
//
// The walkway has its own memory. A capture is configured and started, the walkway records
// on its own (deferred mode) while the driver polls its status, then the images are read
// as two blocks, an information block of one 12-byte record per image and a data block of
// each image's active rectangle, and cut into full images. Live images come from the same
// blocks in direct mode.
//
// Both blocks come from the device and are checked before use: their sizes against the
// walkway's memory, every record's rectangle against the geometry and every image's bytes
// against what the data block holds.
//
// Ownership: the plate owns its two pipes and shares its transport. GUI thread only.
#include "devices/plate.h"
#include "devices/vendorlink.h"

#include <array>
#include <vector>

constexpr int FREQ_TPS_REEL = 40;
constexpr int FREQ_ACQUI_MARVEX = 200;
enum { maSTOP = 0, maDIFFERE = 1, maDIRECT = 2 };
enum { mdInterface = 0, mdExterne = 1 };
enum { mtNORMAL = 0, mtDBG1 = 1, mtDBG2 = 2 };
constexpr int RAM_32MO = 1;
constexpr int RAM_64MO = 2;
constexpr int NB_MAX_IMAGES_32MO = 2036;
constexpr int NB_MAX_IMAGES_64MO = 4072;
constexpr int MAX_SIZE_INFO_BLOCS_32 = 24752;
constexpr int MAX_SIZE_INFO_BLOCS_64 = 49184;
constexpr int MY_MAX_SIZE_32 = 33357824;
constexpr int MY_MAX_SIZE_64 = 66715648;
constexpr int MAX_INFO_BY_FRAME_MARVEX = 16384;
constexpr int MAX_DATA_BY_FRAME_MARVEX = 8192;
constexpr int MAX_ERROR = 10;

// Walkway memory of the run: RAM_32MO or RAM_64MO (configuration byte 2 read from the walkway;
// a value of the run, not a setting).
extern int mrvxRamSize;

// One record of the information block.
struct TInfoImages {
    std::uint16_t Numero_image = 0;
    std::uint8_t Col_Min = 0, Col_Max = 0, Row_Min = 0, Row_Max = 0;
    std::uint16_t Taille_Image = 0; // bytes of this image in the data block
    std::uint16_t Info_Image = 0;
    std::uint16_t Depart_Image = 0; // start delay, the same for every image of a capture
};
constexpr int kInfoImagesSize = 12;
TInfoImages DecodeInfoImages(const std::uint8_t* p);

class TPlateMarvex : public TPlate {
public:
    using TPlate::ReadPodo;
    using TPlate::start_acquisition_continue;

    explicit TPlateMarvex(int typePF, std::shared_ptr<TVendorTransport> transport = nullptr);
    // Closes an open pipe before the transport may go.
    ~TPlateMarvex() override;

    std::uint8_t ValMax = 255;
    std::uint32_t dwLastReadTick = 0;
    TVendorHandle hDevice;  // data pipe
    TVendorHandle hDevInfo; // information pipe
    int curSample = 0;
    std::uint8_t* pBuffer = nullptr;
    TTypeAcq typeAcq = taStatic;
    int userPostFreq = 0;
    int maxAcqSpeed = 0;
    bool mesure_en_continue = false;
    int mrvxNbMatrice = 0;
    std::uint8_t mrvxVMin = 0;
    std::array<std::uint8_t, 4> mrvxStaVoffset{}, mrvxStaVElectrode{}, mrvxDynVoffset{}, mrvxDynVElectrode{};
    int DelaiAvantAcqui = 0;
    bool userValidate = false;
    bool userCancel = false;

    int init_interface() override;
    int Release_Interface() override;
    int start_acquisition_continue(int Freq) override;
    int stop_acquisition_continue() override;
    int ReadPodo(std::uint8_t* pPodo) override;
    int createDynamicCapture(TTypeAcq typeAcquisition, int freq, int nbImages,
                             TSampleList& sampleList) override;
    int createPosturoCapture(TTypeAcq typeAcquisition, TPreviewTarget* imgPreview, int freq, int nbImages,
                             TSampleList& sampleList) override;
    std::uint16_t GetNbCapX() override;
    std::uint16_t GetNbCapY() override;
    float GetDimCapX() override { return DimCapX; }
    float GetDimCapY() override { return DimCapY; }
    void CancelAcqui() override { userCancel = true; }
    int TestPresencePlate() override;

    // Configures and starts a capture. A deferred capture for images at userRate (> 0) per
    // second, on a walkway that records faster, asks the walkway for the images of the same
    // span at its own rate (DeferredImages).
    int mrvx_Perform_Acqui(int nbImages, int FreqTR, int FreqDiff, int declExterne, int modeAcq,
                           int userRate = 0);
    // The rate the last deferred capture records at: the rate asked on an older firmware,
    // FREQ_ACQUI_MARVEX (200 Hz) on firmware 2.00 and later whatever rate was asked; 0 before
    // any. createDynamicCapture keeps of its images those nearest to the rate asked, and gives
    // its recording that rate (TSampleList::Freq); the walkway's own when it records slower.
    int DeferredRate() const { return deferredRate_; }
    // The images the walkway was asked to record by the last deferred capture.
    int DeferredImages() const { return deferredImages_; }
    int mrvx_StartPosturo(int nbImages);
    int mrvx_Stop_Acqui();
    // 1 end, -5 cancelled, 0 time-out (DureeMax ms with no new image), -4 static or test kind.
    int mrvxWaitEndAcqui(int DureeMax, int nbImages);
    // Reads up to NbImages images into destBuffer (NbImages * DimImage bytes): the images
    // read, or -1 status or transfer failure, -2 not acquiring (static), -3 none recorded,
    // -4 block sizes unreadable, -5 empty block.
    int mrvxGetImage(TTypeAcq tAcq, int NbImages, std::uint8_t* destBuffer);
    int mrvx_Get_Status(TStatusPDM& status);
    int mrvx_Read_BlocsSize(std::uint32_t& sizeInfo, std::uint32_t& sizeData);
    // Reads both blocks (sizes as declared by the walkway): 1 or -1.
    int mrvx_Read_Data(std::uint32_t size_Info, std::uint32_t size_Data, std::vector<std::uint8_t>& bufInfo,
                       std::vector<std::uint8_t>& bufData);
    // Cuts one image out of the data block into pBuffer: 1, or -2 empty rectangle, -3 row
    // outside the plate, -4 column outside the plate, -6 more bytes than an image.
    // dataAvailable: bytes of the data block from pData on.
    int ExtractImage(const TInfoImages& Infoi, const std::uint8_t* pData, std::size_t dataAvailable);
    void mrvx_SetTensionsForAcqui(int typeAcqui, int Freq);
    void mrvx_ReadTensionsFromEEprom();
    int Read_Serial_Number(std::array<std::uint8_t, 8>& sn);
    int Lire_EmbededVersions(int& vFPGA, int& vFirmware);
    std::uint16_t GetLastSampleIndex() const { return std::uint16_t(curSample); }

    TVendorTransport& Transport() { return *transport_; }

private:
    void checkInitialized() const;
    void drain();
    int loadCapture(std::vector<std::uint8_t>& stream, int images, TSampleList& sampleList);
    std::shared_ptr<TVendorTransport> transport_;
    qint64 timeMesureStart_ = 0;
    int deferredRate_ = 0;   // the rate the last deferred capture was configured to record at
    int deferredImages_ = 0; // the images it was asked to record
};
