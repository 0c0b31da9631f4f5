// A colour-picker drag frame in the paint shop at 1280x720, in the garage
// scene itself ("PlayerSelection": showroom, turntable, every car and every
// screen): the picker moves every frame, and the shop paints the previewed
// colour onto every body, hood and roof material of the car on show before
// the frame is drawn. Drawn at the default graphics quality (high).
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchSupport.h"
#include "content/CarCatalog.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/ui/UI.h"
#include "garage/Varn_PlayerSelection.h"
#include "platform/ColorPicker.h"
#include "scenes/GarageScene.h"

namespace {

// drag: the paint shop open on the body with the picker moving; otherwise
// the same garage frame with the customise menu open and no shop, to tell
// the preview's own cost.
void Frame(benchmark::State& state, bool drag) {
    bench::TempDataDir data(drag ? "paintdrag" : "paintdrag-idle");
    if (!data.ok()) return state.SkipWithError("no temporary folder");
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::ResetForTesting();
    GameManager::Instance().Initialized = true;
    Engine engine;
    auto r = bench::OffscreenRenderer(state);
    if (!r) return;
    GLRenderer* gl = r.get();
    gl->ApplyQuality(static_cast<int>(state.range(1)));
    engine.SetRenderer(std::move(r));
    SceneManager::Register("PlayerSelection",
                           [](Scene& s) { BuildGarageScene(s, GarageConfig{}, CarCatalog::Instance()); });
    SceneManager::LoadSceneNow("PlayerSelection");
    engine.StepFrames(3, 1.0f / 60);
    Scene& s = *SceneManager::GetActiveScene();
    auto* ps = s.FindObjectOfType<Varn_PlayerSelection>();
    const int car = static_cast<int>(state.range(0));
    while (ps->current < car) {
        ps->Next();
        engine.Step(1.0f / 60);
    }
    // The car is the player's, so its customise menu opens.
    SaveData::Instance->CarsLock[static_cast<size_t>(car)] = true;
    ps->GetPlayerInfo();
    engine.Step(1.0f / 60);
    s.FindPath("**/CustomizeBtn")->GetComponent<Button>()->Press();
    engine.StepFrames(2, 1.0f / 60);
    if (drag) {
        s.FindPath("**/CustomizePanel/PaintBtn")->GetComponent<Button>()->Press();
        engine.StepFrames(2, 1.0f / 60);
        s.FindPath("**/Paint/Menu/FullBodyPaint")->GetComponent<Button>()->Press();
    }
    auto* picker = s.FindPath("**/ColorPicker")->GetComponent<ColorPicker>();
    engine.StepFrames(60, 1.0f / 60);  // the camera flight ends, uploads and shaders warm
    gl->Finish();
    float t = 0;
    for (auto _ : state) {
        t += 0.013f;
        if (drag) picker->SetHsv(std::fmod(t, 1.0f), 0.6f + 0.3f * std::sin(t * 3), 0.8f);
        engine.Step(1.0f / 60);
        gl->Finish();
    }
    const GLRenderer::Stats& st = gl->lastStats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["shadow_calls"] = st.shadowDrawCalls;
    state.counters["triangles"] = st.triangles;
    state.SetLabel(gl->description());
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}

void PaintDragFrame(benchmark::State& state) { Frame(state, true); }
void GarageFrame(benchmark::State& state) { Frame(state, false); }

}  // namespace

// Car 0 (hatchback) and car 9 (hypercar): the lightest and the heaviest
// model; at High, and at Low (what a software rasteriser starts at).
BENCHMARK(PaintDragFrame)
    ->Args({0, DisplaySettings::kHigh})
    ->Args({9, DisplaySettings::kHigh})
    ->Args({0, DisplaySettings::kLow})
    ->Args({9, DisplaySettings::kLow})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(GarageFrame)->Args({9, DisplaySettings::kHigh})->Args({9, DisplaySettings::kLow})->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
