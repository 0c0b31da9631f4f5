#pragma once
// A box, size given as full extents along the local axes.
#include "engine/physics/Collider.h"

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
    bool ShapeChanged() const override { return size != m_built; }

private:
    Vector3 m_built{0, 0, 0};
};
