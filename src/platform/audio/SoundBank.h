#pragma once
// The game's sounds, made here rather than shipped: every clip is
// synthesised from its name the first time a device plays it. The names are
// the ones the scenes give their clips.
#include <string>
#include <vector>

namespace SoundBank {
// Installs the bank as the clips' synthesizer (once; the windowed run does).
void Install();
// The samples of a named clip; empty for a name the bank does not know.
std::vector<float> Make(const std::string& name, bool* music = nullptr);
// Every name the bank knows.
const std::vector<std::string>& Names();
}  // namespace SoundBank
