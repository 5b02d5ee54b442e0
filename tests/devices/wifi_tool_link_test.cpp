// The Wi-Fi configuration tool and the program's Wi-Fi link on one program folder: the tool
// prepares an adapter through NetworkManager and records it, the program reads the record
// and joins the board's access point with that adapter. Both run nmcli; here a stand-in that
// answers like it and logs its calls.
#include "common/settings_files.h"
#include "devices/torvo15.h"
#include "devices/wifi.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "wificfg/nmwifibackend.h"
#include "wificfg/wimain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kRealtek = QStringLiteral("Realtek RTL8188EUS 802.11n");

// The tool's own folder and the program's folder are kept apart, so a record written in the wrong
// one shows. The settings globals and the network API are swapped in SetUp and put back in
// TearDown.
class WifiToolAndProgram : public ::testing::Test {
protected:
    QTemporaryDir toolDir, programDir, nmDir;
    QString nmcli;

    void SetUp() override {
        nmcli = nmDir.filePath(QStringLiteral("nmcli"));
        QFile f(nmcli);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first matching case wins, so the answer for wlx00c0ca must stand above the general
        // "wifi list ifname" one. Each argument is logged with a space after it, which is why the
        // logged lines expected below end in a space. A command with no case exits with 2.
        f.write(R"SH(#!/bin/sh
here="$(dirname "$0")"
{ printf '%s ' "$@"; printf '\n'; } >> "$here/calls.log"
case "$*" in
  *"device status") printf 'wlan0:wifi\nwlx00c0ca:wifi\neth0:ethernet\n' ;;
  *"DEVICE,TYPE,STATE device") printf 'wlan0:wifi:connected\nwlx00c0ca:wifi:disconnected\n' ;;
  *"DEVICE,TYPE device") printf 'wlan0:wifi\nwlx00c0ca:wifi\neth0:ethernet\n' ;;
  *"device show wlan0") printf 'GENERAL.DEVICE:wlan0\nGENERAL.VENDOR:Intel Corporation\nGENERAL.PRODUCT:Wi-Fi 6 AX201\nGENERAL.DRIVER:iwlwifi\nGENERAL.UDI:/sys/devices/pci0/net/wlan0\n' ;;
  *"device show wlx00c0ca") printf 'GENERAL.DEVICE:wlx00c0ca\nGENERAL.VENDOR:Realtek\nGENERAL.PRODUCT:RTL8188EUS 802.11n\nGENERAL.DRIVER:r8188eu\nGENERAL.UDI:/sys/devices/usb1/net/wlx00c0ca\n' ;;
  *"wifi list ifname wlx00c0ca") printf 'OTHER_NET:40\nPLATE_SVR_5:80\n' ;;
  *"wifi list ifname"*) printf 'HOME:70\n' ;;
  *"wifi connect"*) echo "Device successfully activated." ;;
  *"connection delete"*) echo "Error: unknown connection." >&2; exit 10 ;;
  *"connection add"*) echo "Connection successfully added." ;;
  *) exit 2 ;;
esac
)SH");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedAdapter_ = gAdapterName;
        savedInterface_ = gInterfaceName;
        savedName_ = gSvrName;
        // The API in place is moved out before the next line assigns a new one, since that
        // assignment would destroy it and TearDown could not restore it.
        savedApi_ = std::move(wifiNetworkApi);
        wifiNetworkApi = CreateNmcliWifiApi(nmcli);
        ExePath = programDir.path() + QLatin1Char('/');
    }
    void TearDown() override {
        gAdapterName = savedAdapter_;
        gInterfaceName = savedInterface_;
        gSvrName = savedName_;
        wifiNetworkApi = std::move(savedApi_);
    }

    // Gives one entry per nmcli run, in order, and an empty list while no log exists. The file is
    // read afresh at each call, so a wait can poll it.
    QStringList calls() const {
        QFile f(nmDir.filePath(QStringLiteral("calls.log")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs the tool as the options dialog starts it, saves the Realtek adapter.
    void RunToolSave() {
        QStringList texts;
        QTimer answer;
        // A message box runs its own event loop and holds up the code that opened it. The timer
        // still fires inside that loop, so it can note the text and accept the box.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        answer.start(5);
        TForm1 form(toolDir.path(),
                    {QStringLiteral("profile=plate_svr_5"), QStringLiteral("path=") + ExePath},
                    std::make_unique<NmWifiBackend>(nmcli), TFormTimings{0, 0, 0, 0, 0});
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Button3->isEnabled(); }, 5000));
        ASSERT_EQ(form.ListBox2->item(1)->text(), QStringLiteral("wlx00c0ca"));
        form.ListBox1->setCurrentRow(1);
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.isHidden(); }, 5000));
        EXPECT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    }

private:
    QString savedAdapter_, savedInterface_, savedName_;
    std::unique_ptr<TWifiNetworkApi> savedApi_;
};

TEST_F(WifiToolAndProgram, ProgramJoinsWithTheAdapterTheToolRecorded) {
    {
        // The file starts with a different name, PLATE_SVR_1, so reading PLATE_SVR_5 later proves
        // that the tool changed it. The inner block closes the file before the tool runs.
        QFile main(programDir.filePath(QStringLiteral("vantrid10.ini")));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("[wifi]\r\nsvr_name=PLATE_SVR_1\r\n");
    }
    RunToolSave();
    ASSERT_TRUE(QFile::exists(WifiToolSettingsFile())) << "in the program folder";
    EXPECT_FALSE(QFile::exists(toolDir.filePath(QStringLiteral("qzwificfg.ini"))));

    // Both globals start with values the record has to replace, so a load that does nothing fails
    // the next checks.
    gAdapterName.clear();
    gInterfaceName = QStringLiteral("qzwifi");
    svrLoadAdapterName();
    EXPECT_EQ(gAdapterName, kRealtek) << "the description the tool saved";
    EXPECT_EQ(gInterfaceName, QStringLiteral("wlx00c0ca")) << "a NetworkManager interface";

    svrSetName(TIniFile(programDir.filePath(QStringLiteral("vantrid10.ini")))
                   .ReadString(QStringLiteral("wifi"), QStringLiteral("svr_name"), QString()));
    EXPECT_EQ(gSvrName, QStringLiteral("PLATE_SVR_5")) << "the tool set the access point's name";
    EXPECT_EQ(svrIsServerAvailable(), 1) << "the adapter the tool recorded sees the access point";
    EXPECT_FALSE(svrConnected);

    svrConnect();
    // The call may reach the log after svrConnect has returned, hence the wait. The list compares
    // whole entries, so one more or one fewer argument would not match.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return calls().contains(QStringLiteral("device wifi connect PLATE_SVR_5 ifname wlx00c0ca ")); },
        5000))
        << calls().join(QLatin1Char('\n')).toStdString();
}

TEST_F(WifiToolAndProgram, OlderRecordWithoutTheInterfaceFindsItByItsDescription) {
    testsettings::WriteSetting(QFileInfo(WifiToolSettingsFile()).path(), acqsettings::WifiAdapter, kRealtek);
    gAdapterName.clear();
    gInterfaceName = QStringLiteral("qzwifi");
    svrLoadAdapterName();
    EXPECT_EQ(gInterfaceName, QStringLiteral("wlx00c0ca"));
}

TEST_F(WifiToolAndProgram, NoAdapterRecordedMeansNoJoiningWait) {
    gAdapterName.clear();
    gInterfaceName = QStringLiteral("qzwifi");
    svrLoadAdapterName(); // no settings file
    svrSetName(QStringLiteral("PLATE_SVR_0"));
    EXPECT_TRUE(gAdapterName.isEmpty());
    EXPECT_EQ(gInterfaceName, QStringLiteral("qzwifi"));
    // The log only grows, so skipping this many entries later leaves the calls made from here on.
    const qsizetype before = calls().size();
    svrConnexionLoop();
    EXPECT_FALSE(svrConnected);
    // The joining loop waits only to check the access point again: it made no check.
    const QString made = calls().mid(before).join(QLatin1Char('\n'));
    EXPECT_FALSE(made.contains(QStringLiteral("DEVICE,TYPE,STATE"))) << made.toStdString();
    // The entry ends right after the network name, so a call with an ifname argument would not
    // satisfy it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return calls().contains(QStringLiteral("device wifi connect PLATE_SVR_0 ")); }, 5000))
        << "joined without naming an interface that does not exist: "
        << calls().join(QLatin1Char('\n')).toStdString();
}

} // namespace
