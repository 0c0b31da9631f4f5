#pragma once
// A simulated body. Its shape is made of the non-trigger colliders on its
// object and on descendants without a body of their own. After each physics
// step the body writes its pose to the Transform; a Transform moved by game
// code (teleport, respawn) moves the body with it on the next step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;
class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Read before every step; changing them at any time is fine.
    float mass = 1.0f;
    float drag = 0.0f;         // linear damping, 0..1 per second
    float angularDrag = 0.05f;
    bool useGravity = true;    // false: floats (gravity zones, standing street lights)
    bool isKinematic = false;  // moved only by its Transform, pushes others
    bool neverSleep = false;   // cars: a resting car must still answer its wheels
    // Local offset of the centre of mass (cars sit it low to stay upright).
    // Read when the body's shape is (re)built.
    Vector3 centerOfMass{0, 0, 0};

    // World-space motion. Before the body joins the world these are kept and
    // applied when it does.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // World space. Forces act during the next step; impulses change the
    // velocity at once.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddImpulse(const Vector3& impulse) { AddForce(impulse, ForceMode::Impulse); }
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Moves the body and its Transform at once, keeping its velocity.
    void MovePosition(const Vector3& worldPosition);
    void MoveRotation(const Quaternion& worldRotation);

    // Gravity for this body alone while set (zones that pull elsewhere);
    // useGravity false still wins.
    void SetGravityOverride(const Vector3& g);
    void ClearGravityOverride();
    bool hasGravityOverride() const { return m_hasGravityOverride; }

    void WakeUp();
    bool IsSleeping() const;
    bool inWorld() const { return m_inWorld; }

    // The package's own access (vehicles).
    btRigidBody* bulletBody() const;
    const std::vector<Collider*>& colliders() const { return m_colliders; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_world = nullptr;
    std::unique_ptr<btCompoundShape> m_compound;
    std::unique_ptr<btRigidBody> m_body;
    std::vector<Collider*> m_colliders;  // compound children, in order
    bool m_inWorld = false;
    bool m_pending = false;
    bool m_shapeDirty = true;
    uint64_t m_poseSig = 0;
    // Values last handed to Bullet, to notice changes of the public fields.
    float m_appliedMass = -1, m_appliedDrag = -1, m_appliedAngularDrag = -1;
    bool m_appliedKinematic = false;
    Vector3 m_appliedGravity{0, 0, 0};
    bool m_gravityApplied = false;
    bool m_hasGravityOverride = false;
    Vector3 m_gravityOverride{0, 0, 0};
    Vector3 m_pendingVelocity{0, 0, 0}, m_pendingAngular{0, 0, 0};
    Vector3 m_preStepVelocity{0, 0, 0};
    Vector3 m_appliedCom{0, 0, 0};
};
