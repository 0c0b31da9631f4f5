// The race finish line: the first car across decides.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "gameplay/PlainSceneFixture.h"
#include "gameplay/RaceFinish.h"

namespace {

class FinishLine : public PlainSceneTest {
protected:
    // The base SetUp runs first because it resets GameManager and the save data. Build fills gp
    // before it calls this lambda, so line->GP gets the live component.
    void SetUp() override {
        PlainSceneTest::SetUp();
        Build([&](Scene& s) {
            line = s.CreateObject("FinishLine")->AddComponent<RaceFinish>();
            line->GP = gp;
            opponent = s.CreateObject("Opponent");
            opponent->tag = "EnemyCar";
        });
        // One objective is open, so a win shows as 0 and a loss leaves 1. The speed starts above
        // zero so that a stop can be seen.
        GameManager::Instance().Objectives = 1;
        vehicle->Speed = 120;
    }
    RaceFinish* line = nullptr;
    GameObject* opponent = nullptr;
};

TEST_F(FinishLine, ThePlayerFirstWins) {
    line->Entered(car);
    EXPECT_EQ(vehicle->Speed, 0.0f);
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_EQ(GameManager::Instance().GameStatus, "");
    // The whole list is compared: exactly one report, with reason 0. A second report would make
    // the list longer and fail.
    EXPECT_EQ(controller->checks, (std::vector<int>{0}));
}

TEST_F(FinishLine, TheOpponentFirstLosesEvenIfThePlayerFollows) {
    line->Entered(opponent);
    EXPECT_EQ(vehicle->Speed, 0.0f) << "the player's car stops when the opponent crosses";
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
    vehicle->Speed = 90;
    line->Entered(car);  // a moment later
    const GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.GameStatus, "Loose") << "still lost";
    EXPECT_EQ(gm.Objectives, 1) << "no win reported on top of the loss";
    EXPECT_EQ(controller->checks, (std::vector<int>{0}));
}

TEST_F(FinishLine, ALateOpponentDoesNotTurnAWinIntoALossUntilTheLineShowsAgain) {
    line->Entered(car);
    line->Entered(opponent);
    EXPECT_EQ(GameManager::Instance().GameStatus, "");
    EXPECT_EQ(controller->checks, (std::vector<int>{0}));
    // Retry: the level (and its line) is shown again and races afresh.
    line->gameObject()->SetActive(false);
    // Hiding and showing the line's object is what clears the decision, so the next car across
    // counts as the first again.
    line->gameObject()->SetActive(true);
    EXPECT_FALSE(line->decided());
    line->Entered(opponent);
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
}

TEST_F(FinishLine, OtherCarsCrossUnnoticed) {
    // This object gets no tag, unlike the car (Player) and the opponent (EnemyCar), so neither
    // outcome may fire.
    GameObject* traffic = car->scene()->CreateObject("TrafficCar");
    line->Entered(traffic);
    EXPECT_EQ(vehicle->Speed, 120.0f);
    EXPECT_TRUE(controller->checks.empty());
}

}  // namespace
