// Checkpoint gates: advancing the route and ending the level at the last one.
#include <gtest/gtest.h>

#include "gameplay/CheckPointScript.h"
#include "gameplay/CollisionCheck.h"
#include "gameplay/LookAtPlayer.h"
#include "gameplay/PlainSceneFixture.h"

namespace {

// Drives a three-gate route by calling each gate's Entered directly, with no physics involved. A
// gate moves the shared CheckPointScript on, and the last one also settles the outcome in
// GameManager and reports to the level controller, whose calls the tests read from
// controller->checks. Gates must be passed in order on a showing level, since showing it is what
// starts the route.
class Gates : public PlainSceneTest {
protected:
    void SetUp() override {
        PlainSceneTest::SetUp();
        Build([&](Scene& s) {
            level = s.CreateObject("Level_2");
            GameObject* route = s.CreateObject("Route_2", level);
            route->AddComponent<CheckPointScript>();
            for (int k = 1; k <= 3; ++k) {
                GameObject* anchor = s.CreateObject("Anchor_2_" + std::to_string(k), route);
                GameObject* gate = s.CreateObject("Gate_2_" + std::to_string(k), anchor);
                gate->AddComponent<LookAtPlayer>();
                gate->AddComponent<CollisionCheck>()->GP = gp;
                gates.push_back(gate);
            }
            level->SetActive(false);
        });
        // With 100 coins and a reward of 800, a gate that paid the win itself would change the
        // balance and be caught.
        SaveData::Instance->Coins = 100;
        GameManager::Instance().LevelReward = 800;
        GameManager::Instance().Objectives = 1;
        level->SetActive(true);
    }
    void Pass(int k) { gates[static_cast<size_t>(k)]->GetComponent<CollisionCheck>()->Entered(car); }
    GameObject* level = nullptr;
    std::vector<GameObject*> gates;
};

TEST_F(Gates, EachGateShowsTheNextAndCounts) {
    Pass(0);
    EXPECT_EQ(CheckPointScript::Instance->current, 1);
    EXPECT_EQ(TextOf(counter->gameObject()->GetChild(0)), "1");
    EXPECT_FALSE(gates[0]->activeSelf());
    EXPECT_TRUE(gates[1]->activeSelf());
    // The controller hears nothing until the last gate is passed.
    EXPECT_TRUE(controller->checks.empty());
}

struct LastGateCase {
    bool driftLevel;
    float meter;
    bool won;
};

TEST_F(Gates, TheLastGateWinsUnlessADriftMeterIsShort) {
    // The same meter reading of 0.99 loses on a drift level and wins elsewhere, and 1.0 is just
    // enough, so the cases pin both the flag and the threshold.
    const LastGateCase cases[] = {
        {true, 0.99f, false}, {true, 1.0f, true}, {false, 0.0f, true}, {false, 0.99f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.driftLevel) + " " + std::to_string(c.meter));
        // Hiding and showing the level restarts the route: passed gates come back, the index
        // returns to 0 and the first gate shows again.
        level->SetActive(false);
        level->SetActive(true);
        GameManager& gm = GameManager::Instance();
        // GameManager outlives each case, so a "Loose" left by the first would otherwise spoil the
        // empty status expected of the next.
        gm.GameStatus.clear();
        gm.Objectives = 1;
        gm.DriftLevel = c.driftLevel;
        controller->checks.clear();
        SaveData::Instance->Coins = 100;
        FillOf(gp->driftMeter)->SetFillAmount(c.meter);
        Pass(0);
        Pass(1);
        Pass(2);
        EXPECT_FALSE(gates[2]->activeSelf());
        // Three passes give exactly one report, on a loss as well as on a win.
        ASSERT_EQ(controller->checks.size(), 1u);
        EXPECT_EQ(controller->checks[0], 0);
        // The gate only reports; the level controller pays the win.
        EXPECT_EQ(SaveData::Instance->Coins, 100);
        if (c.won) {
            // A win uses up the single objective, 1 to 0, while a loss leaves it at 1 and sets the
            // status instead.
            EXPECT_EQ(gm.Objectives, 0);
            EXPECT_EQ(gm.GameStatus, "");
        } else {
            EXPECT_EQ(gm.GameStatus, "Loose");
            EXPECT_EQ(gm.Objectives, 1);
        }
    }
}

TEST_F(Gates, OnlyThePlayerPassesAndAGateOffTheRouteIsRefused) {
    GameObject* other = car->scene()->CreateObject("Traffic");
    gates[0]->GetComponent<CollisionCheck>()->Entered(other);
    EXPECT_EQ(CheckPointScript::Instance->current, 0);
    LogCapture log;
    // The stray gate has no route above it, so it is refused even though a route is running and
    // the player's own car enters it.
    GameObject* stray = car->scene()->CreateObject("StrayGate");
    stray->AddComponent<CollisionCheck>()->GP = gp;
    stray->GetComponent<CollisionCheck>()->Entered(car);
    EXPECT_TRUE(log.Contains("is on no running checkpoint route", LogLevel::Error));
}

}  // namespace
