/*
 * Finds the object whose tag speaks for the touching collider and invokes onPlayerEnter if that is
 * the player.
 */
#include "gameplay/PlayerTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void PlayerTrigger::OnTriggerEnter(Collider& other) {
    GameObject* o = other.gameObject();
    // Only an untagged part defers to its rigidbody's object; any other tag stands.
    if (o->CompareTag("Untagged") && other.attachedRigidbody()) o = other.attachedRigidbody()->gameObject();
    Entered(o);
}

void PlayerTrigger::Entered(GameObject* other) {
    if (other && other->CompareTag("Player")) onPlayerEnter.Invoke();
}
