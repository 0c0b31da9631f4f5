#pragma once
// An on-screen pedal or steer button of the HUD: while a finger (or the mouse)
// is on it, it holds its axis at `value`. Needs a RectTransform on its object
// under a Canvas. Steer buttons count only in the on-screen-buttons steering
// mode; pedals always.
#include "engine/input/InputDevices.h"
#include "engine/input/OnScreenControl.h"

class TouchDriveButton : public OnScreenControl {
public:
    DriveAxis axis = DriveAxis::Throttle;
    // What it holds the axis at: 1 for pedals, -1 / 1 for steer left / right.
    float value = 1.0f;

    // Pressed by code (a script, the UI event system) as well as by touch.
    void SetHeld(bool held) { m_held = held; }
    bool held() const { return m_held; }
    // Pressed this frame, by any finger, the mouse or SetHeld.
    bool isPressed() const { return m_pressed; }

    // Reads the fingers and the mouse; called through AddTo each frame.
    void Poll();
    void AddTo(Axes& axes, SteerMode mode, float dt) override;

protected:
    void OnDisable() override;

private:
    bool m_held = false;
    bool m_pressed = false;
};
