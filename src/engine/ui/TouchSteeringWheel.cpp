/*
 * Turns a finger's circling motion into a steering angle. AddTo polls first and then adds the
 * angle's share of full lock to the steer axis. m_grab decides what a poll does: follow a touch or
 * the mouse, look for a new grab and otherwise spring back, or leave the angle alone while code
 * holds it. Angle changes made by following or by code go through SetAngle, which keeps them
 * within maxAngle.
 */
#include "engine/ui/TouchSteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/UI.h"
#include "engine/ui/WidgetRect.h"

void TouchSteeringWheel::AddTo(Axes& axes, SteerMode mode, float dt) {
    // Polls in every steering mode, so a released wheel still returns to centre when its angle is
    // not used for steering.
    Poll(dt);
    if (mode == SteerMode::Wheel) axes[static_cast<int>(DriveAxis::Steer)] += steer();
}

void TouchSteeringWheel::OnDisable() {
    OnScreenControl::OnDisable();
    // Hidden with the HUD: come back centred, not still turned.
    m_grab = kNone;
    m_angle = 0;
    ApplyVisual();
}

void TouchSteeringWheel::SetAngle(float degrees) {
    m_angle = Mathf::Clamp(degrees, -maxAngle, maxAngle);
    ApplyVisual();
}

void TouchSteeringWheel::Hold(float degrees) {
    m_grab = kCode;
    SetAngle(degrees);
}

void TouchSteeringWheel::Release() {
    // Ends only a hold made by code; a finger or mouse grab stays as it is.
    if (m_grab == kCode) m_grab = kNone;
}

bool TouchSteeringWheel::FindPoint(int id, Vector2& canvasPoint) const {
    Rect2 r;
    const Canvas* canvas = nullptr;
    if (!ui::WidgetRect(*gameObject(), r, canvas)) return false;
    if (id == kMouse) {
        if (!Input::pointerDown) return false;
        canvasPoint = ui::ScreenToCanvas(Input::pointerPosition, *canvas);
        return true;
    }
    for (const Touch& t : Input::touches)
        if (t.id == id) {
            // An ended touch may still be listed, and counts as released.
            if (t.phase == Touch::Phase::Ended) return false;
            canvasPoint = ui::ScreenToCanvas(t.position, *canvas);
            return true;
        }
    return false;
}

float TouchSteeringWheel::PointAngle(Vector2 p) const {
    Rect2 r;
    const Canvas* canvas = nullptr;
    ui::WidgetRect(*gameObject(), r, canvas);
    float dx = p.x - r.Center().x, dy = p.y - r.Center().y;
    // The arguments are swapped from the usual y, x order to measure from up: a point straight
    // right of the centre gives 90, one straight left -90.
    return std::atan2(dx, dy) * Mathf::Rad2Deg;  // from up towards right: clockwise
}

void TouchSteeringWheel::ApplyVisual() { transform().SetLocalEulerAngles(Vector3(0, 0, -m_angle)); }

void TouchSteeringWheel::Poll(float dt) {
    if (m_grab == kCode) return;
    Vector2 p;
    // A lost point falls through to the search below, so another finger can take over in the same
    // poll.
    if (m_grab != kNone && !FindPoint(m_grab, p)) m_grab = kNone;

    if (m_grab == kNone) {
        // A new grab: the first finger (then the mouse) inside the wheel's circle.
        Rect2 r;
        const Canvas* canvas = nullptr;
        if (ui::WidgetRect(*gameObject(), r, canvas)) {
            Vector2 c = r.Center();
            float radius = std::min(r.w, r.h) * 0.5f;
            auto inside = [&](Vector2 q) { return glm::length(q - c) <= radius; };
            for (const Touch& t : Input::touches) {
                if (t.phase == Touch::Phase::Ended) continue;
                Vector2 q = ui::ScreenToCanvas(t.position, *canvas);
                if (inside(q)) {
                    m_grab = t.id;
                    p = q;
                    break;
                }
            }
            if (m_grab == kNone && Input::pointerDown) {
                Vector2 q = ui::ScreenToCanvas(Input::pointerPosition, *canvas);
                if (inside(q)) {
                    m_grab = kMouse;
                    p = q;
                }
            }
        }
        if (m_grab != kNone) {
            // The grab only records where the finger is, so the wheel does not jump to it; turning
            // starts with the next poll.
            m_lastPointAngle = PointAngle(p);
            return;
        }
        // Released: spring back to centre.
        float step = returnSpeed * dt;
        // Snaps to zero within one step so it cannot swing past the centre: at 60 frames a second
        // a step is 540 / 60 = 9 degrees.
        if (std::fabs(m_angle) <= step) m_angle = 0;
        else m_angle -= std::copysign(step, m_angle);
        ApplyVisual();
        return;
    }

    float a = PointAngle(p);
    float delta = a - m_lastPointAngle;
    // Takes the short way round where the angle wraps below the centre: from 179 to -179 the raw
    // difference is -358, which becomes 2.
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    // Stored even when SetAngle clamps, so turning back from full lock takes effect at once.
    m_lastPointAngle = a;
    SetAngle(m_angle + delta);
}
