#pragma once
// The garage camera control: drag to orbit around the car, pinch or turn the
// wheel to zoom. The workshops switch it off while they fly the camera to a
// close-up and on again for the flight home; it moves the camera only in
// answer to the player, so those flights are never fought over. Drags that
// start on a UI widget belong to the UI.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FreeOrbitCamera : public Component {
public:
    GameObject* target = nullptr;          // orbited object (world origin when none)
    Vector3 targetOffset{0, 0.6f, 0};      // pivot above the target's origin
    float degreesPerPixel = 0.25f;
    float zoomPerWheelStep = 0.6f;         // metres
    float zoomPerPinchPixel = 0.015f;      // metres
    float minDistance = 3.0f, maxDistance = 12.0f;
    float minPitch = 2.0f, maxPitch = 70.0f;  // degrees above the pivot
    // Rides along with a moving target (a replayed car), keeping its angle
    // and distance, instead of staying where it was put.
    bool followTarget = false;

    Vector3 Pivot() const;
    // Turns the camera about the pivot (yaw about world up, pitch up) and
    // keeps it looking at the pivot, within the pitch limits.
    void Orbit(float yawDegrees, float pitchDegrees);
    // Moves towards (negative) or away from the pivot, within the limits.
    void Zoom(float metres);
    float distance() const;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Place(float yaw, float pitch, float dist);
    bool m_dragging = false;
    Vector2 m_last{0, 0};
    Vector3 m_lastPivot{0, 0, 0};
    const GameObject* m_followed = nullptr;
    float m_pinch = -1;
};
