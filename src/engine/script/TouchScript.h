#pragma once
// Scenario commands that play the game as a phone's player does: fingers on
// the screen (tap, touch) at points found from the objects or given in
// pixels, and the accelerometer's tilt. They go through the same input as
// SDL's touch events, so the UI and the on-screen driving controls see a
// finger, never a pressed button. The words after the command; false with
// error filled, or left empty for a misuse.
#include <string>
#include <vector>

class ScriptRunner;

namespace TouchScript {
using Args = std::vector<std::string>;
// tap PATH [U V] | tap X Y: a finger down for a frame, then up for one.
bool Tap(ScriptRunner& runner, const Args& args, std::string& error);
// touch FINGER down|move PATH [U V] | touch FINGER down|move X Y | touch FINGER up
bool Finger(const Args& args, std::string& error);
// tilt X: the phone tipped sideways by X g.
bool Tilt(const Args& args, std::string& error);
}  // namespace TouchScript
