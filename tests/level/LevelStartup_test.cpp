// What the level controller does when the gameplay scene starts and when a
// level is activated; configuration gaps it reports.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/FileUtil.h"
#include "gameplay/GamePlayFixture.h"
#include "platform/AdService.h"

namespace {

using Json = nlohmann::ordered_json;

// Starts the gameplay scene through the fixture's Open(), or loads it directly, and compares the
// controller, the game manager, the save data and the captured log with what startup and
// ActivateLevel() should leave behind. Startup reads the current level, the mode flags and the
// levels file, so a test sets these, and announces the errors it provokes, before the scene opens.
// EditedLevels() supplies a changed levels file through the options given to Open(). Level numbers
// count from 1, while the Levels vector and the JSON array count from 0.
class LevelStartup : public GamePlayTest {
protected:
    // assets/levels.json changed by edit, written to the test's folder.
    GamePlaySceneOptions EditedLevels(const std::function<void(Json&)>& edit) {
        std::string text;
        // ASSERT_TRUE needs a void function, so a failed read is just recorded here; parsing the
        // empty text then throws and ends the test.
        EXPECT_TRUE(FileUtil::ReadFile(Paths::AssetPath("levels.json"), text, nullptr));
        Json doc = Json::parse(text);
        edit(doc);
        GamePlaySceneOptions o;
        o.levelsPath = dir + "/levels.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(o.levelsPath) << doc.dump(2);
        return o;
    }
};

TEST_F(LevelStartup, SceneStartClearsTheLevelStateAndPreparesTheRun) {
    GameManager& g = gm();
    // Every value reset below is first given a wrong one, so a default left by the fixture can't
    // pass for a reset.
    g.GameStatus = "Loose";
    g.LevelReward = 900;
    g.LevelDrift = 50;
    g.StuntLevel = g.DriftLevel = g.TimeTrial = true;
    g.TotalDistance = g.TotalDrift = g.TotalJump = 12;
    Time::timeScale = 0;
    AudioListener::pause = true;
    Application::targetFrameRate = 60;
    Application::vSyncCount = 1;
    Open();
    EXPECT_TRUE(g.GameStatus.empty());
    EXPECT_EQ(g.LevelReward, 0);
    EXPECT_EQ(g.LevelDrift, 0.0f);
    EXPECT_FALSE(g.StuntLevel || g.DriftLevel || g.TimeTrial);
    // One sum covers three counters: a single one left uncleared would make it 12 instead of 0.
    EXPECT_EQ(g.TotalDistance + g.TotalDrift + g.TotalJump, 0.0f);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_EQ(Application::targetFrameRate, 300);
    EXPECT_EQ(Application::vSyncCount, 0);
    // The request may still be running or already be finished at this point, so either state
    // counts.
    EXPECT_TRUE(AdService::Instance().IsLoading(3) || AdService::Instance().IsRewardedVideoReady(3));
    for (GameObject* d : {gc->Game_Elements.LevelComplete, gc->Game_Elements.FinalComplete, gc->Game_Elements.LevelFailed,
                          gc->Game_Elements.GameExit, gc->Game_Elements.LoadingScreen, gc->Game_Elements.PauseMenu,
                          gc->Game_Elements.HelpScreen})
        EXPECT_FALSE(d->activeSelf()) << d->name;
    GameObject* fx = Find("SFXController/FX_AudioSource");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(gc->FX_AudioSource, fx);
    EXPECT_EQ(gc->AudioSource_Parent, Find("SFXController"));
    EXPECT_EQ(fx->GetComponent<AudioSource>()->priority, 128);
    EXPECT_EQ(gc->currentLevel, 1);
}

TEST_F(LevelStartup, AFirstSceneOfTheRunLoadsTheProgressOnce) {
    // A progress file from an earlier run.
    save().Coins = 4321;
    Varn_SaveLoad::SaveProgress();
    // Replaces the saved data in memory, so 4321 can come back only from the file written above.
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::ResetForTesting();
    // Makes Open() act as the first scene of a run; the flag must be set again afterwards.
    gm().Initialized = false;
    Open();
    EXPECT_TRUE(gm().Initialized);
    EXPECT_EQ(save().Coins, 4321);
    EXPECT_EQ(log.Count("SavedGame.json"), 1);
}

TEST_F(LevelStartup, TrafficGeneratorRunsOnlyInTrafficModeAndItsContainerIsFoundAfterTwoSeconds) {
    Open();
    EXPECT_FALSE(gc->TrafficSpawner->activeSelf());
    Seconds(2.1);
    EXPECT_EQ(gc->container, nullptr);
    // The first scene and its registration are removed so that the second Open() starts afresh
    // with traffic mode on.
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();

    gm().TrafficMode = true;
    Open();
    EXPECT_TRUE(gc->TrafficSpawner->activeSelf());
    // 1.9 s and then 0.2 s more bracket the two-second mark: still null at 1.9, found by 2.1.
    Seconds(1.9);
    EXPECT_EQ(gc->container, nullptr);
    Seconds(0.2);
    ASSERT_NE(gc->container, nullptr);
    EXPECT_EQ(gc->container->name, "TrafficCarsContainer");
}

TEST_F(LevelStartup, ConfigurationGapsOfTheCurrentLevelAreReported) {
    ExpectError("No Rewards have been defined in the inspector !");
    gm().CurrentLevel = 4;
    Open(EditedLevels([](Json& d) {
        // Index 3 is level 4. Its second objective has an empty instruction, which the warning
        // reports as Level->4 Objective->2, both counted from 1.
        d["levels"][3]["Objectives"] = Json::array({{{"Instruction", "Go"}}, {{"Instruction", ""}}});
        d["levels"][3]["RewardLevels"] = Json::array();
        d["levels"][5]["Objectives"] = Json::array();  // not current: not checked
    }));
    EXPECT_EQ(log.Count("Please write insctruction for Level->4 Objective->2 in the inspector !", LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("No Rewards have been defined in the inspector !", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("No Objectives have been defined in the inspector !"), 0);
}

TEST_F(LevelStartup, ALevelWithoutObjectivesIsReportedAndShowsNoObjective) {
    ExpectError("No Objectives have been defined in the inspector !");
    gm().CurrentLevel = 6;
    Open(EditedLevels([](Json& d) { d["levels"][5]["Objectives"] = Json::array(); }));
    EXPECT_EQ(log.Count("No Objectives have been defined in the inspector !", LogLevel::Error), 1);
    // A marker text: if activation wrote any instruction for the empty list, it would be
    // overwritten.
    gc->Game_Elements.InstructionText->text = "before";
    gc->ActivateLevel();
    EXPECT_EQ(gc->Game_Elements.InstructionText->text, "before");
    EXPECT_EQ(gm().Objectives, 0);
}

TEST_F(LevelStartup, ItemsOfTheCurrentLevelTakeTheirSpawnPointsPose) {
    // The scene is registered by hand because the item and its spawn point must be in level 1's
    // list before the controller starts.
    SceneManager::Register("GamePlay", [this](Scene& s) {
        refs = BuildGamePlayScene(s);
        GameObject* item = s.CreateObject("Crate");
        GameObject* at = s.CreateObject("CrateSpot");
        at->transform().SetPosition({5, 1, 7});
        at->transform().SetEulerAngles({0, 90, 0});
        refs.controller->Levels[0].Items.push_back(ItemSpawner{item, at});
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("GamePlay"));
    scene = SceneManager::GetActiveScene();
    // Startup gets a frame to place the item before its pose is compared.
    Frames(1);
    GameObject* item = scene->FindPath("Crate");
    EXPECT_NEAR(glm::distance(item->transform().position(), Vector3(5, 1, 7)), 0.0f, 1e-4);
    EXPECT_NEAR(item->transform().eulerAngles().y, 90.0f, 1e-3);
}

TEST_F(LevelStartup, ActivationShowsOnlyItsOwnLevelAndArmsATwoMinuteCountdown) {
    Open();
    gm().CurrentLevel = 6;  // 2:00
    gc->ActivateLevel();
    EXPECT_EQ(gc->currentLevel, 6);
    // Level 6 has 2 minutes and 0 seconds, 2 * 60 + 0 = 120. No frame has passed since activation,
    // so no tick has shortened it yet.
    EXPECT_EQ(gc->LevelTime, 120.0f);
    EXPECT_TRUE(gc->isTimerEnabled);
    EXPECT_FALSE(gc->TimerPaused);
    for (int n = 1; n <= 17; ++n) EXPECT_EQ(Active("Levels/Level_" + std::to_string(n)), n == 6) << n;
}

TEST_F(LevelStartup, ALevelNumberOutsideTheLevelsIsLoggedAndChangesNothing) {
    // The announced text stops before the index, so it covers the errors of all three bad numbers.
    ExpectError("Varn_GameController.ActivateLevel: Levels has no entry at index");
    Open();
    // Valid numbers are 1 to 17. These give the indices -1, 17 and -4: just below, just past and
    // well below the range.
    for (int bad : {0, 18, -3}) {
        // Emptied on each pass, so the count of 1 belongs to this number alone.
        log.Clear();
        gm().CurrentLevel = bad;
        gc->ActivateLevel();
        EXPECT_EQ(log.Count("Varn_GameController.ActivateLevel: Levels has no entry at index " + std::to_string(bad - 1),
                            LogLevel::Error),
                  1)
            << bad;
        // Still the level set at startup; the rejected number must not be stored, nor a timer
        // started.
        EXPECT_EQ(gc->currentLevel, 1);
        EXPECT_FALSE(gc->IsInvoking());
    }
}

TEST_F(LevelStartup, ABrokenLevelsFileNamesTheFieldAndTheSceneStillStarts) {
    ExpectError("levels.json: levels[3].Minutes: must be a whole number");
    Open(EditedLevels([](Json& d) { d["levels"][3]["Minutes"] = "soon"; }));
    EXPECT_TRUE(log.Contains("levels.json: levels[3].Minutes: must be a whole number", LogLevel::Error));
    // Only the broken level is gone; its number keeps its place.
    ASSERT_EQ(gc->Levels.size(), 17u);
    EXPECT_EQ(gc->Levels[3].LevelObject, nullptr);
    EXPECT_NE(gc->Levels[4].LevelObject, nullptr);
    EXPECT_TRUE(gp->player != nullptr);
}

}  // namespace
