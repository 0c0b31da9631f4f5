#pragma once
// The showroom's turntable: turns the car on show slowly about the vertical.
// A close-up of one part holds it still at the angle its view was laid out
// for, eased there by the shortest way round; released, it turns on from
// where it stands.
#include "engine/core/Component.h"

class Turntable : public Component {
public:
    float degreesPerSecond = 10.0f;
    float angle = 0.0f;  // degrees, about the vertical, in [0, 360)

    void HoldAt(float degrees);
    void Release();
    bool held() const { return m_held; }

    // The longest swing into a hold takes this long; small ones are quicker.
    static constexpr float kHoldSeconds = 0.8f;

protected:
    void Update() override;

private:
    bool m_held = false;
    float m_from = 0, m_swing = 0, m_time = 0, m_duration = 0;
};

// On a camera marker whose view looks at one part of the car: the garage's
// turntable holds still while the camera is there.
class CloseUp : public Component {
public:
    float tableAngle = 0.0f;  // the turntable's angle the view was laid out at
};
