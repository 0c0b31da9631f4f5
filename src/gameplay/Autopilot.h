#pragma once
// The scenario driver: steers the player car through the running level with
// the same throttle, brake, steer and handbrake inputs a player holds. It
// follows the checkpoint route of a career level (and drifts on drift levels
// until the meter is full), or, where a level has no checkpoint route, the
// level's AutopilotRoute: a path to drive (race, escape) or a car to ram.
// The scenario command `autopilot route` / `autopilot off` switches it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CheckPointScript;
class VehicleController;

// Placed inside a level object that has no checkpoint route.
class AutopilotRoute : public Component {
public:
    enum class Kind { Follow, Ram };
    Kind kind = Kind::Follow;
    std::vector<Transform*> points;  // Follow: the path, in order
    bool loop = false;
    float cruise = 0;                 // km/h; 0: the autopilot's own
    std::string ramTag = "EnemyCar";  // Ram: the car to hunt
    // On a checkpoint route (this on the route object): the speed to pass
    // gate i at, km/h; 0 or missing: no limit. Ramps want a steady speed.
    std::vector<float> gateSpeeds;
    // Drift levels: open ground, clear of the gates, to slide around until
    // the meter is full (a circle of driftRadius around driftArena).
    bool hasDriftArena = false;
    Vector3 driftArena{0, 0, 0};
    float driftRadius = 50;
};

class Autopilot : public Component {
public:
    float cruiseSpeed = 140;   // km/h on straights
    float ramSpeed = 95;       // km/h at a car to ram
    float cornerSpeed = 40;    // km/h into a sharp turn off a path
    float brakeDecel = 5.5f;   // m/s² it plans to slow down for a bend with
    float reachRadius = 9;     // m: a path point counts as reached
    float fullLockAngle = 28;  // degrees off the target for full steer
    float joinRadius = 30;     // m from a level's road at which it is joined
    float kickSpeed = 40;      // km/h from which it flicks a slide on a road

    // What the autopilot is doing, for the transcript and tests.
    enum class Mode { Idle, Follow, Drift, Ram, BackOff, Unstick };
    Mode mode() const { return m_mode; }
    // The point it drives at this frame (world), valid unless Idle.
    Vector3 target() const { return m_target; }

    // Finds the running level's route; false with a reason when none runs.
    bool HasRoute(std::string& why) const;

    // `autopilot route|off`, registered once the gameplay scene exists.
    static void RegisterScriptCommand();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Drive(const VehicleController& car, const Vector3& to, float wantSpeed, float handbrake = 0);
    // The speed to drive at towards `to` so that the bend there onto `after`
    // is taken at a speed it holds (km/h); where it is close, the point to
    // steer for instead, so it turns in before it and not after.
    float PlanBend(const Vector3& to, const Vector3* after, float want, Vector3& steerAt) const;
    // A point a little ahead of the car on the straight from `from` to `to`
    // (`to` itself near its end).
    Vector3 OnTheWay(const Vector3& from, const Vector3& to, float kmh) const;
    // A career level's road to keep to between its gates (a winding road
    // the straight lines between gates would cut): its follow path, if it
    // has one, joined where the car first comes within joinRadius of it.
    // Steers along it and plans the bends on it; false without one, before
    // it is joined and past its end.
    bool FollowRoad(const VehicleController& car, float& want, Vector3& steerAt);
    // The speed to drive at now (km/h) so that every bend of the road's
    // points from `from` on, within reach slowing at `decel` m/s², is taken
    // at a speed it holds.
    float RoadSpeed(const std::vector<Transform*>& points, int from, float decel) const;
    // A drift level without open ground to slide on: slid along its road,
    // until the meter is full.
    bool RoadDriftWanted(const CheckPointScript* route) const;
    // The point `distance` metres on along the road from the car's place.
    Vector3 RoadAhead(float distance) const;
    // Degrees the road turns (+ right) from `from` to `to` metres ahead.
    float RoadTurn(float from, float to) const;
    // Slides down the road: flicks the tail out towards its next turn, then
    // steers the slide's line along it, the power on.
    void RoadDrift(const VehicleController& car, float want);
    void Hold(float throttle, float brake, float steer, float handbrake);
    void Stand(const VehicleController& car);
    bool PressHandlingToggle();
    bool DriftWanted() const;
    void DriftCycle(const VehicleController& car, const AutopilotRoute* arena);

    Mode m_mode = Mode::Idle;
    Vector3 m_target{0, 0, 0};
    int m_pathIndex = 0;
    const AutopilotRoute* m_path = nullptr;
    const AutopilotRoute* m_road = nullptr;
    const void* m_roadFor = nullptr;  // the route m_roadSearch was found for
    const AutopilotRoute* m_roadSearch = nullptr;
    int m_roadIndex = -1;  // the road's point it makes for; -1: not joined yet
    bool m_roadDone = false;
    float m_stuckTime = 0;
    float m_manoeuvre = 0;  // seconds left of a back-off or unstick
    float m_lastBar = 0;
    float m_flipTime = 0;
    float m_driftClock = 0;
    int m_driftPhase = 0;  // 0 run up, 1 kick, 2 slide, 3 recover
    bool m_switchedHandling = false;
    float m_kick = 0;       // s left of a handbrake flick
    float m_kickSide = 1;   // its steer
    float m_regrip = 0;     // s to grip again after a slide before the next flick
};
