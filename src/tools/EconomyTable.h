#pragma once
// What the cars cost and how long a player plays to afford them, worked out
// from the content (car prices and unlock routes, upgrade prices and their
// doubling, level rewards, speed traps, gem pickups, the gem packs) and the
// level runs of the validator (time taken, coins and gems each paid).
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/LevelValidator.h"

class CarCatalog;
struct LevelDefs;
struct MapDef;

struct EconomyCar {
    int index = 0;
    std::string name;
    int32_t unlockCoins = 0, unlockGems = 0;
    int unlockVideos = 0;
    bool owned = false;
    int64_t upgradeCoins = 0;   // every upgrade to the top level
    std::string unlockedBy;     // "coins", "gems", "videos" or "owned": the route taken first
    double unlockMinutes = 0;   // of play from a new game until it is unlocked, cars bought in order
    double fullMinutes = 0;     // ... and every car up to it fully upgraded too
};

struct Economy {
    // The player's round of the island: every level once, the speed traps
    // and the gem pickups on the way.
    double roundMinutes = 0;
    int64_t roundCoins = 0;
    int roundGems = 0;
    int medalGems = 0;         // paid once, by the first gold of each level
    double careerMinutes = 0;  // the first round, the levels only
    int64_t careerCoins = 0;
    std::vector<EconomyCar> cars;
    std::vector<std::string> notes;  // how the figures were found
    // The first car bought, the last fully upgraded, within the targets.
    bool sensible = false;
    std::string verdict;
};

Economy BuildEconomy(const CarCatalog& cars, const LevelDefs& levels, const MapDef& map, const std::vector<LevelRun>& runs);
void PrintEconomy(const Economy& e, std::ostream& out);
