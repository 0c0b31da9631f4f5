// One headless frame of the real "GamePlay" scene in traffic mode: the open
// map with its level content, the player's car driving, 30 or 100 traffic cars,
// game logic and physics, the null renderer (no drawing). The scene asks for
// 300 frames per second, so a frame must leave room for drawing: goal under
// 1 ms. Frames at 1/60 s carry one physics step each (the worst frames);
// frames at 1/300 s are what the scene runs at, one step every fifth frame.
// Also reported: the process's peak resident memory (goal under 150 MB).
#include <sys/resource.h>

#include "BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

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

}  // namespace

BENCHMARK(BM_GamePlayFrame)
    ->ArgsProduct({{60, 300}, {30, 100}})
    ->ArgNames({"fps", "traffic"})
    ->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
