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
    bool ShapeChanged() const override {
        return radius != m_builtRadius || height != m_builtHeight || direction != m_builtDirection;
    }

private:
    float m_builtRadius = 0, m_builtHeight = 0;
    int m_builtDirection = -1;
};
