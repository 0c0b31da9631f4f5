/*
 * Enlists a collider with its scene's PhysicsWorld when enabled and withdraws it when disabled or
 * destroyed.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

Collider::Collider() = default;

Collider::~Collider() {
    // A pending collider counts too, or the world could keep a dangling pointer.
    if (m_world && (m_id != 0 || m_pending)) m_world->Withdraw(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Flushing settles a pending collider first, so m_rb is current.
    if (m_pending && m_world) m_world->Flush();
    return m_rb;
}

void Collider::Refresh() {
    // Also a second try for a collider whose shape could not be made.
    if (!m_world || !isActiveAndEnabled()) return;
    m_world->Withdraw(this);
    m_world->Enlist(this);
}

void Collider::OnEnable() { PhysicsWorld::Of(scene())->Enlist(this); }

void Collider::OnDisable() {
    if (m_world) m_world->Withdraw(this);
}

GameObject* Collider::taggedObject() const {
    GameObject* o = gameObject();
    if (o->CompareTag("Untagged") && attachedRigidbody()) return attachedRigidbody()->gameObject();
    return o;
}
