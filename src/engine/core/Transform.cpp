/*
 * Derives world poses lazily from local ones. Setters change the local pose and call Moved, which
 * only bumps counters; the next world query goes through World, which refreshes the ancestors
 * first and recomputes this transform when its version, its parent or the parent's stamp differs.
 * Stamps come from one counter shared by the transforms, and the owner GameObject supplies the
 * hierarchy.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

Transform* Transform::parent() const {
    GameObject* p = m_owner->parent();
    return p ? &p->transform() : nullptr;
}

// Nothing is pushed down to the children: they notice a move through the stamps when next queried.
// Tree versions go up instead, so moving a grandchild also bumps its parent's and its root's.
void Transform::Moved() {
    ++m_version;
    for (Transform* t = this; t; t = t->parent()) ++t->m_treeVersion;
}

const Transform& Transform::World() const {
    static uint64_t s_stamps = 0;
    const Transform* p = parent();
    if (p) p->World();
    // Stamp 0 means never computed. If the parent was restamped from 5 to 9, a child that
    // remembers 5 recomputes although its own version is unchanged.
    if (m_stamp != 0 && m_cachedVersion == m_version && m_cachedParent == p && (!p || p->m_stamp == m_parentStamp))
        return *this;
    // Translate * rotate * scale, written out: the rotation's columns scaled,
    // the position as the last column (two matrix products fewer).
    Matrix4 local = glm::mat4_cast(m_localRotation);
    local[0] *= m_localScale.x;
    local[1] *= m_localScale.y;
    local[2] *= m_localScale.z;
    local[3] = Vector4(m_localPosition, 1.0f);
    if (p) {
        m_world = p->m_world * local;
        m_worldRotation = glm::normalize(p->m_worldRotation * m_localRotation);
        // A product per component: shear from a rotated child under an unevenly scaled parent
        // shows only in m_world.
        m_worldScale = p->m_worldScale * m_localScale;
        m_parentStamp = p->m_stamp;
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
        m_parentStamp = 0;
    }
    m_cachedParent = p;
    m_cachedVersion = m_version;
    m_stamp = ++s_stamps;
    return *this;
}

Matrix4 Transform::localToWorldMatrix() const { return World().m_world; }

Matrix4 Transform::worldToLocalMatrix() const {
    const Transform& w = World();
    // Inverted on demand, once per world stamp.
    if (m_inverseStamp != w.m_stamp) {
        m_inverse = glm::inverse(w.m_world);
        m_inverseStamp = w.m_stamp;
    }
    return m_inverse;
}

Vector3 Transform::position() const { return Vector3(World().m_world[3]); }

Quaternion Transform::rotation() const { return World().m_worldRotation; }

Vector3 Transform::lossyScale() const { return World().m_worldScale; }

void Transform::SetPosition(const Vector3& world) {
    if (Transform* p = parent())
        m_localPosition = p->InverseTransformPoint(world);
    else
        m_localPosition = world;
    Moved();
}

void Transform::SetRotation(const Quaternion& world) {
    // Takes the parent's turn out: parent at 90 degrees, target at 120 about the same axis, local
    // 30.
    if (Transform* p = parent())
        m_localRotation = glm::normalize(glm::inverse(p->rotation()) * world);
    else
        m_localRotation = glm::normalize(world);
    Moved();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    Vector3 dir = worldTarget - position();
    // A target at the transform's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(Mathf::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    m_owner->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return static_cast<int>(m_owner->children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& c = m_owner->children();
    if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
    return &c[static_cast<size_t>(index)]->transform();
}
