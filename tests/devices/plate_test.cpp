/*
 * Creates plates from their type codes and checks what they know and refuse with no hardware
 * attached. TPlateFactory picks the object from the code, init_unconnected then fills in cell
 * counts and pitches, and the interface stays uninitialised throughout. A small subclass with a
 * failing image read shows how the sample form of ReadPodo sizes its buffer before reading. The
 * rest pins down exception texts, help contexts and the positioner lists.
 */
#include "devices/plate.h"
#include "model/sample.h"

#include <gtest/gtest.h>

namespace {

// Every code of the geometry table, the stored-only ones included.
const int kKnownCodes[] = {810,  811,  813,  814,  1365, 1367, 1370, 1374, 1482, 1483,
                           1484, 1515, 1517, 1519, 1521, 1688, 1689, 1698, 1699};

TEST(PlateFactory, EveryCodeGetsItsGeometryWithoutHardware) {
    for (int code : kKnownCodes) {
        SCOPED_TRACE(code);
        std::unique_ptr<TPlate> p = TPlateFactory(code);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->typePF, code);
        EXPECT_EQ(p->typeInterface, iUSB);
        EXPECT_FALSE(p->InterfaceInitialized);
        // The table is the reference and the plate must copy it. This holds for 1517 too, whose
        // init_unconnected returns -1 while its fields still match the table.
        const TPlateGeometry g = UnconnectedGeometry(code);
        EXPECT_EQ(p->init_unconnected(), code == 1517 ? -1 : 1);
        EXPECT_EQ(p->NbCapX, g.NbCapX);
        EXPECT_EQ(p->NbCapY, g.NbCapY);
        EXPECT_EQ(p->DimImage, g.DimImage());
        EXPECT_FLOAT_EQ(p->DimCapX, g.DimCapX);
        EXPECT_FLOAT_EQ(p->DimCapY, g.DimCapY);
        EXPECT_EQ(p->GetNbCapX(), g.NbCapX);
        EXPECT_FLOAT_EQ(p->GetDimCapY(), g.DimCapY);
        EXPECT_FALSE(p->InterfaceInitialized) << "nothing claims a working link";
    }
}

TEST(PlateFactory, EdgeCasesOfTheTypeCodes) {
    auto board = TPlateFactory(1519);
    // The code splits at the hundreds: 1519 is family 15, model 19.
    EXPECT_EQ(board->typePFMajor, 15);
    EXPECT_EQ(board->typePFMinor, 19);

    auto walkway = TPlateFactory(1482);
    ASSERT_EQ(walkway->init_unconnected(), 1);
    EXPECT_EQ(walkway->NbCapX, 128);
    EXPECT_EQ(walkway->NbCapY, 64);
    EXPECT_FLOAT_EQ(walkway->DimCapX, 7.8f);
    EXPECT_EQ(walkway->DimImage, 8192);

    auto petira = TPlateFactory(1689);
    ASSERT_EQ(petira->init_unconnected(), 1);
    EXPECT_EQ(petira->NbCapX, 40);
    EXPECT_EQ(petira->NbCapY, 20);
    EXPECT_FLOAT_EQ(petira->DimCapX, 10.f);

    // 1517 has a pitch but no cell counts. Code that divides by NbCapX or allocates from it must
    // look at the -1 first.
    auto never = TPlateFactory(1517);
    EXPECT_EQ(never->init_unconnected(), -1);
    EXPECT_FLOAT_EQ(never->DimCapX, 8.f);
    EXPECT_FLOAT_EQ(never->DimCapY, 8.f);
    EXPECT_EQ(never->NbCapX, 0);

    auto stored = TPlateFactory(810);
    ASSERT_EQ(stored->init_unconnected(), 1);
    EXPECT_EQ(stored->NbCapX, 32);
    EXPECT_FLOAT_EQ(stored->DimCapY, 10.f);

    // Family 13 exists, so the factory accepts 1399; the missing model shows up later, as -1 and a
    // pitch of 0.
    auto unknown = TPlateFactory(1399);
    EXPECT_EQ(unknown->SetDimCapteurs(), -1);
    EXPECT_EQ(unknown->DimCapX, 0.f);
    EXPECT_EQ(unknown->DimCapY, 0.f);
}

TEST(PlateFactory, UnknownFamiliesRaiseInvalidPFType) {
    // Refusal goes by family, not by table entry. 8 is refused although 810 is known, because 8 /
    // 100 gives family 0.
    for (int code : {99, 902, 8, 0, -1519, 1200, 1700}) {
        SCOPED_TRACE(code);
        // Caught by hand because the message is checked as well as the type. ADD_FAILURE doesn't
        // leave the test, so the remaining codes still run.
        try {
            TPlateFactory(code);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidPFType& e) {
            EXPECT_STREQ(e.what(), "Invalid PF Type");
        }
    }
}

TEST(PlateFactory, InitUnconnectedKeepsAnEarlierGeometryForAnUnknownCode) {
    auto p = TPlateFactory(1520);
    // Stands for a geometry obtained earlier, which a failed lookup must not wipe out.
    p->NbCapX = 40;
    p->NbCapY = 40;
    p->DimImage = 1600;
    EXPECT_EQ(p->init_unconnected(), -1);
    EXPECT_EQ(p->NbCapX, 40);
    EXPECT_EQ(p->DimImage, 1600);
    EXPECT_EQ(p->DimCapX, 0.f) << "the pitch is cleared by SetDimCapteurs";
}

TEST(GeometryOnlyPlate, ReportsNoDriverAndRefusesHardwareOperations) {
    auto p = TPlateFactory(1521);
    ASSERT_EQ(p->init_unconnected(), 1);
    EXPECT_TRUE(p->IsGeometryOnly());
    EXPECT_EQ(p->init_interface(), ERROR_TYPE_PRODUIT);
    EXPECT_FALSE(p->InterfaceInitialized);
    EXPECT_LT(p->TestPresencePlate(), 0);
    EXPECT_EQ(p->GetParameter(11), -1);
    try {
        // A successful init_unconnected doesn't count as initialisation: starting and stopping
        // still throw. The help context -11 lets a caller tell this refusal from the -1 of an
        // operation the plate lacks.
        p->start_acquisition_continue(100, 0, 0, false);
        ADD_FAILURE() << "no exception";
    } catch (const EPlateError& e) {
        EXPECT_STREQ(e.what(), "Initialisation not done");
        EXPECT_EQ(e.HelpContext, -11);
    }
    EXPECT_THROW(p->start_acquisition_continue(100), EPlateError);
    EXPECT_THROW(p->stop_acquisition_continue(), EPlateError);

    // The sample starts empty, so the 64 by 64 size found after the exception can only come from
    // ReadPodo itself.
    TSample s;
    try {
        p->ReadPodo(s);
        ADD_FAILURE() << "no exception";
    } catch (const EPlateError& e) {
        EXPECT_STREQ(e.what(), "Not available on this plate");
        EXPECT_EQ(e.HelpContext, -1);
    }
    EXPECT_EQ(s.NbrCptX, 64) << "the sample is sized before the read";
    EXPECT_EQ(s.Buffer.size(), 64u * 64u);
}

// A plate whose image read fails with a code after writing part of the image, as a driver
// does when its link drops in the middle of a frame.
class HalfReadPlate : public TPlateGeometryOnly {
public:
    using TPlate::ReadPodo;
    using TPlateGeometryOnly::TPlateGeometryOnly;
    // Overriding this form hides the one that takes a TSample, and the using-declaration for
    // TPlate::ReadPodo brings it back. Without it, p.ReadPodo(s) would not compile.
    int ReadPodo(std::uint8_t* pPodo) override {
        pPodo[0] = 200;
        return -3;
    }
};

TEST(PlateReadPodo, TheSampleFormSizesTheImageAndReturnsTheReadResult) {
    HalfReadPlate p(1519);
    ASSERT_EQ(p.init_unconnected(), 1);
    TSample s;
    // The sample already has the plate's size, 40 by 40. Sizing it again must therefore keep its
    // contents, which the 9 in cell 5 verifies.
    s.SetBuffer(40, 40, 10, 10);
    s.Buffer[5] = 9;
    // The driver's code is passed on as it is, and the cell written before the failure remains in
    // the sample. A caller must check the result before using the image.
    EXPECT_EQ(p.ReadPodo(s), -3);
    EXPECT_EQ(s.NbrCptX, 40);
    EXPECT_FLOAT_EQ(s.DimCptX, 10.f);
    EXPECT_EQ(s.Buffer[0], 200);
    EXPECT_EQ(s.Buffer[5], 9) << "cells the driver did not write keep their contents";
}

TEST(PlateExceptions, MessagesAndHelpContexts) {
    EXPECT_STREQ(EInvalidFreq().what(), "Invalid Freq");
    EXPECT_EQ(EInvalidFreq().HelpContext, -4);
    EXPECT_STREQ(EAlreadyInMeasure().what(), "Already in measure");
    // This context is positive, unlike the others here, so a test for negative values would miss
    // it.
    EXPECT_EQ(EAlreadyInMeasure().HelpContext, 1);
    EXPECT_EQ(ENotInitialized().HelpContext, ERROR_PLATE_NOT_INITIALIZED);
}

TEST(PositionerCells, ListsStayInsideTheirPlates) {
    // Entries index a flat image, so a 40 by 40 plate ends at cell 1599 and a 48 by 48 plate at
    // 2303. A larger entry would address memory behind the image.
    for (int c : posList1_40)
        EXPECT_LT(c, 40 * 40);
    for (int c : posList1_48)
        EXPECT_LT(c, 48 * 48);
    for (int c : posList2_48)
        EXPECT_LT(c, 48 * 48);
    for (int c : posList3_48)
        EXPECT_LT(c, 48 * 48);
}

} // namespace
