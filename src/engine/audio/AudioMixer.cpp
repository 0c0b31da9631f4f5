/*
 * Carries the game's voice settings to the audio side as commands and mixes the live voices into
 * interleaved stereo. Register, PostBegin and Publish build commands; Post puts them in a ring, or
 * applies them at once when there is only one thread. Render drains the ring, mixes effects, then
 * music, and rounds off the peaks. Each side works on its own copy of the state (m_registered,
 * m_game and m_sent against m_live and m_heard), and while threaded they meet only in the ring and
 * its two atomic counters.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Viewpoint.h"

namespace {
// Room for several frames of every voice of a busy map; a full queue drops
// settings (the next frame posts them again), never a start or a removal.
constexpr size_t kQueueSize = 8192;
}  // namespace

struct AudioMixer::Command {
    enum class Kind : uint8_t { None, Add, Remove, Set, Begin, Settings };
    Kind kind = Kind::None;
    AudioVoice* voice = nullptr;           // Set, Begin: kept alive by the registry or a later Remove
    std::shared_ptr<AudioVoice> owner;     // Add, Remove
    std::shared_ptr<AudioClip> clip;       // Begin
    bool loop = false;
    VoicePlacement placement;
    VoiceInputs inputs{};
    AudioMixer::Settings settings;
};

AudioVoice::~AudioVoice() = default;

// Needs a voice owned by a shared_ptr, as shared_from_this relies on it. Clearing m_haveSent makes
// the next Publish post the settings even if they equal those sent before an earlier Unregister.
void AudioVoice::Register() {
    if (m_registered) return;
    m_registered = true;
    m_haveSent = false;
    AudioMixer::Instance().Add(shared_from_this());
}

void AudioVoice::Unregister() {
    if (!m_registered) return;
    m_registered = false;
    AudioMixer::Instance().Remove(this);
}

void AudioVoice::PostBegin(std::shared_ptr<AudioClip> clip, bool loop) {
    // Registering first puts Add ahead of Begin in the queue, so the voice is live by the time its
    // clip starts.
    Register();
    AudioMixer::Command c;
    c.kind = AudioMixer::Command::Kind::Begin;
    c.voice = this;
    c.clip = std::move(clip);
    c.loop = loop;
    // With the settings of now, so it starts as loud and where it should.
    c.placement = *this;
    Capture(c.inputs);
    // Noting these as sent keeps the next Publish from posting the same settings again.
    m_sent = c.placement;
    m_sentInputs = c.inputs;
    m_haveSent = true;
    AudioMixer::Instance().Post(std::move(c), true);
}

// Bypasses the queue and the mix: no volume, pan or distance is applied here, only what the
// voice's own Render does.
void AudioVoice::RenderNow(float* out, int frames, float pitch) {
    VoiceInputs in{};
    Capture(in);
    Take(in);
    m_heard = *this;
    Render(out, frames, pitch);
}

AudioMixer& AudioMixer::Instance() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::AudioMixer() : m_ring(kQueueSize) {}
AudioMixer::~AudioMixer() = default;

// Game side only, as the ring has a single writer. A command that finds no room is dropped, unless
// mustArrive sends it to m_overflow for a later Post to retry.
void AudioMixer::Post(Command&& c, bool mustArrive) {
    if (!m_threaded) {  // one thread: no queue
        Apply(c);
        return;
    }
    auto push = [this](Command& cmd) {
        const size_t head = m_head.load(std::memory_order_relaxed);
        // The counters only grow and are reduced to a slot on access, so their difference is the
        // fill: head 8200 and tail 10 leave 8190 waiting and room for two. The acquire pairs with
        // Drain's release, so a slot is reused only after the reader has finished with it.
        if (head - m_tail.load(std::memory_order_acquire) >= kQueueSize) return false;
        m_ring[head % kQueueSize] = std::move(cmd);
        // The release makes the filled slot visible before the new head; stored earlier, the
        // reader could take a half-written command.
        m_head.store(head + 1, std::memory_order_release);
        return true;
    };
    // What waits for room goes first, so the order holds.
    size_t sent = 0;
    while (sent < m_overflow.size() && push(m_overflow[sent])) ++sent;
    m_overflow.erase(m_overflow.begin(), m_overflow.begin() + static_cast<std::ptrdiff_t>(sent));
    // While older commands still wait, a new one may not enter the ring, or a Begin could overtake
    // its Add.
    if (m_overflow.empty() && push(c)) return;
    if (mustArrive) m_overflow.push_back(std::move(c));
}

void AudioMixer::Add(const std::shared_ptr<AudioVoice>& v) {
    m_registered.push_back(v);
    Command c;
    c.kind = Command::Kind::Add;
    c.owner = v;
    Post(std::move(c), true);
}

void AudioMixer::Remove(AudioVoice* v) {
    auto it = std::find_if(m_registered.begin(), m_registered.end(), [v](const auto& p) { return p.get() == v; });
    if (it == m_registered.end()) return;
    Command c;
    c.kind = Command::Kind::Remove;
    c.owner = std::move(*it);  // the command keeps it alive until the audio side lets go
    m_registered.erase(it);
    Post(std::move(c), true);
}

void AudioMixer::SetThreaded(bool on) {
    if (m_threaded == on) return;
    m_threaded = on;
    if (!on) {
        // The ring holds older commands than m_overflow, so it is applied first.
        Drain();
        for (Command& c : m_overflow) Apply(c);
        m_overflow.clear();
    }
}

void AudioMixer::SetListener(const Vector3& position, const Vector3& velocity, const Vector3& right) {
    m_game.position = position;
    m_game.velocity = velocity;
    float l = glm::length(right);
    // A unit vector keeps the pan's dot product within -1..1; a near-zero one falls back to the x
    // axis instead of being divided by its length.
    m_game.right = l > 1e-4f ? right / l : Vector3(1, 0, 0);
}

void AudioMixer::FollowMainCamera(float dt) {
    GameObject* cam = Viewpoint::Main();
    if (!cam) {
        m_haveCamera = false;
        return;
    }
    Vector3 p = cam->transform().position();
    Vector3 vel(0);
    if (m_haveCamera && dt > 1e-5f) vel = (p - m_lastCameraPos) / dt;
    // Adding the components catches a NaN or infinity in any one of them. A jump of 5 m in 0.01 s
    // gives 500 m/s and counts as a cut, so it causes no Doppler sweep.
    if (!std::isfinite(vel.x + vel.y + vel.z) || glm::length(vel) > 200.0f) vel = Vector3(0);  // a cut, not motion
    m_lastCameraPos = p;
    m_haveCamera = true;
    SetListener(p, vel, cam->transform().right());
}

void AudioMixer::Publish(bool muted) {
    m_game.master = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    m_game.music = std::clamp(AudioListener::musicVolume, 0.0f, 1.0f);
    m_game.effects = std::clamp(AudioListener::effectsVolume, 0.0f, 1.0f);
    m_game.muted = muted;
    Command s;
    s.kind = Command::Kind::Settings;
    s.settings = m_game;
    Post(std::move(s), false);
    for (const auto& v : m_registered) {
        VoiceInputs in{};
        v->Capture(in);
        const VoicePlacement& now = *v;
        if (v->m_haveSent && now == v->m_sent && in == v->m_sentInputs) continue;
        Command c;
        c.kind = Command::Kind::Set;
        c.voice = v.get();
        c.placement = now;
        c.inputs = in;
        const size_t before = m_head.load(std::memory_order_relaxed);
        Post(std::move(c), false);
        // Remembered only once it went, so a dropped one is posted again.
        if (!m_threaded || m_head.load(std::memory_order_relaxed) != before) {
            v->m_sent = now;
            v->m_sentInputs = in;
            v->m_haveSent = true;
        }
    }
}

void AudioMixer::Apply(Command& c) {
    switch (c.kind) {
        case Command::Kind::Add:
            // A voice listed twice would be rendered twice in each block.
            if (std::find(m_live.begin(), m_live.end(), c.owner) == m_live.end()) m_live.push_back(c.owner);
            break;
        case Command::Kind::Remove:
            std::erase(m_live, c.owner);
            break;
        case Command::Kind::Set:
            c.voice->m_heard = c.placement;
            c.voice->Take(c.inputs);
            break;
        case Command::Kind::Begin:
            // Placement and inputs go in before Begin, so the clip starts from current values.
            c.voice->m_heard = c.placement;
            c.voice->Take(c.inputs);
            c.voice->Begin(c.clip, c.loop);
            break;
        case Command::Kind::Settings:
            m_heard = c.settings;
            break;
        case Command::Kind::None:
            break;
    }
    // After a Remove this may be the last reference, in which case the voice is destroyed here, on
    // the audio side.
    c.owner.reset();
    c.clip.reset();
}

void AudioMixer::Drain() {
    size_t tail = m_tail.load(std::memory_order_relaxed);
    // Head is read once, so commands posted during the drain wait for the next block and the loop
    // stays bounded.
    const size_t head = m_head.load(std::memory_order_acquire);
    for (; tail != head; ++tail) {
        Command c = std::move(m_ring[tail % kQueueSize]);
        Apply(c);
    }
    m_tail.store(tail, std::memory_order_release);
}

// With distances 5 and 300, a voice 10 m away gets 5/10 = 0.5. At 270 m it gets 5/270 times the
// fade (300 - 270)/60 = 0.5, about 0.009. The floor of 0.1 keeps a zero minDistance from silencing
// the voice.
float AudioMixer::DistanceGain(const VoicePlacement& v) const {
    float d = glm::length(v.position - m_heard.position);
    float minD = std::max(0.1f, v.minDistance);
    if (d <= minD) return 1.0f;
    float g = minD / d;  // inverse distance
    float maxD = std::max(minD, v.maxDistance);
    if (d >= maxD) return 0.0f;
    // Fade the last fifth of the range out, so a voice leaves without a step.
    float fadeStart = maxD * 0.8f;
    if (d > fadeStart) g *= (maxD - d) / (maxD - fadeStart);
    return g;
}

// A source approaching at 34.3 m/s a listener at rest gives 343/308.7, about 1.11 times the pitch.
// Clamping both speeds to half that of sound keeps the divisor well above zero and the factor
// between 1/3 and 3.
float AudioMixer::DopplerFactor(const VoicePlacement& v) const {
    Vector3 toListener = m_heard.position - v.position;
    float d = glm::length(toListener);
    if (d < 1e-3f) return 1.0f;
    Vector3 u = toListener / d;
    const float c = kSpeedOfSound, lim = 0.5f * c;
    float vs = std::clamp(glm::dot(v.velocity, u), -lim, lim);          // source towards the listener
    float vl = std::clamp(glm::dot(m_heard.velocity, u), -lim, lim);    // listener away from the source
    return (c - vl) / (c - vs);
}

// Runs on the audio side and needs at least one frame, as the gain ramp and the duck level divide
// by the count.
void AudioMixer::Render(float* out, int frames) {
    Drain();
    std::fill(out, out + 2 * frames, 0.0f);
    if (static_cast<int>(m_scratch.size()) < frames) m_scratch.resize(frames);
    const float ramp = 1.0f / static_cast<float>(frames);
    double duckEnergy = 0;
    // Effects first, then the music under them.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& vp : m_live) {
            AudioVoice* v = vp.get();
            const VoicePlacement& h = v->m_heard;
            if (!h.sounding || h.music != (pass == 1)) continue;
            float gain = h.gain * m_heard.master * (h.music ? m_heard.music * m_duck : m_heard.effects);
            if (m_heard.muted && h.pausable) gain = 0;
            float pitch = 1.0f, pan = 0.0f;
            const float blend = std::clamp(h.spatialBlend, 0.0f, 1.0f);
            if (blend > 0) {
                // The blend weighs flat against placed: at 0.25, a distance gain of 0.2 becomes
                // 0.75 + 0.05 = 0.8.
                gain *= 1.0f - blend + blend * DistanceGain(h);
                pitch = 1.0f - blend + blend * DopplerFactor(h);
                Vector3 dir = h.position - m_heard.position;
                float d = glm::length(dir);
                // Within half a metre the direction swings with the slightest move, so the voice
                // stays centred.
                if (d > 0.5f) pan = blend * std::clamp(glm::dot(dir / d, m_heard.right), -1.0f, 1.0f);
            }
            // Equal-power pan.
            float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
            // The factor of root two makes a centred voice play at exactly its gain on both sides;
            // hard right gives 0 and 1.41 times the gain.
            float left = gain * std::cos(angle) * 1.41421356f, right = gain * std::sin(angle) * 1.41421356f;
            // The last gains must be zero too: a voice just muted is rendered for one more block
            // to ramp down, and after that its Render is not called.
            if (left == 0 && right == 0 && v->m_left == 0 && v->m_right == 0) continue;  // silent and staying so
            std::fill(m_scratch.begin(), m_scratch.begin() + frames, 0.0f);
            v->Render(m_scratch.data(), frames, pitch);
            float l = v->m_left, r = v->m_right;
            const float dl = (left - l) * ramp, dr = (right - r) * ramp;
            const float* s = m_scratch.data();
            double e = 0;
            for (int i = 0; i < frames; ++i) {
                l += dl;
                r += dr;
                out[2 * i] += s[i] * l;
                out[2 * i + 1] += s[i] * r;
                e += static_cast<double>(s[i]) * s[i];
            }
            // For a centred voice the bracket halves to gain squared, so this sums the energy as
            // heard, not as rendered.
            if (pass == 0 && h.ducksMusic) duckEnergy += e * 0.5 * (left * left + right * right);
            v->m_left = left;
            v->m_right = right;
        }
        if (pass == 0) {
            // The music gives way at once to a loud effect and comes back
            // within a second after it: down to -8 dB under a loud one,
            // untouched under a quiet click.
            const float level = static_cast<float>(std::sqrt(duckEnergy / frames));
            // The decay follows time, not block count: 512 frames keep about 96.5 percent of the
            // level, and 0.3 s leaves about 37 percent.
            const float release = std::exp(-static_cast<float>(frames) / (0.3f * kSampleRate));
            m_duckLevel = std::max(level, m_duckLevel * release);
            // Levels up to 0.02 leave the music alone and 0.17 or more brings it to 0.4; halfway,
            // at 0.095, it stands at 0.7. The music pass of this same block already uses the
            // result.
            const float x = std::clamp((m_duckLevel - 0.02f) / 0.15f, 0.0f, 1.0f);
            m_duck = 1.0f - 0.6f * x * x * (3 - 2 * x);
        }
    }
    // Soft limit: many loud voices at once round off instead of clipping.
    for (int i = 0; i < 2 * frames; ++i) {
        float x = out[i], a = std::abs(x);
        if (a > 0.7f) {
            // The curve joins smoothly at 0.7 and approaches 1: an input of 1.0 comes out as 0.7 +
            // 0.3/2 = 0.85.
            float over = a - 0.7f;
            out[i] = std::copysign(0.7f + over / (1.0f + over / 0.3f), x);
        }
    }
}

// Unthreaded, Publish applies its commands at once, so this very block hears them. With a device
// open it would be a second reader of the ring beside the audio thread.
void AudioMixer::Mix(float* out, int frames, bool muted) {
    Publish(muted);
    Render(out, frames);
}
