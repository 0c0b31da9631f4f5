#pragma once
// Base of every collider. A collider joins the scene's physics world while it
// is active and enabled. With a Rigidbody on its object or an ancestor it is
// part of that body; without one it is static geometry whose pose follows its
// Transform when game code moves it. A trigger reports overlaps
// (OnTriggerEnter/Exit) instead of pushing things apart.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btRigidBody;
class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vector3 center{0, 0, 0};  // local offset of the shape
    float friction = 0.6f;
    float bounciness = 0.0f;

    // The body this collider belongs to, null for static geometry.
    Rigidbody* attachedRigidbody() const;
    // The object whose tag names what was hit: the collider's own, or its
    // body's when the collider sits on an untagged part (a car's wheel arch).
    GameObject* taggedObject() const;
    // Changes of the shape's fields, center or isTrigger are picked up
    // before the next step (the collider rejoins with a fresh id, so a
    // trigger reports its overlaps anew); Refresh does it at once.
    void Refresh();
    bool inWorld() const { return m_id != 0; }
    uint32_t id() const { return m_id; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The Bullet shape at the given world scale (absolute values).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) = 0;
    // True when the fields CreateShape read have changed since.
    virtual bool ShapeChanged() const { return false; }
    bool Changed() const { return isTrigger != m_builtTrigger || center != m_builtCenter || ShapeChanged(); }

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_world = nullptr;
    uint32_t m_id = 0;  // 0: not in the world; a fresh id every time it joins
    Rigidbody* m_rb = nullptr;
    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btRigidBody> m_object;  // own object: static geometry and triggers
    int m_child = -1;                       // index in the body's compound
    Vector3 m_shapeScale{1, 1, 1};
    Vector3 m_localPos{0, 0, 0};  // pose relative to the body's object (body colliders)
    Quaternion m_localRot{1, 0, 0, 0};
    uint64_t m_poseSig = 0;
    // Static geometry: the top of its hierarchy and that one's tree version
    // when the pose was last checked (valid while the hierarchy epoch holds).
    const Transform* m_poseRoot = nullptr;
    uint32_t m_rootVersion = 0;
    bool m_pending = false;
    bool m_staticInTree = false;
    void* m_treeLeaf = nullptr;  // leaf in the world's static ray tree
    bool m_builtTrigger = false;
    Vector3 m_builtCenter{0, 0, 0};
};
