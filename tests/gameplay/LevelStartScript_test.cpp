// Level start zones: what entering and leaving copies and clears.
#include <gtest/gtest.h>

#include "gameplay/LevelStartScript.h"
#include "gameplay/PlainSceneFixture.h"

namespace {

// Checks that entering a level start zone copies its settings into the shared GameManager and
// opens the start screen, and that leaving closes the screen at once but drops the level's flags
// only about five seconds later. The first fixture builds a small scene with two zones sharing one
// screen, calls Entered and Left directly and steps frames to move the clock. The second drives
// the car through a zone of the gameplay scene, so timing and contact come from the simulation.
class StartZone : public PlainSceneTest {
protected:
    void SetUp() override {
        PlainSceneTest::SetUp();
        Build([&](Scene& s) {
            screen = s.CreateObject("LevelStartScreen");
            GameObject* title = s.CreateObject("Title", screen);
            s.CreateObject("Header", title)->AddComponent<Image>();
            s.CreateObject("Reward", screen)->AddComponent<Image>();
            s.CreateObject("Frame", screen);
            s.CreateObject("Task", screen)->AddComponent<Image>();
            // Starts hidden, so a test that finds it active knows a zone opened it.
            screen->SetActive(false);
            GameObject* zones = s.CreateObject("LevelStartPoints");
            // Created before the stunt zone, because the first test expects this one to be
            // LevelStartScript::Instance.
            drift = Zone(s, zones, 2, 800, "header_2");
            drift->DriftLevel = true;
            drift->LevelDrift = 100;
            stunt = Zone(s, zones, 3, 1000, "header_3");
            stunt->Stuntlevel = true;
            stranger = s.CreateObject("Traffic");
        });
    }
    // Sprite names follow from the level, so level 2 gets "reward_2" and "task_2"; the kind flags
    // stay at their defaults until the caller sets them.
    LevelStartScript* Zone(Scene& s, GameObject* parent, int level, int reward, const std::string& header) {
        GameObject* o = s.CreateObject("LevelStart_" + std::to_string(level), parent);
        auto* z = o->AddComponent<LevelStartScript>();
        z->LevelStartScreen = screen;
        z->Level = level;
        z->Reward = reward;
        z->header = header;
        z->reward = "reward_" + std::to_string(level);
        z->description = "task_" + std::to_string(level);
        return z;
    }
    GameObject* screen = nullptr;
    GameObject* stranger = nullptr;
    LevelStartScript *drift = nullptr, *stunt = nullptr;
};

TEST_F(StartZone, EnteringCopiesTheLevelAndShowsTheScreen) {
    EXPECT_EQ(LevelStartScript::Instance, drift) << "the first zone that woke";
    drift->Entered(stranger);
    EXPECT_FALSE(screen->activeSelf()) << "only the player's car counts";
    drift->Entered(car);
    const GameManager& gm = GameManager::Instance();
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(gm.CurrentLevel, 2);
    EXPECT_EQ(gm.LevelReward, 800);
    EXPECT_EQ(gm.LevelDrift, 100.0f);
    EXPECT_TRUE(gm.DriftLevel);
    EXPECT_FALSE(gm.StuntLevel);
    EXPECT_EQ(screen->Find("Title/Header")->GetComponent<Image>()->sprite, "header_2");
    EXPECT_EQ(screen->Find("Reward")->GetComponent<Image>()->sprite, "reward_2");
    EXPECT_EQ(screen->Find("Task")->GetComponent<Image>()->sprite, "task_2");
}

// A zone's pending clear drops only its own flags: a zone entered since
// (another, or this one again) keeps what it set.
TEST_F(StartZone, APendingClearNeverWipesTheFlagsOfAZoneEnteredSince) {
    struct Case {
        const char* what;
        LevelStartScript* next;  // entered 1 s after leaving the drift zone; none: nothing
        // The level and flags expected once every clear has come due; a clear drops flags but not
        // the level number, so "left alone" still expects 2.
        int level;
        bool drift, stunt;
    };
    const Case cases[] = {{"left alone", nullptr, 2, false, false},
                          {"another zone", stunt, 3, false, true},
                          {"the same zone again", drift, 2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drift->Entered(car);
        drift->Left(car);
        EXPECT_FALSE(screen->activeSelf());
        Frames(60);  // 1 s
        if (c.next) c.next->Entered(car);
        // With the 60 frames above this makes 305 frames, about 5.08 s at 60 a second, just past
        // the five-second delay.
        Frames(4 * 60 + 5);  // the first zone's clear comes due
        Frames(60 * 6);      // and any other clear there could be
        const GameManager& gm = GameManager::Instance();
        EXPECT_EQ(gm.CurrentLevel, c.level);
        EXPECT_EQ(gm.DriftLevel, c.drift);
        EXPECT_EQ(gm.StuntLevel, c.stunt);
        EXPECT_FALSE(gm.TimeTrial);
        EXPECT_EQ(screen->activeSelf(), c.next != nullptr);
        if (c.next) c.next->Left(car);
        // The cases share one scene, so this outlasts the clear started by the Left above;
        // otherwise it could come due during the next case.
        Frames(60 * 6);
    }
}

TEST_F(StartZone, HiddenZonesClearNothing) {
    stunt->Entered(car);
    stunt->Left(car);
    // Hiding the parent while the clear is pending must cancel it, or a running level would lose
    // its kind a few seconds in.
    stunt->gameObject()->parent()->SetActive(false);  // a level starts: zones hidden
    Frames(6 * 60);
    EXPECT_TRUE(GameManager::Instance().StuntLevel);
}

}  // namespace

// The same zone in the real scene, driven through with real physics.
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GamePlayFixture.h"

namespace {

class StartZoneDriven : public GamePlayTest {
protected:
    void TearDown() override {
        // Input is static and outlives the scene, so a held throttle or brake would carry over
        // into the next test.
        Input::Reset();
        GamePlayTest::TearDown();
    }
};

TEST_F(StartZoneDriven, DrivingThroughAZoneShowsThenHidesTheScreenAndClearsTheFlagsLater) {
    Open();
    GameObject* zone = Find("LevelStartPoints/LevelStart_2");
    ASSERT_NE(zone, nullptr);
    // 30 m short of the zone, facing it.
    GameObject* c = gp->player;
    c->transform().SetPosition(zone->transform().position() - zone->transform().forward() * 30.0f);
    c->transform().SetRotation(zone->transform().rotation());
    Input::SetAxis(DriveAxis::Throttle, 0.6f);
    ASSERT_TRUE(Until([&] { return Active("Canvas/LevelStartScreen"); }, 10));
    EXPECT_TRUE(gm().DriftLevel);
    EXPECT_EQ(gm().CurrentLevel, 2);
    EXPECT_EQ(gm().LevelReward, 1200);
    ASSERT_TRUE(Until([&] { return !Active("Canvas/LevelStartScreen"); }, 10)) << "drove out of the zone";
    // On a little, so the car does not stop at the zone's edge and roll back in.
    Seconds(1.0);
    Input::SetAxis(DriveAxis::Throttle, 0);
    Input::SetAxis(DriveAxis::Brake, 1);
    // Now 4.5 s since the screen closed, so the flag must still be set; the next second brings it
    // to 5.5 s, past the delay.
    Seconds(3.5);
    EXPECT_TRUE(gm().DriftLevel) << "cleared only 5 s after leaving";
    Seconds(1.0);
    EXPECT_FALSE(gm().DriftLevel);
    // Only the flag is dropped: the level number and its LevelDrift value stay as the zone set
    // them.
    EXPECT_EQ(gm().CurrentLevel, 2);
    EXPECT_EQ(gm().LevelDrift, 100.0f);
}

}  // namespace
