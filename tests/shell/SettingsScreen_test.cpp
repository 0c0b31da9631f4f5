// The settings screen in the real game, in a window (SDL's offscreen
// driver): changes are applied at once, saved, and in force again at the
// next start; reset puts the defaults back. Mesa keeps a few allocations
// to the end of a windowed run, so the leak checker is off for the child.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Helpers.h"

TEST(SettingsScreen, ChoicesAreAppliedSavedAndInForceAfterARestart) {
    const std::string dir = testsupport::MakeTempDir("settings");
    ASSERT_FALSE(dir.empty());
    // The first start chooses the quality for the machine; the player's is kept at the next.
    const std::pair<const char*, const char*> runs[] = {
        {"settings_change.tarmac", "Settings: graphics quality Low, chosen for this machine: llvmpipe"},
        {"settings_after_restart.tarmac", "Settings: graphics quality Low, as the player set it"}};
    for (const auto& [file, quality] : runs) {
        SCOPED_TRACE(file);
        std::string out;
        int code = testsupport::RunTarmac(dir, std::string("--script '") + TARMAC_TEST_DATA_DIR + "/shell/" + file + "'",
                                          out, "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0");
        ASSERT_EQ(code, 0) << out;
        EXPECT_NE(out.find("script passed"), std::string::npos) << out;
        EXPECT_NE(out.find(quality), std::string::npos) << out;
    }
    std::filesystem::remove_all(dir);
}

TEST(SettingsScreen, APreferenceSetByAScriptIsInForceAtOnce) {
    const std::string dir = testsupport::MakeTempDir("pref-language");
    ASSERT_FALSE(dir.empty());
    std::string out;
    int code = testsupport::RunTarmac(
        dir, std::string("--headless --script '") + TARMAC_TEST_DATA_DIR + "/shell/pref_language.tarmac'", out,
        "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("script passed"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

TEST(SettingsScreen, ALanguagePickedThereIsInForceOnTheScreensAlreadyOpen) {
    const std::string dir = testsupport::MakeTempDir("language-at-once");
    ASSERT_FALSE(dir.empty());
    std::string out;
    int code = testsupport::RunTarmac(
        dir, std::string("--headless --script '") + TARMAC_TEST_DATA_DIR + "/shell/language_at_once.tarmac'", out,
        "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("script passed"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

TEST(SettingsScreen, AFirstRunSpeaksTheSystemLanguageUntilThePlayerPicksOne) {
    const std::string dir = testsupport::MakeTempDir("system-language");
    ASSERT_FALSE(dir.empty());
    const std::string german = "-u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8";
    std::string out;
    EXPECT_EQ(testsupport::RunTarmac(dir, std::string("--headless --script '") + TARMAC_TEST_DATA_DIR +
                                              "/shell/system_language.tarmac'",
                                     out, german),
              0)
        << out;
    // The next start keeps the player's English under the same German locale.
    const std::string again = dir + "/again.tarmac";
    std::ofstream(again) << "scene MainMenu\nexpect text Canvas/MainPanel/PlayBtn/Label == \"PLAY\"\n";
    out.clear();
    EXPECT_EQ(testsupport::RunTarmac(dir, "--headless --script '" + again + "'", out, german), 0) << out;
    std::filesystem::remove_all(dir);
}
