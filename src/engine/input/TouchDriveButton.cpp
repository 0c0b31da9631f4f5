#include "engine/input/TouchDriveButton.h"

#include "engine/input/InputDevices.h"
#include "engine/ui/UI.h"

void TouchDriveButton::OnEnable() { InputDevices::Register(this); }

void TouchDriveButton::OnDisable() {
    InputDevices::Unregister(this);
    m_pressed = false;
}

void TouchDriveButton::Poll() {
    m_pressed = m_held;
    if (m_pressed) return;
    Rect2 r;
    const Canvas* canvas = nullptr;
    if (!InputDevices::WidgetRect(*gameObject(), r, canvas)) return;
    // Any finger on the button holds it, also one that slid onto it: a thumb
    // rolling from brake to throttle should not have to lift.
    for (const Touch& t : Input::touches)
        if (t.phase != Touch::Phase::Ended && r.Contains(InputDevices::ScreenToCanvas(t.position, *canvas))) {
            m_pressed = true;
            return;
        }
    if (Input::pointerDown && r.Contains(InputDevices::ScreenToCanvas(Input::pointerPosition, *canvas))) m_pressed = true;
}
