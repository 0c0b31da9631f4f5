// The menus: entering the main menu (the scene built and its first frame
// drawn, which is what the player waits for after the splash), and sitting
// in the main menu or the level selection (a drawn frame with nothing
// pressed), at each graphics quality, drawn at 1280x720 by the OpenGL
// renderer (llvmpipe through SDL's offscreen driver where there is no GPU).
#include "BenchSupport.h"
#include "engine/core/Application.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/MainMenuScene.h"

namespace {

// The menus registered on fresh progress, drawn at a quality by the
// engine's new renderer; null (and the benchmark skipped) without one.
GLRenderer* Prepare(benchmark::State& state, Engine& engine, int quality) {
    auto r = bench::OffscreenRenderer(state);
    if (!r) return nullptr;
    GLRenderer* gl = r.get();
    gl->ApplyQuality(quality);
    engine.SetRenderer(std::move(r));
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::ResetForTesting();
    GameManager::Instance().Initialized = true;
    Application::display.quality = quality;
    RegisterMainMenuScene();
    RegisterLevelSelectionScene();
    return gl;
}

void BM_MainMenuEnterDrawn(benchmark::State& state) {
    bench::TempDataDir data("menu-enter");
    if (!data.ok()) return state.SkipWithError("no temporary folder");
    Engine engine;
    GLRenderer* gl = Prepare(state, engine, static_cast<int>(state.range(0)));
    if (!gl) return;
    for (auto _ : state) {
        SceneManager::LoadSceneNow("MainMenu");
        engine.Step(1.0f / 60);
        gl->Finish();
    }
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
    Application::display.quality = DisplaySettings::kHigh;
}

// A frame of a menu sat in; the first argument picks the menu (0 main
// menu, 1 level selection), the second the quality.
void BM_MenuFrameDrawn(benchmark::State& state) {
    bench::TempDataDir data("menu-frame");
    if (!data.ok()) return state.SkipWithError("no temporary folder");
    Engine engine;
    GLRenderer* gl = Prepare(state, engine, static_cast<int>(state.range(1)));
    if (!gl) return;
    SceneManager::LoadSceneNow(state.range(0) == 0 ? "MainMenu" : "LevelSelection");
    engine.StepFrames(10, 1.0f / 60);
    bench::TimeDrawnFrames(state, engine, *gl);
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
    Application::display.quality = DisplaySettings::kHigh;
}

}  // namespace

BENCHMARK(BM_MainMenuEnterDrawn)
    ->Arg(DisplaySettings::kLow)
    ->Arg(DisplaySettings::kHigh)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameDrawn)
    ->ArgsProduct({{0, 1}, {DisplaySettings::kLow, DisplaySettings::kMedium, DisplaySettings::kHigh}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
