// The vendor link against simulated plates: request blocks, plate search, plate
// initialisation, and the libusb transport without any device.
#include "devices/vendorlink.h"
#include "devices/vendorplate.h"
#include "devices/walkwayplate.h"
#include "vendor_fixture.h"

namespace {

using VendorLink = VendorFixture;

// The code comes first, then the value, then the index, four bytes each with the lowest byte
// first: 0x01020304 becomes 4, 3, 2, 1. The bytes of the value and the index all differ, so a
// swapped order would show.
TEST(VendorRequest, BlockIsTwelveLittleEndianBytes) {
    const TVendorRequestBlock b = EncodeVendorRequest({VENDOR_READ_EEPROM, 0x01020304, 0xA0B0C0D0});
    const TVendorRequestBlock expected = {4, 0, 0, 0, 4, 3, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0};
    EXPECT_EQ(b, expected);
    const TVendorRequest r = DecodeVendorRequest(b);
    EXPECT_EQ(r.Req_Value, 0x01020304u);
    EXPECT_EQ(r.Req_Index, 0xA0B0C0D0u);
    EXPECT_EQ(IOCTL_VENDOR_WRITE, 2236436u);
    EXPECT_EQ(IOCTL_VENDOR_READ, 2236440u);
}

TEST_F(VendorLink, PlateInitialisationGivesTheMatrixOfTheConfigurationByte) {
    struct Case {
        std::uint8_t code;
        int matrix;
    };
    // Codes 50 and 48 both give a matrix of 48, so the result is derived from the byte and not
    // simply copied from it.
    for (const Case c : {Case{64, 64}, Case{40, 40}, Case{32, 32}, Case{50, 48}, Case{48, 48}}) {
        SCOPED_TRACE(c.code);
        // Each case has its own transport: the requests counted below belong to this plate, and
        // the plate of an earlier case cannot be opened in its place.
        auto t = std::make_shared<TSimVendorTransport>();
        auto plate = std::make_shared<TSimTessor>(65, c.matrix);
        plate->Eeprom[0] = c.code;
        plate->Eeprom[3] = 6;
        t->Add(plate);
        NoCarteInterface = 0;
        TVendorHandle h;
        EXPECT_EQ(tessor_Init_Interface(*t, h, false), c.matrix);
        ASSERT_TRUE(h);
        // Configuration: bytes 2, 1, 0 and the filter byte 3; then both voltages.
        const auto config = plate->RequestsOf(VENDOR_WRITE_CONFIG);
        ASSERT_EQ(config.size(), 1u);
        // Two bytes share one field, the second times 256: 30 * 256 + 120 = 7800. The filter 6 put
        // in the EEPROM above goes to the high byte of the index, 6 * 256 = 1536.
        EXPECT_EQ(config[0].Req_Value, 30u * 256 + 120);
        EXPECT_EQ(config[0].Req_Index, 6u * 256);
        const auto vel = plate->RequestsOf(VENDOR_WRITE_VEL);
        const auto off = plate->RequestsOf(VENDOR_WRITE_VOFFSET);
        ASSERT_EQ(vel.size(), 1u);
        ASSERT_EQ(off.size(), 1u);
        EXPECT_EQ(vel[0].Req_Value, 120u * 256);
        EXPECT_EQ(off[0].Req_Value, 30u * 256);
    }
}

TEST_F(VendorLink, PlateInitialisationFailures) {
    TVendorHandle h;
    NoCarteInterface = 0;
    EXPECT_EQ(tessor_Init_Interface(*transport, h, false), -1) << "no plate";
    EXPECT_FALSE(h);

    auto plate = std::make_shared<TSimTessor>(74, 40);
    transport->Add(plate);
    // The faults are set one at a time because each has its own code: -21 for the version, -24 for
    // the configuration byte.
    plate->FailVersion = true;
    EXPECT_EQ(tessor_Init_Interface(*transport, h, false), -21);
    plate->FailVersion = false;
    plate->FailEepromAt = {ADRESSE_CONFIG};
    EXPECT_EQ(tessor_Init_Interface(*transport, h, false), -24);
    plate->FailEepromAt.clear();
    // The plate is still in the transport, yet unplugged it gives the same -1 as no plate at all.
    plate->Unplugged = true;
    EXPECT_EQ(tessor_Init_Interface(*transport, h, false), -1);
}

TEST_F(VendorLink, SearchFindsTheProductAnd67For65) {
    transport->Add(std::make_shared<TSimTessor>(74, 40));
    transport->Add(std::make_shared<TSimTessor>(67, 48));
    EXPECT_EQ(Find_Dedicated_Device(*transport, 74), 0);
    EXPECT_EQ(Find_Dedicated_Device(*transport, 67), 1);
    // No plate of product 65 was added; the 67 is accepted for it. The result is the position in
    // the transport, counted from 0.
    EXPECT_EQ(Find_Dedicated_Device(*transport, 65), 1);
    EXPECT_EQ(Find_Dedicated_Device(*transport, 70), -1);
    transport->FailOpens = 1;
    EXPECT_EQ(Find_Dedicated_Device(*transport, 74), 0) << "a failed open is tried once more";
    // Two failures use up both tries on the 74 at index 0, and the other plate is a 67, so nothing
    // matches.
    transport->FailOpens = 2;
    EXPECT_EQ(Find_Dedicated_Device(*transport, 74), -1);
}

TEST_F(VendorLink, ThresholdsOf255ReadAsTheDefaults) {
    auto plate = std::make_shared<TSimTessor>(65, 48);
    transport->Add(plate);
    TVendorHandle h = Open_File(*transport, kPipeData, 0, false);
    ASSERT_TRUE(h);
    std::array<std::uint8_t, 5> t{};
    ASSERT_TRUE(tessor_Read_Points_Furtifs(h.get(), t));
    EXPECT_EQ(t, (std::array<std::uint8_t, 5>{35, 50, 20, 10, 5}));
    // The default is chosen byte by byte: this threshold now reads 7 while the other four keep
    // their defaults.
    plate->Eeprom[ADRESSE_SEUILS + 1] = 7;
    ASSERT_TRUE(tessor_Read_Points_Furtifs(h.get(), t));
    EXPECT_EQ(t, (std::array<std::uint8_t, 5>{35, 7, 20, 10, 5}));
}

TEST_F(VendorLink, WalkwayRequestsCarryTheirFields) {
    auto walkway = std::make_shared<TSimMarvex>(82, 2);
    transport->Add(walkway);
    TVendorHandle h = Open_File(*transport, kPipeData, 0, false);
    ASSERT_TRUE(h);
    ASSERT_TRUE(mrvx_Write_Config(h.get(), {10, 1, 4, 232, 200}));
    const auto cfg = walkway->RequestsOf(VENDOR_WRITE_CONFIG);
    ASSERT_EQ(cfg.size(), 1u);
    // The first three fields are packed into the value, 4 * 1024 + 256 + 10 = 4362, and the last
    // two into the index, 200 * 256 + 232 = 51432.
    EXPECT_EQ(cfg[0].Req_Value, 4u * 1024 + 256 + 10);
    EXPECT_EQ(cfg[0].Req_Index, 200u * 256 + 232);

    // Electrode voltages: a zero channel ends the series with false.
    walkway->Requests.clear();
    // The low byte is the channel, counted from 1: 5 * 256 + 1 = 1281. The 0 in second place ends
    // the series, so the 7 is not sent.
    EXPECT_FALSE(mrvx_Write_Tension_electrode(h.get(), {5, 0, 7, 0}));
    ASSERT_EQ(walkway->Requests.size(), 1u);
    EXPECT_EQ(walkway->Requests[0].Req_Value, 5u * 256 + 1);
    // Offsets: zero channels are skipped; the result is the last request sent.
    walkway->Requests.clear();
    EXPECT_TRUE(mrvx_Write_Tension_offset(h.get(), {5, 0, 7, 0}));
    ASSERT_EQ(walkway->Requests.size(), 2u);
    EXPECT_EQ(walkway->Requests[1].Req_Value, 7u * 256 + 3);
    // A 9 in the fourth place does not count: with the first three at 0 the result stays false.
    EXPECT_FALSE(mrvx_Write_Tension_offset(h.get(), {0, 0, 0, 9})) << "nothing sent";

    ASSERT_TRUE(mrvx_Init_acquisition(h.get(), 300, 1, maDIFFERE));
    EXPECT_EQ(walkway->Requests.back().Req_Value, 300u);
    EXPECT_EQ(walkway->Requests.back().Req_Index, 1u * 256 + 1);
}

TEST_F(VendorLink, RefusedOrMissingRepliesReadAsFailures) {
    auto walkway = std::make_shared<TSimMarvex>(82, 2);
    transport->Add(walkway);
    TVendorHandle h = Open_File(*transport, kPipeData, 0, false);
    walkway->RefusedRequests = {VENDOR_READ_ERROR, VENDOR_INIT_TRANSFERT};
    TStatusPDM st;
    TInfoTransfert it;
    EXPECT_FALSE(mrvx_Read_Status(h.get(), st));
    EXPECT_FALSE(mrvx_Init_Transfert(h.get(), it));
    // The end of the range matters, not just its start: 60 + 8 = 68. The temporary array lives
    // until the whole expression ends, so its pointer is valid during the call.
    EXPECT_FALSE(Read_EEPROM(h.get(), 60, 8, std::array<std::uint8_t, 8>{}.data())) << "past the EEPROM";
    // Address and length would be accepted here, so the null handle alone causes the refusal.
    EXPECT_FALSE(Read_EEPROM(nullptr, 0, 8, std::array<std::uint8_t, 8>{}.data())) << "invalid handle";
}

TEST(UsbVendorTransport, WithoutADeviceNothingOpensAndThePlatesReportAbsent) {
    // The test relies on no attached device answering to this pair of numbers.
    auto usb = std::make_shared<TUsbVendorTransport>(0x1234, 0x5678);
    EXPECT_EQ(usb->CountDevices(), 0);
    EXPECT_EQ(usb->OpenPipe(0, kPipeData, false), nullptr);
    EXPECT_EQ(usb->OpenPipe(3, QStringLiteral("nonsense"), false), nullptr);

    TPlateTessor tessor(1374, usb);
    EXPECT_EQ(tessor.init_interface(), ERROR_TESSOR_INIT);
    EXPECT_FALSE(tessor.InterfaceInitialized);
    // After a failed initialisation there is nothing to release, which gives 0, while starting an
    // acquisition throws.
    EXPECT_EQ(tessor.Release_Interface(), 0);
    EXPECT_THROW(tessor.start_acquisition_continue(40), EPlateError);
}

} // namespace
