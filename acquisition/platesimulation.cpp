#include "acquisition/platesimulation.h"

#include "acquisition/acqui.h"
#include "acquisition/xacqdyn.h"
#include "app/options/options.h"
#include "devices/boardtransport.h"
#include "devices/platetorvo15.h"
#include "devices/simboard.h"
#include "devices/simspeedsensor.h"
#include "devices/simvendor.h"
#include "devices/torvo15.h"
#include "devices/vendorlink.h"
#include "devices/wifi.h"
#include "model/plategeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Images a vendor-driver plate sends per second (it has no rate of its own): a step and
// the pause after it last kStepCycle images.
constexpr double kVendorRate = 100;
constexpr int kStepCycle = 150;

// The access point of the simulated board is always in range and joined.
class SimulatedAccessPoint : public TWifiNetworkApi {
public:
    void Connect(const QString&, const QString&) override {}
    void Disconnect(const QString&) override {}
    int Available(const QString&, const QString&, bool& connected) override {
        connected = true;
        return 1;
    }
};

} // namespace

struct TPlateSimulation::Saved {
    TBoardUsbTransportFactory usbFactory = boardUsbTransportFactory;
    QString ip = ipAddr;
    int port = wifiPort;
    std::unique_ptr<TWifiNetworkApi> wifiApi;
    bool wifiApiReplaced = false;
    bool vendorReplaced = false;
};

TPlateSimulation::TPlateSimulation()
    : Gait(ReadSimGait(TfmOptions::MainIniFileName())), saved_(std::make_unique<Saved>()) {}

TPlateSimulation::~TPlateSimulation() {
    Server.reset();
    Board.reset();
    boardUsbTransportFactory = saved_->usbFactory;
    ipAddr = saved_->ip;
    wifiPort = saved_->port;
    if (saved_->wifiApiReplaced) wifiNetworkApi = std::move(saved_->wifiApi);
    if (saved_->vendorReplaced) SetVendorTransport(nullptr);
    Vendor.reset();
    pavo_.reset();
}

bool TPlateSimulation::Prepare(int typePF, int indexInterface, bool treadmill, bool turned) {
    const int major = PlateTypeMajor(typePF), minor = PlateTypeMinor(typePF);
    const TPlateGeometry g = UnconnectedGeometry(typePF);
    if (major == 15 || major == 16) {
        if (g.NbCapX <= 0 || g.NbCapY <= 0) return false;
        TSimBoardConfig cfg;
        cfg.product = minor;
        cfg.rows = g.NbCapY;
        cfg.cols = g.NbCapX;
        cfg.wifi.name = gSvrName.isEmpty() ? QStringLiteral("plate_svr_0") : gSvrName.left(16);
        cfg.wifi.tabIP = {192, 168, 40, 40};
        cfg.wifi.port = 5001;
        cfg.wifi.noCanal = 6;
        cfg.passFeet = "LR";
        cfg.ownClock = true; // the board records on its own, never on the thread that reads it
        auto feet = std::make_shared<const TSimFeet>(Gait, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        cfg.scene = [feet](int mode, int i, int freq, bool right) {
            const double t = double(i) / std::max(freq, 1);
            // The patient stands still, except in a dynamic recording: one step on the plate
            // for each foot the page asks for, or, while the multiple capture window is open,
            // pass after pass walked along the plate, one foot each (passFeet alternates).
            // This runs on the board's thread: it reads only what the window's thread sets
            // atomically.
            if (mode == 0 || typeAcq != taDynamic) return feet->Standing(t);
            return fmXAcqDynOpen ? feet->Pass(t, right) : feet->Step(t, right);
        };
        Server.reset();
        Board = std::make_shared<TSimBoard>(cfg);
        boardUsbTransportFactory = [board = Board] { return std::make_unique<TSimBoardUsbTransport>(board); };
        if (indexInterface == 1) {
            Server = std::make_unique<TSimBoardServer>(Board);
            const int port = Server->Listen(0);
            if (port <= 0) return false;
            ipAddr = QStringLiteral("127.0.0.1");
            wifiPort = port;
            if (!saved_->wifiApiReplaced) {
                saved_->wifiApi = std::move(wifiNetworkApi);
                saved_->wifiApiReplaced = true;
            }
            wifiNetworkApi = std::make_unique<SimulatedAccessPoint>();
        }
        return true;
    }
    if (major == 13 || major == 14) {
        if (g.NbCapX <= 0) return false;
        Vendor = std::make_shared<TSimVendorTransport>();
        if (major == 13) {
            auto plate = std::make_shared<TSimTessor>(minor, g.NbCapX);
            const int matrix = g.NbCapX;
            // Standing in a live stream, a static and a posture; while the page captures a
            // dynamic (or a multiple dynamic), one step across the plate after another, the left
            // foot first, then the right, in turn. The plate's driver does not say what it
            // records: the patient does what the page's capture asks. The patient moves on the
            // plate's own clock, not by the count of images read (the plate reads faster than it
            // records).
            auto feet = std::make_shared<const TSimFeet>(Gait, matrix, matrix, g.DimCapX, g.DimCapY);
            std::weak_ptr<TSimVendorTransport> clock = Vendor;
            struct Walk {
                double start = -1;  // when the current step began (s), < 0 before the first
                int steps = 0;      // steps begun since the patient last stood
                bool paged = false; // the current step began in a capture of the page
            };
            plate->Frame = [feet, clock, walk = std::make_shared<Walk>()](int index) {
                const auto c = clock.lock();
                const double t = c ? double(c->NowUs()) / 1e6 : index / kVendorRate;
                // What the page captures; when it captures nothing (a driver driven on its own),
                // the kind of the last capture a driver was asked for.
                const bool paged = fmAcqui && fmAcqui->Capturing();
                const bool dynamic =
                    paged ? fmAcqui->TypeAcqui() == 1 || fmAcqui->TypeAcqui() == 10 : typeAcq == taDynamic;
                if (!dynamic) {
                    *walk = Walk{};
                    return feet->Standing(t);
                }
                // A step begins when the plate is read and the last one is over (each capture
                // waits for the foot: it takes one step), and anew when the page's first
                // capture begins.
                const double cycle = kStepCycle / kVendorRate;
                if (paged && !walk->paged) *walk = Walk{};
                if (walk->start < 0 || t - walk->start >= cycle) {
                    walk->start = t;
                    walk->paged = paged;
                    ++walk->steps;
                }
                return feet->Step(t - walk->start, walk->steps % 2 == 0);
            };
            Vendor->Add(plate);
        } else {
            auto walkway = std::make_shared<TSimMarvex>(minor, g.NbCapX / 64);
            const int cols = walkway->Columns();
            auto feet = std::make_shared<const TSimFeet>(Gait, 64, cols, g.DimCapX, g.DimCapY);
            // Standing in direct mode and in a posture recording; a pass (or running on the
            // belt) in a deferred walkway recording.
            std::weak_ptr<TSimMarvex> device = walkway;
            walkway->Frame = [feet, device, treadmill, turned](int index) {
                const auto w = device.lock();
                const double t = index / std::max(w ? w->Rate() : 100.0, 1.0);
                if (w && (w->Mode == 2 || w->PostureRecording)) return feet->Standing(t);
                if (!treadmill) return feet->Walk(t);
                // The runner runs towards growing columns of the walkway as the program lays
                // it out; a walkway lying half a turn round sends each image turned, which the
                // acquisition turns back.
                std::vector<std::uint8_t> image = feet->Run(t);
                if (turned) std::reverse(image.begin(), image.end());
                return image;
            };
            walkway->Version.Bytes = {1, 2, 3, 1, 0, 2, 0, 0}; // firmware 2.00
            Vendor->Add(walkway);
        }
        SetVendorTransport(Vendor);
        saved_->vendorReplaced = true;
        return true;
    }
    return false;
}

TSimPavo& TPlateSimulation::SpeedSensor() {
    if (!pavo_) pavo_ = std::make_unique<TSimPavo>();
    pavo_->CountsPerSecond = SensorCountsPerSecond(Gait.SpeedKmh);
    return *pavo_;
}

QString TPlateSimulation::SpeedSensorPort() {
    return SpeedSensor().SlavePath();
}
