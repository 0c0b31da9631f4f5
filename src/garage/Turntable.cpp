#include "garage/Turntable.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void Turntable::Update() {
    angle = std::fmod(angle + degreesPerSecond * Time::deltaTime, 360.0f);
    transform().SetLocalEulerAngles({0, angle, 0});
}
