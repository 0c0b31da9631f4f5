// Frame time of the real "GamePlay" scene drawn by the OpenGL renderer at
// 1280x720: the open map in traffic mode, the player's car model driving a
// wide circle, the traffic cars' models, shadows and 4x multisampling as the
// game runs them. Without a GPU this is Mesa's llvmpipe through SDL's
// offscreen driver. Reports draw calls and triangles of the last frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/GLRenderer.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "scenes/GamePlayScene.h"

namespace {

void BM_GamePlayDrawn(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetConsoleEnabled(false);
    std::string dir = (std::filesystem::temp_directory_path() / "tarmac-bench-drawn-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Paths::SetDataDir(dir);
    {
        Engine engine;
        GLRendererOptions o;
        o.width = 1280;
        o.height = 720;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        auto r = GLRenderer::Create(o, &error);
        if (!r) {
            state.SkipWithError(("no OpenGL context: " + error).c_str());
            return;
        }
        GLRenderer* gl = r.get();
        engine.SetRenderer(std::move(r));
        SaveData::Instance = std::make_unique<SaveData>();
        GameManager::ResetForTesting();
        GameManager& gm = GameManager::Instance();
        gm.Initialized = true;
        gm.CurrentPlayer = static_cast<int>(state.range(0));
        gm.TrafficMode = true;
        SceneManager::Register("GamePlay", [](Scene& s) { BuildGamePlayScene(s); });
        SceneManager::LoadSceneNow("GamePlay");
        Input::SetAxis(DriveAxis::Throttle, 0.6f);
        Input::SetAxis(DriveAxis::Steer, 0.15f);
        engine.StepFrames(120, 1.0f / 60);  // traffic out, uploads done
        gl->Finish();
        for (auto _ : state) {
            engine.Step(1.0f / 60);
            gl->Finish();
        }
        state.counters["draw_calls"] = gl->lastStats().drawCalls;
        state.counters["triangles"] = gl->lastStats().triangles;
        state.SetLabel(gl->description());
        Input::Reset();
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
    }
    Paths::SetDataDir("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace

// Car 0 (the hatchback) and car 9 (the hypercar).
BENCHMARK(BM_GamePlayDrawn)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
