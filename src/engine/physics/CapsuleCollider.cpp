/*
 * Builds a Bullet capsule from the radius, height and axis, and records those fields so that
 * ShapeChanged can notice later edits.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) {
    m_builtRadius = radius;
    m_builtHeight = height;
    m_builtDirection = direction;
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider on " + gameObject()->name + ": direction must be 0, 1 or 2, using 1 (Y)");
        axis = 1;
    }
    Vector3 s = glm::abs(scale);
    float along = s[axis];
    // A capsule's section stays round, so the larger cross scale wins.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(0.001f, std::abs(radius) * across);
    // Bullet's height excludes the caps: radius 0.5 and height 2 leave 1. Too short a height gives
    // a sphere.
    float cyl = std::max(0.0f, std::abs(height) * along - 2.0f * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
    return std::make_unique<btCapsuleShape>(r, cyl);
}
