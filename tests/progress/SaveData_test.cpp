/*
 * Checks the progress record in memory, with no file involved: what default-constructed records
 * hold, that the long constructors put each argument in the right member, and that balances stop
 * at the int32 ends. The first two tests construct a record or a car and compare its members. The
 * last one tries SaturatingAdd over a table, then goes through AddCoins and AddGems, where the
 * balance carries over from one step to the next.
 */
#include <gtest/gtest.h>

#include <limits>

#include "progress/CarsData.h"
#include "progress/SaveData.h"

namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
}  // namespace

TEST(SaveData, NewGameRecord) {
    SaveData s;
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.Coins, 0);
    EXPECT_EQ(s.Gems, 0);
    // An assertion, because the lines below read ten entries and must not run on a shorter list.
    ASSERT_EQ(s.CarsLock.size(), 10u);
    EXPECT_TRUE(s.CarsLock[0]);
    for (size_t k = 1; k < 10; ++k) EXPECT_FALSE(s.CarsLock[k]) << k;
    EXPECT_TRUE(s.hashOfSaveData.empty());
    EXPECT_TRUE(s.CarData.empty());

    std::vector<CarsData> cars(10);
    std::vector<bool> lock(10, true);
    SaveData full(5, 300, cars, 12, lock);
    EXPECT_EQ(full.Level, 5);
    EXPECT_EQ(full.Coins, 300);
    EXPECT_EQ(full.Gems, 12);
    EXPECT_EQ(full.CarsLock, lock);
    EXPECT_EQ(full.CarData.size(), 10u);
    EXPECT_TRUE(full.hashOfSaveData.empty());
}

TEST(SaveData, CarRecordDefaultsAndFullConstructor) {
    CarsData d;
    EXPECT_EQ(d.SuspensionVal, 0.1f);
    EXPECT_EQ(d.ChamberVal, 0.0f);
    EXPECT_EQ(d.FullBody, Color(0, 0, 0, 0));
    EXPECT_EQ(d.WindowTint, Color(0, 0, 0, 0));
    EXPECT_FALSE(d.WheelModel || d.LEDBool || d.VinylBool || d.CamaflogVinyl);
    EXPECT_EQ(d.NitroIndex + d.BestJump + d.BestDrift + d.wheelModelIndex, 0);

    // Every parameter lands in its own member, in declaration order.
    auto c = [](float v) { return Color(v, v + 0.01f, v + 0.02f, v + 0.03f); };
    // Each number is its argument's 1-based position in the parameter list (15 for MetalFullBody,
    // 37 for BestDrift, 28.5 for the 28th), so two swapped arguments show up as a wrong value.
    CarsData f(true, 2, 3, c(0.1f), c(0.2f), c(0.3f), c(0.4f), c(0.5f), c(0.6f), c(0.7f), true, false, true, false,
               15, 16, 17, false, true, 20, c(0.8f), false, 23, c(0.9f), true, 26, c(0.05f), 28.5f, 29.5f, 30, 31,
               32, 33, 34, 35, 36, 37);
    EXPECT_TRUE(f.WheelModel);
    EXPECT_EQ(f.wheelModelIndex, 2);
    EXPECT_EQ(f.wheelSizeIndex, 3);
    EXPECT_EQ(f.FullBody, c(0.1f));
    EXPECT_EQ(f.Hood, c(0.2f));
    EXPECT_EQ(f.Roof, c(0.3f));
    EXPECT_EQ(f.Rim, c(0.4f));
    EXPECT_EQ(f.Calliper, c(0.5f));
    EXPECT_EQ(f.LED, c(0.6f));
    EXPECT_EQ(f.WindowTint, c(0.7f));
    EXPECT_TRUE(f.LEDBool);
    EXPECT_FALSE(f.MetalBoolFullBody);
    EXPECT_TRUE(f.MetalBoolHood);
    EXPECT_FALSE(f.MetalBoolRoof);
    EXPECT_EQ(f.MetalFullBody, 15);
    EXPECT_EQ(f.MetalHood, 16);
    EXPECT_EQ(f.MetalRoof, 17);
    EXPECT_FALSE(f.VinylBool);
    EXPECT_TRUE(f.SimpleVinyl);
    EXPECT_EQ(f.SimpleIndex, 20);
    EXPECT_EQ(f.SimpleVinylColor, c(0.8f));
    EXPECT_FALSE(f.ColorfullVinyl);
    EXPECT_EQ(f.ColorfulIndex, 23);
    EXPECT_EQ(f.ColorfulVinylColor, c(0.9f));
    EXPECT_TRUE(f.CamaflogVinyl);
    EXPECT_EQ(f.CamaflogIndex, 26);
    EXPECT_EQ(f.CamaflogVinylColor, c(0.05f));
    EXPECT_EQ(f.ChamberVal, 28.5f);
    EXPECT_EQ(f.SuspensionVal, 29.5f);
    EXPECT_EQ(f.EngineIndex, 30);
    EXPECT_EQ(f.TurboIndex, 31);
    EXPECT_EQ(f.TireIndex, 32);
    EXPECT_EQ(f.TransmissionIndex, 33);
    EXPECT_EQ(f.SuspensionIndex, 34);
    EXPECT_EQ(f.NitroIndex, 35);
    EXPECT_EQ(f.BestJump, 36);
    EXPECT_EQ(f.BestDrift, 37);
}

TEST(SaveData, BalanceAdditionsSaturate) {
    struct Case {
        int32_t balance;
        int64_t amount;
        int32_t want;
    };
    // Rows cover results inside the range, just past an end and far past it. The last row lands
    // exactly on the limit: -10 + 2147483657 = 2147483647, so nothing needs clamping there.
    const Case cases[] = {
        {5, 3, 8},
        {5, -3, 2},
        {kMax - 5, 10, kMax},
        {kMax, 1, kMax},
        {0, kMax64, kMax},
        {kMin + 1, -5, kMin},
        {0, kMin64, kMin},
        {kMax, kMin64, kMin},
        {kMin, kMax64, kMax},
        {-10, 2147483657LL, kMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturatingAdd(c.balance, c.amount), c.want) << c.balance << " + " << c.amount;

    SaveData s;
    s.Coins = kMax - 100;
    s.AddCoins(1000);
    EXPECT_EQ(s.Coins, kMax);  // not a wrapped, negative balance
    // The 900 coins above the limit were dropped, not remembered, so the subtraction counts from
    // kMax.
    s.AddCoins(-500);
    EXPECT_EQ(s.Coins, kMax - 500);
    s.Gems = 2;
    // 2 plus the int64 maximum does not fit in 64 bits either, so a plain 64-bit sum would already
    // have overflowed.
    s.AddGems(kMax64);
    EXPECT_EQ(s.Gems, kMax);
}
