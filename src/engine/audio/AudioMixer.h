#pragma once
// The mixer: every sounding voice rendered into one stereo stream, with
// distance fall-off, panning and Doppler for voices placed in the world, and
// the music and effects volumes. It runs on the main thread when the device
// asks for more (AudioDevice queues what it mixes), or offline in tests and
// benchmarks; it never runs in a headless game.
#include <vector>

#include "engine/core/Math.h"

// One sound the mixer renders: a clip, or a synthesiser (an engine, tyres).
class AudioVoice {
public:
    virtual ~AudioVoice();
    // Add `frames` mono samples to `out`, played `pitch` times faster (the
    // Doppler factor; 1 at rest). Called by the mixer only.
    virtual void Render(float* out, int frames, float pitch) = 0;

    // Set by the owner on the main thread between mixes.
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};  // m/s, for Doppler
    float gain = 1.0f;
    float spatialBlend = 0.0f;  // 0 flat, 1 placed at position
    float minDistance = 5.0f, maxDistance = 300.0f;
    bool music = false;
    bool sounding = true;        // false: skipped (and its state kept)
    bool pausable = true;        // false: heard while the game is paused (the interface)

    void Register();
    void Unregister();
    bool registered() const { return m_registered; }

private:
    bool m_registered = false;
    // Smoothed per-voice output gains, so a sudden change does not click.
    float m_left = 0, m_right = 0;
    friend class AudioMixer;
};

class AudioMixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr float kSpeedOfSound = 343.0f;

    static AudioMixer& Instance();

    void Add(AudioVoice* v);
    void Remove(AudioVoice* v);
    int voiceCount() const { return static_cast<int>(m_voices.size()); }

    // Where the ears are: position, velocity and the right-hand direction.
    void SetListener(const Vector3& position, const Vector3& velocity, const Vector3& right);
    // Follows the main camera (called once per frame while a device is open).
    void FollowMainCamera(float dt);

    // Render `frames` stereo frames (interleaved L R) into out, overwriting it.
    // muted: everything pausable is silent (game paused, window in the background).
    void Mix(float* out, int frames, bool muted = false);

    // Gain (0..1) and Doppler factor of a placed voice as heard now.
    float DistanceGain(const AudioVoice& v) const;
    float DopplerFactor(const AudioVoice& v) const;

private:
    std::vector<AudioVoice*> m_voices;
    std::vector<float> m_scratch;
    Vector3 m_listenerPos{0, 0, 0}, m_listenerVel{0, 0, 0}, m_listenerRight{1, 0, 0};
    Vector3 m_lastCameraPos{0, 0, 0};
    bool m_haveCamera = false;
};
