#include "engine/audio/Audio.h"

#include "engine/core/Time.h"

bool AudioListener::pause = false;
float AudioListener::volume = 1.0f;

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    m_playing = true;
    m_paused = false;
    m_time = 0;
    ++m_playCount;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot) {
    if (oneShot && !clip) clip = std::move(oneShot);
    Play();
}

void AudioSource::Stop() {
    m_playing = false;
    m_time = 0;
}

void AudioSource::Pause() { m_paused = true; }
void AudioSource::UnPause() { m_paused = false; }
bool AudioSource::isPlaying() const { return m_playing && !m_paused && !AudioListener::pause; }

void AudioSource::Update() {
    if (!m_playing || m_paused || AudioListener::pause) return;
    // Sources play in real time: audio does not stop with the time scale.
    m_time += Time::unscaledDeltaTime * pitch;
    float len = clip ? clip->length : 0.0f;
    if (m_time >= len) {
        if (loop && len > 0)
            m_time -= len;
        else
            Stop();
    }
}

void AudioSource::OnDisable() { Stop(); }
