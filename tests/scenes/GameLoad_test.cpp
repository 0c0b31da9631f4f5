// Going from the garage to the map: the loading bar follows the real
// gameplay scene as it is built, step by step, while the garage keeps
// running, and shows full from 90 % on.
#include <gtest/gtest.h>

#include <vector>

#include "garage/Varn_PlayerSelection.h"
#include "gameplay/GamePlayFixture.h"
#include "scenes/GarageScene.h"

namespace {

class GameLoad : public GamePlayTest {};

// Reads the garage's bar after the garage's own frame work, as it is drawn.
class BarWatch : public Component {
public:
    Varn_PlayerSelection* ps = nullptr;
    std::vector<float>* bars = nullptr;
    std::vector<float>* progress = nullptr;

protected:
    // The build moves between frames, so this is the progress the bar was set from.
    void LateUpdate() override {
        if (!ps->async) return;
        bars->push_back(ps->Selection_UI.FillBar->value());
        progress->push_back(ps->async->progress());
    }
};

TEST_F(GameLoad, TheGaragesBarFollowsTheGameplaySceneBeingBuilt) {
    RegisterGarageScene();
    RegisterGamePlayScene();
    ASSERT_TRUE(SceneManager::LoadSceneNow("PlayerSelection"));
    Frames(2);
    Scene* garage = SceneManager::GetActiveScene();
    auto* ps = garage->FindObjectOfType<Varn_PlayerSelection>();
    ASSERT_TRUE(ps);
    ps->PlayLevelFreeMode();
    ASSERT_TRUE(ps->LoadingSequence == false) << "the test counts on no wait before the load";
    Slider* bar = ps->Selection_UI.FillBar;
    ASSERT_TRUE(bar);
    std::vector<float> bars, progress;
    auto* watch = garage->CreateObject("BarWatch")->AddComponent<BarWatch>();
    watch->ps = ps;
    watch->bars = &bars;
    watch->progress = &progress;
    for (int i = 0; i < 200 && SceneManager::GetActiveScene() == garage; ++i) Frames(1);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
    ASSERT_TRUE(SceneManager::GetActiveScene()->FindPath("GameController")) << "the whole scene was built";
    // Several frames of a moving bar, never going back, never full before 90 %.
    int moves = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(bars[i], bars[i - 1]) << "frame " << i;
            EXPECT_GE(progress[i], progress[i - 1]) << "frame " << i;
            moves += bars[i] > bars[i - 1];
        }
        if (bars[i] >= 1.0f) {
            EXPECT_GE(progress[i], 0.9f) << "full only from 90 %, frame " << i;
        } else {
            EXPECT_FLOAT_EQ(bars[i], progress[i]) << "the bar is the build's progress, frame " << i;
        }
    }
    EXPECT_GE(moves, 4) << "the bar moves in several steps";
    ASSERT_GE(bars.size(), 5u);
    EXPECT_LT(bars[1], 0.5f) << "it starts low";
    EXPECT_FLOAT_EQ(bars.back(), 1.0f) << "and ends full";
}

}  // namespace
