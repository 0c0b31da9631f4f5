// Headless scenario scripts against the real binary: the gameplay scene
// opened directly, a timed career level lost by running out and won by
// passing its gates. Level 3 is made a 40-second level in a copy of
// assets/, so the scripts do not depend on which career levels the map
// times.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "progress/SaveData.h"
#include "support/Helpers.h"
#include "progress/SaveDataJson.h"

namespace {

namespace fs = std::filesystem;

class GamePlayScripts : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeTempDir("gpscript");
        ASSERT_FALSE(dir.empty());
        assets = dir + "/assets";
        data = dir + "/data";
        fs::create_directories(data);
        fs::copy(TARMAC_ASSET_DIR, assets, fs::copy_options::recursive);
        std::ifstream in(assets + "/levels.json");
        auto doc = nlohmann::ordered_json::parse(in);
        auto& l3 = doc["levels"][2];
        l3["isTimeBased"] = true;
        l3["Minutes"] = 0;
        l3["Seconds"] = 40;
        l3["GiveReward"] = true;
        l3["Reward"] = 1000;
        l3["RewardLevels"] = nlohmann::ordered_json::parse(
            R"([{"MinTime": 0, "MaxTime": 100, "RewardInfo": [{"RewardType": "Coins", "RewardAmount": 250}]}])");
        std::ofstream(assets + "/levels.json") << doc.dump(2);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a script; returns the exit status, fills the transcript.
    int Run(const std::string& script, std::string& transcript) {
        return testsupport::RunTarmac(data, "--headless --script '" TARMAC_TEST_DATA_DIR "/gameplay/" + script + "'",
                                      transcript, "TARMAC_ASSET_DIR='" + assets + "'");
    }

    std::string dir, assets, data;
};

TEST_F(GamePlayScripts, ATimedCareerLevelRunsOutAndShowsTheLostDialog) {
    std::string transcript;
    EXPECT_EQ(Run("timed_level_lost.tarmac", transcript), 0) << transcript;
    EXPECT_NE(transcript.find("script passed: "), std::string::npos) << transcript;
    // The progress was created once, by the scene itself.
    const std::string created = "[info] New Game Creation Successful --> ";
    size_t first = transcript.find(created);
    ASSERT_NE(first, std::string::npos) << transcript;
    EXPECT_EQ(transcript.find(created, first + 1), std::string::npos);
    EXPECT_EQ(transcript.find("[info] Game Load Successful"), std::string::npos);
}

TEST_F(GamePlayScripts, ATimedCareerLevelIsWonAtItsLastGateAndItsRewardIsSaved) {
    std::string transcript;
    EXPECT_EQ(Run("timed_level_won.tarmac", transcript), 0) << transcript;
    EXPECT_NE(transcript.find("Reward # 0-> 250 Coins"), std::string::npos) << transcript;
    std::ifstream in(data + "/SavedGame.json");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    SaveData saved;
    std::string error;
    ASSERT_TRUE(SaveDataJson::Read(ss.str(), saved, &error)) << error;
    EXPECT_EQ(saved.Coins, 1000);
    EXPECT_EQ(saved.Level, 4);
}

TEST_F(GamePlayScripts, CopRaceAndTrafficPlayRunFromStartToTheMenuOrTheOpenMap) {
    for (const char* script : {"cop_mode.tarmac", "race_mode.tarmac", "traffic_level.tarmac"}) {
        std::string transcript;
        EXPECT_EQ(Run(script, transcript), 0) << script << "\n" << transcript;
        EXPECT_NE(transcript.find("script passed: "), std::string::npos) << script;
    }
}

}  // namespace
