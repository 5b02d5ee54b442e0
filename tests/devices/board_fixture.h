#pragma once
// Fixture of the board driver tests: a simulated board (behind the USB transport or as a
// loopback TCP server), short protocol pauses, a network service that always sees the
// board's access point, and a recorder of the broadcast messages.
#include "devices/platetorvo15.h"
#include "devices/simboard.h"
#include "devices/torvo15.h"
#include "devices/wifi.h"
#include "model/globals.h"
#include "model/samplelist.h"
#include "platform/registered_messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <gtest/gtest.h>
#include <memory>

// The access point of the simulated board is always in range and joined.
class AlwaysJoinedWifi : public TWifiNetworkApi {
public:
    void Connect(const QString&, const QString&) override { ++connects; }
    void Disconnect(const QString&) override { ++disconnects; }
    int Available(const QString&, const QString&, bool& connected) override {
        connected = true;
        return 1;
    }
    int connects = 0, disconnects = 0;
};

struct PostedMessage {
    quint32 msg;
    qint64 wParam, lParam;
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(registerSynchroMessages(), 1);
        savedScale_ = boardDelayScale;
        boardDelayScale = 0.05;
        savedFactory_ = boardUsbTransportFactory;
        savedIp_ = ipAddr;
        savedPort_ = wifiPort;
        needCalibration = false;
        auto api = std::make_unique<AlwaysJoinedWifi>();
        wifiApi_ = api.get();
        savedApi_ = std::move(wifiNetworkApi);
        wifiNetworkApi = std::move(api);
        conn_ = QObject::connect(&platform::MessageBus::instance(), &platform::MessageBus::received,
                                 [this](quint32 m, qint64 w, qint64 l) {
                                     posted_.append({m, w, l});
                                 });
    }

    void TearDown() override {
        QObject::disconnect(conn_);
        ftDev.reset();
        server_.reset();
        boardDelayScale = savedScale_;
        boardUsbTransportFactory = savedFactory_;
        ipAddr = savedIp_;
        wifiPort = savedPort_;
        wifiNetworkApi = std::move(savedApi_);
    }

    // A simulated board reached over USB.
    std::shared_ptr<TSimBoard> UsbBoard(TSimBoardConfig cfg = {}) { return UseSimulatedBoard(cfg); }

    // A simulated board listening on loopback; the board link is pointed at it.
    TSimBoardServer& WifiBoard(TSimBoardConfig cfg = {}) {
        server_ = std::make_unique<TSimBoardServer>(std::make_shared<TSimBoard>(cfg));
        const int port = server_->Listen(0);
        EXPECT_GT(port, 0);
        ipAddr = QStringLiteral("127.0.0.1");
        wifiPort = port;
        return *server_;
    }

    std::unique_ptr<TPlateTorvo15> Plate(int code, TTYPE_INTERFACE itf) {
        auto p = std::make_unique<TPlateTorvo15>(code);
        p->typeInterface = itf;
        return p;
    }

    // Runs the GUI events for ms.
    static void Pump(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QList<quint32> PostedIds() {
        QCoreApplication::processEvents();
        QList<quint32> ids;
        for (const auto& m : posted_)
            ids << m.msg;
        return ids;
    }

    QList<PostedMessage> posted_;
    AlwaysJoinedWifi* wifiApi_ = nullptr;
    std::unique_ptr<TSimBoardServer> server_;

private:
    double savedScale_ = 1;
    TBoardUsbTransportFactory savedFactory_;
    QString savedIp_;
    int savedPort_ = 0;
    std::unique_ptr<TWifiNetworkApi> savedApi_;
    QMetaObject::Connection conn_;
};

// A simulated board of that product and matrix.
inline TSimBoardConfig SimConfig(int product, int rows, int cols) {
    TSimBoardConfig c;
    c.product = product;
    c.rows = rows;
    c.cols = cols;
    return c;
}

// A simulated board that never answers (answers = false) or never ends a recording.
inline TSimBoardConfig SimConfigSilent() {
    TSimBoardConfig c;
    c.answers = false;
    return c;
}
inline TSimBoardConfig SimConfigEndless(int product = 15, int rows = 48, int cols = 48) {
    TSimBoardConfig c = SimConfig(product, rows, cols);
    c.endsRecording = false;
    return c;
}

// The recorded pass as the board holds it: image i of n, rows x cols.
inline std::vector<std::uint8_t> PassCells(int i, int n, int rows, int cols) {
    return TSimBoard::PassImage(i, n, rows, cols);
}
