// A mid-range phone's budget at the low graphics quality: the driving
// screen of the open map in traffic mode, the player's car on its circle,
// drawn on OpenGL ES 3.0 at a phone's 2400x1080. Reports the frame's draw
// calls and triangles, the pictures uploaded to the GPU (mipmaps included)
// and the process's peak resident memory. Mesa's llvmpipe on two threads
// stands in for the phone's GPU:
//   LP_NUM_THREADS=2 ./build/release/bench_phone_budget
#include <sys/resource.h>

#include <cstdlib>

#include "BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace {

void BM_PhoneFrameAtLow(benchmark::State& state) {
    bench::TempDataDir data("phone");
    if (!data.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("TARMAC_GL", "es", 0);
    Engine engine;
    auto r = bench::OffscreenRenderer(state, 1, 2400, 1080);
    if (!r) return;
    GLRenderer* gl = r.get();
    gl->ApplyQuality(DisplaySettings::kLow);
    engine.SetRenderer(std::move(r));
    bench::LoadTrafficGamePlay(0);
    engine.StepFrames(120, 1.0f / 60);  // traffic out, uploads done
    bench::TimeDrawnFrames(state, engine, *gl);
    state.counters["texture_MiB"] = static_cast<double>(gl->textureBytes()) / (1024.0 * 1024.0);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MiB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
    bench::UnloadGamePlay();
}

}  // namespace

BENCHMARK(BM_PhoneFrameAtLow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
