#pragma once
// A light pool on the ground under a car (its underglow): laid each frame
// on the road right under the car's centre, flat on the road and turned
// with the car's heading, so the body's roll and pitch in a bend or under
// braking never tip half of it into the road and lift the other half
// beside the car. Hidden while the road is farther below than the light
// reaches. A car that is not driven (no physics, or held still on the
// garage's turntable) keeps the place its model gave it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GroundGlow : public Component {
public:
    float lift = 0.03f;    // above the road, so the road never cuts it
    float reach = 2.5f;    // the farthest road below the car it lights
    float probe = 0.5f;    // the ray starts this far above the car's origin (inside its body)

    // The pose for a car at `carPosition` turned `carRotation` over a road
    // hit at `ground` with `normal`: the glow's centre and rotation (world).
    static void PoseOn(const Vector3& ground, const Vector3& normal, const Quaternion& carRotation, float lift,
                       Vector3& position, Quaternion& rotation);

protected:
    void LateUpdate() override;
};
