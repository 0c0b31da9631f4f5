#pragma once
// A sphere; the largest scale axis scales its radius.
#include "engine/physics/Collider.h"

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
    bool ShapeChanged() const override { return radius != m_built; }

private:
    float m_built = 0;
};
