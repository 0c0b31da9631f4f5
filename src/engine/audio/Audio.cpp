/*
 * Plays clips through voices that are set up on the game side and rendered on the audio side. An
 * AudioSource copies its settings into its voices in Refresh, then starts them; Start makes the
 * samples before PostBegin hands the clip over, and Render adds into the mix. An atomic done flag
 * travels back when a voice has played out, so its owner can drop or reuse it. AudioFx bypasses
 * sources and plays named clips from a small shared pool of voices.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <atomic>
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
    // Preferences hold whole percents; a stored 150 is clamped to 100 and gives 1.0.
    musicVolume = static_cast<float>(std::clamp(Prefs::GetInt("MusicVolume", 100), 0, 100)) / 100.0f;
    effectsVolume = static_cast<float>(std::clamp(Prefs::GetInt("EffectsVolume", 100), 0, 100)) / 100.0f;
}

void AudioClip::EnsureSamples() {
    if (synthesized) return;
    // Set before the samples are made and even when there is no synthesizer, so a clip gets one
    // attempt. Prepare therefore checks for the synthesizer first, leaving the clip's attempt
    // unspent until one is installed.
    synthesized = true;
    if (samples.empty() && synthesizer) synthesizer(*this);
}

namespace {
// Made on the main thread before a voice is started, so the audio side
// never synthesises.
void Prepare(AudioClip* clip) {
    if (clip && AudioClip::synthesizer) clip->EnsureSamples();
}
}  // namespace

// Plays a clip's samples at a fractional rate (pitch and Doppler), once or
// looped.
class AudioSource::ClipVoice : public AudioVoice {
public:
    // Game side.
    std::shared_ptr<AudioClip> clip;
    float rate = 1.0f;
    // Set by the audio side when a one-shot has played out.
    std::atomic<bool> done{false};

    void Start(std::shared_ptr<AudioClip> c, bool looped) {
        clip = std::move(c);
        Prepare(clip.get());
        // Cleared before the hand-over; cleared afterwards, it could wipe out the end of a very
        // short clip.
        done = false;
        PostBegin(clip, looped);
    }

    void Render(float* out, int frames, float pitch) override {
        if (!m_clip || m_done) return;
        const std::vector<float>& s = m_clip->samples;
        const int n = static_cast<int>(s.size());
        // Interpolation needs two neighbouring samples, and with one sample the wrap below would
        // divide by zero.
        if (n < 2) {
            Finish();
            return;
        }
        // The lower bound keeps the position moving forward even at zero or negative pitch, so a
        // one-shot still ends.
        const double step = std::clamp(static_cast<double>(m_rate) * pitch, 0.01, 8.0);
        for (int i = 0; i < frames; ++i) {
            // Stops one short of the last sample because s[k + 1] is read below. With 5 samples
            // and a step of 1.5 the positions run 0, 1.5, 3, then 4.5, which wraps to 0.5 in a
            // loop; fmod also copes with a step longer than the clip.
            if (m_pos >= n - 1) {
                if (!m_loop) {
                    Finish();
                    return;
                }
                m_pos = std::fmod(m_pos, static_cast<double>(n - 1));
            }
            int k = static_cast<int>(m_pos);
            float f = static_cast<float>(m_pos - k);
            out[i] += s[k] + (s[k + 1] - s[k]) * f;
            m_pos += step;
        }
    }

protected:
    // Capture and Take carry the rate from the game side's field to the audio side's copy, so both
    // must use the same slot.
    void Capture(VoiceInputs& in) const override { in[0] = rate; }
    void Take(const VoiceInputs& in) override { m_rate = in[0]; }
    void Begin(const std::shared_ptr<AudioClip>& c, bool looped) override {
        m_clip = c;
        m_pos = 0;
        m_loop = looped;
        m_done = false;
    }

private:
    void Finish() {
        m_done = true;
        // Release pairs with the acquire in PlayOneShot, which erases voices that report done.
        done.store(true, std::memory_order_release);
    }
    // Audio side.
    std::shared_ptr<AudioClip> m_clip;
    double m_pos = 0;
    bool m_loop = false, m_done = true;
    float m_rate = 1.0f;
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
    // The clip is set before Refresh, which reads its music flag, and Refresh runs before Start so
    // the voice begins with current position and gain.
    m_voice->clip = clip;
    Refresh(0);
    m_voice->Start(clip, loop);
}

// A null clip or the source's own restarts the main voice instead of overlapping it. A source
// without a clip adopts the shot's, which gives Update a length to count against.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot) {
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
    // Finished shots are cleared out here and in Stop, so they stay in the list until the next
    // shot.
    std::erase_if(m_shots, [](const VoicePtr<ClipVoice>& v) { return v->done.load(std::memory_order_acquire); });
    VoicePtr<ClipVoice> v;
    v->clip = oneShot;
    m_shots.push_back(std::move(v));
    // The new voice must already be in m_shots, as Refresh sets up the voices it finds there.
    Refresh(0);
    m_shots.back()->Start(std::move(oneShot), false);
}

void AudioSource::Stop() {
    m_playing = false;
    m_time = 0;
    m_voice->Unregister();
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
    // Velocity needs an earlier position and a real time step: 2 m in 0.02 s is 100 m/s. The
    // Refresh(0) of a start therefore reports zero until the next Update.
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
    set(*m_voice);
    for (auto& s : m_shots) set(*s);
}

void AudioSource::Update() {
    Refresh(Time::deltaTime);
    if (!m_playing || m_paused || (AudioListener::pause && !ignoreListenerPause)) return;
    // Sources play in real time: audio does not stop with the time scale.
    m_time += Time::unscaledDeltaTime * pitch;
    float len = clip ? clip->length : 0.0f;
    // Time counts in clip seconds, so at pitch 2 a 3 s clip ends after 1.5 s. A loop keeps the
    // overshoot, 2.1 of 2 s going on at 0.1; a clip of zero length stops even when looped.
    if (m_time >= len) {
        if (loop && len > 0)
            m_time -= len;
        else
            Stop();
    }
}

void AudioSource::OnDisable() { Stop(); }

namespace {
class FxVoice;
// Fire-and-forget voices; finished ones are reused.
struct FxVoices {
    std::vector<VoicePtr<FxVoice>> voices;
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
    // Game side: free for the next sound; the audio side sets it at the end.
    std::atomic<bool> done{true};
    void Start(const std::shared_ptr<AudioClip>& clip) {
        Prepare(clip.get());
        done = false;
        PostBegin(clip, false);
    }
    // Copies one sample per frame and ignores pitch. An empty clip is done at its first frame.
    void Render(float* out, int frames, float) override {
        if (!m_clip || m_done) return;
        const auto& s = m_clip->samples;
        for (int i = 0; i < frames; ++i) {
            if (m_pos >= s.size()) {
                m_done = true;
                done.store(true, std::memory_order_release);
                return;
            }
            out[i] += s[m_pos++];
        }
    }

protected:
    void Begin(const std::shared_ptr<AudioClip>& clip, bool) override {
        m_clip = clip;
        m_pos = 0;
        m_done = false;
    }

private:
    std::shared_ptr<AudioClip> m_clip;
    size_t m_pos = 0;
    bool m_done = true;
};
}  // namespace

void AudioFx::Play(const std::string& clipName, float volume) {
    FxVoices& f = Fx();
    // Counted before a voice is sought, so PlayCount includes sounds dropped because the pool was
    // busy.
    ++f.counts[clipName];
    // A reference into the map: a new name starts as null and is filled in place, so later plays
    // share the same clip and its samples.
    std::shared_ptr<AudioClip>& clip = f.clips[clipName];
    if (!clip) {
        clip = std::make_shared<AudioClip>();
        clip->name = clipName;
    }
    FxVoice* v = nullptr;
    for (auto& e : f.voices)
        if (e->done.load(std::memory_order_acquire)) {
            v = e.get();
            break;
        }
    if (!v) {
        if (f.voices.size() >= 16) return;  // a burst of clicks is no louder than sixteen
        f.voices.emplace_back();
        v = f.voices.back().get();
    }
    v->gain = std::clamp(volume, 0.0f, 4.0f);
    v->pausable = false;  // the interface clicks while the game is paused
    v->Start(clip);
}

int AudioFx::PlayCount(const std::string& clipName) {
    // find, unlike operator[], adds no entry for a name that was never played.
    auto it = Fx().counts.find(clipName);
    return it == Fx().counts.end() ? 0 : it->second;
}
