// The coins a player is promised, played through the real binary: cop and
// race wins paid from the garage and still there after a restart, one
// doubling per win, a drift level that keeps its drift when entered from a
// zone just left, a respawn that keeps the car's heading and speed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"
#include "support/Helpers.h"

namespace {

namespace fs = std::filesystem;

class EconomyScripts : public ::testing::Test {
protected:
    void SetUp() override {
        data = testsupport::MakeTempDir("econscript");
        ASSERT_FALSE(data.empty());
    }
    void TearDown() override { fs::remove_all(data); }
    int Run(const std::string& script, std::string& transcript) {
        return testsupport::RunTarmac(data, "--headless --script '" TARMAC_TEST_DATA_DIR "/economy/" + script + "'",
                                      transcript);
    }
    // The last line the script printed on its own (a `print`).
    static std::string LastPrinted(const std::string& transcript) {
        std::istringstream lines(transcript);
        std::string last;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.find_first_not_of("0123456789-") == std::string::npos) last = line;
        return last;
    }
    std::string data;
};

TEST_F(EconomyScripts, CopAndRaceWinsFromTheGaragePayAtOnceAndTheCoinsAreInTheFileAfterARestart) {
    for (const char* script : {"cop_mode_paid.tarmac", "race_mode_paid.tarmac"}) {
        SCOPED_TRACE(script);
        fs::remove_all(data);
        fs::create_directories(data);
        std::string played, restarted;
        ASSERT_EQ(Run(script, played), 0) << played;
        const std::string coins = LastPrinted(played);
        ASSERT_FALSE(coins.empty()) << played;
        EXPECT_GE(std::stoi(coins), 1200 + 1600);
        SaveData saved;
        std::string error;
        std::ifstream in(data + "/SavedGame.json");
        std::stringstream ss;
        ss << in.rdbuf();
        ASSERT_TRUE(SaveDataJson::Read(ss.str(), saved, &error)) << error;
        EXPECT_EQ(std::to_string(saved.Coins), coins);
        ASSERT_EQ(Run("coins_after_restart.tarmac", restarted), 0) << restarted;
        EXPECT_EQ(LastPrinted(restarted), coins);
    }
}

TEST_F(EconomyScripts, ThreeVideosAfterAWinDoubleItOnceADriftLevelKeepsItsDriftAndRespawnKeepsTheHeading) {
    for (const char* script :
         {"double_reward_once.tarmac", "zone_left_for_a_drift_level.tarmac", "respawn_keeps_heading.tarmac"}) {
        fs::remove_all(data);
        fs::create_directories(data);
        std::string transcript;
        EXPECT_EQ(Run(script, transcript), 0) << script << "\n" << transcript;
    }
}

}  // namespace
