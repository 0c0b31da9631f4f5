#pragma once
// The on-screen steering wheel of the HUD: a finger that lands on it turns it
// by circling its centre, clockwise to the right; released, it springs back.
// Its angle, as a share of maxAngle, is the steer input in the wheel steering
// mode. The object's local Z rotation follows the angle so the wheel is drawn
// turned. Needs a RectTransform under a Canvas.
#include "engine/input/InputDevices.h"
#include "engine/input/OnScreenControl.h"

class TouchSteeringWheel : public OnScreenControl {
public:
    float maxAngle = 180.0f;     // degrees either way at full lock
    float returnSpeed = 540.0f;  // degrees per second back to centre when released

    // Degrees, positive clockwise (steer right).
    float angle() const { return m_angle; }
    void SetAngle(float degrees);
    float steer() const { return maxAngle > 0 ? m_angle / maxAngle : 0.0f; }
    bool grabbed() const { return m_grab != kNone; }

    // Held by code at a fixed angle (scripts, tests); releases with false.
    void Hold(float degrees);
    void Release();

    // Follows the finger or springs back; called through AddTo each frame
    // with the unscaled frame time.
    void Poll(float dt);
    void AddTo(Axes& axes, SteerMode mode, float dt) override;

protected:
    void OnDisable() override;

private:
    static constexpr int kNone = -2, kMouse = -1, kCode = -3;
    bool FindPoint(int id, Vector2& canvasPoint) const;
    float PointAngle(Vector2 canvasPoint) const;  // degrees, clockwise from up
    void ApplyVisual();

    float m_angle = 0;
    int m_grab = kNone;  // touch id, kMouse, kCode or kNone
    float m_lastPointAngle = 0;
};
