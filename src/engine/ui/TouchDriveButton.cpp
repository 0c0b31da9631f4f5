#include "engine/ui/TouchDriveButton.h"

#include "engine/input/InputDevices.h"
#include "engine/ui/UI.h"
#include "engine/ui/WidgetRect.h"

void TouchDriveButton::OnDisable() {
    OnScreenControl::OnDisable();
    m_pressed = false;
}

void TouchDriveButton::AddTo(Axes& axes, SteerMode mode, float) {
    Poll();
    // Pedals always; steer buttons only in their steering mode.
    if (!m_pressed || axis == DriveAxis::Count) return;
    if (axis == DriveAxis::Steer && mode != SteerMode::Buttons) return;
    axes[static_cast<int>(axis)] += value;
}

void TouchDriveButton::Poll() {
    m_pressed = m_held;
    if (m_pressed) return;
    Rect2 r;
    const Canvas* canvas = nullptr;
    if (!ui::WidgetRect(*gameObject(), r, canvas)) return;
    // Any finger on the button holds it, also one that slid onto it: a thumb
    // rolling from brake to throttle should not have to lift.
    for (const Touch& t : Input::touches)
        if (t.phase != Touch::Phase::Ended && r.Contains(ui::ScreenToCanvas(t.position, *canvas))) {
            m_pressed = true;
            return;
        }
    if (Input::pointerDown && r.Contains(ui::ScreenToCanvas(Input::pointerPosition, *canvas))) m_pressed = true;
}
