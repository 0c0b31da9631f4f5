// Frame time of the real "GamePlay" scene drawn by the OpenGL renderer at
// 1280x720: the open map in traffic mode, the player's car model driving a
// wide circle, the traffic cars' models, shadows and 4x multisampling as the
// game runs them. Without a GPU this is Mesa's llvmpipe through SDL's
// offscreen driver. Reports draw calls and triangles of the last frame.
#include "BenchSupport.h"
#include "engine/core/Engine.h"

namespace {

void BM_GamePlayDrawn(benchmark::State& state) {
    bench::TempDataDir data("drawn");
    if (!data.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Engine engine;
    auto r = bench::OffscreenRenderer(state);
    if (!r) return;
    GLRenderer* gl = r.get();
    engine.SetRenderer(std::move(r));
    bench::LoadTrafficGamePlay(static_cast<int>(state.range(0)));
    engine.StepFrames(120, 1.0f / 60);  // traffic out, uploads done
    bench::TimeDrawnFrames(state, engine, *gl);
    bench::UnloadGamePlay();
}

}  // namespace

// Car 0 (the hatchback) and car 9 (the hypercar).
BENCHMARK(BM_GamePlayDrawn)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
