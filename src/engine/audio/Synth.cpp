/*
 * Fills one period of a waveform table by adding sine harmonics sample by sample, then scales it
 * so its largest magnitude is 1.
 */
#include "engine/audio/Synth.h"

#include <algorithm>

namespace Synth {
Wavetable Wavetable::Harmonics(int count, float tilt, float phaseSpread) {
    Wavetable t;
    float peak = 0;
    for (int i = 0; i < kTableSize; ++i) {
        float x = static_cast<float>(i) / kTableSize;
        float s = 0;
        for (int k = 1; k <= count; ++k)
            s += std::sin(2.0f * kPi * (k * x + phaseSpread * k * k * 0.037f)) / std::pow(static_cast<float>(k), tilt);
        t.v[i] = s;
        peak = std::max(peak, std::abs(s));
    }
    if (peak > 0)
        for (int i = 0; i < kTableSize; ++i) t.v[i] /= peak;
    // At reads v[i + 1], so index 2047 needs this extra sample to blend back into the start.
    t.v[kTableSize] = t.v[0];
    return t;
}

const Wavetable& Sine() {
    static const Wavetable s = Wavetable::Harmonics(1, 0);
    return s;
}
}  // namespace Synth
