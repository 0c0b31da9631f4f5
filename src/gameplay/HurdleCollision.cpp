#include "gameplay/HurdleCollision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

void HurdleCollision::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    // The tag sits on the car, which may have been hit on an untagged part.
    GameObject* tagged = other->CompareTag("Player") || !collision.rigidbody ? other : collision.rigidbody->gameObject();
    if (!tagged->CompareTag("Player")) return;
    Rigidbody* body = tagged->GetComponent<Rigidbody>();
    if (!body) body = collision.rigidbody;
    if (body) body->AddImpulse(Vector3(force, 0, 0));
}
