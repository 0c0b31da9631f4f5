// The opponent car: back to its start pose and route whenever its level shows.
#include <gtest/gtest.h>

#include "gameplay/CarEnable.h"
#include "gameplay/PlainSceneFixture.h"
#include "platform/vehicle/AiVehicleController.h"

namespace {

class Opponent : public PlainSceneTest {
protected:
    void SetUp() override {
        PlainSceneTest::SetUp();
        Build([&](Scene& s) {
            level = s.CreateObject("Level_14");
            GameObject* o = s.CreateObject("EnemyCar", level);
            o->tag = "EnemyCar";
            opponentCar = o->AddComponent<VehicleController>();
            ai = o->AddComponent<AiVehicleController>();
            reset = o->AddComponent<CarEnable>();
            reset->GP = gp;
            reset->startpos = Vector3(10, 0, 20);
            reset->startRot = Vector3(0, 90, 0);
            // Hidden at first, so that showing the level in the test is a real change of state.
            level->SetActive(false);
        });
    }
    GameObject* level = nullptr;
    AiVehicleController* ai = nullptr;
    VehicleController* opponentCar = nullptr;
    CarEnable* reset = nullptr;
};

// Each pass first spoils the pose, waypoint and speed, then shows the level. The second pass
// proves that the reset happens on a later showing too, not just the first.
TEST_F(Opponent, ShowingTheLevelResetsPoseAndRouteAndChasesOnlyWhenAChaser) {
    for (bool chase : {false, true}) {
        SCOPED_TRACE(chase);
        reset->Chase = chase;
        // Cleared by hand, since the pass without Chase expects it to be null afterwards.
        ai->ChaseTarget = nullptr;
        ai->WaypointIndex = 5;
        opponentCar->Speed = 80;
        ai->transform().SetPosition(Vector3(-300, 2, 7));
        ai->transform().SetEulerAngles(Vector3(0, 10, 0));
        level->SetActive(true);
        // No frame runs between showing the level and these checks, so the reset must be done when
        // SetActive returns.
        Vector3 p = ai->transform().position();
        EXPECT_NEAR(glm::distance(p, Vector3(10, 0, 20)), 0.0f, 1e-4f);
        EXPECT_NEAR(ai->transform().eulerAngles().y, 90.0f, 1e-3f);
        EXPECT_EQ(ai->WaypointIndex, 0);
        EXPECT_EQ(opponentCar->Speed, 0.0f) << "it stands at its start";
        EXPECT_EQ(ai->ChaseTarget, chase ? car : nullptr);
        // Hidden again so that the next pass can show it.
        level->SetActive(false);
    }
}

}  // namespace
