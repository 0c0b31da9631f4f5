#include "gameplay/CarEnable.h"

#include "gameplay/GamePlayWork.h"
#include "platform/vehicle/AiVehicleController.h"
#include "progress/GameManager.h"

void CarEnable::OnEnable() {
    transform().SetPosition(startpos);
    transform().SetEulerAngles(startRot);
    auto* ai = GetComponent<AiVehicleController>();
    if (!ai) return;
    ai->WaypointIndex = 0;
    if (GameManager::Instance().CurrentLevel == 15) ai->ChaseTarget = GP ? GP->player : nullptr;
}
