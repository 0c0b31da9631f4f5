#pragma once
// What the obstacles, traps, pickups and markers share: who counts as the
// player, and where the animated obstacles keep their animation controller.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

namespace PlayerContact {

// The object that names what touched us: the collider's own, or its body's
// for an untagged part of the car.
inline bool IsPlayer(const Collider& other) {
    const GameObject* o = other.taggedObject();
    return o && o->CompareTag("Player");
}

// The car the player drives: the scene builder tags it "Player". Traffic and
// opponents drive the same controller, so the controller alone says nothing.
inline GameObject* PlayerCar(const Scene* scene) {
    if (!scene) return nullptr;
    for (GameObject* o : scene->FindGameObjectsWithTag("Player"))
        if (auto* car = o->GetComponent<VehicleController>(); car && car->enabled()) return o;
    return nullptr;
}

// The root of the touching collider's object (the car itself).
inline GameObject* RootOf(const Collider& other) {
    GameObject* o = other.gameObject();
    while (o && o->parent()) o = o->parent();
    return o;
}

// The animated obstacles keep their controller two levels up from the trigger.
inline Animator* GrandparentAnimator(const GameObject* trigger) {
    const GameObject* parent = trigger ? trigger->parent() : nullptr;
    const GameObject* grand = parent ? parent->parent() : nullptr;
    return grand ? grand->GetComponent<Animator>() : nullptr;
}

}  // namespace PlayerContact
