#include "gameplay/Autopilot.h"

#include <algorithm>
#include <iterator>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UI.h"
#include "gameplay/CarScript.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/LookAtPlayer.h"
#include "gameplay/PlayerContact.h"
#include "engine/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/GameManager.h"

namespace {
GameObject* ObjectOf(GameObject* o) { return o; }

float BarFill(GameObject* bar) {
    GameObject* c = bar ? bar->GetChild(0) : nullptr;
    Image* img = c ? c->GetComponent<Image>() : nullptr;
    return img ? img->fillAmount() : 0.0f;
}

GamePlayWork* FindGamePlay(Scene* scene) {
    GameObject* o = scene ? scene->FindWithTag("GameController") : nullptr;
    return o ? o->GetComponent<GamePlayWork>() : nullptr;
}

// Signed angle in degrees from the car's forward axis to the point, on the ground plane.
float HeadingTo(const Transform& car, const Vector3& to) {
    Vector3 local = car.InverseTransformDirection(to - car.position());
    return std::atan2(local.x, local.z) * Mathf::Rad2Deg;
}

}  // namespace

bool Autopilot::HasRoute(std::string& why) const {
    if (CheckPointScript::Instance && !CheckPointScript::Instance->checkpoints.empty()) return true;
    if (scene()->FindObjectOfType<AutopilotRoute>()) return true;
    why = "no level with a route is running";
    return false;
}

void Autopilot::OnEnable() {
    m_mode = Mode::Idle;
    m_path = nullptr;
    m_road = nullptr;
    m_roadFor = nullptr;
    m_roadSearch = nullptr;
    m_pathIndex = 0;
    m_stuckTime = 0;
    m_manoeuvre = 0;
    m_lastBar = 0;
}

void Autopilot::OnDisable() {
    Hold(0, 0, 0, 0);
    m_mode = Mode::Idle;
    // Give back the grip handling it chose for drifting.
    GamePlayWork* gp = FindGamePlay(scene());
    if (m_switchedHandling && gp && gp->On) PressHandlingToggle();
    m_switchedHandling = false;
}

bool Autopilot::PressHandlingToggle() {
    GameObject* o = scene()->FindPath("**/SwitchBehaviour");
    auto* button = o ? o->GetComponent<Button>() : nullptr;
    return button && button->Press();
}

// Brakes while rolling forward, then the handbrake: the brake pedal at a
// standstill would engage reverse.
void Autopilot::Stand(const VehicleController& car) {
    bool rolling = car.forwardSpeed() > 0.5f;
    Hold(0, rolling ? 1.0f : 0.0f, 0, 1);
}

void Autopilot::Hold(float throttle, float brake, float steer, float handbrake) {
    Input::SetAxis(DriveAxis::Throttle, throttle);
    Input::SetAxis(DriveAxis::Brake, brake);
    Input::SetAxis(DriveAxis::Steer, steer);
    Input::SetAxis(DriveAxis::Handbrake, handbrake);
}

bool Autopilot::DriftWanted() const {
    const GameManager& gm = GameManager::Instance();
    auto* route = CheckPointScript::Instance;
    if (!gm.DriftLevel || gm.LevelDrift <= 0 || !route) return false;
    // Gates first; with only the last one ahead, slide until the meter is full.
    if (route->current + 1 < route->CheckpointCount()) return false;
    auto* score = GetComponent<CarScript>();
    return score && score->TotalDrift < gm.LevelDrift;
}

namespace {
// km/h a bend of so many degrees is taken at: a right angle at a town
// junction wants little more than walking pace of a car.
float BendSpeed(float bend) {
    static const float table[][2] = {{20, 200}, {45, 62}, {90, 34}, {135, 25}, {180, 20}};
    if (bend <= table[0][0]) return table[0][1];
    for (size_t i = 1; i < std::size(table); ++i)
        if (bend <= table[i][0]) {
            float t = (bend - table[i - 1][0]) / (table[i][0] - table[i - 1][0]);
            return table[i - 1][1] + (table[i][1] - table[i - 1][1]) * t;
        }
    return table[std::size(table) - 1][1];
}
}  // namespace

float Autopilot::PlanBend(const Vector3& to, const Vector3* after, float want, Vector3& steerAt) const {
    steerAt = to;
    if (!after) return want;
    Vector3 leg1 = to - transform().position(), leg2 = *after - to;
    leg1.y = leg2.y = 0;
    const float dist = glm::length(leg1);
    if (dist < 1e-3f || glm::length(leg2) < 1e-3f) return want;
    const float bend =
        std::acos(Mathf::Clamp(glm::dot(leg1 / dist, glm::normalize(leg2)), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // Slow enough now to be at the bend's speed when there.
    const float bendMs = BendSpeed(bend) / 3.6f;
    const float reach = std::max(0.0f, dist - 3.0f);
    want = std::min(want, std::sqrt(bendMs * bendMs + 2 * brakeDecel * reach) * 3.6f);
    // Turn in a little before the point, as a driver does.
    const float speed = GetComponent<VehicleController>() ? GetComponent<VehicleController>()->Speed / 3.6f : 0.0f;
    if (bend > 30 && dist < std::max(4.0f, speed * 0.45f)) steerAt = *after;
    return want;
}

Vector3 Autopilot::OnTheWay(const Vector3& from, const Vector3& to, float kmh) const {
    Vector3 leg = to - from;
    leg.y = 0;
    const float length = glm::length(leg);
    if (length < 1) return to;
    const Vector3 dir = leg / length;
    Vector3 rel = transform().position() - from;
    rel.y = 0;
    const float along = glm::dot(rel, dir);
    const float ahead = std::max(12.0f, kmh / 3.6f * 0.9f);
    if (along + ahead >= length) return to;
    return from + dir * std::max(0.0f, along + ahead) + Vector3(0, to.y - from.y, 0) * ((along + ahead) / length);
}

float Autopilot::RoadSpeed(const std::vector<Transform*>& pts, int from, float decel) const {
    auto flat = [&](int i) {
        Vector3 v = pts[static_cast<size_t>(i)]->position();
        v.y = 0;
        return v;
    };
    const int count = static_cast<int>(pts.size());
    // A bend is the change of heading over kSpan either side of its point, so
    // a run of close points (a hairpin, a spline road meeting a street) is
    // one sharp turn, not several gentle ones.
    constexpr float kSpan = 35, kLookAhead = 300;
    auto reach = [&](int k, int step) {
        int j = k + step;
        while (j + step >= 0 && j + step < count && glm::length(flat(j) - flat(k)) < kSpan) j += step;
        return j;
    };
    Vector3 pos = transform().position();
    pos.y = 0;
    float want = 1e9f, along = glm::length(flat(from) - pos);
    for (int k = from; k + 1 < count && along < kLookAhead; ++k) {
        if (k > from) along += glm::length(flat(k) - flat(k - 1));
        const Vector3 in = k > 0 ? flat(k) - flat(reach(k, -1)) : flat(k) - pos;
        const Vector3 out = flat(reach(k, 1)) - flat(k);
        if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) continue;
        const float bend =
            std::acos(Mathf::Clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.0f, 1.0f)) * Mathf::Rad2Deg;
        // Slow enough now to be at each bend's speed when there.
        const float bendMs = BendSpeed(bend) / 3.6f;
        want = std::min(want, std::sqrt(bendMs * bendMs + 2 * decel * std::max(0.0f, along - 3.0f)) * 3.6f);
    }
    return want;
}

bool Autopilot::FollowRoad(const VehicleController& car, float& want, Vector3& steerAt) {
    // Looked for once per running route, not every frame.
    if (CheckPointScript::Instance != m_roadFor) {
        m_roadFor = CheckPointScript::Instance;
        m_roadSearch = nullptr;
        m_road = nullptr;  // a route run again is joined afresh
        for (const AutopilotRoute* r : scene()->FindObjectsOfType<AutopilotRoute>())
            if (r->kind == AutopilotRoute::Kind::Follow && r->points.size() >= 2) {
                m_roadSearch = r;
                break;
            }
    }
    const AutopilotRoute* road = m_roadSearch;
    if (!road) return false;
    const auto& pts = road->points;
    const int count = static_cast<int>(pts.size());
    auto flat = [](Vector3 v) {
        v.y = 0;
        return v;
    };
    const Vector3 pos = flat(transform().position());
    if (road != m_road) {
        m_road = road;
        m_roadIndex = -1;
        m_roadDone = false;
    }
    // Once driven to its end, the gates lead again.
    if (m_roadDone) return false;
    if (m_roadIndex < 0) {
        // Joined where the car comes near it, making for the end of the leg it
        // is nearest; until then the gates lead (a road that starts partway
        // along the route, a car put down beside it).
        float best = glm::length(flat(pts[0]->position()) - pos);
        if (best < joinRadius) m_roadIndex = 0;
        best = std::min(best, joinRadius);
        for (int i = 1; i < count; ++i) {
            const Vector3 a = flat(pts[static_cast<size_t>(i - 1)]->position()), ab = flat(pts[static_cast<size_t>(i)]->position()) - a;
            const float len2 = glm::dot(ab, ab);
            const float t = len2 > 1e-6f ? Mathf::Clamp01(glm::dot(pos - a, ab) / len2) : 0.0f;
            const float d = glm::length(pos - (a + ab * t));
            if (d < best) {
                best = d;
                m_roadIndex = i;
            }
        }
        if (m_roadIndex < 0) return false;
    }
    // On to the next point once this one is reached or passed.
    while (m_roadIndex < count) {
        const Vector3 b = flat(pts[static_cast<size_t>(m_roadIndex)]->position());
        bool passed = glm::length(b - pos) < reachRadius * 0.6f;
        if (!passed && m_roadIndex > 0) {
            const Vector3 a = flat(pts[static_cast<size_t>(m_roadIndex - 1)]->position());
            const Vector3 ab = b - a;
            passed = glm::dot(pos - a, ab) >= glm::dot(ab, ab);
        }
        if (!passed) break;
        ++m_roadIndex;
    }
    if (m_roadIndex >= count) {
        m_roadDone = true;
        return false;
    }
    const Vector3 to = pts[static_cast<size_t>(m_roadIndex)]->position();
    Vector3 after = m_roadIndex + 1 < count ? pts[static_cast<size_t>(m_roadIndex + 1)]->position() : to;
    // A hairpin is a run of short bends: plan for the whole turn.
    Vector3 bendTo = after;
    if (m_roadIndex + 2 < count && glm::length(flat(after) - flat(to)) < 30)
        bendTo = to + (pts[static_cast<size_t>(m_roadIndex + 2)]->position() - after);
    Vector3 turnIn = to;
    want = PlanBend(to, m_roadIndex + 1 < count ? &bendTo : nullptr, want, turnIn);
    if (turnIn != to) turnIn = after;
    want = std::min(want, RoadSpeed(pts, m_roadIndex, brakeDecel));
    steerAt = turnIn != to || m_roadIndex == 0 ? turnIn
                                               : OnTheWay(pts[static_cast<size_t>(m_roadIndex - 1)]->position(), to, car.Speed);
    return true;
}

bool Autopilot::RoadDriftWanted(const CheckPointScript* route) const {
    const GameManager& gm = GameManager::Instance();
    if (!gm.DriftLevel || gm.LevelDrift <= 0 || !route) return false;
    // A level with open ground to slide on is slid there, after its gates.
    if (auto* pilot = route->GetComponent<AutopilotRoute>(); pilot && pilot->hasDriftArena) return false;
    auto* score = GetComponent<CarScript>();
    return score && score->TotalDrift + score->DriftMeters < gm.LevelDrift;
}

Vector3 Autopilot::RoadAhead(float distance) const {
    const auto& pts = m_road->points;
    const int count = static_cast<int>(pts.size());
    auto flat = [&](int i) {
        Vector3 v = pts[static_cast<size_t>(std::clamp(i, 0, count - 1))]->position();
        v.y = 0;
        return v;
    };
    Vector3 pos = transform().position();
    pos.y = 0;
    // From the car's place on the leg it is on, along the points.
    int i = std::clamp(m_roadIndex, 0, count - 1);
    Vector3 at = pos;
    if (i > 0) {
        const Vector3 a = flat(i - 1), ab = flat(i) - a;
        const float len2 = glm::dot(ab, ab);
        at = a + ab * (len2 > 1e-6f ? Mathf::Clamp01(glm::dot(pos - a, ab) / len2) : 1.0f);
    }
    for (; i < count; ++i) {
        const float leg = glm::length(flat(i) - at);
        if (leg >= distance) return at + (flat(i) - at) * (distance / leg);
        distance -= leg;
        at = flat(i);
    }
    return at;
}

float Autopilot::RoadTurn(float from, float to) const {
    Vector3 a = RoadAhead(from), b = RoadAhead(from + 8), c = RoadAhead(to), d = RoadAhead(to + 8);
    Vector3 in = b - a, out = d - c;
    in.y = out.y = 0;
    if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) return 0;
    return std::atan2(glm::cross(in, out).y, glm::dot(in, out)) * Mathf::Rad2Deg;  // + to the right
}

void Autopilot::RoadDrift(const VehicleController& car, float want) {
    m_mode = Mode::Drift;
    const float dt = Time::deltaTime;
    const Vector3 vel = car.body() ? car.body()->velocity() : transform().forward() * (car.Speed / 3.6f);
    const float ms = car.Speed / 3.6f;
    const Vector3 aim = RoadAhead(std::max(7.0f, ms * 0.6f));
    m_target = aim;
    // A slide sheds its speed slowly (the handbrake scrubs it): the bends
    // planned for that.
    const float slideWant = std::min(want, RoadSpeed(m_road->points, m_roadIndex, 2.5f));
    if (car.sliding()) {
        // Held in the slide, the steering bends the line (into the turn at
        // up to 0.5 rad/s, out of it at 0.45): steer the travel at the road
        // ahead, and hold the power to hold the angle.
        m_kick = 0;
        m_regrip = 0.15f;
        const Vector3 local = transform().InverseTransformDirection(vel);
        const float sign = local.x > 0 ? 1.0f : -1.0f;  // + nose left of the travel: a left-hand slide
        Vector3 travel = vel, to = aim - transform().position();
        travel.y = to.y = 0;
        const float err = std::atan2(glm::cross(travel, to).y, glm::dot(travel, to));  // + the road lies right
        const float rate = Mathf::Clamp(err * 3.0f, -0.6f, 0.6f);
        const float turn = -rate * sign;
        const float u = Mathf::Clamp(turn >= 0 ? turn / 0.5f : turn / 0.45f, -1.0f, 1.0f);
        // The road turning the other way than the slide, hard: out of it
        // and into one the other way.
        const bool against = RoadTurn(0, std::max(12.0f, ms * 1.2f)) * sign > 35;
        float throttle = 1, brake = 0, handbrake = 0;
        if (car.Speed > slideWant + 12 || against) {
            brake = 1;  // the brake ends a slide
            throttle = 0;
        } else if (car.Speed > slideWant + 3) {
            throttle = 0;  // the handbrake keeps the slide and scrubs its speed
            handbrake = 0.6f;
        } else if (car.Speed > slideWant) {
            throttle = 0.3f;
        }
        Hold(throttle, brake, -u * sign, handbrake);
        return;
    }
    // Gripping: a flick of the handbrake towards the road's next turn starts
    // the next slide once the car is fast enough for one, and slow enough
    // for the bends it would slide into.
    if (m_kick > 0) {
        m_kick -= dt;
        Hold(0.6f, 0, m_kickSide, 1);
        return;
    }
    m_regrip -= dt;
    const float angle = HeadingTo(transform(), aim);
    if (car.Speed > kickSpeed && car.Speed < slideWant + 6 && std::fabs(angle) < 25 && m_regrip <= 0) {
        const float bend = RoadTurn(0, std::max(20.0f, ms * 2.0f));
        m_kickSide = bend > 8 ? 1.0f : bend < -8 ? -1.0f : -m_kickSide;
        m_kick = 0.25f;
        Hold(0.6f, 0, m_kickSide, 1);
        return;
    }
    Drive(car, aim, want);
}

void Autopilot::Drive(const VehicleController& car, const Vector3& to, float wantSpeed, float handbrake) {
    m_target = to;
    float angle = HeadingTo(transform(), to);
    float steer = Mathf::Clamp(angle / fullLockAngle, -1.0f, 1.0f);
    // Slow into turns: the further off the target, the slower.
    float turn = Mathf::Clamp01((std::fabs(angle) - 10.0f) / 50.0f);
    float want = std::min(wantSpeed, cruiseSpeed + (cornerSpeed - cruiseSpeed) * turn);
    float speed = car.Speed;
    float throttle = speed < want ? Mathf::Clamp((want - speed) / 8.0f, 0.35f, 1.0f) : 0.0f;
    float brake = speed > want + 6.0f ? Mathf::Clamp((speed - want) / 25.0f, 0.1f, 1.0f) : 0.0f;

    // Pushing without moving: back out of whatever holds the car.
    if (throttle > 0.3f && speed < 2.0f && car.ControlsEnabled)
        m_stuckTime += Time::deltaTime;
    else
        m_stuckTime = 0;
    if (m_stuckTime > 1.5f) {
        m_stuckTime = 0;
        m_manoeuvre = 1.6f;
        m_mode = Mode::Unstick;
    }
    Hold(throttle, brake, steer, handbrake);
}

// Slides the car round the arena: run up, kick the tail out with the
// handbrake, hold the slide, straighten so the drift ends and is counted.
void Autopilot::DriftCycle(const VehicleController& car, const AutopilotRoute* arena) {
    Vector3 pos = transform().position();
    Vector3 centre = arena && arena->hasDriftArena ? arena->driftArena : pos + transform().forward() * 40.0f;
    float radius = arena && arena->hasDriftArena ? arena->driftRadius : 40.0f;
    Vector3 rel = pos - centre;
    rel.y = 0;
    float theta = std::atan2(rel.z, rel.x);
    // Anticlockwise round the centre, aiming a little ahead on the circle.
    float dist = glm::length(rel);
    float lead = dist > radius * 1.5f ? 0.0f : 0.7f;
    Vector3 aim = centre + Vector3(std::cos(theta + lead), 0, std::sin(theta + lead)) * radius;
    if (dist > radius * 1.5f) aim = centre;
    m_target = aim;
    m_driftClock += Time::deltaTime;
    float turnLeft = -1.0f;  // anticlockwise seen from above turns left
    switch (m_driftPhase) {
    case 0:  // run up along the circle
        Drive(car, aim, 75.0f);
        if ((car.Speed > 62.0f && dist > radius * 0.6f && dist < radius * 1.4f) || m_driftClock > 8.0f) {
            m_driftPhase = 1;
            m_driftClock = 0;
        }
        break;
    case 1:  // kick
        Hold(1, 0, turnLeft, 1);
        if (m_driftClock > 0.3f) {
            m_driftPhase = 2;
            m_driftClock = 0;
        }
        break;
    case 2:  // let it slide (short kicks, often, score best)
        Hold(1, 0, turnLeft * 0.4f, 0);
        if (m_driftClock > 0.3f) {
            m_driftPhase = 3;
            m_driftClock = 0;
        }
        break;
    default:  // straighten until the slide is over
        Drive(car, aim, 45.0f);
        if ((!car.IsDrifting && m_driftClock > 0.5f) || m_driftClock > 3.0f) {
            m_driftPhase = 0;
            m_driftClock = 0;
        }
        break;
    }
}

void Autopilot::Update() {
    auto* car = GetComponent<VehicleController>();
    if (!car) return;
    const float dt = Time::deltaTime;
    if (dt <= 0) return;  // paused: keep what is held

    // On its side or roof after a bad landing: the respawn button, as a
    // player would press it.
    if (transform().up().y < 0.3f && car->ControlsEnabled) {
        m_flipTime += dt;
        if (m_flipTime > 1.5f) {
            m_flipTime = 0;
            if (GameObject* o = scene()->FindPath("**/ReSpawn"))
                if (auto* button = o->GetComponent<Button>()) button->Press();
        }
    } else {
        m_flipTime = 0;
    }

    // Manoeuvres that run for a while: reversing out, backing off after a ram.
    if (m_manoeuvre > 0) {
        m_manoeuvre -= dt;
        float steer = -Mathf::Clamp(HeadingTo(transform(), m_target) / fullLockAngle, -1.0f, 1.0f);
        Hold(0, 1, m_mode == Mode::Unstick ? steer : 0, 0);
        if (m_manoeuvre <= 0) m_mode = Mode::Idle;
        return;
    }

    // The level is decided: stand on the brakes rather than drive on.
    const GameManager& gm = GameManager::Instance();
    if (gm.GameStatus == GameManager::kLoose || gm.Objectives <= 0) {
        m_mode = Mode::Idle;
        Stand(*car);
        return;
    }

    GamePlayWork* gp = FindGamePlay(scene());
    if (auto* route = CheckPointScript::Instance; route && route->current < route->CheckpointCount()) {
        if (DriftWanted()) {
            // Slides come easier with the drift handling: chosen on the HUD
            // toggle as a player would, and given back when the meter is full.
            if (m_mode != Mode::Drift && gp && !gp->On && PressHandlingToggle()) m_switchedHandling = true;
            m_mode = Mode::Drift;
            DriftCycle(*car, route->GetComponent<AutopilotRoute>());
            return;
        }
        m_driftClock = 0;
        m_driftPhase = 0;
        m_mode = Mode::Follow;
        GameObject* marker = route->checkpoints[static_cast<size_t>(route->current)]->gameObject();
        Vector3 to = marker->transform().position();
        const int next = route->current + 1;
        Vector3 after(0);
        if (next < route->CheckpointCount())
            after = route->checkpoints[static_cast<size_t>(next)]->gameObject()->transform().position();
        float want = cruiseSpeed;
        if (auto* speeds = route->GetComponent<AutopilotRoute>()) {
            size_t i = static_cast<size_t>(route->current);
            if (i < speeds->gateSpeeds.size() && speeds->gateSpeeds[i] > 0) want = std::min(want, speeds->gateSpeeds[i]);
        }
        Vector3 steerAt = to;
        if (FollowRoad(*car, want, steerAt)) {
            if (RoadDriftWanted(route)) {
                if (gp && !gp->On && PressHandlingToggle()) m_switchedHandling = true;
                RoadDrift(*car, want);
                return;
            }
            if (m_switchedHandling && gp && gp->On) PressHandlingToggle();
            m_switchedHandling = false;
            Drive(*car, steerAt, want);
            m_target = to;
            return;
        }
        if (m_switchedHandling && gp && gp->On) PressHandlingToggle();
        m_switchedHandling = false;
        want = PlanBend(to, next < route->CheckpointCount() ? &after : nullptr, want, steerAt);
        // Along the way from the last gate, not straight at the next: back
        // onto the street after a wide corner, not across the kerb.
        if (steerAt == to && route->current > 0) {
            const Vector3 from = route->checkpoints[static_cast<size_t>(route->current - 1)]->gameObject()->transform().position();
            steerAt = OnTheWay(from, to, car->Speed);
        }
        Drive(*car, steerAt, want);
        m_target = to;
        return;
    }

    const AutopilotRoute* path = scene()->FindObjectOfType<AutopilotRoute>();
    if (path != m_path) {
        m_path = path;
        m_pathIndex = 0;
        m_lastBar = gp ? BarFill(ObjectOf(gp->CopBar)) : 0.0f;
    }
    if (!path) {
        m_mode = Mode::Idle;
        Hold(0, 0, 0, 0);
        return;
    }
    if (path->kind == AutopilotRoute::Kind::Ram) {
        float bar = gp ? BarFill(ObjectOf(gp->CopBar)) : 0.0f;
        if (bar > m_lastBar) {
            // A hit: back off and come again, one contact per ram.
            m_lastBar = bar;
            m_mode = Mode::BackOff;
            m_manoeuvre = 0.9f;
            return;
        }
        m_lastBar = bar;
        GameObject* prey = scene()->FindWithTag(path->ramTag);
        if (!prey) {
            m_mode = Mode::Idle;
            Hold(0, 0, 0, 0);
            return;
        }
        m_mode = Mode::Ram;
        Drive(*car, prey->transform().position(), ramSpeed);
        return;
    }
    if (path->points.empty()) {
        Hold(0, 0, 0, 0);
        return;
    }
    int count = static_cast<int>(path->points.size());
    if (m_pathIndex >= count) {
        if (!path->loop) {
            m_mode = Mode::Idle;
            Stand(*car);
            return;
        }
        m_pathIndex = 0;
    }
    Vector3 to = path->points[static_cast<size_t>(m_pathIndex)]->position();
    Vector3 flat = to - transform().position();
    flat.y = 0;
    if (glm::length(flat) < reachRadius) {
        ++m_pathIndex;
        if (m_pathIndex >= count && path->loop) m_pathIndex = 0;
        if (m_pathIndex < count) to = path->points[static_cast<size_t>(m_pathIndex)]->position();
    }
    m_mode = Mode::Follow;
    const bool more = m_pathIndex + 1 < count || path->loop;
    Vector3 after = more ? path->points[static_cast<size_t>((m_pathIndex + 1) % count)]->position() : to;
    Vector3 steerAt = to;
    float want = PlanBend(to, more ? &after : nullptr, path->cruise > 0 ? path->cruise : cruiseSpeed, steerAt);
    Drive(*car, steerAt, want);
    m_target = to;
}

void Autopilot::RegisterScriptCommand() {
    ScriptRunner::RegisterCommand({"autopilot", "autopilot route|off", {1, 1}, [](ScriptRunner&, const ScriptRunner::Args& args, std::string& error) {
        if (args[0] != "route" && args[0] != "off") return false;
        Scene* scene = SceneManager::GetActiveScene();
        GameObject* car = PlayerContact::PlayerCar(scene);
        if (!car) {
            error = "autopilot: no player car in scene " + (scene ? scene->name() : std::string("(none)"));
            return false;
        }
        auto* pilot = car->GetComponent<Autopilot>();
        if (args[0] == "off") {
            if (pilot) pilot->SetEnabled(false);
            return true;
        }
        if (!pilot) {
            pilot = car->AddComponent<Autopilot>();
        }
        std::string why;
        if (!pilot->HasRoute(why)) {
            pilot->SetEnabled(false);
            error = "autopilot route: " + why;
            return false;
        }
        pilot->SetEnabled(true);
        return true;
    }});
}
