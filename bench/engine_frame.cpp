// Frame cost of the engine's dispatch: a scene of 2,000 objects whose
// components have a trivial Update, stepped one frame at a time.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {
// A few component types, so the call sites see mixed targets as in a game.
struct Spin : Component {
    float angle = 0;
    void Update() override { angle += 0.5f; }
};
struct Count : Component {
    int n = 0;
    void Update() override { ++n; }
};
struct Drift : Component {
    float x = 0;
    void Update() override { x = x * 0.99f + 1.0f; }
};
struct Still : Component {};  // no Update: must cost nothing per frame

void BuildScene(Scene& s, int objects, int types) {
    for (int i = 0; i < objects; ++i) {
        GameObject* o = s.CreateObject("Obj" + std::to_string(i));
        switch (i % types) {
            case 0: o->AddComponent<Spin>(); break;
            case 1: o->AddComponent<Count>(); break;
            default: o->AddComponent<Drift>(); break;
        }
        o->AddComponent<Still>();
    }
}

void BM_Frame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const int objects = static_cast<int>(state.range(0));
    const int types = static_cast<int>(state.range(1));
    Engine engine;
    SceneManager::Register("Bench", [&](Scene& s) { BuildScene(s, objects, types); });
    SceneManager::LoadSceneNow("Bench");
    engine.StepFrames(3, 1.0f / 60.0f);  // Start, then drop the no-Update components
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SceneManager::UnloadAll();
}
}  // namespace

BENCHMARK(BM_Frame)->Args({2000, 1})->Args({2000, 3})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
