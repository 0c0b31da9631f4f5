#include "platform/vehicle/AiVehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace {
constexpr float kKmh = 3.6f;
// Horizontal part of a vector: the AI plans on the ground plane.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}
float FlatLength(const Vector3& v) { return glm::length(Flat(v)); }
}  // namespace

int AiVehicleController::waypointCount() const {
    return waypoints.empty() ? static_cast<int>(routePoints.size()) : static_cast<int>(waypoints.size());
}

Vector3 AiVehicleController::WaypointPosition(int i) const {
    int n = waypointCount();
    if (n == 0) return transform().position();
    i = std::clamp(i, 0, n - 1);
    if (waypoints.empty()) return routePoints[i];
    Transform* t = waypoints[i];
    return t ? t->position() : transform().position();
}

void AiVehicleController::Awake() {
    m_car = GetComponent<VehicleController>();
    if (m_car) wheelBase = m_car->design.wheelBase;
}

void AiVehicleController::OnEnable() { Restart(); }

void AiVehicleController::OnDisable() {
    m_throttle = m_brake = m_steer = m_handbrake = 0;
    Apply();
}

void AiVehicleController::RestartRoute(int fromIndex) {
    WaypointIndex = fromIndex;
    Restart();
}

void AiVehicleController::Restart() {
    m_laps = 0;
    m_finished = false;
    m_stuckTime = m_reverseTime = 0;
    m_seenIndex = WaypointIndex;
}

float AiVehicleController::CornerSpeedAt(int i) const {
    int n = waypointCount();
    if (n < 3) return cruiseSpeed;
    int prev = i - 1, next = i + 1;
    if (loop) {
        prev = (prev + n) % n;
        next %= n;
    } else if (prev < 0 || next >= n) {
        // The ends of an open route: the last point is a stop.
        return next >= n ? 0.0f : cruiseSpeed;
    }
    Vector3 a = Flat(WaypointPosition(i) - WaypointPosition(prev));
    Vector3 b = Flat(WaypointPosition(next) - WaypointPosition(i));
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-3f || lb < 1e-3f) return cruiseSpeed;
    float turn = std::acos(Mathf::Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    if (turn <= 90.0f) return Mathf::Lerp(cruiseSpeed, cornerSpeed, turn / 90.0f);
    return Mathf::Lerp(cornerSpeed, minCornerSpeed, (turn - 90.0f) / 90.0f);
}

float AiVehicleController::SteerTowards(const Vector3& pos, const Vector3& target) const {
    Vector3 local = transform().InverseTransformDirection(target - pos);
    float x = local.x, z = local.z;
    float dist = std::sqrt(x * x + z * z);
    // The car's lock narrows with speed, the way the vehicle does it.
    float lock = 34.0f;
    if (m_car) {
        const VehicleHandling& h = m_car->handling();
        lock = h.maxSteerDeg + (h.minSteerDeg - h.maxSteerDeg) * Mathf::Clamp01(m_car->Speed / 140.0f);
    }
    if (dist < 1e-3f || lock <= 0) return 0;
    // Behind the car: full lock towards it.
    if (z < 0) return x >= 0 ? 1.0f : -1.0f;
    // Pure pursuit: the arc through the target point has curvature 2 sin(a) / d.
    float sinA = x / dist;
    float delta = std::atan(2.0f * wheelBase * sinA / dist) * Mathf::Rad2Deg;
    return Mathf::Clamp(delta / lock, -1.0f, 1.0f);
}

void AiVehicleController::SetPedals(float desiredKmh, float speedKmh) {
    // speedKmh is the forward speed, negative when rolling backwards.
    m_targetSpeed = std::max(0.0f, desiredKmh);
    float error = m_targetSpeed - speedKmh;
    m_handbrake = 0;
    if (m_targetSpeed < 0.5f || (speedKmh < 4.0f && error < 0)) {
        // Stop and hold. Slow or rolling back, the handbrake holds it: the
        // brake pedal near a standstill would engage reverse.
        m_throttle = 0;
        m_brake = speedKmh < 4.0f ? 0.0f : 1.0f;
        m_handbrake = speedKmh < 4.0f ? 1.0f : 0.0f;
    } else if (error >= 0) {
        m_throttle = Mathf::Clamp01(0.25f + error / 12.0f);
        m_brake = 0;
    } else if (error > -3.0f) {
        m_throttle = 0;  // coast into the band
        m_brake = 0;
    } else {
        m_throttle = 0;
        m_brake = Mathf::Clamp01(-error / 5.0f);
    }
}

void AiVehicleController::FollowRoute(const Vector3& pos, const Vector3& fwd, float speedKmh) {
    const int n = waypointCount();
    if (n == 0 || m_finished) {
        m_steer = 0;
        SetPedals(0, speedKmh);
        return;
    }
    if (WaypointIndex < 0 || WaypointIndex >= n) WaypointIndex = loop ? ((WaypointIndex % n) + n) % n : n - 1;

    // Take the next waypoint when close, or when the car is already past it
    // (beyond the line through it across the route).
    for (int guard = 0; guard < n; ++guard) {
        Vector3 wp = WaypointPosition(WaypointIndex);
        int prevIndex = WaypointIndex - 1;
        if (prevIndex < 0) prevIndex = loop ? n - 1 : -1;
        bool reached = FlatLength(wp - pos) <= waypointRadius;
        if (!reached && prevIndex >= 0 && n > 1) {
            Vector3 seg = Flat(wp - WaypointPosition(prevIndex));
            reached = glm::dot(seg, Flat(pos - wp)) > 0 && FlatLength(pos - wp) < 4.0f * waypointRadius;
        }
        if (!reached) break;
        if (WaypointIndex + 1 >= n) {
            if (!loop) {
                m_finished = true;
                m_steer = 0;
                SetPedals(0, speedKmh);
                return;
            }
            WaypointIndex = 0;
            ++m_laps;
        } else {
            ++WaypointIndex;
        }
    }

    // The pursuit point: from the car's place on the current leg, lookAhead
    // metres along the route.
    float ahead = lookAhead + lookAheadPerKmh * speedKmh;
    int i = WaypointIndex;
    int prevIndex = i - 1 < 0 ? (loop ? n - 1 : -1) : i - 1;
    Vector3 from = pos;
    if (prevIndex >= 0) {
        Vector3 a = WaypointPosition(prevIndex), b = WaypointPosition(i);
        Vector3 ab = Flat(b - a);
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0 ? Mathf::Clamp01(glm::dot(Flat(pos - a), ab) / len2) : 1.0f;
        from = a + (b - a) * t;
    }
    Vector3 target = from;
    float left = ahead;
    int j = i;
    for (int guard = 0; guard <= n; ++guard) {
        Vector3 next = WaypointPosition(j);
        float d = FlatLength(next - target);
        if (d >= left) {
            target += (next - target) * (left / d);
            left = 0;
            break;
        }
        left -= d;
        target = next;
        if (j + 1 >= n) {
            if (!loop) break;
            j = 0;
        } else {
            ++j;
        }
    }
    m_steer = SteerTowards(pos, target);

    // Speed: the slowest of what each corner in braking range allows now.
    float v = cruiseSpeed;
    float dist = FlatLength(WaypointPosition(i) - pos);
    int k = i;
    const float horizon = 0.5f * (speedKmh / kKmh) * (speedKmh / kKmh) / std::max(0.5f, brakingDecel) + 30.0f;
    for (int guard = 0; guard < n && dist <= horizon; ++guard) {
        float corner = CornerSpeedAt(k) / kKmh;
        float allowed = std::sqrt(corner * corner + 2.0f * brakingDecel * std::max(0.0f, dist - waypointRadius)) * kKmh;
        v = std::min(v, allowed);
        int nk = k + 1;
        if (nk >= n) {
            if (!loop) break;
            nk = 0;
        }
        dist += FlatLength(WaypointPosition(nk) - WaypointPosition(k));
        k = nk;
    }
    // Pointing well off the route (after a spin or a shove): slow down to turn.
    Vector3 toTarget = Flat(target - pos);
    float off = glm::length(toTarget) > 1e-3f && glm::length(Flat(fwd)) > 1e-3f
                    ? std::acos(Mathf::Clamp(glm::dot(glm::normalize(toTarget), glm::normalize(Flat(fwd))), -1.0f, 1.0f))
                    : 0.0f;
    if (off > 45.0f * Mathf::Deg2Rad) v = std::min(v, cornerSpeed);
    SetPedals(std::min(v, speedLimit), speedKmh);
}

void AiVehicleController::Chase(const Vector3& pos, float speedKmh) {
    Vector3 target = ChaseTarget->transform().position();
    // How fast the quarry moves: its body's velocity, or from its track.
    Vector3 vel(0);
    if (auto* rb = ChaseTarget->GetComponent<Rigidbody>()) {
        vel = rb->velocity();
    } else if (m_chased == ChaseTarget && Time::fixedDeltaTime > 0) {
        Vector3 seen = (target - m_chasedPos) / Time::fixedDeltaTime;
        m_chasedVel += (seen - m_chasedVel) * 0.2f;  // steps see uneven frame moves
        vel = m_chasedVel;
    }
    if (m_chased != ChaseTarget) m_chasedVel = Vector3(0);
    m_chased = ChaseTarget;
    m_chasedPos = target;

    Vector3 to = Flat(target - pos);
    float dist = glm::length(to);
    m_steer = SteerTowards(pos, target);
    if (dist <= chaseBrakeDistance) {
        SetPedals(0, speedKmh);
        return;
    }
    // Full speed, easing off only to arrive at the quarry's own speed and a
    // little more: it closes in and touches, then the brakes.
    float away = dist > 1e-3f ? std::max(0.0f, glm::dot(Flat(vel), to / dist)) : 0.0f;
    float meet = away + chaseArrivalSurplus / kKmh;  // m/s when it gets there
    float arrive = std::sqrt(meet * meet + 2.0f * brakingDecel * (dist - chaseBrakeDistance)) * kKmh;
    float desired = std::min({cruiseSpeed, speedLimit, arrive});
    // Turning round towards it: slow enough that the turning circle fits
    // inside the distance, or it would circle the quarry for ever.
    if (std::fabs(m_steer) > 0.95f) desired = std::min(desired, minCornerSpeed);
    else if (std::fabs(m_steer) > 0.6f) desired = std::min(desired, cornerSpeed);
    SetPedals(desired, speedKmh);
    if (desired >= cruiseSpeed && m_throttle > 0) m_throttle = 1;
}

void AiVehicleController::FixedUpdate() {
    if (!m_car) m_car = GetComponent<VehicleController>();
    // Written from outside (a level restarting the opponent): start afresh.
    if (WaypointIndex != m_seenIndex) Restart();

    const Vector3 pos = transform().position();
    const Vector3 fwd = transform().forward();
    const float speedKmh = m_car ? m_car->forwardSpeed() * kKmh : 0.0f;

    if (ChaseTarget && ChaseTarget->activeInHierarchy() && !ChaseTarget->destroyed())
        Chase(pos, speedKmh);
    else
        FollowRoute(pos, fwd, speedKmh);

    m_seenIndex = WaypointIndex;
    Unstick();
    ShiftGears();
    Apply();
}

void AiVehicleController::Unstick() {
    if (!m_car) return;
    const float dt = Time::fixedDeltaTime;
    if (m_reverseTime > 0) {
        // Backing out: reverse with the wheel the other way, so the nose
        // swings towards where it wants to go.
        m_reverseTime -= dt;
        m_steer = m_steer >= 0 ? -1.0f : 1.0f;
        m_throttle = 0;
        m_brake = 1;  // at a standstill the brake pedal reverses
        m_handbrake = 0;
        return;
    }
    // Wanting to go, pressing on, not moving: against a wall or a car.
    const bool pressing = m_car->ControlsEnabled && m_targetSpeed > 8.0f && m_throttle > 0.3f;
    if (pressing && std::fabs(m_car->forwardSpeed()) < 1.0f) m_stuckTime += dt;
    else m_stuckTime = 0;
    if (m_stuckTime > stuckTime) {
        m_stuckTime = 0;
        m_reverseTime = reverseTime;
        ++m_recoveries;
    }
}

void AiVehicleController::ShiftGears() {
    // With the manual gearbox chosen in the settings the AI shifts like a
    // driver would; with the automatic one the car does it.
    if (!m_car || VehicleSettings::Instance().AutomaticGear) return;
    if (m_shiftCooldown > 0) m_shiftCooldown -= Time::fixedDeltaTime;
    if (m_shiftCooldown > 0) return;
    const VehicleHandling& h = m_car->handling();
    const int gear = m_car->gear();
    if (m_reverseTime > 0) {
        if (gear != -1 && std::fabs(m_car->forwardSpeed()) < 1.0f) {
            m_car->ShiftDown();  // down to first, then into reverse
            m_shiftCooldown = 0.2f;
        }
        return;
    }
    if (gear == -1) {
        if (m_throttle > 0) {
            m_car->ShiftUp();
            m_shiftCooldown = 0.4f;
        }
        return;
    }
    float wheelRpm = std::fabs(m_car->forwardSpeed()) / m_car->design.wheelRadius * 60.0f / 6.2831853f;
    if (gear < h.gearCount && m_throttle > 0 && m_car->rpm() > 0.9f * h.redlineRpm) {
        m_car->ShiftUp();
        m_shiftCooldown = 0.4f;
    } else if (gear > 1 && gear - 2 < h.gearCount) {
        float downRpm = wheelRpm * h.gearRatios[gear - 2] * h.finalDrive;
        if (m_car->rpm() < 0.45f * h.redlineRpm && downRpm < 0.8f * h.redlineRpm) {
            m_car->ShiftDown();
            m_shiftCooldown = 0.4f;
        }
    }
}

void AiVehicleController::Apply() {
    if (!m_car) return;
    // Always from code: a resting AI car must not answer the player's keys.
    m_car->useExternalInput = true;
    m_car->slideAssist = false;
    m_car->SetAiInput(m_throttle, m_brake, m_steer, m_handbrake);
}
