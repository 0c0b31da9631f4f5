#pragma once
// Proves the levels can be played: drives every level of assets/levels.json
// with the autopilot in the real gameplay scene, headless, with car 0 stock
// (career levels from their start zones, the cop and race levels through
// their modes), and judges each run against what its content promises: won,
// within its time limit with a margin to spare, the drift asked for reached
// on the level's ground, the race won clearly. What it measured (time,
// coins, gems, drift, jumps) is kept for the economy table.
#include <iosfwd>
#include <string>
#include <vector>

#include "content/LevelDefs.h"
#include "platform/vehicle/VehicleDesign.h"

class Engine;

struct LevelRun {
    int level = 0;
    std::string name;
    LevelKind kind = LevelKind::Checkpoint;
    float limit = 0;   // s; 0: untimed
    float taken = 0;   // s driven, from the car's release to the outcome
    float margin = -1; // share (0..1) of the limit left, or of the race the opponent had still to go; < 0: none
    float drift = 0, driftNeeded = 0, driftOnRoute = 0;  // m
    float jumps = 0;   // m jumped in the run
    int coins = 0, gems = 0;  // paid during the run, its reward included
    float gold = 0;    // s a gold medal allows; 0: the level has no medals
    bool won = false;
    std::string fault;  // why the level fails validation; empty: it passes
};

struct LevelValidation {
    std::vector<LevelRun> runs;
    bool passed() const;
};

struct LevelValidatorOptions {
    float frameTime = 1.0f / 60.0f;
    float minMargin = 0.15f;       // share of the limit that must be left
    float untimedLimit = 300;      // s of driving allowed on a level without a clock
    float routeWidth = 30;         // m from the route (or drift arena) a drift counts as on it
    float goldMargin = 0.02f;      // share of the bot's time a level's gold must leave on top of it
    std::vector<int> only;         // levels to drive; empty: all
    UpgradeLevels upgrades;        // fitted to car 0 for the runs; stock by default
};

// Drives the levels; the engine must have the game's scenes registered and
// a data folder of its own (runs save progress as play does).
LevelValidation ValidateLevels(Engine& engine, const LevelValidatorOptions& options, std::ostream& log);

// The table: level, kind, limit, time taken, margin, drift or jumps, result;
// then one line per failing level naming it and the reason.
void PrintValidation(const LevelValidation& v, std::ostream& out);

// Each level's run with the stock car beside the same run with an upgraded
// one: time taken and margin left.
void PrintUpgradedMargins(const LevelValidation& stock, const LevelValidation& upgraded, std::ostream& out);
