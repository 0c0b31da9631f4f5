#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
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
    Vector3 offset = m_offset;
    if (m_view != 1) {
        // A ball swept from above the car out to the camera: a wall, a fence
        // or another car in between pulls the camera in at once; it eases
        // back out once the way is clear.
        const Vector3 pivot = carPos + Vector3(0, pivotHeight, 0);
        const Vector3 reach = carPos + m_offset - pivot;
        const float full = glm::length(reach);
        float clear = full;
        RaycastHit hit;
        if (auto* world = PhysicsWorld::Find(m_target->scene()))
            if (full > 0.1f && world->SphereCast(pivot, reach, clearRadius, full, hit, m_target)) clear = hit.distance;
        m_clear = snap || clear < m_clear ? clear : m_clear + (clear - m_clear) * k;
        if (full > 0.1f && m_clear < full) offset = pivot - carPos + reach * (m_clear / full);
    }
    transform().SetPosition(carPos + offset);
    // Aim past the car, so the road ahead fills the upper half of the
    // picture; from the bonnet, far down the road.
    Vector3 look = m_view == 1 ? carPos + Vector3(0, nearHeight - 0.15f, 0) + fwd * 30.0f
                               : carPos + Vector3(0, aimHeight, 0) + fwd * 6.0f;
    transform().LookAt(look);
}
