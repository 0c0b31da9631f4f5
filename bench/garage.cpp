// The garage "PlayerSelection": entering it (the scene built and its first
// frame, whose start reads the cars and shows car 0) and stepping to the
// next car (the step and the frame that shows it), headless and drawn at
// 1280x720 by the OpenGL renderer (llvmpipe through SDL's offscreen driver
// where there is no GPU); drawn steps at each graphics quality.
#include "BenchSupport.h"
#include "content/CarCatalog.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Engine.h"
#include "garage/Varn_PlayerSelection.h"
#include "scenes/GarageScene.h"

namespace {

void Prepare() {
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::ResetForTesting();
    GameManager::Instance().Initialized = true;
    SceneManager::Register("PlayerSelection",
                           [](Scene& s) { BuildGarageScene(s, GarageConfig{}, CarCatalog::Instance()); });
}

void Enter(benchmark::State& state, bool drawn) {
    bench::TempDataDir data(drawn ? "garage-drawn" : "garage");
    if (!data.ok()) return state.SkipWithError("no temporary folder");
    Engine engine;
    GLRenderer* gl = nullptr;
    if (drawn) {
        auto r = bench::OffscreenRenderer(state);
        if (!r) return;
        gl = r.get();
        engine.SetRenderer(std::move(r));
    }
    Prepare();
    for (auto _ : state) {
        SceneManager::LoadSceneNow("PlayerSelection");
        engine.Step(1.0f / 60);
        if (gl) gl->Finish();
    }
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}

void Step(benchmark::State& state, bool drawn) {
    bench::TempDataDir data(drawn ? "garage-step-drawn" : "garage-step");
    if (!data.ok()) return state.SkipWithError("no temporary folder");
    Engine engine;
    GLRenderer* gl = nullptr;
    if (drawn) {
        auto r = bench::OffscreenRenderer(state);
        if (!r) return;
        gl = r.get();
        gl->ApplyQuality(static_cast<int>(state.range(0)));
        engine.SetRenderer(std::move(r));
    }
    Prepare();
    SceneManager::LoadSceneNow("PlayerSelection");
    engine.StepFrames(3, 1.0f / 60);
    auto* ps = SceneManager::GetActiveScene()->FindObjectOfType<Varn_PlayerSelection>();
    // Every car drawn once first, so their uploads are not timed.
    for (int i = 0; i < 9; ++i) {
        ps->Next();
        engine.Step(1.0f / 60);
    }
    if (gl) gl->Finish();
    for (auto _ : state) {
        // Back and forth over the whole line-up: each step shows another car.
        if (ps->current == static_cast<int>(ps->Players.size()) - 1) {
            state.PauseTiming();
            ps->current = -1;
            state.ResumeTiming();
        }
        ps->Next();
        engine.Step(1.0f / 60);
        if (gl) gl->Finish();
    }
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}

// A frame of the garage with car N shown and nothing changed, for a
// comparison: a step costs what a frame does plus the step itself. The
// second argument is the graphics quality.
void BM_GarageFrameDrawn(benchmark::State& state) {
    bench::TempDataDir data("garage-frame-drawn");
    if (!data.ok()) return state.SkipWithError("no temporary folder");
    Engine engine;
    auto r = bench::OffscreenRenderer(state);
    if (!r) return;
    GLRenderer* gl = r.get();
    gl->ApplyQuality(static_cast<int>(state.range(1)));
    engine.SetRenderer(std::move(r));
    Prepare();
    SceneManager::LoadSceneNow("PlayerSelection");
    engine.StepFrames(3, 1.0f / 60);
    auto* ps = SceneManager::GetActiveScene()->FindObjectOfType<Varn_PlayerSelection>();
    while (ps->current < state.range(0)) {
        ps->Next();
        engine.Step(1.0f / 60);
    }
    engine.StepFrames(3, 1.0f / 60);
    bench::TimeDrawnFrames(state, engine, *gl);
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}

void BM_GarageEnter(benchmark::State& state) { Enter(state, false); }
void BM_GarageEnterDrawn(benchmark::State& state) { Enter(state, true); }
void BM_GarageNextCar(benchmark::State& state) { Step(state, false); }
void BM_GarageNextCarDrawn(benchmark::State& state) { Step(state, true); }

}  // namespace

BENCHMARK(BM_GarageEnter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarageEnterDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarageNextCar)->Unit(benchmark::kMillisecond);
// Drawn steps at the low, medium and high graphics quality (high is the default).
BENCHMARK(BM_GarageNextCarDrawn)
    ->Arg(DisplaySettings::kLow)
    ->Arg(DisplaySettings::kMedium)
    ->Arg(DisplaySettings::kHigh)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarageFrameDrawn)->Args({0, DisplaySettings::kHigh})->Args({9, DisplaySettings::kHigh})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
