/*
 * Builds progress records and does the balance arithmetic, which stops at the int32 limits.
 */
#include "progress/SaveData.h"

#include <limits>

std::unique_ptr<SaveData> SaveData::Instance;

// With balance 2147483000 and amount 1000 the sum is 2147484000, above the limit, so the result is
// 2147483647.
int32_t SaturatingAdd(int32_t balance, int64_t amount) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Clamp the amount first so the int64 sum itself cannot overflow.
    if (amount > hi - lo) amount = hi - lo;
    if (amount < lo - hi) amount = lo - hi;
    int64_t sum = static_cast<int64_t>(balance) + amount;
    if (sum > hi) return static_cast<int32_t>(hi);
    if (sum < lo) return static_cast<int32_t>(lo);
    return static_cast<int32_t>(sum);
}

SaveData::SaveData() : CarsLock(kCarCount, false) { CarsLock[0] = true; }

SaveData::SaveData(int32_t level, int32_t coins, std::vector<CarsData> carData, int32_t gems,
                   std::vector<bool> carsLock)
    : SaveData() {
    // A delegating constructor cannot initialise members itself, so they are assigned here. The
    // passed lock list replaces the default one whole, length included.
    Level = level;
    Coins = coins;
    CarData = std::move(carData);
    Gems = gems;
    CarsLock = std::move(carsLock);
}
