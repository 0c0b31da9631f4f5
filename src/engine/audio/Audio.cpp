/*
 * Keeps the playing state of sources apart from the voices that make the sound. Play and
 * PlayOneShot start voices and register them with the mixer, Refresh copies the source's settings
 * and motion into them, and Update runs a clock against the clip's length to decide when playing
 * ends. Samples are made when a voice is first rendered, so the clock does not depend on them.
 * AudioFx bypasses sources and draws on its own pool of reusable voices.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"

bool AudioListener::pause = false;
float AudioListener::volume = 1.0f;
float AudioListener::musicVolume = 1.0f;
float AudioListener::effectsVolume = 1.0f;
std::function<void(AudioClip&)> AudioClip::synthesizer;

void AudioListener::LoadVolumePrefs() {
    // Clamped before scaling, so a stored 150 gives 1.0 and -5 gives 0.
    musicVolume = static_cast<float>(std::clamp(Prefs::GetInt("MusicVolume", 100), 0, 100)) / 100.0f;
    effectsVolume = static_cast<float>(std::clamp(Prefs::GetInt("EffectsVolume", 100), 0, 100)) / 100.0f;
}

void AudioClip::EnsureSamples() {
    if (synthesized) return;
    // Set before the synthesizer runs, so each clip gets one attempt, even if it ends up with no
    // samples. Samples already present are kept.
    synthesized = true;
    if (samples.empty() && synthesizer) synthesizer(*this);
}

// Plays a clip's samples at a fractional rate (pitch and Doppler), once or
// looped.
class AudioSource::ClipVoice : public AudioVoice {
public:
    std::shared_ptr<AudioClip> clip;
    double pos = 0;
    bool loop = false;
    bool done = false;
    float rate = 1.0f;

    void Start(std::shared_ptr<AudioClip> c, bool looped) {
        clip = std::move(c);
        pos = 0;
        loop = looped;
        done = false;
    }

    void Render(float* out, int frames, float pitch) override {
        if (!clip || done) return;
        clip->EnsureSamples();
        const std::vector<float>& s = clip->samples;
        const int n = static_cast<int>(s.size());
        // Interpolation reads two neighbouring samples, so a shorter clip ends at once.
        if (n < 2) {
            done = true;
            return;
        }
        // The lower bound keeps the position moving forward: a pitch of zero would stall it and a
        // negative one would run it before the first sample.
        const double step = std::clamp(static_cast<double>(rate) * pitch, 0.01, 8.0);
        for (int i = 0; i < frames; ++i) {
            // The last usable position lies below n - 1, because s[k + 1] is read too. A loop
            // keeps the overshoot: with 5 samples, position 4.5 wraps to 0.5.
            if (pos >= n - 1) {
                if (!loop) {
                    done = true;
                    return;
                }
                pos = std::fmod(pos, static_cast<double>(n - 1));
            }
            int k = static_cast<int>(pos);
            float f = static_cast<float>(pos - k);
            // Blends linearly between neighbours: position 2.25 takes three quarters of s[2] and a
            // quarter of s[3].
            out[i] += s[k] + (s[k + 1] - s[k]) * f;
            pos += step;
        }
    }
};

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    m_playing = true;
    m_paused = false;
    m_time = 0;
    ++m_playCount;
    if (!m_voice) m_voice = std::make_unique<ClipVoice>();
    m_voice->Start(clip, loop);
    m_voice->Register();
    // Gives the voice its place, gain and pitch right away instead of at the next Update. A zero
    // dt leaves the velocity at zero.
    Refresh(0);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot) {
    // Without a clip of its own, or with the source's own clip, this restarts the main voice and
    // does not overlap it.
    if (!oneShot || oneShot == clip) {
        Play();
        return;
    }
    // Its own voice, so it overlaps whatever the source plays.
    if (!clip) clip = oneShot;
    m_playing = true;
    m_paused = false;
    m_time = 0;
    ++m_playCount;
    // Finished shots are cleared out when the next one starts; destroying a voice also unregisters
    // it.
    std::erase_if(m_shots, [](const std::unique_ptr<ClipVoice>& v) { return v->done; });
    auto v = std::make_unique<ClipVoice>();
    v->Start(std::move(oneShot), false);
    v->Register();
    m_shots.push_back(std::move(v));
    Refresh(0);
}

void AudioSource::Stop() {
    m_playing = false;
    m_time = 0;
    // The main voice is only unregistered, so the next Play can reuse it, while the one-shots are
    // destroyed.
    if (m_voice) m_voice->Unregister();
    m_shots.clear();
}

void AudioSource::Pause() { m_paused = true; }
void AudioSource::UnPause() { m_paused = false; }
bool AudioSource::isPlaying() const {
    return m_playing && !m_paused && (ignoreListenerPause || !AudioListener::pause);
}

void AudioSource::Refresh(float dt) {
    Vector3 p = transform().position();
    Vector3 vel(0);
    // Velocity is the change of position since the last call, so the first call has none. Moving 2
    // units in 0.02 seconds gives 100 units a second.
    if (m_havePos && dt > 1e-5f) vel = (p - m_lastPos) / dt;
    m_lastPos = p;
    m_havePos = true;
    auto set = [&](ClipVoice& v) {
        v.position = p;
        v.velocity = vel;
        v.gain = mute ? 0.0f : std::max(0.0f, volume);
        v.rate = pitch;
        v.spatialBlend = spatialBlend;
        v.minDistance = minDistance;
        v.maxDistance = maxDistance;
        v.music = v.clip && v.clip->music;
        v.sounding = !m_paused;
        v.pausable = !ignoreListenerPause;
    };
    if (m_voice) set(*m_voice);
    for (auto& s : m_shots) set(*s);
}

void AudioSource::Update() {
    Refresh(Time::deltaTime);
    if (!m_playing || m_paused || (AudioListener::pause && !ignoreListenerPause)) return;
    // Sources play in real time: audio does not stop with the time scale.
    m_time += Time::unscaledDeltaTime * pitch;
    float len = clip ? clip->length : 0.0f;
    // A loop carries the excess over: 2.1 in a clip of 2 seconds becomes 0.1. A loop of zero
    // length stops, as it could never wrap.
    if (m_time >= len) {
        if (loop && len > 0)
            m_time -= len;
        else
            Stop();
    }
}

void AudioSource::OnDisable() { Stop(); }

namespace {
// Fire-and-forget voices; finished ones are reused.
struct FxVoices {
    std::vector<std::unique_ptr<AudioVoice>> voices;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::map<std::string, int> counts;
};
FxVoices& Fx() {
    AudioMixer::Instance();  // made first, so it outlives the voices at exit
    static FxVoices f;
    return f;
}

class FxVoice : public AudioVoice {
public:
    std::shared_ptr<AudioClip> clip;
    double pos = 0;
    bool done = true;
    void Render(float* out, int frames, float) override {
        if (done || !clip) return;
        clip->EnsureSamples();
        const auto& s = clip->samples;
        for (int i = 0; i < frames; ++i) {
            size_t k = static_cast<size_t>(pos);
            if (k >= s.size()) {
                done = true;
                // The voice stays registered, but the mixer passes over it until AudioFx::Play
                // reuses it.
                sounding = false;
                return;
            }
            out[i] += s[k];
            pos += 1;
        }
    }
};
}  // namespace

void AudioFx::Play(const std::string& clipName, float volume) {
    FxVoices& f = Fx();
    // Counted before a voice is sought, so a sound dropped because the pool is full still counts.
    ++f.counts[clipName];
    // A reference into the map, so the clip made below is stored and later plays of the name share
    // its samples.
    std::shared_ptr<AudioClip>& clip = f.clips[clipName];
    if (!clip) {
        clip = std::make_shared<AudioClip>();
        clip->name = clipName;
    }
    FxVoice* v = nullptr;
    for (auto& e : f.voices) {
        auto* fv = static_cast<FxVoice*>(e.get());
        if (fv->done) {
            v = fv;
            break;
        }
    }
    if (!v) {
        if (f.voices.size() >= 16) return;  // a burst of clicks is no louder than sixteen
        f.voices.push_back(std::make_unique<FxVoice>());
        v = static_cast<FxVoice*>(f.voices.back().get());
        v->Register();
    }
    v->clip = clip;
    v->pos = 0;
    v->done = false;
    v->sounding = true;
    v->gain = std::clamp(volume, 0.0f, 4.0f);
    v->pausable = false;  // the interface clicks while the game is paused
}

int AudioFx::PlayCount(const std::string& clipName) {
    // Uses find, because a subscript would add an entry for a name that was never fired.
    auto it = Fx().counts.find(clipName);
    return it == Fx().counts.end() ? 0 : it->second;
}
