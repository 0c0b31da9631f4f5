// Cost of one physics step of a driving scene: the player, an opponent and
// traffic cars on a straight road mesh, trigger zones across the road, each
// car driven from code. Against the same setup in plain Bullet as the
// baseline: Bullet's vehicle with its wheel rays cast at static objects only,
// as the game's are (not at the other cars and zones), and a bare manifold
// scan for the zones. Both check that their cars got going and kept moving.
#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"

namespace {

// Both benchmarks advance by this same step, so their times compare directly.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kRoadLength = 3000.0f, kRoadHalfWidth = 24.0f;
// Zones start at z 50 and repeat while z is under kRoadLength, which gives 30 of them, the last at
// 2950.
constexpr float kZoneEvery = 100.0f;
constexpr int kLanes = 8;
// Cruise is held in metres per second: 60 km/h is about 16.7. Throttle is full up to 2 m/s below
// it and falls to zero at it.
constexpr float kLaneWidth = 5.0f, kRowGap = 14.0f, kCruise = 60.0f / 3.6f;

// The road: 10 m by 12 m quads, as a level's road strip would be.
void RoadMesh(std::vector<Vector3>& v, std::vector<unsigned>& idx) {
    // 300 by 4 quads need one more vertex than quads each way: 301 by 5, or 1505 vertices, for
    // 2400 triangles. The strip begins at z -100, so the first row of cars at z 0 has road behind
    // it.
    const int nz = static_cast<int>(kRoadLength / 10.0f), nx = 4;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x)
            v.emplace_back(-kRoadHalfWidth + 2.0f * kRoadHalfWidth * static_cast<float>(x) / nx, 0.0f,
                           static_cast<float>(z) * 10.0f - 100.0f);
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            // Vertices lie in rows of nx + 1 along x, so b is a's neighbour across the road and c
            // the one ahead. For z 1, x 2 that is a 7, b 8, c 12, d 13. Both triangles wind so
            // that their normals point up.
            unsigned a = static_cast<unsigned>(z * (nx + 1) + x), b = a + 1, c = a + nx + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
}

Vector3 StartPos(int i) {
    int lane = i % kLanes, row = i / kLanes;
    return Vector3((static_cast<float>(lane) - (kLanes - 1) * 0.5f) * kLaneWidth, 0.3f,
                   static_cast<float>(row) * kRowGap);
}

// Holds a lane and a cruising speed, as traffic does; starts again at the
// road's beginning near its end (a respawn, which the world must notice).
float Throttle(float speed) { return std::clamp((kCruise - speed) * 0.5f, 0.0f, 1.0f); }
// The heading is the x part of the forward vector, and it damps the return to the lane. A car 2 m
// to the positive side steers -0.3 while it points straight, and 0 once its heading is -0.2, so it
// eases in and does not weave across.
float Steer(float offset, float heading) { return std::clamp(-offset * 0.15f - heading * 1.5f, -1.0f, 1.0f); }

// Drives one car through the same Throttle and Steer as the Bullet baseline. FixedUpdate uses car
// unchecked, so car must be set before the first fixed step.
class BenchDriver : public Component {
public:
    VehicleController* car = nullptr;
    float laneX = 0;
    int zones = 0;

protected:
    void FixedUpdate() override {
        Transform& t = transform();
        Vector3 p = t.position();
        Vector3 f = t.forward();
        car->SetAiInput(Throttle(car->forwardSpeed()), 0, Steer(p.x - laneX, f.x), 0);
        // Past z 2700 the car goes back by 2500, to just over 200, keeping its x and height. The
        // run can therefore last any number of steps without leaving the road.
        if (p.z > kRoadLength - 300.0f) t.SetPosition(Vector3(p.x, p.y, p.z - (kRoadLength - 500.0f)));
    }
    void OnTriggerEnter(Collider&) override { ++zones; }
};

class ZoneCounter : public Component {
public:
    int players = 0, others = 0;

protected:
    // The zone's own handler, beside the one each car has in BenchDriver. A "Player" tag costs one
    // compare, any other tag two.
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject()->CompareTag("Player") || other.gameObject()->CompareTag("EnemyCar"))
            ++players;
        else
            ++others;
    }
};

// Bytes in live malloc blocks, from glibc. Blocks large enough to be mapped separately are counted
// in another field and are not included here.
size_t HeapInUse() { return mallinfo2().uordblks; }

// Sorts the samples in place and picks by index, so us must hold at least one. With 200 samples
// the median is index 100 and the 99th percentile index 198.
void Report(benchmark::State& state, std::vector<double>& us, int cars, size_t bytes) {
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["bytes_per_car"] = static_cast<double>(bytes) / cars;
    state.counters["cars"] = cars;
}

// Times each step by itself, because the library's own figure is a mean and hides slow steps.
// Sorting waits until the loop is over, to stay out of the timing.
template <class StepFn>
void Measure(benchmark::State& state, StepFn step, int cars, size_t bytes) {
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        step();
        auto t1 = std::chrono::steady_clock::now();
        // Keeps at most 1,048,576 samples to bound the memory; later steps still run and count in
        // the library's mean.
        if (us.size() < (1u << 20)) us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    Report(state, us, cars, bytes);
}

void BM_GameStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Log::SetConsoleEnabled(false);
    Time::Reset();
    Scene scene("Bench");
    GameObject* road = scene.CreateObject("Road");
    std::vector<Vector3> v;
    std::vector<unsigned> idx;
    RoadMesh(v, idx);
    road->AddComponent<MeshCollider>()->SetTriangles(v, idx);
    for (float z = 50.0f; z < kRoadLength; z += kZoneEvery) {
        GameObject* zone = scene.CreateObject("Zone");
        zone->transform().SetPosition(Vector3(0, 1.5f, z));
        auto* box = zone->AddComponent<BoxCollider>();
        box->size = Vector3(2 * kRoadHalfWidth, 3, 2);
        box->isTrigger = true;
        zone->AddComponent<ZoneCounter>();
    }
    PhysicsWorld::Of(&scene);
    scene.Awaken();
    // The road, zones and physics world go through a step before the heap is first read, so what
    // they allocate by then is not charged to the cars.
    scene.FixedStep(kDt);
    GameObject* traffic = scene.CreateObject("TrafficCarsContainer");
    size_t before = HeapInUse();
    std::vector<VehicleController*> list;
    for (int i = 0; i < n; ++i) {
        VehicleDesign design;
        // The first two cars, player and opponent, stand at the scene's root; the rest go under
        // the traffic container. With one car there is just the player.
        GameObject* car = BuildVehicle(scene, design, "Car", i < 2 ? nullptr : traffic);
        car->tag = i == 0 ? "Player" : (i == 1 ? "EnemyCar" : "Traffic");
        car->transform().SetPosition(StartPos(i));
        auto* vc = car->GetComponent<VehicleController>();
        vc->useExternalInput = true;
        auto* d = car->AddComponent<BenchDriver>();
        d->car = vc;
        d->laneX = StartPos(i).x;
        list.push_back(vc);
    }
    // Starts and one step run before the second heap reading, so memory the cars take at that
    // point counts towards bytes_per_car.
    scene.RunPendingStarts();
    scene.FixedStep(kDt);
    size_t bytes = HeapInUse() - before;
    // 240 steps are four seconds of driving, so the launch from rest is left out of the samples.
    for (int i = 0; i < 240; ++i) scene.FixedStep(kDt);  // up to speed
    Measure(state, [&] { scene.FixedStep(kDt); }, n, bytes);
    // Checked after the measurement, so a car that got stuck during it also fails the run. The
    // limit of 30 is half the cruising speed. Zone entries include those of the warm-up.
    int moving = 0, entered = 0;
    for (auto* vc : list) {
        moving += vc->Speed > 30.0f ? 1 : 0;
        entered += vc->GetComponent<BenchDriver>()->zones;
    }
    if (moving < n) state.SkipWithError("cars stopped: the step measured is not a driving one");
    state.counters["moving"] = moving;
    state.counters["zone_entries"] = entered;
    scene.Unload();
}

// Bullet's vehicle ray caster, but against static objects only: the road
// under the wheels, never another car or a zone.
class StaticRaycaster : public btVehicleRaycaster {
public:
    explicit StaticRaycaster(btDynamicsWorld* world) : m_world(world) {}
    // A null return tells the vehicle that the wheel has no ground under it. The distance fraction
    // runs from 0 at the ray's start to 1 at its end.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        ray.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
        // Bullet files bodies of zero mass under StaticFilter, which is how the road matches. Cars
        // are in the default group and zones in the sensor group, so the ray passes through both.
        ray.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
        m_world->rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    btDynamicsWorld* m_world;
};

// The same road, cars and zones in Bullet alone.
struct PlainCar {
    // Members are destroyed in reverse order: the vehicle goes before the caster and body it
    // points to, and the body before its shape. Keep this order.
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<StaticRaycaster> rays;
    std::unique_ptr<btRaycastVehicle> vehicle;
    float laneX;
};

void BM_BulletStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    std::vector<Vector3> v;
    std::vector<unsigned> idx;
    RoadMesh(v, idx);
    std::vector<float> verts;
    for (auto& p : v) verts.insert(verts.end(), {p.x, p.y, p.z});
    // Bullet's index array keeps pointers into verts and tris and copies nothing, so both vectors
    // must stay alive and unchanged as long as roadShape is used.
    std::vector<int> tris(idx.begin(), idx.end());
    btTriangleIndexVertexArray array(static_cast<int>(tris.size() / 3), tris.data(), 3 * sizeof(int),
                                     static_cast<int>(verts.size() / 3), verts.data(), 3 * sizeof(float));
    btBvhTriangleMeshShape roadShape(&array, true);
    btRigidBody road(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &roadShape));
    world.addRigidBody(&road);

    // Bullet takes half extents: this is the same 48 by 3 by 2 m box as the game's zone.
    btBoxShape zoneShape(btVector3(kRoadHalfWidth, 1.5f, 1.0f));
    std::vector<std::unique_ptr<btCollisionObject>> zones;
    for (float z = 50.0f; z < kRoadLength; z += kZoneEvery) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&zoneShape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.5f, z)));
        // Without contact response a zone still produces contacts but pushes nothing. Its
        // underside rests on the road at y 0; the mask below keeps zones from pairing with the
        // road or with one another.
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger,
                                 btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::StaticFilter &
                                     ~btBroadphaseProxy::SensorTrigger);
        zones.push_back(std::move(o));
    }

    VehicleDesign design;
    VehicleHandling h = VehicleHandling::From(design, Handling::Custom);
    btBoxShape box(btVector3(design.bodySize.x * 0.5f, design.bodySize.y * 0.5f, design.bodySize.z * 0.5f));
    // A Bullet body's origin is its centre of mass, so heights measured from the ground have comY
    // subtracted when placed on the body, and the body itself is raised by comY.
    const float comY = design.centerOfMassHeight;
    const float boxY = design.groundClearance + design.bodySize.y * 0.5f;
    size_t before = HeapInUse();
    std::vector<PlainCar> cars(static_cast<size_t>(n));
    btRaycastVehicle::btVehicleTuning tuning;
    for (int i = 0; i < n; ++i) {
        PlainCar& c = cars[static_cast<size_t>(i)];
        c.shape = std::make_unique<btCompoundShape>(false, 0);
        c.shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, boxY - comY, 0)), &box);
        btVector3 inertia;
        c.shape->calculateLocalInertia(design.mass, inertia);
        c.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(design.mass, nullptr, c.shape.get(), inertia));
        Vector3 p = StartPos(i);
        c.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + comY, p.z)));
        // A sleeping car would make the step look cheaper than it is.
        c.body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(c.body.get());
        c.rays = std::make_unique<StaticRaycaster>(&world);
        c.vehicle = std::make_unique<btRaycastVehicle>(tuning, c.body.get(), c.rays.get());
        // Right is x, up is y and forward is z, which is why column 2 of the basis serves as the
        // forward direction below.
        c.vehicle->setCoordinateSystem(0, 1, 2);
        float rest = 0.15f + design.suspensionDistance;
        // Bullet scales the spring force by the chassis mass, so the mass cancels: four springs
        // carry the weight at a compression of g / (4 * stiffness). A stiffness of 24.525 would
        // give 0.1 m. Mounting the wheels lower by this much puts the settled car at its design
        // height.
        float sag = 9.81f / (4.0f * h.suspensionStiffness);
        for (int w = 0; w < 4; ++w) {
            // Wheels 0 and 1 are the front pair, 2 and 3 the rear; even ones sit on the negative x
            // side. The step relies on this numbering to steer the front and drive the rear.
            btVector3 at((w % 2 == 0 ? -0.5f : 0.5f) * design.track, design.wheelRadius + rest - sag - comY,
                         (w < 2 ? 0.5f : -0.5f) * design.wheelBase);
            btWheelInfo& wi = c.vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), rest, design.wheelRadius,
                                                  tuning, w < 2);
            wi.m_suspensionStiffness = h.suspensionStiffness;
            wi.m_wheelsDampingCompression = h.dampingCompression;
            wi.m_wheelsDampingRelaxation = h.dampingRelaxation;
            wi.m_frictionSlip = w < 2 ? h.frontGrip : h.rearGrip;
            wi.m_rollInfluence = h.rollInfluence;
            wi.m_maxSuspensionForce = design.mass * 9.81f * 6.0f;
            // The travel is in centimetres, so this allows the spring to compress by its whole
            // rest length.
            wi.m_maxSuspensionTravelCm = rest * 100.0f;
        }
        world.addAction(c.vehicle.get());
        c.laneX = p.x;
    }
    size_t bytes = HeapInUse() - before;
    int overlaps = 0;
    auto step = [&] {
        for (PlainCar& c : cars) {
            const btTransform& t = c.body->getWorldTransform();
            btVector3 f = t.getBasis().getColumn(2);
            float fwd = c.body->getLinearVelocity().dot(f);
            float thr = Throttle(fwd);
            float steer = Steer(t.getOrigin().x() - c.laneX, f.x());
            c.vehicle->applyEngineForce(thr * 3000.0f, 2);
            c.vehicle->applyEngineForce(thr * 3000.0f, 3);
            c.vehicle->setSteeringValue(steer * 0.3f, 0);
            c.vehicle->setSteeringValue(steer * 0.3f, 1);
            btVector3 vel = c.body->getLinearVelocity();
            // Drag grows with the square of the speed: the velocity vector times its own length,
            // pointing backwards.
            c.body->applyCentralForce(-vel * (h.dragCoefficient * vel.length()));
            if (t.getOrigin().z() > kRoadLength - 300.0f) {
                btTransform moved = t;
                moved.getOrigin().setZ(t.getOrigin().z() - (kRoadLength - 500.0f));
                c.body->setWorldTransform(moved);
            }
        }
        // Zero substeps makes Bullet take exactly one step of the given length, with no
        // accumulator and no interpolation, to match one FixedStep of the game.
        world.stepSimulation(kDt, 0, kDt);
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold can exist while just the bounding boxes overlap, so contacts are required
            // too. This counts a zone again on every step a car is inside it, unlike the game's
            // count of entries.
            if (m->getNumContacts() > 0 && (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()))
                ++overlaps;
        }
    };
    for (int i = 0; i < 240; ++i) step();
    Measure(state, step, n, bytes);
    // Keeps the compiler from dropping the manifold scan, whose result is not reported.
    benchmark::DoNotOptimize(overlaps);
    int moving = 0;
    for (PlainCar& c : cars)
        moving += c.body->getLinearVelocity().dot(c.body->getWorldTransform().getBasis().getColumn(2)) * 3.6f > 30.0f;
    if (moving < n) state.SkipWithError("cars stopped: the step measured is not a driving one");
    state.counters["moving"] = moving;
    // The world holds plain pointers, and the cars, zones and road are destroyed before it, so
    // everything is taken out first.
    for (PlainCar& c : cars) {
        world.removeAction(c.vehicle.get());
        world.removeRigidBody(c.body.get());
    }
    for (auto& z : zones) world.removeCollisionObject(z.get());
    world.removeRigidBody(&road);
}

}  // namespace

// The argument is the number of cars, the same list for both benchmarks so that results pair up.
// 32 cars fill four rows of lanes exactly.
BENCHMARK(BM_GameStep)->Arg(1)->Arg(10)->Arg(30)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletStep)->Arg(1)->Arg(10)->Arg(30)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
