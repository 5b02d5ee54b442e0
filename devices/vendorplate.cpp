/*
 * Drives a plate that gives one image per request, and builds dynamic and standing captures on
 * that single read. init_interface finds, opens and warms up the plate and sets the matrix size
 * that later buffer sizes rest on; until it succeeds, ReadPodo and both captures throw
 * ENotInitialized. An image passes from the pipe through readBuffer_ and correctImage to the
 * caller, then ReadPodo clears positioner cells and calibrates it. Captures collect as many images
 * as the plate delivers in the wanted time and then pick evenly spaced ones. CancelAcqui sets
 * userCancel from GUI events handled during the pauses, which ends the dynamic capture's wait for
 * the foot.
 */
#include "devices/vendorplate.h"

#include "devices/vendorcapture.h"
#include "model/acquisitionsettings.h"
#include "model/inifile.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/samplelist.h"
#include "model/trace.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

// On a 48-column matrix these cells climb diagonally from the bottom left corner: 2256 = 47 * 48 +
// 0 is row 47, column 0, and 2209 = 46 * 48 + 1 is row 46, column 1. Entry i pairs with
// tabSeuils[i], so the order matters.
const int blazeList[nbBlaze] = {2256, 2209, 2162, 2115, 2068};
// The parallel diagonal two columns to the right: 2258 = 47 * 48 + 2, then 2211 = 46 * 48 + 3.
const int DiagonalList[nbDiagonal] = {2258, 2211, 2164, 2117};

namespace {

// Rejects the negative codes of tessor_Init_Interface and also its size 32, for which
// init_interface reports ERROR_TESSOR_INIT.
bool isMatrixSize(int r) {
    return r == 40 || r == 48 || r == 64;
}

// The default serves the 40 x 40 matrix, the one other size that isMatrixSize lets through.
float pitchOf(int matrix) {
    switch (matrix) {
    case 48:
        return 8.f;
    case 64:
        return 7.8f;
    default:
        return 10.f;
    }
}

// Hourglass cursor while a pass runs, when there is a GUI.
class BusyCursor {
public:
    BusyCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            // Override cursors stack, so the destructor may pop one only if this object pushed
            // one.
            active_ = true;
        }
    }
    ~BusyCursor() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = false;
};

} // namespace

TPlateTessor::TPlateTessor(int code, std::shared_ptr<TVendorTransport> transport)
    : TPlate(code), transport_(transport ? std::move(transport) : VendorTransport()) {}

TPlateTessor::~TPlateTessor() {
    // transport_ is declared after hDevice and would be destroyed first, so the pipe is closed
    // here while the transport is still held.
    hDevice.reset();
}

void TPlateTessor::checkInitialized() const {
    if (!InterfaceInitialized) throw ENotInitialized();
}

int TPlateTessor::setIoParam() {
    // Set first, so that a missing settings file leaves plain blocking reads; init_interface
    // ignores the -1.
    bOverlapedIO = false;
    const QString file = FindMainSettingsFile();
    if (file.isEmpty()) return -1;
    bOverlapedIO = acqsettings::CpuOverlap.ReadValue(TIniFile(file)) == 1;
    return 1;
}

int TPlateTessor::init_interface() {
    InterfaceInitialized = false;
    TVendorTransport& t = *transport_;
    setIoParam();
    const int index = Find_Dedicated_Device(t, typePFMinor);
    if (index < 0) return ERROR_TESSOR_INIT;
    // tessor_Init_Interface opens the plate this global names, so it must be set before the call.
    NoCarteInterface = index;

    int r = tessor_Init_Interface(t, hDevice, bOverlapedIO);
    if (!isMatrixSize(r)) {
        // One retry after a pause covers a plate that did not answer properly the first time.
        t.Sleep(200);
        outstring(QStringLiteral("double init"));
        r = tessor_Init_Interface(t, hDevice, bOverlapedIO);
        if (!isMatrixSize(r)) {
            tessor_Release_Interface(hDevice);
            return ERROR_TESSOR_INIT;
        }
    }
    ValMax = 255;
    NbCapX = NbCapY = r;
    DimCapX = DimCapY = pitchOf(r);
    // The sizes must be set before the warm-up reads, because tessor_read_matrix refuses a
    // DimImage below 3 and asks the pipe for exactly this many bytes.
    DimImage = NbCapX * NbCapY;
    needCalibration = true;
    DynaStart = 5;

    // Settle the plate: its first image after opening is not usable.
    outstring(QStringLiteral("read à vide"));
    std::vector<std::uint8_t> scratch(std::size_t(DimImage), 0);
    // Calls the raw read, since ReadPodo would throw while InterfaceInitialized is still false.
    // The result is ignored because the image is thrown away.
    tessor_read_matrix(scratch.data());
    tessor_Release_Interface(hDevice);
    t.Sleep(50);
    r = tessor_Init_Interface(t, hDevice, bOverlapedIO);
    tessor_read_matrix(scratch.data());
    t.Sleep(50);
    // correctImage subtracts these thresholds on models 65 and 67, so they are loaded before the
    // first image that counts.
    tessor_Read_Points_Furtifs(hDevice.get(), tabSeuils);

    // The serial number is not kept; reading it checks that the EEPROM answers before the plate is
    // declared ready.
    std::array<std::uint8_t, 8> sn{};
    if (tessor_Read_Serial_Number(sn) < 0) {
        tessor_Release_Interface(hDevice);
        return ERROR_READ_EEPROM;
    }
    if (r > 0) {
        InterfaceInitialized = true;
        return PAS_ERREUR;
    }
    tessor_Release_Interface(hDevice);
    return ERROR_TESSOR_INIT;
}

int TPlateTessor::Release_Interface() {
    if (!InterfaceInitialized) return 0;
    // Cleared before the pipe closes, so that a later read throws instead of using a closed plate,
    // even if closing fails.
    InterfaceInitialized = false;
    return tessor_Release_Interface(hDevice) ? 1 : -1;
}

int TPlateTessor::GetParameter(int pid) {
    switch (pid) {
    case 11:
        return tessor_Lire_Tension(1);
    case 12:
        return tessor_Lire_Tension(2);
    case 13:
        return tessor_Lire_Filtre();
    default:
        return TPlate::GetParameter(pid);
    }
}

int TPlateTessor::start_acquisition_continue(int) {
    checkInitialized();
    return 1;
}

int TPlateTessor::stop_acquisition_continue() {
    return 1;
}

bool TPlateTessor::tessor_Image_Init() {
    return tessor_Init_Image(hDevice.get());
}

int TPlateTessor::tessor_Read_Serial_Number(std::array<std::uint8_t, 8>& sn) {
    return Read_EEPROM(hDevice.get(), ADRESSE_IDENTITE, 8, sn.data()) ? 1 : -1;
}

int TPlateTessor::tessor_Read_Type(std::array<std::uint8_t, 8>& sn) {
    return Read_EEPROM(hDevice.get(), ADRESSE_CONFIG, 8, sn.data()) ? 1 : -1;
}

// Returns 0 to 255, or -1 on failure, so a voltage byte of 0 stays distinct from an error.
int TPlateTessor::tessor_Lire_Tension(int which) {
    std::uint8_t v = 0;
    return tessor_Read_Tension(hDevice.get(), which, v) ? v : -1;
}

int TPlateTessor::tessor_Lire_Filtre() {
    // Byte 3 of the configuration holds the filter; 2 stands in when the EEPROM cannot be read.
    std::array<std::uint8_t, 8> config{};
    return tessor_Read_Type(config) > 0 ? config[3] : 2;
}

int TPlateTessor::tessor_read_matrix(std::uint8_t* ptr) {
    if (!hDevice || DimImage < 3 || !ptr) return -1;
    // Reading into a private buffer lets a failed or short read leave the caller's image
    // untouched.
    readBuffer_.assign(std::size_t(DimImage), 0);
    tessor_Image_Init();
    int n = 0;
    if (bOverlapedIO) {
        n = hDevice->Read(readBuffer_.data(), DimImage, 2000);
        if (n == kPipeReadTimeout || n < 0) {
            // The request may still be pending after a time-out, so it is cancelled before
            // readBuffer_ is used again.
            hDevice->CancelIo();
            outstring(n == kPipeReadTimeout ? QStringLiteral("wait exit by Timeout ")
                                            : QStringLiteral("wait exit by Failed "));
            return -4;
        }
    } else {
        n = hDevice->Read(readBuffer_.data(), DimImage, kTessorBlockingReadMs);
        if (n < 0) {
            outstring(QStringLiteral("err read file %1").arg(n));
            // A failure counts as an empty read and falls into the size check below, which returns
            // -1.
            n = 0;
        }
    }
    if (n != DimImage) {
        outstring(QStringLiteral("image read: expected %1 bytes, got %2").arg(DimImage).arg(n));
        return -1;
    }
    readBuffer_[0] = readBuffer_[1] = readBuffer_[2] = 0;
    correctImage(readBuffer_.data());
    std::memcpy(ptr, readBuffer_.data(), std::size_t(DimImage));
    return 1;
}

void TPlateTessor::correctImage(std::uint8_t* img) const {
    const int X = NbCapX;
    const int Y = NbCapY;
    switch (typePFMinor) {
    case 74:
        // Model 74: the first cell of a row survives only if its right neighbour reaches the
        // filter.
        for (int y = 0; y < Y && X >= 2; ++y)
            if (!AtOrAboveFilter(img[1 + y * X])) img[y * X] = 0;
        break;
    case 70:
        // Model 70: the first cell of a row is dropped when the third one is empty.
        for (int y = 0; y < Y && X >= 3; ++y)
            if (img[2 + y * X] == 0) img[y * X] = 0;
        for (int y = 0; y < Y && X >= 3; ++y) {
            if (!AboveFilter(img[X - 1 + y * X])) continue;
            // When the last cell of a row is above the filter, a middle cell with no active
            // neighbour is cleared. With 48 columns that is column 24, checked against 23 and 25.
            const int mid = X / 2 + y * X;
            if (img[mid] != 0 && img[mid - 1] == 0 && img[mid + 1] == 0) img[mid] = 0;
        }
        break;
    case 65:
    case 67:
        // The cell lists are those of the 48 x 48 models; a plate reporting another
        // matrix has none of them in range.
        for (int i = 0; i < nbBlaze; ++i)
            if (blazeList[i] < DimImage) {
                std::uint8_t& c = img[blazeList[i]];
                // Subtraction stops at 0 instead of wrapping the byte: with a threshold of 4, a
                // cell of 10 becomes 6 and a cell of 3 becomes 0.
                c = c > tabSeuils[std::size_t(i)] ? std::uint8_t(c - tabSeuils[std::size_t(i)]) : 0;
            }
        for (int i = 0; i < nbDiagonal; ++i) {
            const int c = DiagonalList[i];
            if (c + 1 < DimImage && img[c - 1] == 0 && img[c + 1] == 0) img[c] = 0;
        }
        break;
    default:
        break;
    }
}

// Models other than 65 and 67 are left unchanged; the range test guards against a matrix smaller
// than the lists expect.
void TPlateTessor::razPositionerSensors(std::uint8_t* pPodo) {
    auto clear = [&](const int* list, int n) {
        for (int i = 0; i < n; ++i)
            if (list[i] < DimImage) pPodo[list[i]] = 0;
    };
    if (typePFMinor == 65) clear(posList1_48, 18);
    if (typePFMinor == 67) clear(posList2_48, 8);
}

int TPlateTessor::ReadPodo(std::uint8_t* pPodo) {
    checkInitialized();
    const int r = tessor_read_matrix(pPodo);
    // Done before Calibrate, which therefore receives these cells already at zero.
    if (cfgPositioneur > 0) razPositionerSensors(pPodo);
    if (needCalibration) Calibrate(pPodo, DimImage, 1, 255);
    return r;
}

// Reading a voltage serves as the presence test. If it fails, the plate is closed and the whole
// initialisation is run again, with its pauses and warm-up reads.
int TPlateTessor::TestPresencePlate() {
    if (tessor_Lire_Tension(1) >= 0) return 1;
    Release_Interface();
    return init_interface() == PAS_ERREUR ? 1 : -6;
}

// dStream must already hold the header and nbImages images, as the copy below does not resize it.
int TPlateTessor::AcqMonoDynamic(int nbImages, int Duree, int, bool, std::vector<std::uint8_t>& dStream) {
    if (nbImages <= 0) return -1;
    TVendorTransport& t = *transport_;
    BusyCursor busy;
    // At least one slot: the image that shows the foot's arrival.
    const qint64 capacity = std::max<qint64>(qint64(Duree) * TESSOR_MAX_SPEED / 1000, 1);
    std::vector<std::uint8_t> buffer;
    try {
        // A buffer beyond the int range is handled like a failed allocation. Both return before
        // WM_QZ_StartAcqui is posted, so no stop message is owed.
        if (capacity * DimImage > std::numeric_limits<int>::max()) throw std::bad_alloc();
        buffer.assign(std::size_t(capacity * DimImage), 0);
    } catch (const std::bad_alloc&) {
        outstring(QStringLiteral("enable to allocate space"));
        return 0;
    }
    auto slot = [&](qint64 i) { return buffer.data() + i * DimImage; };

    PostPlateMessage(WM_QZ_StartAcqui, 0, 0);
    t.PumpMessages();

    // Wait for the foot.
    int failures = 0;
    int r = ReadPodo(slot(0));
    failures = r > 0 ? 0 : 1;
    // Every try overwrites slot 0, so the image that ends the wait is also the first image of the
    // capture.
    while (!userCancel && !MemCheckValue(slot(0), DimImage, CurFilter, std::uint8_t(DynaStart))) {
        t.Sleep(1);
        r = ReadPodo(slot(0));
        if (r > 0) {
            failures = 0;
        } else if (++failures > kTessorMaxReadFailures) {
            outstring(QStringLiteral("err LECTURE PF  "));
            // Reached on the 16th failed read in a row. Setting userCancel makes this pass return
            // -1 and also stops createDynamicCapture from trying another.
            userCancel = true;
        }
    }

    qint64 read = 0;
    if (!userCancel) {
        PostPlateMessage(WM_QZ_1stImpact, 0, PlateTickCount());
        read = 1;
        outstring(QString::asprintf("tessor %d img, %d ms", nbImages, Duree));
        const qint64 start = t.Elapsed();
        int attempts = 0;
        while (t.Elapsed() - start < Duree && read < capacity) {
            // A failed read does not advance, so its slot is used again by the next one.
            if (ReadPodo(slot(read)) > 0) ++read;
            // Events are handled once in 50 attempts to keep the reading rate high.
            if (++attempts % 50 == 0) t.PumpMessages();
        }
    }

    WriteCaptureHeader(dStream, nbImages, NbCapX, NbCapY, DimCapX, DimCapY);
    if (!userCancel) {
        // Resample to nbImages images.
        const double ratio = double(read) / double(nbImages);
        qint64 previous = -1;
        for (int i = 0; i < nbImages; ++i) {
            // With 120 images read for 100 wanted the ratio is 1.2, so outputs 1, 2 and 3 take
            // images 1, 2 and 4.
            qint64 index = vantri::RoundHalfEven(double(i) * ratio);
            // Rounding can pass the last image when few were read: with 3 read for 10 wanted,
            // output 9 gives 2.7, hence 3. It then moves to the slots after the last image, which
            // started as zeros, without leaving the buffer.
            if (index >= read) index = std::min(previous + 1, capacity - 1);
            previous = index;
            std::memcpy(dStream.data() + TAILLE_ENTETE_SAMPLELIST + std::size_t(i) * std::size_t(DimImage),
                        slot(index), std::size_t(DimImage));
        }
    }
    PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
    return userCancel ? -1 : 1;
}

int TPlateTessor::createDynamicCapture(TTypeAcq, int freq, int nbImages, TSampleList& sampleList) {
    if (freq <= 0 || nbImages <= 0) return -1;
    checkInitialized();
    const qint64 size = qint64(nbImages) * DimImage + TAILLE_ENTETE_SAMPLELIST;
    if (size > std::numeric_limits<int>::max()) return -1;
    std::vector<std::uint8_t> stream(std::size_t(size), 0);
    // Reset once here and not in AcqMonoDynamic, so that a cancel holds across the passes.
    userCancel = false;
    // 300 images at 100 per second give 3000 ms.
    const int duree = int(qint64(nbImages) * 1000 / freq);
    int r = 0;
    for (int pass = 0; pass < kTessorMaxPasses; ++pass) {
        std::fill(stream.begin(), stream.end(), std::uint8_t(0));
        tessor_Image_Init();
        r = AcqMonoDynamic(nbImages, duree, freq, true, stream);
        // nbImages is positive here, so -1 comes only with userCancel; what gets repeated is a
        // pass that returned 0.
        if (r == 1 || userCancel) break;
    }
    if (r == 1) {
        if (!LoadCaptureStream(stream, sampleList)) return 0;
        outstring(QStringLiteral(" nb sample avant %1").arg(sampleList.Count()));
        // Only empty images at the end are removed, so gaps in the middle stay and the list may be
        // shorter than nbImages.
        while (sampleList.Count() > 0 && sampleList.Get(sampleList.Count() - 1).IsEmpty())
            sampleList.Delete(sampleList.Count() - 1);
        outstring(QStringLiteral(" nb sample après %1").arg(sampleList.Count()));
    }
    return r;
}

int TPlateTessor::createPosturoCapture(TTypeAcq, TPreviewTarget* imgPreview, int freq, int nbImages,
                                       TSampleList& sampleList) {
    if (freq <= 0 || nbImages <= 0) return -1;
    checkInitialized();
    TVendorTransport& t = *transport_;
    userCancel = false;
    TSampleList work;
    TSample image;
    // This first image is not recorded; the loop overwrites it.
    ReadPodo(image);
    const int duree = int(qint64(nbImages) * 1000 / freq);
    outstring(QStringLiteral("Start Tessor %1 img, durée %2 sec").arg(nbImages).arg(double(duree) / 1000.0));
    t.Sleep(50);
    PostPlateMessage(WM_QZ_StartAcqui, 0, 0);
    // Posted at once, since a standing capture does not wait for the foot.
    PostPlateMessage(WM_QZ_1stImpact, 0, PlateTickCount());
    t.PumpMessages();

    int skipped = 0, empties = 0, emptyTotal = 0, shown = 0;
    const qint64 start = t.Elapsed();
    while (t.Elapsed() - start < duree) {
        const int r = ReadPodo(image);
        if (r <= 0) {
            ++skipped;
            // A failed read leaves time to draw the preview, and only if an image was added since
            // the last drawing.
            if (work.Count() > shown) {
                shown = work.Count();
                ShowPreview(imgPreview, work.Get(shown - 1), false);
            } else {
                t.Sleep(1);
            }
        } else if (image.IsEmpty()) {
            ++emptyTotal;
            // Ends on the sixth empty image without a recorded one in between. Empty images before
            // the first recorded one never end the capture.
            if (++empties > 5 && work.Count() >= 1) break; // the patient stepped off
        } else {
            empties = 0;
            work.Add(std::make_unique<TSample>(image));
        }
        t.PumpMessages();
        t.Sleep(5);
    }
    PostPlateMessage(WM_QZ_StopAcqui, 0, 0);
    const qint64 left = std::max<qint64>(duree - (t.Elapsed() - start), 0);
    outstring(QStringLiteral("%1 images. Delta durée %2 ms").arg(work.Count()).arg(left));
    outstring(QStringLiteral("Skipped %1 Vides %2 Perdues %3")
                  .arg(skipped)
                  .arg(emptyTotal)
                  .arg(std::max(nbImages - work.Count(), 0)));

    // Taken now because the branch below may move the images out of work, and the return value
    // still needs the number.
    const int count = work.Count();
    if (count > nbImages) {
        for (int i = 0; i < nbImages; ++i) {
            // 600 images for 200 wanted gives 0, 3, 6 and so on up to 597.
            const qint64 index = vantri::RoundHalfEven(double(i) * count / nbImages);
            sampleList.Add(std::make_unique<TSample>(work.Get(int(std::min<qint64>(index, count - 1)))));
        }
    } else {
        // Fewer images than asked: keep what was read rather than nothing.
        for (auto& s : work.Samples)
            sampleList.Add(std::move(s));
    }
    if (sampleList.Count() > 0) ShowPreview(imgPreview, sampleList.Get(sampleList.Count() - 1), false);
    return count > 0 ? 1 : -2;
}
