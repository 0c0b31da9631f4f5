// The tarmac command line, end to end: exit codes and transcripts of
// headless script runs.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Helpers.h"

namespace {
namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, used for its script and as the run's data folder,
// and deletes it afterwards.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeTempDir("cli");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }

    int Run(const std::string& args, std::string& out) {
        // With the display variables unset, a run given no --headless flag finds no desktop to
        // open a window on.
        return testsupport::RunTarmac(dir, args, out, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    }
    std::string Script(const std::string& text) {
        std::string path = dir + "/s.tarmac";
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is used. Each call overwrites the same file.
        std::ofstream(path) << text;
        return path;
    }
    std::string dir;
};
}  // namespace

TEST_F(CommandLine, ExitCodesFollowTheScriptOutcome) {
    std::string out;
    EXPECT_EQ(Run("--script " + Script("expect scene == Consent\nframes 2\n"), out), 0) << out;
    EXPECT_NE(out.find("script passed: 2 commands"), std::string::npos) << out;

    out.clear();
    std::string failing = Script("frames 1\nexpect scene == MainMenu\n");
    // 1 means a script ran and failed; 2, below, means the run could not begin. The :2 in the
    // messages is the script line of the failed expect, counted from 1.
    EXPECT_EQ(Run("--script " + failing, out), 1) << out;
    EXPECT_NE(out.find(failing + ":2: expected scene == MainMenu, found Consent"), std::string::npos) << out;
    EXPECT_NE(out.find("script failed at " + failing + ":2"), std::string::npos) << out;

    out.clear();
    EXPECT_EQ(Run("--script " + dir + "/missing.tarmac", out), 2) << out;
    EXPECT_NE(out.find("cannot read the script file"), std::string::npos) << out;
}

TEST_F(CommandLine, BadFlagsAreNamedAndRefused) {
    std::string out;
    EXPECT_EQ(Run("--fps 0", out), 2);
    EXPECT_NE(out.find("--fps"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(Run("--headless --scene Nowhere --frames 1", out), 2);
    EXPECT_NE(out.find("no scene named \"Nowhere\""), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(Run("--no-such-flag", out), 2);
    // Each pair deduces to two const char pointers, so the braced list has one element type and
    // can be looped over.
    for (auto [flags, message] : {std::pair{"--frames abc", "--frames: \"abc\" is not a whole number"},
                                  std::pair{"--frames 2.5", "--frames: \"2.5\" is not a whole number"},
                                  std::pair{"--width 10", "--width: \"10\" is outside 64 to 8192"},
                                  std::pair{"--validate-levels --script x.tarmac", "--validate-levels and --economy run on their own"}}) {
        out.clear();
        EXPECT_EQ(Run(std::string("--headless ") + flags, out), 2) << flags;
        EXPECT_NE(out.find(message), std::string::npos) << out;
    }
}

TEST_F(CommandLine, FramesRunFromTheFirstSceneWithoutAScript) {
    std::string out;
    EXPECT_EQ(Run("--headless --frames 5", out), 0) << out;
    EXPECT_NE(out.find("ran 5 frames"), std::string::npos) << out;
}

TEST_F(CommandLine, TheTourRemovesItsOwnDataFolderButNeverAGivenOne) {
    std::string out;
    // Its own folder, under a temporary folder of the test's.
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u TARMAC_DATA_DIR TMPDIR='" + dir + "' ";
    // Bypasses the fixture's Run(), which would hand the game a data folder; unsetting
    // TARMAC_DATA_DIR as well leaves it to make one under TMPDIR.
    EXPECT_EQ(testsupport::RunCommand(env + "'" + TARMAC_BINARY + "'", out), 0) << out;
    const std::string marker = "tour: progress kept in ";
    size_t at = out.find(marker);
    ASSERT_NE(at, std::string::npos) << out;
    // Cuts the path out of the log line, from behind the marker to the next space; rfind with
    // position 0 then tests for a prefix only.
    std::string own = out.substr(at + marker.size(), out.find(' ', at + marker.size()) - at - marker.size());
    EXPECT_EQ(own.rfind(dir + "/tarmac-tour-", 0), 0u) << own;
    EXPECT_FALSE(fs::exists(own)) << own;

    // A folder given with --data-dir keeps the tour's progress.
    out.clear();
    EXPECT_EQ(Run("--headless", out), 0) << out;
    EXPECT_TRUE(fs::exists(dir + "/SavedGame.json")) << out;
}

// A display the environment names but nobody serves: said so at once, and no
// window that nobody can see. `timeout` stands guard over the old hang.
TEST_F(CommandLine, ADisplayThatCannotBeOpenedIsNamedAndNeverAnInvisibleWindow) {
    const std::string binary = std::string("'") + TARMAC_BINARY + "' --data-dir '" + dir + "'";
    for (auto [env, named] : {std::pair{"-u WAYLAND_DISPLAY DISPLAY=:4321", "DISPLAY=:4321"},
                              std::pair{"-u DISPLAY WAYLAND_DISPLAY=tarmac-no-such-display", "WAYLAND_DISPLAY="}}) {
        SCOPED_TRACE(env);
        // SDL's video start leaves libdbus's connection to the exit; the
        // leak checker is off for the child, as for the other windowed runs.
        const std::string run =
            std::string("timeout 5 env -u SDL_VIDEODRIVER ") + env + " ASAN_OPTIONS=detect_leaks=0 " + binary;
        std::string out;
        EXPECT_EQ(testsupport::RunCommand(run, out), 2) << out;
        EXPECT_NE(out.find(std::string("tarmac: no window can be shown on the display ") + named), std::string::npos)
            << out;
        EXPECT_NE(out.find("--headless"), std::string::npos) << out;

        // A script needs no window: it plays headless, with a note.
        out.clear();
        EXPECT_EQ(testsupport::RunCommand(run + " --script " + Script("frames 2\n"), out), 0) << out;
        EXPECT_NE(out.find("the script plays headless"), std::string::npos) << out;
        EXPECT_NE(out.find("script passed: 1 commands"), std::string::npos) << out;
    }
}
