// The gameplay scene's configuration files: the shipped ones describe the
// planned levels and cars, and a damaged one is reported by file and field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/FileUtil.h"
#include "engine/core/Paths.h"
#include "scenes/GamePlayConfig.h"

namespace {

using Json = nlohmann::ordered_json;

// Checks the level and car configuration in two ways. The shipped files are loaded and compared
// with tables of planned values written out here, so a change to the game's data has to be made in
// both places. Then Shipped supplies a fresh JSON copy per case, one damage is applied, and the
// parser has to refuse it with a message naming file, field and fault while leaving the output
// empty. Loading goes by path and parsing by text, which lets the damaged copies stay in memory.
Json Shipped(const std::string& file) {
    std::string text;
    EXPECT_TRUE(FileUtil::ReadFile(Paths::AssetPath(file), text, nullptr));
    return Json::parse(text);
}

TEST(GamePlayConfig, ShippedLevelsAreTheSeventeenPlannedOnes) {
    LevelsConfig c;
    std::vector<std::string> errors;
    // Asserted, with the first error as the message, because everything below indexes into the
    // loaded levels.
    ASSERT_TRUE(LoadLevelsConfig(Paths::AssetPath("levels.json"), c, errors)) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(c.levels.size(), 17u);
    // Limits in seconds, 0 for untimed levels.
    const int limits[17] = {0, 0, 0, 90, 105, 120, 0, 75, 120, 150, 0, 60, 210, 120, 120, 0, 0};
    for (int i = 0; i < 17; ++i) {
        const LevelConfig& l = c.levels[static_cast<size_t>(i)];
        EXPECT_EQ(l.Level, i + 1);
        // The flag and the limit have to agree: a level is timed exactly when its entry in the
        // table is above 0.
        EXPECT_EQ(l.isTimeBased, limits[i] > 0) << l.Level;
        // Minutes and seconds are added up before comparing, so level 4 with its limit of 90 is 1
        // minute and 30 seconds.
        EXPECT_EQ(l.Minutes * 60 + l.Seconds, limits[i]) << l.Level;
        // Reward bands only where there is a limit to measure against.
        EXPECT_EQ(l.GiveReward, !l.RewardLevels.empty()) << l.Level;
        if (l.GiveReward) {
            EXPECT_TRUE(l.isTimeBased) << l.Level;
        }
        EXPECT_FALSE(l.Instructions.empty()) << l.Level;
        for (const std::string& s : l.Instructions) EXPECT_FALSE(s.empty()) << l.Level;
    }
    EXPECT_EQ(c.levels[0].Instructions.size(), 2u);  // the tutorial is a second objective
    // Index 3 is level 4, the first timed one.
    const auto& bands4 = c.levels[3].RewardLevels;
    ASSERT_EQ(bands4.size(), 2u);
    EXPECT_EQ(bands4[0].MinTime, 0);
    // The two bands meet without a gap or an overlap: 49 ends the first and 50 starts the second.
    EXPECT_EQ(bands4[0].MaxTime, 49);
    EXPECT_EQ(bands4[1].MinTime, 50);
    EXPECT_EQ(bands4[1].MaxTime, 100);
    EXPECT_EQ(c.PreviousScene, Scenes::MainMenu);
    ASSERT_FALSE(c.States.empty());
    EXPECT_EQ(c.States[0].Reason, "Too Slow! ");
}

TEST(GamePlayConfig, ShippedCarsAreTheTenPlannedOnes) {
    CarsConfig c;
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadCarsConfig(Paths::AssetPath("cars.json"), c, errors)) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(c.cars.size(), 10u);
    // The columns of the table below, in order: a row such as Bison reads speed 52, handling 45,
    // acceleration 58, then 45000 coins, 60 gems, no videos and an upgrade price of 1000.
    struct Plan {
        const char* name;
        int speed, handling, accel;
        int coins, gems, videos, upgrade;
    };
    const Plan plan[10] = {{"Sparrow", 40, 60, 45, 0, 0, 0, 500},        {"Kestrel", 50, 62, 52, 15000, 0, 0, 700},
                           {"Mamba", 58, 70, 60, 30000, 0, 0, 900},      {"Bison", 52, 45, 58, 45000, 60, 0, 1000},
                           {"Falcon", 62, 78, 66, 0, 0, 3, 1200},        {"Vortex", 70, 66, 70, 80000, 100, 0, 1500},
                           {"Nova", 75, 80, 74, 0, 150, 5, 1800},        {"Raptor", 82, 58, 84, 150000, 0, 0, 2200},
                           {"Phantom", 90, 84, 88, 0, 300, 0, 2600},     {"Apex", 98, 88, 96, 300000, 500, 0, 3000}};
    for (int i = 0; i < 10; ++i) {
        const CarConfig& car = c.cars[static_cast<size_t>(i)];
        const Plan& p = plan[i];
        // The index in the file must equal the position in the list, so either can be used to find
        // a car.
        EXPECT_EQ(car.index, i);
        EXPECT_EQ(car.name, p.name);
        EXPECT_EQ(car.speed, p.speed) << p.name;
        EXPECT_EQ(car.handling, p.handling) << p.name;
        EXPECT_EQ(car.acceleration, p.accel) << p.name;
        // Car 0 is the one owned from the start, and also the one row without any price.
        EXPECT_EQ(car.unlock.owned, i == 0) << p.name;
        EXPECT_EQ(car.unlock.coins, p.coins) << p.name;
        EXPECT_EQ(car.unlock.gems, p.gems) << p.name;
        EXPECT_EQ(car.unlock.videos, p.videos) << p.name;
        EXPECT_EQ(car.upgradeBasePrice, p.upgrade) << p.name;
        EXPECT_EQ(car.Design().name, p.name);
        // Validate returns its complaint as text, so an empty string means the design is accepted;
        // otherwise the text is printed.
        EXPECT_TRUE(car.Design().Validate().empty()) << p.name << ": " << car.Design().Validate();
    }
}

// One damage per row: the message names the file, the field and the fault.
TEST(GamePlayConfig, DamagedLevelsNameTheFieldAndYieldNothing) {
    // A change to make to a good document, and the beginning of the first error it must cause.
    struct Case {
        std::function<void(Json&)> damage;
        const char* message;
    };
    // Indices count from 0, so levels[3] is level 4, which is timed and has reward bands. Rows are
    // built to reach one check each: the time limit row clears both fields, since zero minutes
    // alone would leave 30 seconds, and the MinTime row uses 90 and 60, both within 0 to 100, so
    // that just their order is wrong.
    const Case cases[] = {
        {[](Json& d) { d["levels"][3]["Minutes"] = "soon"; }, "levels.json: levels[3].Minutes: must be a whole number"},
        {[](Json& d) { d["levels"][3]["Seconds"] = 75; }, "levels.json: levels[3].Seconds: must be between 0 and 59, found 75"},
        {[](Json& d) { d["levels"][3]["Minutes"] = 0, d["levels"][3]["Seconds"] = 0; },
         "levels.json: levels[3].Seconds: a timed level needs a time limit above 0"},
        {[](Json& d) { d["levels"][3]["RewardLevels"][0]["MaxTime"] = 120; },
         "levels.json: levels[3].RewardLevels[0].MaxTime: must be between 0 and 100, found 120"},
        {[](Json& d) { d["levels"][3]["RewardLevels"][1]["MinTime"] = 90, d["levels"][3]["RewardLevels"][1]["MaxTime"] = 60; },
         "levels.json: levels[3].RewardLevels[1]: MinTime must not be above MaxTime"},
        {[](Json& d) { d["levels"][3]["RewardLevels"][0]["RewardInfo"][0]["RewardType"] = "Gold"; },
         "levels.json: levels[3].RewardLevels[0].RewardInfo[0].RewardType: must be \"Coins\" or \"Other\", found \"Gold\""},
        {[](Json& d) { d["levels"].erase(d["levels"].end() - 1); },
         "levels.json: levels: needs 17 levels (career 1 to 13, cop 14 and 15, race 16 and 17), found 16"},
        {[](Json& d) { d["levels"][5]["Level"] = 7; }, "levels.json: levels[5].Level: must be 6"},
        {[](Json& d) { d["levels"][0]["Spawn"]["position"] = Json::array({1, 2}); },
         "levels.json: levels[0].Spawn.position: must be a list of 3 numbers"},
        {[](Json& d) { d["levels"][0].erase("isTimeBased"); }, "levels.json: levels[0].isTimeBased: is missing"},
        {[](Json& d) { d["States"] = Json::array(); }, "levels.json: States: needs at least reason 0"},
        {[](Json& d) { d["PreviousScene"] = "Garage"; }, "levels.json: PreviousScene: \"Garage\" is not a scene of the game"},
        {[](Json& d) { d["StoreURL"] = "file:///etc/passwd"; }, "levels.json: StoreURL: must be an http or https address"},
        {[](Json& d) { d["GameWinDelay"] = -1; }, "levels.json: GameWinDelay: must be between 0 and 60"},
        {[](Json& d) { d = Json::array(); }, "levels.json: (file): must hold one JSON object"},
    };
    for (const Case& c : cases) {
        // Parsed anew for each case, so damages do not pile up and hide one another.
        Json doc = Shipped("levels.json");
        c.damage(doc);
        LevelsConfig out;
        // Filled with three levels beforehand, so the empty list expected below shows that a
        // failed parse clears old content and does not merely add nothing.
        out.levels.resize(3);
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseLevelsConfig(doc.dump(), "levels.json", out, errors)) << c.message;
        // Stops here if no error was reported, since errors[0] would not exist.
        ASSERT_FALSE(errors.empty()) << c.message;
        // A result of 0 from this search means the error starts with the message; whatever follows
        // it is left open.
        EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0];
        EXPECT_TRUE(out.levels.empty());
    }
    std::vector<std::string> errors;
    LevelsConfig out;
    // Text cut off in the middle of a list fails before any field can be looked at, so the error
    // names the whole file.
    EXPECT_FALSE(ParseLevelsConfig("{ \"levels\": [", "levels.json", out, errors));
    EXPECT_EQ(errors.at(0).rfind("levels.json: (file): not valid JSON", 0), 0u);
    // Emptied so that at(0) below reads the error of the next call and not this one.
    errors.clear();
    EXPECT_FALSE(LoadLevelsConfig("/nonexistent/levels.json", out, errors));
    // The message carries the bare file name, not the folder it was looked for in. The reason
    // after it is not pinned down.
    EXPECT_EQ(errors.at(0).rfind("levels.json: (file): ", 0), 0u);
}

TEST(GamePlayConfig, DamagedCarsNameTheFieldAndYieldNothing) {
    struct Case {
        std::function<void(Json&)> damage;
        const char* message;
    };
    // The coin price of 3000000000 is above 2147483647, the largest 32-bit int, and must be
    // reported with its true value, so the range has to be checked before the number is narrowed.
    // The row for -5 stops at "between 0 and" and leaves the upper limit to that other row.
    // Replacing the whole unlock block gives a car that is neither owned nor has a price in coins,
    // gems or videos.
    const Case cases[] = {
        {[](Json& d) { d["cars"].erase(d["cars"].begin()); }, "cars.json: cars: needs exactly 10 cars, found 9"},
        {[](Json& d) { d["cars"][2]["index"] = 5; }, "cars.json: cars[2].index: must be 2"},
        {[](Json& d) { d["cars"][2]["speed"] = 140; }, "cars.json: cars[2].speed: must be between 0 and 100, found 140"},
        {[](Json& d) { d["cars"][2]["unlock"]["coins"] = -5; }, "cars.json: cars[2].unlock.coins: must be between 0 and"},
        {[](Json& d) { d["cars"][2]["unlock"]["coins"] = 3000000000LL; },
         "cars.json: cars[2].unlock.coins: must be between 0 and 2147483647, found 3000000000"},
        {[](Json& d) { d["cars"][2]["unlock"] = {{"owned", false}, {"coins", 0}, {"gems", 0}, {"videos", 0}}; },
         "cars.json: cars[2].unlock: a car that is not owned needs a price"},
        {[](Json& d) { d["cars"][2]["model"]["color"][3] = 2; }, "cars.json: cars[2].model.color[3]: must be a number between 0 and 1"},
        {[](Json& d) { d["cars"][2]["model"]["drive"] = "Sideways"; },
         "cars.json: cars[2].model.drive: must be \"Front\", \"Rear\" or \"All\", found \"Sideways\""},
        {[](Json& d) { d["cars"][2]["name"] = ""; }, "cars.json: cars[2].name: must not be empty"},
        // The model's look.
        {[](Json& d) { d["cars"][2]["model"]["cabinLength"] = 2; }, "cars.json: cars[2].model.cabinLength: must be between"},
        {[](Json& d) { d["cars"][2]["model"]["cabinHeight"] = "tall"; }, "cars.json: cars[2].model.cabinHeight: must be a number"},
        {[](Json& d) { d["cars"][2]["model"]["rim"] = 7; }, "cars.json: cars[2].model.rim: must be between 0 and 3, found 7"},
        {[](Json& d) { d["cars"][2]["model"]["spoiler"] = "yes"; }, "cars.json: cars[2].model.spoiler: must be true or false"},
        {[](Json& d) { d["cars"][2]["model"]["caliperColor"] = Json::array({1, 0, 0}); },
         "cars.json: cars[2].model.caliperColor: must be a list of 4 numbers"},
        {[](Json& d) {
             // Two fields change here because the fault lies in how they combine: a cabin of
             // length 0.7 moved by 0.2 reaches past the body, and the error is reported on the
             // offset.
             d["cars"][2]["model"]["cabinLength"] = 0.7;
             d["cars"][2]["model"]["cabinOffset"] = 0.2;
         },
         "cars.json: cars[2].model.cabinOffset: the cabin runs past the end of the body"},
    };
    for (const Case& c : cases) {
        // Each case starts from the shipped cars, so the damage is the only thing that can be
        // refused.
        Json doc = Shipped("cars.json");
        c.damage(doc);
        CarsConfig out;
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseCarsConfig(doc.dump(), "cars.json", out, errors)) << c.message;
        ASSERT_FALSE(errors.empty()) << c.message;
        EXPECT_EQ(errors[0].rfind(c.message, 0), 0u) << errors[0];
        // One bad car is enough to lose the whole list; the nine good ones are not handed out.
        EXPECT_TRUE(out.cars.empty());
    }
}

}  // namespace
