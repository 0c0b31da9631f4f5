// From pressing Start on a level's start screen to the car answering its
// pedals, as a player sees it: the real "GamePlay" scene drawn by the OpenGL
// renderer at the quality a new player gets (the renderer's name decides,
// then the first load of the map measures; Low on llvmpipe), frames
// timed on the wall clock and paced to 60 a second as the window's loop
// does. Each iteration is one level start; its time is the time to control.
// Also reports the longest run of fully black frames on the screen (from
// the first such frame shown to the first frame that shows the road again),
// the same for frames all but black (the cover at 90 % or more: a slow frame
// at the end of the fade keeps the last one of those up), and the longest
// frame of the start.
#include <SDL.h>

#include <algorithm>
#include <sstream>

#include "BenchSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/script/ScriptRunner.h"
#include "gameplay/GamePlayWork.h"
#include "platform/ScreenFader.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/GameScenes.h"

namespace {

double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

struct StartRun {
    double toControl = 0;
    double longestBlack = 0;
    double longestDark = 0;
    double longestFrame = 0;
    bool controlled = false;
};

// One frame as the window's loop runs it: the wall clock's time since the
// last one (a hitch clamped to 0.1 s), drawn and finished, then held to 60 Hz.
StartRun TimeTheStart(Engine& engine, GLRenderer& gl, GamePlayWork& gp) {
    StartRun run;
    const double pressed = Now();
    double last = pressed, blackSince = -1, darkSince = -1;
    while (Now() - pressed < 15.0) {
        const double frameStart = Now();
        const float dt = std::clamp(static_cast<float>(frameStart - last), 0.0f, 0.1f);
        last = frameStart;
        engine.Step(dt);
        gl.Finish();
        const double shown = Now();
        run.longestFrame = std::max(run.longestFrame, shown - frameStart);
        const ScreenFader* fader = ScreenFader::Instance();
        const float cover = fader ? fader->alpha() : 0.0f;
        auto track = [shown](bool on, double& since, double& longest) {
            if (on && since < 0) since = shown;
            if (!on && since >= 0) {
                longest = std::max(longest, shown - since);
                since = -1;
            }
        };
        track(cover >= 1.0f, blackSince, run.longestBlack);
        track(cover >= 0.9f, darkSince, run.longestDark);
        VehicleController* car = gp.PlayerVehicle();
        if (car && car->ControlsEnabled && !gp.starting() && darkSince < 0) {
            run.toControl = shown - pressed;
            run.controlled = true;
            break;
        }
        const double wait = 1.0 / 60 - (Now() - frameStart);
        if (wait > 0.002) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return run;
}

void BM_StartToControl(benchmark::State& state) {
    bench::TempDataDir data("start");
    if (!data.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Engine engine;
    auto r = bench::OffscreenRenderer(state);
    if (!r) return;
    GLRenderer* gl = r.get();
    std::string why;
    Application::SetMachineQuality(gl->MachineQuality(&why), why);
    gl->ApplyQuality(Application::display.quality);
    engine.SetRenderer(std::move(r));
    RegisterGameScenes();
    std::ostringstream transcript;
    ScriptRunner runner(engine, 60, transcript);
    // The level's start zone, its screen up; the scene's first frames drawn.
    const char* setup =
        "scene GamePlay\n"
        "set SaveData.Level 3\n"
        "frames 30\n"
        "teleport **/LevelStart_3\n"
        "wait-until active **/LevelStartScreen within 2\n"
        "frames 10\n"
        "press **/LevelStartScreen/StartBtn\n";
    double black = 0, dark = 0, frame = 0;
    for (auto _ : state) {
        if (runner.RunText(setup, "level-start") != 0) {
            state.SkipWithError(("the level start could not be set up:\n" + transcript.str()).c_str());
            break;
        }
        GamePlayWork* gp = SceneManager::GetActiveScene()->FindObjectOfType<GamePlayWork>();
        const StartRun run = gp ? TimeTheStart(engine, *gl, *gp) : StartRun{};
        if (!run.controlled) {
            state.SkipWithError("the car was never let go");
            break;
        }
        state.SetIterationTime(run.toControl);
        black = std::max(black, run.longestBlack);
        dark = std::max(dark, run.longestDark);
        frame = std::max(frame, run.longestFrame);
    }
    state.counters["longest_black_s"] = black;
    state.counters["longest_dark_s"] = dark;
    state.counters["longest_frame_ms"] = frame * 1000.0;
    static const char* const names[] = {"Low", "Medium", "High"};
    state.SetLabel(std::string(names[std::clamp(Application::display.quality, 0, 2)]) + " quality, " + gl->description());
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}

}  // namespace

BENCHMARK(BM_StartToControl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
