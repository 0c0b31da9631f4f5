// The gameplay frame at each graphics quality of the settings screen, drawn
// by the OpenGL renderer at 1280x720: the open map in traffic mode with the
// player's hatchback driving a circle. The low setting (no shadows, no
// multisampling, 250 m draw distance fogged at its end, lighting per vertex,
// the scene at half the size under a full-size interface) is meant to hold
// 60 frames a second on Mesa's software renderer with two threads:
//   LP_NUM_THREADS=2 ./build/release/bench_graphics_quality
#include <sys/resource.h>

#include "BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace {

double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

void BM_GamePlayAtQuality(benchmark::State& state) {
    bench::TempDataDir data("quality");
    if (!data.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Engine engine;
    auto r = bench::OffscreenRenderer(state);
    if (!r) return;
    GLRenderer* gl = r.get();
    gl->ApplyQuality(static_cast<int>(state.range(0)));
    engine.SetRenderer(std::move(r));
    bench::LoadTrafficGamePlay(0);
    engine.StepFrames(120, 1.0f / 60);  // traffic out, uploads done
    // The rasteriser's threads' time too: on a busy machine the wall clock
    // also counts the time they waited for a core.
    const double cpuBefore = ProcessCpuMs();
    bench::TimeDrawnFrames(state, engine, *gl);
    state.counters["cpu_ms_all_threads"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["samples"] = gl->samples();
    state.counters["shadows"] = gl->shadows ? 1 : 0;
    state.counters["simple"] = gl->simpleShading ? 1 : 0;
    state.counters["scale"] = gl->renderScale;
    bench::UnloadGamePlay();
}

}  // namespace

BENCHMARK(BM_GamePlayAtQuality)
    ->Arg(DisplaySettings::kLow)
    ->Arg(DisplaySettings::kMedium)
    ->Arg(DisplaySettings::kHigh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // the frame is drawn by the rasteriser's threads, not this one
    ->MinTime(3.0);
BENCHMARK_MAIN();
