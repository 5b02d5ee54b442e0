// The export files byte for byte: matrices, APD files, the patient information file (read back
// by the INI class), and the small rules of the recipe.
#include "exchange/exportfiles.h"
#include "exchange/kxexport.h"
#include "model/inifile.h"
#include "model/sample.h"
#include "model/samplelist.h"
#include "model/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// A 6 x 4 image (columns x rows) with a few loaded cells and one below the noise threshold.
TSample SmallImage() {
    TSample s;
    s.SetBuffer(6, 4, 7.62f, 7.62f);
    // row 1: columns 1 and 2; row 2: column 4 (right half); a 3 at (0, 3) below the threshold
    s.Buffer[1 + 1 * 6] = 20;
    s.Buffer[2 + 1 * 6] = 200;
    s.Buffer[4 + 2 * 6] = 90;
    s.Buffer[0 + 3 * 6] = 3;
    return s;
}

class ExportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        CurFilter = 5;
        InitDecimalSeparator(QLocale::c());
    }
};

TEST_F(ExportFiles, StaticMatrixLayouts) {
    const TSample s = SmallImage();
    // Decimal: the header line, then each row with a comma after every cell and CR CR LF; the
    // cell under the threshold is 0.
    EXPECT_EQ(ImageMatrixBytes(s, fmDECIMAL, true), QByteArray("Frame 0 (0.0)\r\n"
                                                               "0,0,0,0,0,0,\r\r\n"
                                                               "0,20,200,0,0,0,\r\r\n"
                                                               "0,0,0,0,90,0,\r\r\n"
                                                               "0,0,0,0,0,0,\r\r\n"));
    // One byte per cell, no header, no line break.
    QByteArray ascii(24, '\0');
    ascii[7] = char(20);
    ascii[8] = char(200);
    ascii[16] = char(90);
    EXPECT_EQ(ImageMatrixBytes(s, fmASCII, false), ascii);
    EXPECT_EQ(ImageMatrixBytes(s, fmDECIMAL_TAB, false).left(16), QByteArray("0\t0\t0\t0\t0\t0\t\r\r\n0"));
}

TEST_F(ExportFiles, RecordingMatrixFramesAt50Hz) {
    TSampleList list;
    list.Freq = 50;
    for (int i = 0; i < 2; ++i) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(2, 1, 8, 8);
        s->Buffer[1] = std::uint8_t(10 + i);
        list.Add(std::move(s));
    }
    EXPECT_EQ(RecordingMatrixBytes(list, fmDECIMAL),
              QByteArray("Frame 0 (0.0)\r\n0,10,\r\r\n\r\nFrame 1 (20.0)\r\n0,11,\r\r\n\r\n"));
    InitDecimalSeparator(QLocale(QLocale::French, QLocale::France));
    EXPECT_TRUE(RecordingMatrixBytes(list, fmDECIMAL).contains("Frame 1 (20,0)"));
}

TEST_F(ExportFiles, StaticApdOfTheRightFoot) {
    const TSample s = SmallImage();
    // Right half: only the cell (4, 2); with the margin the rectangle is rows 1..3, columns
    // 3..5, and the block reaches one row and one column further (the column outside the
    // image is written 0).
    const TApdBlock block = ApdBlockOf(s, tfRight, false);
    EXPECT_EQ(block, (TApdBlock{1, 4, 3, 4}));
    TApdFile f;
    f.FootSide = QLatin1Char('R');
    f.Plate = {6, 4, 7.62f, 7.62f};
    f.MaxImage = &s;
    f.Block = block;
    TApdCustomer c;
    c.FirstName = QStringLiteral("MARTIN");
    c.LastName = QStringLiteral("Léa");
    c.Sex = QStringLiteral("female");
    c.ShoeSize = QStringLiteral("38");
    const QByteArray bytes = ApdBytes(f, c, QDateTime(QDate(2026, 3, 7), QTime(9, 4, 5)));
    EXPECT_EQ(bytes, QByteArray("[General]\r\ndescription=Importfile\r\nSource=\r\nApdVersion=2.00\r\n"
                                "Date=07-03-2026\r\nTime=09:04:05\r\nUnitDistance=mm\r\nUnitPressure=\r\n"
                                "UnitTime=ms\r\n\r\n"
                                "[Customer]\r\nSpeakTo=\r\nAcadDegree=\r\nFirstName=MARTIN\r\nLastName=L\xE9"
                                "a\r\nBirthDay=\r\nSex=female\r\nStreet=\r\nCity=\r\nZIPCode=\r\nCountry=\r\n"
                                "Remark=\r\nFootSide=R\r\nSize=38\r\n\r\n"
                                "[Technical]\r\nMinIdx=0\r\nMaxIdx=0\r\nMaxSensorsX=6\r\nMaxSensorsY=4\r\n"
                                "StartSensX=1\r\nStartSensY=3\r\nSensCountX=4\r\nSensCountY=4\r\nLDistX=8\r\n"
                                "LDistY=8\r\n\r\n\r\n"
                                "[Data]\r\n"
                                "0\t0\t0\t0\t\r\n"
                                "0\t90\t0\t0\t\r\n"
                                "0\t0\t0\t0\t\r\n"
                                "0\t0\t0\t0\t\r\n\r\n"));
}

TEST_F(ExportFiles, ApdOfARecordingKeepsRawValuesAndRefusesRateZero) {
    TSampleList list;
    TSample s = SmallImage();
    for (int i = 0; i < 2; ++i)
        list.Add(std::make_unique<TSample>(s));
    TApdFile f;
    f.Recording = true;
    f.Frequency = 100;
    f.MaxIdx = list.Count();
    f.Plate = {6, 4, 8, 8};
    f.MaxImage = &s;
    f.Frames = {list.Samples[0].get(), list.Samples[1].get()};
    f.Block = ApdBlockOf(s, tfTwice, false);
    // Whole image: rows 1..2 and columns 1..4 with the margin rows 0..3, columns 0..5; the
    // block reaches one past (rows 0..4, columns 0..6), outside cells 0.
    EXPECT_EQ(f.Block, (TApdBlock{0, 5, 0, 7}));
    const QByteArray bytes = ApdBytes(f, {}, QDateTime::currentDateTime());
    EXPECT_TRUE(bytes.contains("[Technical]\r\nTimeDiff=10.0\r\nMinIdx=1\r\nMaxIdx=2\r\n"));
    EXPECT_TRUE(bytes.contains("[Data2]\r\n"));
    EXPECT_FALSE(bytes.contains("[Data3]"));
    // The cell under the threshold keeps its raw value in the block.
    EXPECT_TRUE(bytes.contains("3\t0\t0\t0\t0\t0\t0\t\r\n"));
    f.Frequency = 0;
    EXPECT_THROW(ApdBytes(f, {}, QDateTime::currentDateTime()), ExportFileError);
}

TEST_F(ExportFiles, WalkwayFootprintBlockIsTheUsefulRectangle) {
    const TSample s = SmallImage();
    // Useful rectangle rows 1..2, columns 1..4; the last row and column taken off: rows 1..1,
    // columns 1..3; the block then reaches one further: rows 1..2, columns 1..4.
    EXPECT_EQ(ApdBlockOf(s, tfTwice, true), (TApdBlock{1, 2, 1, 4}));
}

TEST_F(ExportFiles, PatientInformationFileKeysAndValues) {
    QTemporaryDir dir;
    const QString name = dir.filePath("p.ini");
    TExportRecord r;
    r.PatientId = "12";
    r.Nom = "MARTIN";
    r.Prenom = "Léa";
    r.Sexe = "m";
    r.PatientNote = "line one\nline two";
    r.ExamId = "3";
    r.MeasurementId = "7";
    r.PlateCode = 1515;
    r.VideoLeft = "/movies/media7l.avi";
    codeDistrib = 64;
    WritePatientInfo(name, r, false);
    const TIniFile ini(name);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Patient", "Exam", "Measurement"}));
    EXPECT_EQ(ini.ReadSection("Patient"),
              (QStringList{"PatientId", "UniqId", "FirstName", "LastName", "BirthDate", "Sex", "Weight",
                           "Height", "ShoeSize", "Address", "ZipCode", "City", "Note"}));
    // The family name stands under FirstName, as the peers read it.
    EXPECT_EQ(ini.ReadString("Patient", "FirstName", {}), "MARTIN");
    EXPECT_EQ(ini.ReadString("Patient", "LastName", {}), "Léa");
    EXPECT_EQ(ini.ReadString("Patient", "Sex", {}), "male");
    EXPECT_EQ(ini.ReadString("Patient", "Note", {}), "line one line two");
    EXPECT_EQ(ini.ReadString("Measurement", "NbSensorsX", {}), "48");
    EXPECT_EQ(ini.ReadString("Measurement", "VideoLeft", {}), "/movies/media7l.avi");
    EXPECT_FALSE(ini.ValueExists("Measurement", "VideoRight"));

    // The next measurement without video: no video key of the previous one stays.
    r.VideoLeft.clear();
    r.Sexe.clear();
    WritePatientInfo(name, r, false);
    EXPECT_FALSE(ini.ValueExists("Measurement", "VideoLeft"));
    EXPECT_EQ(ini.ReadString("Patient", "Sex", {}), "unknown");

    // French keys.
    const QByteArray french = PatientInfoBytes(r, true);
    EXPECT_TRUE(french.startsWith("[Patient]\r\nPatientId=12\r\nCleUnique=\r\nNom=MARTIN\r\nPrenom=L\xE9"
                                  "a\r\n"))
        << french.left(80).toStdString();
}

TEST_F(ExportFiles, SexOfThePatientFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"M", "male"}, {"m", "male"}, {"F", "female"}, {"", "unknown"}, {"X", "unknown"}};
    for (const auto& [sexe, text] : cases)
        EXPECT_EQ(SexText(QString::fromLatin1(sexe)), QString::fromLatin1(text)) << sexe;
}

TEST_F(ExportFiles, PlatePitchWrittenFromTheSinglePrecisionValue) {
    QTemporaryDir dir;
    TExportRecord r;
    r.PlateCode = 1370; // 7.8 mm pitch, held in single precision
    WritePatientInfo(dir.filePath("a.ini"), r, false);
    const TIniFile ini(dir.filePath("a.ini"));
    EXPECT_EQ(ini.ReadString("Measurement", "SizeSensorX", {}), "7.80000019073486");
    EXPECT_EQ(ini.ReadString("Measurement", "SizeSensorY", {}), "7.80000019073486");
}

// --- Recipe rules ---------------------------------------------------------------------------------

TEST(ExportRecipe, ResolutionAndImageRange) {
    EXPECT_EQ(RecipeResolution(std::nullopt), 400);
    EXPECT_EQ(RecipeResolution(QString("1201")), 400);
    EXPECT_EQ(RecipeResolution(QString("1200")), 1200);
    EXPECT_EQ(RecipeResolution(QString("640")), 640);
    EXPECT_EQ(RecipeResolution(QString("-5")), 400);
    EXPECT_EQ(RecipeResolution(QString("abc")), 400);
    EXPECT_EQ(RecipeImageRange(QString("all"), 3), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(RecipeImageRange(QString("0"), 3), (std::vector<int>{4}));
    EXPECT_EQ(RecipeImageRange(QString("9"), 3), (std::vector<int>{4}));
    EXPECT_EQ(RecipeImageRange(QString("2"), 3), (std::vector<int>{2}));
    EXPECT_EQ(RecipeImageRange(std::nullopt, 3), (std::vector<int>{4}));
    EXPECT_EQ(ImageNumberSuffix(7, 20), "_007");
    EXPECT_EQ(ImageNumberSuffix(1250, 2000), "_1250");
    EXPECT_EQ(ImageNumberSuffix(4, 3), "");
    EXPECT_EQ(TimePrefix(QTime(14, 30, 52)), "143052");
    EXPECT_EQ(TimePrefix(QTime()), "010203");
}

TEST(ExportRecipe, ItemsNotifyAndConfiguration) {
    const TExportRecipe r = ParseExportRecipe(R"(<?xml version="1.0"?>
<recipe>
  <configuration>
    <destination_path>/somewhere</destination_path>
    <file_struct>date_patient_name</file_struct>
    <notify msgid="1234" application="Cad"/>
    <delete>root</delete>
  </configuration>
  <comment>no attributes</comment>
  <item name="dynamic iso" enable="1"><file_ext>bmp</file_ext><x_res>1201</x_res><img_number>all</img_number></item>
  <item name="static patient" enable="1"/>
  <item name="static carto" enable="0"/>
  <item name="posturo carto"/>
</recipe>)");
    EXPECT_EQ(r.RootElement, "recipe");
    EXPECT_EQ(r.ChildCount, 6);
    EXPECT_EQ(r.DestinationPath, QString("/somewhere"));
    EXPECT_EQ(r.FileStruct, "date_patient_name");
    EXPECT_EQ(r.Delete, "root");
    // msgid first and application second: a notify element, but an empty text that matches
    // nothing and message 0.
    EXPECT_TRUE(r.HasNotify);
    EXPECT_EQ(r.NotifyApplication, "");
    EXPECT_EQ(r.MsgId, 0);
    ASSERT_EQ(r.Items.size(), 4u);
    EXPECT_EQ(r.Items[0].Position, 2);
    EXPECT_EQ(r.Items[0].FileExt, "bmp");
    EXPECT_EQ(r.Items[0].ImgNumber, QString("all"));
    EXPECT_TRUE(ItemSelected(r.Items[0], "dynamic"));
    EXPECT_FALSE(ItemSelected(r.Items[0], "static"));
    // "static patient" counts in a dynamic run; disabled or enable-less items never.
    EXPECT_TRUE(ItemSelected(r.Items[1], "dynamic"));
    EXPECT_FALSE(ItemSelected(r.Items[2], "static"));
    EXPECT_FALSE(ItemSelected(r.Items[3], "posturo"));
    EXPECT_THROW(ParseExportRecipe("<recipe><item name='x'></recipe>"), RecipeError);
    EXPECT_THROW(ParseExportRecipe(""), RecipeError);
}

TEST(ExportRecipe, SafeFolderNames) {
    const std::pair<const char*, const char*> cases[] = {{"MARTIN_Lea", "MARTIN_Lea"},
                                                         {"../../etc", "_.._etc"},
                                                         {"..", "_"},
                                                         {"C:\\Windows", "C__Windows"},
                                                         {"/abs/path", "_abs_path"},
                                                         {"a/b\\c", "a_b_c"},
                                                         {".hidden", "hidden"},
                                                         {"", "_"},
                                                         {"name.", "name"},
                                                         {"x\ny", "x_y"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SafeFolderName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

} // namespace
