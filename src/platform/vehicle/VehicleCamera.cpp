#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "platform/vehicle/VehicleController.h"

void VehicleCamera::SetTargetCar(GameObject* car) {
    m_target = car;
    m_snap = true;  // a new car: no swoop across the map
}

void VehicleCamera::Update() {
    if (readCameraButton && Input::GetButtonDown(DriveButton::Camera)) CycleView();
}

void VehicleCamera::LateUpdate() {
    if (m_target && m_target->destroyed()) m_target = nullptr;
    Place(m_snap);
    m_snap = false;
    if (auto* cam = GetComponent<Camera>()) {
        float kmh = 0;
        if (m_target)
            if (auto* vc = m_target->GetComponent<VehicleController>()) kmh = vc->Speed;
        float want = baseFieldOfView + speedFieldOfView * std::clamp(kmh / std::max(1.0f, fullSpeedKmh), 0.0f, 1.0f);
        // Eased, so a bump in speed does not pump the picture.
        cam->fieldOfView += (want - cam->fieldOfView) * (1.0f - std::exp(-3.0f * Time::unscaledDeltaTime));
    }
}

void VehicleCamera::Place(bool snap) {
    if (!m_target) return;
    const Transform& car = m_target->transform();
    Vector3 fwd = car.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) fwd = Vector3(0, 0, 1);  // pointing straight up or down
    fwd = glm::normalize(fwd);
    float back = tailOffset + FollowDistance, up = chaseHeight;
    if (m_view == 1) {
        back = nearDistance;
        up = nearHeight;
    } else if (m_view == 2) {
        back = farDistance;
        up = farHeight;
    }
    Vector3 carPos = car.position();
    Vector3 want = -fwd * back + Vector3(0, up, 0);
    // Smoothed as an offset from the car, so the rig swings round in turns
    // without dropping back at speed; in real time, so a paused game still
    // shows a steady picture.
    float k = snap ? 1.0f : 1.0f - std::exp(-smoothing * Time::unscaledDeltaTime);
    m_offset += (want - m_offset) * k;
    transform().SetPosition(carPos + m_offset);
    // Aim past the car, so the road ahead fills the upper half of the picture.
    Vector3 look = carPos + Vector3(0, 1.0f, 0) + fwd * 6.0f;
    transform().LookAt(look);
}
