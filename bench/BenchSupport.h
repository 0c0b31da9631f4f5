// What the benchmarks share: a throw-away data folder, the gameplay scene
// loaded in traffic mode, and a hidden 1280x720 OpenGL window.
#pragma once
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/GLRenderer.h"
#include "content/MapDef.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "scenes/GamePlayScene.h"

namespace bench {

// A fresh data folder for the run, removed at the end so a benchmark never
// touches the player's progress.
class TempDataDir {
public:
    explicit TempDataDir(const char* tag) {
        Log::SetConsoleEnabled(false);
        std::string dir = (std::filesystem::temp_directory_path() / (std::string("tarmac-bench-") + tag + "-XXXXXX")).string();
        if (mkdtemp(dir.data())) {
            m_dir = dir;
            Paths::SetDataDir(m_dir);
        }
    }
    ~TempDataDir() {
        if (m_dir.empty()) return;
        Paths::SetDataDir("");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    bool ok() const { return !m_dir.empty(); }

private:
    std::string m_dir;
};

// Fresh progress, the given car, traffic on (the map's count of cars unless
// `trafficCars` says otherwise); loads "GamePlay" and sets the player driving
// a wide circle.
inline void LoadTrafficGamePlay(int car, int trafficCars = -1) {
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::ResetForTesting();
    GameManager& gm = GameManager::Instance();
    gm.Initialized = true;
    gm.CurrentPlayer = car;
    gm.TrafficMode = true;
    static MapDef map;
    map = MapDef::Instance();
    if (trafficCars >= 0) map.trafficCars = trafficCars;
    SceneManager::Register("GamePlay", [](Scene& s) {
        GamePlaySceneOptions o;
        o.map = &map;
        BuildGamePlayScene(s, o);
    });
    SceneManager::LoadSceneNow("GamePlay");
    Input::SetAxis(DriveAxis::Throttle, 0.6f);
    Input::SetAxis(DriveAxis::Steer, 0.15f);
}

inline void UnloadGamePlay() {
    Input::Reset();
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}

// A hidden 1280x720 window through SDL's offscreen driver (llvmpipe without
// a GPU); null, with the benchmark skipped, where there is no context.
inline std::unique_ptr<GLRenderer> OffscreenRenderer(benchmark::State& state, int msaa = 4, int width = 1280,
                                                     int height = 720) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GLRendererOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.msaaSamples = msaa;
    std::string error;
    auto r = GLRenderer::Create(o, &error);
    if (!r) state.SkipWithError(("no OpenGL context: " + error).c_str());
    return r;
}

// Times whole frames, each waited for on the GPU, and reports the last
// frame's draw calls and triangles.
inline void TimeDrawnFrames(benchmark::State& state, Engine& engine, GLRenderer& gl) {
    gl.Finish();
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        gl.Finish();
    }
    const GLRenderer::Stats& st = gl.lastStats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["shadow_calls"] = st.shadowDrawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["meshes"] = st.submitted;
    state.counters["culled"] = st.culled;
    state.SetLabel(gl.description());
}

}  // namespace bench
