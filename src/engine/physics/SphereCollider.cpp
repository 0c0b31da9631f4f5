/*
 * Builds a Bullet sphere from the radius and records that radius, so ShapeChanged can notice a
 * later edit.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) {
    m_built = radius;
    float s = std::max(std::abs(scale.x), std::max(std::abs(scale.y), std::abs(scale.z)));
    return std::make_unique<btSphereShape>(std::max(0.001f, std::abs(radius) * s));
}
