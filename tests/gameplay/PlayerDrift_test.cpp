// Drifting as a player does it, in the real scene: car 0 on the ring road's
// south straight at 75-80 km/h, keyboard-style inputs (full or nothing),
// in both handlings. A held slide is one drift of at least 40 m, pays its
// coins and leaves the car on the road.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "GamePlayFixture.h"
#include "gameplay/CarScript.h"

namespace {

// One step of a player's inputs, held for `seconds`.
struct Hold {
    float seconds, throttle, brake, steer, handbrake;
};

struct DriftRun {
    int drifts = 0;          // separate drifts (IsDrifting turning on)
    float paid = 0;          // coins the drifts paid
    int best = 0;            // the car's best drift afterwards
    Vector3 end{0, 0, 0};
    float endSpeed = 0;
    std::string trace;
};

class PlayerDrift : public GamePlayTest {
protected:
    void Drive(Handling handling, const std::vector<Hold>& moves, DriftRun& r) {
        save().CarData.resize(10);
        Open();
        Frames(1);
        if (handling == Handling::Drift) Press("**/SwitchBehaviour");  // as a player picks it
        ASSERT_EQ(VehicleSettings::Instance().HandlingProfile, handling);
        VehicleController* vc = car();
        GameObject* p = gp->player;
        // The south straight of the ring road, heading east.
        p->transform().SetPosition({-520, 0.3f, -600});
        p->transform().SetEulerAngles({0, 90, 0});
        vc->Stop();
        Frames(30);
        Input::SetAxis(DriveAxis::Throttle, 1);
        Until([&] { return vc->Speed >= 77.0f; }, 20);
        const float coins = static_cast<float>(save().Coins);
        bool was = false;
        char line[200];
        for (const Hold& m : moves) {
            Input::SetAxis(DriveAxis::Throttle, m.throttle);
            Input::SetAxis(DriveAxis::Brake, m.brake);
            Input::SetAxis(DriveAxis::Steer, m.steer);
            Input::SetAxis(DriveAxis::Handbrake, m.handbrake);
            for (int f = 0; f < static_cast<int>(m.seconds * 60 + 0.5f); ++f) {
                Frames(1);
                if (vc->IsDrifting && !was) ++r.drifts;
                was = vc->IsDrifting;
                if (f % 6 == 0) {
                    Vector3 q = p->transform().position();
                    std::snprintf(line, sizeof line, "x %.1f z %.1f  %.0f km/h  slip %.0f  held %.0f  drift %d  %.0f m\n", q.x, q.z,
                                  vc->Speed, vc->rearSlipAngle(), vc->slideAngle(), vc->IsDrifting ? 1 : 0,
                                  p->GetComponent<CarScript>()->DriftMeters);
                    r.trace += line;
                }
            }
        }
        Input::Reset();
        Frames(2);
        r.paid = static_cast<float>(save().Coins) - coins;
        r.best = save().CarData[0].BestDrift;
        r.end = p->transform().position();
        r.endSpeed = vc->Speed;
    }
};

bool OnTheRingRoadSouth(const Vector3& p) { return std::fabs(p.z + 600.0f) < 8.0f && std::fabs(p.x) < 608.0f; }

TEST_F(PlayerDrift, AHeldSlideIsOneDriftThatPaysAndEndsOnTheRoadInBothHandlings) {
    // Flick: full right with the handbrake; catch: a tap of countersteer;
    // hold: power on, keys off; out: off the power, then the brake.
    const std::vector<Hold> moves = {
        {0.35f, 1, 0, 1, 1}, {0.45f, 1, 0, -1, 0}, {2.5f, 1, 0, 0, 0}, {1.0f, 0, 0, 0, 0}, {2.0f, 0, 1, 0, 0}};
    for (Handling h : {Handling::Custom, Handling::Drift}) {
        SCOPED_TRACE(h == Handling::Drift ? "drift handling" : "grip handling");
        DriftRun r;
        Drive(h, moves, r);
        EXPECT_EQ(r.drifts, 1) << r.trace;
        EXPECT_GE(r.best, 40) << r.trace;
        EXPECT_GE(r.paid, 40.0f) << r.trace;
        EXPECT_TRUE(OnTheRingRoadSouth(r.end)) << r.end.x << " " << r.end.z << "\n" << r.trace;
        TearDown();
        SetUp();
    }
}

}  // namespace
