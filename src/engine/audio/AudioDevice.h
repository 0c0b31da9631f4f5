#pragma once
// The sound device: SDL2's audio, whose own thread asks the mixer for each
// block; the game posts its voices' settings to the mixer once a frame and
// never waits on that thread, so a slow frame is not heard. Opened by the
// windowed run only; headless runs and tests never open it and stay silent.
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
    // Frames the device asks for at a time (about 11 ms).
    static constexpr int kBlockFrames = 512;
};
