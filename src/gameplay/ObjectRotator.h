#pragma once
// Spins a prop about one of its local axes at a steady rate. The angle is
// kept across frames and across hiding and showing the prop.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ObjectRotator : public Component {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    Axis RotateAxis = Axis::Y;
    float RotarSpeed = 90;     // degrees per second
    float rotateDegree = 0;    // 0 up to below 360
    Vector3 OriginalRotate{0, 0, 0};

protected:
    void Start() override;
    void Update() override;
};
