// The scenario scripts of tests/data/obstacles against the real binary:
// speed traps passed fast and slow, a gem pickup, level 7 won through its
// gravity zones, and the pause menu's settings with manual shifting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"
#include "support/Helpers.h"

namespace {

namespace fs = std::filesystem;

// Each test plays one script through the built game, headless, in a temporary data directory of
// its own. A zero exit code is the first thing required, and the transcript is printed when it is
// not zero. Tests about money or gems then parse the save file the run left in that directory, so
// they check what reached the disk rather than what the game held in memory.
class ObstacleScripts : public ::testing::Test {
protected:
    void SetUp() override {
        data = testsupport::MakeTempDir("obstacles");
        ASSERT_FALSE(data.empty());
    }
    void TearDown() override { fs::remove_all(data); }

    int Run(const std::string& script, std::string& transcript) {
        return testsupport::RunTarmac(data, "--headless --script '" TARMAC_TEST_DATA_DIR "/obstacles/" + script + "'",
                                      transcript);
    }
    // False both when the file does not exist and when its JSON cannot be read, so callers assert
    // on it before they look at any figure.
    bool Saved(SaveData& saved) {
        std::ifstream in(data + "/SavedGame.json");
        if (!in) return false;
        std::stringstream ss;
        ss << in.rdbuf();
        return SaveDataJson::Read(ss.str(), saved, nullptr);
    }
    std::string data;
};

TEST_F(ObstacleScripts, ASpeedTrapPassedFastPaysItsRewardIntoTheFileWithTheNextSave) {
    std::string transcript;
    ASSERT_EQ(Run("speed_trap_fast.tarmac", transcript), 0) << transcript;
    SaveData saved;
    ASSERT_TRUE(Saved(saved)) << "no readable SavedGame.json";
    // The reward is 300 coins, and the exact total also catches a trap that pays twice.
    EXPECT_EQ(saved.Coins, 300);
    EXPECT_EQ(saved.Gems, 1);
}

// No file is read here: the exit code alone decides.
TEST_F(ObstacleScripts, ASpeedTrapPassedSlowlyShowsTheTooSlowPanel) {
    std::string transcript;
    EXPECT_EQ(Run("speed_trap_slow.tarmac", transcript), 0) << transcript;
}

TEST_F(ObstacleScripts, AGemPickedUpIsInTheFileAtOnce) {
    std::string transcript;
    ASSERT_EQ(Run("gem_pickup.tarmac", transcript), 0) << transcript;
    SaveData saved;
    ASSERT_TRUE(Saved(saved));
    EXPECT_EQ(saved.Gems, 2);
}

TEST_F(ObstacleScripts, ZeroGIsWonThroughItsGravityZones) {
    std::string transcript;
    EXPECT_EQ(Run("zero_g_level.tarmac", transcript), 0) << transcript;
}

TEST_F(ObstacleScripts, PauseSettingsToMilesAndManualGearsThenDrivingOnWithTheShiftKeys) {
    std::string transcript;
    EXPECT_EQ(Run("pause_settings.tarmac", transcript), 0) << transcript;
}

}  // namespace
