// Run by install_test.sh from the bin/ folder of an installed program (cmake --install into a
// temporary DESTDIR), with a new, empty program folder: the program's pictures, help pages and
// sounds are found in the installed share/vantri folder, and the program folder keeps only
// the user's settings.
#include "app/dialogs/shareddialogs.h"
#include "app/records/patient.h"
#include "app/shell/about.h"
#include "app/shell/startup.h"
#include "model/globals.h"
#include "model/overlays.h"
#include "platform/libxlsxwriter.h"
#include "platform/libzip.h"
#include "platform/mediamodule.h"
#include "platform/spreadsheet.h"
#include "results/openmeasurement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString Canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        shared = Canonical(QCoreApplication::applicationDirPath() + "/../share/vantri");
        ASSERT_FALSE(shared.isEmpty()) << "run from the bin/ folder of an installed program";
        ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/pepites"));
        InitRunGlobals();
    }
    // True when `file` lies in the installed share/vantri folder.
    bool Installed(const QString& file) const {
        const QString c = Canonical(file);
        return !c.isEmpty() && c.startsWith(shared + "/");
    }
    QString shared;
};

TEST_F(InstalledProgram, FindsItsFilesInTheShareFolder) {
    ASSERT_FALSE(QFileInfo::exists(ExePath + "pepites")) << "the program folder must start new";
    TVantriStartup startup(OpenMeasurement());
    startup.CreateSettingsFiles();
    EXPECT_EQ(Canonical(ProgramFilesFolder()), shared);

    // The splash window shows the installed picture.
    {
        TF_About about(nullptr);
        ASSERT_NE(about.Image, nullptr);
        EXPECT_FALSE(about.Image->pixmap().isNull()) << "splash picture not found";
    }
    EXPECT_FALSE(LoadPepite(QStringLiteral("MarchePG.png")).isNull());
    for (const char* picture :
         {"pepites/splash.png", "pepites/FPI_1.bmp", "pepites/piedv0.png", "pepites/picto"})
        EXPECT_TRUE(Installed(ProgramFile(QLatin1String(picture)))) << picture;
    for (const char* sound : {"AlarmAnt.wav", "AlarmLat.wav"})
        EXPECT_TRUE(Installed(ProgramFile(QLatin1String(sound)))) << sound;
    for (auto [kind, language] : {std::pair{tFPI, 5}, std::pair{tCPEI, 1}, std::pair{tBESSOU, 6}})
        EXPECT_TRUE(Installed(TfmHelp::PageFileName(kind, language))) << kind << " " << language;

    // Nothing of the program's own files is copied into the user's program folder.
    const QStringList kept = QDir(ExePath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_FALSE(kept.contains("pepites")) << kept.join(' ').toStdString();
    EXPECT_TRUE(QDir(ExePath).entryList({"*.html", "*.wav"}, QDir::Files).isEmpty())
        << kept.join(' ').toStdString();
}

TEST_F(InstalledProgram, CopiesInTheProgramFolderComeFirst) {
    // A program folder of an earlier installation keeps its own copies, which win.
    ASSERT_TRUE(QDir(ExePath).mkpath("pepites"));
    ASSERT_TRUE(QFile::copy(shared + "/pepites/splash.png", ExePath + "pepites/splash.png"));
    EXPECT_EQ(ProgramFile("pepites/splash.png"), ExePath + "pepites/splash.png");
    EXPECT_TRUE(Installed(ProgramFile("pepites/FPI_1.bmp")));
    // A file that neither has is named in the program folder, where it is said to be missing.
    EXPECT_EQ(ProgramFile("pepites/none.png"), ExePath + "pepites/none.png");
    QDir(ExePath + "pepites").removeRecursively();
}

// Qt Multimedia's module is found in the installed library folder (lib/<multiarch>/vantri), and plays the
// installed alarm sounds.
TEST_F(InstalledProgram, LoadsItsMediaModuleFromTheLibFolder) {
    ASSERT_TRUE(platform::media::Problem().isEmpty()) << platform::media::Problem().toStdString();
    platform::media::TModule* module = platform::media::Module();
    ASSERT_NE(module, nullptr);
    std::unique_ptr<platform::media::TSound> sound = module->MakeSound();
    sound->SetSource(QUrl::fromLocalFile(ProgramFile("AlarmAnt.wav")));
    using TStatus = platform::media::TSound::TStatus;
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound->Status() == TStatus::Ready; }, 10000));
}

// The libraries the program loads at their first use are found on the installed machine by
// the versioned names the build recorded: a workbook is written and read back (libxlsxwriter,
// libzip), a QR code drawn (libqrencode).
TEST_F(InstalledProgram, LoadsItsLibrariesAtTheirFirstUse) {
    try {
        Libzip();
        Libxlsxwriter();
    } catch (const platform::TSystemLibraryMissing& missing) {
        FAIL() << missing.what();
    }
    EXPECT_TRUE(SpreadsheetWriterAvailable());
    TWorkbook book;
    book.AddSheet(QStringLiteral("Mesures")).SetCell(1, 1, 42.0);
    const QString file = ExePath + QStringLiteral("probe.xlsx");
    book.Save(file);
    const TWorkbook read = TWorkbook::Load(file);
    EXPECT_EQ(read.Sheet(1).Cell(1, 1), TCellValue(42.0));
    QFile::remove(file);
    EXPECT_FALSE(QRCodeBitmap(QStringLiteral("Vantri")).isNull());
}

} // namespace
