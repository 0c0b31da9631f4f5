// The window losing the focus during play pauses the game, silences it and
// leaves it paused until the player resumes.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "gameplay/GamePlayFixture.h"

namespace {
class FocusPause : public GamePlayTest {};

TEST_F(FocusPause, LosingTheFocusPausesAndMutesUntilThePlayerResumes) {
    Open();
    Frames(10);
    ASSERT_EQ(Time::timeScale, 1.0f);
    Application::RaiseLifecycleEvent(LifecycleEvent::FocusLost);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_TRUE(gc->Game_Elements.PauseMenu->activeSelf());

    // Coming back does not resume by itself; a second loss changes nothing.
    Application::RaiseLifecycleEvent(LifecycleEvent::FocusGained);
    Application::RaiseLifecycleEvent(LifecycleEvent::FocusLost);
    Frames(30);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(gc->Game_Elements.PauseMenu->activeSelf());

    ASSERT_TRUE(Press("Canvas/PauseMenu/Resume"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
}

TEST_F(FocusPause, AFocusLossUnderADialogThatStoppedTimeOpensNoPause) {
    Open();
    gm().CurrentLevel = 4;
    gm().TimeTrial = true;
    gm().LevelReward = 1200;
    gp->StartBtn();
    Seconds(5.7);
    gm().TaskComplete();
    Seconds(2 * gc->GameWinDelay + 0.2);
    ASSERT_EQ(Time::timeScale, 0.0f);
    Application::RaiseLifecycleEvent(LifecycleEvent::FocusLost);
    EXPECT_FALSE(gc->Game_Elements.PauseMenu->activeSelf());
}

TEST_F(FocusPause, OutsidePlayAFocusLossDoesNothing) {
    Open();
    SceneManager::UnloadAll();
    Application::RaiseLifecycleEvent(LifecycleEvent::FocusLost);  // no handler left behind
    EXPECT_EQ(Time::timeScale, 1.0f);
}
}  // namespace
