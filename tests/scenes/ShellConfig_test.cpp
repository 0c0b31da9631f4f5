// assets/shell.json: the shipped file is valid; a bad field is named and
// keeps its default.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "scenes/ShellConfig.h"

namespace {

// The shipped file must pass every check in the loader, so a single log entry fails the test. The
// scene names are then checked to chain together: splash to menu, menu to garage, garage to game.
TEST(ShellConfigTest, ShippedSettingsLoadCleanly) {
    LogCapture log;
    ShellConfig c = LoadShellConfig();
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
    EXPECT_EQ(c.consent.SplashScreen, "SplashScreen");
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(c.consent.PrivacyPolicyLink.rfind("https://", 0), 0u);
    EXPECT_EQ(c.splash.NextScene, Scenes::MainMenu);
    EXPECT_GT(c.splash.WaitTime, 0.0f);
    // Play leads to the garage, the garage's modes onto the map.
    EXPECT_EQ(c.mainMenu.NextScene, Scenes::PlayerSelection);
    EXPECT_EQ(c.garage.NextScene, Scenes::GamePlay);
    EXPECT_EQ(c.garage.PreviousScene, Scenes::MainMenu);
    EXPECT_EQ(c.levelSelection.PreviousScene, Scenes::PlayerSelection);
    EXPECT_EQ(c.garage.packs[3].gems, 150);
    EXPECT_EQ(c.garage.packs[3].coins, 160000);
}

TEST(ShellConfigTest, BadFieldsAreNamedAndKeepTheirDefaults) {
    // mkdtemp overwrites the six X's in place, so tmpl holds the real folder name from the next
    // line on and path has to be built after it.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarmac-shellcfg-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string path = tmpl + "/shell.json";
    // The stream is a temporary destroyed at the semicolon, which flushes and closes the file
    // before the loader opens it.
    std::ofstream(path) << R"json({
      "Consent": {"PrivacyPolicyLink": "javascript:alert(1)", "SplashScreen": 7},
      "SplashScreen": {"NextScene": "Garage", "WaitTime": -1},
      "MainMenu": {"NextScene": "LevelSelection", "RateUsLink": "file:///etc/passwd"},
      "Garage": {"CoinsPacks": [{"gems": 5, "coins": 10}, {"gems": 0, "coins": 10}, {"gems": 1, "coins": 1}, {"gems": 1, "coins": 1}]},
      "AdService": {"FailureRate": 1.5, "VideoSeconds": "long"}
    })json";
    LogCapture log;
    ShellConfig c = LoadShellConfig(path);
    for (const char* line : {"shell.json: Consent.PrivacyPolicyLink: must be an http or https address",
                             "shell.json: Consent.SplashScreen: must be a text",
                             "shell.json: SplashScreen.NextScene: \"Garage\" is not one of",
                             "shell.json: SplashScreen.WaitTime: must be between 0 and 60",
                             "shell.json: AdService.FailureRate: must be between 0 and 1",
                             "shell.json: AdService.VideoSeconds: must be a number",
                             "shell.json: MainMenu.RateUsLink: must be an http or https address",
                             "shell.json: Garage.CoinsPacks[1].gems: must be between 1 and"})
        EXPECT_TRUE(log.Contains(line, LogLevel::Error)) << line;
    EXPECT_EQ(c.consent.PrivacyPolicyLink, "");
    EXPECT_EQ(c.consent.SplashScreen, "SplashScreen");
    EXPECT_EQ(c.splash.NextScene, Scenes::MainMenu);
    EXPECT_EQ(c.splash.WaitTime, 3.0f);
    // Rejection is per field: RateUsLink in the same MainMenu object is refused, yet NextScene
    // beside it is taken.
    EXPECT_EQ(c.mainMenu.NextScene, Scenes::LevelSelection) << "good fields still count";
    EXPECT_EQ(c.ads.failureRate, AdSettings().failureRate);
    EXPECT_EQ(c.mainMenu.RateUsLink, "") << "no button rather than a bad link";
    EXPECT_EQ(c.garage.packs[0].gems, 5);
    // Packs are counted from zero, so the entry with 0 gems is CoinsPacks[1]. Its neighbour at
    // index 0 still loads its 5 gems.
    EXPECT_EQ(c.garage.packs[1].gems, GarageConfig().packs[1].gems) << "a bad pack keeps its default";

    // Opening the file again truncates it, so nothing of the earlier JSON is left.
    std::ofstream(path) << "{ not json";
    log.Clear();
    c = LoadShellConfig(path);
    EXPECT_TRUE(log.Contains("shell.json: (file): not valid JSON", LogLevel::Error));
    // A file that can't be opened gives the defaults as well, with the error logged under that
    // file's own name.
    EXPECT_EQ(LoadShellConfig(tmpl + "/missing.json").splash.WaitTime, 3.0f);
    EXPECT_TRUE(log.Contains("missing.json: (file): ", LogLevel::Error));
    std::filesystem::remove_all(tmpl);
}

}  // namespace
