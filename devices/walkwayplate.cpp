/*
 * Drives a pressure walkway through its vendor link: opens its two pipes, reads its settings, runs
 * live or deferred captures and turns the blocks it sends back into full images. init_interface
 * must succeed first, since it fixes the image geometry and sets the flag that the public capture
 * calls check. A capture then sets the voltages, writes the configuration, starts, polls the
 * status, asks for the block sizes, reads both blocks and cuts out one image per record. curSample
 * is shared state: the wait loop stores the walkway's image count in it, and the read reuses it to
 * count the images delivered. Most steps report failure as a negative code that the capture
 * methods pass on or translate.
 */
#include "devices/walkwayplate.h"

#include "devices/vendorcapture.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/samplelist.h"
#include "model/trace.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Holds the smaller memory until init_interface reads the configuration. It is a global, so all
// plates in the process share the value set by the latest initialisation.
int mrvxRamSize = RAM_32MO;

// Multi-byte fields arrive low byte first, so bytes 0x2C 0x01 give 0x012C, or 300. Assembling them
// by hand keeps the result independent of the host's byte order and struct padding. The caller
// must provide kInfoImagesSize bytes.
TInfoImages DecodeInfoImages(const std::uint8_t* p) {
    TInfoImages r;
    r.Numero_image = std::uint16_t(p[0] | p[1] << 8);
    r.Col_Min = p[2];
    r.Col_Max = p[3];
    r.Row_Min = p[4];
    r.Row_Max = p[5];
    r.Taille_Image = std::uint16_t(p[6] | p[7] << 8);
    r.Info_Image = std::uint16_t(p[8] | p[9] << 8);
    r.Depart_Image = std::uint16_t(p[10] | p[11] << 8);
    return r;
}

TPlateMarvex::TPlateMarvex(int code, std::shared_ptr<TVendorTransport> transport)
    : TPlate(code), transport_(transport ? std::move(transport) : VendorTransport()) {}

// Members are destroyed in reverse order of declaration and transport_ is declared after the
// pipes, so without these resets the plate would let go of the transport while its pipes were
// still open.
TPlateMarvex::~TPlateMarvex() {
    hDevice.reset();
    hDevInfo.reset();
}

void TPlateMarvex::checkInitialized() const {
    if (!InterfaceInitialized) throw ENotInitialized();
}

// The initialised flag goes down first and comes up only on the last step, so a failure at any
// stage leaves the plate unusable for capture calls, and each failing path releases the pipes
// before returning its code.
int TPlateMarvex::init_interface() {
    InterfaceInitialized = false;
    mesure_en_continue = false;
    TVendorTransport& t = *transport_;
    if (marvex_Init_Interface(t, hDevice, hDevInfo) <= 0) {
        marvex_Release_Interface(hDevice, hDevInfo);
        return -1;
    }
    t.Sleep(100);
    mrvx_ReadTensionsFromEEprom();
    t.Sleep(100);
    std::array<std::uint8_t, 4> config{};
    if (!Read_EEPROM(hDevice.get(), ADRESSE_CONFIG, 4, config.data())) {
        outstring(QStringLiteral("walkway configuration unreadable"));
        marvex_Release_Interface(hDevice, hDevInfo);
        return ERROR_READ_EEPROM;
    }
    mrvxNbMatrice = config[ADRESSE_NB_MATRICES];
    // A value of 2 selects the large memory and anything else falls back to the small one, which
    // gives the tighter block limits in mrvx_Read_Data.
    mrvxRamSize = config[2] == 2 ? RAM_64MO : RAM_32MO;
    mrvxVMin = config[3];
    NbCapX = 64 * mrvxNbMatrice;
    NbCapY = 64;
    DimImage = NbCapX * NbCapY;
    SetDimCapteurs();
    needCalibration = true;

    std::array<std::uint8_t, 8> id{};
    if (Read_Serial_Number(id) < 0) {
        marvex_Release_Interface(hDevice, hDevInfo);
        return ERROR_READ_EEPROM;
    }
    // The third identity byte must match the product type this object was built for, because the
    // image width below is chosen from that type.
    if (id[2] != typePFMinor) {
        outstring(QStringLiteral("walkway product %1, expected %2").arg(id[2]).arg(typePFMinor));
        marvex_Release_Interface(hDevice, hDevInfo);
        return ERROR_TYPE_PRODUIT;
    }
    // The product type has the last word on the width, replacing the one derived from the matrix
    // count. DimImage must be recomputed with it: 128 x 64 gives 8192 bytes per image, 192 x 64
    // gives 12288. Buffers and row offsets throughout the class depend on the two agreeing.
    NbCapX = typePFMinor == 82 ? 128 : 192;
    DimImage = NbCapX * NbCapY;
    InterfaceInitialized = true;
    return PAS_ERREUR;
}

int TPlateMarvex::Release_Interface() {
    InterfaceInitialized = false;
    mesure_en_continue = false;
    // Noted before the release call, which receives the handles themselves. The release runs even
    // when a pipe is absent, but success is reported only if both were open.
    const bool hadBoth = hDevice && hDevInfo;
    return marvex_Release_Interface(hDevice, hDevInfo) && hadBoth ? 1 : -1;
}

std::uint16_t TPlateMarvex::GetNbCapX() {
    checkInitialized();
    return std::uint16_t(typePFMinor == 82 ? 128 : NbCapX);
}

std::uint16_t TPlateMarvex::GetNbCapY() {
    checkInitialized();
    return std::uint16_t(NbCapY);
}

// Does not require the initialised flag, because init_interface calls it before setting that flag
// and TestPresencePlate uses it as a probe.
int TPlateMarvex::Read_Serial_Number(std::array<std::uint8_t, 8>& sn) {
    return Read_EEPROM(hDevice.get(), ADRESSE_IDENTITE, 8, sn.data()) ? 1 : -1;
}

int TPlateMarvex::Lire_EmbededVersions(int& vFPGA, int& vFirmware) {
    checkInitialized();
    TFirmwareVersion v;
    if (!tessor_Read_Version(hDevice.get(), v)) return -1;
    vFPGA = v.Fpga();
    vFirmware = v.Firmware();
    return 1;
}

// A readable identity is taken as proof of presence. Otherwise the link is torn down and
// initialised again from scratch, which also ends any continuous measurement, since both steps
// clear mesure_en_continue.
int TPlateMarvex::TestPresencePlate() {
    std::array<std::uint8_t, 8> id{};
    if (Read_Serial_Number(id) > 0) return 1;
    Release_Interface();
    return init_interface() == PAS_ERREUR ? 1 : -6;
}

// The 16 bytes are four groups of four, in this order: static offset, static electrode, dynamic
// offset, dynamic electrode. If they cannot be read, fixed defaults are used, so initialisation
// goes on without them.
void TPlateMarvex::mrvx_ReadTensionsFromEEprom() {
    std::array<std::uint8_t, 16> v{};
    if (Read_EEPROM(hDevice.get(), ADRESSE_TENSIONS_MARVEX, 16, v.data())) {
        std::copy(v.begin(), v.begin() + 4, mrvxStaVoffset.begin());
        std::copy(v.begin() + 4, v.begin() + 8, mrvxStaVElectrode.begin());
        std::copy(v.begin() + 8, v.begin() + 12, mrvxDynVoffset.begin());
        std::copy(v.begin() + 12, v.begin() + 16, mrvxDynVElectrode.begin());
    } else {
        mrvxStaVoffset.fill(17);
        mrvxDynVoffset.fill(17);
        mrvxStaVElectrode.fill(200);
        mrvxDynVElectrode.fill(200);
    }
}

// Direct mode uses the static voltages and ignores Freq; the other modes use the dynamic electrode
// voltages and an offset that depends on Freq. A failed write is only logged, so the caller is not
// told.
void TPlateMarvex::mrvx_SetTensionsForAcqui(int typeAcqui, int Freq) {
    TVendorTransport& t = *transport_;
    if (typeAcqui == maDIRECT) {
        t.Sleep(200);
        if (!mrvx_Write_Tension_electrode(hDevice.get(), mrvxStaVElectrode))
            outstring(QStringLiteral("write V electrode BAD"));
        t.Sleep(200);
        if (!mrvx_Write_Tension_offset(hDevice.get(), mrvxStaVoffset))
            outstring(QStringLiteral("write V offset BAD"));
        return;
    }
    // Works on a copy so that the correction does not build up in mrvxDynVoffset from one capture
    // to the next. With a stored offset of 17, a Freq of 80 gives 19, 120 gives 18 and 150 or more
    // leaves 17; below 50 the static offsets are used as they are.
    std::array<std::uint8_t, 4> offsets = mrvxDynVoffset;
    int add = 0;
    if (Freq <= 49)
        offsets = mrvxStaVoffset;
    else if (Freq <= 99)
        add = 2;
    else if (Freq <= 149)
        add = 1;
    // The sum is computed as an int and capped at 255, since 254 + 2 stored straight into a byte
    // would wrap to 0.
    for (auto& o : offsets)
        o = std::uint8_t(std::min(o + add, 255));
    if (!mrvx_Write_Tension_offset(hDevice.get(), offsets)) outstring(QStringLiteral("write V offset BAD"));
    if (!mrvx_Write_Tension_electrode(hDevice.get(), mrvxDynVElectrode))
        outstring(QStringLiteral("write V electrode BAD"));
}

// The order matters: voltages, then configuration, then the start command, with pauses between
// them. Returns 1, -1 if the configuration cannot be written, or -2 if the start is refused. The
// voltages are always chosen for FREQ_ACQUI_MARVEX, not for the rate asked.
int TPlateMarvex::mrvx_Perform_Acqui(int nbImages, int FreqTR, int FreqDiff, int declExterne, int modeAcq,
                                     int userRate) {
    TVendorTransport& t = *transport_;
    mrvx_SetTensionsForAcqui(modeAcq, FREQ_ACQUI_MARVEX);
    t.Sleep(30);
    TConfigPDM cfg;
    cfg.Seuil = mrvxVMin;
    // The configuration carries the matrix count minus one, so three matrices are sent as 2.
    cfg.Nb_matrices = std::uint8_t(mrvxNbMatrice - 1);
    cfg.Nb_capteurs_actifs = 4;
    if (modeAcq == maDIRECT) {
        cfg.Frequence_Reel = std::uint8_t(FreqTR);
        cfg.Frequence_Differe = std::uint8_t(FreqDiff);
    } else {
        TFirmwareVersion v;
        if (!tessor_Read_Version(hDevice.get(), v))
            outstring(QStringLiteral("Err lecture version firmware !!"));
        t.Sleep(150);
        if (v.Firmware() >= 200) {
            // Newer firmware takes the live rate as a code added to FREQ_TPS_REEL: 200 gives 40 +
            // 0, 50 gives 168, 40 gives 232 and any other rate gives 104. All of these fit in the
            // byte.
            int code = 64;
            if (FreqTR == 200)
                code = 0;
            else if (FreqTR == 50)
                code = 128;
            else if (FreqTR == 40)
                code = 192;
            cfg.Frequence_Reel = std::uint8_t(FREQ_TPS_REEL + code);
            cfg.Frequence_Differe = FREQ_ACQUI_MARVEX;
        } else {
            cfg.Frequence_Reel = FREQ_TPS_REEL;
            cfg.Frequence_Differe = std::uint8_t(FreqDiff);
        }
    }
    if (!mrvx_Write_Config(hDevice.get(), cfg)) {
        outstring(QStringLiteral("setparam WriteConfig error"));
        return -1;
    }
    // Only deferred captures update these two fields. They are taken from the configuration
    // actually written, so the caller can size its buffer and timeout by what the walkway will do.
    if (modeAcq == maDIFFERE) {
        deferredRate_ = cfg.Frequence_Differe;
        deferredImages_ = nbImages;
        if (userRate > 0 && deferredRate_ > userRate) {
            // The walkway records faster than asked: as many of its images as cover the
            // images asked for, within its memory.
            const int memory = mrvxRamSize == RAM_64MO ? NB_MAX_IMAGES_64MO : NB_MAX_IMAGES_32MO;
            // Rounds the span up to whole intervals, then adds the first image. Four images at 60
            // per second on a 200 Hz walkway need (3 * 200 + 59) / 60 + 1 = 11 images, and index
            // 10 is exactly the last instant asked for. The 64-bit product avoids overflow on
            // large requests.
            const qint64 covering = (qint64(nbImages - 1) * deferredRate_ + userRate - 1) / userRate + 1;
            // The cap shortens long captures: 1500 images at 100 per second would need 2999 at 200
            // Hz, but the small memory limits them to 2036. The cap never goes below the count
            // asked for.
            deferredImages_ = int(std::min<qint64>(covering, std::max(memory, nbImages)));
            nbImages = deferredImages_;
        }
    }
    t.Sleep(30);
    outstring(QString::asprintf("nbImages %d", nbImages) +
              (declExterne == mdExterne ? QStringLiteral(", Declenchement Externe")
                                        : QStringLiteral(", Declenchement Interface")) +
              (modeAcq == maDIRECT ? QStringLiteral(", Acq direct") : QStringLiteral(", Acq differe")));
    if (!mrvx_Init_acquisition(hDevice.get(), nbImages, mtNORMAL, modeAcq)) {
        outstring(QStringLiteral("setparam InitAcqui error"));
        return -2;
    }
    t.Sleep(60);
    outstring(QStringLiteral("perform acqui - freq %1").arg(FreqDiff));
    return 1;
}

// Sends only the start command, so the walkway must already be configured. createPosturoCapture
// relies on its earlier direct-mode call to mrvx_Perform_Acqui, which also wrote the deferred
// rate. deferredRate_ and deferredImages_ are not updated here.
int TPlateMarvex::mrvx_StartPosturo(int nbImages) {
    return mrvx_Init_acquisition(hDevice.get(), nbImages, mtNORMAL, maDIFFERE) ? 1 : -1;
}

// Stopping is the same command as starting, with maSTOP as its mode. Unlike
// stop_acquisition_continue, this leaves mesure_en_continue as it was.
int TPlateMarvex::mrvx_Stop_Acqui() {
    if (mrvx_Init_acquisition(hDevice.get(), 1, mtNORMAL, maSTOP)) {
        outstring(QStringLiteral("mrvx_stop_acqui OK"));
        return 1;
    }
    outstring(QStringLiteral("mrvx_stop_acqui error"));
    return -1;
}

int TPlateMarvex::mrvx_Get_Status(TStatusPDM& status) {
    if (mrvx_Read_Status(hDevice.get(), status)) return 1;
    outstring(QStringLiteral("read status error"));
    return -1;
}

// Must come before mrvx_Read_Data, which needs these sizes. On failure the two outputs are left
// unchanged.
int TPlateMarvex::mrvx_Read_BlocsSize(std::uint32_t& sizeInfo, std::uint32_t& sizeData) {
    TInfoTransfert info;
    if (!mrvx_Init_Transfert(hDevice.get(), info)) return -1;
    sizeInfo = info.Size_Info;
    sizeData = info.Size_Data;
    return 1;
}

int TPlateMarvex::start_acquisition_continue(int Freq) {
    checkInitialized();
    if (mesure_en_continue) return -1;
    if (mrvx_Perform_Acqui(40, Freq, Freq, mdInterface, maDIRECT) < 0) return -2;
    mesure_en_continue = true;
    return 1;
}

// The flag is cleared only once the walkway accepts the stop, so after a failure the measurement
// still counts as running and the stop can be tried again.
int TPlateMarvex::stop_acquisition_continue() {
    checkInitialized();
    if (!mrvx_Init_acquisition(hDevice.get(), 1, mtNORMAL, maSTOP)) return -1;
    mesure_en_continue = false;
    return 1;
}

// pPodo must have room for DimImage bytes. When a read fails the image is blanked, so the caller
// does not show a stale or partial one; when no measurement is running the buffer is left
// untouched.
int TPlateMarvex::ReadPodo(std::uint8_t* pPodo) {
    checkInitialized();
    if (!mesure_en_continue) return -1;
    const int r = mrvxGetImage(taStatic, 1, pPodo);
    if (r <= 0) std::memset(pPodo, 0, std::size_t(DimImage));
    return r;
}

// Polls the status about every 50 ms. typeAcq must be set before the call, as static and test
// kinds are refused.
int TPlateMarvex::mrvxWaitEndAcqui(int DureeMax, int nbImages) {
    if (typeAcq == taStatic || typeAcq == taTest) return -4;
    if (nbImages < 0) nbImages = 1;
    TVendorTransport& t = *transport_;
    // Cleared on entry, so only a cancel raised during this wait ends it.
    userCancel = false;
    timeMesureStart_ = t.Elapsed();
    outstring(QStringLiteral("nb img expected %1").arg(nbImages));
    bool impactSent = false;
    // No image count equals -1, so the first pass can never be taken for a stall.
    int previous = -1;
    int result = 0;
    for (;;) {
        t.Sleep(50);
        if (userCancel) {
            result = -5;
            break;
        }
        TStatusPDM status;
        if (mrvx_Get_Status(status) > 0) {
            if (!impactSent && status.NbImages > 0) {
                PostPlateMessage(WM_QZ_1stImpact, 1, PlateTickCount());
                impactSent = true;
            }
            curSample = status.NbImages;
            if (curSample >= nbImages) {
                result = 1;
                break;
            }
        }
        // Passing DureeMax is not enough to give up: the count must also have stood still since
        // the previous poll, so a slow capture that still progresses may finish. A failed status
        // read leaves curSample unchanged and therefore counts as no progress.
        if (t.Elapsed() - timeMesureStart_ > DureeMax && curSample == previous) {
            outstring(QStringLiteral("walkway wait: %1 of %2 images after %3 ms")
                          .arg(curSample)
                          .arg(nbImages)
                          .arg(t.Elapsed() - timeMesureStart_));
            result = 0;
            break;
        }
        previous = curSample;
    }
    // This pause applies to every way out of the loop, including cancel and time-out, before the
    // caller sends its next command.
    t.Sleep(400);
    return result;
}

// Throws away whatever is still queued in both pipes, so that a refused transfer does not leave
// its bytes to be read as the start of the next one. One scratch buffer serves both loops because
// an information frame is the larger of the two.
void TPlateMarvex::drain() {
    std::vector<std::uint8_t> scratch(MAX_INFO_BY_FRAME_MARVEX);
    // Bounded: never more than the walkway's largest memory.
    for (int i = 0; hDevInfo && i <= MAX_SIZE_INFO_BLOCS_64 / MAX_INFO_BY_FRAME_MARVEX; ++i)
        if (hDevInfo->Read(scratch.data(), MAX_INFO_BY_FRAME_MARVEX, 100) <= 0) break;
    for (int i = 0; hDevice && i <= MY_MAX_SIZE_64 / MAX_DATA_BY_FRAME_MARVEX; ++i)
        if (hDevice->Read(scratch.data(), MAX_DATA_BY_FRAME_MARVEX, 100) <= 0) break;
}

// The information block must be emptied before the data block. Each size is checked before its
// buffer is allocated, and the outputs are assigned only when both blocks are complete, so a
// failure leaves them unchanged.
int TPlateMarvex::mrvx_Read_Data(std::uint32_t size_Info, std::uint32_t size_Data,
                                 std::vector<std::uint8_t>& bufInfo, std::vector<std::uint8_t>& bufData) {
    if (!hDevice || !hDevInfo) return -1;
    TVendorTransport& t = *transport_;
    const std::uint32_t limitInfo = mrvxRamSize == RAM_64MO ? MAX_SIZE_INFO_BLOCS_64 : MAX_SIZE_INFO_BLOCS_32;
    const std::uint32_t limitData = mrvxRamSize == RAM_64MO ? MY_MAX_SIZE_64 : MY_MAX_SIZE_32;
    // Transfers are read in multiples of 256 bytes: 12 becomes 256, 256 stays 256 and 0 stays 0.
    // The 64-bit sum keeps a size near the 32-bit maximum from wrapping to a small one.
    auto rounded = [](std::uint32_t s) { return std::size_t((std::uint64_t(s) + 255) / 256 * 256); };

    if (size_Info > limitInfo) {
        outstring(QStringLiteral("mrvx_Read_Data : buffer info trop petit %1").arg(size_Info));
        drain();
        return -1;
    }
    std::vector<std::uint8_t> info(rounded(size_Info), 0);
    std::size_t got = 0;
    int empty = 0;
    while (got < info.size()) {
        const int n = hDevInfo->Read(
            info.data() + got, int(std::min<std::size_t>(MAX_INFO_BY_FRAME_MARVEX, info.size() - got)), 1000);
        if (n <= 0) {
            // Counts empty or failed reads over the whole block, without resetting after a good
            // one; the tenth ends the transfer. The data loop below applies the same limit in
            // another form.
            if (++empty >= MAX_ERROR) {
                outstring(QString::asprintf("mrvx_Read_Data error:Read Info. iRecept %d. index %d", int(got),
                                            int(info.size())));
                std::vector<std::uint8_t> scratch(MAX_DATA_BY_FRAME_MARVEX);
                hDevice->Read(scratch.data(), MAX_DATA_BY_FRAME_MARVEX, 100);
                return -1;
            }
            continue;
        }
        got += std::size_t(n);
    }

    if (size_Data > limitData) {
        outstring(QStringLiteral("mrvx_Read_Data : buffer trop petit"));
        drain();
        return -1;
    }
    std::vector<std::uint8_t> data(rounded(size_Data), 0);
    got = 0;
    empty = 0;
    while (got < data.size()) {
        const int n = hDevice->Read(
            data.data() + got, int(std::min<std::size_t>(MAX_DATA_BY_FRAME_MARVEX, data.size() - got)), 1000);
        // Lets the interface handle its messages during a long transfer, so message handlers may
        // run in the middle of this method.
        t.PumpMessages();
        if (n <= 0) {
            if (++empty > MAX_ERROR - 1) {
                outstring(QStringLiteral("mrvx_Read_Data : error read block data"));
                return -1;
            }
            continue;
        }
        got += std::size_t(n);
    }
    // Drops the padding added by the rounding, so callers see the declared sizes and do not take
    // filler bytes for records.
    info.resize(size_Info);
    data.resize(size_Data);
    bufInfo = std::move(info);
    bufData = std::move(data);
    return 1;
}

int TPlateMarvex::ExtractImage(const TInfoImages& ii, const std::uint8_t* pData, std::size_t dataAvailable) {
    if (!pBuffer || DimImage <= 0) return -1;
    // Clearing first means that sensors outside the active rectangle read as zero, and that a
    // rejected image leaves a blank frame instead of old data.
    std::memset(pBuffer, 0, std::size_t(DimImage));
    if (ii.Row_Max < ii.Row_Min || ii.Col_Max < ii.Col_Min) {
        outstring(QString::asprintf("%d: row min %d, row max %d, col min %d, col max %d", ii.Numero_image,
                                    ii.Row_Min, ii.Row_Max, ii.Col_Min, ii.Col_Max));
        return -2;
    }
    int colMin = ii.Col_Min, colMax = ii.Col_Max;
    // This width numbers its columns from 64, so device columns 64 to 191 become 0 to 127 in the
    // image.
    if (NbCapX == 128) {
        colMin -= 64;
        colMax -= 64;
    }
    // The checks run in sequence and a later one replaces an earlier code, so an image with both a
    // bad row and an excessive size reports -6.
    int result = 1;
    if (ii.Row_Max > NbCapY - 1) result = -3;
    if (ii.Col_Max > 191) result = -4;
    // Every column must land inside the image (the 128-column walkway numbers from 64).
    if (colMin < 0 || colMax > NbCapX - 1) result = -4;
    if (ii.Taille_Image > DimImage) result = -6;
    if (result < 0) {
        outstring(QString::asprintf("img %d Extract error %d", ii.Numero_image, result));
        return result;
    }
    const int cols = colMax - colMin + 1;
    const int rows = ii.Row_Max - ii.Row_Min + 1;
    // Both bounds are inclusive: columns 10 to 12 and rows 4 to 5 make 3 * 2 = 6 bytes. A declared
    // size of 6 or 5 passes silently; any other difference is logged, but the image is still cut.
    const int diff = int(ii.Taille_Image) - cols * rows;
    if (diff != 0 && diff != -1) outstring(QStringLiteral("diff %1").arg(diff));

    const std::size_t available = std::min<std::size_t>(ii.Taille_Image, dataAvailable);
    std::size_t index = 0;
    for (int row = ii.Row_Min; row <= ii.Row_Max; ++row)
        for (int col = colMin; col <= colMax; ++col) {
            // The image may end early, either by its declared size or by the end of the data
            // block. The remaining sensors keep their zero and the image still counts as good.
            if (index >= available) {
                outstring(QStringLiteral("ExtractImage : index out of image"));
                return 1;
            }
            // Bytes are stored row by row, one per sensor: column 5 of row 2 on a 192-column plate
            // lands at 5 + 2 * 192 = 389.
            pBuffer[col + row * NbCapX] = pData[index++];
        }
    return 1;
}

// May also return 0, when blocks arrived but no record gave a usable image, so callers test for a
// result above zero.
int TPlateMarvex::mrvxGetImage(TTypeAcq tAcq, int NbImages, std::uint8_t* destBuffer) {
    TVendorTransport& t = *transport_;
    TStatusPDM status;
    if (mrvx_Get_Status(status) < 0) {
        outstring(QStringLiteral("mrvxGetImage : getStatus error "));
        return -1;
    }
    if (status.NbImages == 0) {
        outstring(QStringLiteral("Nb_images = 0"));
        return -3;
    }
    // Only the static kind insists that the walkway be acquiring; deferred reads come after the
    // recording and the positioning loop passes taTest.
    if (tAcq == taStatic && status.State != kStatusAcquiring) {
        outstring(QStringLiteral("pf pas en acquisition -2 "));
        return -2;
    }
    std::uint32_t sizeInfo = 0, sizeData = 0;
    if (mrvx_Read_BlocsSize(sizeInfo, sizeData) < 0) {
        outstring(QStringLiteral("err read blocsize -4 "));
        return -4;
    }
    t.Sleep(40);
    if (sizeInfo == 0 || sizeData == 0) {
        outstring(QStringLiteral("SizeInfo ou SizeData = 0 "));
        return -5;
    }
    std::vector<std::uint8_t> info, data;
    if (mrvx_Read_Data(sizeInfo, sizeData, info, data) < 0) {
        outstring(QStringLiteral("mrvx_Read_Data Error"));
        return -1;
    }

    curSample = 0;
    // Whole-number division ignores an incomplete record at the end: 256 bytes hold 21 records,
    // with 4 bytes left over.
    const std::size_t records = info.size() / kInfoImagesSize;
    std::size_t position = 0;
    bool first = true;
    // curSample advances only for accepted images, so a rejected one leaves no gap: the next
    // record writes over its slot.
    for (std::size_t rec = 0; rec < records && curSample < NbImages; ++rec) {
        const TInfoImages ii = DecodeInfoImages(info.data() + rec * kInfoImagesSize);
        pBuffer = destBuffer + std::size_t(curSample) * std::size_t(DimImage);
        // Declared sizes can add up to more than the block holds. Position is then clamped to the
        // end and no bytes are offered, so nothing is read past the buffer.
        const std::size_t available = position < data.size() ? data.size() - position : 0;
        const int r = ExtractImage(ii, data.data() + std::min(position, data.size()), available);
        if (r < 0) {
            outstring(QString::asprintf("ExtractImage #%d ret code %d", int(rec), r));
        } else {
            if (first) {
                DelaiAvantAcqui = ii.Depart_Image;
                first = false;
            } else if (ii.Depart_Image != DelaiAvantAcqui) {
                outstring(QString::asprintf("Err Depart_Image diff %d", ii.Numero_image));
            }
            ++curSample;
        }
        // Moves on for rejected records too, because their bytes still occupy the data block;
        // skipping this would cut all later images from the wrong place.
        position += ii.Taille_Image;
    }
    // It pointed into the caller's buffer, which may not outlive this call.
    pBuffer = nullptr;
    if (needCalibration && curSample > 0) Calibrate(destBuffer, DimImage, curSample, 255);
    return curSample;
}

// The stream arrives with the pixels already placed after space reserved for the header. It is
// resized to the images really read, then the header is written with that count.
int TPlateMarvex::loadCapture(std::vector<std::uint8_t>& stream, int images, TSampleList& sampleList) {
    stream.resize(TAILLE_ENTETE_SAMPLELIST + std::size_t(images) * std::size_t(DimImage));
    WriteCaptureHeader(stream, images, GetNbCapX(), GetNbCapY(), DimCapX, DimCapY);
    return LoadCaptureStream(stream, sampleList) ? 1 : -2;
}

int TPlateMarvex::createDynamicCapture(TTypeAcq, int freq, int nbImages, TSampleList& sampleList) {
    checkInitialized();
    if (freq <= 0 || nbImages <= 0) return -1;
    // Computed in 64 bits so that an oversized request is refused instead of overflowing.
    const qint64 size = qint64(nbImages) * DimImage + TAILLE_ENTETE_SAMPLELIST;
    if (size > std::numeric_limits<int>::max()) return -1;
    typeAcq = taMarvex;
    PostPlateMessage(WM_QZ_StartAcqui, 0, 0);
    if (mrvx_Perform_Acqui(nbImages, FREQ_TPS_REEL, freq, mdInterface, maDIFFERE, freq) < 0) {
        outstring(QStringLiteral("erreur send param acqui"));
        PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
        return -1;
    }
    // The walkway records at its own rate (200 Hz on firmware 2.00 and later, whatever rate
    // was asked): it is asked for the images of the same span at that rate.
    const int rate = deferredRate_ > 0 ? deferredRate_ : freq;
    const int recorded = deferredImages_ > 0 ? deferredImages_ : nbImages;
    // Checked again because the walkway may record more images than were asked for. By now it is
    // already recording, so a refusal must stop it first.
    const qint64 streamSize = qint64(recorded) * DimImage + TAILLE_ENTETE_SAMPLELIST;
    if (streamSize > std::numeric_limits<int>::max()) {
        mrvx_Stop_Acqui();
        PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
        return -1;
    }
    // Allows the recording time plus 20 seconds: 100 images at 100 per second become 199 at 200
    // Hz, so 995 + 20000 = 20995 ms.
    const int r = mrvxWaitEndAcqui(int(qint64(recorded) * 1000 / rate + 20000), recorded);
    PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
    if (r != 1) {
        mrvx_Stop_Acqui();
        return r;
    }
    std::vector<std::uint8_t> stream(std::size_t(streamSize), 0);
    const int images = mrvxGetImage(taMarvex, recorded, stream.data() + TAILLE_ENTETE_SAMPLELIST);
    if (images <= 0) {
        outstring(QStringLiteral("err get image"));
        return -2;
    }
    // Loaded into a local list so that sampleList stays unchanged until everything has succeeded.
    TSampleList walk;
    const int loaded = loadCapture(stream, images, walk);
    if (loaded != 1) return loaded;
    if (rate > freq) {
        // The images of the rate asked: image k is the walkway's image nearest to k / freq s.
        TSampleList kept;
        for (int k = 0; k < nbImages; ++k) {
            // At 60 per second from a 200 Hz recording, k = 1, 2, 3 picks images 3, 7 and 10. The
            // step is greater than one, so no index comes up twice and moving the samples out is
            // sound.
            const qint64 index = vantri::RoundHalfEven(double(k) * rate / freq);
            // Reached when memory cut the recording short; the result then has fewer than nbImages
            // images.
            if (index >= walk.Count()) break;
            kept.Add(std::move(walk.Samples[std::size_t(index)]));
        }
        kept.ID_Plate = walk.ID_Plate;
        walk = std::move(kept);
        walk.Freq = std::uint16_t(freq);
    } else {
        // The images are as far apart as the walkway recorded them.
        walk.Freq = std::uint16_t(rate);
    }
    sampleList = std::move(walk);
    return loaded;
}

int TPlateMarvex::createPosturoCapture(TTypeAcq typeAcquisition, TPreviewTarget* imgPreview, int freq,
                                       int nbImages, TSampleList& sampleList) {
    checkInitialized();
    if (freq <= 0 || nbImages <= 0) return -1;
    TVendorTransport& t = *transport_;
    userCancel = false;
    userValidate = false;
    typeAcq = typeAcquisition;
    int rate = freq;
    int count = nbImages;
    if (rate < 20) {
        // Rates below 20 are recorded at 20 and thinned out afterwards. For 100 images at 5 per
        // second, the walkway is asked for 400 at 20, which covers the same time.
        userPostFreq = rate;
        count = int(qint64(count) * 20 / rate);
        rate = 20;
    } else {
        userPostFreq = 0;
    }

    // Positioning: live images until the user starts the recording or cancels.
    if (mrvx_Perform_Acqui(40, 40, rate, mdInterface, maDIRECT) < 0) {
        outstring(QStringLiteral("erreur send param acqui"));
        return -1;
    }
    outstring(QStringLiteral("boucle positionnement"));
    TSample image;
    image.SetBuffer(std::uint16_t(NbCapX), std::uint16_t(NbCapY), DimCapX, DimCapY);
    while (!userCancel && !userValidate) {
        const int r = mrvxGetImage(taTest, 1, image.Buffer.data());
        if (r <= 0)
            outstring(QStringLiteral("err lect %1").arg(r));
        else
            ShowPreview(imgPreview, image, true);
        t.PumpMessages();
        t.Sleep(30);
    }

    // From here on, each way out must also post WM_QZ_StopAcqui, to match this message.
    PostPlateMessage(WM_QZ_StartAcqui, 0, 0);
    count = std::min(count, NB_MAX_IMAGES_32MO);
    if (mrvx_StartPosturo(count) < 0) {
        outstring(QStringLiteral("erreur switch to posturo acq"));
        PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
        return -1;
    }
    // A cancel during positioning also passes through the start above, so the recording just begun
    // has to be stopped.
    if (userCancel) {
        mrvx_Stop_Acqui();
        PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
        return -5;
    }
    // Recording time plus a 2 second margin: 400 images at 20 per second allow 22000 ms.
    const int limit = int(vantri::RoundHalfEven(double(count) * 1000.0 / rate)) + 2000;
    // Any outcome other than completion, including a cancel during the recording, is reported as
    // -6.
    if (mrvxWaitEndAcqui(limit, count) != 1) {
        mrvx_Stop_Acqui();
        PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
        return -6;
    }
    PostPlateMessage(WM_QZ_1stImpact, 0, PlateTickCount());
    std::vector<std::uint8_t> stream(TAILLE_ENTETE_SAMPLELIST + std::size_t(count) * std::size_t(DimImage),
                                     0);
    const int images = mrvxGetImage(taPosturo, count, stream.data() + TAILLE_ENTETE_SAMPLELIST);
    if (images <= 0) {
        outstring(QStringLiteral("err get image"));
        PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
        return -2;
    }
    const int loaded = loadCapture(stream, images, sampleList);
    if (loaded < 0) {
        PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
        return loaded;
    }
    if (userPostFreq > 0) {
        // Keep the last image and every r-th image counting back from it.
        const int r = rate / userPostFreq;
        // Going backwards means a deletion does not shift the images still to be visited. With 400
        // images and r = 4, indices 399, 395 and so on down to 3 are kept, which gives the 100
        // asked for.
        const int last = sampleList.Count() - 1;
        for (int i = last; i >= 0; --i)
            if ((last - i) % r != 0) sampleList.Delete(i);
    }
    PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
    t.PumpMessages();
    return 1;
}
