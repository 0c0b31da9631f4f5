#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

Transform* Transform::parent() const {
    GameObject* p = m_owner->parent();
    return p ? &p->transform() : nullptr;
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                    glm::scale(Matrix4(1.0f), m_localScale);
    if (Transform* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}

Vector3 Transform::position() const {
    if (Transform* p = parent()) return p->TransformPoint(m_localPosition);
    return m_localPosition;
}

Quaternion Transform::rotation() const {
    if (Transform* p = parent()) return glm::normalize(p->rotation() * m_localRotation);
    return m_localRotation;
}

Vector3 Transform::lossyScale() const {
    if (Transform* p = parent()) return p->lossyScale() * m_localScale;
    return m_localScale;
}

void Transform::SetPosition(const Vector3& world) {
    if (Transform* p = parent())
        m_localPosition = p->InverseTransformPoint(world);
    else
        m_localPosition = world;
    ++m_version;
}

void Transform::SetRotation(const Quaternion& world) {
    if (Transform* p = parent())
        m_localRotation = glm::normalize(glm::inverse(p->rotation()) * world);
    else
        m_localRotation = glm::normalize(world);
    ++m_version;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    Vector3 dir = worldTarget - position();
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
