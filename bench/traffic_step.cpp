// Cost of the open map's traffic per physics step, for 1 to 100 cars on a
// 2.8 km ring lane: the whole frame with one fixed step (Bullet, the raycast
// vehicles, the computer drivers and the traffic's spacing), and the spacing
// pass of the traffic system alone. The memory a traffic car takes (objects,
// components, Bullet's bodies and vehicle, its driver and route) is the
// growth of the heap in use while the cars are made.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/traffic/TrafficSystem.h"

namespace {

long long HeapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

// Opens the spacing pass to the benchmark.
struct BenchTraffic : TrafficSystem {
    using TrafficSystem::FixedUpdate;
};

BenchTraffic* Build(int cars) {
    BenchTraffic* traffic = nullptr;
    SceneManager::Register("TrafficBench", [&](Scene& s) {
        PhysicsWorld::Of(&s);
        GameObject* ground = s.CreateObject("Ground");
        ground->AddComponent<BoxCollider>()->size = Vector3(1000, 1, 1000);
        ground->transform().SetPosition(Vector3(0, -0.5f, 0));
        traffic = s.CreateObject("TrafficSpawner")->AddComponent<BenchTraffic>();
        TrafficLane ring;
        const float a = 350;
        ring.points = {{-a, 0, -a}, {a, 0, -a}, {a, 0, a}, {-a, 0, a}};
        traffic->lanes = {ring};
        traffic->carCount = cars;
    });
    SceneManager::LoadSceneNow("TrafficBench");
    return traffic;
}

void BM_TrafficFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const int cars = static_cast<int>(state.range(0));
    Engine engine;
    const float dt = Time::fixedDeltaTime;  // one fixed step per frame
    // The same scene without cars first, so only the cars are counted.
    auto made = [&](int n) {
        SceneManager::UnloadAll();
        const long long before = HeapInUse();
        Build(n);
        engine.Step(dt);  // Start: the cars are made and join the world
        return HeapInUse() - before;
    };
    const long long empty = made(0);
    const long long spawned = made(cars) - empty;
    engine.StepFrames(150, dt);  // settled and under way
    for (auto _ : state) engine.Step(dt);
    state.counters["cars"] = cars;
    state.counters["bytes_per_car"] = static_cast<double>(spawned) / cars;
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}
BENCHMARK(BM_TrafficFrame)->Arg(1)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_TrafficSpacing(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const int cars = static_cast<int>(state.range(0));
    Engine engine;
    BenchTraffic* traffic = Build(cars);
    engine.StepFrames(150, Time::fixedDeltaTime);
    for (auto _ : state) traffic->FixedUpdate();
    state.counters["cars"] = cars;
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}
BENCHMARK(BM_TrafficSpacing)->Arg(1)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
