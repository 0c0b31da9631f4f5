#include "platform/GroundGlow.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"

void GroundGlow::PoseOn(const Vector3& ground, const Vector3& normal, const Quaternion& carRotation, float lift,
                        Vector3& position, Quaternion& rotation) {
    Vector3 up = glm::length(normal) > 1e-6f ? glm::normalize(normal) : Vector3(0, 1, 0);
    // The car's nose laid on the road; a car on its nose falls back to its roof's way.
    Vector3 forward = carRotation * Vector3(0, 0, 1);
    forward -= up * glm::dot(forward, up);
    if (glm::length(forward) < 1e-3f) {
        forward = carRotation * Vector3(0, 1, 0);
        forward -= up * glm::dot(forward, up);
    }
    forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : Vector3(0, 0, 1);
    position = ground + up * lift;
    rotation = Mathf::LookRotation(forward, up);
}

void GroundGlow::LateUpdate() {
    // The drivable root: the glow hangs under the car's model.
    auto* body = GetComponentInParent<Rigidbody>();
    PhysicsWorld* world = PhysicsWorld::Find(scene());
    // A car held still (a showroom's turntable) keeps the pool it was built with.
    if (!body || body->isKinematic || !world) return;
    const Transform& car = body->transform();
    const Vector3 centre = car.position();
    RaycastHit hit;
    const bool lit = world->RaycastStatic(centre + Vector3(0, probe, 0), Vector3(0, -1, 0), probe + reach, hit);
    if (auto* r = GetComponent<MeshRenderer>(); r && r->enabled() != lit) r->SetEnabled(lit);
    if (!lit) return;
    Vector3 position;
    Quaternion rotation;
    PoseOn(hit.point, hit.normal, car.rotation(), lift, position, rotation);
    transform().SetPositionAndRotation(position, rotation);
}
