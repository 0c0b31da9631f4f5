/*
 * Turns the first car through the trigger into the level's result: the tag "Player" completes the
 * task and "EnemyCar" loses the game. Objects with other tags leave the race open.
 */
#include "gameplay/RaceFinish.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GamePlayWork.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/GameManager.h"

void RaceFinish::OnTriggerEnter(Collider& other) { Entered(other.taggedObject()); }

void RaceFinish::Entered(GameObject* other) {
    if (!other || m_decided) return;
    if (other->CompareTag("Player")) {
        // Set before the result is reported, so a further crossing during that call is ignored.
        m_decided = true;
        StopPlayerCar();
        GameManager::Instance().TaskComplete();
    } else if (other->CompareTag("EnemyCar")) {
        m_decided = true;
        StopPlayerCar();
        GameManager::Instance().GameLoose(0);
    }
}

void RaceFinish::StopPlayerCar() {
    GameObject* car = GP ? GP->player : nullptr;
    if (!car) return;
    // The controller's speed and the body's velocity are separate values, so both are zeroed.
    if (auto* vehicle = car->GetComponent<VehicleController>()) vehicle->Speed = 0;
    if (auto* body = car->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0, 0, 0));
}
