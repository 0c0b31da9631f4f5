/*
 * Synthesises the engine, tyre, wind, impact and siren voices sample by sample. Public inputs are
 * packed into numbered slots by Capture and unpacked by Take into the private copy that Render
 * reads, so the slot order must agree in both. Render adds to the buffer rather than overwriting
 * it. Phases, filters and levels carry over between blocks, and changed inputs are approached by
 * small steps per sample so that block edges do not click.
 */
#include "platform/audio/CarSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Prefs.h"

namespace {
constexpr float kRate = static_cast<float>(AudioMixer::kSampleRate);

const Synth::Wavetable& SoftSeries() {
    static const Synth::Wavetable t = Synth::Wavetable::Harmonics(6, 1.6f);
    return t;
}
const Synth::Wavetable& HarshSeries() {
    static const Synth::Wavetable t = Synth::Wavetable::Harmonics(14, 0.9f, 1.0f);
    return t;
}
// Per-sample smoothing towards a target over about `seconds`.
float Glide(float seconds) { return 1.0f - std::exp(-1.0f / (seconds * kRate)); }
}  // namespace

// At 6000 rpm four cylinders fire 6000 / 60 * 4 * 0.5 = 200 times a second; at 100 km/h that
// becomes 230 Hz. The floor of 100 rpm keeps the note above zero for a stopped engine.
float EngineSound::Note(float rpm, int cylinders, float speedKmh) {
    const float firing = std::max(100.0f, rpm) / 60.0f * static_cast<float>(cylinders) * 0.5f;
    // +15 % per 100 km/h: the drone of the top gears breaks into a climb.
    return firing * (1.0f + 0.0015f * std::clamp(speedKmh, 0.0f, 400.0f));
}

void EngineSound::Capture(VoiceInputs& in) const {
    in[0] = rpm;
    in[1] = load;
    in[2] = redline;
    in[3] = static_cast<float>(cylinders);
    in[4] = speedKmh;
}

// The braces fill Inputs in its declared order, so reordering that struct's fields would silently
// swap values.
void EngineSound::Take(const VoiceInputs& in) { m_in = {in[0], in[1], in[2], in[3], in[4]}; }

void EngineSound::Render(float* out, int frames, float pitch) {
    const Synth::Wavetable& soft = SoftSeries();
    const Synth::Wavetable& harsh = HarshSeries();
    const float targetRpm = std::max(100.0f, m_in.rpm);
    const float targetNote = Note(targetRpm, static_cast<int>(m_in.cylinders), m_in.speedKmh);
    const float targetLoad = std::clamp(m_in.load, 0.0f, 1.0f);
    // A negative note means nothing has been rendered yet: the first block starts on pitch instead
    // of sweeping up to it. Later notes stay positive, as the target is.
    if (m_note < 0) m_note = targetNote;
    static const float kRpmGlide = Glide(0.012f), kLoadGlide = Glide(0.04f);
    const float perHz = pitch / kRate;
    // Brighter with load and revs.
    const float rev = std::clamp(targetRpm / std::max(1000.0f, m_in.redline), 0.0f, 1.2f);
    // Cutoffs are set once per block from the targets, not the glided values; full load at the
    // redline gives 500 + 4000 + 1500 = 6000 Hz.
    const float toneA = Synth::LowPass::Coefficient(500.0f + 4000.0f * targetLoad + 1500.0f * rev, kRate);
    const float noiseA = Synth::LowPass::Coefficient(1200.0f + 2500.0f * targetLoad, kRate);
    // Loudness: a quiet idle, a roar under full load high in the revs.
    const float revLevel = 0.35f + 0.65f * std::min(1.0f, rev);
    for (int i = 0; i < frames; ++i) {
        m_note += (targetNote - m_note) * kRpmGlide;
        m_load += (targetLoad - m_load) * kLoadGlide;
        m_phase += m_note * perHz;
        // Taking off the floor wraps the phase even when a high pitch advances it by more than one
        // cycle in a sample.
        if (m_phase >= 1.0f) m_phase -= std::floor(m_phase);
        float s = soft.At(m_phase) + (harsh.At(m_phase) - soft.At(m_phase)) * m_load;
        // Combustion hiss right after each firing.
        float p = 1.0f - m_phase, env = p * p;
        // Now the fourth power: halfway through a cycle the hiss is down to 0.5^4, about 0.06.
        env *= env;
        float n = m_noiseTone.Step(m_noise.Next(), noiseA) * env * (0.25f + 0.9f * m_load);
        // Coasting at 900 of 7000 rpm gives about 0.16 * 0.43 = 0.07; full load at the redline
        // gives 1.
        float level = (0.16f + 0.84f * m_load) * revLevel;
        out[i] += m_tone.Step(s + n, toneA) * level;
    }
}

void TyreSound::Capture(VoiceInputs& in) const {
    in[0] = slip;
    in[1] = speedKmh;
    in[2] = onGround ? 1.0f : 0.0f;
}

void TyreSound::Take(const VoiceInputs& in) {
    m_inSlip = in[0];
    m_inSpeed = in[1];
    m_inGround = in[2] > 0.5f;
}

void TyreSound::Render(float* out, int frames, float pitch) {
    // Off the ground both targets are zero, so squeal and road roar fade out over the glide
    // instead of stopping dead.
    const float targetSlip = m_inGround ? std::clamp(m_inSlip, 0.0f, 1.0f) : 0.0f;
    const float targetRoll = m_inGround ? std::clamp(m_inSpeed / 160.0f, 0.0f, 1.0f) : 0.0f;
    static const float kGlide = Glide(0.05f);
    static const float loA = Synth::LowPass::Coefficient(2600.0f, kRate);
    static const float hiA = Synth::LowPass::Coefficient(900.0f, kRate);
    static const float roadA = Synth::LowPass::Coefficient(260.0f, kRate);
    const Synth::Wavetable& sine = Synth::Sine();
    for (int i = 0; i < frames; ++i) {
        m_slip += (targetSlip - m_slip) * kGlide;
        m_roll += (targetRoll - m_roll) * kGlide;
        m_vibrato += 5.5f / kRate;
        if (m_vibrato >= 1.0f) m_vibrato -= 1.0f;
        // From 820 Hz gripping to 1080 Hz at full slip, with the vibrato swinging the tone about
        // that.
        float f = (820.0f + 260.0f * m_slip + 35.0f * sine.At(m_vibrato)) * pitch;
        m_phase += f / kRate;
        if (m_phase >= 1.0f) m_phase -= 1.0f;
        float nz = m_noise.Next();
        float band = m_lo.Step(nz, loA) - m_hi.Step(nz, hiA);  // hiss between ~0.9 and 2.6 kHz
        // Squaring keeps slight slip quiet: half slip gives a quarter of the level.
        float squeal = m_slip * m_slip * (0.45f * sine.At(m_phase) + 0.6f * band);
        float road = m_road.Step(nz, roadA) * m_roll * 0.9f;
        out[i] += squeal + road;
    }
}

void WindSound::Render(float* out, int frames, float pitch) {
    const float x = std::clamp(m_inSpeed / 200.0f, 0.0f, 1.5f);
    // Grows with the square of speed: 0.2 at 100 km/h, 0.8 at 200, and 1.8 from 300 km/h, where x
    // is capped.
    const float target = x * x * 0.8f;
    // Noise has no note to shift, so pitch moves the filter's cutoff instead.
    const float a = Synth::LowPass::Coefficient((250.0f + 1400.0f * x) * pitch, kRate);
    static const float kGlide = Glide(0.2f);
    for (int i = 0; i < frames; ++i) {
        m_level += (target - m_level) * kGlide;
        out[i] += m_lp2.Step(m_lp.Step(m_noise.Next(), a), a) * m_level * 2.0f;
    }
}

// The count marks a new hit even when its strength equals the last one. Hits made between two
// captures arrive as one strike with the latest strength.
void ImpactSound::Hit(float strength) {
    m_hits += 1;
    m_strength = std::clamp(strength, 0.0f, 1.0f);
}

void ImpactSound::Capture(VoiceInputs& in) const {
    in[0] = m_hits;
    in[1] = m_strength;
}

void ImpactSound::Take(const VoiceInputs& in) {
    if (in[0] == m_heardHits) return;
    // Marked as heard before Strike decides, so a knock it ignores is not tried again once the
    // bigger one has died down.
    m_heardHits = in[0];
    Strike(in[1]);
}

void ImpactSound::Strike(float strength) {
    if (strength * 1.2f < m_env) return;  // a smaller knock under a big one is not heard
    // A strength of 0.5 starts at 0.75, decays with a time constant of 0.255 s and is filtered at
    // 3250 Hz.
    m_env = 0.3f + 0.9f * strength;
    m_body = m_env;
    m_decay = std::exp(-1.0f / ((0.08f + 0.35f * strength) * kRate));
    m_cut = Synth::LowPass::Coefficient(5000.0f - 3500.0f * strength, kRate);
    m_phase = 0;
}

void ImpactSound::Render(float* out, int frames, float pitch) {
    // Tested once per block; this also keeps the voice silent before its first strike.
    if (m_env < 1e-4f) return;
    for (int i = 0; i < frames; ++i) {
        m_phase += 55.0f * pitch / kRate;
        if (m_phase >= 1.0f) m_phase -= 1.0f;
        float crack = m_lp.Step(m_noise.Next(), m_cut) * m_env;
        float thud = Synth::Sine().At(m_phase) * m_body;
        out[i] += 1.4f * crack + 0.9f * thud;
        m_env *= m_decay;
        m_body *= m_decay * 0.99995f;
    }
}

bool SirenSound::Wanted() { return !Prefs::HasKey(kPref) || Prefs::GetInt(kPref) != 0; }

float SirenSound::Note(float low, float high, float period, float t) {
    // Half a period in, the cosine is -1 and the note is at high; at either end it is at low. With
    // the default 4.2 s sweep that is 1450 Hz at 2.1 s.
    const float turn = Synth::Wrap(t / std::max(0.1f, period));
    return low + (high - low) * 0.5f * (1.0f - std::cos(2.0f * Synth::kPi * turn));
}

void SirenSound::Capture(VoiceInputs& in) const {
    in[0] = on ? 1.0f : 0.0f;
    in[1] = low;
    in[2] = high;
    in[3] = period;
}

void SirenSound::Take(const VoiceInputs& in) { m_in = {in[0], in[1], in[2], in[3]}; }

void SirenSound::Render(float* out, int frames, float pitch) {
    // Odd and even harmonics falling off gently, softened above a few kHz:
    // a horn's buzz rather than a whistle.
    static const Synth::Wavetable horn = Synth::Wavetable::Harmonics(7, 1.4f);
    static const float kSwell = Glide(0.02f);
    const float period = std::max(0.1f, m_in.period);
    const float a = Synth::LowPass::Coefficient(3500.0f, kRate);
    for (int i = 0; i < frames; ++i) {
        m_level += (m_in.on - m_level) * kSwell;
        m_sweep += 1.0f / (period * kRate);
        if (m_sweep >= 1.0f) m_sweep -= 1.0f;
        // The sweep is already a fraction of a period, hence the period of 1 here. A changed
        // period alters only the speed from this point on, without a jump in pitch.
        m_phase += Note(m_in.low, m_in.high, 1.0f, m_sweep) * pitch / kRate;
        if (m_phase >= 1.0f) m_phase -= std::floor(m_phase);
        out[i] += m_tone.Step(horn.At(m_phase), a) * m_level * 0.6f;
    }
}
