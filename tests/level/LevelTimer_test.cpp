// The level countdown: its first tick, the "mm:ss" text, the warning sound
// from 15 s left, the time-out loss with reason 0 and the lost dialog.
#include <gtest/gtest.h>

#include "gameplay/GamePlayFixture.h"

namespace {

class LevelTimer : public GamePlayTest {
protected:
    // Level 4 with the given limit, activated as the Start button would.
    void StartTimedLevel(int minutes, int seconds) {
        Open();
        Level_Data& l = gc->Levels[3];
        l.Minutes = minutes;
        l.Seconds = seconds;
        gm().CurrentLevel = 4;
        gc->ActivateLevel();
    }
    std::string TimerText() const { return gc->Game_Elements.Timer_txt->text; }
    bool Warning() const { return gc->SFX_Elements.CountDown->activeSelf(); }
    int FindFailedSfxPlays() const { return gc->FX_AudioSource->GetComponent<AudioSource>()->playCount(); }
};

TEST_F(LevelTimer, NinetySecondLevelTicksAtOnceAndIsLostOnTheNinetiethTick) {
    StartTimedLevel(1, 30);
    EXPECT_EQ(gc->LevelTime, 90.0f);
    EXPECT_TRUE(gc->Game_Elements.Timer->activeSelf());
    Frames(1);
    EXPECT_EQ(TimerText(), "01:29");
    Seconds(1.0);
    EXPECT_EQ(TimerText(), "01:28");
    Seconds(87.5);  // 88.5 s after the first tick
    EXPECT_EQ(TimerText(), "00:01");
    EXPECT_TRUE(gm().GameStatus.empty());
    Seconds(1.0);
    EXPECT_EQ(TimerText(), "00:00");
    EXPECT_EQ(gm().GameStatus, "Loose");
}

TEST_F(LevelTimer, ThirtySecondLevelWarnsFromFifteenAndShowsTheLostDialogAfterTheDelay) {
    StartTimedLevel(0, 30);
    Frames(1);
    EXPECT_EQ(TimerText(), "00:29");
    Seconds(13.5);  // 16 s left
    EXPECT_EQ(TimerText(), "00:16");
    EXPECT_FALSE(Warning());
    Seconds(1.0);
    EXPECT_EQ(TimerText(), "00:15");
    EXPECT_TRUE(Warning());
    Seconds(14.6);  // the 30th tick, 29 s after the first: 0 left
    EXPECT_EQ(TimerText(), "00:00");
    EXPECT_EQ(gm().GameStatus, "Loose");
    EXPECT_FALSE(Warning());
    // Reason 0 is on the dialog, which follows after GameLooseDelay.
    EXPECT_TRUE(gc->Game_Elements.ReasonObject->activeSelf());
    EXPECT_EQ(gc->Game_Elements.GameOverText->text, gc->States[0].Reason);
    EXPECT_EQ(gc->Game_Elements.GameOverLogo->sprite, gc->States[0].Icon);
    EXPECT_FALSE(gc->Game_Elements.LevelFailed->activeSelf());
    Seconds(gc->GameLooseDelay - 0.3);
    EXPECT_FALSE(gc->Game_Elements.LevelFailed->activeSelf());
    Seconds(0.4);
    EXPECT_TRUE(gc->Game_Elements.LevelFailed->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
    Seconds(gc->GameWinDelay + 0.1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    // Time stands still behind the dialog; no further loss is reported.
    EXPECT_EQ(log.Count("Game loose being called multiple times !"), 0);
    EXPECT_EQ(FindFailedSfxPlays(), 1);
}

TEST_F(LevelTimer, CompletingTheLastObjectiveInTheWarningHidesTheSoundAtTheNextTick) {
    StartTimedLevel(0, 30);
    Frames(1);
    Seconds(15.0);  // 14 s left
    ASSERT_EQ(TimerText(), "00:14");
    ASSERT_TRUE(Warning());
    gm().Objectives = 0;  // as the last gate's report leaves it, before the outcome
    Seconds(1.0);
    EXPECT_FALSE(Warning());
    EXPECT_EQ(TimerText(), "00:14");  // no objectives left: the clock stops
}

TEST_F(LevelTimer, PausedTimerSkipsTicksAndUntimedLevelsStartNone) {
    StartTimedLevel(0, 30);
    Frames(1);
    gm().PauseTimer();
    Seconds(3.0);
    EXPECT_EQ(TimerText(), "00:29");
    gm().ResumeTimer();
    Seconds(1.0);
    EXPECT_EQ(TimerText(), "00:28");

    gc->CancelInvoke();
    gm().CurrentLevel = 1;  // untimed
    gc->ActivateLevel();
    EXPECT_FALSE(gc->isTimerEnabled);
    EXPECT_FALSE(gc->Game_Elements.Timer->activeSelf());
    EXPECT_FALSE(gc->IsInvoking());
}

TEST_F(LevelTimer, FormatsMinutesAndSecondsWithTwoDigits) {
    const std::pair<int, const char*> cases[] = {{0, "00:00"}, {9, "00:09"}, {60, "01:00"}, {89, "01:29"},
                                                 {210, "03:30"}, {6000, "100:00"}, {-1, "00:00"}};
    for (auto [secs, text] : cases) EXPECT_EQ(Varn_GameController::FormatTime(secs), text) << secs;
}

}  // namespace
