// One headless frame of the real "GamePlay" scene in traffic mode: the open
// map with its level content, the player's car driving, 30 traffic cars,
// game logic and physics, the null renderer (no drawing). The scene asks for
// 300 frames per second, so a frame must leave room for drawing: goal under
// 1 ms. Frames at 1/60 s carry one physics step each (the worst frames);
// frames at 1/300 s are what the scene runs at, one step every fifth frame.
// Also reported: the process's peak resident memory (goal under 150 MB).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "scenes/GamePlayScene.h"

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
    Log::SetConsoleEnabled(false);
    const float dt = 1.0f / static_cast<float>(state.range(0));
    std::string dir = (std::filesystem::temp_directory_path() / "tarmac-bench-gameplay-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Paths::SetDataDir(dir);
    {
        Engine engine;
        SaveData::Instance = std::make_unique<SaveData>();
        GameManager::ResetForTesting();
        GameManager& gm = GameManager::Instance();
        gm.Initialized = true;
        gm.CurrentPlayer = 0;
        gm.TrafficMode = true;
        SceneManager::Register("GamePlay", [](Scene& s) { BuildGamePlayScene(s); });
        SceneManager::LoadSceneNow("GamePlay");
        Scene& scene = *SceneManager::GetActiveScene();
        // The player drives a wide circle while the traffic fills the map.
        Input::SetAxis(DriveAxis::Throttle, 0.6f);
        Input::SetAxis(DriveAxis::Steer, 0.15f);
        engine.StepFrames(static_cast<int>(5.0f / dt), dt);
        for (auto _ : state) engine.Step(dt);
        state.counters["traffic_cars"] = TrafficCars(scene);
        state.counters["objects"] = scene.objectCount();
        state.counters["peak_rss_MB"] = PeakRssMb();
        Input::Reset();
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
    }
    Paths::SetDataDir("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_GamePlayFrame)->Arg(60)->Arg(300)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
