// What a car shows of its state: smoke and skid marks where the tyres
// slide, smoke from the hood and the damage on the dashboard once it is
// hurt, gone again after a repair.
#include "vehicle/VehicleFixture.h"
#include "engine/ui/UI.h"
#include "platform/vehicle/CarEffects.h"
#include "platform/vehicle/DamageGauge.h"

namespace {

class CarEffectsTest : public VehicleFixture {};

TEST_F(CarEffectsTest, SlidingTyresSmokeAndMarkTheRoadStraightDrivingDoesNot) {
    Ground();
    auto* car = Car();
    // The effects are not added by the test; they have to come with the car, so a null here ends
    // the test before fx is used.
    auto* fx = car->GetComponent<CarEffects>();
    ASSERT_NE(fx, nullptr) << "the factory gives every car its effects";
    car->SetAiInput(1, 0, 0, 0);
    // The arguments of SetAiInput are throttle, brake, steer and handbrake. The run stops at 75 or
    // after 480 frames, and both counters must still be 0 over all of it.
    for (int f = 0; f < 60 * 8 && car->Speed < 75; ++f) Frames(1);
    EXPECT_EQ(fx->skidSegments(), 0);
    EXPECT_EQ(fx->tyrePuffsMade(), 0);
    car->SetAiInput(0.5f, 0, 1, 1);  // a handbrake turn
    Frames(60);
    EXPECT_GT(fx->skidSegments(), 10);
    EXPECT_GT(fx->tyrePuffsMade(), 10);
    EXPECT_GT(fx->livePuffs(), 0);
    // Only the brake is on now. The four seconds must be long enough for the last puff to fade,
    // while the skid segments made in the turn stay counted.
    car->SetAiInput(0, 1, 0, 0);
    Frames(60 * 4);
    EXPECT_EQ(fx->livePuffs(), 0) << "smoke clears";
    EXPECT_GT(fx->skidSegments(), 10) << "marks stay";
}

TEST_F(CarEffectsTest, ABadlyDamagedCarSmokesFromTheHoodAndSaysSoUntilRepaired) {
    Ground();
    GameObject* wall = scene->CreateObject("Wall");
    wall->transform().SetPosition(Vector3(0, 1.5f, 60));
    wall->AddComponent<BoxCollider>()->size = Vector3(20, 3, 1);
    auto* car = Car();
    auto* fx = car->GetComponent<CarEffects>();
    GameObject* hud = scene->CreateObject("HUD");
    auto* gauge = hud->AddComponent<DamageGauge>();
    gauge->car = [car] { return car; };
    gauge->repairLabel = scene->CreateObject("Label", hud)->AddComponent<Text>();
    gauge->warning = scene->CreateObject("DamageWarning", hud);
    gauge->warningText = gauge->warning->AddComponent<Text>();
    // The gauge needs a frame to write its texts for the unhurt car before they are read.
    Frames(1);
    EXPECT_EQ(gauge->repairLabel->text, "Repair");
    EXPECT_FALSE(gauge->warning->activeSelf());

    car->SetAiInput(1, 0, 0, 0);
    for (int f = 0; f < 60 * 10 && car->damage() < 40; ++f) Frames(1);
    ASSERT_GE(car->damage(), 40.0f) << "the crash hurt it";
    car->SetAiInput(0, 0, 0, 1);
    Frames(60);
    // The figure is taken after the 60 frames, not at the crash, because further contact can still
    // raise the damage. It is rounded to the nearest whole, so 42.6 shows as 43%.
    const int percent = static_cast<int>(std::lround(car->damage()));
    EXPECT_EQ(gauge->repairLabel->text, "Repair " + std::to_string(percent) + "%");
    EXPECT_TRUE(gauge->warning->activeSelf());
    EXPECT_EQ(gauge->warningText->text, "Damaged " + std::to_string(percent) + "%");
    EXPECT_GT(fx->hoodPuffsMade(), 3);

    car->RepairRequested = true;
    Frames(2);
    // hoodPuffsMade is a running total that a repair does not reset, so the check is that it stops
    // growing, not that it is 0.
    const int made = fx->hoodPuffsMade();
    Frames(60);
    EXPECT_EQ(fx->hoodPuffsMade(), made) << "a repaired car stops smoking";
    EXPECT_EQ(gauge->repairLabel->text, "Repair");
    EXPECT_FALSE(gauge->warning->activeSelf());
}

}  // namespace
