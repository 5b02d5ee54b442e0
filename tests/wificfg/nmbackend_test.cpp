/*
 * Checks the nmcli backend at two levels. Static helpers are given literal terse output or asked
 * for argument lists, while the fixture tests run whole operations against a shell script standing
 * in for nmcli. The script picks its answer by its arguments and logs them in a temporary
 * directory; calls() reads that log back, so a test can tell which commands ran, in what order and
 * with which exact arguments.
 */
#include "print_qstring.h"
#include "wificfg/nmwifibackend.h"
#include "wificfg/wifiprofile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(NmWifiBackend, TerseFields) {
    EXPECT_EQ(NmWifiBackend::SplitTerseLine("wlan0:wifi"), (QStringList{"wlan0", "wifi"}));
    // A backslash escapes a colon or another backslash, so a\:b is one field, and the colon at the
    // end yields a last empty field.
    EXPECT_EQ(NmWifiBackend::SplitTerseLine(R"(a\:b:c\\d:)"), (QStringList{"a:b", R"(c\d)", ""}));
    // The type has to equal "wifi" exactly, which drops wifi-p2p, and an entry with an empty
    // device name is dropped too.
    EXPECT_EQ(
        NmWifiBackend::WifiDevices("wlan0:wifi\neth0:ethernet\np2p-dev-wlan0:wifi-p2p\nlo:loopback\n:wifi\n"),
        QStringList{"wlan0"});
}

TEST(NmWifiBackend, AdapterDescription) {
    const TWifiAdapterInfo a = NmWifiBackend::AdapterFromDeviceShow(
        "wlx1", "GENERAL.DEVICE:wlx1\nGENERAL.VENDOR:Realtek Semiconductor Corp.\n"
                "GENERAL.PRODUCT:RTL8188EUS 802.11n Wireless Network Adapter\nGENERAL.DRIVER:r8188eu\n"
                "GENERAL.HWADDR:00\\:11\\:22\nGENERAL.STATE:30 "
                "(disconnected)\nGENERAL.UDI:/sys/devices/usb1/net/wlx1\n");
    EXPECT_EQ(a.name, "wlx1");
    EXPECT_EQ(a.description, "Realtek Semiconductor Corp. RTL8188EUS 802.11n Wireless Network Adapter");
    EXPECT_EQ(a.macAddress, "00:11:22");
    // The device path from GENERAL.UDI takes the place of the GUID.
    EXPECT_EQ(a.guid, "/sys/devices/usb1/net/wlx1");
    // The description falls back in steps: vendor and product first, then the driver, and at last
    // the device name itself.
    EXPECT_EQ(
        NmWifiBackend::AdapterFromDeviceShow("w", "GENERAL.VENDOR:\nGENERAL.DRIVER:iwlwifi\n").description,
        "iwlwifi");
    EXPECT_EQ(NmWifiBackend::AdapterFromDeviceShow("w", "").description, "w");
}

TEST(NmWifiBackend, ConnectionOfTheProfile) {
    const TWlanProfile p = ReadProfileXml(ProfileXml("PLATE_SVR_4"));
    // The profile's name serves as both con-name and ssid, which is why the delete command below
    // can find the connection by that same name.
    EXPECT_EQ(NmWifiBackend::AddConnectionArguments(p, "wlan1"),
              (QStringList{"connection", "add", "type", "wifi", "ifname", "wlan1", "con-name", "PLATE_SVR_4",
                           "ssid", "PLATE_SVR_4", "autoconnect", "no", "802-11-wireless.mode",
                           "infrastructure", "802-11-wireless.cloned-mac-address", "permanent"}));
    EXPECT_EQ(NmWifiBackend::DeleteConnectionArguments("PLATE_SVR_4"),
              (QStringList{"connection", "delete", "id", "PLATE_SVR_4"}));
}

// A stand-in for nmcli: records every call's arguments, one per line, and answers like nmcli.
class FakeNmcli : public ::testing::Test {
protected:
    // Each test gets its own fixture object and so its own directory, which means the call log
    // starts out empty.
    QTemporaryDir dir;
    QString program;

    void SetUp() override {
        program = dir.filePath("nmcli");
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script logs before it does anything else, so a call that hangs or fails is recorded
        // too. The case patterns are tried from the top: the two known devices must stay above the
        // general "device show" branch, or they would be answered with exit code 10. In the printf
        // formats \\: prints as \:, the escape the backend has to undo.
        f.write(R"SH(#!/bin/sh
here="$(dirname "$0")"
{ for a in "$@"; do printf '%s\n' "$a"; done; printf '%s\n' '--'; } >> "$here/calls.log"
[ -f "$here/hang" ] && sleep 5
case "$*" in
  *"device status"*) printf 'wlan0:wifi\neth0:ethernet\np2p-dev-wlan0:wifi-p2p\nwlx00c0ca:wifi\n' ;;
  *"device show wlan0") printf 'GENERAL.DEVICE:wlan0\nGENERAL.VENDOR:Intel Corporation\nGENERAL.PRODUCT:Wi-Fi 6 AX201\nGENERAL.UDI:/sys/devices/pci0000\\:00/net/wlan0\n' ;;
  *"device show wlx00c0ca") printf 'GENERAL.DEVICE:wlx00c0ca\nGENERAL.VENDOR:Realtek\nGENERAL.PRODUCT:RTL8188EUS 802.11n\nGENERAL.UDI:/sys/devices/usb1/net/wlx00c0ca\n' ;;
  *"device show"*) echo "Error: Device not found." >&2; exit 10 ;;
  *"connection delete"*) echo "Error: unknown connection." >&2; exit 10 ;;
  *"connection add"*) echo "Connection successfully added." ;;
  *) exit 2 ;;
esac
)SH");
        // The script has to be flushed and closed before it is started, as a file still open for
        // writing may be refused for execution.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The arguments of each call, in order.
    QList<QStringList> calls() const {
        QFile f(dir.filePath("calls.log"));
        QList<QStringList> out;
        // A missing log means that no call was made, which gives an empty list and not an error.
        if (!f.open(QIODevice::ReadOnly)) return out;
        QStringList current;
        // Skipping empty parts removes the piece after the final newline; an empty argument would
        // not show up in the result either.
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
            if (line == "--") {
                out.append(current);
                current.clear();
            } else {
                current.append(line);
            }
        }
        return out;
    }
};

TEST_F(FakeNmcli, ListingOfTheWifiDevices) {
    NmWifiBackend nm(program);
    QString listing;
    ASSERT_TRUE(nm.ListInterfaces("Name", listing));
    const QList<TListedAdapter> expected = {{"wlan0 : Intel Corporation Wi-Fi 6 AX201", "wlan0"},
                                            {"wlx00c0ca : Realtek RTL8188EUS 802.11n", "wlx00c0ca"}};
    EXPECT_EQ(ListInterfacesByGuid(listing.split('\n')), expected);
    const QList<QStringList> c = calls();
    // One status call, then one show call for each device of type wifi; eth0 and p2p-dev-wlan0 are
    // filtered out before that.
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[0], NmWifiBackend::DeviceStatusArguments());
    EXPECT_EQ(c[1], NmWifiBackend::DeviceShowArguments("wlan0"));
    EXPECT_EQ(c[2], NmWifiBackend::DeviceShowArguments("wlx00c0ca"));
}

TEST_F(FakeNmcli, RenamedAdapterGetsTheProfile) {
    // Shell syntax in the SSID reaches nmcli as one plain argument.
    const QString ssid = QStringLiteral("$(ID);`ID` 'A\"|&>B");
    const QString file = dir.filePath("defprofile.xml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ProfileXml(ssid));
    f.close();

    NmWifiBackend nm(program);
    ASSERT_TRUE(nm.RenameAdapter("wlx00c0ca", "qzwifi"));
    EXPECT_EQ(nm.DeviceOf("qzwifi"), "wlx00c0ca");
    // The new name is resolved to its device by the same backend object, so the rename has to come
    // first. The script answers the delete with exit code 10, and AddProfile still succeeds:
    // having no earlier connection to delete is not a failure.
    ASSERT_TRUE(nm.AddProfile(file, "qzwifi"));
    const QList<QStringList> c = calls();
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[1], NmWifiBackend::DeleteConnectionArguments(ssid)) << "the previous connection is replaced";
    EXPECT_EQ(c[2], NmWifiBackend::AddConnectionArguments(ReadProfileXml(ProfileXml(ssid)), "wlx00c0ca"));
    // Index 9 is the value right after the "ssid" keyword.
    EXPECT_EQ(c[2][9], ssid);
    EXPECT_FALSE(QFile::exists(dir.filePath("B")));
}

TEST_F(FakeNmcli, FailuresAreReturned) {
    NmWifiBackend nm(program);
    EXPECT_FALSE(nm.RenameAdapter("wlan9", "qzwifi")) << "unknown device";
    // A refused rename leaves no mapping behind, and a name without a mapping stands for itself.
    EXPECT_EQ(nm.DeviceOf("qzwifi"), "qzwifi");
    EXPECT_FALSE(nm.AddProfile(dir.filePath("missing.xml"), "wlan0"));

    // Only the open profile the tool writes is registered.
    QByteArray secured = ProfileXml("PLATE_SVR_1");
    // The replacement relies on this exact element in the generated XML; without a match the
    // profile would stay open and the refusal below would not happen.
    secured.replace("<authentication>open</authentication>", "<authentication>WPA2PSK</authentication>");
    QFile f(dir.filePath("secured.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(secured);
    f.close();
    // The count is taken here because earlier steps of this test may already have logged calls.
    const qsizetype before = calls().size();
    EXPECT_FALSE(nm.AddProfile(f.fileName(), "wlan0"));
    EXPECT_EQ(calls().size(), before) << "nmcli is not called for a refused profile";

    NmWifiBackend absent(dir.filePath("no-such-program"));
    QString listing;
    EXPECT_FALSE(absent.ListInterfaces("Name", listing));

    // An empty file is enough, as the script only tests that it exists. It is created last because
    // each later call of the script sleeps for five seconds.
    QFile hang(dir.filePath("hang"));
    ASSERT_TRUE(hang.open(QIODevice::WriteOnly));
    hang.close();
    NmWifiBackend slow(program, 300);
    EXPECT_FALSE(slow.ListInterfaces("Name", listing)) << "a call that does not end in time fails";
}

} // namespace
