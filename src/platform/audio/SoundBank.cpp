/*
 * Builds sound clips as sample buffers from sines, noise and envelopes. A table maps a clip's name
 * to a recipe; Make looks the name up and runs the recipe, and Install hooks Make into AudioClip,
 * so that a clip is filled when its synthesizer is called. Recipes start from a silent buffer of
 * fixed length, and most mix notes or beeps into it by adding. Results are not cached here: each
 * Make call synthesises the clip again.
 */
#include "platform/audio/SoundBank.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace {
constexpr float kRate = static_cast<float>(AudioMixer::kSampleRate);
constexpr float kPi = Synth::kPi;

std::vector<float> Silence(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }

// A bell-like note added at `start`: a few partials, a quick attack and an
// exponential fade.
void Note(std::vector<float>& s, float start, float hz, float dur, float amp, float brightness = 0.3f) {
    // Both times become sample counts, so `start` and `dur` must not be negative. The loop also
    // stops at the end of the buffer: a note that runs past it is cut, and the clip never grows.
    size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The 4 ms ramp avoids a click at the start. The fade scales with `dur`, so a note of any
        // length is down to exp(-5), about 0.7 %, when it stops.
        float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 5.0f / dur);
        float v = std::sin(2 * kPi * hz * t) + brightness * std::sin(2 * kPi * 2 * hz * t) +
                  brightness * 0.4f * std::sin(2 * kPi * 3 * hz * t);
        // Adds rather than assigns, so that overlapping notes sound together.
        s[a + i] += amp * env * v;
    }
}

// A square-ish beep with a flat top and soft edges, like a timing light.
void Beep(std::vector<float>& s, float start, float hz, float dur, float amp) {
    size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The smallest of the three wins: a 5 ms rise, the flat top, a 20 ms fall. A 0.22 s beep
        // is at full level from 0.005 s to 0.2 s.
        float edge = std::min({1.0f, t / 0.005f, (dur - t) / 0.02f});
        float v = std::sin(2 * kPi * hz * t) + 0.3f * std::sin(2 * kPi * 3 * hz * t) + 0.12f * std::sin(2 * kPi * 5 * hz * t);
        s[a + i] += amp * std::max(0.0f, edge) * v;
    }
}

std::vector<float> Music() {
    // Sixteen seconds that loop: A minor, F, C, G at 120 beats a minute, a
    // pad, a bass line, a kick on the beat and a hat off it.
    const float beat = 0.5f;
    // Sixteen seconds are eight two-second bars, so the four chords pass exactly twice and the
    // loop restarts on the first chord.
    std::vector<float> s = Silence(16.0f);
    const float roots[4] = {220.0f, 174.61f, 261.63f, 196.0f};
    const float thirds[4] = {261.63f, 220.0f, 329.63f, 246.94f};
    const float fifths[4] = {329.63f, 261.63f, 392.0f, 293.66f};
    Synth::Noise noise;
    Synth::LowPass pad;
    const float padA = Synth::LowPass::Coefficient(1400.0f, kRate);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // At t = 9 s this is bar 4, which wraps to chord 0.
        int bar = static_cast<int>(t / 2.0f) % 4;
        float inBar = std::fmod(t, 2.0f);
        // The pad swells from 0.6 at the edges of a bar to 1.0 in its middle, which softens the
        // chord changes.
        float swell = 0.6f + 0.4f * std::sin(kPi * inBar / 2.0f);
        float v = 0;
        for (float f : {roots[bar], thirds[bar], fifths[bar]})
            for (float det : {0.997f, 1.003f}) {
                // Each chord note is two saws 0.3 % below and above pitch, which beat slowly
                // against each other: about 1.3 times a second at 220 Hz.
                float ph = Synth::Wrap(f * det * t);
                v += (2.0f * ph - 1.0f) * 0.05f;  // saw, filtered below
            }
        float out = pad.Step(v * swell, padA);
        float inBeat = std::fmod(t, beat);
        // Bass on every beat, an octave under the root.
        out += 0.22f * std::sin(2 * kPi * roots[bar] * 0.25f * t) * std::exp(-inBeat * 6.0f);
        // Kick: a falling sine.
        float kf = 50.0f + 90.0f * std::exp(-inBeat * 30.0f);
        // inBeat restarts at zero on every beat, so each kick begins at zero phase and without a
        // jump. kf falls from 140 towards 50.
        out += 0.35f * std::sin(2 * kPi * kf * inBeat) * std::exp(-inBeat * 12.0f);
        // Hat on the off-beat.
        float off = std::fmod(t + beat * 0.5f, beat);
        // `off` is zero a quarter of a second after each beat, which is where the noise is
        // loudest.
        out += 0.05f * noise.Next() * std::exp(-off * 60.0f);
        s[i] = out * 0.6f;
    }
    return s;
}

const std::map<std::string, std::function<std::vector<float>()>>& Bank() {
    // Holds functions, not samples, so building the table synthesises nothing. The map is sorted
    // by name, and Names() inherits that order.
    static const std::map<std::string, std::function<std::vector<float>()>> bank = {
        // The last seconds of a level: one tick a second (the clip loops).
        {"countdown_beep", [] { auto s = Silence(1.0f); Beep(s, 0, 1000.0f, 0.07f, 0.35f); return s; }},
        // The start lights: "3", "2", "1" low, "GO!" high and long.
        {"count_beep", [] { auto s = Silence(0.3f); Beep(s, 0, 660.0f, 0.22f, 0.45f); return s; }},
        {"count_go", [] { auto s = Silence(0.7f); Beep(s, 0, 1320.0f, 0.6f, 0.45f); return s; }},
        {"gem_pickup", [] {
             auto s = Silence(0.6f);
             Note(s, 0.0f, 1318.5f, 0.3f, 0.3f);
             Note(s, 0.07f, 1760.0f, 0.3f, 0.3f);
             // Starts while the earlier notes still ring and ends at 0.59 s, just inside the clip.
             // A longer note needs a longer Silence above.
             Note(s, 0.14f, 2637.0f, 0.45f, 0.3f);
             return s;
         }},
        {"ui_click", [] {
             auto s = Silence(0.04f);
             Synth::Noise n;
             for (size_t i = 0; i < s.size(); ++i) {
                 float t = static_cast<float>(i) / kRate;
                 // The decay reaches exp(-6.4), under 0.2 %, at the end of the 40 ms clip, so it
                 // ends without an audible step.
                 s[i] = (0.5f * std::sin(2 * kPi * 2200.0f * t) + 0.3f * n.Next()) * std::exp(-t * 160.0f);
             }
             return s;
         }},
        // A speed camera's flash: the shutter, then the flash unit's whine.
        {"speed_trap", [] {
             auto s = Silence(0.6f);
             Synth::Noise n;
             for (size_t i = 0; i < s.size(); ++i) {
                 float t = static_cast<float>(i) / kRate;
                 float shutter = n.Next() * std::exp(-t * 90.0f) * 0.6f;
                 // f is multiplied by t again in the sine, so the pitch heard rises twice as fast
                 // as f: from 2000 Hz to 8000 Hz over the 0.6 s.
                 float f = 2000.0f + 5000.0f * t;
                 float whine = 0.18f * std::sin(2 * kPi * f * t) * std::exp(-t * 6.0f) * std::min(1.0f, t / 0.03f);
                 s[i] = shutter + whine;
             }
             return s;
         }},
        {"level_complete", [] {
             auto s = Silence(1.8f);
             Note(s, 0.0f, 523.25f, 0.4f, 0.3f);
             Note(s, 0.15f, 659.25f, 0.4f, 0.3f);
             Note(s, 0.3f, 783.99f, 0.4f, 0.3f);
             Note(s, 0.45f, 1046.5f, 1.3f, 0.35f);
             // Starts together with the note above, so the run ends on a two-note chord.
             Note(s, 0.45f, 783.99f, 1.3f, 0.2f);
             return s;
         }},
        {"level_failed", [] {
             auto s = Silence(1.6f);
             Note(s, 0.0f, 392.0f, 0.45f, 0.3f, 0.5f);
             Note(s, 0.3f, 311.13f, 0.45f, 0.3f, 0.5f);
             Note(s, 0.6f, 261.63f, 1.0f, 0.35f, 0.5f);
             return s;
         }},
        {"bg_music", Music},
    };
    return bank;
}
}  // namespace

namespace SoundBank {
std::vector<float> Make(const std::string& name, bool* music) {
    // Set before the lookup, so the flag is written for unknown names too.
    if (music) *music = name == "bg_music";
    auto it = Bank().find(name);
    if (it == Bank().end()) return {};
    return it->second();
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [k, f] : Bank()) v.push_back(k);
        return v;
    }();
    return names;
}

void Install() {
    AudioClip::synthesizer = [](AudioClip& clip) {
        bool music = false;
        clip.samples = Make(clip.name, &music);
        // Only ever turns the flag on: a clip already marked as music stays so whatever its name.
        clip.music = clip.music || music;
        if (clip.samples.empty()) Log::Warning("SoundBank: no sound named \"" + clip.name + "\"; it stays silent");
    };
}
}  // namespace SoundBank
