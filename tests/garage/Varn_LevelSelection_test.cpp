// Level selection: buttons ordered by their names, playable up to the
// progress, and the choice carried into the gameplay scene.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/ui/UI.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"
#include "shell/Varn_LevelSelection.h"
#include "support/Helpers.h"

namespace {

class LevelSelectionTest : public EngineTest {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        dir = testsupport::MakeTempDir("levels");
        // The folder is set before the save and game state are reset, so whatever they read or
        // write from here on belongs to this test.
        Paths::SetDataDir(dir);
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        SaveData::Instance = std::make_unique<SaveData>();
        GameManager::Instance().Initialized = true;
        // A stand-in built in ten steps, as the real one is built in several.
        SceneManager::RegisterStaged("GamePlay", [](Scene& s, SceneBuild& build) {
            for (int i = 0; i < 10; ++i) build.Step("piece", 1, [&s, i] { s.CreateObject("Map_" + std::to_string(i)); });
        });
        SceneManager::Register("PlayerSelection", [](Scene& s) { s.CreateObject("Garage"); });
    }
    void TearDown() override {
        // The base class takes the engine down while the test's folder is still set; the folder is
        // deleted only after the state that used it has been reset.
        EngineTest::TearDown();
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        Paths::SetDataDir("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Log::SetConsoleEnabled(true);
    }
    // Ten buttons found in the order 10, 2, 1, 3, ... 9.
    void Open(bool locked, int playable, bool sequence = false) {
        Load([=, this](Scene& s) {
            GameObject* o = s.CreateObject("LevelSelection");
            sel = o->AddComponent<Varn_LevelSelection>();
            sel->Locked = locked;
            sel->PlayableLevels = playable;
            sel->LoadingSequence = sequence;
            sel->LevelsPanel = s.CreateObject("LevelsPanel");
            GameObject* row = s.CreateObject("Row", sel->LevelsPanel);
            // Buttons 1 to 4 sit directly in the panel and the rest one level down in Row, so the
            // search has to go deeper than direct children. The 10 also tells number order from
            // text order, which would put it before 2.
            for (int n : {10, 2, 1, 3, 4, 5, 6, 7, 8, 9}) s.CreateObject(std::to_string(n), n < 5 ? sel->LevelsPanel : row)->AddComponent<Button>();
            sel->LoadingScreen = s.CreateObject("LoadingScreen");
            GameObject* bar = s.CreateObject("FillBar");
            sel->FillBar = bar->AddComponent<Image>();
        });
        Frames(1);
    }
    std::string dir;
    Varn_LevelSelection* sel = nullptr;
};

TEST_F(LevelSelectionTest, ButtonsAreOrderedByTheirNamesAndLockedBeyondProgress) {
    SaveData::Instance->Level = 3;
    Open(true, 6);
    ASSERT_EQ(sel->LevelButtons.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(sel->LevelButtons[i]->gameObject()->name, std::to_string(i + 1));
        // The limit is the smaller of saved level and playable levels: 3 against 6 opens buttons 1
        // to 3.
        EXPECT_EQ(sel->LevelButtons[i]->interactable, i < 3) << i + 1;
    }
    EXPECT_FALSE(sel->LoadingScreen->activeSelf());
    // Unlocked: the first six whatever the progress.
    Open(false, 6);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(sel->LevelButtons[i]->interactable, i < 6) << i + 1;
    // Progress past the playable ones still stops at them.
    SaveData::Instance->Level = 10;
    Open(true, 6);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(sel->LevelButtons[i]->interactable, i < 6) << i + 1;
}

TEST_F(LevelSelectionTest, TheButtonNamedOneStartsLevelOneBehindTheLoadingBar) {
    SaveData::Instance->Level = 3;
    Open(true, 6, true);
    // Kept to notice when the active scene is replaced.
    Scene* s = SceneManager::GetActiveScene();
    ASSERT_TRUE(s->FindPath("LevelsPanel/2")->GetComponent<Button>()->Press());
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
    EXPECT_TRUE(GameManager::Instance().ArriveAtLevelStart);
    EXPECT_TRUE(sel->LoadingScreen->activeSelf());
    // A second choice while loading changes nothing.
    ASSERT_TRUE(s->FindPath("LevelsPanel/1")->GetComponent<Button>()->Press());
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
    // With frames of 1/60 s, 170 frames are 2.83 s, still inside the wait, and 15 more make 3.08
    // s.
    Frames(170);
    EXPECT_FLOAT_EQ(sel->FillBar->fillAmount(), 0.0f) << "the bar waits the 3 s";
    Frames(15);
    float seen = 0;
    for (int i = 0; i < 20 && SceneManager::GetActiveScene() == s; ++i) {
        // Read before the frame runs, because that frame may replace the scene and sel goes with
        // it.
        seen = std::max(seen, sel->FillBar->fillAmount());
        Frames(1);
    }
    EXPECT_GT(seen, 0.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
}

TEST_F(LevelSelectionTest, BackGoesToThePreviousScene) {
    Open(true, 6);
    sel->BackBtn();
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "PlayerSelection");
}

}  // namespace
