#pragma once
// The push barrier: a car that hits it is thrown along the world X axis.
#include "engine/core/Component.h"

class HurdleCollision : public Component {
public:
    float force = 0;  // impulse along world X (N s); negative pushes the other way

protected:
    void OnCollisionEnter(Collision& collision) override;
};
