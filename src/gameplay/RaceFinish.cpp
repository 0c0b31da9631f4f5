#include "gameplay/RaceFinish.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GamePlayWork.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/GameManager.h"

namespace {
// The collider's own object, or its car body when the collider sits on an
// untagged part of the car.
GameObject* TaggedObject(Collider& c) {
    GameObject* o = c.gameObject();
    if (o->CompareTag("Untagged") && c.attachedRigidbody()) return c.attachedRigidbody()->gameObject();
    return o;
}
}  // namespace

void RaceFinish::OnTriggerEnter(Collider& other) { Entered(TaggedObject(other)); }

void RaceFinish::Entered(GameObject* other) {
    if (!other || m_decided) return;
    if (other->CompareTag("Player")) {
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
    if (auto* vehicle = car->GetComponent<VehicleController>()) vehicle->Speed = 0;
    if (auto* body = car->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0, 0, 0));
}
