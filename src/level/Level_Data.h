#pragma once
// One level of the gameplay scene as configured: its objects, the items
// placed at scene start, its objectives, time limit and reward bands.
#include <cstdint>
#include <optional>
#include <vector>

#include "content/LevelDefs.h"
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
    LevelKind Kind = LevelKind::Checkpoint;
    int Next = 0;        // the level the cop or race mode goes on to; 0: the mode ends here
    int32_t Reward = 0;  // what winning the level pays
    std::optional<MedalsDef> Medals;  // the times a win earns each medal in

    // The limit in seconds.
    int TimeLimit() const { return Seconds + Minutes * 60; }
};
