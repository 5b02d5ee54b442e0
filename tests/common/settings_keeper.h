#pragma once
// Every entry of the settings registry and every value of the run object put back after each
// test as they were before it, and after each test suite as they were before the suite (what its
// SetUpTestSuite set), so that no test leaves a setting or a value of the run behind for the
// next one, whichever order they run in and however many run in one process. The shared test
// main installs it in every suite that links the model.
#include "model/runstate.h"
#include "model/settingsregistry.h"

#include <gtest/gtest.h>

#include <optional>

class TSettingsKeeper : public ::testing::EmptyTestEventListener {
public:
    // Appends a keeper to the listeners of the run (which own it).
    static void Install() { ::testing::UnitTest::GetInstance()->listeners().Append(new TSettingsKeeper); }

    void OnTestSuiteStart(const ::testing::TestSuite&) override { suite_.emplace(); }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { suite_.reset(); }
    void OnTestStart(const ::testing::TestInfo&) override { test_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { test_.reset(); }

private:
    struct TKept {
        ScopedRunState run;
        ScopedSettings settings;
    };
    std::optional<TKept> suite_, test_;
};
