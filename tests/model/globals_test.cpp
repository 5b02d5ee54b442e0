/*
 * Checks the start values of the run's globals, the program folder taken from VANTRI_HOME, and the
 * registered message identifiers, which a second process must see with the same values.
 */
#include "model/globals.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

// These expectations hold as long as no earlier test in this process has changed the globals.
TEST(RunGlobals, InitialValuesBeforeAnySettings) {
    EXPECT_EQ(CurFilter, 5);
    EXPECT_EQ(globalDrawMode, DrawModeNormal);
    EXPECT_EQ(RayMin, 1);
    EXPECT_EQ(codeDistrib, -1);
    EXPECT_TRUE(needCalibration);
}

TEST(RunGlobals, InitSetsTheProgramFolderFromVantriHome) {
    InitRunGlobals();
    EXPECT_EQ(ExePath, QDir(qEnvironmentVariable("VANTRI_HOME")).absolutePath() + "/");
    EXPECT_EQ(CurFilter, 5);
}

TEST(RunGlobals, TwoProgramsGetTheSameMessageIdentifiers) {
    ASSERT_EQ(registerSynchroMessages(), 1);
    const QList<std::uint32_t> ours{WM_QZ_StartAcqui, WM_QZ_StopAcqui, WM_QZ_1stImpact, WM_QZ_StartExeVid,
                                    WM_QZ_StopExeVid};
    EXPECT_EQ(QSet<std::uint32_t>(ours.begin(), ours.end()).size(), 5) << "five distinct identifiers";
    for (std::uint32_t id : ours) {
        EXPECT_GE(id, 0xC000u);
        EXPECT_LE(id, 0xFFFFu);
    }

    QProcess other;
    other.start(QStringLiteral(MSGID_PROBE), {});
    ASSERT_TRUE(other.waitForFinished(10000));
    // The split needs single spaces: two in a row would add an empty element and fail the count.
    const QList<QByteArray> theirs = other.readAllStandardOutput().trimmed().split(' ');
    ASSERT_EQ(theirs.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(theirs[i].toUInt(), ours[i]) << i;
}
