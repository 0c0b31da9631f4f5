/*
 * Sets camber and suspension distance on one axle of a car. Each setter looks up the car's
 * VehicleController and forwards the value with a flag that picks the axle, true for front and
 * false for rear. If the car or its controller is missing, the error is logged under the setter's
 * name and nothing changes.
 */
#include "platform/vehicle/VehicleTuning.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "platform/vehicle/VehicleController.h"

namespace {
VehicleController* Find(GameObject* car, const char* what) {
    if (!car) {
        Log::Error(std::string("VehicleTuning: ") + what + " needs a car object");
        return nullptr;
    }
    auto* vc = car->GetComponent<VehicleController>();
    // The car object itself is tried first, so a controller there wins over one on a child.
    if (!vc) vc = car->GetComponentInChildren<VehicleController>(true);
    if (!vc) Log::Error(std::string("VehicleTuning: ") + what + ": " + car->name + " has no VehicleController");
    return vc;
}
}  // namespace

void VehicleTuning::SetFrontCamber(GameObject* car, float degrees) {
    if (auto* vc = Find(car, "SetFrontCamber")) vc->SetAxleCamber(true, degrees);
}

void VehicleTuning::SetRearCamber(GameObject* car, float degrees) {
    if (auto* vc = Find(car, "SetRearCamber")) vc->SetAxleCamber(false, degrees);
}

void VehicleTuning::SetFrontSuspensionDistance(GameObject* car, float distance) {
    if (auto* vc = Find(car, "SetFrontSuspensionDistance")) vc->SetAxleSuspensionDistance(true, distance);
}

void VehicleTuning::SetRearSuspensionDistance(GameObject* car, float distance) {
    if (auto* vc = Find(car, "SetRearSuspensionDistance")) vc->SetAxleSuspensionDistance(false, distance);
}
