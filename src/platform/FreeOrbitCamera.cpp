/*
 * Turns pointer drags, two-finger pinches and wheel steps into camera moves around a pivot. No
 * angles are stored: Orbit and Zoom read yaw, pitch and distance back from the camera's current
 * position, then hand the changed values to Place, which clamps them and sets the pose. LateUpdate
 * first carries the camera along with a followed target, then handles input.
 */
#include "platform/FreeOrbitCamera.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UIInput.h"

Vector3 FreeOrbitCamera::Pivot() const { return (target ? target->transform().position() : Vector3(0)) + targetOffset; }

float FreeOrbitCamera::distance() const { return glm::length(transform().position() - Pivot()); }

void FreeOrbitCamera::Place(float yaw, float pitch, float dist) {
    pitch = Mathf::Clamp(pitch, minPitch, maxPitch);
    dist = Mathf::Clamp(dist, minDistance, maxDistance);
    float y = glm::radians(yaw), p = glm::radians(pitch);
    // Yaw 0 lies on the pivot's +Z side and yaw 90 on its +X side, matching the atan2(x, z) that
    // reads yaw back.
    Vector3 dir(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
    Vector3 pivot = Pivot();
    transform().SetPosition(pivot + dir * dist);
    transform().LookAt(pivot);
}

void FreeOrbitCamera::Orbit(float yawDegrees, float pitchDegrees) {
    Vector3 off = transform().position() - Pivot();
    float dist = glm::length(off);
    // At the pivot there is no direction to read, so a fixed one avoids dividing by zero.
    if (dist < 1e-4f) off = Vector3(0, 0, -1), dist = minDistance;
    float yaw = glm::degrees(std::atan2(off.x, off.z));
    // Rounding can push the ratio just past 1, where asin gives NaN.
    float pitch = glm::degrees(std::asin(Mathf::Clamp(off.y / dist, -1, 1)));
    Place(yaw + yawDegrees, pitch + pitchDegrees, dist);
}

void FreeOrbitCamera::Zoom(float metres) {
    Vector3 off = transform().position() - Pivot();
    float dist = glm::length(off);
    if (dist < 1e-4f) return;
    float yaw = glm::degrees(std::atan2(off.x, off.z));
    float pitch = glm::degrees(std::asin(Mathf::Clamp(off.y / dist, -1, 1)));
    Place(yaw, pitch, dist + metres);
}

void FreeOrbitCamera::OnEnable() {
    // A press held from before must not turn into a jump.
    m_dragging = false;
    m_pinch = -1;
    // Target movement while disabled is thereby not added in one leap.
    m_lastPivot = Pivot();
}

void FreeOrbitCamera::LateUpdate() {
    if (followTarget) {
        const Vector3 pivot = Pivot();
        // A new target is followed from where the camera is now.
        if (target != m_followed) m_lastPivot = pivot, m_followed = target;
        transform().SetPosition(transform().position() + pivot - m_lastPivot);
        transform().LookAt(pivot);
        m_lastPivot = pivot;
    }
    const UIInputModule* ui = scene() ? UIInputModule::Find(*scene()) : nullptr;
    if (Input::touches.size() >= 2) {
        float d = glm::length(Input::touches[0].position - Input::touches[1].position);
        // With the default 0.015, fingers spreading 100 pixels move the camera 1.5 metres closer;
        // a pinch's first frame only records the distance.
        if (m_pinch >= 0) Zoom(-(d - m_pinch) * zoomPerPinchPixel);
        m_pinch = d;
        m_dragging = false;  // a pinch is not a drag
        return;
    }
    m_pinch = -1;

    if (Input::pointerPressedThisFrame) {
        // Decided once per press, so a drag begun on a widget never orbits, even after leaving it.
        m_dragging = !(ui && ui->pointerCaptured());
        m_last = Input::pointerPosition;
    }
    if (m_dragging && Input::pointerDown) {
        Vector2 delta = Input::pointerPosition - m_last;
        m_last = Input::pointerPosition;
        if (delta.x != 0 || delta.y != 0) Orbit(delta.x * degreesPerPixel, delta.y * degreesPerPixel);
    }
    if (!Input::pointerDown) m_dragging = false;

    if (Input::scrollDelta != 0 && !(ui && ui->pointerOverUI())) Zoom(-Input::scrollDelta * zoomPerWheelStep);
}
