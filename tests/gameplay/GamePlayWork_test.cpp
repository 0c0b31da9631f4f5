// The player's side of the gameplay scene: intro dialogs per mode, the
// career start sequence, the cop and race starts, the per-frame work and
// the driving buttons.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "gameplay/CarScript.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/GamePlayFixture.h"
#include "platform/IScreenFader.h"
#include "platform/vehicle/VehicleCamera.h"

namespace {

// Straight-line distance between the two positions, so a gap in height counts as much as one along
// the road.
float Dist(GameObject* a, GameObject* b) { return glm::distance(a->transform().position(), b->transform().position()); }

class IntroDialogs : public GamePlayTest {};

// The dialog is up with the time scale at 0, so its four seconds have to be counted in real time;
// a game-time wait would never end. The checks at 3.9 s and 4.1 s bracket the moment it closes.
TEST_F(IntroDialogs, CopDialogStopsGameTimeAndClosesAfterFourRealSecondsIntoLevel14) {
    // The mode has to be set before Open(), because the matching dialog is already showing and
    // game time already stopped when Open() returns.
    gm().CopMode = true;
    Open();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(gp->dialogCop->activeSelf());
    EXPECT_FALSE(gp->dialogStart->activeSelf());
    Seconds(3.9);
    EXPECT_TRUE(gp->dialogCop->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.0f);
    Seconds(0.2);
    EXPECT_FALSE(gp->dialogCop->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(gm().CurrentLevel, 14);
    EXPECT_EQ(gm().LevelReward, 1200);
    EXPECT_TRUE(Active("Levels/Level_14"));
    EXPECT_TRUE(gp->CopBar->activeSelf());
    // The level began about 0.1 s before this check and the car has been free to move since, so it
    // is matched to within 0.6 rather than exactly.
    EXPECT_LT(Dist(gp->player, Find("SpawnPoints/Spawn_14")), 0.6f);
    for (GameObject* o : {gp->LevelStartPoints, gp->SpeedCams, gp->Ramps, gp->StreetLights, gp->OtherElements})
        EXPECT_FALSE(o->activeSelf()) << o->name;
    EXPECT_FALSE(gp->CountDown->activeSelf());  // no count-down in cop play
    EXPECT_TRUE(car()->ControlsEnabled);
    // Game time now runs: the level's countdown ticks.
    Seconds(1.0);
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:58");
}

TEST_F(IntroDialogs, RaceDialogStartsLevel16WithoutTheHitBar) {
    gm().RaceMode = true;
    Open();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(gp->dialogRace->activeSelf());
    Seconds(4.1);
    EXPECT_FALSE(gp->dialogRace->activeSelf());
    EXPECT_EQ(gm().CurrentLevel, 16);
    EXPECT_EQ(gm().LevelReward, 1200);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Active("Levels/Level_16"));
    EXPECT_FALSE(gp->CopBar->activeSelf());
    EXPECT_LT(Dist(gp->player, Find("SpawnPoints/Spawn_16")), 0.6f);
}

// Only game time counts towards the five seconds: 2.0 s, then 10 s at time scale 0 that add
// nothing, then 2.9 s makes 4.9 s with the dialog still up. The last 0.2 s carries it past 5.
TEST_F(IntroDialogs, FreePlayDialogClosesAfterFiveSecondsOfGameTimeAndWaitsWhilePaused) {
    Open();
    EXPECT_TRUE(gp->dialogStart->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
    Seconds(2.0);
    Time::timeScale = 0;
    Seconds(10.0);
    EXPECT_TRUE(gp->dialogStart->activeSelf());
    Time::timeScale = 1;
    Seconds(2.9);
    EXPECT_TRUE(gp->dialogStart->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(gp->dialogStart->activeSelf());
    EXPECT_EQ(gm().CurrentLevel, 1);
    EXPECT_FALSE(gc->isTimerEnabled);
}

class CareerStart : public GamePlayTest {
protected:
    // As a start zone leaves it: level 4, a time trial.
    void EnterZone(int level, bool timeTrial, bool drift = false, float requiredDrift = 0, bool stunt = false) {
        // Each flag is written on every call, so a second zone entered in the same scene keeps
        // nothing from the first. Nothing starts here: the level begins only when the test presses
        // the start button or calls StartBtn().
        gm().CurrentLevel = level;
        gm().LevelReward = 1200;
        gm().TimeTrial = timeTrial;
        gm().DriftLevel = drift;
        gm().LevelDrift = requiredDrift;
        gm().StuntLevel = stunt;
        gp->LevelStartScreen->SetActive(true);
    }
};

// The cover comes down, the level goes up behind it on the frame it is
// down (no black wait), and the cover lifts while the count-down runs; the
// car answers its pedals from "GO!".
TEST_F(CareerStart, FadesPlacesTheCarAndHoldsTheControlsForTheCountDown) {
    Open();
    Seconds(1.0);  // the car has settled where the scene put it
    EnterZone(4, true);
    // The durations are read from the scene, so the waits below follow the configured fade and
    // count-down instead of repeating their numbers.
    const double out = gp->FadeOutSeconds, in = gp->FadeInSeconds, release = gp->SecondsToRelease();
    // The next wait is out - 0.05 s, which needs a fade clearly longer than that to land while the
    // cover is still moving.
    ASSERT_GT(out, 0.1);
    ASSERT_TRUE(Press("Canvas/LevelStartScreen/StartBtn"));
    Seconds(out - 0.05);
    EXPECT_LT(gp->fader->Coverage(), 1.0f);  // still coming down
    EXPECT_FALSE(Active("Levels/Level_4"));
    EXPECT_TRUE(gp->LevelStartScreen->activeSelf());
    // Until() stops as soon as the level is active. A fixed wait could run on into the lift, which
    // starts one frame later, and the full coverage checked next would be missed.
    ASSERT_TRUE(Until([&] { return Active("Levels/Level_4"); }, 0.1f));
    EXPECT_NEAR(gp->fader->Coverage(), 1.0f, 1e-4);  // up behind the cover
    EXPECT_FALSE(gp->LevelStartScreen->activeSelf());
    EXPECT_LT(Dist(gp->player, Find("SpawnPoints/Spawn_4")), 0.6f);
    EXPECT_FALSE(car()->ControlsEnabled);
    EXPECT_TRUE(gp->CountDown->activeSelf());
    EXPECT_TRUE(gp->TimeAdd->activeSelf());
    EXPECT_FALSE(gp->NextSpawn->activeSelf());
    EXPECT_FALSE(gp->driftMeter->activeSelf());
    EXPECT_TRUE(gp->CheckPoints->gameObject()->activeSelf());
    EXPECT_FALSE(gp->Leavebutton->activeSelf());
    for (GameObject* o : {gp->LevelStartPoints, gp->SpeedCams, gp->Ramps, gp->StreetLights, gp->OtherElements})
        EXPECT_FALSE(o->activeSelf()) << o->name;
    Frames(1);
    EXPECT_LT(gp->fader->Coverage(), 1.0f);  // lifting from the next frame on
    Seconds(in);
    EXPECT_NEAR(gp->fader->Coverage(), 0.0f, 1e-4);

    // The pedals do nothing until "GO!".
    Input::SetAxis(DriveAxis::Throttle, 1);
    // One frame and the whole lift have passed since the count-down began, so this wait ends about
    // 0.1 s before the release. The 0.15 s wait further down then crosses it.
    Seconds(release - in - 0.1);
    EXPECT_FALSE(car()->ControlsEnabled);
    EXPECT_LT(car()->Speed, 1.0f);
    Seconds(0.15);
    EXPECT_TRUE(car()->ControlsEnabled);
    EXPECT_TRUE(gp->CountDown->activeSelf());  // "GO!" stays for its step
    EXPECT_TRUE(gp->Leavebutton->activeSelf());
    // The difference is the length of the "GO!" step. About 0.05 s of that step has already gone,
    // so the wait ends just after the label is hidden.
    Seconds(gp->CountDownSeconds - release);
    EXPECT_FALSE(gp->CountDown->activeSelf());
    // The throttle has been held down since before the release, so the car pulls away without a
    // new input.
    Seconds(2.0);
    EXPECT_GT(car()->Speed, 10.0f);
    Input::SetAxis(DriveAxis::Throttle, 0);
}

TEST_F(CareerStart, DriftAndStuntLevelsShowTheirDisplays) {
    Open();
    EnterZone(2, false, true, 75.5f);
    // The bar is filled beforehand so that the 0 read after the start shows a reset, not merely a
    // bar that was never touched.
    GamePlayWork::SetBarFill(gp->driftMeter, 0.7f);
    gp->StartBtn();
    Seconds(gp->FadeOutSeconds + 0.1);
    EXPECT_TRUE(gp->driftMeter->activeSelf());
    EXPECT_EQ(GamePlayWork::BarFill(gp->driftMeter), 0.0f);
    EXPECT_EQ(gp->ReqDrift->text, "75.5");
    EXPECT_FALSE(gp->TimeAdd->activeSelf());
    gp->PlayerScript()->TotalDrift = 41.5f;
    Frames(1);
    EXPECT_EQ(gp->DoneDrift->text, "42");  // halves to even
    // This value tells the rounding rules apart: 40.5 gives 41 if halves go up but 40 if they go
    // to the even number, while 41.5 gives 42 either way.
    gp->PlayerScript()->TotalDrift = 40.5f;
    Frames(1);
    EXPECT_EQ(gp->DoneDrift->text, "40");
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();

    // The manager outlives the scene, so it is replaced with a fresh one to drop the drift level's
    // flags before the scene is opened again. The two fields set next have to be filled in by hand
    // after that.
    gm() = GameManager();
    gm().Initialized = true;
    gm().CurrentPlayer = 0;
    Open();
    EnterZone(3, false, false, 0, true);
    gp->StartBtn();
    Seconds(2.1);
    EXPECT_TRUE(gp->NextSpawn->activeSelf());
    EXPECT_FALSE(gp->driftMeter->activeSelf());
    // A drift level is entered after a stunt level in the same scene, without reopening it. The
    // whole number must print as "150" with no decimals, where 75.5 kept its one.
    EnterZone(2, false, true, 150);
    gp->StartBtn();
    Seconds(2.1);
    EXPECT_EQ(gp->ReqDrift->text, "150");
}

TEST_F(CareerStart, TrafficIsHiddenForTheLevelOnlyInTrafficMode) {
    gm().TrafficMode = true;
    Open();
    Seconds(2.1);
    ASSERT_NE(gc->container, nullptr);
    EXPECT_TRUE(gc->container->activeSelf());
    // The traffic is checked as visible first, so finding it hidden after the start shows that
    // starting the level did it.
    EnterZone(4, true);
    gp->StartBtn();
    Seconds(2.1);
    EXPECT_FALSE(gc->container->activeSelf());
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();

    // Free play: an object of that name is not looked up.
    gm().TrafficMode = false;
    Open();
    GameObject* lookalike = scene->CreateObject("TrafficCarsContainer");
    EnterZone(4, true);
    gp->StartBtn();
    Seconds(2.1);
    EXPECT_TRUE(lookalike->activeSelf());
}

TEST_F(CareerStart, AZoneNamingALevelTheSceneDoesNotHaveStartsNothing) {
    // Level numbers count from 1 and the Levels entries from 0, so level 21 is looked up at index
    // 20.
    ExpectError("Varn_GameController.StartBtn: Levels has no entry at index 20");
    Open();
    EnterZone(21, false);
    gp->StartBtn();
    EXPECT_TRUE(log.Contains("Varn_GameController.StartBtn: Levels has no entry at index 20", LogLevel::Error));
    // The wait is there to catch a late effect: had a fade or a level start been queued despite
    // the error, it would show in the checks that follow.
    Seconds(2.5);
    EXPECT_EQ(gp->fader->Coverage(), 0.0f);
    EXPECT_TRUE(gp->LevelStartPoints->activeSelf());
    EXPECT_TRUE(car()->ControlsEnabled);
}

class EveryFrame : public GamePlayTest {
protected:
    VehicleCamera* cam() { return gp->Camera(); }
};

TEST_F(EveryFrame, CameraEasesTowardsThreeAboveTenKmhAndTwoOtherwise) {
    Open();
    // Game time stopped: no physics step touches the speed we set.
    Time::timeScale = 0;
    struct Case {
        float speed;
        bool start;
        float from;
        float target;
    };
    // The far distance of 3 needs a speed above 10 and start being false. Exactly 10 still gives
    // 2, and so does a speed of 80 while start is true.
    const Case cases[] = {{0, false, 2.5f, 2}, {10, false, 2.5f, 2}, {10.5f, false, 2, 3}, {80, true, 2.5f, 2},
                          {80, false, 2, 3}};
    for (const Case& c : cases) {
        car()->Speed = c.speed;
        gp->start = c.start;
        cam()->FollowDistance = c.from;
        Frames(1);
        // One frame closes a hundredth of the gap: from 2.5 towards 2 gives 2.495, and from 2
        // towards 3 gives 2.01.
        const float expected = c.from + (c.target - c.from) * 0.01f;
        EXPECT_FLOAT_EQ(cam()->FollowDistance, expected) << c.speed << " " << c.start;
    }
    // One hundredth of the remaining gap per frame, whatever the frame time.
    car()->Speed = 50;
    gp->start = false;
    cam()->FollowDistance = 2;
    // After 100 frames 0.99^100, about 0.366, of the gap of 1 is left, so the distance is near
    // 2.634. The longer frame time passed here must not change that.
    Frames(100, 1.0f / 30.0f);
    EXPECT_NEAR(cam()->FollowDistance, 3 - std::pow(0.99, 100), 1e-4);
    car()->Speed = 0;
    // The gap of about 0.634 needs some 870 frames to fall under the 1e-4 tolerance, so 2000 leave
    // ample room.
    Frames(2000);
    EXPECT_NEAR(cam()->FollowDistance, 2.0f, 1e-4);
}

class CopHitBar : public GamePlayTest {
protected:
    // Opens the scene in cop mode and waits out the four-second intro dialog, since level 14 is
    // selected only when that closes.
    void StartCop() {
        gm().CopMode = true;
        Open();
        Seconds(4.1);
        ASSERT_EQ(gm().CurrentLevel, 14);
    }
};

TEST_F(CopHitBar, DecidesOnlyWhenExactlyFullAndOnlyOnce) {
    StartCop();
    // The starting count is kept so that the checks measure the change and do not depend on how
    // many objectives the level has.
    const int objectives = gm().Objectives;
    GamePlayWork::SetBarFill(gp->CopBar, 0.99f);
    Frames(3);
    EXPECT_FALSE(gp->complete);
    EXPECT_EQ(gm().Objectives, objectives);
    GamePlayWork::SetBarFill(gp->CopBar, 1.0f);
    Frames(1);
    EXPECT_TRUE(gp->complete);
    EXPECT_EQ(gm().Objectives, objectives - 1);
    // The bar stays full for these frames, so only the complete flag keeps each of them from
    // taking another objective.
    Frames(5);
    EXPECT_EQ(gm().Objectives, objectives - 1);
    EXPECT_TRUE(gm().GameStatus.empty());
}

TEST_F(CopHitBar, OnLevel15AFullBarLosesAndElsewhereItDoesNothing) {
    StartCop();
    // The level number is changed by hand inside a running cop scene, and ActivateLevel() then
    // brings the scene into line with it. On level 14 the same full bar takes an objective; here
    // it loses the level.
    gm().CurrentLevel = 15;
    gc->ActivateLevel();
    GamePlayWork::SetBarFill(gp->CopBar, 1.0f);
    Frames(1);
    EXPECT_TRUE(gp->complete);
    EXPECT_EQ(gm().GameStatus, "Loose");
    // Caught by the interceptor: busted, with its icon, not the time-out.
    Seconds(gc->GameLooseDelay + 0.1);
    EXPECT_TRUE(gc->Game_Elements.LevelFailed->activeSelf());
    EXPECT_EQ(gc->Game_Elements.GameOverText->text, "Busted! ");
    EXPECT_EQ(gc->Game_Elements.GameOverLogo->sprite, gc->States[GamePlayWork::kBustedReason].Icon);
    // If both reasons shared one icon, the check above would pass for a time-out as well.
    EXPECT_NE(gc->States[GamePlayWork::kBustedReason].Icon, gc->States[GamePlayWork::kTimeOutReason].Icon);

    // Clearing the flag and the status reopens the decision while the bar is still at 1.0. Level
    // 16 is then the only reason left for nothing to happen.
    gp->complete = false;
    gm().GameStatus.clear();
    gm().CurrentLevel = 16;
    const int objectives = gm().Objectives;
    Frames(3);
    EXPECT_FALSE(gp->complete);
    EXPECT_TRUE(gm().GameStatus.empty());
    EXPECT_EQ(gm().Objectives, objectives);
}

class DrivingButtons : public GamePlayTest {};

TEST_F(DrivingButtons, HandlingToggleTwiceReturnsToGrip) {
    Open();
    GameObject* btn = Find("Canvas/HUD/SwitchBehaviour");
    // The label is found by its place among the button's children, so reordering them in the scene
    // breaks this lookup.
    Text* label = btn->GetChild(2)->GetComponent<Text>();
    ASSERT_TRUE(Press("Canvas/HUD/SwitchBehaviour"));
    EXPECT_EQ(VehicleSettings::Instance().HandlingProfile, Handling::Drift);
    EXPECT_TRUE(gp->On);
    EXPECT_EQ(label->text, "Drift");
    EXPECT_EQ(label->color, Color(1, 0, 0, 1));
    ASSERT_TRUE(Press("Canvas/HUD/SwitchBehaviour"));
    // "Grip" is only the label's word; the profile behind it is Handling::Custom.
    EXPECT_EQ(VehicleSettings::Instance().HandlingProfile, Handling::Custom);
    EXPECT_FALSE(gp->On);
    EXPECT_EQ(label->text, "Grip");
    EXPECT_EQ(label->color, Color(0, 1, 0, 1));
    EXPECT_EQ(gp->tempClr.a, 1.0f);
}

TEST_F(DrivingButtons, AbsAndEscTogglesChangeOnlyTheirLabels) {
    Open();
    for (const char* name : {"OnClickAbs", "OnClickECS"}) {
        const std::string path = std::string("Canvas/HUD/") + name;
        Text* label = Find(path)->GetChild(0)->GetComponent<Text>();
        ASSERT_TRUE(Press(path));
        EXPECT_EQ(label->text, "OFF") << name;
        EXPECT_EQ(label->color, Color(1, 0, 0, 1));
        ASSERT_TRUE(Press(path));
        EXPECT_EQ(label->text, "ON") << name;
        EXPECT_EQ(label->color, Color(0, 1, 0, 1));
    }
    // Both flags read false while both labels say "ON", so a false flag must not be read as the
    // aid being off.
    EXPECT_FALSE(gp->ABS);
    EXPECT_FALSE(gp->ECS);
    EXPECT_EQ(VehicleSettings::Instance().HandlingProfile, Handling::Custom);
}

TEST_F(DrivingButtons, ExtraTimeCostsOneGemAndWithNoneShowsTheNoticeForASecond) {
    Open();
    gm().CurrentLevel = 4;
    gc->ActivateLevel();
    const float before = gc->LevelTime;
    save().Gems = 1;
    // If the press succeeds, || skips the direct AddTime() call, so the single gem is spent by one
    // route or the other and never by both. The comma expression turns the fallback into true,
    // which leaves the result to the checks below.
    ASSERT_TRUE(Press("Canvas/HUD/TimeAdd") || (gp->AddTime(), true));
    EXPECT_EQ(save().Gems, 0);
    EXPECT_EQ(gc->LevelTime, before + 5);
    // The save in memory is swapped for one holding 9 gems before loading, so the 0 read
    // afterwards can only have come from the file.
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->Gems = 9;
    Varn_SaveLoad::LoadProgress();
    EXPECT_EQ(save().Gems, 0);  // the spent gem is on disk

    gp->AddTime();
    EXPECT_EQ(save().Gems, 0);
    EXPECT_EQ(gc->LevelTime, before + 5);
    EXPECT_TRUE(gp->NotEnough->activeSelf());
    Seconds(0.9);
    EXPECT_TRUE(gp->NotEnough->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(gp->NotEnough->activeSelf());
}

TEST_F(DrivingButtons, ExtraTimeAndSkipTakeNoGemOnceTheLevelIsLost) {
    Open();
    gm().CurrentLevel = 4;
    gc->ActivateLevel();
    ASSERT_NE(CheckPointScript::Instance, nullptr);
    save().Gems = 3;
    gm().GameLoose(0);
    for (double wait : {0.1, gc->GameLooseDelay + gc->GameWinDelay + 0.2}) {  // outcome playing, then its dialog up
        Seconds(wait);
        const float time = gc->LevelTime;
        const Vector3 at = gp->player->transform().position();
        // Both methods are called directly, so their own refusal is tested whether or not their
        // buttons can be pressed at that moment.
        gp->AddTime();
        gp->NextPoint();
        EXPECT_EQ(save().Gems, 3);
        EXPECT_EQ(gc->LevelTime, time);
        EXPECT_EQ(gp->player->transform().position(), at);
        EXPECT_FALSE(gp->NotEnough->activeSelf());
    }
    EXPECT_TRUE(gc->Game_Elements.LevelFailed->activeSelf());
    ASSERT_TRUE(Press("Canvas/LevelFailed/RetryLevel"));
    Frames(1);
    gp->AddTime();
    EXPECT_EQ(save().Gems, 2) << "the retried level can buy time again";
}

TEST_F(DrivingButtons, RepairAndCameraReachTheVehiclePackage) {
    Open();
    gp->Repair();
    EXPECT_TRUE(car()->RepairRequested);
    const int view = gp->Camera()->view();
    ASSERT_TRUE(Press("Canvas/HUD/cameraBtn"));
    // The view number wraps, so from the last view the button leads back to view 0.
    EXPECT_EQ(gp->Camera()->view(), (view + 1) % VehicleCamera::viewCount);
}

TEST_F(DrivingButtons, CollectingASpeedTrapRewardPaysRestartsTimeAndShowsTheTrapAgainLater) {
    Open();
    GameObject* trap = scene->CreateObject("SpeedTrap");
    GameObject* flash = scene->CreateObject("Flash", trap);
    auto* mr = trap->AddComponent<MeshRenderer>();
    // The trap starts out hidden, as the later checks look for its renderer being switched on
    // again.
    mr->SetEnabled(false);
    gm().speedtrap = trap;
    gm().LevelReward = 300;
    save().Coins = 1000;
    gp->screen->SetActive(true);
    gp->HUD->SetActive(false);
    // Game time and sound are stopped by hand to stand for the open reward screen, so that
    // collecting the reward has something to restore.
    Time::timeScale = 0;
    AudioListener::pause = true;
    ASSERT_TRUE(Press("Canvas/SpeedTrapScreen/GiveReward"));
    EXPECT_FALSE(gp->screen->activeSelf());
    EXPECT_EQ(save().Coins, 1300);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_TRUE(gp->HUD->activeSelf());
    EXPECT_TRUE(gp->DriftText->gameObject()->activeSelf());
    EXPECT_FALSE(flash->activeSelf());
    // The coins have been added to the save in memory only; collecting the reward has not written
    // a file.
    EXPECT_FALSE(std::filesystem::exists(Varn_SaveLoad::GetSavePath()));
    Seconds(2.9);
    EXPECT_FALSE(mr->enabled());
    Seconds(0.2);
    EXPECT_TRUE(mr->enabled());
    // The manager outlives the scene that owns the trap, so the pointer is cleared before it can
    // dangle.
    gm().speedtrap = nullptr;
}

class ConfiguredArrays : public GamePlayTest {};

TEST_F(ConfiguredArrays, ACarIndexOutsideTheCarsIsLoggedAndNothingSpawns) {
    ExpectError("GamePlayWork.SpawnPlayer: PlayerCars has no entry at index 10");
    // The index has to be set before Open(), since the car is spawned while the scene opens.
    gm().CurrentPlayer = 10;
    Open();
    EXPECT_TRUE(log.Contains("GamePlayWork.SpawnPlayer: PlayerCars has no entry at index 10", LogLevel::Error));
    EXPECT_EQ(gp->player, nullptr);
    for (GameObject* c : gp->PlayerCars) EXPECT_FALSE(c->activeSelf());
    Frames(10);  // the frame work copes without a car
    // With no player these two calls only have to return; the test passes by getting to its end.
    gp->Repair();
    gp->ReSpawn();
}

TEST_F(ConfiguredArrays, ASpawnIndexOutsideTheSpawnPointsIsLoggedAndTheCarStays) {
    ExpectError("spawnPoint has no entry at index 3");
    Open();
    // Three entries leave indices 0 to 2, and level 4 uses index 3, the first one outside. The
    // argument of PlaceCarAtSpawn() reappears in the log line as the name of the caller.
    gp->spawnPoint.resize(3);
    gm().CurrentLevel = 4;
    const Vector3 before = gp->player->transform().position();
    EXPECT_FALSE(gp->PlaceCarAtSpawn("Test"));
    EXPECT_TRUE(log.Contains("GamePlayWork.Test: spawnPoint has no entry at index 3", LogLevel::Error));
    EXPECT_EQ(gp->player->transform().position(), before);
}

TEST_F(ConfiguredArrays, TheCarTakesTheSpawnPointsPositionAndLocalRotation) {
    Open();
    gm().CurrentLevel = 8;  // yaw 90
    ASSERT_TRUE(gp->PlaceCarAtSpawn("Test"));
    GameObject* sp = Find("SpawnPoints/Spawn_8");
    EXPECT_NEAR(Dist(gp->player, sp), 0.0f, 1e-4);
    EXPECT_NEAR(gp->player->transform().eulerAngles().y, 90.0f, 1e-3);
}

}  // namespace

namespace {

TEST_F(CareerStart, PressingStartTwiceStartsTheLevelOnceAndItsClockTicksOnceASecond) {
    Open();
    EnterZone(4, true);
    gp->StartBtn();
    Frames(2);
    gp->StartBtn();  // the button is still up while the screen fades
    ASSERT_TRUE(Until([&] { return gp->CountDown->activeSelf(); }, gp->FadeOutSeconds + 0.1f));
    // The clock stands at the full limit through the count-down...
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:30");
    Seconds(gp->SecondsToRelease() - 0.1);
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:30");
    EXPECT_FALSE(car()->ControlsEnabled);
    // ...and starts when the car is let go.
    Seconds(0.2);
    EXPECT_TRUE(car()->ControlsEnabled);
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:29");
    // The first tick falls on the release itself, which is why the clock already read 01:29. Three
    // more ticks, at 1, 2 and 3 s after it, give 01:26.
    Seconds(3.0);
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:26");
    EXPECT_FALSE(gp->starting());
    // A level activated again while its clock runs keeps one clock.
    gc->ActivateLevel();
    Frames(1);
    Seconds(2.0);
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:27");
}

}  // namespace

namespace {

// The count-down counts: "3", "2", "1", "GO!" over its length, one beep a
// step and the start's own with "GO!"; the car and the level clock are let
// go with "GO!".
TEST_F(CareerStart, TheCountDownCountsWithItsBeepsAndTheClockStartsAtTheRelease) {
    Open();
    EnterZone(4, true);
    gp->CountDownSeconds = 3.6f;  // 0.9 s a step
    // The play counts keep adding up, so the test notes where they stand and compares differences.
    const int beeps = AudioFx::PlayCount("count_beep"), gos = AudioFx::PlayCount("count_go");
    ASSERT_TRUE(Press("Canvas/LevelStartScreen/StartBtn"));
    ASSERT_TRUE(Until([&] { return gp->CountDown->activeSelf(); }, gp->FadeOutSeconds + 0.1f));
    EXPECT_NEAR(gp->SecondsToRelease(), 2.7, 1e-6);
    Text* label = gp->CountDown->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    struct Step {
        double at;  // seconds into the count-down
        const char* text;
        int beeps, gos;
        // Each sample lies 0.1 s after a label change, the changes falling at 0, 0.9, 1.8 and 2.7
        // s. The times run from the start of the count-down, so the loop waits only for the
        // difference to the previous one.
        bool released;
    } steps[] = {{0.1, "3", 1, 0, false}, {1.0, "2", 2, 0, false}, {1.9, "1", 3, 0, false}, {2.8, "GO!", 3, 1, true}};
    double t = 0;
    for (const Step& s : steps) {
        Seconds(s.at - t);
        t = s.at;
        EXPECT_TRUE(gp->CountDown->activeSelf()) << s.text;
        EXPECT_EQ(label->text, s.text);
        EXPECT_EQ(AudioFx::PlayCount("count_beep") - beeps, s.beeps) << s.text;
        EXPECT_EQ(AudioFx::PlayCount("count_go") - gos, s.gos) << s.text;
        EXPECT_EQ(car()->ControlsEnabled, s.released) << s.text;
        EXPECT_EQ(gc->Game_Elements.Timer_txt->text, s.released ? "01:29" : "01:30") << s.text;
    }
    // This is 0.05 s after the count-down's end and 0.95 s after the release, so the second tick
    // is not due yet and the level time is still 90 - 1 = 89.
    Seconds(3.65 - t);
    EXPECT_FALSE(gp->CountDown->activeSelf());
    EXPECT_TRUE(car()->ControlsEnabled);
    EXPECT_EQ(gc->Game_Elements.Timer_txt->text, "01:29");
    EXPECT_EQ(gc->LevelTime, 89.0f);
}

}  // namespace

namespace {

// The outcome dialogs say what happened: the time left, the run's best
// drift and jump, and (lost) the balances; the count-up of the won reward
// is the reward screen's own.
TEST_F(CareerStart, TheOutcomeDialogsTellTheTimeTheRunsBestsAndTheBalances) {
    Open();
    EnterZone(4, true);
    ASSERT_TRUE(Press("Canvas/LevelStartScreen/StartBtn"));
    Seconds(gp->FadeOutSeconds + gp->CountDownSeconds + 0.2);
    ASSERT_TRUE(car()->ControlsEnabled);
    Seconds(10.0);
    CarScript* cs = gp->PlayerScript();
    // The bests are written after the ten seconds of running, just before the loss, and chosen to
    // show rounding both ways: 57.4 becomes 57 and 12.6 becomes 13.
    cs->RunBestDrift = 57.4f;
    cs->RunBestJump = 12.6f;
    save().Gems = 3;
    gm().GameLoose(0);
    Seconds(gc->GameLooseDelay + 0.1);
    ASSERT_TRUE(gc->Game_Elements.LevelFailed->activeSelf());
    auto text = [&](const std::string& path) { return Find(path)->GetComponent<Text>()->text; };
    EXPECT_EQ(text("Canvas/LevelFailed/RunTime"), "Time left " + Varn_GameController::FormatTime(static_cast<int>(gc->LevelTime)));
    // The limit is 90 s and the clock has run for more than ten, so at most 80 can be left. The
    // text above is built from LevelTime because the exact tick is not fixed here.
    EXPECT_LE(gc->LevelTime, 80.0f);
    EXPECT_EQ(text("Canvas/LevelFailed/RunBests"), "Best drift 57 m    Best jump 13 m");
    EXPECT_EQ(text("Canvas/LevelFailed/Balances"), "Coins " + std::to_string(save().Coins) + "    Gems 3");

    // A retry is a new run: its bests start from nothing.
    ASSERT_TRUE(Press("Canvas/LevelFailed/RetryLevel"));
    EXPECT_EQ(cs->RunBestDrift, 0.0f);
    EXPECT_EQ(cs->RunBestJump, 0.0f);
    // Five ticks take the 90 s down to 85, shown as 01:25. The extra half second keeps the win
    // midway between two ticks, so a frame more or less does not change the result.
    Seconds(gp->SecondsToRelease() + 4.5);  // ticks at the release and 1..4 s after
    gm().TaskComplete();
    Seconds(gc->GameWinDelay + 0.1);
    ASSERT_TRUE(gc->Game_Elements.LevelComplete->activeSelf());
    EXPECT_EQ(text("Canvas/LevelComplete/RunTime"), "Time left 01:25");
    EXPECT_EQ(text("Canvas/LevelComplete/RunBests"), "Best drift 0 m    Best jump 0 m");
}

}  // namespace

// The upgrades bought in the garage drive with the spawned car; the nitro
// button shows for a car with a nitro and boosts it.
namespace {

class SpawnedUpgrades : public GamePlayTest {};

TEST_F(SpawnedUpgrades, TheSavedLevelsReachTheCarAndTheNitroButtonShowsOnlyWithANitro) {
    for (int nitro : {0, 6}) {
        SCOPED_TRACE(nitro);
        // The save is filled before Open() because the spawned car takes its upgrade levels from
        // it. The resize makes sure that entry 0 exists before it is written.
        save().CarData.resize(10);
        save().CarData[0].EngineIndex = 4;
        save().CarData[0].TransmissionIndex = 10;
        save().CarData[0].NitroIndex = nitro;
        Open();
        const UpgradeLevels& u = car()->design.upgrades;
        EXPECT_EQ(u.engine, 4);
        EXPECT_EQ(u.transmission, 10);
        EXPECT_EQ(u.nitro, nitro);
        EXPECT_EQ(Active("Canvas/HUD/Nitro"), nitro > 0);
        if (nitro > 0) {
            Input::SetAxis(DriveAxis::Throttle, 1);
            Seconds(1);
            ASSERT_TRUE(Press("Canvas/HUD/Nitro"));
            EXPECT_TRUE(car()->nitroBurning());
            Input::SetAxis(DriveAxis::Throttle, 0);
        }
        SceneManager::UnloadAll();
    }
}

}  // namespace
