#pragma once
// The sound device: SDL2's audio, fed from the main thread with what the
// mixer renders (SDL_QueueAudio), so no game state is touched off the main
// thread. Opened by the windowed run only; headless runs and tests never
// open it and stay silent.
#include <string>

class AudioDevice {
public:
    // Opens the default device and starts feeding it every frame. A machine
    // without sound is no error: the game plays on silently (logged).
    static bool Open();
    static void Close();
    static bool IsOpen();
    // How often a device was opened since start-up.
    static int OpenCount();
    // Seconds of sound kept queued ahead of the speakers.
    static constexpr float kLatency = 0.06f;
};
