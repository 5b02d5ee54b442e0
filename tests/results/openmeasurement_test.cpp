// The owner of the open measurement: each kind answers through its own accessor only, a
// measurement handed over becomes the open one, and nothing open is an error, not a crash.
#include "results/openmeasurement.h"

#include <gtest/gtest.h>

namespace {

// One row of the suite: the type code given to InitFromType and, for each accessor, whether it
// must answer. Every row listed below sets exactly one flag, and the choice of the typed pointer
// in the test relies on that, since it falls through to Running() when no other flag is set.
struct KindCase {
    const char* code;
    bool statique, dynamique, posture, walkway, running;
};

class OpenMeasurementKinds : public ::testing::TestWithParam<KindCase> {
protected:
    // Every call of OpenMeasurement() reaches the same owner, so a case must not leave its
    // measurement open for the next one, even when an assertion stopped it early.
    void TearDown() override { OpenMeasurement().Clear(); }
};

TEST_P(OpenMeasurementKinds, OnlyTheAccessorOfTheKindAnswers) {
    const KindCase k = GetParam();
    TOpenMeasurement& open = OpenMeasurement();
    open.InitFromType(k.code);
    ASSERT_TRUE(open.IsOpen());
    EXPECT_EQ(open.Code(), QString::fromLatin1(k.code));
    EXPECT_EQ(open.Static() != nullptr, k.statique);
    EXPECT_EQ(open.Dynamic() != nullptr, k.dynamique);
    EXPECT_EQ(open.Posture() != nullptr, k.posture);
    EXPECT_EQ(open.Walkway() != nullptr, k.walkway);
    EXPECT_EQ(open.Running() != nullptr, k.running);
    // The typed answer is the open measurement itself.
    const void* typed = k.statique    ? static_cast<void*>(open.Static())
                        : k.dynamique ? static_cast<void*>(open.Dynamic())
                        : k.posture   ? static_cast<void*>(open.Posture())
                        : k.walkway   ? static_cast<void*>(open.Walkway())
                                      : static_cast<void*>(open.Running());
    // The accessors return pointers of different classes, so the comparison is made on the bare
    // address.
    EXPECT_EQ(typed, static_cast<void*>(open.Get()));

    open.Clear();
    EXPECT_FALSE(open.IsOpen());
    EXPECT_TRUE(open.Code().isEmpty());
    EXPECT_EQ(open.Static(), nullptr);
    EXPECT_EQ(open.Dynamic(), nullptr);
    EXPECT_EQ(open.Posture(), nullptr);
    EXPECT_EQ(open.Walkway(), nullptr);
    EXPECT_EQ(open.Running(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, OpenMeasurementKinds,
                         ::testing::Values(KindCase{"S", true, false, false, false, false},
                                           KindCase{"D", false, true, false, false, false},
                                           KindCase{"P", false, false, true, false, false},
                                           KindCase{"T", false, false, false, true, false},
                                           KindCase{"R", false, false, false, false, true}));

TEST(OpenMeasurement, InstallTakesTheMeasurementAndItsKind) {
    auto acq = TgAcquisition::Create("P");
    // The address is noted before the move, after which acq is empty. It only serves to prove
    // identity; the owner holds the object from then on.
    TAcquisition* given = acq.get();
    OpenMeasurement().Install(std::move(acq));
    EXPECT_EQ(OpenMeasurement().Get(), given);
    EXPECT_EQ(static_cast<TAcquisition*>(OpenMeasurement().Posture()), given);
    // Installing null closes what was open, so this test also leaves nothing behind.
    OpenMeasurement().Install(nullptr);
    EXPECT_FALSE(OpenMeasurement().IsOpen());
}

TEST(OpenMeasurement, NothingOpenIsAnError) {
    OpenMeasurement().Clear();
    // The table pointer is global: it is saved, emptied for the calls below and put back at the
    // end. EXPECT_THROW does not leave the test on failure, so the restoring line is still
    // reached.
    TDataRow* saved = gTblAcquisition;
    gTblAcquisition = nullptr;
    EXPECT_THROW(OpenMeasurement().SaveToDB(), std::runtime_error);
    EXPECT_THROW(OpenMeasurement().LoadFromDB(), std::runtime_error);
    EXPECT_THROW(OpenMeasurement().InitFromDB(), std::runtime_error); // no measurement table
    EXPECT_FALSE(OpenMeasurement().IsOpen());
    gTblAcquisition = saved;
}

} // namespace
