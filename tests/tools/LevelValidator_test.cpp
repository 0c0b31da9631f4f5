// The level validator on levels the autopilot cannot win as their content
// promises: each is failed by name with the reason, the others pass.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/LevelDefs.h"
#include "engine/script/ScriptRunner.h"
#include "gameplay/GamePlayFixture.h"
#include "scenes/GameScenes.h"
#include "tools/LevelValidator.h"

namespace {

using nlohmann::ordered_json;

class LevelValidatorTest : public GamePlayTest {
protected:
    void SetUp() override {
        GamePlayTest::SetUp();
        RegisterGameScenes();
    }
    void TearDown() override {
        LevelDefs::ReloadForTesting();
        ScriptRunner::ClearRegistrations();
        GamePlayTest::TearDown();
    }
    // The shipped levels with one changed, read as the run's definitions.
    void UseLevels(const std::function<void(ordered_json& level)>& change, int number) {
        std::ifstream in(std::string(TARMAC_ASSET_DIR) + "/levels.json");
        ordered_json doc = ordered_json::parse(in);
        for (ordered_json& l : doc["levels"])
            if (l["Level"] == number) change(l);
        const std::string path = dir + "/levels.json";
        std::ofstream(path) << doc.dump(2);
        LevelDefs::ReloadForTesting(path);
    }
    LevelValidation Validate(std::vector<int> only, float untimed = 300) {
        LevelValidatorOptions o;
        o.only = std::move(only);
        o.untimedLimit = untimed;
        std::ostringstream progress;
        return ValidateLevels(engine, o, progress);
    }
    static std::string Table(const LevelValidation& v) {
        std::ostringstream out;
        PrintValidation(v, out);
        return out.str();
    }
};

TEST_F(LevelValidatorTest, AShippedTimedLevelPassesWithItsFiguresInTheTable) {
    LevelValidation v = Validate({4});
    ASSERT_EQ(v.runs.size(), 1u);
    const LevelRun& r = v.runs[0];
    EXPECT_TRUE(v.passed()) << Table(v);
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.limit, 90);
    EXPECT_GT(r.taken, 10);
    EXPECT_NEAR(r.margin, (90 - r.taken) / 90, 1e-3);
    EXPECT_GE(r.coins, 1200) << "the level's reward";
    EXPECT_NE(Table(v).find("Against the Clock"), std::string::npos);
}

TEST_F(LevelValidatorTest, ContentThatCannotBeWonIsNamedWithTheReason) {
    struct Case {
        int level;
        std::function<void(ordered_json&)> change;
        std::string reason;
    };
    const Case cases[] = {
        // A clock too short for the route.
        {4, [](ordered_json& l) { l["Minutes"] = 0; l["Seconds"] = 20; }, "lost after"},
        // Time enough, but not the margin a player needs.
        {4, [](ordered_json& l) { l["Minutes"] = 1; l["Seconds"] = 5; }, "left (needs 15 %)"},
        // A drift asked for that the level's time cannot hold.
        {6, [](ordered_json& l) { l["levelDrift"] = 5000; }, "drifted"},
        // A gate beyond the wall at the map's edge.
        {1, [](ordered_json& l) { l["route"][1] = ordered_json::array({0, 0, 2000}); }, "not won after"},
        // A gold the bot cannot reach with its margin, and no medals at all.
        {3, [](ordered_json& l) { l["Medals"]["gold"] = 20; }, "out of the bot's reach"},
        {3, [](ordered_json& l) { l.erase("Medals"); }, "no medal times"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UseLevels(c.change, c.level);
        LevelValidation v = Validate({c.level}, 40);
        ASSERT_EQ(v.runs.size(), 1u);
        EXPECT_FALSE(v.passed());
        const std::string table = Table(v);
        EXPECT_NE(v.runs[0].fault.find(c.reason), std::string::npos) << table;
        EXPECT_NE(table.find("level " + std::to_string(c.level) + " ("), std::string::npos) << table;
        EXPECT_NE(table.find("levels fail validation"), std::string::npos) << table;
    }
}

}  // namespace
