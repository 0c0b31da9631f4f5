#pragma once
// On an opponent car: every time its level is shown, the car goes back to
// its start pose and the start of its waypoint route; a chasing car (the
// interceptor of an escape level) hunts the player's car instead.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GamePlayWork;

class CarEnable : public Component {
public:
    Vector3 startpos{0, 0, 0};
    float yRot = 0;
    Quaternion temp{1, 0, 0, 0};
    Vector3 startRot{0, 0, 0};  // Euler degrees, world
    GamePlayWork* GP = nullptr;
    bool Chase = false;

protected:
    void OnEnable() override;
};
