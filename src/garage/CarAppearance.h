#pragma once
// The one rule that puts a car record's look onto a car model: the colours
// of the named material slots, the vinyl decal, the underglow, the wheels,
// the metallic finish and the stance. The garage applies it every time a car
// is shown, the gameplay scene once when the player's car is spawned; the
// workshops restore their own slots by the same slot names.
//
// Nothing is reset: a slot whose flag is off keeps what its material has.
// An index outside the model's lists is logged and that one change skipped.
#include <string>

#include "engine/core/Math.h"

class CarsData;
class GameObject;
class Material;

class CarAppearance {
public:
    // Applies `record` to the renderers of `model` and its active
    // descendants (the model carries VinylWork and WheelsWork, on itself or
    // below), and the stance to the VehicleController of `drivable`.
    static void Apply(GameObject* model, GameObject* drivable, const CarsData& record, const Color& metallicBase);

    // The gameplay scene's hook: the spawned car is model and drivable car,
    // its record is SaveData's CarData[index].
    static void ApplyInGamePlay(GameObject* car, int index, const Color& metallicBase);

    // The material-name fragments of the slots (case-sensitive substrings).
    static constexpr const char* kBody = "_Body";
    static constexpr const char* kHood = "_Hood";
    static constexpr const char* kRoof = "_Roof";
    static constexpr const char* kGlass = "_Glass";
    static constexpr const char* kWheels = "_Wheels";
    static constexpr const char* kCaliper = "_Caliper";
    static constexpr const char* kVinyl = "_vinyl";
    static constexpr const char* kShadow = "_Shadow";

    static bool InSlot(const Material& m, const char* fragment);
};
