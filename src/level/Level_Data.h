#pragma once
// One level of the gameplay scene as configured: its objects, the items
// placed at scene start, its objectives, time limit and reward bands.
#include <vector>

#include "level/ItemSpawner.h"
#include "level/Objectives_Info.h"
#include "level/Reward_Data.h"

class GameObject;

class Level_Data {
public:
    GameObject* LevelObject = nullptr;
    std::vector<ItemSpawner> Items;
    std::vector<Objectives_Info> Objectives;
    bool isTimeBased = false;
    int Minutes = 0;
    int Seconds = 0;
    bool GiveReward = false;
    std::vector<Reward_Data> RewardLevels;

    // The limit in seconds.
    int TimeLimit() const { return Seconds + Minutes * 60; }
};
