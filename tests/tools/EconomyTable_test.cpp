// The economy table from a small catalogue, two levels and a map with a
// gem: upgrade totals follow the doubling rule, cars come in order by the
// first way that is paid for, and the verdict names the first and last car.
#include <gtest/gtest.h>

#include <sstream>

#include "content/CarCatalog.h"
#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "tools/EconomyTable.h"

namespace {

// Only index 0 is owned from the start. A price of 0 means that this way of unlocking is not on
// offer, not that it is free: the car priced at 3000 coins and 0 gems is expected to unlock by
// coins.
CarDef Car(int index, const char* name, int32_t coins, int32_t gems, int32_t videos, int32_t base) {
    CarDef c;
    c.index = index;
    c.name = name;
    c.unlock.owned = index == 0;
    c.unlock.coins = coins;
    c.unlock.gems = gems;
    c.unlock.videos = videos;
    c.upgradeBasePrice = base;
    return c;
}

// Every level has the same single gate at z = 100, so the spawn alone decides how far a level's
// start lies from the previous one's end.
LevelDef Level(int n, Vector3 spawn) {
    LevelDef l;
    l.Level = n;
    l.Name = "L" + std::to_string(n);
    l.Spawn.position = spawn;
    l.zone = ZoneDef{};
    l.route = {GateDef{Vector3(0, 0, 100), 0}};
    return l;
}

// A won run as the level validator would report it. Gems keep their default; the medal test sets
// them itself.
LevelRun Won(int n, float seconds, int coins) {
    LevelRun r;
    r.level = n;
    r.taken = seconds;
    r.coins = coins;
    r.won = true;
    return r;
}

TEST(EconomyTable, PricesFollowTheRulesAndCarsComeInOrderOfPlay) {
    CarCatalog cars;
    cars.cars = {Car(0, "Owned", 0, 0, 0, 100), Car(1, "ByCoins", 3000, 0, 0, 10), Car(2, "ByVideos", 0, 0, 4, 10),
                 Car(3, "ByGems", 0, 2, 0, 1)};
    LevelDefs levels;
    levels.levels = {Level(1, Vector3(0, 0, 0)), Level(2, Vector3(0, 0, 100))};
    MapDef map;
    PropDef gem;
    gem.kind = "Gem";
    gem.at = Vector3(0, 0, 200);
    // The map's one gem is what makes a round worth 1 gem, since neither the runs nor the levels
    // bring others.
    map.props = {gem};
    // Two levels of a minute each paying 1000: 2000 coins a round, 1 gem.
    Economy e = BuildEconomy(cars, levels, map, {Won(1, 60, 1000), Won(2, 60, 1000)});
    ASSERT_EQ(e.cars.size(), 4u);
    // Ten levels that double in price cost 1 + 2 + 4 + ... + 512 = 1023 times the base. At base
    // 100 that is 102,300 for one upgrade and 613,800 for six, the figure looked for in the
    // printed table below.
    EXPECT_EQ(e.cars[0].upgradeCoins, 6 * 100 * 1023) << "six upgrades, ten doubling levels";
    EXPECT_EQ(e.cars[0].unlockedBy, "owned");
    EXPECT_EQ(e.roundCoins, 2000);
    EXPECT_EQ(e.roundGems, 1);
    // Two runs of 60 s make 2 minutes, and 12 s more for each level brings the career to 2.4
    // minutes.
    EXPECT_NEAR(e.careerMinutes, 2 + 2 * 12.0 / 60, 1e-6) << "level 2 starts where level 1 ends";
    // 3000 coins: the second round's first level.
    EXPECT_EQ(e.cars[1].unlockedBy, "coins");
    // One round pays 2000 of the 3000 coins and the next level's 1000 completes the price, so the
    // unlock falls strictly between one round and two.
    EXPECT_GT(e.cars[1].unlockMinutes, e.roundMinutes);
    EXPECT_LT(e.cars[1].unlockMinutes, 2 * e.roundMinutes);
    EXPECT_EQ(e.cars[2].unlockedBy, "videos");
    // Cars are unlocked one after another, so the videos start counting when the previous car is
    // unlocked: 4 x 30 s = 2 minutes later.
    EXPECT_NEAR(e.cars[2].unlockMinutes - e.cars[1].unlockMinutes, 2.0, 1e-9) << "four videos of 30 s";
    EXPECT_EQ(e.cars[3].unlockedBy, "gems");
    EXPECT_GE(e.cars[3].fullMinutes, e.cars[3].unlockMinutes);
    std::ostringstream out;
    PrintEconomy(e, out);
    EXPECT_NE(out.str().find("the first new car (ByCoins)"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("613,800"), std::string::npos) << out.str();
}

TEST(EconomyTable, ACarNoPlayCanPayForIsNeverUnlocked) {
    CarCatalog cars;
    // The car costs 5 gems and has no other price, while the empty map, the level without medals
    // and the run supply none. However many rounds are played, it stays out of reach, and one such
    // car is enough to make the economy not sensible.
    cars.cars = {Car(0, "Owned", 0, 0, 0, 1), Car(1, "GemsOnly", 0, 5, 0, 1)};
    LevelDefs levels;
    levels.levels = {Level(1, Vector3(0))};
    Economy e = BuildEconomy(cars, levels, MapDef{}, {Won(1, 60, 1000)});
    EXPECT_EQ(e.cars[1].unlockedBy, "never");
    EXPECT_FALSE(e.sensible);
    std::ostringstream out;
    PrintEconomy(e, out);
    EXPECT_NE(out.str().find("never"), std::string::npos) << out.str();
}

}  // namespace

TEST(EconomyTable, AGoldMedalsGemsArePaidOnceNotEveryRound) {
    CarCatalog cars;
    cars.cars = {Car(0, "Owned", 0, 0, 0, 100), Car(1, "ByGems", 0, 3, 0, 1)};
    LevelDefs levels;
    levels.levels = {Level(1, Vector3(0, 0, 0))};
    // The 60 s run beats all three times (90, 80 and 70), so the gold and its 3 gems are earned.
    levels.levels[0].medals = MedalsDef{90, 80, 70, 3};
    LevelRun run = Won(1, 60, 1000);
    run.gems = 3;  // the gold's gems, paid in the run
    Economy e = BuildEconomy(cars, levels, MapDef{}, {run});
    EXPECT_EQ(e.medalGems, 3);
    // The run's 3 gems are all medal gems, which leaves 3 - 3 = 0 to repeat each round.
    EXPECT_EQ(e.roundGems, 0) << "a second round pays no gold again";
    EXPECT_EQ(e.cars[1].unlockedBy, "gems");
    // The single payment of 3 gems covers the car's whole price, so it must unlock within the
    // first round. The small term absorbs floating-point rounding.
    EXPECT_LE(e.cars[1].unlockMinutes, e.roundMinutes + 1e-9);
}
