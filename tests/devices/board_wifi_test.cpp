// The board's Wi-Fi link and the board driver against the simulated board serving the
// board protocol on a loopback TCP port.
#include "board_fixture.h"

#include "model/sample.h"

#include <QTcpServer>

namespace {

using BoardWifi = BoardTest;

// The version is packed as major * 256 + minor with the minor in plain decimal: 1.31 is 256 + 31 =
// 287, or 0x011F.
TSimBoardConfig Firmware(int major, int minor) {
    TSimBoardConfig c;
    c.firmware = major * 256 + minor;
    return c;
}

// The capabilities depend on firmware and link together: uploading while measuring is on here, but
// off for the USB board with firmware 1.32.
TEST_F(BoardWifi, ConnectsReadsItsSettingsAndCapabilities) {
    WifiBoard(Firmware(1, 31));
    auto plate = Plate(1515, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    EXPECT_TRUE(plate->InterfaceInitialized);
    EXPECT_EQ(plate->GetNbCapX(), 48);
    EXPECT_FLOAT_EQ(plate->GetDimCapY(), 8.f);
    EXPECT_EQ(ftDev->typeInterface, iWIFI);
    EXPECT_EQ(ftDev->durTimeOut, 450u);
    EXPECT_TRUE(ftDev->capability[capUploadMes]) << "firmware 1.31 on Wi-Fi";
    EXPECT_TRUE(ftDev->capability[capDyn300]);
    EXPECT_FALSE(ftDev->capability[capModifCanal]);
    EXPECT_GE(wifiApi_->connects, 1) << "the access point was joined first";
    // The presence test returns 1 on this link and 8 over USB, so callers should look at the sign
    // and not at the value.
    EXPECT_EQ(plate->TestPresencePlate(), 1);

    EXPECT_EQ(plate->Release_Interface(), 1);
    // wifiApi_ is a bare pointer into the global wifiNetworkApi, which keeps the object until
    // TearDown, so it can still be read after the release.
    EXPECT_EQ(wifiApi_->disconnects, 1);
}

TEST_F(BoardWifi, LiveImagesArriveThroughTheSocket) {
    WifiBoard();
    auto plate = Plate(1515, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    ASSERT_GT(plate->start_acquisition_continue(100, 0, 0, false), 0);
    TSample s;
    // Over Wi-Fi the result is 1 even before an image has arrived. Unlike over USB it is no tag,
    // so the test has to find out by itself which image it got.
    EXPECT_EQ(plate->ReadPodo(s), 1);
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i) {
        // The socket delivers its bytes through the event loop, so the wait has to run events; a
        // plain sleep would leave the image unchanged.
        Pump(10);
        plate->ReadPodo(s);
        // With no tag to go by, the image is compared with the live images 0 to 9.
        for (int t = 0; t < 10 && !seen; ++t)
            seen = s.Buffer == TSimBoard::LiveImage(t, 48, 48);
    }
    EXPECT_TRUE(seen) << "a live image of the board is shown";
    EXPECT_GT(ftDev->counters.cptOk, 0);
    EXPECT_GT(plate->stop_acquisition_continue(), 0);
    EXPECT_FALSE(server_->Board().Streaming());
}

TEST_F(BoardWifi, DynamicCaptureUploadedAfterTheEndMessage) {
    WifiBoard(Firmware(1, 20)); // no upload while measuring
    auto plate = Plate(1515, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    ASSERT_FALSE(ftDev->capability[capUploadMes]);
    TSampleList rec;
    const int n = 25;
    ASSERT_EQ(plate->createDynamicCapture(taDynamic, 100, n, rec), 1);
    ASSERT_EQ(rec.Count(), 4 * n / 5);
    for (int i = 0; i < rec.Count(); ++i)
        ASSERT_EQ(rec[i].Buffer, PassCells(i, n, 48, 48)) << "image " << i;
    EXPECT_EQ(PostedIds(), (QList<quint32>{WM_QZ_StartAcqui, WM_QZ_1stImpact, WM_QZ_StopAcqui}));
    // 25 images put the first hit at image 5, and at 10 ms an image that is 50 ms.
    EXPECT_EQ(posted_[1].lParam, 50);
}

// 10 Hz is reached by recording 12 images at 20 Hz and keeping one in two, so the reported rate is
// 20 / 2 = 10. The kept images are 1, 3, 5, 7, 9 and 11, the second of each pair as over USB.
TEST_F(BoardWifi, PostureCaptureBelowTheBoardRateIsThinned) {
    WifiBoard(Firmware(1, 32)); // uploads while measuring
    auto plate = Plate(1515, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    TSampleList rec;
    ASSERT_EQ(plate->createPosturoCapture(taPosturo, nullptr, 10, 6, rec), 1);
    EXPECT_TRUE(acqUpldMode);
    EXPECT_EQ(plate->frequence, 10);
    ASSERT_EQ(rec.Count(), 6) << "12 images at 20 Hz, every second one kept";
    for (int k = 0; k < 6; ++k)
        ASSERT_EQ(rec[k].Buffer, PassCells(2 * k + 1, 12, 48, 48)) << "kept image " << 2 * k + 1;
}

TEST_F(BoardWifi, CaptureThatNeverEndsStopsAtItsTimeLimit) {
    WifiBoard(SimConfigEndless());
    auto plate = Plate(1515, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    TSampleList rec;
    EXPECT_EQ(plate->createDynamicCapture(taDynamic, 100, 10, rec), 0);
    // Nothing of the unfinished recording reaches the caller's list.
    EXPECT_EQ(rec.Count(), 0);
    EXPECT_EQ(PostedIds(), (QList<quint32>{WM_QZ_StartAcqui, WM_QZ_StopAcqui}));
}

TEST_F(BoardWifi, RefusedConnectionFailsTheInitialisation) {
    QTcpServer probe; // a port nobody listens on
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The port has to be read before the close, since a server that no longer listens reports port
    // 0.
    const int port = probe.serverPort();
    probe.close();
    ipAddr = QStringLiteral("127.0.0.1");
    wifiPort = port;
    auto plate = Plate(1515, iWIFI);
    // A refused connection is reported as an unreadable EEPROM, whereas a board that accepts and
    // then stays silent gives ERROR_TIMEOUT.
    EXPECT_EQ(plate->init_interface(), ERROR_READ_EEPROM);
    EXPECT_FALSE(plate->InterfaceInitialized);
}

TEST_F(BoardWifi, BoardThatNeverAnswersTimesOut) {
    WifiBoard(SimConfigSilent());
    auto plate = Plate(1515, iWIFI);
    EXPECT_EQ(plate->init_interface(), ERROR_TIMEOUT);
    EXPECT_FALSE(plate->InterfaceInitialized);
}

// Both plates use the same server: the failed attempt must leave the board free for the second
// plate, whose code matches product 21.
TEST_F(BoardWifi, WrongProductAndLostBoard) {
    WifiBoard(SimConfig(21, 64, 64));
    {
        auto plate = Plate(1515, iWIFI);
        EXPECT_EQ(plate->init_interface(), ERROR_TYPE_PRODUIT);
    }
    auto plate = Plate(1521, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    EXPECT_EQ(plate->GetNbCapX(), 64);
    EXPECT_FLOAT_EQ(plate->GetDimCapX(), 7.8f);
    server_->DropClient();
    // Gives the driver's socket time to notice the close. The command then fails at the send with
    // -1 and does not wait for a reply.
    Pump(50);
    EXPECT_EQ(ftDev->Get_ParamVolatil(pVFIRMWARE), -1) << "a send on a closed socket";
}

TEST_F(BoardWifi, OverloadedInputBufferIsEmptiedBeforeNewBytes) {
    WifiBoard();
    auto plate = Plate(1515, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    // 65,535 bytes wait in the input buffer; a 3-byte reply would pass its end.
    ftDev->inCount = 65535;
    ftDev->nbWaited = 1000; // a command waiting: no live parsing
    const QByteArray cmd = FrameReadI2c(ADRESSE_NUMERO_SERIE + 2);
    // Device_Write_Buffer takes only a length and sends from outBuf, so the command has to be
    // copied there first. The 3 it returns is the number of bytes sent.
    std::copy(cmd.begin(), cmd.end(), ftDev->outBuf.begin());
    ASSERT_EQ(ftDev->Device_Write_Buffer(int(cmd.size())), 3);
    // Waits for exactly 3 bytes, for at most 100 x 5 ms. A reply added behind the old bytes would
    // never give that count.
    for (int i = 0; i < 100 && ftDev->inCount != 3; ++i)
        Pump(5);
    ASSERT_EQ(ftDev->inCount, 3) << "emptied, then the reply";
    // The reply starts at index 0 with the command's own byte, followed by the value read.
    EXPECT_EQ(ftDev->inBuf[0], CMD_READ_I2C);
    EXPECT_EQ(ftDev->inBuf[1], 15);
}

TEST_F(BoardWifi, GaugeReadingsOfALiveFrame) {
    WifiBoard();
    auto plate = Plate(1515, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    int g[4] = {};
    ASSERT_EQ(ftDev->Read_Jauge_Value(g), 1);
    EXPECT_GE(g[0], 1000);
    EXPECT_EQ(g[1], 2000);
    EXPECT_EQ(g[2], 3000);
    // The reading needs a live frame, so it starts the board's stream by itself and has to end it
    // again.
    EXPECT_FALSE(server_->Board().Streaming()) << "stopped again";
}

TEST(WifiAddress, OnlyTheBoardsNetworkIsAccepted) {
    // Written without the fixture, so the global address is saved and restored by hand.
    const QString saved = ipAddr;
    EXPECT_TRUE(wifi_Set_IP_Address(QStringLiteral("192.168.4.1")));
    EXPECT_EQ(ipAddr, QStringLiteral("192.168.4.1"));
    EXPECT_FALSE(wifi_Set_IP_Address(QStringLiteral("10.0.0.1")));
    // Differs from the accepted network only in its second number, so checking the first alone
    // would not be enough.
    EXPECT_FALSE(wifi_Set_IP_Address(QStringLiteral("192.169.0.1")));
    // A refused address leaves the last accepted one in place.
    EXPECT_EQ(ipAddr, QStringLiteral("192.168.4.1"));
    ipAddr = saved;
}

TEST(WifiAccessPoint, JoiningLoopStopsOnceConnected) {
    struct Counting : TWifiNetworkApi {
        void Connect(const QString&, const QString&) override {}
        void Disconnect(const QString&) override {}
        int Available(const QString&, const QString&, bool& connected) override {
            ++checks;
            // The count is raised first, so connectedAt = 1 connects on the first check and 5
            // would need a fifth.
            connected = checks >= connectedAt;
            return 1;
        }
        int checks = 0, connectedAt = 1;
    };
    const double scale = boardDelayScale;
    boardDelayScale = 0.01;
    auto saved = std::move(wifiNetworkApi);
    auto api = std::make_unique<Counting>();
    Counting* c = api.get();
    // The global now owns the object; c stays valid until the saved interface is moved back at the
    // end.
    wifiNetworkApi = std::move(api);
    const QString adapter = gAdapterName;
    gAdapterName = QStringLiteral("Realtek RTL8188EUS 802.11n"); // the adapter the tool recorded
    svrConnexionLoop();
    EXPECT_EQ(c->checks, 1);
    EXPECT_TRUE(svrConnected);
    // Without this reset the count would go on from 1 and the limit of two attempts could not be
    // read from it.
    c->checks = 0;
    c->connectedAt = 5;
    svrConnexionLoop();
    EXPECT_EQ(c->checks, 2) << "at most two attempts";
    // The flag was true after the first run, so a failed loop has to clear it and not merely leave
    // it alone.
    EXPECT_FALSE(svrConnected);
    gAdapterName = adapter;
    wifiNetworkApi = std::move(saved);
    boardDelayScale = scale;
}

} // namespace
