// The real game, headless, played as on a phone: every action a finger or
// the accelerometer, from the consent dialog to the first level won.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/Helpers.h"

namespace {
// The commands a script may use without acting as something other than a
// player's fingers and phone.
bool PlayedByTouch(const std::string& transcript, std::string& other) {
    static const std::set<std::string> allowed = {"tap",    "touch", "tilt",       "wait",       "wait-until", "frames",
                                                  "expect", "print", "screenshot", "expect-log", "pref"};
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("> ", 0) != 0) continue;
        const std::string command = line.substr(2, line.find(' ', 2) - 2);
        if (!allowed.count(command)) {
            other = line;
            return false;
        }
    }
    return true;
}

TEST(TouchPlay, FromTheConsentDialogToTheFirstLevelWonByTouchAlone) {
    const std::string dir = testsupport::MakeTempDir("touch");
    ASSERT_FALSE(dir.empty());
    const std::string headless = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    // The player's progress: 15,420 coins saved from earlier play.
    const std::string setup = dir + "/saved.tarmac";
    std::ofstream(setup) << "pref IsFirsttime 0\nframes 1\ntap Canvas/Consent/dialog/Yes\n"
                            "wait-until scene == MainMenu within 8\nset SaveData.Coins 15420\n";
    std::string out;
    ASSERT_EQ(testsupport::RunTarmac(dir, "--headless --script '" + setup + "'", out, headless), 0) << out;

    out.clear();
    const int code = testsupport::RunTarmac(
        dir, "--headless --width 2400 --height 1080 --script '" TARMAC_TEST_DATA_DIR "/phone/touch_menu_to_finish.tarmac'",
        out, headless);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("script passed"), std::string::npos) << out;
    std::string other;
    EXPECT_TRUE(PlayedByTouch(out, other)) << "not a touch: " << other;
    // Won and saved: the next level is open in the file.
    std::ifstream saved(dir + "/SavedGame.json");
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("\"Level\": 2"), std::string::npos) << text.str().substr(0, 200);
    std::filesystem::remove_all(dir);
}
}  // namespace
