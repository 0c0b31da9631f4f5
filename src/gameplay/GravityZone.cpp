/*
 * Switches gravity off for the player's car on entry and on again on exit, ignoring other
 * colliders.
 */
#include "gameplay/GravityZone.h"

#include "engine/physics/Rigidbody.h"
#include "gameplay/PlayerContact.h"

void GravityZone::SetGravity(Collider& other, bool on) {
    if (!PlayerContact::IsPlayer(other)) return;
    // The part that touched may be a child of the car.
    GameObject* root = PlayerContact::RootOf(other);
    if (Rigidbody* body = root ? root->GetComponent<Rigidbody>() : nullptr) body->useGravity = on;
}

void GravityZone::OnTriggerEnter(Collider& other) { SetGravity(other, false); }

void GravityZone::OnTriggerExit(Collider& other) { SetGravity(other, true); }
