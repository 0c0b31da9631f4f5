#pragma once
// Audio sources and the global pause. The silent backend keeps the state
// (what plays, for how long) without making sound, for headless runs and
// tests; a real backend plays the same calls through SDL2.
#include <memory>
#include <string>

#include "engine/core/Component.h"

class AudioClip {
public:
    std::string name;
    float length = 1.0f;  // seconds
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

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot = nullptr);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    float time() const { return m_time; }
    int playCount() const { return m_playCount; }  // how often Play/PlayOneShot started it

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool m_playing = false;
    bool m_paused = false;
    float m_time = 0;
    int m_playCount = 0;
};

// Global audio switches.
class AudioListener {
public:
    static bool pause;   // pauses every source
    static float volume;
};
