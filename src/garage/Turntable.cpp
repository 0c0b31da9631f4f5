#include "garage/Turntable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void Turntable::HoldAt(float degrees) {
    // The shortest way round, -180..180 degrees.
    float swing = std::fmod(degrees - angle, 360.0f);
    if (swing > 180.0f) swing -= 360.0f;
    if (swing < -180.0f) swing += 360.0f;
    m_held = true;
    m_from = angle;
    m_swing = swing;
    m_time = 0;
    // A half turn takes the whole time; a small correction is quick, but
    // never faster than the camera's flight.
    m_duration = std::max(0.5f, kHoldSeconds * std::abs(swing) / 180.0f);
}

void Turntable::Release() { m_held = false; }

void Turntable::Update() {
    if (m_held) {
        m_time = std::min(m_time + Time::deltaTime, m_duration);
        const float t = m_duration > 0 ? m_time / m_duration : 1.0f;
        angle = m_from + m_swing * t * t * (3 - 2 * t);  // eased in and out
    } else {
        angle += degreesPerSecond * Time::deltaTime;
    }
    angle = std::fmod(angle, 360.0f);
    if (angle < 0) angle += 360.0f;
    transform().SetLocalEulerAngles({0, angle, 0});
}
