/*
 * Pins down how a text report of Wi-Fi interfaces is read into pairs of display text and interface
 * name, and how such a report is written. Reading goes two ways: by the GUID lines, which works
 * without knowing the report's language, or by the localized word for the name label, which
 * svrNameLabel supplies. The last test hands the written listing to both readers, so the layout
 * and the readers have to change together.
 */
#include "print_qstring.h"
#include "wificfg/interfacelist.h"

#include <gtest/gtest.h>

namespace {

// A report of two interfaces as a Wi-Fi stack prints it.
const QStringList kTwoInterfaces = {
    "",
    "There are 2 interfaces on the system:",
    "",
    "    Name                   : Wi-Fi",
    "    Description            : Intel(R) Wi-Fi 6 AX201 160MHz",
    "    GUID                   : 2b1e3e0a-7a2c-4d53-9c1e-0f55d6f0e1a1",
    "    Physical address       : a0:b1:c2:d3:e4:f5",
    "    State                  : connected",
    "",
    "    Name                   : Wi-Fi 2",
    "    Description            : Realtek RTL8188EU Wireless LAN 802.11n USB 2.0 Network Adapter",
    "    GUID                   : 6c0e8a8b-11aa-4c1e-8d0a-1f2e3d4c5b6a",
    "    Physical address       : 00:11:22:33:44:55",
    "    State                  : disconnected",
};

TEST(InterfaceList, ValueOfALine) {
    EXPECT_EQ(ValueOfLine("    Name                   : Wi-Fi"), "Wi-Fi");
    // Only the first colon separates label from value, so "a0:b1:c2" comes back whole, with its
    // own colons.
    EXPECT_EQ(ValueOfLine("    Physical address       : a0:b1:c2"), "a0:b1:c2");
    EXPECT_EQ(ValueOfLine("no colon"), "");
    EXPECT_EQ(ValueOfLine("ends:"), "");
}

TEST(InterfaceList, ByGuidLines) {
    const QList<TListedAdapter> expected = {
        {"Wi-Fi : Intel(R) Wi-Fi 6 AX201 160MHz", "Wi-Fi"},
        {"Wi-Fi 2 : Realtek RTL8188EU Wireless LAN 802.11n USB 2.0 Network Adapter", "Wi-Fi 2"},
    };
    // In this layout the name stands two lines above the GUID line and the description one line
    // above it; the two are joined with " : " into the display text.
    EXPECT_EQ(ListInterfacesByGuid(kTwoInterfaces), expected);
    EXPECT_EQ(FirstInterfaceName(kTwoInterfaces, "Name"), "Wi-Fi");
    EXPECT_TRUE(ListInterfacesByGuid(kTwoInterfaces.mid(0, 2)).isEmpty()) << "fewer than three lines";
    EXPECT_TRUE(ListInterfacesByGuid({"GUID : x", "a", "b"}).isEmpty())
        << "a GUID line above the fourth is skipped";
}

TEST(InterfaceList, NameWordFallbackWhenThereIsNoGuidLine) {
    const QStringList french = {"", "Il existe 1 interface sur le système :", "",
                                "    Nom                    : Wi-Fi é",
                                "    Description            : Carte X"};
    // No line here carries a GUID, so this reader finds nothing; that is the case the search by
    // name word covers.
    EXPECT_TRUE(ListInterfacesByGuid(french).isEmpty());
    const QList<TListedAdapter> expected = {{"Wi-Fi é : Carte X", "Wi-Fi é"}};
    EXPECT_EQ(ListInterfacesByName(french, svrNameLabel(QLocale::French)), expected);
    // The Czech word holds a blank where the report has a letter: only a line with exactly that text matches.
    const QString czech = svrNameLabel(QLocale::Czech);
    EXPECT_EQ(czech, "N zev");
    EXPECT_TRUE(ListInterfacesByName({"    Název : Wi-Fi", "    Popis : X"}, czech).isEmpty());
    EXPECT_EQ(ListInterfacesByName({"    N zev : Wi-Fi", "    Popis : X"}, czech).size(), 1);
    // A name line at the end has no description.
    EXPECT_EQ(ListInterfacesByName({"    Name : w"}, "Name"), (QList<TListedAdapter>{{"w : ", "w"}}));
}

TEST(InterfaceList, NameWordOfEachLanguage) {
    const struct {
        QLocale::Language language;
        const char* word;
    } cases[] = {{QLocale::Czech, "N zev"},  {QLocale::Spanish, "Nombre"},  {QLocale::French, "Nom"},
                 {QLocale::Italian, "Nome"}, {QLocale::Portuguese, "Nome"}, {QLocale::Polish, "Nazwa"},
                 {QLocale::English, "Name"}, {QLocale::German, "Name"}};
    // German has no word of its own in this table and expects the same "Name" as English.
    for (const auto& c : cases)
        EXPECT_EQ(svrNameLabel(c.language), c.word) << QLocale::languageToString(c.language).toStdString();
}

TEST(InterfaceList, FormattedListingReadsBack) {
    // Values holding the labels' words (a maker's product name, a state) are values still.
    const QList<TWifiAdapterInfo> adapters = {
        {"wlan0", "Intel Corporation Wi-Fi 6: AX201", "/sys/devices/pci0000:00/net/wlan0", "A0:B1",
         "100 (connected)"},
        {"wlx001122", "Realtek RTL8188EUS\n802.11n", "/sys/devices/usb1/net/wlx001122", "00:11",
         "30 (disconnected)"},
        {"wlan2", "GUID : Name : Nom", "/sys/devices/usb2/net/wlan2", "Name : x", "GUID"},
    };
    for (const QString& word : {QStringLiteral("Name"), QStringLiteral("Nom")}) {
        const QStringList lines = FormatInterfaceListing(adapters, word).split('\n');
        // The line break inside the second description becomes a blank, since a field has to stay
        // on one line for the readers to find its neighbours.
        const QList<TListedAdapter> expected = {{"wlan0 : Intel Corporation Wi-Fi 6: AX201", "wlan0"},
                                                {"wlx001122 : Realtek RTL8188EUS 802.11n", "wlx001122"},
                                                {"wlan2 : GUID : Name : Nom", "wlan2"}};
        // The result must be the same for both words, as this reader does not depend on the name
        // label.
        EXPECT_EQ(ListInterfacesByGuid(lines), expected);
        EXPECT_EQ(ListInterfacesByName(lines, word), expected);
    }
    EXPECT_TRUE(ListInterfacesByGuid(FormatInterfaceListing({}, "Name").split('\n')).isEmpty());
    // Only wlan2 is left after mid(2); its description also contains "Nom", yet the name has to
    // come from the real name line.
    EXPECT_EQ(FirstInterfaceName(FormatInterfaceListing(adapters.mid(2), "Nom").split('\n'), "Nom"), "wlan2");
}

} // namespace
