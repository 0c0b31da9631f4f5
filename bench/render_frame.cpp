// Frame time of the look-check scenes on the OpenGL renderer at 1280x720.
// On a machine without a GPU this is Mesa's llvmpipe through SDL's offscreen
// driver (set SDL_VIDEODRIVER=x11 under Xvfb to measure that path instead).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/GLRenderer.h"
#include "BenchSupport.h"
#include "tools/RenderTestScene.h"

namespace {
void RenderScene(benchmark::State& state, const char* scene, bool shadows, int msaa) {
    Engine engine;
    auto r = bench::OffscreenRenderer(state, msaa);
    if (!r) return;
    GLRenderer* gl = r.get();
    gl->shadows = shadows;
    engine.SetRenderer(std::move(r));
    RegisterTestScenes();
    if (!SceneManager::LoadSceneNow(scene)) {
        state.SkipWithError("scene missing");
        return;
    }
    engine.StepFrames(3, 1.0f / 60);  // uploads and shader warm-up
    bench::TimeDrawnFrames(state, engine, *gl);
}
}  // namespace

// The game's settings (shadows, 4x multisampling), then each switched off.
BENCHMARK_CAPTURE(RenderScene, RenderTest, "RenderTest", true, 4)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(RenderScene, RenderTestNoMsaa, "RenderTest", true, 1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(RenderScene, RenderTestNoShadows, "RenderTest", false, 4)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(RenderScene, UITest, "UITest", true, 4)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(RenderScene, UITestNoMsaa, "UITest", true, 1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
