#pragma once
// The showroom's turntable: turns the car on show slowly about the vertical.
#include "engine/core/Component.h"

class Turntable : public Component {
public:
    float degreesPerSecond = 10.0f;
    float angle = 0.0f;  // degrees, about the vertical

protected:
    void Update() override;
};
