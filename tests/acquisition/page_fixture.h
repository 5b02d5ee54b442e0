#pragma once
// Fixture of the acquisition page tests: a database with a patient, the active plate made
// by the plate factory on a simulated board (USB transport) or a simulated vendor plate or
// walkway, the page with the type chooser and the progress window, and a user who answers
// the page's messages and questions from a script.
#include "acquisition/acqui.h"
#include "acquisition/ports.h"
#include "acquisition/typechoice.h"
#include "devices/plate.h"
#include "devices/simboard.h"
#include "devices/simvendor.h"
#include "devices/speedsensor.h"
#include "devices/torvo15.h"
#include "devices/vendorlink.h"
#include "mesure_fixture.h"
#include "model/palette.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <deque>

class AcquiPageTest : public AcqDatabaseFixture {
protected:
    void SetUp() override {
        AcqDatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        registerSynchroMessages();
        savedScale_ = boardDelayScale;
        boardDelayScale = 0.05;
        savedFactory_ = boardUsbTransportFactory;
        savedExpert_ = modeExpert;
        savedEasy_ = typeEasy;
        modeExpert = false;
        typeEasy = 0;
        ExePath = tmp.path() + "/";
        VideoPath = tmp.path() + "/movies/";
        F_Data = data.get();
        palette_ = std::make_unique<PaletteOwner>();
    }

    void TearDown() override {
        page.reset();
        AcquisitionPorts = {};
        delete fmProgress;
        delete fmType;
        fmProgress = nullptr;
        fmType = nullptr;
        if (ActivePlate) ActivePlate->Release_Interface();
        ActivePlate.reset();
        ftDev.reset();
        SetVendorTransport(nullptr);
        boardDelayScale = savedScale_;
        boardUsbTransportFactory = savedFactory_;
        modeExpert = savedExpert_;
        typeEasy = savedEasy_;
        F_Data = nullptr;
        palette_.reset();
        AcqDatabaseFixture::TearDown();
    }

    // The active plate of type `code` on a simulated board; the board's USB transport is
    // kept so that a test can unplug it.
    void BoardPlate(int code, TSimBoardConfig cfg = {}) {
        board = std::make_shared<TSimBoard>(cfg);
        boardUsbTransportFactory = [this] {
            auto t = std::make_unique<TSimBoardUsbTransport>(board);
            transport = t.get();
            return t;
        };
        ActivePlate = TPlateFactory(code);
        ASSERT_EQ(ActivePlate->init_interface(), PAS_ERREUR);
        needCalibration = false;
    }

    // The active plate of type `code` on a simulated vendor transport holding `device`.
    void VendorPlate(int code, std::shared_ptr<TSimVendorDevice> device) {
        vendor = std::make_shared<TSimVendorTransport>();
        vendor->Add(std::move(device));
        SetVendorTransport(vendor);
        ActivePlate = TPlateFactory(code);
        ASSERT_EQ(ActivePlate->init_interface(), PAS_ERREUR);
        needCalibration = false;
    }

    // The page, as the start-up makes it, with the user's script.
    void MakePage(TAcqParams params = {}) {
        fmType = new TfmType(ActivePlate->typePFMajor, ActivePlate->typePFMinor);
        fmProgress = new TfmProgress;
        fmProgress->CancelPlate = [] { ActivePlate->CancelAcqui(); };
        page = std::make_unique<TfmAcqui>(OpenMeasurement());
        fmAcqui = page.get();
        page->resize(900, 700);
        page->Hooks.ParamAcq = [this, params](int type, bool) -> std::optional<TAcqParams> {
            paramTypes.push_back(type);
            if (cancelParams) return std::nullopt;
            return params;
        };
        page->Hooks.TypePlateforme = [] { return ActivePlate->typePF; };
        AcquisitionPorts.SetBusy = [this](bool b) { busy.push_back(b); };
        AcquisitionPorts.ChangeMesure = [this](int n, bool opened) {
            shown.push_back(n);
            shownOpened.push_back(opened);
        };
        AcquisitionPorts.ShowStaticScreen = [this] { ++staticScreens; };
        page->Hooks.tapisOn = [this] { return tapisOn; };
        page->Hooks.manualVit = [this] { return manualVit; };
        page->Prompt = [this](const QString& text, TPromptKind, std::function<void(bool)> answer) {
            prompts << text;
            bool ok = true;
            if (!answers.empty()) {
                ok = answers.front();
                answers.pop_front();
            }
            if (onPrompt) onPrompt(text);
            QTimer::singleShot(0, page.get(), [answer, ok] { answer(ok); });
        };
        page->UpdatePlateState();
        page->show();
    }

    // A posture of one second at 20 frames a second asked on a board's plate, as the user
    // asks it; true once its live view shows a frame.
    bool StartPostureOnABoard() {
        BoardPlate(1515);
        TAcqParams params;
        params.FreqAcq = 20;
        params.DureeAcq = 1000;
        MakePage(params);
        page->B_NewClick(2);
        return WaitFor([&] { return page->FramesShown >= 1; });
    }

    // Runs the GUI events until `done` or `ms` have passed; whether `done` came true.
    static bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    // The treadmill page reads its belt speed from `sensor` (coefficients 1 and 0), once before
    // a capture starts: the capture holds the page until it ends.
    void ReadBeltSpeedFrom(TPavoSpeed& sensor) {
        page->Hooks.SpeedSensor = [&sensor] { return &sensor; };
        page->Hooks.PavoCoefA = [] { return 1.0; };
        page->Hooks.PavoCoefB = [] { return 0.0; };
        tapisOn = true;
        manualVit = false;
        sensor.startAcqui(500);
        ASSERT_TRUE(WaitFor([&] { return sensor.curSpeed > 0; }, 10000));
        page->tmTapisTimer();
    }

    // The payload of the stored row `key`, as the loader reads it.
    QByteArray StoredPayload(const QVariant& key) {
        EXPECT_TRUE(data->tMes->Locate("PK_MES", key));
        gTblAcquisition = data->tMes.get();
        return TgAcquisition::Payload(*TgAcquisition::GetAcqFromDB());
    }

    std::shared_ptr<TSimBoard> board;
    TSimBoardUsbTransport* transport = nullptr;
    std::shared_ptr<TSimVendorTransport> vendor;
    std::unique_ptr<TfmAcqui> page;
    QStringList prompts;
    std::deque<bool> answers;
    std::function<void(const QString&)> onPrompt;
    std::vector<int> paramTypes;
    std::vector<bool> busy;
    std::vector<int> shown;
    std::vector<bool> shownOpened; // the measurement was handed over open, with each of shown
    int staticScreens = 0;
    bool cancelParams = false;
    bool tapisOn = false, manualVit = false;

private:
    std::unique_ptr<PaletteOwner> palette_;
    double savedScale_ = 1;
    TBoardUsbTransportFactory savedFactory_;
    bool savedExpert_ = false;
    int savedEasy_ = 0;
};
