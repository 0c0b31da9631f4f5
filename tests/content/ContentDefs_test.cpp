// The game's definitions in assets/: the shipped files describe the planned
// levels, cars and map, and a damaged file loses only the damaged items, each
// named by file and field.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "content/CarCatalog.h"
#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Paths.h"

namespace {

using Json = nlohmann::ordered_json;

// Checks the shipped levels, cars and map against figures written out here, then checks what the
// parsers report and keep when a file is damaged. Load reads a path and Parse takes text with the
// file name to use in messages; both gather faults in an errors list beside whatever could be
// loaded. The damage test takes a shipped document through Shipped, changes one thing, and parses
// the resulting text. The expected counts, indexes and names therefore follow the files in assets,
// and a change there needs the matching change here.
Json Shipped(const std::string& file) {
    std::string text;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. If the text stays empty, the parse below throws and GoogleTest fails the test.
    EXPECT_TRUE(FileUtil::ReadFile(Paths::AssetPath(file), text, nullptr));
    return Json::parse(text);
}

TEST(ContentDefs, ShippedLevelsAreTheSeventeenPlannedOnes) {
    const LevelDefs c = LevelDefs::Load(Paths::AssetPath("levels.json"));
    // The message is evaluated only when the assertion fails, so errors[0] is not read from an
    // empty list.
    ASSERT_TRUE(c.errors.empty()) << c.errors[0];
    ASSERT_EQ(c.levels.size(), 17u);
    // Limits in seconds, 0 for untimed levels.
    const int limits[17] = {0, 0, 0, 90, 105, 120, 0, 75, 120, 150, 0, 190, 280, 120, 140, 0, 0};
    // Levels are numbered from 1 and stored from 0. The limit is compared as a sum, so 1 minute 30
    // seconds matches the 90 of level 4.
    for (int i = 0; i < 17; ++i) {
        const LevelDef& l = c.levels[static_cast<size_t>(i)];
        EXPECT_EQ(l.Level, i + 1);
        EXPECT_EQ(l.isTimeBased, limits[i] > 0) << l.Level;
        EXPECT_EQ(l.Minutes * 60 + l.Seconds, limits[i]) << l.Level;
        // Reward bands only where there is a limit to measure against.
        EXPECT_EQ(l.GiveReward, !l.RewardLevels.empty()) << l.Level;
        // One way only: a level with rewards must be timed, but a timed level may go without
        // reward bands.
        if (l.GiveReward) {
            EXPECT_TRUE(l.isTimeBased) << l.Level;
        }
        EXPECT_FALSE(l.Instructions.empty()) << l.Level;
        for (const std::string& s : l.Instructions) EXPECT_FALSE(s.empty()) << l.Level;
    }
    EXPECT_EQ(c.levels[0].Instructions.size(), 2u);  // the tutorial is a second objective
    const auto& bands4 = c.levels[3].RewardLevels;
    // Fatal, since the lines below index both bands. The bands meet without gap or overlap: the
    // first ends at 49 and the second starts at 50.
    ASSERT_EQ(bands4.size(), 2u);
    EXPECT_EQ(bands4[0].MinTime, 0);
    EXPECT_EQ(bands4[0].MaxTime, 49);
    EXPECT_EQ(bands4[1].MinTime, 50);
    EXPECT_EQ(bands4[1].MaxTime, 100);
    EXPECT_EQ(c.PreviousScene, "MainMenu");
    ASSERT_FALSE(c.States.empty());
    // The comparison is exact, and the trailing space is part of the text.
    EXPECT_EQ(c.States[0].Reason, "Too Slow! ");
    // The cop and race modes: a hunt that leads to an escape, a sprint that
    // leads to a circuit, each pair paying 1200 then 1600.
    const std::pair<LevelKind, int> modes[4] = {
        {LevelKind::CopHunt, 15}, {LevelKind::CopEscape, 0}, {LevelKind::RaceSprint, 17}, {LevelKind::RaceCircuit, 0}};
    // Index 13 + i is level 14 + i. For i = 0 that is level 14, a hunt paying 1200 whose Next is
    // 15; for i = 1 it is level 15, paying 1600, and its Next of 0 names no further level.
    for (int i = 0; i < 4; ++i) {
        const LevelDef& l = c.levels[static_cast<size_t>(13 + i)];
        EXPECT_EQ(l.Kind, modes[i].first) << l.Level;
        EXPECT_EQ(l.Next, modes[i].second) << l.Level;
        EXPECT_EQ(l.Reward, i % 2 == 0 ? 1200 : 1600) << l.Level;
    }
    EXPECT_EQ(c.FirstCopLevel(), 14);
    EXPECT_EQ(c.FirstRaceLevel(), 16);
    EXPECT_EQ(c.levels[1].Kind, LevelKind::Drift);
    EXPECT_EQ(c.levels[2].Kind, LevelKind::Stunt);
    EXPECT_EQ(c.levels[3].Kind, LevelKind::TimeTrial);
}

TEST(ContentDefs, ShippedCarsAreTheTenPlannedOnes) {
    const CarCatalog c = CarCatalog::Load(Paths::AssetPath("cars.json"));
    ASSERT_TRUE(c.errors.empty()) << c.errors[0];
    ASSERT_EQ(c.cars.size(), 10u);
    struct Plan {
        const char* name;
        int speed, handling, accel;
        int coins, gems, videos, upgrade;
    };
    // Columns follow the fields of Plan, and a zero price means that currency is not asked for:
    // Bison has 45000 coins and 45 gems, Falcon 3 videos only. Sparrow is the one row without a
    // price, which matches the owned check on index 0 below.
    const Plan plan[10] = {{"Sparrow", 40, 60, 45, 0, 0, 0, 25},        {"Kestrel", 50, 62, 52, 15000, 0, 0, 28},
                           {"Mamba", 58, 70, 60, 30000, 0, 0, 32},      {"Bison", 52, 45, 58, 45000, 45, 0, 36},
                           {"Falcon", 62, 78, 66, 0, 0, 3, 40},        {"Vortex", 70, 66, 70, 80000, 80, 0, 46},
                           {"Nova", 75, 80, 74, 0, 150, 5, 52},        {"Raptor", 82, 58, 84, 150000, 0, 0, 62},
                           {"Phantom", 90, 84, 88, 0, 225, 0, 74},     {"Apex", 98, 88, 96, 300000, 300, 0, 86}};
    for (int i = 0; i < 10; ++i) {
        const CarDef& car = c.cars[static_cast<size_t>(i)];
        const Plan& p = plan[i];
        EXPECT_EQ(car.index, i);
        EXPECT_EQ(car.name, p.name);
        EXPECT_EQ(car.speed, p.speed) << p.name;
        EXPECT_EQ(car.handling, p.handling) << p.name;
        EXPECT_EQ(car.acceleration, p.accel) << p.name;
        EXPECT_EQ(car.unlock.owned, i == 0) << p.name;
        EXPECT_EQ(car.unlock.coins, p.coins) << p.name;
        EXPECT_EQ(car.unlock.gems, p.gems) << p.name;
        EXPECT_EQ(car.unlock.videos, p.videos) << p.name;
        EXPECT_EQ(car.upgradeBasePrice, p.upgrade) << p.name;
        EXPECT_EQ(car.Design().name, p.name);
        // Validate returns the fault as text and an empty string when the design is good, so a
        // failure prints the reason.
        EXPECT_TRUE(car.Design().Validate().empty()) << p.name << ": " << car.Design().Validate();
    }
}

TEST(ContentDefs, ShippedMapHasItsRoadsLanesAndWalls) {
    const MapDef m = MapDef::Load(Paths::AssetPath("map.json"));
    ASSERT_TRUE(m.errors.empty()) << m.errors[0];
    // Six straight roads of its own, the hill road, and the town's eight
    // streets, each with a lane both ways.
    EXPECT_EQ(m.roads.size(), 15u);
    EXPECT_EQ(m.roads[0].name, "RingNorth");
    EXPECT_EQ(m.roads[0].lanes, 4);
    // Four lanes round the ring, two each way, the middle ones faster.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(m.trafficLanes[static_cast<size_t>(k)].loop) << k;
    EXPECT_GT(m.trafficLanes[0].speedLimit, m.trafficLanes[1].speedLimit);
    EXPECT_EQ(m.garageParking.position, Vector3(0, 0.05f, -80));
    EXPECT_EQ(m.menuSpot.car, Vector2(200, -690));  // on the beach, the sea on one side, the town on the other
    // The industrial quarter: yards, the stunt park with its pieces, fences.
    EXPECT_GE(m.industry.yards.size(), 6u);
    EXPECT_TRUE(m.industry.park);
    EXPECT_GE(m.industry.stunts.size(), 4u);
    EXPECT_GE(m.industry.fences.size(), 3u);
    EXPECT_TRUE(m.signs.present);
    // The map's own six roads take indexes 0 to 5 and the hill road 6, so the town's streets start
    // at 7. The damage rows below count on this order.
    EXPECT_EQ(m.roads[7].name, "TownNS_1");
    EXPECT_EQ(m.roads[7].from, Vector3(-240, 0, -240));
    EXPECT_EQ(m.walls.size(), 4u);
    EXPECT_EQ(m.trafficLanes.size(), 24u);
    EXPECT_EQ(m.trafficCars, 200);
    // The hill road climbs and comes down again, meeting the ring at both
    // ends; its lanes keep right, a quarter of its width off the middle.
    const RoadDef& hill = m.roads[6];
    ASSERT_TRUE(hill.spline());
    EXPECT_EQ(hill.name, "HillRoad");
    // Starting from 0 loses nothing, as both ends of the road are expected at height 0.
    float top = 0;
    for (const Vector3& p : hill.points) top = std::max(top, p.y);
    EXPECT_GT(top, 25.0f);
    EXPECT_EQ(hill.points.front().y, 0.0f);
    EXPECT_EQ(hill.points.back().y, 0.0f);
    // The hill road's lanes are the last two of the 24.
    const LaneDef& up = m.trafficLanes[22];
    const LaneDef& down = m.trafficLanes[23];
    // The up lane runs the same way as the road's points and the down lane runs against them, so
    // the last point of down is compared with the first point of the road. On a road 12 wide, a
    // quarter of the width would put each lane 3 from the middle.
    EXPECT_NEAR(glm::length(up.points.front() - hill.points.front()), hill.width / 4, 0.1f);
    EXPECT_NEAR(glm::length(down.points.back() - hill.points.front()), hill.width / 4, 0.1f);
    EXPECT_NEAR(glm::length(up.points.back() - hill.points.back()), hill.width / 4, 0.1f);
    EXPECT_TRUE(m.terrain.present);
    EXPECT_FALSE(m.terrain.hills.empty());
    ASSERT_EQ(m.cities.size(), 1u);
    EXPECT_EQ(m.scatter.size(), 2u);
    EXPECT_GE(m.streetLights.size(), 10u);
}

// One damage per row, applied to the shipped file: the error it must give
// (file, field path, fault) and which items are left.
TEST(ContentDefs, DamagedContentNamesTheFaultAndKeepsTheRest) {
    // One row of the table: damage edits the parsed document, error is the start of the one
    // message expected, and check parses the damaged text again to see what was kept.
    struct Case {
        const char* file;
        std::function<void(Json&)> damage;
        const char* error;
        std::function<void(const std::string& text)> check;
    };
    auto levelsLeft = [](std::vector<int> absent) {
        // The list is captured by value because the checker runs long after this call's argument
        // is gone.
        return [absent](const std::string& text) {
            const LevelDefs d = LevelDefs::Parse(text, "levels.json");
            // A dropped level still counts as a slot, so the other levels keep their numbers and
            // Find gives null for the gap.
            EXPECT_EQ(d.slots, 17);
            for (int n = 1; n <= 17; ++n) {
                const bool gone = std::find(absent.begin(), absent.end(), n) != absent.end();
                EXPECT_EQ(d.Find(n) == nullptr, gone) << "level " << n;
            }
        };
    };
    // Cars are looked up by index from 0, so cars[3] in a message goes with carsLeft({3}), whereas
    // levels[3] goes with levelsLeft({4}).
    auto carsLeft = [](std::vector<int> absent) {
        return [absent](const std::string& text) {
            const CarCatalog c = CarCatalog::Parse(text, "cars.json");
            for (int i = 0; i < 10; ++i) {
                const bool gone = std::find(absent.begin(), absent.end(), i) != absent.end();
                EXPECT_EQ(c.Find(i) == nullptr, gone) << "car " << i;
            }
        };
    };
    // Rows are independent, each starting from the shipped file. A level with a bad field is
    // dropped whole, but a Next that points to the undefined level 99 is only reported and its
    // level stays, hence the empty list. The size of 1e39 is a valid JSON number and fits a
    // double, but is above the largest float, about 3.4e38.
    const Case cases[] = {
        {"levels.json", [](Json& d) { d["levels"][3]["Minutes"] = "1"; },
         "levels.json: levels[3].Minutes: must be a whole number", levelsLeft({4})},
        {"levels.json", [](Json& d) { d["levels"][4]["route"][2] = Json::array({1, 2}); },
         "levels.json: levels[4].route[2]: must be a list of 3 numbers [x, y, z]", levelsLeft({5})},
        {"levels.json", [](Json& d) { d["levels"][0]["Kind"] = "Drag"; },
         "levels.json: levels[0].Kind: must be \"Checkpoint\", \"Drift\"", levelsLeft({1})},
        {"levels.json", [](Json& d) { d["levels"][13]["police"] = "cop"; },
         "levels.json: levels[13].police: must be \"none\", \"player\" or \"enemy\"", levelsLeft({14})},
        {"levels.json", [](Json& d) { d["levels"][0]["police"] = "enemy"; },
         "levels.json: levels[0].police: \"enemy\" needs the level's enemy car", levelsLeft({1})},
        {"levels.json", [](Json& d) { d["levels"][15].erase("finish"); },
         "levels.json: levels[15].finish: a race level needs a finish line", levelsLeft({16})},
        {"levels.json", [](Json& d) { d["levels"][13]["Next"] = 99; },
         "levels.json: levels[13].Next: level 99 is not defined", levelsLeft({})},
        {"levels.json", [](Json& d) { d["levels"][2]["zone"]["size"] = Json::array({1e39, 4, 10}); },
         "levels.json: levels[2].zone.size[0]: must be a number between", levelsLeft({3})},
        {"levels.json", [](Json& d) { d["levels"][0]["tutorial"]["markerWidth"] = 0; },
         "levels.json: levels[0].tutorial.markerWidth: must be between 1 and 100", levelsLeft({1})},
        {"levels.json", [](Json& d) { d["levels"][1].erase("levelDrift"); },
         "levels.json: levels[1].levelDrift: is missing", levelsLeft({2})},
        {"levels.json", [](Json& d) { d["levels"][4]["props"][1]["gate"] = 12; },
         "levels.json: levels[4].props[1].gate: must be the number of a gate of the route (1 to 7)", levelsLeft({5})},
        {"levels.json", [](Json& d) { d["levels"][8]["props"][0]["force"] = "hard"; },
         "levels.json: levels[8].props[0].force: must be a number", levelsLeft({9})},
        {"levels.json", [](Json& d) { d["LevelStart"]["FadeOut"] = 60; },
         "levels.json: LevelStart.FadeOut: must be between 0 and 5",
         [](const std::string& text) {
             const LevelDefs d = LevelDefs::Parse(text, "levels.json");
             // Here only the bad field falls back to its default and its neighbours keep the
             // file's values, unlike the menu spot further down, which is replaced as a whole.
             EXPECT_EQ(d.LevelStart.FadeOut, LevelStartPace{}.FadeOut);  // the bad value is not taken
             EXPECT_EQ(d.LevelStart.CountDown, 3.6f);                    // the rest of the pace is
             EXPECT_EQ(d.slots, 17);
         }},
        {"map.json", [](Json& d) { d["props"][0].erase("at"); }, "map.json: props[0].at: is missing",
         [](const std::string& text) {
             const MapDef m = MapDef::Parse(text, "map.json");
             ASSERT_FALSE(m.props.empty());
             // The prop without a position was first in the file, so the one after it moves up to
             // index 0.
             EXPECT_EQ(m.props[0].name, "SpeedTrap_RingSouthEast");
         }},
        {"cars.json", [](Json& d) { d["cars"][3]["model"].erase("mass"); },
         "cars.json: cars[3].model.mass: is missing", carsLeft({3})},
        {"cars.json", [](Json& d) { d["cars"][7]["unlock"]["coins"] = -5; },
         "cars.json: cars[7].unlock.coins: must be between 0 and", carsLeft({7})},
        {"cars.json", [](Json& d) { d["cars"][2]["upgradeGains"]["engineTorque"] = 0.5; },
         "cars.json: cars[2].upgradeGains.engineTorque: must be between 0 and 0.1", carsLeft({2})},
        {"cars.json", [](Json& d) { d["cars"][5]["upgradeGains"]["nitroSeconds"] = 0; },
         "cars.json: cars[5].upgradeGains.nitroSeconds: must be above 0, at most 30", carsLeft({5})},
        {"map.json", [](Json& d) { d["roads"][2]["width"] = "wide"; }, "map.json: roads[2].width: must be a number",
         [](const std::string& text) {
             const MapDef m = MapDef::Parse(text, "map.json");
             ASSERT_EQ(m.roads.size(), 14u);  // six of its own and the town's eight
             // The list closes up after the bad road, so the road that stood at index 3 is now at
             // 2.
             EXPECT_EQ(m.roads[2].name, "RingWest");
             EXPECT_EQ(m.walls.size(), 4u);
         }},
        {"map.json", [](Json& d) { d["traffic"]["lanes"][1]["points"] = Json::array({Json::array({0, 0, 0})}); },
         "map.json: traffic.lanes[1].points: a lane needs at least 2 points",
         [](const std::string& text) { EXPECT_EQ(MapDef::Parse(text, "map.json").trafficLanes.size(), 23u); }},
        {"map.json", [](Json& d) { d["cities"][0]["spacing"] = 5; }, "map.json: cities[0].spacing: must be between",
         [](const std::string& text) {
             const MapDef m = MapDef::Parse(text, "map.json");
             EXPECT_TRUE(m.cities.empty());
             // 15 roads less the town's eight leave 7: the map's own six and the hill road.
             EXPECT_EQ(m.roads.size(), 7u);  // no town, no streets of its own
             EXPECT_EQ(m.scatter.size(), 2u);
         }},
        {"map.json", [](Json& d) { d["roads"][6]["points"][3] = d["roads"][6]["points"][2]; },
         "map.json: roads[6].points[3]: lies within 1 m of the point before it",
         [](const std::string& text) {
             const MapDef m = MapDef::Parse(text, "map.json");
             ASSERT_EQ(m.roads.size(), 14u);
             // With the hill road gone, the first town street moves from index 7 to 6.
             EXPECT_EQ(m.roads[6].name, "TownNS_1");
             EXPECT_EQ(m.trafficLanes.size(), 22u);  // the bad road brings no lanes
         }},
        {"map.json", [](Json& d) { d["terrain"]["beach"] = 100; }, "map.json: terrain.beach: lies not beyond flat",
         [](const std::string& text) { EXPECT_EQ(MapDef::Parse(text, "map.json").roads.size(), 15u); }},
        {"map.json", [](Json& d) { d["garageParking"]["position"] = Json::array({0, 0}); },
         "map.json: garageParking.position: must be a list of 3 numbers",
         [](const std::string& text) {
             const MapDef m = MapDef::Parse(text, "map.json");
             EXPECT_EQ(m.garageParking.position, Vector3(0, 0.05f, -80));  // the built-in pose, not half of a bad one
             EXPECT_EQ(m.roads.size(), 15u);
         }},
        {"map.json", [](Json& d) { d["menuSpot"]["distance"] = 0.5; }, "map.json: menuSpot.distance: must be between 2 and 60",
         [](const std::string& text) {
             const MapDef m = MapDef::Parse(text, "map.json");
             // Only the distance was damaged, so finding the default car position as well shows
             // that the two are taken or refused together.
             EXPECT_EQ(m.menuSpot.car, MenuSpotDef{}.car);  // the built-in spot, not half of a bad one
             EXPECT_EQ(m.menuSpot.distance, MenuSpotDef{}.distance);
             EXPECT_EQ(m.roads.size(), 15u);
         }},
        {"map.json", [](Json& d) { d["menuSpot"]["car"] = Json::array({1, 2, 3}); }, "map.json: menuSpot.car: needs two numbers [x, z]",
         [](const std::string& text) { EXPECT_EQ(MapDef::Parse(text, "map.json").menuSpot.car, MenuSpotDef{}.car); }},
        {"map.json", [](Json& d) { d["industry"]["yards"][1]["gate"] = "up"; },
         "map.json: industry.yards[1].gate: is \"north\", \"south\", \"east\" or \"west\"",
         [](const std::string& text) {
             const MapDef m = MapDef::Parse(text, "map.json");
             // The yard with the bad gate is the only one dropped; Works_3 moves up to index 1,
             // and the park beside the yards is still loaded.
             ASSERT_EQ(m.industry.yards.size(), 8u);
             EXPECT_EQ(m.industry.yards[1].name, "Works_3");
             EXPECT_TRUE(m.industry.park);
         }},
        {"map.json", [](Json& d) { d["scatter"][0]["kind"] = "rock"; }, "map.json: scatter[0].kind: is \"tree\" or \"bush\"",
         [](const std::string& text) {
             const MapDef m = MapDef::Parse(text, "map.json");
             ASSERT_EQ(m.scatter.size(), 1u);
             // The entry with the unknown kind was first, so the bushes move up to index 0.
             EXPECT_EQ(m.scatter[0].kind, "bush");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Read anew for each row, so that one row's damage does not carry over into the next.
        Json doc = Shipped(c.file);
        c.damage(doc);
        const std::string text = doc.dump();
        std::vector<std::string> errors;
        // The file name picks the parser. It is wrapped in a std::string because comparing two C
        // strings with == would compare addresses. A row naming some other file would leave the
        // list empty and fail the count below.
        if (std::string(c.file) == "levels.json") errors = LevelDefs::Parse(text, c.file).errors;
        if (std::string(c.file) == "cars.json") errors = CarCatalog::Parse(text, c.file).errors;
        if (std::string(c.file) == "map.json") errors = MapDef::Parse(text, c.file).errors;
        // Exactly one error: a damaged item must not set off further messages about whatever
        // depends on it. The assertion is fatal, so the first row to fail here ends the test and
        // later rows are not run.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " / " + errors.back());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It lets the table leave out the tail of a message, such as the upper end of a
        // range.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        c.check(text);
    }
}

// A file that cannot be read or parsed is one error naming it; nothing loads
// from it and nothing crashes.
TEST(ContentDefs, UnreadableFilesAreNamed) {
    EXPECT_EQ(LevelDefs::Load("/nonexistent/levels.json").errors.size(), 1u);
    // The message carries the bare file name without its folder, and "(file)" stands where a field
    // path would be. The system's reason after it is left unchecked.
    EXPECT_EQ(LevelDefs::Load("/nonexistent/levels.json").errors[0].rfind("levels.json: (file): ", 0), 0u);
    // The list is never closed, so this fails as JSON syntax, before any field is looked at.
    const CarCatalog cars = CarCatalog::Parse("{ \"cars\": [", "cars.json");
    ASSERT_EQ(cars.errors.size(), 1u);
    EXPECT_EQ(cars.errors[0].rfind("cars.json: (file): not valid JSON", 0), 0u);
    EXPECT_TRUE(cars.cars.empty());
    // This text is valid JSON but has a list at the top where an object is needed, so it gets a
    // different message, compared here in full.
    const MapDef map = MapDef::Parse("[1, 2]", "map.json");
    ASSERT_EQ(map.errors.size(), 1u);
    EXPECT_EQ(map.errors[0], "map.json: (file): must hold one JSON object");
}

}  // namespace
