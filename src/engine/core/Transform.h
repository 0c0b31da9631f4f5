#pragma once
// Position, rotation and scale of a GameObject, local to its parent. World
// values are derived from the parent chain and cached: a cache holds while
// this transform's version, its parent and the parent's cache are unchanged,
// so repeated world queries cost a walk of integer compares, not matrices.
#include <cstdint>

#include "engine/core/Math.h"

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : m_owner(owner) {}

    GameObject* gameObject() const { return m_owner; }
    Transform* parent() const;

    // Local pose.
    const Vector3& localPosition() const { return m_localPosition; }
    const Quaternion& localRotation() const { return m_localRotation; }
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalPosition(const Vector3& p) {
        m_localPosition = p;
        Moved();
    }
    void SetLocalRotation(const Quaternion& q) {
        m_localRotation = glm::normalize(q);
        Moved();
    }
    void SetLocalScale(const Vector3& s) {
        m_localScale = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return Mathf::ToEuler(m_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        m_localRotation = Mathf::Euler(degrees);
        Moved();
    }

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return Mathf::ToEuler(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& world);
    void SetRotation(const Quaternion& world);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Mathf::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vector3& eulerDegreesLocal) { SetLocalRotation(m_localRotation * Mathf::Euler(eulerDegreesLocal)); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));

    // Hierarchy, forwarded to the GameObject.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;

    // Bumped by every change of the local pose. Physics compares these along
    // the parent chain to notice objects moved by game code without
    // recomputing world poses every step.
    uint32_t version() const { return m_version; }
    // Bumped by every change of the local pose of this transform or of any
    // below it: one compare on a root tells physics a whole block of static
    // scenery stayed put.
    uint32_t treeVersion() const { return m_treeVersion; }
    // Bumped by every re-parenting and every destruction of an object: while
    // it holds, a transform pointer kept from an earlier step still points at
    // the same object in the same place of its hierarchy.
    static inline uint64_t hierarchyEpoch = 0;

private:
    // Recomputes the world cache when it is stale; returns it.
    const Transform& World() const;
    void Moved();

    GameObject* m_owner;
    Vector3 m_localPosition{0, 0, 0};
    Quaternion m_localRotation{1, 0, 0, 0};
    Vector3 m_localScale{1, 1, 1};
    uint32_t m_version = 0;
    uint32_t m_treeVersion = 0;
    // World cache. m_stamp is unique per computation, so a child can tell
    // its parent's cache was recomputed since it took its own.
    mutable Matrix4 m_world{1.0f};
    mutable Quaternion m_worldRotation{1, 0, 0, 0};
    mutable Vector3 m_worldScale{1, 1, 1};
    mutable Matrix4 m_inverse{1.0f};
    mutable uint64_t m_stamp = 0, m_parentStamp = 0, m_inverseStamp = 0;
    mutable uint32_t m_cachedVersion = 0;
    mutable const Transform* m_cachedParent = nullptr;
};
