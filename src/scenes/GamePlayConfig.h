#pragma once
// The gameplay scene's configuration as plain structs, read once from
// assets/levels.json and assets/cars.json and checked. A bad value is
// reported as "file: field: what is wrong"; components never see JSON.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "level/GameOver.h"
#include "level/Reward_Data.h"
#include "platform/vehicle/VehicleDesign.h"
#include "progress/Scenes.h"
#include "scenes/CarModel.h"

struct PoseConfig {
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees
};

struct LevelConfig {
    int Level = 0;
    std::string Name;
    std::vector<std::string> Instructions;  // one per objective, in order
    bool isTimeBased = false;
    int Minutes = 0;
    int Seconds = 0;
    bool GiveReward = false;
    std::vector<Reward_Data> RewardLevels;
    PoseConfig Spawn;
};

struct LevelsConfig {
    Scenes PreviousScene = Scenes::MainMenu;
    std::string StoreURL;
    bool ReasonBased = true;
    float GameWinDelay = 1.5f;
    float GameLooseDelay = 1.5f;
    std::vector<GameOver> States;
    std::map<std::string, std::string> Texts;  // dialog texts by object name
    std::string CopSecondDialogSprite;
    std::vector<LevelConfig> levels;  // level n at index n - 1

    // Every level number the flow can make current: career 1..13, cop 14
    // and 15, race 16 and 17.
    static constexpr int kLevelCount = 17;
    std::string Text(const std::string& key) const;
};

struct CarUnlock {
    bool owned = false;
    int32_t coins = 0;   // 0: not sold for coins
    int32_t gems = 0;    // 0: not sold for gems
    int32_t videos = 0;  // 0: not unlocked by videos
};

struct CarConfig {
    int index = 0;
    std::string name;
    std::string type;
    int speed = 0, handling = 0, acceleration = 0;  // ratings 0..100
    CarUnlock unlock;
    int32_t upgradeBasePrice = 0;
    Vector3 bodySize{1.8f, 0.8f, 4.2f};
    Color color{1, 1, 1, 1};
    float mass = 1250;
    float wheelRadius = 0.34f;
    float wheelBase = 2.6f;
    float track = 1.56f;
    DriveType drive = DriveType::Rear;
    // The model's shape and trim ("model" in cars.json; all optional).
    float cabinLength = 0.45f, cabinOffset = -0.08f, cabinHeight = 0.45f;
    bool spoiler = false, bed = false;
    int rim = 0;
    Color rimColor{0.82f, 0.83f, 0.86f, 1};
    Color caliperColor{0.85f, 0.12f, 0.1f, 1};

    // The vehicle package's build parameters for this car.
    VehicleDesign Design() const;
    // The model builder's: prefix from the type ("rally car" -> "RallyCar"),
    // the factory colour on body, hood and roof.
    CarModelParams ModelParams() const;
};

struct CarsConfig {
    static constexpr int kCarCount = 10;
    std::vector<CarConfig> cars;  // by catalogue index
};

// Parse and check. On any error the output is left empty and every problem
// is appended to errors as "fileName: field: what is wrong".
bool ParseLevelsConfig(const std::string& json, const std::string& fileName, LevelsConfig& out,
                       std::vector<std::string>& errors);
bool ParseCarsConfig(const std::string& json, const std::string& fileName, CarsConfig& out,
                     std::vector<std::string>& errors);
// The same from a file (a missing or unreadable file is one error).
bool LoadLevelsConfig(const std::string& path, LevelsConfig& out, std::vector<std::string>& errors);
bool LoadCarsConfig(const std::string& path, CarsConfig& out, std::vector<std::string>& errors);
