#pragma once
// A sphere; the largest scale axis scales its radius.
#include "engine/physics/Collider.h"

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
};
