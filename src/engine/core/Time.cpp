/*
 * Defines the frame clock's shared values and a Reset that puts them back to their starting state.
 */
#include "engine/core/Time.h"

float Time::timeScale = 1.0f;
float Time::deltaTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::fixedDeltaTime = 1.0f / 60.0f;
double Time::time = 0.0;
double Time::unscaledTime = 0.0;
int64_t Time::frameCount = 0;
bool Time::inFixedStep = false;

// Repeats the initial values above, so a changed default has to be changed in both places.
void Time::Reset() {
    timeScale = 1.0f;
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    fixedDeltaTime = 1.0f / 60.0f;  // raycast cars want at least 60 Hz
    time = 0.0;
    unscaledTime = 0.0;
    frameCount = 0;
    inFixedStep = false;
}
