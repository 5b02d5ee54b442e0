/*
 * Fixes the rules of TIniFile for finding sections and keys, turning text into values, and
 * choosing the bytes that a write leaves behind. The tests put raw bytes into a file or start
 * without one, then work through TIniFile and look at the values read or at the file itself. An
 * object normally follows the file on disk. After Hold it answers from a single reading until it
 * writes, which makes the order of Hold and of other writers matter.
 */
#include "model/inifile.h"
#include "model/textcodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The temporary folder is a member, so each test starts with an empty one and it is removed
// afterwards.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("test.ini")); }
    void writeBytes(const QByteArray& bytes) {
        QFile f(path());
        // On failure ASSERT_TRUE leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const {
        QFile f(path());
        // A missing file and an empty one look the same to the caller.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated) {
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("Main", "Language", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("Main", "Language", 5), 5);
    EXPECT_TRUE(ini.ReadBool("Main", "OneShot", true));
    EXPECT_FALSE(ini.SectionExists("Main"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, NamesIgnoreLetterCaseAndTheFirstOccurrenceWins) {
    // The spaces around the name and the value are dropped. The second Language and the second
    // [main] are duplicates that must not be seen.
    writeBytes("[MAIN]\r\n  language = 7 \r\nLanguage=9\r\n[main]\r\nCharset=3\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("Main", "LANGUAGE", 5), 7);
    EXPECT_EQ(ini.ReadInteger("Main", "Charset", -1), -1) << "a repeated section is not read";
    EXPECT_EQ(ini.ReadSection("main"), QStringList{"language"});
    EXPECT_EQ(ini.ReadSections(), QStringList{"MAIN"});
}

TEST_F(IniFileTest, AHeldFileAnswersFromOneReadingUntilItWrites) {
    writeBytes("[Main]\r\nLanguage=7\r\n[Plate]\r\nCarte=1\r\n");
    TIniFile held(path());
    // The file must be held before the other object writes, or the old values would not be the
    // ones kept.
    held.Hold();
    TIniFile other(path());
    other.WriteInteger("Main", "Language", 3);
    other.WriteInteger("Main", "Charset", 2);
    EXPECT_EQ(held.ReadInteger("Main", "Language", -1), 7) << "read as held";
    EXPECT_FALSE(held.ValueExists("Main", "Charset"));
    EXPECT_EQ(held.ReadSection("Main"), QStringList{"Language"});
    EXPECT_EQ(other.ReadInteger("Main", "Language", -1), 3) << "an object that does not hold reads the file";

    // Its own write starts from the file as it is now, and its reads follow the file again.
    held.WriteInteger("Plate", "Carte", 4);
    // Writing the held copy back would have restored Language=7 and lost Charset.
    EXPECT_EQ(bytes(), QByteArray("[Main]\r\nLanguage=3\r\nCharset=2\r\n[Plate]\r\nCarte=4\r\n"));
    other.WriteInteger("Main", "Language", 5);
    EXPECT_EQ(held.ReadInteger("Main", "Language", -1), 5);
}

TEST_F(IniFileTest, AHeldMissingFileReadsAsMissing) {
    TIniFile ini(path());
    // The absence of the file is held too, so a file created afterwards stays unseen.
    ini.Hold();
    writeBytes("[Main]\r\nLanguage=7\r\n");
    EXPECT_EQ(ini.ReadInteger("Main", "Language", 5), 5);
    EXPECT_FALSE(ini.SectionExists("Main"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST_F(IniFileTest, ValuesAsTheIniFunctionsReadThem) {
    writeBytes("; comment=1\n[S]\nb0=0\nb1=1\nb2=-3\nbt=true\nhex=$1F\nhex2=0x10\nneg=-$10\nbig=99999999999\n"
               "q=\"  quoted  \"\nq1='a'\nhalf=\"x\nf=12,5\ng=1.25e2\nnokey\n=empty\n");
    TIniFile ini(path());
    EXPECT_FALSE(ini.ReadBool("S", "b0", true));
    EXPECT_TRUE(ini.ReadBool("S", "b1", false));
    EXPECT_TRUE(ini.ReadBool("S", "b2", false)) << "any integer but 0 is true";
    // The same text is read with both defaults, which shows that the word true itself has no
    // effect.
    EXPECT_FALSE(ini.ReadBool("S", "bt", false)) << "a text that is no integer gives the default";
    EXPECT_TRUE(ini.ReadBool("S", "bt", true));
    // $ and 0x both mark hexadecimal numbers: $1F = 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "hex2", 0), 16);
    EXPECT_EQ(ini.ReadInteger("S", "neg", 0), -16);
    // The number does not fit 32 bits, so the default comes back and not a wrapped value.
    EXPECT_EQ(ini.ReadInteger("S", "big", 4), 4) << "out of range";
    // A matching pair of quotes is removed and the spaces inside it stay. A quote without its
    // partner, as in half, belongs to the value.
    EXPECT_EQ(ini.ReadString("S", "q", ""), "  quoted  ");
    EXPECT_EQ(ini.ReadString("S", "q1", ""), "a");
    EXPECT_EQ(ini.ReadString("S", "half", ""), "\"x");
    // Comma and point both work as decimal separator.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 0), 12.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "g", 0), 125.0);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "q1", 7.5), 7.5);
    EXPECT_FALSE(ini.ValueExists("S", "comment")) << "comment lines are no keys";
    EXPECT_FALSE(ini.ValueExists("S", "nokey"));
}

TEST_F(IniFileTest, WritesKeyByKeyKeepingTheRestOfTheFile) {
    writeBytes("; settings\r\n[Main]\r\nLanguage=5\r\nOneShot=1\r\n\r\n[Options]\r\nVisu3D=0\r\n");
    TIniFile ini(path()); // by hand: TIniFile's own rules of letter case and order are tested
    ini.WriteInteger("MAIN", "language", 7);        // existing key keeps its spelling
    ini.WriteBool("main", "ForceReset", true);      // new key goes after the section's last key
    ini.WriteString("External", "Dir", "C:\\link"); // new section at the end
    // ForceReset stands before the blank line, since it follows the last key and not the end of
    // the section. The comment line and the untouched keys stay as they were.
    EXPECT_EQ(bytes(), QByteArray("; settings\r\n[Main]\r\nLanguage=7\r\nOneShot=1\r\nForceReset=1\r\n\r\n"
                                  "[Options]\r\nVisu3D=0\r\n[External]\r\nDir=C:\\link\r\n"));
    // A second object on the same file sees the writes of the first.
    EXPECT_EQ(TIniFile(path()).ReadInteger("Main", "Language", 0), 7);
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection) {
    writeBytes("[A]\nx=1\ny=2\n[B]\nz=3\n");
    TIniFile ini(path());
    ini.DeleteKey("a", "X");
    // Deleting a key that is not there does nothing and raises no error.
    ini.DeleteKey("a", "missing");
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_EQ(ini.ReadInteger("A", "y", 0), 2);
    ini.EraseSection("A");
    EXPECT_EQ(ini.ReadSections(), QStringList{"B"});
    EXPECT_EQ(ini.ReadInteger("B", "z", 0), 3);
}

TEST_F(IniFileTest, TextIsWindows1252AndRoundTrips) {
    writeBytes("[Cabinet]\nNom=Caf\xE9 \x80\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("Cabinet", "Nom", ""), QString::fromUtf8("Café €"));
    ini.WriteString("Cabinet", "Ville", QString::fromUtf8("Orléans"));
    // The literal is split after \xE9 because the following a is a hexadecimal digit and would be
    // taken into the escape. The single LF line ends have become CR LF through the write.
    EXPECT_EQ(bytes(), QByteArray("[Cabinet]\r\nNom=Caf\xE9 \x80\r\nVille=Orl\xE9"
                                  "ans\r\n"));
    // Undefined code-page bytes survive a round trip.
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 1; i < 256; ++i)
            b.append(char(i));
        return b;
    }();
    // Starts as false, so the call has to set it for the check below to pass.
    bool lossless = false;
    EXPECT_EQ(ToWindows1252(FromWindows1252(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST_F(IniFileTest, TextOutsideTheCodePageSwitchesTheFileToUtf8) {
    TIniFile ini(path());
    ini.WriteString("wifi", "svr_name", "AP-1");
    // These characters have no Windows-1252 code, so the whole file is written again as UTF-8, and
    // the key written earlier must survive that.
    ini.WriteString("Patient", "Nom", QString::fromUtf8("Ωmega 東京"));
    // The UTF-8 byte order mark.
    EXPECT_TRUE(bytes().startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(ini.ReadString("Patient", "Nom", ""), QString::fromUtf8("Ωmega 東京"));
    EXPECT_EQ(ini.ReadString("wifi", "svr_name", ""), "AP-1");
}

TEST_F(IniFileTest, ALineBreakInAValueAddsNoKey) {
    TIniFile ini(path());
    // Written as it stands, this value would start a new section line and add a OneShot key.
    ini.WriteString("Main", "Note", "a\r\n[Main]\r\nOneShot=0");
    EXPECT_TRUE(ini.ReadBool("Main", "OneShot", true));
    EXPECT_EQ(ini.ReadSections(), QStringList{"Main"});
    // CR and LF each become a space, so every break leaves two.
    EXPECT_EQ(ini.ReadString("Main", "Note", ""), "a  [Main]  OneShot=0");
}

TEST_F(IniFileTest, FailedWriteRaisesAndLeavesNothing) {
    TIniFile ini(dir.filePath(QStringLiteral("no/such/folder/x.ini"))); // by hand: a folder that is not there
    // Missing parent folders are not created: the write fails with an exception.
    EXPECT_THROW(ini.WriteInteger("Main", "Language", 7), IniFileError);
    EXPECT_FALSE(QFile::exists(ini.FileName()));
}

TEST_F(IniFileTest, FloatsAreWrittenWithAPoint) {
    TIniFile ini(path());
    ini.WriteFloat("Posturo", "Coef", 0.155);
    // The shortest text that reads back as the same number is stored, not a long binary expansion.
    EXPECT_EQ(ini.ReadString("Posturo", "Coef", ""), "0.155");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Posturo", "Coef", 0), 0.155);
}

} // namespace
