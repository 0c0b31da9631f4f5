// Drift, jump and distance scoring, and what bumping into things does.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "gameplay/CarScript.h"
#include "gameplay/PlainSceneFixture.h"

namespace {

// Scores a car that is placed by hand: tests set wheel contact, speed and the drift flag
// themselves and move the car in set steps, so the expected metres are known beforehand.
class CarScoring : public PlainSceneTest {
protected:
    void SetUp() override {
        PlainSceneTest::SetUp();
        Build([&](Scene& s) {
            score = car->AddComponent<CarScript>();
            score->GP = gp;
            score->distance = TextWithChildren(s, "DriftPopup");
            score->JumpDist = TextWithChildren(s, "JumpPopup");
            score->distance->gameObject()->SetActive(false);
            score->JumpDist->gameObject()->SetActive(false);
            GameObject* light = s.CreateObject("StreetLight");
            light->tag = "Lights";
            lightBody = light->AddComponent<Rigidbody>();
            lightBody->useGravity = false;
            enemy = s.CreateObject("EnemyCar");
            enemy->tag = "EnemyCar";
        });
        Grounded(true);
        Frames(1);
    }
    void Grounded(bool on) {
        vehicle->FrontLeftWheel.SetGroundContact(on);
        vehicle->FrontRightWheel.SetGroundContact(on);
        vehicle->RearLeftWheel.SetGroundContact(on);
        vehicle->RearRightWheel.SetGroundContact(on);
    }
    // Moves the car `metres` along x in `frames` equal steps, one per frame.
    void DriveX(float metres, int frames) {
        for (int i = 0; i < frames; ++i) {
            Vector3 p = car->transform().position();
            car->transform().SetPosition(p + Vector3(metres / frames, 0, 0));
            Frames(1);
        }
    }
    // The first drifting (airborne) frame only marks where it began; from
    // the origin the test distances add up exactly.
    void StartDrift() {
        // The car goes back while not drifting, so the way back from an earlier case is not part
        // of the new drift.
        car->transform().SetPosition(Vector3(0, 0, 0));
        Frames(1);
        vehicle->IsDrifting = true;
        Frames(1);
    }
    void TakeOff() {
        car->transform().SetPosition(Vector3(0, 0, 0));
        // The grounded frame ends any earlier jump; the airborne one after it marks the origin as
        // the take-off point.
        Grounded(true);
        Frames(1);
        Grounded(false);
        Frames(1);
    }
    // Child -1 is the popup itself, which shows the metres; child 0 holds the rating and child 1
    // the coins line.
    GameObject* Popup(Text* t, int child = -1) { return child < 0 ? t->gameObject() : t->gameObject()->GetChild(child); }

    CarScript* score = nullptr;
    Rigidbody* lightBody = nullptr;
    GameObject* enemy = nullptr;
};

struct DriftCase {
    float metres;
    int coins;
    const char* rating;  // "" : the rating text was never set
};

// Pay begins above 20 m, not at it: 20.0 pays nothing and 20.4 pays 20. From there it is the
// rounded distance, so 57.5 pays 58.
TEST_F(CarScoring, DriftsPayAMetrePastTwentyWithTheirRatings) {
    const DriftCase cases[] = {
        {20.0f, 0, "Good Drift"},      {20.4f, 20, "Good Drift"},     {57.5f, 58, "Nice Drift"},
        {150.0f, 150, "Awesome Drift"}, {320.0f, 320, "Amazing Drift"},  // above 300 the 300 m rating stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        // Coins and best drift start afresh for each case; TotalDrift does not and is checked as a
        // sum at the end.
        SaveData::Instance->Coins = 0;
        SaveData::Instance->CarData[0].BestDrift = 0;
        StartDrift();
        // 20 m in 40 steps is 0.5 m a step, which a float holds exactly, so that case lands right
        // on the limit.
        DriveX(c.metres, 40);
        EXPECT_TRUE(Popup(score->distance)->activeSelf());
        EXPECT_EQ(TextOf(Popup(score->distance)), std::to_string(CarScript::RoundToInt(c.metres)));
        EXPECT_EQ(TextOf(Popup(score->distance, 0)), c.rating);
        EXPECT_EQ(Popup(score->distance, 1)->activeSelf(), c.coins > 0);
        if (c.coins > 0) {
            EXPECT_EQ(TextOf(Popup(score->distance, 1)), std::to_string(c.coins) + " Coins");
        }
        EXPECT_EQ(SaveData::Instance->Coins, 0) << "paid only when the drift ends";
        vehicle->IsDrifting = false;
        Frames(1);
        EXPECT_EQ(SaveData::Instance->Coins, c.coins);
        // The best drift is kept as rounded metres, even for the 20 m drift that paid nothing.
        EXPECT_EQ(SaveData::Instance->CarData[0].BestDrift, CarScript::RoundToInt(c.metres));
        EXPECT_FALSE(Popup(score->distance)->activeSelf());
        EXPECT_EQ(TextOf(Popup(score->distance, 1)), "0 Coins");
        EXPECT_FALSE(Popup(score->distance, 1)->activeSelf());
    }
    // Unrounded metres, 567.9 in all, with the unpaid 20 m included.
    EXPECT_NEAR(score->TotalDrift, 20.0f + 20.4f + 57.5f + 150.0f + 320.0f, 0.05f);
    EXPECT_NEAR(GameManager::Instance().TotalDrift, score->TotalDrift, 1e-3f);
}

TEST_F(CarScoring, BeforeTheGarageFilledTheCarRecordsDriftsStillPay) {
    // With no entry 0, the best drift must be skipped and not written past the end of the list,
    // while the coins are still paid.
    SaveData::Instance->CarData.clear();  // a new game that never saw the garage
    StartDrift();
    DriveX(30, 30);
    vehicle->IsDrifting = false;
    Frames(1);
    EXPECT_EQ(SaveData::Instance->Coins, 30);
    EXPECT_TRUE(SaveData::Instance->CarData.empty()) << "no best record to keep yet";
}

TEST_F(CarScoring, RoundingIsToNearestWithHalvesToEven) {
    EXPECT_EQ(CarScript::RoundToInt(20.5f), 20);
    EXPECT_EQ(CarScript::RoundToInt(21.5f), 22);
    EXPECT_EQ(CarScript::RoundToInt(57.5f), 58);
    // Too large for an int, so the result stops at the largest one.
    EXPECT_EQ(CarScript::RoundToInt(3e10f), 2147483647);
}

TEST_F(CarScoring, TheDriftMeterMovesOnlyWhenADriftEnds) {
    GameManager::Instance().LevelDrift = 100;
    Image* fill = FillOf(gp->driftMeter);
    Frames(30);  // the first idle frame sends 0 once
    StartDrift();
    DriveX(30, 30);
    // 20 frames are longer than the 0.15 s animation, so a fill begun during the drift would show.
    Frames(20);
    EXPECT_EQ(fill->fillAmount(), 0.0f) << "no movement during the drift";
    vehicle->IsDrifting = false;
    Frames(20);  // the 0.15 s fill animation
    EXPECT_NEAR(fill->fillAmount(), 0.3f, 1e-4f);
    // The meter adds drifts up: 30 + 90 is 120 of the 100 m wanted, so it stops at 1.
    StartDrift();
    DriveX(90, 30);
    vehicle->IsDrifting = false;
    Frames(20);
    EXPECT_EQ(fill->fillAmount(), 1.0f) << "clamped to a full meter";
}

TEST_F(CarScoring, JumpsShowFromFiveMetresAndPayFromTen) {
    struct JumpCase {
        float metres;
        bool popup;
        int coins;
    };
    // Both limits are exclusive: 5.0 shows no popup, and 10.0 shows one but pays nothing.
    const JumpCase cases[] = {{5.0f, false, 0}, {7.0f, true, 0}, {10.0f, true, 0}, {12.4f, true, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        SaveData::Instance->Coins = 0;
        TakeOff();
        DriveX(c.metres, 20);
        EXPECT_EQ(Popup(score->JumpDist)->activeSelf(), c.popup);
        if (c.popup) {
            EXPECT_EQ(TextOf(Popup(score->JumpDist, 0)), "Good Jump");
        }
        EXPECT_EQ(Popup(score->JumpDist, 1)->activeSelf(), c.coins > 0);
        // One wheel back on the ground lands the car.
        vehicle->RearLeftWheel.SetGroundContact(true);
        Frames(1);
        EXPECT_EQ(SaveData::Instance->Coins, c.coins);
        EXPECT_FALSE(Popup(score->JumpDist)->activeSelf());
    }
    // Not reset between cases, so the best of the four remains: 12.4 rounded. The total below
    // takes in all four jumps, paid or not: 34.4.
    EXPECT_EQ(SaveData::Instance->CarData[0].BestJump, 12);
    EXPECT_NEAR(GameManager::Instance().TotalJump, 5 + 7 + 10 + 12.4f, 0.05f);
}

TEST_F(CarScoring, AJumpIsTheStraightLineFromTakeOffAndKeepsItsLastPay) {
    TakeOff();
    DriveX(15, 15);  // out to 15 m: 15 coins computed
    DriveX(-12, 12);  // falls back to 3 m from take-off
    EXPECT_EQ(TextOf(Popup(score->JumpDist)), "3");
    Grounded(true);
    Frames(1);
    // The last airborne frame above 10 m was at 11 m on the way back.
    EXPECT_EQ(SaveData::Instance->Coins, 11);
    // The best jump takes the distance at landing, 3 m, not the furthest point reached.
    EXPECT_EQ(SaveData::Instance->CarData[0].BestJump, 3);
}

TEST_F(CarScoring, TheOdometerCountsAboveTwoKmh) {
    vehicle->Speed = 1.5f;
    DriveX(10, 10);
    EXPECT_EQ(score->meters, 0.0f);
    vehicle->Speed = 50;
    // The last counted position stayed put while the car was slow, so the first step here measures
    // 11 m; nine more steps of 1 m make 20.
    DriveX(10, 10);
    EXPECT_NEAR(score->meters, 20.0f, 1e-3f) << "the first counted step covers the slow stretch";
}

TEST_F(CarScoring, StreetLightsFallAndTheSeventhEnemyHitFillsTheBar) {
    score->HitObject(lightBody->gameObject());
    EXPECT_TRUE(lightBody->useGravity);
    Image* bar = FillOf(gp->CopBar);
    // Six hits make 0.9, so 0.15 each; a seventh would make 1.05, and the fill stops at 1.
    for (int i = 1; i <= 6; ++i) score->HitObject(enemy);
    EXPECT_LT(bar->fillAmount(), 1.0f);
    EXPECT_NEAR(bar->fillAmount(), 0.9f, 1e-5f);
    score->HitObject(enemy);
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    // Other objects do nothing.
    GameObject* wall = car->scene()->CreateObject("Wall");
    bar->SetFillAmount(0.5f);
    score->HitObject(wall);
    EXPECT_EQ(bar->fillAmount(), 0.5f);
}

}  // namespace

// Real collisions in the real scene.
#include "engine/input/Input.h"
#include "gameplay/GamePlayFixture.h"

namespace {

// Input is shared state, so it is reset before the scene is torn down and a held throttle cannot
// carry over into the next test.
class CarCollisions : public GamePlayTest {
protected:
    void TearDown() override {
        Input::Reset();
        GamePlayTest::TearDown();
    }
};

TEST_F(CarCollisions, AStreetLightHitByThePlayerFalls) {
    Open();
    GameObject* light = Find("StreetLights/StreetLight_1");
    ASSERT_NE(light, nullptr);
    auto* body = light->GetComponent<Rigidbody>();
    ASSERT_FALSE(body->useGravity);
    Seconds(1);
    EXPECT_FALSE(body->useGravity) << "a standing light stays up";
    // 25 m south of it, heading north into it.
    GameObject* c = gp->player;
    c->transform().SetPosition(light->transform().position() + Vector3(0, 0.05f, -25));
    // The identity rotation faces +Z, and the light stands 25 m that way.
    c->transform().SetRotation(Quaternion(1, 0, 0, 0));
    Input::SetAxis(DriveAxis::Throttle, 1);
    ASSERT_TRUE(Until([&] { return body->useGravity; }, 8)) << "never hit the light";
    Input::SetAxis(DriveAxis::Throttle, 0);
    Seconds(3);
    // An up.y below 0.5 means a tilt of more than 60 degrees.
    EXPECT_LT(light->transform().up().y, 0.5f) << "the light lies on the ground";
}

}  // namespace
