#pragma once
// One band of the remaining-time percentage (both ends inclusive) and the
// rewards it logs when a level is won inside it.
#include <vector>

#include "level/Reward_Info.h"

class Reward_Data {
public:
    int MinTime = 0;
    int MaxTime = 0;
    std::vector<Reward_Info> RewardInfo;

    bool Contains(int percent) const { return percent >= MinTime && percent <= MaxTime; }
};
