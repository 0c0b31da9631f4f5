#pragma once
// What the obstacles, traps and pickups share: who counts as the player, and
// where the animated obstacles keep their animation controller.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace PlayerContact {

// The object that names what touched us: the collider's own, or its body's
// for an untagged part of the car.
inline bool IsPlayer(const Collider& other) {
    const GameObject* o = other.taggedObject();
    return o && o->CompareTag("Player");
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
