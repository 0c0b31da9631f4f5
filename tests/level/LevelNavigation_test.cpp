// Retry, next level, leave, pause and back to the menus, in career, traffic,
// cop and race play.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "gameplay/CarScript.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/LevelStartScript.h"
#include "gameplay/GamePlayFixture.h"
#include "gameplay/LookAtPlayer.h"

namespace {

// Shared ground for the tests below: StartCareer, Win and Lose bring a level to a known state, and
// ExpectOpenMap and InMenu check the two places a level can be left for. Open() has to run before
// the helpers, since they reach into the scene, gc and gp. Mode flags such as CopMode are set
// before Open(), because cop and race levels then start without a Start button.
class Navigation : public GamePlayTest {
protected:
    void SetUp() override {
        GamePlayTest::SetUp();
        // One object is enough for the menu, as the tests only ask for the active scene's name.
        SceneManager::Register("MainMenu", [](Scene& s) { s.CreateObject("MenuRoot"); });
    }
    void TearDown() override {
        // Keys and axes are static state, so a throttle or Escape set by one test would carry over
        // into the next.
        Input::Reset();
        GamePlayTest::TearDown();
    }

    // Adds a two-gate route to level n (the level content gives every career
    // level one).
    CheckPointScript* AddRoute(int n) {
        // Levels counts from 0 and level numbers from 1, so level 4 is Levels[3]. As a child of
        // the level object, the route is active only while its level is.
        GameObject* route = scene->CreateObject("Route_" + std::to_string(n), gc->Levels[n - 1].LevelObject);
        auto* cps = route->AddComponent<CheckPointScript>();
        for (int k = 1; k <= 2; ++k) {
            GameObject* anchor = scene->CreateObject("Anchor_" + std::to_string(k), route);
            // The gate, not its anchor, carries LookAtPlayer. For level 4 this gives
            // Anchor_1/Gate_4_1 and Anchor_2/Gate_4_2.
            scene->CreateObject("Gate_" + std::to_string(n) + "_" + std::to_string(k), anchor)->AddComponent<LookAtPlayer>();
        }
        return cps;
    }
    // A career level started from its zone's Start button, past the count-down.
    void StartCareer(int n, bool timeTrial) {
        // The level's settings go in before StartBtn starts it. DriftLevel is left as it is, so a
        // drift test sets it beforehand. The reward is not zero, which lets ExpectOpenMap show
        // that leaving the level cleared it.
        gm().CurrentLevel = n;
        gm().TimeTrial = timeTrial;
        gm().LevelReward = 1200;
        gp->StartBtn();
        Seconds(5.7);
    }
    // A win has two steps, each GameWinDelay long: first the LevelComplete dialog appears with
    // time still running, then time stops. The extra 0.2 s carries the wait past the second step.
    // A failed ASSERT here ends only this helper, not the test that called it.
    void Win() {
        gm().TaskComplete();
        Seconds(2 * gc->GameWinDelay + 0.2);
        ASSERT_EQ(Time::timeScale, 0.0f);
    }
    // As Win, but the LevelFailed dialog comes after GameLooseDelay and time stops GameWinDelay
    // later.
    void Lose() {
        gm().GameLoose(0);
        Seconds(gc->GameLooseDelay + gc->GameWinDelay + 0.2);
        ASSERT_EQ(Time::timeScale, 0.0f);
    }
    // The state of free driving: map objects shown, level objects hidden, level flags and reward
    // cleared, time running. EXPECT with the object's name reports each wrong object instead of
    // stopping at the first.
    void ExpectOpenMap() {
        for (GameObject* o : {gp->LevelStartPoints, gp->OtherElements, gp->StreetLights, gp->SpeedCams, gp->Ramps})
            EXPECT_TRUE(o->activeSelf()) << o->name;
        for (GameObject* o : {gp->NextSpawn, gp->driftMeter, gp->CheckPoints->gameObject(), gp->TimeAdd, gp->Leavebutton,
                              gc->Game_Elements.Timer})
            EXPECT_FALSE(o->activeSelf()) << o->name;
        // A call still scheduled on gc would fire later, in the middle of free driving.
        EXPECT_FALSE(gc->IsInvoking());
        EXPECT_EQ(gm().LevelReward, 0);
        EXPECT_FALSE(gm().TimeTrial || gm().DriftLevel || gm().StuntLevel);
        EXPECT_TRUE(gm().GameStatus.empty());
        EXPECT_EQ(Time::timeScale, 1.0f);
    }
    // Needs an active scene. A scene load takes effect on a later frame, so callers run Frames(1)
    // before asking.
    bool InMenu() const { return SceneManager::GetActiveScene()->name() == "MainMenu"; }
};

// ------------------------------------------------------------ career

TEST_F(Navigation, RetryingATimedCareerLevelRestartsItsCountdownAndRoute) {
    Open();
    // A route is added only where the level has none, and before the start, so that it is in place
    // when the level opens and can become CheckPointScript::Instance.
    if (!Find("**/Level_4/Route_4")) AddRoute(4);
    StartCareer(4, true);
    CheckPointScript* route = CheckPointScript::Instance;
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->gameObject()->name, "Route_4");
    // Moves the route on by one gate; otherwise the check for 0 after the retry would hold without
    // any reset.
    route->current = 1;
    Seconds(3.0);
    Lose();
    ASSERT_TRUE(gc->Game_Elements.LevelFailed->activeSelf());
    ASSERT_TRUE(Press("Canvas/LevelFailed/RetryLevel"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(gc->Game_Elements.LevelFailed->activeSelf());
    EXPECT_TRUE(gm().GameStatus.empty());
    EXPECT_EQ(gc->LevelTime, 90.0f);
    EXPECT_EQ(CheckPointScript::Instance, route);
    EXPECT_EQ(route->current, 0);
    EXPECT_TRUE(route->checkpoints[0]->gameObject()->activeSelf());
    // Index 3 is level 4's spawn point. The car only has to be near it, not exactly on it.
    EXPECT_LT(glm::distance(gp->player->transform().position(), gp->spawnPoint[3]->transform().position()), 0.6f);
    Frames(1);
    // The retry counts down as the start did, the clock held at the limit.
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:30");
    EXPECT_FALSE(gp->PlayerVehicle()->ControlsEnabled);
    EXPECT_TRUE(gp->CountDown->activeSelf());
    // Long enough for the count-down to end and the clock to tick once: 90 s becomes 89, shown as
    // 01:29.
    Seconds(3.65);
    EXPECT_TRUE(gp->PlayerVehicle()->ControlsEnabled);
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:29");
    EXPECT_EQ(gc->Game_Elements.InstructionText->text, gc->Levels[3].Objectives[0].Instruction);
    EXPECT_EQ(gm().CurrentLevel, 4);
}

TEST_F(Navigation, RetryOfADriftLevelEmptiesAndShowsTheMeterAgain) {
    Open();
    // The first zone of the map is not a drift level; the running level is.
    ASSERT_TRUE(LevelStartScript::Instance == nullptr || !LevelStartScript::Instance->DriftLevel);
    gm().DriftLevel = true;
    gm().LevelDrift = 100;
    StartCareer(2, false);
    // A full meter, 100 of 100, so the zeros after the retry can only come from the retry.
    gp->PlayerScript()->TotalDrift = 100;
    GamePlayWork::SetBarFill(gp->driftMeter, 1.0f);
    Lose();
    gc->RetryLevel();
    EXPECT_TRUE(gp->driftMeter->activeSelf());
    EXPECT_EQ(GamePlayWork::BarFill(gp->driftMeter), 0.0f);
    EXPECT_EQ(gp->PlayerScript()->TotalDrift, 0.0f);

    // A checkpoint level's retry leaves the meter alone.
    Lose();
    // Changed between the loss and the retry, so RetryLevel sees a level without drift and has to
    // leave the hidden meter hidden.
    gm().DriftLevel = false;
    gp->driftMeter->SetActive(false);
    gc->RetryLevel();
    EXPECT_FALSE(gp->driftMeter->activeSelf());
}

TEST_F(Navigation, NextAfterACareerWinRestoresTheOpenMapAndKeepsTheLevelNumber) {
    gm().TrafficMode = true;
    Open();
    // The traffic container does not exist right after Open(), so the test waits for it before
    // starting a level.
    Seconds(2.1);
    ASSERT_NE(gc->container, nullptr);
    StartCareer(4, true);
    // Traffic is hidden during a career level, which gives the check after NextLevel something to
    // restore.
    ASSERT_FALSE(gc->container->activeSelf());
    Win();
    ASSERT_TRUE(gc->Game_Elements.LevelComplete->activeSelf());
    ASSERT_TRUE(Press("Canvas/LevelComplete/NextLevel"));
    EXPECT_FALSE(gc->Game_Elements.LevelComplete->activeSelf());
    EXPECT_FALSE(Active("Levels/Level_4"));
    ExpectOpenMap();
    EXPECT_TRUE(gc->container->activeSelf());
    EXPECT_EQ(gm().CurrentLevel, 4);
    Seconds(5.0);  // free driving goes on
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// Leaving from here has more to undo than leaving after a win: the pause has stopped time and
// audio as well.
TEST_F(Navigation, LeavingFromThePauseMenuRestoresTheMapTimeAndAudio) {
    Open();
    StartCareer(8, true);
    ASSERT_TRUE(Press("Canvas/HUD/PauseGame"));
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_TRUE(gc->Game_Elements.PauseMenu->activeSelf());
    ASSERT_TRUE(Press("Canvas/PauseMenu/LeaveChalleneg"));
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_FALSE(gc->Game_Elements.PauseMenu->activeSelf());
    EXPECT_FALSE(Active("Levels/Level_8"));
    ExpectOpenMap();
    EXPECT_EQ(gm().CurrentLevel, 8);
}

TEST_F(Navigation, TheBackKeyPausesAndResumesButNotUnderADialogThatStoppedTime) {
    // One frame with the key down, one with it up. Without the release, the second call would find
    // the key still held instead of newly pressed.
    auto back = [&] {
        Input::SetKey(KeyCode::Escape, true);
        Frames(1);
        Input::SetKey(KeyCode::Escape, false);
        Frames(1);
    };
    Open();
    StartCareer(4, true);
    back();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(gc->Game_Elements.PauseMenu->activeSelf());
    EXPECT_FALSE(Interactable("Canvas/HUD/PauseGame")) << "no second pause under the menu";
    back();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(gc->Game_Elements.PauseMenu->activeSelf());
    EXPECT_FALSE(AudioListener::pause);

    // The won dialog has stopped time: neither the button nor the key may
    // open a pause whose Resume would run the game under the dialog.
    Win();
    // Press returns false for a button that cannot be used, so the refusal itself is what is
    // checked.
    EXPECT_FALSE(Press("Canvas/HUD/PauseGame"));
    back();
    EXPECT_FALSE(gc->Game_Elements.PauseMenu->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.0f);
    ASSERT_TRUE(Press("Canvas/LevelComplete/NextLevel"));
    Frames(1);
    EXPECT_TRUE(Interactable("Canvas/HUD/PauseGame")) << "free driving can pause again";
}

TEST_F(Navigation, PauseAndResumeSwitchGameTimeAndAudio) {
    Open();
    gc->PauseGame();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(AudioListener::pause);
    // If the button cannot be pressed, Resume is called directly and the comma makes the
    // expression true. The test therefore rests on the time and audio checks that follow.
    ASSERT_TRUE(Press("Canvas/PauseMenu/Resume") || (gc->Resume(), true));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
}

// The outcome's last step stops game time; a button pressed before it must
// not leave the level or the map it restored frozen.
TEST_F(Navigation, AButtonPressedBeforeTheOutcomeEndsIsNotFrozenByIt) {
    Open();
    StartCareer(4, true);
    gm().TaskComplete();
    // Stops between the two steps of the win: the dialog is up, but time has not been stopped yet.
    Seconds(gc->GameWinDelay + 0.1);
    ASSERT_TRUE(gc->Game_Elements.LevelComplete->activeSelf());
    ASSERT_EQ(Time::timeScale, 1.0f);
    gc->NextLevel();
    // Waits beyond the moment when the win's second step would have stopped time.
    Seconds(gc->GameWinDelay + 1.0);
    EXPECT_EQ(Time::timeScale, 1.0f);

    StartCareer(4, true);
    gm().GameLoose(0);
    Seconds(gc->GameLooseDelay + 0.1);
    ASSERT_TRUE(gc->Game_Elements.LevelFailed->activeSelf());
    gc->RetryLevel();
    Seconds(gc->GameWinDelay + 1.0 + gp->SecondsToRelease());  // the retry's count-down first
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(gc->isTimerEnabled);
    // 87 s left, three ticks below the 90 s limit, so the clock really runs after the retry.
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:27");
}

// ------------------------------------------------------------ cop

TEST_F(Navigation, CopModePlays14Then15ThenLoadsTheMenu) {
    gm().CopMode = true;
    Open();
    // The opening dialog lasts four seconds, then level 14 starts by itself.
    Seconds(4.1);
    ASSERT_EQ(gm().CurrentLevel, 14);
    Win();
    ASSERT_TRUE(Press("Canvas/LevelComplete/NextLevel"));
    EXPECT_EQ(gm().CurrentLevel, 15);
    EXPECT_FALSE(Active("Levels/Level_14"));
    EXPECT_FALSE(gp->CopBar->activeSelf());
    EXPECT_EQ(GamePlayWork::BarFill(gp->CopBar), 0.0f);
    EXPECT_TRUE(gp->dialogCop->activeSelf());
    EXPECT_EQ(gp->dialogCop->GetComponent<Image>()->sprite, gp->cop2);
    EXPECT_FALSE(gc->Game_Elements.LevelComplete->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.0f);  // still stopped behind the dialog
    // 3.9 s and then 0.2 s bracket the four-second dialog. Its wait has to count although game
    // time is stopped, or level 15 would not open.
    Seconds(3.9);
    EXPECT_FALSE(Active("Levels/Level_15"));
    Seconds(0.2);
    EXPECT_TRUE(Active("Levels/Level_15"));
    EXPECT_FALSE(gp->dialogCop->activeSelf());
    EXPECT_EQ(gm().LevelReward, 1600);
    EXPECT_TRUE(gp->CopBar1->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The escape bar runs while the car moves.
    Input::SetAxis(DriveAxis::Throttle, 1);
    Seconds(4.0);
    EXPECT_GT(GamePlayWork::BarFill(gp->CopBar1), 0.0f);
    // The throttle is released before the win so that it does not stay pressed for the rest of the
    // test.
    Input::SetAxis(DriveAxis::Throttle, 0);
    Win();
    ASSERT_TRUE(Press("Canvas/LevelComplete/NextLevel"));
    EXPECT_FALSE(gm().CopMode);
    EXPECT_FALSE(gm().RaceMode);
    EXPECT_EQ(gm().LevelReward, 0);
    EXPECT_TRUE(gc->Game_Elements.LoadingScreen->activeSelf());
    // The loading screen shows at once; the menu scene becomes active a frame later.
    Frames(1);
    EXPECT_TRUE(InMenu());
}

TEST_F(Navigation, RetryingLevel14RestartsItAtOnceWithAnEmptyHitBar) {
    gm().CopMode = true;
    Open();
    Seconds(4.1);
    // A partly filled bar, so that finding it empty proves the retry reset it.
    GamePlayWork::SetBarFill(gp->CopBar, 0.45f);
    Lose();
    ASSERT_TRUE(Press("Canvas/LevelFailed/RetryLevel"));
    EXPECT_EQ(GamePlayWork::BarFill(gp->CopBar), 0.0f);
    EXPECT_FALSE(gp->complete);
    EXPECT_TRUE(Active("Levels/Level_14"));
    EXPECT_TRUE(gp->CopBar->activeSelf());
    EXPECT_EQ(gc->LevelTime, 120.0f);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(gm().GameStatus.empty());
}

TEST_F(Navigation, RetryingLevel15EmptiesBothBarsShowsTheDialogAndRestartsFourSecondsLater) {
    gm().CopMode = true;
    Open();
    Seconds(4.1);
    Win();
    gc->NextLevel();
    Seconds(4.1);
    ASSERT_EQ(gm().CurrentLevel, 15);
    // A full CopBar is itself the loss, so the test lets a frame notice it instead of calling
    // Lose().
    GamePlayWork::SetBarFill(gp->CopBar, 1.0f);  // rammed: lost
    Frames(1);
    ASSERT_EQ(gm().GameStatus, "Loose");
    // Filled after the loss, to give the retry two bars to empty.
    GamePlayWork::SetBarFill(gp->CopBar1, 0.3f);
    // The same wait as in Lose(), needed here because the bar caused the loss.
    Seconds(gc->GameLooseDelay + gc->GameWinDelay + 0.2);
    ASSERT_TRUE(Press("Canvas/LevelFailed/RetryLevel"));
    EXPECT_EQ(GamePlayWork::BarFill(gp->CopBar), 0.0f);
    EXPECT_EQ(GamePlayWork::BarFill(gp->CopBar1), 0.0f);
    EXPECT_FALSE(gp->complete);
    EXPECT_TRUE(gp->dialogCop->activeSelf());
    EXPECT_FALSE(Active("Levels/Level_15"));
    EXPECT_FALSE(gc->Game_Elements.LevelFailed->activeSelf());
    Seconds(3.9);
    EXPECT_FALSE(Active("Levels/Level_15"));
    Seconds(0.2);
    EXPECT_TRUE(Active("Levels/Level_15"));
    EXPECT_EQ(gm().LevelReward, 1600);
    EXPECT_EQ(gc->LevelTime, 139.0f);  // from the full limit; its first tick came at once
    EXPECT_TRUE(gc->IsInvoking());
}

TEST_F(Navigation, LeavingACopOrRaceLevelGoesBackToTheMenu) {
    for (bool cop : {true, false}) {
        gm().CopMode = cop;
        gm().RaceMode = !cop;
        Open();
        Seconds(4.1);
        ASSERT_TRUE(Press("Canvas/HUD/PauseGame"));
        ASSERT_TRUE(Press("Canvas/PauseMenu/LeaveChalleneg"));
        EXPECT_FALSE(gm().CopMode || gm().RaceMode);
        Frames(1);
        EXPECT_TRUE(InMenu()) << cop;
        // The second pass opens the level scene afresh, with the race flag in place of the cop
        // flag.
        SceneManager::UnloadAll();
    }
}

// ------------------------------------------------------------ race

TEST_F(Navigation, RaceModePlays16Then17ThenLoadsTheMenu) {
    gm().RaceMode = true;
    Open();
    Seconds(4.1);
    ASSERT_EQ(gm().CurrentLevel, 16);
    Win();
    ASSERT_TRUE(Press("Canvas/LevelComplete/NextLevel"));
    EXPECT_EQ(gm().CurrentLevel, 17);
    EXPECT_FALSE(Active("Levels/Level_16"));
    EXPECT_TRUE(gp->dialogRace->activeSelf());
    Seconds(4.1);
    EXPECT_TRUE(Active("Levels/Level_17"));
    EXPECT_FALSE(gp->dialogRace->activeSelf());
    EXPECT_EQ(gm().LevelReward, 1600);
    EXPECT_EQ(Time::timeScale, 1.0f);
    // Index 16 is level 17's spawn point: moving on to the next race also moves the car.
    EXPECT_LT(glm::distance(gp->player->transform().position(), gp->spawnPoint[16]->transform().position()), 0.6f);
    Win();
    ASSERT_TRUE(Press("Canvas/LevelComplete/NextLevel"));
    EXPECT_FALSE(gm().RaceMode);
    Frames(1);
    EXPECT_TRUE(InMenu());
}

TEST_F(Navigation, RetryingARaceRestartsLevel16AtOnceAndLevel17AfterItsDialog) {
    gm().RaceMode = true;
    Open();
    Seconds(4.1);
    Lose();
    // Level 16 is active straight after the call, with no wait; level 17 further down needs its
    // four-second dialog first.
    gc->RetryLevel();
    EXPECT_TRUE(Active("Levels/Level_16"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(gc->Game_Elements.LevelFailed->activeSelf());
    Win();
    gc->NextLevel();
    Seconds(4.1);
    ASSERT_EQ(gm().CurrentLevel, 17);
    Lose();
    gc->RetryLevel();
    EXPECT_TRUE(gp->dialogRace->activeSelf());
    EXPECT_FALSE(Active("Levels/Level_17"));
    Seconds(4.1);
    EXPECT_TRUE(Active("Levels/Level_17"));
    EXPECT_FALSE(gp->dialogRace->activeSelf());
}

// ------------------------------------------------------------ menus

TEST_F(Navigation, MainMenuClearsTheLevelAndModeAndLoadsThePreviousScene) {
    gm().CopMode = true;
    gm().TrafficMode = true;
    Open();
    Seconds(4.1);
    // MainMenu() goes to PreviousScene, so this must name the menu for the last check to mean
    // anything.
    ASSERT_EQ(gc->PreviousScene, Scenes::MainMenu);
    gc->MainMenu();
    EXPECT_FALSE(gm().CopMode);
    EXPECT_EQ(gm().LevelReward, 0);
    EXPECT_TRUE(gm().TrafficMode);  // the garage's choice stays
    EXPECT_TRUE(gc->Game_Elements.LoadingScreen->activeSelf());
    Frames(1);
    EXPECT_TRUE(InMenu());
}

TEST_F(Navigation, RateUsOpensTheStorePage) {
    std::string opened;
    // Catches the address instead of opening a browser; returning true reports it as opened.
    Application::SetUrlOpener([&](const std::string& url) {
        opened = url;
        return true;
    });
    Open();
    ASSERT_TRUE(Press("Canvas/PauseMenu/RateUs") || (gc->RateUs(), true));
    EXPECT_EQ(opened, gc->StoreURL);
    // rfind from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(opened.rfind("https://", 0), 0u);
    // The opener refers to the local string, so it has to be removed before the test returns.
    Application::SetUrlOpener(nullptr);
}

}  // namespace
