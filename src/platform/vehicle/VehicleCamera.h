#pragma once
// The scene camera's car-following rig.
#include "engine/core/Component.h"

class VehicleCamera : public Component {
public:
    void SetTargetCar(GameObject* car) { m_target = car; }
    GameObject* targetCar() const { return m_target; }
    // Next view: chase, near, far, then chase again.
    void CycleView() { m_view = (m_view + 1) % viewCount; }
    int view() const { return m_view; }
    static constexpr int viewCount = 3;
    // Distance of the chase view behind the car (metres).
    float FollowDistance = 6.0f;

private:
    GameObject* m_target = nullptr;
    int m_view = 0;
};
