/*
 * Supplies the fallback behaviour of a plate and picks the driver class for a type code.
 * Operations a driver does not override throw or return -1, while the geometry-only class throws a
 * different exception to say that no link exists. Geometry comes from the type code through the
 * pitch and sensor tables, so init_unconnected can fill it without a device. The factory looks
 * only at the major part of the code and leaves opening the link to the caller.
 */
#include "devices/plate.h"

#include "devices/platetorvo15.h"
#include "devices/texts.h"
#include "devices/vendorplate.h"
#include "devices/walkwayplate.h"

#include "model/sample.h"
#include "model/trace.h"

#include <QCoreApplication>

// Indexes into the image bytes. With lines of 40 cells, 9, 49 and 89 lie in the same column, so
// the list is two blocks of 3 by 3 cells, starting at columns 9 and 28.
const int posList1_40[18] = {9, 10, 11, 49, 50, 51, 89, 90, 91, 28, 29, 30, 68, 69, 70, 108, 109, 110};
const int posList1_48[18] = {10, 11, 12, 58, 59, 60, 106, 107, 108, 34, 35, 36, 82, 83, 84, 130, 131, 132};
const int posList2_48[8] = {591, 592, 607, 608, 639, 640, 655, 656};
const int posList3_48[32] = {542, 543, 544,  545,  590,  591,  592,  593,  638,  639, 640,
                             641, 558, 559,  560,  561,  606,  607,  608,  609,  654, 655,
                             656, 657, 2230, 2231, 2232, 2233, 2278, 2279, 2280, 2281};

std::unique_ptr<TPlate> ActivePlate;

TPlate::TPlate(int code)
    : typePF(code), typePFMajor(PlateTypeMajor(code)), typePFMinor(PlateTypeMinor(code)) {}

int TPlate::GetParameter(int) {
    return -1;
}

int TPlate::start_acquisition_continue(int) {
    throw ENotAvailable();
}

int TPlate::start_acquisition_continue(int, int, int, bool) {
    throw ENotAvailable();
}

int TPlate::ReadPodo(std::uint8_t*) {
    throw ENotAvailable();
}

int TPlate::ReadPodo(TSample& Sample) {
    // The getters run before SetBuffer, so a driver whose getters throw without a link leaves
    // Sample as it was.
    Sample.SetBuffer(GetNbCapX(), GetNbCapY(), GetDimCapX(), GetDimCapY());
    return ReadPodo(Sample.Buffer.data());
}

int TPlate::SetDimCapteurs() {
    return PlatePitch(typePF, DimCapX, DimCapY);
}

int TPlate::init_unconnected() {
    SetDimCapteurs();
    // An unknown code returns before DimImage is computed, so that keeps its old value as well.
    if (PlateSensors(typePF, NbCapX, NbCapY) < 0) return -1;
    DimImage = NbCapX * NbCapY;
    // A geometry-only plate never reaches the board object of the live plate.
    return 1;
}

int TPlateGeometryOnly::init_interface() {
    InterfaceInitialized = false;
    outstring(
        QStringLiteral("No plate driver for type %1 (%2)").arg(typePF).arg(PlateFamilyName(typePFMajor)));
    return ERROR_TYPE_PRODUIT;
}

int TPlateGeometryOnly::start_acquisition_continue(int) {
    // The base would say that the plate lacks the operation; here the missing link is the reason.
    throw ENotInitialized();
}

int TPlateGeometryOnly::start_acquisition_continue(int, int, int, bool) {
    throw ENotInitialized();
}

int TPlateGeometryOnly::stop_acquisition_continue() {
    throw ENotInitialized();
}

int TPlateGeometryOnly::createDynamicCapture(TTypeAcq, int, int, TSampleList&) {
    throw ENotInitialized();
}

int TPlateGeometryOnly::createPosturoCapture(TTypeAcq, TPreviewTarget*, int, int, TSampleList&) {
    throw ENotInitialized();
}

namespace {} // namespace

QString CaptureCutShortText(int reason) {
    switch (reason) {
    case 0:
        return {};
    case ERROR_PLATE_LOST:
        return TPlateTx::tr("Acquisition interrompue : la plate-forme a été déconnectée. "
                            "Les images reçues ont été conservées.");
    // Any other non-zero reason, ERROR_TIMEOUT included, is told as a plate that stopped
    // answering.
    default:
        return TPlateTx::tr("Acquisition interrompue : la plate-forme ne répond plus. "
                            "Les images reçues ont été conservées.");
    }
}

QString PlateFamilyName(int major) {
    switch (major) {
    case 8:
        return QStringLiteral("geometry only");
    case 13:
        return QStringLiteral("vendor-driver plate");
    case 14:
        return QStringLiteral("walkway");
    case 15:
        return QStringLiteral("acquisition board, first generation");
    case 16:
        return QStringLiteral("acquisition board, second generation");
    default:
        return {};
    }
}

std::unique_ptr<TPlate> TPlateFactory(int typePF) {
    // The check must come first: the last line gives a geometry-only plate to whatever gets past
    // the tests of the major.
    CheckPlateFamily(typePF);
    // Major 8 is geometry only by design; 13 and 14 get the vendor-driver plate and the
    // walkway, 15 and 16 the acquisition-board driver.
    const int major = PlateTypeMajor(typePF);
    if (major == 13) return std::make_unique<TPlateTessor>(typePF);
    if (major == 14) return std::make_unique<TPlateMarvex>(typePF);
    if (major == 15 || major == 16) return std::make_unique<TPlateTorvo15>(typePF);
    return std::make_unique<TPlateGeometryOnly>(typePF);
}
