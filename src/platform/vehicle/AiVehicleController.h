#pragma once
// A computer driver: follows its waypoint route from WaypointIndex, or drives
// at ChaseTarget when that is set. It drives the car on its object the way a
// player would, through the car's pedals and wheel (the vehicle's external
// input), every physics step:
//  - steering by pure pursuit: it aims at the point `lookAhead` metres (more
//    at speed) ahead along the route and turns the front wheels onto the arc
//    through it;
//  - speed: cruise on straights, slow for corners in proportion to how sharp
//    they are, and brake early enough to reach each corner's speed;
//  - the next waypoint is taken when the car is within waypointRadius of the
//    current one or has passed it.
// A chasing AI aims at its target at full speed, easing off to arrive just
// faster than the target moves, so it catches up and bumps it, and brakes
// when it is very close. Stuck against something, it backs out with the wheel
// turned the other way. With the manual gearbox chosen in the settings it
// shifts for itself. The car takes no player input while it has a driver.
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class VehicleController;

class AiVehicleController : public Component {
public:
    // Write 0 to restart the route from its first point.
    int WaypointIndex = 0;
    // When set, the AI drives at this object instead of following its route.
    GameObject* ChaseTarget = nullptr;
    // The route, in order; a closed route loops.
    std::vector<Transform*> waypoints;
    bool loop = true;
    // A route of plain points (traffic lanes), used when waypoints is empty.
    std::vector<Vector3> routePoints;

    // Driving style.
    float cruiseSpeed = 90.0f;        // km/h on straights
    float cornerSpeed = 30.0f;        // km/h through a right-angle corner
    float minCornerSpeed = 15.0f;     // km/h through a hairpin
    float brakingDecel = 4.5f;        // m/s² it plans its braking with (cars manage about 5)
    float waypointRadius = 6.0f;      // m
    float lookAhead = 7.0f;           // m at rest; grows with speed
    float lookAheadPerKmh = 0.08f;    // m per km/h
    // m centre to centre: this close to its target it brakes. About a car's
    // length, so a hunter still bumps a car it catches from behind.
    float chaseBrakeDistance = 4.0f;
    float chaseArrivalSurplus = 8.0f; // km/h over the quarry's speed it closes in with
    // Stuck (pressing on without moving) this long, it backs out for reverseTime.
    float stuckTime = 2.0f;           // s
    float reverseTime = 1.5f;         // s
    // An outside cap on speed (km/h), e.g. the car ahead in traffic. Read
    // every step; infinity means none.
    float speedLimit = std::numeric_limits<float>::infinity();
    // Wheel base of the car it steers (m); taken from the car when it wakes.
    float wheelBase = 2.6f;

    // What it did in the last step.
    float throttle() const { return m_throttle; }
    float brake() const { return m_brake; }
    float handbrake() const { return m_handbrake; }
    float steer() const { return m_steer; }
    float targetSpeed() const { return m_targetSpeed; }
    // Times it went past the last waypoint of a loop onto the first.
    int lapsCompleted() const { return m_laps; }
    // An open route whose last waypoint was reached: the car stops there.
    bool routeFinished() const { return m_finished; }
    // Times it had to back out of being stuck.
    int recoveries() const { return m_recoveries; }
    bool reversing() const { return m_reverseTime > 0; }
    int waypointCount() const;
    // Starts the route afresh at the given waypoint (laps and the finished
    // state cleared), as writing WaypointIndex does.
    void RestartRoute(int fromIndex = 0);
    Vector3 WaypointPosition(int index) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void Restart();
    void FollowRoute(const Vector3& pos, const Vector3& fwd, float speedKmh);
    void Chase(const Vector3& pos, float speedKmh);
    float SteerTowards(const Vector3& pos, const Vector3& target) const;
    void SetPedals(float desiredKmh, float speedKmh);
    void Apply();
    void ShiftGears();
    void Unstick();
    // Corner speed (km/h) at waypoint i from the angle the route turns there.
    float CornerSpeedAt(int i) const;

    VehicleController* m_car = nullptr;
    float m_throttle = 0, m_brake = 0, m_steer = 0, m_handbrake = 0, m_targetSpeed = 0;
    int m_laps = 0;
    bool m_finished = false;
    int m_seenIndex = 0;  // WaypointIndex as this AI last left it
    float m_shiftCooldown = 0;
    float m_stuckTime = 0, m_reverseTime = 0;
    int m_recoveries = 0;
    GameObject* m_chased = nullptr;
    Vector3 m_chasedPos{0, 0, 0}, m_chasedVel{0, 0, 0};
};
