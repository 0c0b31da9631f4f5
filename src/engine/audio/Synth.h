#pragma once
// Small building blocks of synthesised sound: table oscillators, noise and
// one-pole filters, cheap enough for dozens of voices per block.
#include <array>
#include <cmath>
#include <cstdint>

namespace Synth {
constexpr float kPi = 3.14159265f;
constexpr int kTableSize = 2048;

// One period of a waveform, read with linear interpolation at a phase 0..1.
struct Wavetable {
    std::array<float, kTableSize + 1> v{};
    float At(float phase) const {
        float x = phase * kTableSize;
        int i = static_cast<int>(x);
        float f = x - static_cast<float>(i);
        i &= kTableSize - 1;
        return v[i] + (v[i + 1] - v[i]) * f;
    }
    // Sum of harmonics k = 1..count with amplitude 1/k^tilt, normalised to peak 1.
    static Wavetable Harmonics(int count, float tilt, float phaseSpread = 0.0f);
};

const Wavetable& Sine();

// White noise in -1..1 (xorshift: the same seed gives the same sound).
struct Noise {
    uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

// One-pole low-pass; coefficient for a cut-off frequency at the mixer's rate.
struct LowPass {
    float y = 0;
    float Step(float x, float a) { return y += a * (x - y); }
    static float Coefficient(float hz, float sampleRate) {
        return 1.0f - std::exp(-2.0f * kPi * hz / sampleRate);
    }
};

inline float Wrap(float phase) { return phase - std::floor(phase); }
}  // namespace Synth
