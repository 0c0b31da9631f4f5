#pragma once
// The car models, built in code from a few numbers: body with wheel arches,
// hood, cabin with tinted glass and roof, wheels (rim and tyre) hung on the
// vehicle's wheel pivots, calipers, a vinyl layer and the underglow. Every
// part that the appearance rule paints has its own material instance named
// "<prefix>_Body", "_Hood", "_Roof", "_Glass", "_Wheels", "_Caliper",
// "_vinyl" and "_Shadow"; a car made twice gets fresh instances, so painting
// one car never touches another. The player's cars take the prefix from
// their catalogue type ("coupe" -> "Coupe", "rally car" -> "RallyCar").
//
// Visuals only: the builder adds MeshFilter + MeshRenderer children and
// never touches the car's body, collider or wheels' simulation.
#include <string>
#include <vector>

#include "content/CarBody.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "platform/vehicle/VehicleDesign.h"

class GameObject;
class Scene;

struct CarModelParams {
    std::string prefix = "Coupe";  // material name prefix
    // Shape, in metres unless said otherwise; the chassis numbers are the
    // vehicle's own so the body sits where the collider is.
    Vector3 bodySize{1.8f, 0.8f, 4.2f};
    float groundClearance = 0.3f;
    float wheelRadius = 0.34f, wheelWidth = 0.24f, wheelBase = 2.6f, track = 1.56f;
    float cabinLength = 0.45f;  // share of the body length
    float cabinOffset = -0.08f; // cabin centre from the body centre, share of the length, + ahead
    float cabinHeight = 0.45f;  // glasshouse above the waist
    bool spoiler = false;       // rear wing
    bool bed = false;           // open load bed behind the cabin (pickups)
    int rim = 0;                // rim picture, 0..3
    // The lofted body's design; when it is not lofted the body is built of
    // boxes from the cabin numbers above.
    CarBodyDesign design;
    // A lofted body cut less finely: the car as seen while driving, not in the garage.
    bool light = false;
    // Factory colours.
    Color body{0.8f, 0.1f, 0.1f, 1};
    Color hood{0.8f, 0.1f, 0.1f, 1};
    Color roof{0.8f, 0.1f, 0.1f, 1};
    Color glass{0.08f, 0.16f, 0.22f, 0.55f};  // alpha is the tint strength
    Color rimColor{0.82f, 0.83f, 0.86f, 1};
    Color caliper{0.85f, 0.12f, 0.1f, 1};
    // Traffic and computer cars: one painted shell, dark glass, no vinyl,
    // calipers or underglow (fewer draws for the many cars on the map).
    bool simple = false;
};

// The body and wheel measures of a vehicle design, materials "<prefix>_...".
CarModelParams CarModelParamsFor(const VehicleDesign& design, const std::string& prefix);

// The simple variant for a vehicle design, painted `paint`, materials
// "<prefix>_Body" and so on.
CarModelParams SimpleCarModelParams(const VehicleDesign& design, const std::string& prefix, Color paint);

// "rally car" -> "RallyCar": the type as one capitalised word.
std::string CarModelPrefix(const std::string& type);

// The painted slots ("_Hood", "_vinyl"...) a model of these parameters would
// lack: a shape too short for a hood or without room for decal panels.
std::vector<std::string> CarModelMissingSlots(const CarModelParams& params);

// Where a built model's roof is, in the car's space: what a light bar or a
// roof box stands on. On the "Model" object.
class CarRoof : public Component {
public:
    Vector3 top{0, 1.4f, 0};  // the middle of the roof panel's top
    float width = 1.0f, length = 1.0f;
};

// Adds the model under carRoot as child "Model" (wheels under the pivots
// "Wheels/FL".. that BuildVehicle made) and returns it. The underglow
// ("Model/Underglow") starts switched off and black.
GameObject* BuildCarModel(Scene& scene, GameObject* carRoot, const CarModelParams& params);
