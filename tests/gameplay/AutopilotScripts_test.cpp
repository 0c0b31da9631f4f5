// The scenario scripts of tests/data/autopilot against the real binary:
// career levels started from their zones and won by the autopilot, with the
// rewards in "SavedGame.json", and the cop and race modes played through to
// the menu.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/Helpers.h"

namespace {

namespace fs = std::filesystem;

class AutopilotScripts : public ::testing::Test {
protected:
    void SetUp() override {
        data = testsupport::MakeTempDir("autopilot");
        ASSERT_FALSE(data.empty());
    }
    void TearDown() override { fs::remove_all(data); }

    int Run(const std::string& script, std::string& transcript) {
        return testsupport::RunTarmac(data, "--headless --script '" TARMAC_TEST_DATA_DIR "/autopilot/" + script + "'",
                                      transcript);
    }
    nlohmann::json Saved() const {
        std::ifstream in(data + "/SavedGame.json");
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }

    std::string data;
};

TEST_F(AutopilotScripts, CareerLevelsAreWonFromTheirZonesAndTheRewardsReachTheProgressFile) {
    std::string transcript;
    ASSERT_EQ(Run("career_levels.tarmac", transcript), 0) << transcript;
    nlohmann::json saved = Saved();
    ASSERT_TRUE(saved.is_object()) << "no readable SavedGame.json";
    // 750 + 1200 + 1500 for the three levels, plus what drifts and jumps paid
    // and was saved with them.
    EXPECT_GE(saved.value("Coins", 0), 3450);
    EXPECT_EQ(saved.value("Level", 0), 4);
    EXPECT_EQ(saved.value("hashOfSaveData", std::string()).size(), 64u);
}

TEST_F(AutopilotScripts, InTrafficModeTheTrafficLeavesForATimedLevelAndComesBack) {
    std::string transcript;
    EXPECT_EQ(Run("traffic_mode.tarmac", transcript), 0) << transcript;
}

TEST_F(AutopilotScripts, CopModePlaysFourteenThenFifteenThenTheMenu) {
    std::string transcript;
    EXPECT_EQ(Run("cop_mode.tarmac", transcript), 0) << transcript;
}

TEST_F(AutopilotScripts, RaceModePlaysSixteenThenSeventeenThenTheMenu) {
    std::string transcript;
    EXPECT_EQ(Run("race_mode.tarmac", transcript), 0) << transcript;
}

TEST_F(AutopilotScripts, TheLaterDriftLevelsAreWonBySlidesTooWithTheStockCar) {
    std::string transcript;
    EXPECT_EQ(Run("drift_levels.tarmac", transcript), 0) << transcript;
}

TEST_F(AutopilotScripts, TheCommandNeedsARunningLevel) {
    const std::string script = data + "/no_level.tarmac";
    std::ofstream(script) << "set GameManager.CurrentPlayer 0\nscene GamePlay\nautopilot route\n";
    std::string out;
    EXPECT_EQ(testsupport::RunTarmac(data, "--headless --script '" + script + "'", out), 1) << out;
    EXPECT_NE(out.find("autopilot route: no level with a route is running"), std::string::npos) << out;
}

}  // namespace
