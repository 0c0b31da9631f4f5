// One headless frame of the real "GamePlay" scene in traffic mode: the open
// map with its level content, the player's car driving, 30 or 100 traffic cars,
// game logic and physics, the null renderer (no drawing). The scene asks for
// 300 frames per second, so a frame must leave room for drawing: goal under
// 1 ms. Frames at 1/60 s carry one physics step each (the worst frames);
// frames at 1/300 s are what the scene runs at, one step every fifth frame.
// Also reported: the process's peak resident memory (goal under 150 MB).
// The spread run times every frame at 300 (the scene's rate) and at 60 per
// second (a physics step in each) with 0, 30 and 200 traffic cars: median
// and p99 (goal: p99 under 250 us at 200 cars, 300 per second), and the
// cost of a car over the empty map at 30 and at 200 (goal: no more at 200,
// within 15 %).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GamePlayWork.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleController.h"

namespace {

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

int TrafficCars(Scene& s) {
    GameObject* c = s.Find("TrafficCarsContainer");
    return c ? static_cast<int>(c->children().size()) : 0;
}

void BM_GamePlayFrame(benchmark::State& state) {
    const float dt = 1.0f / static_cast<float>(state.range(0));
    bench::TempDataDir data("gameplay");
    if (!data.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Engine engine;
    bench::LoadTrafficGamePlay(0, static_cast<int>(state.range(1)));
    Scene& scene = *SceneManager::GetActiveScene();
    // The player drives a wide circle while the traffic fills the map.
    engine.StepFrames(static_cast<int>(5.0f / dt), dt);
    for (auto _ : state) engine.Step(dt);
    state.counters["traffic_cars"] = TrafficCars(scene);
    state.counters["objects"] = scene.objectCount();
    state.counters["peak_rss_MB"] = PeakRssMb();
    bench::UnloadGamePlay();
}

struct Spread {
    double median = 0, p99 = 0;
    int cars = 0;
    int driven = 0;  // in the physics near the player (the rest run along their lanes)
};

Spread TimeFrames(float fps, int traffic, int frames) {
    const float dt = 1.0f / fps;
    Engine engine;
    bench::LoadTrafficGamePlay(0, traffic);
    Scene& scene = *SceneManager::GetActiveScene();
    engine.StepFrames(static_cast<int>(5.0f / dt), dt);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Step(dt);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    Spread s;
    s.cars = TrafficCars(scene);
    if (auto* system = scene.FindObjectOfType<TrafficSystem>())
        for (const auto& c : system->cars()) s.driven += c.object->activeInHierarchy() && !c.onLane ? 1 : 0;
    std::sort(us.begin(), us.end());
    s.median = us[us.size() / 2];
    s.p99 = us[us.size() * 99 / 100];
    bench::UnloadGamePlay();
    return s;
}

void BM_GamePlayFrameSpread(benchmark::State& state) {
    bench::TempDataDir data("spread");
    if (!data.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Spread none, some, many;
    for (auto _ : state) {
        const float fps = static_cast<float>(state.range(0));
        none = TimeFrames(fps, 0, 3000);
        some = TimeFrames(fps, 30, 3000);
        many = TimeFrames(fps, 200, 3000);
    }
    for (const auto& [name, s] : {std::pair{"0", none}, std::pair{"30", some}, std::pair{"200", many}}) {
        state.counters[std::string("median_us_") + name] = s.median;
        state.counters[std::string("p99_us_") + name] = s.p99;
    }
    state.counters["cars_200"] = many.cars;
    state.counters["driven_30"] = some.driven;
    state.counters["driven_200"] = many.driven;
    // What one car adds to the median frame over the empty map.
    state.counters["per_car_us_30"] = (some.median - none.median) / std::max(1, some.cars);
    state.counters["per_car_us_200"] = (many.median - none.median) / std::max(1, many.cars);
}

// How busy the town is: after a minute of traffic, the player drives north
// up the main street through the town at 50 km/h for 20 s with the map's
// own traffic, then along two of the town's streets, and counts the traffic
// cars that come within 20 m (the mean of the three drives); and how many
// of the cars in the town are moving then. The time is the three drives.
void BM_TownTrafficMet(benchmark::State& state) {
    bench::TempDataDir data("town");
    if (!data.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Engine engine;
    bench::LoadTrafficGamePlay(0);
    Scene& scene = *SceneManager::GetActiveScene();
    const float dt = 1.0f / 60.0f;
    engine.StepFrames(60 * 60, dt);
    GameObject* gc = scene.FindWithTag("GameController");
    GamePlayWork* gp = gc ? gc->GetComponent<GamePlayWork>() : nullptr;
    auto* traffic = scene.FindObjectOfType<TrafficSystem>();
    if (!gp || !gp->player || !traffic) {
        state.SkipWithError("no player car or traffic");
        return;
    }
    GameObject* car = gp->player;
    VehicleController* v = gp->PlayerVehicle();
    // Up the main street, then along two of the town's own streets.
    const std::pair<Vector3, float> drives[] = {{{0, 0.3f, -230}, 0}, {{123, 0.3f, -230}, 0}, {{-230, 0.3f, 117}, 90}};
    double met = 0;
    for (auto _ : state) {
        met = 0;
        for (const auto& [start, heading] : drives) {
            const Quaternion q = Mathf::Euler(Vector3(0, heading, 0));
            car->transform().SetPositionAndRotation(start, q);
            if (auto* rb = car->GetComponent<Rigidbody>()) {
                rb->SetVelocity(q * Vector3(0, 0, 50 / 3.6f));
                rb->SetAngularVelocity(Vector3(0));
            }
            std::set<GameObject*> seen;
            for (int f = 0; f < 20 * 60; ++f) {
                Input::SetAxis(DriveAxis::Steer, 0);
                Input::SetAxis(DriveAxis::Throttle, v->Speed < 50 ? 0.6f : 0.0f);
                engine.Step(dt);
                const Vector3 me = car->transform().position();
                for (const auto& c : traffic->cars())
                    if (glm::length(c.object->transform().position() - me) < 20) seen.insert(c.object);
            }
            met += static_cast<double>(seen.size()) / static_cast<double>(std::size(drives));
        }
    }
    int inTown = 0, moving = 0;
    for (const auto& c : traffic->cars()) {
        const Vector3 p = c.object->transform().position();
        if (std::abs(p.x) > 250 || std::abs(p.z) > 250) continue;
        ++inTown;
        if (c.vehicle->Speed > 5 || (c.onLane && c.laneKmh > 5)) ++moving;
    }
    state.counters["met_per_20s"] = met;
    state.counters["in_town"] = inTown;
    state.counters["moving_in_town"] = moving;
    state.counters["traffic_cars"] = static_cast<double>(traffic->cars().size());
    bench::UnloadGamePlay();
}

}  // namespace

BENCHMARK(BM_TownTrafficMet)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePlayFrameSpread)->Arg(300)->Arg(60)->ArgName("fps")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePlayFrame)
    ->ArgsProduct({{60, 300}, {30, 100}})
    ->ArgNames({"fps", "traffic"})
    ->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
