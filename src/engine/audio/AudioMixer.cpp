/*
 * Mixes the registered voices into interleaved stereo as heard by one listener. FollowMainCamera
 * places the listener; Mix then works out each voice's gain, pitch and pan, has the voice render
 * mono samples, and adds them to both channels. The voice list holds plain pointers that it does
 * not own, so voices enter and leave it through Register and Unregister. Each voice also remembers
 * its last channel gains, which lets one block continue smoothly from the one before.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/render/Render.h"

// Takes the voice out of the mixer's list, which would otherwise keep a dangling pointer.
AudioVoice::~AudioVoice() { Unregister(); }

void AudioVoice::Register() {
    if (m_registered) return;
    AudioMixer::Instance().Add(this);
    m_registered = true;
}

void AudioVoice::Unregister() {
    if (!m_registered) return;
    AudioMixer::Instance().Remove(this);
    m_registered = false;
}

AudioMixer& AudioMixer::Instance() {
    static AudioMixer mixer;
    return mixer;
}

void AudioMixer::Add(AudioVoice* v) {
    if (std::find(m_voices.begin(), m_voices.end(), v) == m_voices.end()) m_voices.push_back(v);
}

void AudioMixer::Remove(AudioVoice* v) { std::erase(m_voices, v); }

void AudioMixer::SetListener(const Vector3& position, const Vector3& velocity, const Vector3& right) {
    m_listenerPos = position;
    m_listenerVel = velocity;
    float l = glm::length(right);
    // A right vector of almost no length cannot be normalised, so the x axis stands in.
    m_listenerRight = l > 1e-4f ? right / l : Vector3(1, 0, 0);
}

void AudioMixer::FollowMainCamera(float dt) {
    Camera* cam = Camera::main();
    if (!cam) {
        // Forgets the old position, so the next camera to appear does not get a velocity measured
        // from it.
        m_haveCamera = false;
        return;
    }
    Vector3 p = cam->transform().position();
    Vector3 vel(0);
    if (m_haveCamera && dt > 1e-5f) vel = (p - m_lastCameraPos) / dt;
    if (!std::isfinite(vel.x + vel.y + vel.z) || glm::length(vel) > 200.0f) vel = Vector3(0);  // a cut, not motion
    m_lastCameraPos = p;
    m_haveCamera = true;
    SetListener(p, vel, cam->transform().right());
}

float AudioMixer::DistanceGain(const AudioVoice& v) const {
    float d = glm::length(v.position - m_listenerPos);
    float minD = std::max(0.1f, v.minDistance);
    if (d <= minD) return 1.0f;
    // With a minimum distance of 5, a voice 20 away plays at a quarter of its gain.
    float g = minD / d;  // inverse distance
    float maxD = std::max(minD, v.maxDistance);
    if (d >= maxD) return 0.0f;
    // Fade the last fifth of the range out, so a voice leaves without a step.
    float fadeStart = maxD * 0.8f;
    // For a maximum of 300 the fade starts at 240, and at 270 the gain is halved.
    if (d > fadeStart) g *= (maxD - d) / (maxD - fadeStart);
    return g;
}

float AudioMixer::DopplerFactor(const AudioVoice& v) const {
    Vector3 toListener = m_listenerPos - v.position;
    float d = glm::length(toListener);
    if (d < 1e-3f) return 1.0f;
    Vector3 u = toListener / d;
    // Limiting both speeds to half the speed of sound keeps the divisor well above zero and the
    // factor between 1/3 and 3.
    const float c = kSpeedOfSound, lim = 0.5f * c;
    float vs = std::clamp(glm::dot(v.velocity, u), -lim, lim);        // source towards the listener
    float vl = std::clamp(glm::dot(m_listenerVel, u), -lim, lim);     // listener away from the source
    return (c - vl) / (c - vs);
}

void AudioMixer::Mix(float* out, int frames, bool muted) {
    std::fill(out, out + 2 * frames, 0.0f);
    if (static_cast<int>(m_scratch.size()) < frames) m_scratch.resize(frames);
    const float master = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    const float music = std::clamp(AudioListener::musicVolume, 0.0f, 1.0f);
    const float fx = std::clamp(AudioListener::effectsVolume, 0.0f, 1.0f);
    const float ramp = 1.0f / static_cast<float>(frames);
    for (AudioVoice* v : m_voices) {
        if (!v->sounding) continue;
        float gain = v->gain * master * (v->music ? music : fx);
        // The gain drops to zero instead of the voice being skipped, so it fades out over one
        // block. After that it is no longer rendered, holds its position and resumes from there.
        if (muted && v->pausable) gain = 0;
        float pitch = 1.0f, pan = 0.0f;
        const float blend = std::clamp(v->spatialBlend, 0.0f, 1.0f);
        if (blend > 0) {
            gain *= 1.0f - blend + blend * DistanceGain(*v);
            pitch = 1.0f - blend + blend * DopplerFactor(*v);
            Vector3 dir = v->position - m_listenerPos;
            float d = glm::length(dir);
            // Closer than half a unit the direction is unreliable, so the voice stays centred.
            if (d > 0.5f) pan = blend * std::clamp(glm::dot(dir / d, m_listenerRight), -1.0f, 1.0f);
        }
        // Equal-power pan.
        float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
        // The factor, the square root of 2, makes a centred voice play at its plain gain on both
        // sides. At full right, the left is 0 and the right 1.41 times the gain.
        float left = gain * std::cos(angle) * 1.41421356f, right = gain * std::sin(angle) * 1.41421356f;
        if (left == 0 && right == 0 && v->m_left == 0 && v->m_right == 0) continue;  // silent and staying so
        std::fill(m_scratch.begin(), m_scratch.begin() + frames, 0.0f);
        v->Render(m_scratch.data(), frames, pitch);
        float l = v->m_left, r = v->m_right;
        // Gains move in equal steps from the last block's values to the new ones, because a jump
        // between blocks would click.
        const float dl = (left - l) * ramp, dr = (right - r) * ramp;
        const float* s = m_scratch.data();
        for (int i = 0; i < frames; ++i) {
            l += dl;
            r += dr;
            out[2 * i] += s[i] * l;
            out[2 * i + 1] += s[i] * r;
        }
        v->m_left = left;
        v->m_right = right;
    }
    // Soft limit: many loud voices at once round off instead of clipping.
    for (int i = 0; i < 2 * frames; ++i) {
        float x = out[i], a = std::abs(x);
        if (a > 0.7f) {
            float over = a - 0.7f;
            // The part above 0.7 is squeezed towards a limit of 0.3, so the result stays within 1:
            // an input of 1.3 has 0.6 over, which becomes 0.2 and gives 0.9. The sign is put back
            // at the end.
            out[i] = std::copysign(0.7f + over / (1.0f + over / 0.3f), x);
        }
    }
}
