/*
 * Checks how the arguments of the Wi-Fi tool become a start mode and its values, with neither a
 * window nor a file. The cut at the equals sign and the password check are tried on their own
 * first; a table of argument lists then goes through ParseCommandLine, each row also fixing the
 * fields that must keep their defaults. The last tests hold the card name of the automatic mode
 * and the usage lines.
 */
#include "print_qstring.h"
#include "wificfg/cmdline.h"

#include <gtest/gtest.h>

namespace {

// Only the first equals sign cuts, so a value may hold others. Without any sign the whole text
// comes back, which is why the lone argument "profile" gives the SSID "PROFILE" in the table
// below.
TEST(CommandLine, ValueAfterTheFirstEquals) {
    EXPECT_EQ(ValueAfterEquals("profile=a=b"), "a=b");
    EXPECT_EQ(ValueAfterEquals("profile="), "");
    EXPECT_EQ(ValueAfterEquals("profile"), "profile");
}

// An empty password passes, and the underscore, the dot and accented letters are among the refused
// characters.
TEST(CommandLine, PasswordCharacters) {
    EXPECT_TRUE(IsValidPassword(""));
    EXPECT_TRUE(IsValidPassword("#&*+-/09=@AZaz{}"));
    for (const char16_t* bad :
         {u"a b", u"a.b", u"a!", u"a\"", u"a\t", u"mot_de_passe", u"caf\u00e9", u"a;b", u"$(x)"})
        EXPECT_FALSE(IsValidPassword(QString::fromUtf16(bad))) << QString::fromUtf16(bad).toStdString();
}

struct Case {
    QStringList args;
    TStartMode mode;
    QString ssid;
    QString folder;
    bool hasFolder;
    bool passwordValid;
    QString svrName;
    // GoogleTest finds this function by argument lookup and names a failing row by its arguments.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.args.join(' ').toStdString(); }
};

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, ModeAndValues) {
    const Case& c = GetParam();
    const TCommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.mode, c.mode);
    EXPECT_EQ(cl.ssid, c.ssid);
    EXPECT_EQ(cl.hasFolder, c.hasFolder);
    EXPECT_EQ(cl.folder, c.folder);
    EXPECT_EQ(cl.passwordValid, c.passwordValid);
    EXPECT_EQ(cl.svrName, c.svrName);
}

using M = TStartMode;
// "profile" and "svr=" need not begin the first argument, whereas "auto" must be the whole of it.
// The server name is what follows "svr=", not the first equals sign: "profile=svr=x" gives "x". An
// unrecognised "PWD=a b" leaves passwordValid true in spite of its space.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineCases,
    ::testing::Values(Case{{}, M::Interactive, "", "", false, true, ""},
                      // The main program's call: SSID upper case, folder with its case.
                      Case{{"profile=plate_svr_2", "path=/opt/App/"},
                           M::Profile,
                           "PLATE_SVR_2",
                           "/opt/App/",
                           true,
                           true,
                           ""},
                      Case{{"PROFILE=Plate_Svr_5"}, M::Profile, "PLATE_SVR_5", "", false, true, ""},
                      Case{{"myprofile=x"}, M::Profile, "X", "", false, true, ""},
                      Case{{"profile"}, M::Profile, "PROFILE", "", false, true, ""},
                      Case{{"profile=caf\u00e9"}, M::Profile, "CAF\u00c9", "", false, true, ""},
                      // Only the first argument is lower-cased: "PATH" and "PWD" are not recognised.
                      Case{{"profile=a", "PATH=/x"}, M::Profile, "A", "", false, true, ""},
                      Case{{"profile=a", "/x"}, M::Profile, "A", "", false, true, ""},
                      Case{{"profile=a", "path=/x", "pwd=a b"}, M::Profile, "A", "/x", true, false, ""},
                      Case{{"profile=a", "path=/x", "pwd=a.b"}, M::Profile, "A", "/x", true, false, ""},
                      Case{{"profile=a", "path=/x", "PWD=a b"}, M::Profile, "A", "/x", true, true, ""},
                      Case{{"profile=a", "path=/x", "pwd=Ab12#"}, M::Profile, "A", "/x", true, true, ""},
                      Case{{"svr=Plate_Svr_7"}, M::AlternativeServer, "", "", false, true, "plate_svr_7"},
                      Case{{"xsvr=a=b"}, M::AlternativeServer, "", "", false, true, "a=b"},
                      // svr= is tested before profile.
                      Case{{"profile=svr=x"}, M::AlternativeServer, "", "", false, true, "x"},
                      Case{{"AUTO"}, M::Automatic, "", "", false, true, ""},
                      Case{{"autox"}, M::Interactive, "", "", false, true, ""},
                      Case{{"?"}, M::Usage, "", "", false, true, ""},
                      Case{{"test"}, M::Interactive, "", "", false, true, ""}));

// A second argument replaces the built-in card name and keeps its case.
TEST(CommandLine, AutomaticKeepsTheCardName) {
    EXPECT_EQ(ParseCommandLine({"auto"}).cardName, "wna3100m");
    EXPECT_EQ(ParseCommandLine({"auto", "MyCard"}).cardName, "MyCard");
}

TEST(CommandLine, UsageText) {
    const QStringList usage = UsageText();
    // Fatal, because the lines are then read by index.
    ASSERT_EQ(usage.size(), 5);
    EXPECT_TRUE(usage[0].startsWith("qzWifiCfg V1.62- "));
    EXPECT_EQ(usage[1], "qzwificfg\" - manual mode to connect to PLATE_SVR_0");
    EXPECT_EQ(usage[4], "qzwificfg profile=\"profile name\" - create a profile.xml file");
}

} // namespace
