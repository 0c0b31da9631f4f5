#pragma once
// Frame clock. Game time is scaled by timeScale (0 pauses the game); real time
// is the sum of unscaled frame times, so headless runs stay deterministic.
#include <cstdint>

class Time {
public:
    static float timeScale;
    static float deltaTime;          // scaled frame time
    static float unscaledDeltaTime;  // frame time as given to Engine::Step
    static float fixedDeltaTime;     // physics step, scaled time
    static double time;              // game time since start (scaled)
    static double unscaledTime;      // real time since start-up
    static double realtimeSinceStartup() { return unscaledTime; }
    static int64_t frameCount;
    static bool inFixedStep;

    static void Reset();
};
