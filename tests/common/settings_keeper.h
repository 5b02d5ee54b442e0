#pragma once
// Every entry of the settings registry put back after each test as it was before it, and after
// each test suite as it was before the suite (what its SetUpTestSuite set), so that no test
// leaves a setting behind for the next one, whichever order they run in and however many run
// in one process. The shared test main installs it in every suite that links the registry.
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
    std::optional<ScopedSettings> suite_, test_;
};
