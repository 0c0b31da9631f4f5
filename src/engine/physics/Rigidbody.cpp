/*
 * Puts a game-side interface over a Bullet body: setters and forces go straight to the simulated
 * body once it is in the world, and before that velocities and impulses gather in
 * m_pendingVelocity and m_pendingAngular. OnEnable and OnDisable hand the component to
 * PhysicsWorld and take it back. Most methods go through bulletBody, which first lets the world
 * finish a pending join, so a call made right after enabling can already reach the real body.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Covers a body still queued as well as one in the world, so PhysicsWorld keeps no pointer to
    // a dead component.
    if (m_world && (m_inWorld || m_pending)) m_world->Withdraw(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(scene())->Enlist(this); }

void Rigidbody::OnDisable() {
    if (m_world) m_world->Withdraw(this);
}

// Asking for the body may change the world: a pending body makes Flush join what is queued.
// Callers must accept null when the body is still outside the world.
btRigidBody* Rigidbody::bulletBody() const {
    if (m_pending && m_world) m_world->Flush();
    return m_inWorld ? m_body.get() : nullptr;
}

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* b = bulletBody()) return FromBt(b->getLinearVelocity());
    return m_pendingVelocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (btRigidBody* b = bulletBody()) {
        // The Transform drives static and kinematic bodies, so a velocity set here is dropped.
        if (b->isStaticOrKinematicObject()) return;
        b->setLinearVelocity(ToBt(v));
        // A sleeping body is not moved by the step, so a new velocity needs it awake.
        b->activate();
    } else {
        m_pendingVelocity = v;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = bulletBody()) return FromBt(b->getAngularVelocity());
    return m_pendingAngular;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (btRigidBody* b = bulletBody()) {
        if (b->isStaticOrKinematicObject()) return;
        b->setAngularVelocity(ToBt(w));
        b->activate();
    } else {
        m_pendingAngular = w;
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    btRigidBody* b = bulletBody();
    if (!b) return m_pendingVelocity;
    // Bullet wants the offset from the centre of mass, in world axes, and adds the spin's share to
    // the linear velocity.
    return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    btRigidBody* b = bulletBody();
    if (!b) {
        // Not simulated yet: impulses still count, like a push before the first step.
        if (mode == ForceMode::Impulse && mass > 0) m_pendingVelocity += f / mass;
        if (mode == ForceMode::VelocityChange) m_pendingVelocity += f;
        return;
    }
    if (b->isStaticOrKinematicObject()) return;
    b->activate();
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
        // Dividing by the inverse mass multiplies by the mass: 10 m/s² on a 2 kg body is 10 / 0.5
        // = 20 N.
        case ForceMode::Acceleration: b->applyCentralForce(ToBt(f) / b->getInvMass()); break;
        case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(f)); break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode) {
    btRigidBody* b = bulletBody();
    if (!b || b->isStaticOrKinematicObject()) return;
    b->activate();
    btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) {
        btVector3 imp = mode == ForceMode::Impulse ? ToBt(f) : ToBt(f) / b->getInvMass();
        b->applyImpulse(imp, rel);
    } else {
        btVector3 force = mode == ForceMode::Force ? ToBt(f) : ToBt(f) / b->getInvMass();
        b->applyForce(force, rel);
    }
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    btRigidBody* b = bulletBody();
    if (!b || b->isStaticOrKinematicObject()) return;
    b->activate();
    if (mode == ForceMode::Impulse)
        b->applyTorqueImpulse(ToBt(t));
    else
        b->applyTorque(ToBt(t));
}

void Rigidbody::MovePosition(const Vector3& p) {
    transform().SetPosition(p);
    // Without this the body would follow the Transform only at the next step.
    if (m_world) m_world->SyncPoseNow(this);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    transform().SetRotation(q);
    if (m_world) m_world->SyncPoseNow(this);
}

void Rigidbody::SetGravityOverride(const Vector3& g) {
    m_hasGravityOverride = true;
    m_gravityOverride = g;
}

void Rigidbody::ClearGravityOverride() { m_hasGravityOverride = false; }

void Rigidbody::WakeUp() {
    if (btRigidBody* b = bulletBody()) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = bulletBody();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}
