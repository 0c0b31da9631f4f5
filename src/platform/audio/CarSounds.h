#pragma once
// The synthesised voices of a car: its engine, its tyres, the wind at speed
// and the thump of an impact. Their owner (CarAudio) sets the public inputs
// once a frame on the main thread; the mixer renders from its own copy.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Synth.h"

// Firing pulses at rpm / 60 × cylinders / 2 (a four-stroke), as a blend of
// a soft and a harsh harmonic series with combustion noise: more load, more
// upper harmonics, noise and loudness; idling it is a quiet burble. The
// note also rises a little with road speed, so in the top gears it keeps
// climbing as the car gathers pace instead of sawing between the same two
// pitches at every shift. The pitch glides after the rpm over a few
// milliseconds, so a gear change drops it at once but without a click.
class EngineSound : public AudioVoice {
public:
    float rpm = 900;
    float load = 0;        // 0 coasting .. 1 full throttle
    float redline = 7000;
    int cylinders = 4;
    float speedKmh = 0;
    // Hz of the note at the given inputs (what Render glides to).
    static float Note(float rpm, int cylinders, float speedKmh);
    float FiringFrequency() const { return Note(rpm, cylinders, speedKmh); }

    void Render(float* out, int frames, float pitch) override;

protected:
    void Capture(VoiceInputs& in) const override;
    void Take(const VoiceInputs& in) override;

private:
    struct Inputs {
        float rpm = 900, load = 0, redline = 7000, cylinders = 4, speedKmh = 0;
    } m_in;
    float m_note = -1, m_load = 0, m_phase = 0;
    Synth::Noise m_noise;
    Synth::LowPass m_tone, m_noiseTone;
};

// Squeal from sliding tyres (a wavering tone with hiss) and road roar that
// grows with speed.
class TyreSound : public AudioVoice {
public:
    float slip = 0;        // 0 gripping .. 1 sliding hard
    float speedKmh = 0;
    bool onGround = true;
    void Render(float* out, int frames, float pitch) override;

protected:
    void Capture(VoiceInputs& in) const override;
    void Take(const VoiceInputs& in) override;

private:
    float m_inSlip = 0, m_inSpeed = 0;
    bool m_inGround = true;
    float m_slip = 0, m_roll = 0, m_phase = 0, m_vibrato = 0;
    Synth::Noise m_noise{0x1234567u};
    Synth::LowPass m_lo, m_hi, m_road;
};

// Rushing air, louder and brighter with speed; heard from the car the camera follows.
class WindSound : public AudioVoice {
public:
    float speedKmh = 0;
    void Render(float* out, int frames, float pitch) override;
    // Another noise: two winds that do not sound alike. Before registering.
    void Reseed(uint32_t seed) { m_noise.state = seed; }

protected:
    void Capture(VoiceInputs& in) const override { in[0] = speedKmh; }
    void Take(const VoiceInputs& in) override { m_inSpeed = in[0]; }

private:
    float m_inSpeed = 0, m_level = 0;
    Synth::Noise m_noise{0xBADC0DEu};
    Synth::LowPass m_lp, m_lp2;
};

// A crash: a noise burst with a low body, longer and darker the harder the hit.
class ImpactSound : public AudioVoice {
public:
    void Hit(float strength);  // 0..1; game side
    void Render(float* out, int frames, float pitch) override;

protected:
    // A hit travels as a count and its strength, so one posted late (or
    // again) strikes once.
    void Capture(VoiceInputs& in) const override;
    void Take(const VoiceInputs& in) override;

private:
    void Strike(float strength);
    float m_hits = 0, m_strength = 0;  // game side
    float m_heardHits = 0;
    float m_env = 0, m_decay = 0.999f, m_body = 0, m_phase = 0, m_cut = 0.3f;
    Synth::Noise m_noise{0xC0FFEEu};
    Synth::LowPass m_lp;
};

// A police siren's wail: a bright tone swept up and down between two
// pitches, once every `period` seconds. Switched by `on`, it swells in and
// dies away over a few milliseconds, so it never clicks; the sweep runs on
// while it is silent, so it comes back mid-wail, as a real one does.
class SirenSound : public AudioVoice {
public:
    // The player's switch for sirens, an integer preference: 1 on (also
    // when unset), 0 off.
    static constexpr const char* kPref = "Siren";
    static bool Wanted();

    bool on = false;
    float low = 650, high = 1450;  // Hz
    float period = 4.2f;           // s, up and down once
    // Hz of the wail `t` seconds into a sweep.
    static float Note(float low, float high, float period, float t);
    void Render(float* out, int frames, float pitch) override;

protected:
    void Capture(VoiceInputs& in) const override;
    void Take(const VoiceInputs& in) override;

private:
    struct Inputs {
        float on = 0, low = 650, high = 1450, period = 4.2f;
    } m_in;
    float m_level = 0, m_sweep = 0, m_phase = 0;
    Synth::LowPass m_tone;
};
