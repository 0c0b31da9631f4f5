#pragma once
// The scene camera's car-following rig: chase (FollowDistance behind),
// near (over the bonnet, the road ahead) and far (high and wide) views, placed in
// LateUpdate after the car has moved.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class VehicleCamera : public Component {
public:
    void SetTargetCar(GameObject* car);
    // Straight to the car's view on the next frame, no swing (a car put
    // somewhere new: a level start, a respawn).
    void Snap() { m_snap = true; }
    // The view widens with speed, so speed is felt: fieldOfView goes from
    // baseFieldOfView at rest to baseFieldOfView + speedFieldOfView at
    // fullSpeedKmh (on the scene camera of this object).
    float baseFieldOfView = 60.0f, speedFieldOfView = 14.0f, fullSpeedKmh = 200.0f;
    GameObject* targetCar() const { return m_target; }
    // Next view: chase, near, far, then chase again.
    void CycleView() { m_view = (m_view + 1) % viewCount; }
    int view() const { return m_view; }
    static constexpr int viewCount = 3;
    // Distance of the chase view behind the car's tail (metres); the rig
    // adds tailOffset, the distance from the car's centre to its tail plus a
    // little air, so even a short follow distance keeps the car in view.
    float FollowDistance = 6.0f;
    float tailOffset = 4.5f;

    // Low enough behind the car that its tyres show under the tail.
    float chaseHeight = 1.55f, aimHeight = 0.95f;
    // The near view sits over the bonnet, ahead of the car's middle.
    float nearDistance = -1.15f, nearHeight = 1.3f;
    float farDistance = 14.0f, farHeight = 6.5f;
    float smoothing = 8.0f;  // 1/s; how quickly the rig catches up
    // The ball kept clear of the world between the car's top and the camera.
    float clearRadius = 0.35f, pivotHeight = 1.2f;
    // The camera button cycles the view while this is on.
    bool readCameraButton = true;

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void Place(bool snap);
    GameObject* m_target = nullptr;
    int m_view = 0;
    bool m_snap = true;
    Vector3 m_offset{0, 0, 0};
    float m_clear = 1e6f;  // how far out the camera may go, eased
};
