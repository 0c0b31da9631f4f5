// Sound leaves the process only from a window: a headless run opens no
// device, a windowed one does (on SDL's dummy driver, so nothing is heard).
// Mesa keeps a few allocations to the end of a windowed run: the leak
// checker is off for that child, as for the other windowed runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Helpers.h"

namespace {
namespace fs = std::filesystem;

TEST(AudioDevice, HeadlessRunsOpenNoSoundDeviceWindowedRunsDo) {
    std::string dir = testsupport::MakeTempDir("audio");
    ASSERT_FALSE(dir.empty());
    std::string script = dir + "/s.tarmac";
    std::ofstream(script) << "frames 3\n";
    std::string out;
    EXPECT_EQ(testsupport::RunTarmac(dir, "--headless --script " + script, out, "SDL_AUDIODRIVER=dummy"), 0) << out;
    EXPECT_EQ(out.find("Audio: opened the sound device"), std::string::npos) << out;
    EXPECT_EQ(testsupport::RunTarmac(dir, "--script " + script, out, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0"), 0)
        << out;
    EXPECT_NE(out.find("Audio: opened the sound device (dummy"), std::string::npos) << out;
    fs::remove_all(dir);
}

}  // namespace
