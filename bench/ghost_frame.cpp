// What racing a ghost costs a frame, headless: the player's run sampled at
// 20 Hz and the ghost of level 13 (the longest, 229 s) posed on the same
// clock, as GhostRace does in every frame of a level. Goal: under 10 us a
// frame. Also reported: the ghost file's bytes a minute of driving.
#include "BenchSupport.h"
#include "content/LevelDefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/GhostRace.h"

namespace {

void BM_GhostFrame(benchmark::State& state) {
    bench::TempDataDir data("ghost");
    const LevelDef* level = LevelDefs::Instance().Find(13);
    if (!data.ok() || !level) {
        state.SkipWithError("no temporary folder or no level 13");
        return;
    }
    // A lap-like run of 229 s at 20 Hz, kept as the player's best.
    GhostRun run;
    run.level = 13;
    run.route = GhostFile::RouteFingerprint(*level);
    run.seconds = 229;
    for (int k = 0; k < 229 * 20; ++k) {
        const float t = static_cast<float>(k) / GhostRun::kRate;
        run.poses.push_back({Vector3(300 * std::sin(t * 0.05f), 0.3f, 300 * std::cos(t * 0.05f)),
                             glm::angleAxis(t * 0.05f, Vector3(0, 1, 0))});
    }
    const std::string bytes = GhostFile::Encode(run);
    GhostFile::Save(GhostFile::PlayerPath(13), run);

    GhostRace* ghost = nullptr;
    GameObject* player = nullptr;
    SceneManager::Register("GhostBench", [&](Scene& s) {
        GameObject* o = s.CreateObject("GameController");
        auto* gp = o->AddComponent<GamePlayWork>();
        player = s.CreateObject("PlayerCar_0");
        gp->player = player;
        ghost = o->AddComponent<GhostRace>();
        ghost->GP = gp;
        ghost->GhostCar = s.CreateObject("GhostCar");
        ghost->GhostCar->SetActive(false);
    });
    SceneManager::LoadSceneNow("GhostBench");
    ghost->Release(13);
    if (!ghost->active()) {
        state.SkipWithError("the ghost did not load");
        return;
    }
    const double dt = 1.0 / 60.0;
    int frame = 0;
    for (auto _ : state) {
        Time::time += dt;
        player->transform().SetPosition(Vector3(0.5f * static_cast<float>(frame++ % 1000), 0.3f, 0));
        ghost->Tick();
        // A run is 229 s; start again rather than pose the last one for ever.
        if (ghost->elapsed() > 229) ghost->Release(13);
    }
    state.counters["file_bytes_per_minute"] = static_cast<double>(bytes.size()) * 60.0 / 229.0;
    SceneManager::UnloadAll();
}
BENCHMARK(BM_GhostFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
