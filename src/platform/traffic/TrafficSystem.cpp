#include "platform/traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "platform/audio/CarAudio.h"
#include "platform/vehicle/CarEffects.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"

namespace {
constexpr float kKmh = 3.6f;
constexpr float kNoLimit = std::numeric_limits<float>::infinity();
}  // namespace

// Tells the scene's traffic systems about objects being freed, so none of
// them keeps a pointer to a car that is gone (theirs or the player's).
class TrafficSystem::Watch : public SceneService {
public:
    std::vector<TrafficSystem*> systems;
    void OnObjectDestroyed(GameObject* object) override {
        for (auto* t : systems) t->Forget(object);
    }
};

void TrafficSystem::Start() { SpawnAll(); }

int TrafficSystem::DensitySetting() { return std::clamp(Prefs::GetInt(kDensityPref, 2), 0, 3); }

float TrafficSystem::DensityShare(int setting) {
    static const float shares[] = {0.0f, 0.5f, 1.0f, 1.75f};
    return shares[std::clamp(setting, 0, 3)];
}

void TrafficSystem::Awake() {
    Watch* w = scene()->GetService<Watch>();
    if (!w) w = scene()->AddService<Watch>();
    w->systems.push_back(this);
}

void TrafficSystem::SpawnAll() {
    if (m_spawned) return;
    m_spawned = true;

    m_container = scene()->CreateObject(kContainerName, gameObject());
    // The lanes as they were at spawn: changing the field later cannot pull
    // a lane from under a car.
    m_lanes = lanes;

    // Check the lanes once; a bad one is left out, the rest still drive.
    std::vector<int> good;
    float total = 0;
    for (size_t i = 0; i < m_lanes.size(); ++i) {
        const char* why = "";
        if (!m_lanes[i].Valid(why)) {
            Log::Error("TrafficSystem: lane " + std::to_string(i) + " " + why + "; it gets no cars");
            continue;
        }
        m_lanes[i].Prepare();
        good.push_back(static_cast<int>(i));
        total += m_lanes[i].Length();
    }
    const int carCount = static_cast<int>(std::lround(static_cast<float>(this->carCount) * std::max(0.0f, density)));
    if (carCount <= 0 || good.empty()) {
        if (carCount > 0) Log::Warning("TrafficSystem: no usable lanes, no traffic spawned");
        return;
    }
    if (carDesigns.empty()) carDesigns.push_back(VehicleDesign{});

    // Cars per lane in proportion to its length (largest remainder), each lane
    // holding at most one car per spawnSpacing metres.
    const float spacing = std::max(carLength + stopGap, spawnSpacing);
    std::vector<int> count(good.size(), 0), room(good.size(), 0);
    std::vector<std::pair<float, int>> remainders;
    int placed = 0, capacity = 0;
    for (size_t k = 0; k < good.size(); ++k) {
        const TrafficLane& lane = m_lanes[good[k]];
        room[k] = std::max(lane.loop ? 0 : 1, static_cast<int>(std::floor(lane.Length() / spacing)));
        capacity += room[k];
        float share = carCount * lane.Length() / total;
        count[k] = std::min(room[k], static_cast<int>(std::floor(share)));
        placed += count[k];
        remainders.push_back({share - std::floor(share), static_cast<int>(k)});
    }
    std::stable_sort(remainders.begin(), remainders.end(), [](auto& a, auto& b) { return a.first > b.first; });
    // Hand out the rest: largest remainders first, then wherever there is room.
    for (int pass = 0; pass < 2 && placed < carCount; ++pass)
        for (auto& [rem, k] : remainders) {
            while (placed < carCount && count[k] < room[k]) {
                ++count[k];
                ++placed;
                if (pass == 0) break;
            }
        }
    if (placed < carCount)
        Log::Warning("TrafficSystem: the lanes have room for " + std::to_string(capacity) + " cars, not " +
                     std::to_string(carCount));

    int index = 0;
    for (size_t k = 0; k < good.size(); ++k) {
        const TrafficLane& lane = m_lanes[good[k]];
        float step = lane.Length() / std::max(1, count[k]);
        for (int j = 0; j < count[k]; ++j) {
            // Evenly spread, so there is traffic wherever the player is; on an
            // open lane the stretch before its end stays clear.
            float along = (static_cast<float>(j) + (lane.loop ? 0.5f : 0.1f)) * step;
            if (SpawnCar(index, good[k], along)) ++index;
        }
    }
}

bool TrafficSystem::SpawnCar(int index, int laneIndex, float along) {
    const TrafficLane& lane = m_lanes[laneIndex];
    Vector3 pos = lane.PointAt(along) + Vector3(0, spawnHeight, 0);
    Vector3 dir = lane.DirectionAt(along);
    const VehicleDesign& design = carDesigns[static_cast<size_t>(index) % carDesigns.size()];
    std::string bad = design.Validate();
    if (!bad.empty()) {
        Log::Error("TrafficSystem: car " + std::to_string(index) + ": " + bad);
        return false;
    }
    GameObject* car = BuildVehicle(*scene(), design, "TrafficCar_" + std::to_string(index), m_container);
    if (!car) return false;
    car->tag = kTrafficTag;
    car->transform().SetPositionAndRotation(pos, Mathf::LookRotation(Vector3(dir.x, 0, dir.z)));
    if (auto* v = car->GetComponent<VehicleController>()) {
        v->useExternalInput = true;
        v->slideAssist = false;
    }

    auto* ai = car->AddComponent<AiVehicleController>();
    ai->routePoints = lane.points;
    ai->loop = lane.loop;
    ai->cruiseSpeed = lane.speedLimit;
    ai->cornerSpeed = std::min(lane.speedLimit, 25.0f);
    ai->WaypointIndex = lane.NextPointIndex(along);

    Car c;
    c.object = car;
    c.vehicle = car->GetComponent<VehicleController>();
    c.ai = ai;
    c.body = car->GetComponent<Rigidbody>();
    c.lane = laneIndex;
    c.along = lane.Project(pos, &c.segment);
    m_cars.push_back(c);
    if (onCarSpawned) onCarSpawned(car, index);
    else Dress(car, design, index);
    return true;
}

void TrafficSystem::Dress(GameObject* car, const VehicleDesign& design, int index) {
    // Meshes and materials are shared by every car that looks the same.
    auto material = [](const std::string& name, Color c) {
        auto m = std::make_shared<Material>(name);
        m->color = c;
        return m;
    };
    auto part = [&](const char* name, GameObject* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m) {
        GameObject* o = parent == car ? scene()->CreateObject(name, car) : parent;
        o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
    };
    if (m_paints.empty()) {
        for (size_t i = 0; i < paints.size(); ++i) m_paints.push_back(material("Traffic_Body", paints[i]));
        if (m_paints.empty()) m_paints.push_back(material("Traffic_Body", Color(0.6f, 0.6f, 0.6f, 1)));
        m_glass = material("Traffic_Glass", Color(0.12f, 0.16f, 0.2f, 1));
        m_tyres = material("Traffic_Wheels", Color(0.08f, 0.08f, 0.09f, 1));
    }
    const size_t kind = static_cast<size_t>(index) % carDesigns.size();
    if (m_looks.size() < carDesigns.size()) m_looks.resize(carDesigns.size());
    Look& look = m_looks[kind];
    if (!look.body) {
        const Vector3 b = design.bodySize;
        const float floor = design.groundClearance;
        const Vector3 cabinSize(b.x * 0.86f, b.y * 0.62f, b.z * 0.5f);
        const Vector3 cabinAt(0, floor + b.y + cabinSize.y * 0.5f, -b.z * 0.06f);
        // A little narrower than the wheels, so the tyres show.
        look.body = ProceduralMesh::Box(b * Vector3(0.9f, 1, 1), Vector3(0, floor + b.y * 0.5f, 0));
        look.cabin = ProceduralMesh::Box(cabinSize, cabinAt);
        look.glass = ProceduralMesh::Box(cabinSize * Vector3(1.01f, 0.7f, 1.01f), cabinAt + Vector3(0, cabinSize.y * 0.05f, 0));
        look.wheel = ProceduralMesh::Wheel(design.wheelRadius, design.wheelWidth);
    }
    auto& paint = m_paints[static_cast<size_t>(index) % m_paints.size()];
    part("Body", car, look.body, paint);
    part("Cabin", car, look.cabin, paint);
    part("Glass", car, look.glass, m_glass);
    if (GameObject* wheels = car->Find("Wheels"))
        for (GameObject* w : wheels->children()) part("Wheel", w, look.wheel, m_tyres);
}

void TrafficSystem::Forget(GameObject* object) {
    m_cars.erase(std::remove_if(m_cars.begin(), m_cars.end(), [&](const Car& c) { return c.object == object; }),
                 m_cars.end());
    m_others.erase(std::remove_if(m_others.begin(), m_others.end(),
                                  [&](VehicleController* v) { return v->gameObject() == object; }),
                   m_others.end());
    if (object == m_container) m_container = nullptr;
}

void TrafficSystem::OnDestroy() {
    if (Watch* w = scene()->GetService<Watch>())
        w->systems.erase(std::remove(w->systems.begin(), w->systems.end(), this), w->systems.end());
    m_cars.clear();
    m_others.clear();
    m_container = nullptr;
}

void TrafficSystem::RefreshOthers() {
    m_others.clear();
    for (auto* v : scene()->FindObjectsOfType<VehicleController>())
        if (!v->gameObject()->CompareTag(kTrafficTag)) m_others.push_back(v);
    m_othersAge = 0;
}

void TrafficSystem::UpdateLanePositions() {
    for (Car& c : m_cars) {
        if (!c.object->activeInHierarchy() || c.onLane) continue;
        const TrafficLane& lane = m_lanes[c.lane];
        c.along = lane.ProjectNear(c.object->transform().position(), c.segment, &c.segment);
    }
}

float TrafficSystem::GapLimit(float gap, float aheadKmh) const {
    float room = gap - stopGap;
    if (room <= 0) return 0;
    float ahead = std::max(0.0f, aheadKmh) / kKmh;
    // Whichever is stricter: the time gap, or being able to stop behind it
    // should it brake now.
    float byTime = room / std::max(0.1f, followTime);
    float byBraking = std::sqrt(ahead * ahead + 2.0f * comfortDecel * room);
    return std::min(byTime, byBraking) * kKmh;
}

void TrafficSystem::KeepSpacing() {
    if (++m_othersAge > 50) RefreshOthers();

    // Same lane: the nearest car ahead along the lane.
    std::vector<std::vector<int>> byLane(m_lanes.size());
    for (size_t i = 0; i < m_cars.size(); ++i)
        if (m_cars[i].object->activeInHierarchy()) byLane[m_cars[i].lane].push_back(static_cast<int>(i));

    for (size_t li = 0; li < byLane.size(); ++li) {
        auto& ids = byLane[li];
        std::sort(ids.begin(), ids.end(), [&](int a, int b) { return m_cars[a].along < m_cars[b].along; });
        const TrafficLane& lane = m_lanes[li];
        for (size_t k = 0; k < ids.size(); ++k) {
            Car& c = m_cars[ids[k]];
            c.limit = kNoLimit;
            int aheadIdx = -1;
            if (k + 1 < ids.size()) aheadIdx = ids[k + 1];
            else if (lane.loop && ids.size() > 1) aheadIdx = ids[0];
            if (aheadIdx < 0) continue;
            const Car& a = m_cars[aheadIdx];
            float gap = lane.Ahead(c.along, a.along) - carLength;
            if (gap > lookRange) continue;
            c.limit = GapLimit(gap, SpeedOf(a));
        }
    }

    // Anything else in the car's path: the player, opponents, cars of other
    // lanes heading the same way. Poses are read once per step: this pass
    // looks at every pair.
    auto poseOf = [](const Transform& t, float kmh, bool live) {
        Quaternion q = t.rotation();
        return Pose{t.position(), q * Vector3(0, 0, 1), q * Vector3(1, 0, 0), kmh, live};
    };
    m_poses.clear();
    for (const Car& c : m_cars) {
        bool live = c.object->activeInHierarchy();
        m_poses.push_back(live ? poseOf(c.object->transform(), SpeedOf(c), true)
                               : Pose{Vector3(0), Vector3(0), Vector3(0), 0, false});
    }
    const size_t traffic = m_poses.size();
    for (VehicleController* v : m_others)
        if (v && v->isActiveAndEnabled()) m_poses.push_back(poseOf(v->transform(), v->Speed, true));

    for (size_t i = 0; i < traffic; ++i) {
        const Pose& me = m_poses[i];
        if (!me.live) continue;
        Car& c = m_cars[i];
        // Far from everyone, only its own lane matters: nothing can see two
        // cars of different lanes meet there.
        for (size_t j = c.onLane ? traffic : 0; j < m_poses.size(); ++j) {
            const Pose& o = m_poses[j];
            if (j == i || !o.live) continue;
            const bool isTraffic = j < traffic;
            if (isTraffic && m_cars[j].lane == c.lane) continue;  // handled along the lane
            Vector3 d = o.pos - me.pos;
            float z = glm::dot(d, me.fwd);
            if (z <= 0 || z > lookRange || std::fabs(glm::dot(d, me.right)) > pathHalfWidth) continue;
            if (std::fabs(d.y) > 4.0f) continue;  // a bridge above or below
            // Traffic from other lanes only counts going our way: two cars
            // meeting at a crossing must not wait for each other for ever.
            if (isTraffic && glm::dot(o.fwd, me.fwd) < 0.3f) continue;
            c.limit = std::min(c.limit, GapLimit(z - carLength, o.kmh));
        }
    }

    for (Car& c : m_cars)
        if (c.ai) c.ai->speedLimit = c.limit;
}

bool TrafficSystem::PlaceClear(const Car& c, const Vector3& at) const {
    // A car's length and a metre: the lane beside (6 m or more away) is no
    // obstacle, or two open lanes ending beside each other's starts would
    // wait for each other for ever.
    const float room = carLength + 1.0f;
    for (const Car& o : m_cars)
        if (&o != &c && o.object->activeInHierarchy() && glm::length(o.object->transform().position() - at) < room)
            return false;
    for (VehicleController* v : m_others)
        if (v && v->isActiveAndEnabled() && glm::length(v->transform().position() - at) < room) return false;
    return true;
}

void TrafficSystem::PutBack(Car& c, float along, int nextPoint) {
    const TrafficLane& lane = m_lanes[c.lane];
    Vector3 dir = lane.DirectionAt(along);
    c.object->transform().SetPositionAndRotation(lane.PointAt(along) + Vector3(0, spawnHeight, 0),
                                                 Mathf::LookRotation(Vector3(dir.x, 0, dir.z)));
    if (c.body) {
        c.body->SetVelocity(Vector3(0));
        c.body->SetAngularVelocity(Vector3(0));
    }
    c.along = along;
    c.segment = std::max(0, nextPoint - 1);
    c.troubleTime = 0;
    c.ai->RestartRoute(nextPoint);
}

void TrafficSystem::Recycle(Car& c) {
    // Only when the start of the lane is clear, so it never lands on a car.
    if (!PlaceClear(c, m_lanes[c.lane].points[0])) return;
    PutBack(c, 0, 1);
}

void TrafficSystem::Rescue(Car& c) {
    const TrafficLane& lane = m_lanes[c.lane];
    const Transform& t = c.object->transform();
    float floor = std::numeric_limits<float>::max();
    for (const auto& p : lane.points) floor = std::min(floor, p.y);
    const bool trouble = t.up().y < 0.4f || t.position().y < floor - 30.0f;
    c.troubleTime = trouble ? c.troubleTime + Time::fixedDeltaTime : 0.0f;
    if (c.troubleTime < resetAfter) return;
    // Back where it left the lane, once nobody is there.
    float along = lane.Project(t.position());
    if (!PlaceClear(c, lane.PointAt(along))) return;
    PutBack(c, along, lane.NextPointIndex(along));
}

void TrafficSystem::FixedUpdate() {
    if (m_cars.empty() || !m_container || !m_container->activeInHierarchy()) return;
    UpdateLanePositions();
    KeepSpacing();
    ChooseSimulation();
    for (Car& c : m_cars) {
        if (!c.ai || !c.object->activeInHierarchy()) continue;
        if (c.onLane) RunAlongLane(c, Time::fixedDeltaTime);
        else if (c.ai->routeFinished()) Recycle(c);
        else Rescue(c);
    }
}

float TrafficSystem::SpeedOf(const Car& c) const {
    if (c.onLane) return c.laneKmh;
    return c.vehicle ? c.vehicle->Speed : 0.0f;
}

// Full simulation near the other cars, the lane elsewhere; a margin between
// the two so a car does not go back and forth.
void TrafficSystem::ChooseSimulation() {
    std::vector<Vector3> near;
    for (VehicleController* v : m_others)
        if (v && v->isActiveAndEnabled()) near.push_back(v->transform().position());
    // Nobody to see them (or asked to): every car in full.
    if (near.empty() || simulateWithin <= 0) {
        for (Car& c : m_cars)
            if (c.onLane && c.object->activeInHierarchy()) ReturnToPhysics(c);
        return;
    }
    const float enter = simulateWithin, leave = simulateWithin + 30.0f;
    for (Car& c : m_cars) {
        if (!c.object->activeInHierarchy()) continue;
        const Vector3 p = c.object->transform().position();
        float d2 = std::numeric_limits<float>::max();
        for (const Vector3& q : near) d2 = std::min(d2, glm::dot(p - q, p - q));
        if (c.onLane && d2 < enter * enter) ReturnToPhysics(c);
        else if (!c.onLane && d2 > leave * leave && c.troubleTime == 0 && c.object->transform().up().y > 0.9f)
            LeavePhysics(c);
    }
}

namespace {
template <class T>
void Switch(GameObject* o, bool on) {
    for (T* t : o->GetComponents<T>()) t->SetEnabled(on);
}
}  // namespace

void TrafficSystem::LeavePhysics(Car& c) {
    const TrafficLane& lane = m_lanes[c.lane];
    c.laneKmh = c.vehicle ? std::max(0.0f, c.vehicle->forwardSpeed() * 3.6f) : 0.0f;
    c.along = lane.ProjectNear(c.object->transform().position(), c.segment, &c.segment);
    c.lift = std::clamp(c.object->transform().position().y - lane.PointAt(c.along).y, 0.0f, 1.5f);
    // The wheels' world goes first, the body they hold on to after it.
    Switch<VehicleController>(c.object, false);
    Switch<AiVehicleController>(c.object, false);
    Switch<CarAudio>(c.object, false);
    Switch<CarEffects>(c.object, false);
    Switch<Collider>(c.object, false);
    Switch<Rigidbody>(c.object, false);
    c.onLane = true;
    RunAlongLane(c, 0);
}

void TrafficSystem::ReturnToPhysics(Car& c) {
    const TrafficLane& lane = m_lanes[c.lane];
    c.onLane = false;
    Switch<Rigidbody>(c.object, true);
    Switch<Collider>(c.object, true);
    Switch<VehicleController>(c.object, true);
    Switch<AiVehicleController>(c.object, true);
    Switch<CarAudio>(c.object, true);
    Switch<CarEffects>(c.object, true);
    if (c.body) {
        c.body->SetVelocity(lane.DirectionAt(c.along) * (c.laneKmh / 3.6f));
        c.body->SetAngularVelocity(Vector3(0));
    }
    if (c.ai) c.ai->RestartRoute(lane.NextPointIndex(c.along));
}

void TrafficSystem::RunAlongLane(Car& c, float dt) {
    const TrafficLane& lane = m_lanes[c.lane];
    const float want = std::min(c.ai ? c.ai->cruiseSpeed : lane.speedLimit, c.limit);
    const float step = railAccel * 3.6f * dt;
    // Up to speed gently; down at once, as no one is there to see it brake.
    c.laneKmh = std::max(0.0f, std::min(want, c.laneKmh + step));
    c.along += c.laneKmh / 3.6f * dt;
    const float length = lane.Length();
    if (c.along >= length) {
        if (lane.loop) {
            c.along -= length;
        } else if (PlaceClear(c, lane.points[0])) {
            c.along = 0;
        } else {
            c.along = length;  // waits at the end for room at the start
            c.laneKmh = 0;
        }
    }
    const int segment = std::max(0, lane.NextPointIndex(c.along) - 1);
    Transform& t = c.object->transform();
    t.SetPosition(lane.PointAt(c.along) + Vector3(0, c.lift, 0));
    // A segment is straight: the heading changes only from one to the next.
    if (segment != c.segment || dt == 0) {
        const Vector3 dir = lane.DirectionAt(c.along);
        t.SetRotation(Mathf::LookRotation(Vector3(dir.x, 0, dir.z)));
    }
    c.segment = segment;
}
