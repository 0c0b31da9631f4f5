#include "gameplay/CarEnable.h"

#include "gameplay/GamePlayWork.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleController.h"

void CarEnable::OnEnable() {
    transform().SetPosition(startpos);
    transform().SetEulerAngles(startRot);
    // Back at the start it stands still, whatever speed it was hidden at.
    if (auto* vehicle = GetComponent<VehicleController>()) vehicle->Stop();
    auto* ai = GetComponent<AiVehicleController>();
    if (!ai) return;
    ai->WaypointIndex = 0;
    if (Chase) ai->ChaseTarget = GP ? GP->player : nullptr;
}
