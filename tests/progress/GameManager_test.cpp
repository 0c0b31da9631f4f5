/*
 * Drives GameManager through a real scene: a test loads one whose tagged object carries a
 * recording controller, calls the manager, then compares what the controller's vectors hold. The
 * manager is a single instance shared by the process, and the scene registry and console switch
 * are shared too, so the fixture restores them around each of its tests. The scene has to be
 * loaded before the manager is called, because without a tagged controller a call only logs an
 * error. The final test uses no fixture and checks the scene and reward enums alone.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "progress/GameManager.h"
#include "progress/ILevelController.h"
#include "progress/RewardTypes.h"
#include "progress/Scenes.h"
#include "progress/VarnDemo.h"

namespace {

// Stands in for the level controller and records what it is told.
class RecordingController : public Component, public ILevelController {
public:
    // Calls are appended, not overwritten, so a test can check order and count as well as the last
    // value: losses with reasons 2 and then 1 leave {2, 1}.
    void OnLevelCheck(int reasonIndex) override { checks.push_back(reasonIndex); }
    void SetTimerPaused(bool paused) override { pauses.push_back(paused); }
    std::vector<int> checks;
    std::vector<bool> pauses;
};

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        // Resetting before as well as after keeps a test independent of whatever used the shared
        // instance earlier in the process.
        GameManager::ResetForTesting();
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        // The registry outlives the loaded scenes, so a builder registered by one test would
        // otherwise still be known to the next.
        SceneManager::ClearRegistry();
        GameManager::ResetForTesting();
        Log::SetConsoleEnabled(true);
    }
    // A gameplay scene whose "GameController" object holds the controller.
    RecordingController* LoadGameplay() {
        SceneManager::Register("GamePlay", [](Scene& s) {
            s.CreateObject("Ground");
            // This name only serves the Find call below. The manager goes by the tag, and "Ground"
            // is an untagged object it has to pass over.
            GameObject* o = s.CreateObject("LevelController");
            o->tag = "GameController";
            o->AddComponent<RecordingController>();
        });
        SceneManager::LoadSceneNow("GamePlay");
        return SceneManager::GetActiveScene()->Find("LevelController")->GetComponent<RecordingController>();
    }
    GameManager& gm() { return GameManager::Instance(); }
    // Members are built before SetUp and destroyed after TearDown, so the engine and the log
    // capture are there for the whole reset and unload sequence.
    Engine engine;
    LogCapture log;
};

}  // namespace

TEST_F(GameManagerTest, StartsWithItsInitialValues) {
    GameManager& g = gm();
    EXPECT_FALSE(g.Initialized);
    EXPECT_EQ(g.CurrentLevel, 1);
    EXPECT_EQ(g.CurrentPlayer, 1);
    EXPECT_TRUE(g.GameStatus.empty());
    EXPECT_EQ(g.Objectives, 0);
    EXPECT_EQ(g.LevelReward, 0);
    EXPECT_EQ(g.LevelDrift, 0.0f);
    EXPECT_FALSE(g.StuntLevel || g.DriftLevel || g.TimeTrial);
    EXPECT_EQ(g.speedtrap, nullptr);
    EXPECT_EQ(g.TotalDistance + g.TotalDrift + g.TotalJump, 0.0f);
    EXPECT_FALSE(g.TrafficMode);
    EXPECT_TRUE(g.KM);
    EXPECT_FALSE(g.MI);
    EXPECT_TRUE(g.Auto);
    EXPECT_FALSE(g.Manual);
    EXPECT_FALSE(g.CopMode || g.RaceMode);
    EXPECT_EQ(&GameManager::Instance(), &g);  // one instance for the run

    g.CurrentLevel = 9;
    g.GameStatus = "Loose";
    GameManager::ResetForTesting();
    // The manager is fetched again instead of using g, so the check holds whether the reset
    // replaces the object or just its values.
    EXPECT_EQ(gm().CurrentLevel, 1);
    EXPECT_TRUE(gm().GameStatus.empty());
}

TEST_F(GameManagerTest, SecondLossOnlyWarns) {
    RecordingController* c = LoadGameplay();
    gm().GameLoose(2);
    EXPECT_EQ(gm().GameStatus, "Loose");
    EXPECT_EQ(c->checks, std::vector<int>{2});
    // The status left by the first loss is the latch: this call gets a warning and its reason 0
    // never reaches the controller.
    gm().GameLoose(0);
    EXPECT_EQ(c->checks, std::vector<int>{2});  // not reported twice
    EXPECT_EQ(log.Count("Game loose being called multiple times !", LogLevel::Warning), 1);
    // A retry clears the latch; the next loss reports again.
    gm().GameStatus.clear();
    gm().GameLoose(1);
    EXPECT_EQ(c->checks, (std::vector<int>{2, 1}));
}

TEST_F(GameManagerTest, TaskCompleteCountsDownToZeroAndAlwaysReports) {
    RecordingController* c = LoadGameplay();
    gm().Objectives = 2;
    gm().TaskComplete();
    EXPECT_EQ(gm().Objectives, 1);
    gm().TaskComplete();
    EXPECT_EQ(gm().Objectives, 0);
    gm().TaskComplete();  // already 0: stays 0, still judged
    EXPECT_EQ(gm().Objectives, 0);
    EXPECT_EQ(c->checks, (std::vector<int>{0, 0, 0}));
    gm().GameStatus = "Loose";
    gm().TaskComplete();  // no latch here
    EXPECT_EQ(c->checks.size(), 4u);
}

TEST_F(GameManagerTest, TimerAndDemoForwarding) {
    RecordingController* c = LoadGameplay();
    gm().PauseTimer();
    gm().ResumeTimer();
    EXPECT_EQ(c->pauses, (std::vector<bool>{true, false}));

    GameObject* o = SceneManager::GetActiveScene()->CreateObject("Buttons");
    auto* demo = o->AddComponent<VarnDemo>();
    // One objective is enough to show that the component works on the same manager: its
    // TaskComplete takes the count from 1 to 0 and reports 0, then its loss adds 3. The pause list
    // carries on from the two direct calls above.
    gm().Objectives = 1;
    demo->TaskComplete();
    demo->GameLoose(3);
    demo->PauseTimer();
    demo->ResumeTimer();
    EXPECT_EQ(gm().Objectives, 0);
    EXPECT_EQ(c->checks, (std::vector<int>{0, 3}));
    EXPECT_EQ(c->pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GameManagerTest, WithoutALevelControllerNothingHappens) {
    struct Case {
        const char* what;
        std::function<void()> build;  // empty: no scene at all
        const char* missing;
    };
    // Each row lets the lookup get one step further before it fails: no scene, then a scene
    // without the tag, then a tagged object that lacks the controller.
    const std::vector<Case> cases = {
        {"no scene", nullptr, "no scene is loaded"},
        {"no tagged object", [] { SceneManager::Register("Menu", [](Scene& s) { s.CreateObject("Canvas"); }); },
         "no active object tagged \"GameController\""},
        {"tagged object without controller",
         [] {
             SceneManager::Register("Menu", [](Scene& s) { s.CreateObject("Holder")->tag = "GameController"; });
         },
         "has no level controller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two rows use the name "Menu", and the first needs no scene at all, so what an earlier
        // row loaded must be gone.
        SceneManager::UnloadAll();
        if (c.build) {
            c.build();
            SceneManager::LoadSceneNow("Menu");
        }
        log.Clear();
        // The manager is not reset between rows. A count that stays at 2 shows that TaskComplete
        // looks for the controller before it subtracts, and clearing the log makes the four errors
        // below belong to this row alone.
        gm().Objectives = 2;
        gm().TaskComplete();
        gm().GameLoose(1);
        gm().PauseTimer();
        gm().ResumeTimer();
        EXPECT_EQ(gm().Objectives, 2);
        EXPECT_TRUE(gm().GameStatus.empty());  // the latch stays open for the real loss
        EXPECT_EQ(log.Count(c.missing, LogLevel::Error), 4);
        for (const char* op : {"TaskComplete", "GameLoose", "PauseTimer", "ResumeTimer"})
            EXPECT_TRUE(log.Contains(std::string("GameManager.") + op, LogLevel::Error)) << op;
    }
}

TEST(ScenesAndRewards, ValuesAndNames) {
    const std::pair<Scenes, const char*> table[] = {{Scenes::SplashScreen, "SplashScreen"},
                                                    {Scenes::MainMenu, "MainMenu"},
                                                    {Scenes::LevelSelection, "LevelSelection"},
                                                    {Scenes::PlayerSelection, "PlayerSelection"},
                                                    {Scenes::GamePlay, "GamePlay"}};
    // The table is in enum order, so the counter demands the values 0 to 4 without gaps.
    int value = 0;
    for (auto [scene, name] : table) {
        EXPECT_EQ(static_cast<int>(scene), value++);
        EXPECT_EQ(SceneName(scene), name);
        EXPECT_EQ(SceneFromName(name), scene);
    }
    // 5 is one past GamePlay, which is 4. An unknown value gives an empty name, and an unknown
    // name gives no value.
    EXPECT_EQ(SceneName(static_cast<Scenes>(5)), "");
    EXPECT_FALSE(SceneFromName("Garage").has_value());
    EXPECT_EQ(static_cast<int>(RewardTypes::Coins), 0);
    EXPECT_EQ(static_cast<int>(RewardTypes::Other), 1);
}
