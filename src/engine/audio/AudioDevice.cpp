/*
 * Feeds the mixer's output to SDL's audio queue from a hook at the start of each frame. Open loads
 * the volumes, starts SDL's audio subsystem if needed, opens the device and installs the hook;
 * Close takes these down again. The globals record what Open acquired, so a second Open or Close
 * does nothing and a subsystem started elsewhere is left running.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
SDL_AudioDeviceID g_device = 0;
int g_hook = -1;
int g_opens = 0;
bool g_subsystem = false;
std::vector<float> g_block;

constexpr int kBlock = 480;  // 10 ms

// Keeps kLatency of sound queued; runs at the start of every frame.
void Feed() {
    if (!g_device) return;
    AudioMixer& mixer = AudioMixer::Instance();
    mixer.FollowMainCamera(Time::unscaledDeltaTime);
    // In the background (the window lost focus) the game is silent.
    const bool focused = SDL_GetKeyboardFocus() != nullptr || SDL_GetMouseFocus() != nullptr;
    const bool muted = AudioListener::pause || !focused;
    const Uint32 frameBytes = 2 * sizeof(float);
    // Counted in stereo frames, not bytes. At 480 frames for 10 ms, 0.06 seconds is 2880 frames,
    // so an empty queue takes six blocks.
    const int want = static_cast<int>(AudioDevice::kLatency * AudioMixer::kSampleRate);
    int queued = static_cast<int>(SDL_GetQueuedAudioSize(g_device) / frameBytes);
    g_block.resize(2 * kBlock);
    // Never more than a few blocks per frame: after a hitch the sound skips
    // rather than the frame growing longer.
    for (int blocks = 0; queued < want && blocks < 12; ++blocks) {
        // A muted block is still mixed and queued, since voices that are not pausable must be
        // heard through the pause.
        mixer.Mix(g_block.data(), kBlock, muted);
        SDL_QueueAudio(g_device, g_block.data(), static_cast<Uint32>(g_block.size() * sizeof(float)));
        queued += kBlock;
    }
}
}  // namespace

bool AudioDevice::Open() {
    if (g_device) return true;
    AudioListener::LoadVolumePrefs();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(std::string("Audio: no sound (") + SDL_GetError() + "); the game plays silently");
            return false;
        }
        g_subsystem = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
    if (!g_device) {
        Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); the game plays silently");
        // Undoes the start above, so a later Open begins from the same state.
        if (g_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem = false;
        return false;
    }
    ++g_opens;
    Log::Info(std::string("Audio: opened the sound device (") + SDL_GetCurrentAudioDriver() + ", " +
              std::to_string(have.freq) + " Hz)");
    g_hook = Engine::AddFrameStartHook(Feed);
    // SDL opens devices paused; without this call the queue would fill and nothing would play.
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void AudioDevice::Close() {
    if (!g_device) return;
    // The hook goes before the device, so no frame feeds a closed one.
    if (g_hook >= 0) Engine::RemoveFrameStartHook(g_hook);
    g_hook = -1;
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    if (g_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_subsystem = false;
}

bool AudioDevice::IsOpen() { return g_device != 0; }
int AudioDevice::OpenCount() { return g_opens; }
