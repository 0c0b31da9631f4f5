#pragma once
// Audio sources, the listener's switches and volumes, and the global pause.
// Every source keeps its state (what plays, for how long) whether or not a
// sound device is open, so headless runs and tests behave as play does; with
// a device open (AudioDevice) the mixer also sounds it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

class AudioClip {
public:
    std::string name;
    float length = 1.0f;  // seconds
    bool music = false;   // mixed at the music volume, else at the effects volume
    // Mono samples at AudioMixer::kSampleRate; made on the main thread when
    // the clip is first played with a synthesizer installed, before the
    // mixer hears of it (clips are synthesised, not loaded).
    std::vector<float> samples;
    bool synthesized = false;

    // Makes the samples of a named clip; installed by the sound bank for a
    // run with sound, so a silent run makes none.
    static std::function<void(AudioClip&)> synthesizer;
    void EnsureSamples();
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    int priority = 128;  // 0 highest .. 256 lowest
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    // 0: heard the same everywhere (interface, music); 1: placed in the world,
    // fading with distance, panned and pitched by motion (Doppler).
    float spatialBlend = 0.0f;
    float minDistance = 5.0f, maxDistance = 300.0f;
    // Keeps sounding through the global pause (a sound that starts the
    // moment the game stops: a speed camera's flash under its result).
    bool ignoreListenerPause = false;

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot = nullptr);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    float time() const { return m_time; }
    int playCount() const { return m_playCount; }  // how often Play/PlayOneShot started it

    AudioSource();
    ~AudioSource() override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    class ClipVoice;
    void Refresh(float dt);
    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0;
    int m_playCount = 0;
    VoicePtr<ClipVoice> m_voice;
    std::vector<VoicePtr<ClipVoice>> m_shots;  // one-shots that overlap the main clip
    Vector3 m_lastPos{0, 0, 0};
    bool m_havePos = false;
};

// Global audio switches.
class AudioListener {
public:
    static bool pause;   // pauses every source
    static float volume; // master
    // The two volumes the player sets, 0..1; kept in the integer preferences
    // "MusicVolume" and "EffectsVolume" (0..100, default 100).
    static float musicVolume;
    static float effectsVolume;
    // Reads both preferences into the fields (out-of-range values clamped).
    static void LoadVolumePrefs();
};

// A sound the interface or the game fires and forgets, by clip name
// ("ui_click", "gem_pickup", ...): heard flat, at the effects volume.
namespace AudioFx {
void Play(const std::string& clipName, float volume = 1.0f);
// How often each name was fired since start-up (tests and scripts check it).
int PlayCount(const std::string& clipName);
}  // namespace AudioFx
