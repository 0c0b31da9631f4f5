#pragma once
// The player's lasting progress: one record, kept as a run-wide singleton and
// written whole to "SavedGame.json" by Varn_SaveLoad. Member order is the
// order in the file; do not reorder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "progress/CarsData.h"

// Adds amount to a 32-bit balance, stopping at the int32 limits instead of
// wrapping. Every change of Coins or Gems goes through this (or AddCoins /
// AddGems below), spending included.
int32_t SaturatingAdd(int32_t balance, int64_t amount);

class SaveData {
public:
    // Replaced, not reset in place, when a new game is created.
    static std::unique_ptr<SaveData> Instance;

    int32_t Level = 1;
    int32_t Coins = 0;
    int32_t Gems = 0;
    std::vector<bool> CarsLock;
    std::string hashOfSaveData;
    std::vector<CarsData> CarData;
    // Not a member of the record: what a newer build stored beside it.
    std::vector<UnknownMember> Unknown;

    static constexpr int kCarCount = 10;

    // The new-game record: level 1, no coins or gems, only car 0 owned.
    SaveData();
    SaveData(int32_t level, int32_t coins, std::vector<CarsData> carData, int32_t gems, std::vector<bool> carsLock);

    // Saturating balance changes (negative amounts spend).
    void AddCoins(int64_t amount) { Coins = SaturatingAdd(Coins, amount); }
    void AddGems(int64_t amount) { Gems = SaturatingAdd(Gems, amount); }
};
