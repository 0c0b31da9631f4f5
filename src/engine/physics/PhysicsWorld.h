#pragma once
// The scene's physics: a Bullet world stepped once per fixed step. Bodies and
// colliders register themselves; contacts and trigger overlaps are buffered
// during the step, compared with the previous step, and delivered afterwards
// (AfterFixedUpdate) in a fixed order: trigger exits, trigger enters,
// collision enters, each sorted by collider id. Handlers may move, hide or
// destroy objects: a collider that left the world gets no more events, and
// a trigger (or the thing inside it) that is deactivated reports no exit.
//
// Who meets whom: bodies meet everything; static geometry meets bodies;
// kinematic bodies meet bodies and triggers; triggers meet bodies and
// kinematic bodies (two triggers, or a trigger and static geometry, never
// report). Wheel rays of cars see static, non-trigger geometry only.
//
// Static geometry that game code moves (or rescales) follows its Transform
// from the next step on; queries in between still see the old place.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

class Collider;
class Rigidbody;
class btDiscreteDynamicsWorld;
class btVehicleRaycaster;
class btRigidBody;
class btCollisionObject;

// Code that must run right before or after the Bullet step (vehicles).
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    virtual void PrePhysicsStep(float dt) {}
    virtual void PostPhysicsStep(float dt) {}
};

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
};

class PhysicsWorld : public SceneService {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, created on first use.
    static PhysicsWorld* Of(Scene* scene);
    // The scene's world if it has one.
    static PhysicsWorld* Find(const Scene* scene);

    void SetGravity(const Vector3& g);
    Vector3 gravity() const { return m_gravity; }

    void FixedStep(float dt) override;
    void AfterFixedUpdate() override;
    void OnObjectDestroyed(GameObject* object) override;

    // Closest hit along the ray; triggers only when asked.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false);
    // Closest hit of a ball of `radius` swept along the ray, on anything solid
    // but `ignore` and what hangs under it (a camera keeping clear of walls,
    // fences and other cars, never of its own car).
    bool SphereCast(const Vector3& origin, const Vector3& direction, float radius, float maxDistance, RaycastHit& hit,
                    const GameObject* ignore = nullptr);
    // Closest hit on static, non-trigger geometry only (what wheels stand on).
    bool RaycastStatic(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit);
    // A vehicle ray caster that sees static, non-trigger geometry only.
    btVehicleRaycaster* staticVehicleRaycaster();

    void AddStepListener(PhysicsStepListener* l);
    void RemoveStepListener(PhysicsStepListener* l);

    // Joins pending bodies and colliders now (done before every step).
    void Flush();

    int64_t stepCount() const { return m_steps; }
    int bodyCount() const { return static_cast<int>(m_bodies.size()); }
    int staticCount() const { return static_cast<int>(m_statics.size()); }
    Collider* FindCollider(uint32_t id) const;
    btDiscreteDynamicsWorld& bullet();

    // Bookkeeping, called by colliders and bodies.
    void Enlist(Collider* c);
    void Withdraw(Collider* c);
    void Enlist(Rigidbody* rb);
    void Withdraw(Rigidbody* rb);
    void SyncPoseNow(Rigidbody* rb);

private:
    struct Impl;
    struct Pair {
        uint32_t a, b;  // collider ids, a < b
        bool trigger;
        bool operator<(const Pair& o) const {
            return a != o.a ? a < o.a : (b != o.b ? b < o.b : trigger < o.trigger);
        }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
    };
    struct Event {
        enum Kind { TriggerExit, TriggerEnter, CollisionEnter } kind;
        uint32_t a, b;
        Vector3 point, normalOnB;
        float separation, impulse;
        Vector3 velA, velB;
    };

    void Attach(Collider* c);
    void Detach(Collider* c);
    void Reattach(Collider* c);
    void AddBodyToWorld(Rigidbody* rb);
    void RemoveBodyFromWorld(Rigidbody* rb);
    void RebuildShape(Rigidbody* rb);
    void SyncBeforeStep();
    void SyncAfterStep();
    void CollectPairs();
    void Deliver(const Event& e);
    static void EnsureBody(Rigidbody* rb);
    static void ApplyFields(Rigidbody* rb, btDiscreteDynamicsWorld& world, const Vector3& worldGravity);
    static btRigidBody* OwnObject(Collider* c);
    static Collider* ColliderOf(const btCollisionObject* o, int index);

    std::unique_ptr<Impl> m;
    Vector3 m_gravity{0, -9.81f, 0};
    std::vector<Rigidbody*> m_bodies;   // in the world, join order
    std::vector<Collider*> m_statics;   // own-object colliders (static geometry, triggers)
    uint64_t m_staticsEpoch = ~0ull;    // hierarchy epoch at the last look at the statics
    std::vector<Collider*> m_pendingColliders;
    std::vector<Rigidbody*> m_pendingBodies;
    std::vector<PhysicsStepListener*> m_listeners;
    std::vector<Pair> m_prevPairs, m_curPairs;
    std::vector<Event> m_events;
    uint32_t m_nextId = 1;
    int64_t m_steps = 0;
    bool m_stepping = false;
};
