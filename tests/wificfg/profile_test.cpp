/*
 * Pins down the profile file format from both sides: ProfileXml must write exact lines and bytes,
 * and ReadProfileXml must recover the same settings from them. One test reads the output with Qt's
 * own XML reader, so a mistake shared by the writer and reader cannot hide. The last two tests
 * cover refusals, where names that cannot be an SSID and damaged files must raise
 * WlanProfileError.
 */
#include "model/textcodec.h"
#include "print_qstring.h"
#include "wificfg/wifiprofile.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QStringList linesOf(const QByteArray& bytes) {
    // Text that ends with CR LF splits into one extra, empty last element. That element proves the
    // final line was terminated, and it is then dropped so that callers compare real lines only.
    QStringList lines = FromWindows1252(bytes).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.last(), QString()) << "every line ends with CR LF";
    lines.removeLast();
    return lines;
}

TEST(ProfileXml, LinesOfTheProfileFile) {
    const QByteArray bytes = ProfileXml(QStringLiteral("PLATE_SVR_3"));
    EXPECT_FALSE(bytes.contains("encoding")) << "no encoding declaration";
    // Each CR LF pair holds one line feed, so the two counts are equal only when no line feed
    // stands alone.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "no bare line feed";
    // The hex element holds the SSID's bytes, two digits each: P is 50, L is 4C, and so on to 3,
    // which is 33. The order of the elements counts too, since the lists are compared line by
    // line.
    const QStringList expected = {
        R"(<?xml version="1.0"?>)",
        R"(<WLANProfile xmlns="http://www.microsoft.com/networking/WLAN/profile/v1">)",
        "<name>PLATE_SVR_3</name>",
        "<SSIDConfig>",
        "<SSID>",
        "<hex>504C4154455F5356525F33</hex>",
        "<name>PLATE_SVR_3</name>",
        "</SSID>",
        "</SSIDConfig>",
        "<connectionType>ESS</connectionType>",
        "<connectionMode>manual</connectionMode>",
        "<MSM>",
        "<security>",
        "<authEncryption>",
        "<authentication>open</authentication>",
        "<encryption>none</encryption>",
        "<useOneX>false</useOneX>",
        "</authEncryption>",
        "</security>",
        "</MSM>",
        R"(<MacRandomization xmlns="http://www.microsoft.com/networking/WLAN/profile/v3">)",
        "<enableRandomization>false</enableRandomization>",
        "</MacRandomization>",
        "</WLANProfile>",
    };
    EXPECT_EQ(linesOf(bytes), expected);
}

TEST(ProfileXml, NamespacesReadBackWithAStandardReader) {
    QXmlStreamReader xml(ProfileXml(QStringLiteral("PLATE_SVR_0")));
    QStringList seen;
    while (!xml.atEnd()) {
        // End tags, text and the document start are skipped, so seen holds one entry per opening
        // tag, in document order.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("WLANProfile") || xml.name() == QLatin1String("MacRandomization") ||
            xml.name() == QLatin1String("hex"))
            seen << xml.name().toString() + QLatin1Char(' ') + xml.namespaceUri().toString();
    }
    // A parse error also makes atEnd() true and ends the loop early, so it is reported before the
    // incomplete list is compared.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The hex element has no xmlns of its own and inherits v1 from the root, while
    // MacRandomization replaces the default namespace with v3 for itself and its children.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("WLANProfile ") + kWlanProfileNamespaceV1,
                                 QStringLiteral("hex ") + kWlanProfileNamespaceV1,
                                 QStringLiteral("MacRandomization ") + kWlanProfileNamespaceV3}));
}

struct RoundTripCase {
    const char16_t* ssid;
    const char* hex;
    // The hex is plain ASCII and names the case in a failure message. Without this function
    // GoogleTest would dump the raw bytes of the struct.
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.hex; }
};

class ProfileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ProfileRoundTrip, SsidBytesAndSettingsComeBack) {
    // No length is passed, so the SSID is read up to its terminating zero.
    const QString ssid = QString::fromUtf16(GetParam().ssid);
    const QByteArray bytes = ProfileXml(ssid);
    EXPECT_TRUE(bytes.contains(QByteArray("<hex>") + GetParam().hex + "</hex>"));
    const TWlanProfile p = ReadProfileXml(bytes);
    EXPECT_EQ(p.name, ssid);
    EXPECT_EQ(p.ssidName, ssid);
    // The raw bytes are compared apart from the two names, because p.ssid holds encoded bytes: for
    // CAFÉ€ they are 43 41 46 C9 80, five bytes for five characters.
    EXPECT_EQ(p.ssid, QByteArray::fromHex(GetParam().hex));
    EXPECT_EQ(p.connectionType, "ESS");
    EXPECT_EQ(p.connectionMode, "manual");
    EXPECT_EQ(p.authentication, "open");
    EXPECT_EQ(p.encryption, "none");
    EXPECT_FALSE(p.useOneX);
    EXPECT_FALSE(p.macRandomization);
}

// The last case has exactly 32 characters, the longest SSID accepted; the refusal test below uses
// 33.
INSTANTIATE_TEST_SUITE_P(
    Ssids, ProfileRoundTrip,
    ::testing::Values(RoundTripCase{u"PLATE_SVR_3", "504C4154455F5356525F33"},
                      // Above 127: the ANSI byte (É is C9), in a file without an encoding declaration.
                      RoundTripCase{u"CAFÉ€", "434146C980"},
                      // Markup characters are escaped, not taken as elements.
                      RoundTripCase{u"A<B>&\"'", "413C423E262227"},
                      RoundTripCase{u"12345678901234567890123456789012",
                                    "3132333435363738393031323334353637383930"
                                    "313233343536373839303132"}));

TEST(ProfileXml, RefusesWhatCannotBeAnSsid) {
    // In order: an empty name, 33 characters, a line feed, a tab, a letter that Windows-1252
    // lacks, and a C1 control character.
    for (const QString& ssid :
         {QString(), QStringLiteral("123456789012345678901234567890123"), QStringLiteral("A\nB"),
          QStringLiteral("TAB\t"), QStringLiteral("ΩMEGA"), QStringLiteral("C1\u0081")}) {
        // The predicate and the writer are both checked, so that a name refused by one cannot slip
        // through the other.
        EXPECT_FALSE(IsValidSsid(ssid)) << ssid.toStdString();
        EXPECT_THROW(ProfileXml(ssid), WlanProfileError) << ssid.toStdString();
    }
    EXPECT_TRUE(IsValidSsid(QStringLiteral("PLATE SVR 1")));
}

TEST(ProfileXml, CorruptFilesGiveClearErrors) {
    const QByteArray good = ProfileXml(QStringLiteral("PLATE_SVR_1"));
    QByteArray badHex = good;
    // Z is no hex digit, yet the length stays even, so only a check of the digits can catch it.
    // QByteArray::fromHex skips such characters without an error.
    badHex.replace("504C", "5Z4C");
    QByteArray oddHex = good;
    // Dropping one digit leaves 21 of the 22, so the last byte is incomplete.
    oddHex.replace("504C", "504");
    QByteArray noName = good;
    // The pattern includes the following SSIDConfig line, so only the profile's own name goes and
    // the one inside SSID stays. It depends on the writer's CR LF line ends.
    noName.replace("<name>PLATE_SVR_1</name>\r\n<SSIDConfig>", "<SSIDConfig>");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"cut", good.left(good.size() / 2)},
        {"other root", "<?xml version=\"1.0\"?>\r\n<profile><name>X</name></profile>\r\n"},
        {"root without the namespace", "<WLANProfile><name>X</name></WLANProfile>"},
        {"bad hex", badHex},
        {"odd hex", oddHex},
        {"no name", noName},
        {"no SSID",
         "<WLANProfile xmlns=\"http://www.microsoft.com/networking/WLAN/profile/v1\"><name>X</name>"
         "</WLANProfile>"},
        {"SSID too long",
         "<WLANProfile xmlns=\"http://www.microsoft.com/networking/WLAN/profile/v1\"><name>X</name>"
         "<SSIDConfig><SSID><hex>" +
             QByteArray(66, 'A') + "</hex></SSID></SSIDConfig></WLANProfile>"},
    };
    // EXPECT_THROW lets the loop go on after a failure, so one run reports each bad case by its
    // label.
    for (const auto& c : cases)
        EXPECT_THROW(ReadProfileXml(c.bytes), WlanProfileError) << c.what;
}

} // namespace
