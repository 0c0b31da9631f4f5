// The built-in tour, end to end: the real binary, headless, no script, in a
// fresh data folder. It must pass and leave a valid progress file behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"
#include "support/Helpers.h"
#include "progress/Varn_SaveLoad.h"

namespace {

TEST(TourTest, HeadlessTourPassesAndLeavesAValidProgressFile) {
    const std::string dir = testsupport::MakeTempDir("tour");
    ASSERT_FALSE(dir.empty());
    std::string transcript;
    EXPECT_EQ(testsupport::RunTarmac(dir, "--headless", transcript), 0) << transcript;
    EXPECT_NE(transcript.find("script passed: "), std::string::npos) << transcript;
    // The walk it promises: consent, splash, main menu, garage, a won level,
    // the garage again, reset after asking, the file shown.
    for (const char* step : {"press Canvas/Consent/dialog/Yes", "New Game Creation Successful --> ",
                             "wait-until scene == MainMenu", "wait-until scene == PlayerSelection",
                             "press **/ModeScreen/ModePanel/PlayLevelFreeMode", "press **/EngineRow/EngineClick",
                             "press Canvas/MainPanel/ResetSaveData", "press **/ConfirmationScreen/Yes",
                             "--- " /* the progress file printed */})
        EXPECT_NE(transcript.find(step), std::string::npos) << step;

    const std::string path = dir + "/SavedGame.json";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no progress file in " << dir;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();

    SaveData loaded;
    std::string error;
    ASSERT_TRUE(SaveDataJson::Read(text, loaded, &error)) << error << "\n" << text;
    ASSERT_EQ(loaded.hashOfSaveData.size(), 64u);
    // The digest is that of the record's own text with an empty digest.
    SaveData::Instance = std::make_unique<SaveData>(loaded);
    EXPECT_EQ(Varn_SaveLoad::HashGenerator(Varn_SaveLoad::SaveObjectJSON()), loaded.hashOfSaveData);
    SaveData::Instance.reset();
    // The tour ends after a reset: a new game.
    EXPECT_EQ(loaded.Level, 1);
    EXPECT_EQ(loaded.Coins, 0);
    EXPECT_EQ(loaded.CarsLock, SaveData().CarsLock);

    std::filesystem::remove_all(dir);
}

}  // namespace
