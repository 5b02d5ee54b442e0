#pragma once
// Fixture of the platform configuration and acquisition parameter tests: a program folder
// of its own with its "vantrid10.ini", the run globals the dialogs change put back after
// each test, short board pauses, message boxes answered and kept, and golden pictures.
#include "acquisition/configplate.h"
#include "acquisition/paramacq.h"
#include "acquisition/radiogroup.h"
#include "common/settings_files.h"
#include "devices/boardtransport.h"
#include "devices/plate.h"
#include "devices/simboard.h"
#include "devices/simvendor.h"
#include "devices/torvo15.h"
#include "devices/vendorlink.h"
#include "devices/wifi.h"
#include "model/acquisitionsettings.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace acqtest {

// Answers every message box that comes up (in any event loop) and keeps its text.
class MessageCatcher {
public:
    MessageCatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
};

// Clicks a check box or a choice on its indicator, as a user would.
inline void ClickIndicator(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// Clicks item i of a group of choices as a user would.
inline void Choose(TRadioGroup* group, int i) {
    ASSERT_NE(group->Button(i), nullptr) << group->objectName().toStdString() << " item " << i;
    ClickIndicator(group->Button(i));
}

// Ends a dialog that an action should have closed, so that a failing test does not hang.
inline void EnsureClosed(QDialog* d) {
    if (d->isVisible()) {
        ADD_FAILURE() << d->objectName().toStdString() << " still open";
        d->reject();
    }
}

// Runs `act` on the dialog once it is shown modally (the dialog must end itself or be
// ended by `act`); a dialog that never shows fails the test after a while.
template <class D> void WhenShown(D* dialog, std::function<void(D*)> act) {
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [dialog, act, weak = std::weak_ptr(attempt)](int left) {
        if (QApplication::activeModalWidget() == dialog && dialog->isVisible()) {
            act(dialog);
            EnsureClosed(dialog);
        } else if (left > 0) {
            QTimer::singleShot(10, [self = weak.lock(), left] { (*self)(left - 1); });
        } else {
            ADD_FAILURE() << "the dialog was not shown";
        }
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(300); });
}

// Runs the GUI events until `done` holds or ms have passed.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Saves a picture of the widget for a person to look at, under the build folder; at its
// preferred size unless `fit` is false (a window at its present size).
inline void WriteGolden(QWidget* w, const QString& name, bool fit = true) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/golden");
    QDir().mkpath(dir);
    if (fit) w->adjustSize();
    QCoreApplication::processEvents(); // the layouts and charts settle before the picture
    EXPECT_TRUE(w->grab().save(dir + QLatin1Char('/') + name)) << name.toStdString();
}

class AcqEnv : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        savedScale_ = boardDelayScale;
        savedFactory_ = boardUsbTransportFactory;
        savedIp_ = ipAddr;
        savedSleep_ = prefs::SleepTime;
        savedSvr_ = acqsettings::WifiSvrName;
        savedConfigured_ = ConfigPlateOK;
        ExePath = home.path() + QLatin1Char('/');
        IniFileName = QStringLiteral("vantrid10.ini");
        boardDelayScale = 0.05;
        needCalibration = false;
        catcher = std::make_unique<MessageCatcher>();
    }
    void TearDown() override {
        delete fmParamAcq;
        delete fmConfigPlate; // frees ActivePlate and the simulated devices
        ActivePlate.reset();
        ftThread = nullptr;
        ftDev.reset();
        catcher.reset();
        SetVendorTransport(nullptr);
        boardDelayScale = savedScale_;
        boardUsbTransportFactory = savedFactory_;
        ipAddr = savedIp_;
        prefs::SleepTime = savedSleep_;
        acqsettings::WifiSvrName = savedSvr_;
        ConfigPlateOK = savedConfigured_;
        interfaceWifi = false;
    }

    QString IniPath() const { return home.path() + QStringLiteral("/vantrid10.ini"); }
    TIniFile Ini() const { return TIniFile(IniPath()); }
    // A settings file with the three choices (a negative one is left out) and the
    // simulation switch.
    void SaveChoices(int carte, int matrice, int itf, bool simulation = true) {
        if (carte >= 0) testsettings::WriteSetting(home.path(), prefs::Carte, carte);
        if (matrice >= 0) testsettings::WriteSetting(home.path(), acqsettings::Matrice, matrice);
        if (itf >= 0) testsettings::WriteSetting(home.path(), prefs::Interface, itf);
        testsettings::WriteSetting(home.path(), acqsettings::Simulation, simulation);
    }
    // The platform configuration of the run, created as the splash creates it.
    TfmConfigPlate* CreateConfig() {
        fmConfigPlate = new TfmConfigPlate;
        return fmConfigPlate;
    }

    QTemporaryDir home;
    std::unique_ptr<MessageCatcher> catcher;

private:
    QString savedIp_, savedSvr_;
    double savedScale_ = 1;
    bool savedConfigured_ = false;
    TBoardUsbTransportFactory savedFactory_;
    int savedSleep_ = 10;
};

} // namespace acqtest
