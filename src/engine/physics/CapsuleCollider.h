#pragma once
// A capsule along one local axis (0 = X, 1 = Y, 2 = Z); height includes the caps.
#include "engine/physics/Collider.h"

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
};
