#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) {
    m_built = size;
    Vector3 h = glm::abs(size * scale) * 0.5f;
    // Bullet keeps its margin inside the box; very thin boxes still need one.
    h = glm::max(h, Vector3(0.005f));
    auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    shape->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
    return shape;
}
