/*
 * Ties SDL's audio thread to the mixer for as long as a device is open. Open starts SDL's audio if
 * needed and hooks Publish into the frame start; from then on Publish posts on the game's side
 * while Fill renders on SDL's. The order matters at both ends: the mixer goes threaded before the
 * first callback can run, and returns to one thread only after the last.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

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

// SDL's audio thread: the mixer renders from what the game posted last.
void SDLCALL Fill(void*, Uint8* stream, int bytes) {
    // A frame is two floats, 8 bytes, so a block of 4096 bytes asks for 512 frames.
    AudioMixer::Instance().Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Posts the frame's listener and voices; runs at the start of every frame.
void Publish() {
    if (!g_device) return;
    AudioMixer& mixer = AudioMixer::Instance();
    mixer.FollowMainCamera(Time::unscaledDeltaTime);
    // In the background (the window lost focus) the game is silent.
    const bool focused = SDL_GetKeyboardFocus() != nullptr || SDL_GetMouseFocus() != nullptr;
    mixer.Publish(AudioListener::pause || !focused);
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
        // Remembers that the subsystem was started here, so Close leaves alone one that was
        // already running.
        g_subsystem = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = Fill;
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
    if (!g_device) {
        Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); the game plays silently");
        if (g_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem = false;
        return false;
    }
    ++g_opens;
    Log::Info(std::string("Audio: opened the sound device (") + SDL_GetCurrentAudioDriver() + ", " +
              std::to_string(have.freq) + " Hz)");
    // SDL opens a device paused, so the queue is in use and already holds the current settings
    // before Fill first runs.
    AudioMixer::Instance().SetThreaded(true);
    Publish();
    g_hook = Engine::AddFrameStartHook(Publish);
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void AudioDevice::Close() {
    if (!g_device) return;
    if (g_hook >= 0) Engine::RemoveFrameStartHook(g_hook);
    g_hook = -1;
    SDL_CloseAudioDevice(g_device);  // stops the audio thread
    g_device = 0;
    // Drains the queue on this thread, which is allowed only because the callback has ended.
    AudioMixer::Instance().SetThreaded(false);
    if (g_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_subsystem = false;
}

bool AudioDevice::IsOpen() { return g_device != 0; }
int AudioDevice::OpenCount() { return g_opens; }
