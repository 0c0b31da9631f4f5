#pragma once
// The ten cars of the garage as designed in assets/cars.json: ratings,
// prices and unlock ways, upgrade base price, the vehicle package's handling
// design and the model builder's parameters. Read once per run and shared by
// every scene that shows or drives a car; a bad car is named and left out,
// the other cars load.
#include <cstdint>
#include <string>
#include <vector>

#include "content/CarModel.h"
#include "engine/core/Math.h"
#include "platform/vehicle/VehicleDesign.h"

struct CarUnlock {
    bool owned = false;
    int32_t coins = 0;   // 0: not sold for coins
    int32_t gems = 0;    // 0: not sold for gems
    int32_t videos = 0;  // 0: not unlocked by videos
};

// The pictures and wheels a car's look can be changed to, by picture number
// of the game's procedural sets. The workshops step through these lists and
// the appearance rule indexes them with the car record's numbers.
struct CarLookSets {
    static constexpr int kDecals = 8;      // per style
    static constexpr int kMetallics = 8;
    static constexpr int kWheelModels = 4;
    static constexpr int kWheelSizes = 4;
    static constexpr int kDeliveredWheelSize = 2;  // model 0 in this size is the car as delivered

    std::vector<int> simpleDecals{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> colorfulDecals{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> camouflageDecals{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> metallics{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> wheelModels{0, 1, 2, 3};               // rim pictures; 0 is the delivered rim
    std::vector<float> wheelSizes{0.52f, 0.57f, 0.62f, 0.7f};  // rim share of the wheel's diameter
};

struct CarDef {
    int index = 0;
    std::string name;
    std::string type;
    int speed = 0, handling = 0, acceleration = 0;  // ratings 0..100
    CarUnlock unlock;
    int32_t upgradeBasePrice = 0;
    // What each upgrade level adds to this car's driving ("upgradeGains").
    UpgradeGains gains;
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
    int rim = 0;  // the delivered rim picture: look.wheelModels[0]
    Color rimColor{0.82f, 0.83f, 0.86f, 1};
    Color caliperColor{0.85f, 0.12f, 0.1f, 1};
    // The lofted body ("model.body"); a bad one is named and the car keeps
    // the plain box body.
    CarBodyDesign design;
    CarLookSets look;
    // What is wrong with the car's look in cars.json ("look" lists, material
    // slots): the car is kept with the built-in sets, shown and locked.
    std::vector<std::string> defects;
    bool Sellable() const { return defects.empty(); }

    // The vehicle package's build parameters for this car.
    VehicleDesign Design() const;
    // The model builder's: prefix from the type ("rally car" -> "RallyCar"),
    // the factory colour on body, hood and roof.
    CarModelParams ModelParams() const;
    // The material instance names the appearance rule paints, "<prefix>_Body"...
    std::vector<std::string> MaterialSlots() const;
};

class CarCatalog {
public:
    static constexpr int kCarCount = 10;

    std::vector<CarDef> cars;          // the cars that read cleanly, by index
    std::vector<std::string> errors;   // what was wrong, "cars.json: cars[3].speed: ..."

    // The car at catalogue index i, or nullptr when it is absent.
    const CarDef* Find(int index) const;

    // The run's catalogue: assets/cars.json, read on first use; its errors
    // are logged once then.
    static const CarCatalog& Instance();
    // Tests point the run's catalogue at a file of their own (empty: assets).
    static void ReloadForTesting(const std::string& path = "");

    static CarCatalog Parse(const std::string& json, const std::string& fileName);
    static CarCatalog Load(const std::string& path);
};
