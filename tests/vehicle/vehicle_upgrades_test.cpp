// The garage's upgrades on real physics: each level moves only its own part
// of the car, the engine and turbo make it quicker, the transmission
// faster at the top, and the nitro boosts while it burns and fills again.
#include <cmath>

#include "vehicle/VehicleFixture.h"

namespace {

class UpgradeTest : public VehicleFixture {
protected:
    // Seconds of full throttle from rest to `kmh`, or -1.
    float SecondsTo(VehicleController* car, float kmh, float limit = 30) {
        car->SetAiInput(1, 0, 0, 0);
        for (int f = 1; f <= static_cast<int>(limit * 60); ++f) {
            Frames(1);
            if (car->Speed >= kmh) return Seconds(f);
        }
        return -1;
    }
    VehicleController* Fitted(const UpgradeLevels& u, float x) {
        VehicleDesign d;
        d.upgrades = u;
        auto* car = Car(Vector3(x, 0.3f, -1900), d);
        Frames(60);
        return car;
    }
};

TEST_F(UpgradeTest, EachUpgradeMovesOnlyItsOwnPartOfTheCar) {
    const VehicleHandling stock = VehicleHandling::From(VehicleDesign(), Handling::Custom);
    struct Case {
        const char* what;
        int UpgradeLevels::*level;
        bool torque, turbo, grip, shift, gears, springs, nitro;
    } cases[] = {
        {"engine", &UpgradeLevels::engine, true, false, false, false, false, false, false},
        {"turbo", &UpgradeLevels::turbo, false, true, false, false, false, false, false},
        {"tires", &UpgradeLevels::tires, false, false, true, false, false, false, false},
        {"transmission", &UpgradeLevels::transmission, false, false, false, true, true, false, false},
        {"suspension", &UpgradeLevels::suspension, false, false, false, false, false, true, false},
        {"nitro", &UpgradeLevels::nitro, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleDesign d;
        d.upgrades.*c.level = UpgradeLevels::kTop;
        const VehicleHandling h = VehicleHandling::From(d, Handling::Custom);
        EXPECT_EQ(h.peakTorqueNm > stock.peakTorqueNm, c.torque);
        EXPECT_EQ(h.turboShare > 0, c.turbo);
        EXPECT_EQ(h.frontGrip > stock.frontGrip && h.rearGrip > stock.rearGrip, c.grip);
        EXPECT_EQ(h.shiftTime < stock.shiftTime, c.shift);
        EXPECT_EQ(h.gearRatios[0] > stock.gearRatios[0] && h.gearRatios[5] < stock.gearRatios[5] &&
                      h.topSpeedKmh > stock.topSpeedKmh,
                  c.gears);
        EXPECT_EQ(h.suspensionStiffness > stock.suspensionStiffness && h.rollInfluence < stock.rollInfluence, c.springs);
        EXPECT_EQ(h.nitroShare > 0, c.nitro);
        // Nothing else changes: the brakes, the steering, the gearing's
        // final drive.
        EXPECT_EQ(h.brakeForce, stock.brakeForce);
        EXPECT_EQ(h.maxSteerDeg, stock.maxSteerDeg);
        EXPECT_EQ(h.finalDrive, stock.finalDrive);
        // The garage's bars grow with it, never past 100.
        const VehicleRatings r = VehicleRatings::Of(d), s = VehicleRatings::Of(VehicleDesign());
        EXPECT_EQ(r.speed > s.speed, c.gears);
        EXPECT_EQ(r.acceleration > s.acceleration, c.torque || c.turbo);
        EXPECT_EQ(r.handling > s.handling, c.grip);
    }
    // Levels outside 0..10 are held to them.
    VehicleDesign d;
    d.upgrades.engine = 99;
    VehicleDesign top;
    top.upgrades.engine = UpgradeLevels::kTop;
    EXPECT_EQ(VehicleHandling::From(d, Handling::Custom).peakTorqueNm, VehicleHandling::From(top, Handling::Custom).peakTorqueNm);
}

TEST_F(UpgradeTest, EngineAndTurboMakeItQuickerAndTheTransmissionFasterAtTheTop) {
    Ground();
    UpgradeLevels engine, turbo, gears;
    engine.engine = turbo.turbo = gears.transmission = UpgradeLevels::kTop;
    const float stock = SecondsTo(Fitted(UpgradeLevels(), 0), 100);
    const float withEngine = SecondsTo(Fitted(engine, 10), 100);
    const float withTurbo = SecondsTo(Fitted(turbo, 20), 100);
    const float full = SecondsTo(Fitted(UpgradeLevels::Full(), 30), 100);
    ASSERT_GT(stock, 0);
    EXPECT_LT(withEngine, stock * 0.97f);
    EXPECT_LT(withTurbo, stock * 0.99f);
    EXPECT_LT(full, stock * 0.80f) << "at least a fifth quicker fully upgraded";
    EXPECT_GT(full, stock * 0.70f) << "but never a different car";
    // Flat out: the taller top gear lets the car past its stock limiter
    // once it has the power.
    auto* s = Fitted(UpgradeLevels(), 40);
    auto* u = Fitted(UpgradeLevels::Full(), 50);
    s->SetAiInput(1, 0, 0, 0);
    u->SetAiInput(1, 0, 0, 0);
    Frames(60 * 45);
    EXPECT_GT(u->Speed, s->Speed * 1.08f);
    EXPECT_LT(u->Speed, s->Speed * 1.17f);
}

TEST_F(UpgradeTest, TheNitroBoostsWhileItBurnsThenFillsAgain) {
    Ground();
    UpgradeLevels n;
    n.nitro = UpgradeLevels::kTop;
    auto* plain = Fitted(UpgradeLevels(), 0);
    EXPECT_FALSE(plain->TriggerNitro()) << "none fitted";
    auto* a = Fitted(n, 10);
    auto* b = Fitted(n, 20);
    a->SetAiInput(1, 0, 0, 0);
    b->SetAiInput(1, 0, 0, 0);
    Frames(60);
    ASSERT_TRUE(a->TriggerNitro());
    EXPECT_FALSE(a->TriggerNitro()) << "one boost at a time";
    Frames(60 * 2);
    EXPECT_TRUE(a->nitroBurning());
    EXPECT_GT(a->Speed, b->Speed + 3.0f) << "the boost pushes";
    Frames(60 * 1 + 10);  // the 3 s bottle is empty
    EXPECT_FALSE(a->nitroBurning());
    EXPECT_LT(a->nitroCharge(), 0.02f);
    EXPECT_FALSE(a->TriggerNitro()) << "an empty bottle";
    Frames(60 * 4);  // a quarter of the 15 s refill
    EXPECT_GT(a->nitroCharge(), 0.25f);
    EXPECT_TRUE(a->TriggerNitro());
}

}  // namespace
