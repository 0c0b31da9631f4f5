#pragma once
// One reward entry of a band.
#include "progress/RewardTypes.h"

class Reward_Info {
public:
    RewardTypes RewardType = RewardTypes::Coins;
    int RewardAmount = 0;
};
