#pragma once
// Builds a drivable car object: chassis Rigidbody and BoxCollider, the
// VehicleController with the design, and four empty wheel pivots
// ("Wheels/FL", "FR", "RL", "RR") that the model builder may fill with
// meshes. The car's origin sits at road level; place it with its Transform.
#include <array>
#include <string>

#include "platform/vehicle/VehicleDesign.h"

class GameObject;
class Scene;

GameObject* BuildVehicle(Scene& scene, const VehicleDesign& design, const std::string& name,
                         GameObject* parent = nullptr);

// The four empty wheel pivots "Wheels/FL", "FR", "RL", "RR" under `car`, at
// the design's track and wheel base: where a model hangs its wheels, on a
// drivable car or on a model alone (a replay's).
std::array<GameObject*, 4> BuildWheelPivots(Scene& scene, GameObject* car, const VehicleDesign& design);
