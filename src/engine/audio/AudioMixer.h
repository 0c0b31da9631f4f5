#pragma once
// The mixer: every sounding voice rendered into one stereo stream, with
// distance fall-off, panning and Doppler for voices placed in the world, the
// music and effects volumes, and the music ducked under loud effects.
//
// Two sides. The game side (the main thread) owns the voices' settings and
// posts them as commands into a lock-free queue once a frame (Publish). The
// audio side (SDL's audio thread while a device is open) drains the queue and
// renders (Render). Neither waits for the other: a slow frame leaves the
// sound playing on with the last settings it heard. Without a device both
// sides run on the caller's thread (tests, benchmarks: Mix), and a headless
// game posts nothing.
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class AudioClip;

// Where a voice is and how it is weighed: set by the game, heard as a copy.
struct VoicePlacement {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};  // m/s, for Doppler
    float gain = 1.0f;
    float spatialBlend = 0.0f;  // 0 flat, 1 placed at position
    float minDistance = 5.0f, maxDistance = 300.0f;
    bool music = false;
    bool sounding = true;    // false: skipped (and its state kept)
    bool pausable = true;    // false: heard while the game is paused (the interface)
    bool ducksMusic = true;  // a loud one pushes the music down (not a car's steady drone)
    bool operator==(const VoicePlacement&) const = default;
};

// A voice's own inputs (an engine's revs and load, ...), packed for the queue.
using VoiceInputs = std::array<float, 8>;

// One sound the mixer renders: a clip, or a synthesiser (an engine, tyres).
// Owned through a shared_ptr (make it with std::make_shared): the mixer keeps
// a registered voice alive until the audio side has let go of it, so the
// game may drop it at any time. Hold it in a VoicePtr to unregister on drop.
class AudioVoice : public VoicePlacement, public std::enable_shared_from_this<AudioVoice> {
public:
    virtual ~AudioVoice();
    // Audio side: add `frames` mono samples to `out`, played `pitch` times
    // faster (the Doppler factor; 1 at rest), from the inputs last heard.
    virtual void Render(float* out, int frames, float pitch) = 0;

    // Game side: the public fields above and the subclass's inputs are the
    // game's; Register and Unregister post themselves to the mixer.
    void Register();
    void Unregister();
    bool registered() const { return m_registered; }

    // Offline, on one thread (tests): hear the game's settings now and render.
    void RenderNow(float* out, int frames, float pitch = 1.0f);

protected:
    // Game side: pack the subclass's inputs.
    virtual void Capture(VoiceInputs&) const {}
    // Audio side: take them in.
    virtual void Take(const VoiceInputs&) {}
    // Audio side: start `clip` from its beginning.
    virtual void Begin(const std::shared_ptr<AudioClip>&, bool /*loop*/) {}
    // Game side: have the audio side Begin (registers the voice).
    void PostBegin(std::shared_ptr<AudioClip> clip, bool loop);
    // Audio side: what the mixer heard last.
    const VoicePlacement& heard() const { return m_heard; }
    void SetHeardSounding(bool on) { m_heard.sounding = on; }

private:
    bool m_registered = false;  // game side
    // Game side: what was posted last, so an unchanged voice posts nothing.
    VoicePlacement m_sent;
    VoiceInputs m_sentInputs{};
    bool m_haveSent = false;
    // Audio side.
    VoicePlacement m_heard;
    // Smoothed per-voice output gains, so a sudden change does not click.
    float m_left = 0, m_right = 0;
    friend class AudioMixer;
};

// A shared voice that unregisters when its owner lets go of it.
template <class T>
class VoicePtr {
public:
    VoicePtr() : m_voice(std::make_shared<T>()) {}
    ~VoicePtr() {
        if (m_voice) m_voice->Unregister();
    }
    VoicePtr(VoicePtr&&) noexcept = default;
    VoicePtr& operator=(VoicePtr&& o) noexcept {
        if (this != &o) {
            if (m_voice) m_voice->Unregister();
            m_voice = std::move(o.m_voice);
        }
        return *this;
    }
    T* operator->() const { return m_voice.get(); }
    T& operator*() const { return *m_voice; }
    T* get() const { return m_voice.get(); }

private:
    std::shared_ptr<T> m_voice;
};

class AudioMixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr float kSpeedOfSound = 343.0f;

    static AudioMixer& Instance();
    AudioMixer();
    ~AudioMixer();

    // Game side.
    int voiceCount() const { return static_cast<int>(m_registered.size()); }
    // Where the ears are: position, velocity and the right-hand direction.
    void SetListener(const Vector3& position, const Vector3& velocity, const Vector3& right);
    // Follows the main camera (called once per frame while a device is open).
    void FollowMainCamera(float dt);
    // Posts the listener, the volumes and every voice's settings.
    // muted: everything pausable is silent (game paused, window in the background).
    void Publish(bool muted);
    // Set by the device: while on, Render runs on another thread and the
    // game's commands wait in the queue for it. Switched off only after
    // that thread has stopped; the queue is then drained here.
    void SetThreaded(bool on);
    bool threaded() const { return m_threaded; }

    // Audio side: apply the posted commands, then render `frames` stereo
    // frames (interleaved L R) into out, overwriting it.
    void Render(float* out, int frames);
    // How far the music is pushed down under the effects now (1: not at all).
    float musicDuck() const { return m_duck; }

    // Offline (no device): Publish and Render on the caller's thread.
    void Mix(float* out, int frames, bool muted = false);

    struct Command;

private:
    struct Settings {
        Vector3 position{0, 0, 0}, velocity{0, 0, 0}, right{1, 0, 0};
        float master = 1, music = 1, effects = 1;
        bool muted = false;
    };
    void Add(const std::shared_ptr<AudioVoice>& v);
    void Remove(AudioVoice* v);
    void Post(Command&& c, bool mustArrive);
    void Apply(Command& c);
    void Drain();
    float DistanceGain(const VoicePlacement& v) const;
    float DopplerFactor(const VoicePlacement& v) const;
    friend class AudioVoice;

    // Game side.
    std::vector<std::shared_ptr<AudioVoice>> m_registered;
    std::vector<Command> m_overflow;  // must-arrive commands waiting for room, in order
    Settings m_game;
    Vector3 m_lastCameraPos{0, 0, 0};
    bool m_haveCamera = false;
    bool m_threaded = false;

    // The queue: one writer (game side), one reader (audio side).
    std::vector<Command> m_ring;
    std::atomic<size_t> m_head{0}, m_tail{0};

    // Audio side.
    std::vector<std::shared_ptr<AudioVoice>> m_live;
    std::vector<float> m_scratch;
    Settings m_heard;
    float m_duckLevel = 0, m_duck = 1;
};
