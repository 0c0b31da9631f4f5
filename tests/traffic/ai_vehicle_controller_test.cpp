// The computer driver on real physics: a closed route, a chase, a restart.
#include <cmath>
#include <vector>

#include "DrivingFixture.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "platform/vehicle/AiVehicleController.h"

namespace {

class AiDriverTest : public DrivingTest {
protected:
    // A closed route of `n` points around a rounded rectangle, anticlockwise
    // seen from above, as waypoint objects.
    void MakeLoop(Scene& s, std::vector<Transform*>& out) {
        const Vector3 pts[] = {{0, 0, 0},    {60, 0, 0},   {80, 0, 20},  {80, 0, 60},
                               {60, 0, 80},  {0, 0, 80},   {-20, 0, 60}, {-20, 0, 20}};
        for (size_t i = 0; i < std::size(pts); ++i) {
            GameObject* w = s.CreateObject("WP_" + std::to_string(i));
            w->transform().SetPosition(pts[i]);
            out.push_back(&w->transform());
        }
    }
};

TEST_F(AiDriverTest, CompletesAClosedWaypointLoopWithEitherGearbox) {
    // The player's gearbox setting is global; with the manual one the AI
    // shifts for itself.
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic gears" : "manual gears");
        VehicleSettings::Instance().AutomaticGear = automatic;
        AiVehicleController* ai = nullptr;
        std::vector<Transform*> route;
        Load([&](Scene& s) {
            MakeLoop(s, route);
            GameObject* car = Car(s, "Opponent", Vector3(-5, 0.1f, 0), 90);  // facing +x, just before WP_0
            car->tag = "EnemyCar";
            ai = car->AddComponent<AiVehicleController>();
            ai->waypoints = route;
            ai->loop = true;
        });
        // Every waypoint in order, and back round to the first: one lap.
        std::vector<float> closest(route.size(), 1e9f);
        float topSpeed = 0;
        int order = 0, topGear = 1;
        bool inOrder = true;
        auto* car = ai->GetComponent<VehicleController>();
        const bool lapped = Until([&] {
            Vector3 p = ai->transform().position();
            for (size_t i = 0; i < route.size(); ++i) closest[i] = std::min(closest[i], FlatDistance(p, route[i]->position()));
            topSpeed = std::max(topSpeed, car->Speed);
            topGear = std::max(topGear, car->gear());
            if (ai->WaypointIndex != order) {
                int expected = (order + 1) % static_cast<int>(route.size());
                inOrder &= ai->WaypointIndex == expected;
                order = ai->WaypointIndex;
            }
            return ai->lapsCompleted() >= 1;
        }, 60.0f);
        ASSERT_TRUE(lapped) << "still heading for waypoint " << ai->WaypointIndex;
        EXPECT_TRUE(inOrder);
        for (size_t i = 0; i < route.size(); ++i) EXPECT_LT(closest[i], ai->waypointRadius * 1.5f) << "waypoint " << i;
        EXPECT_GT(topSpeed, 60.0f);  // it drives, it does not crawl
        EXPECT_GE(topGear, 2);  // first gear alone tops out near 50 km/h
        EXPECT_GT(ai->transform().up().y, 0.9f);  // upright after the lap
    }
}

TEST_F(AiDriverTest, ChaserClosesOnAMovingTargetAndStopsShortOfAStandingOne) {
    AiVehicleController* ai = nullptr;
    GameObject* target = nullptr;
    Load([&](Scene& s) {
        // The quarry: a plain object moved along +z by the test, 30 km/h.
        target = s.CreateObject("Quarry");
        target->transform().SetPosition(Vector3(10, 0, 40));
        GameObject* car = Car(s, "Cop", Vector3(0, 0.1f, -40), 0);
        ai = car->AddComponent<AiVehicleController>();
        ai->ChaseTarget = target;
    });
    const float targetSpeed = 30.0f / 3.6f;
    auto gap = [&] { return FlatDistance(ai->transform().position(), target->transform().position()); };
    const float start = gap();
    engine.beginFrame = [&] { target->transform().Translate(Vector3(0, 0, targetSpeed * Time::deltaTime)); };
    ASSERT_TRUE(Until([&] { return gap() < 15.0f; }, 25.0f)) << "gap still " << gap() << " m (from " << start << ")";

    // The quarry now stands still well ahead: the chaser runs up to it at
    // speed, brakes, and stops close behind it instead of running it over.
    engine.beginFrame = nullptr;
    Vector3 here = ai->transform().position();
    target->transform().SetPosition(Vector3(here.x + 5, 0, here.z + 120));
    auto* car = ai->GetComponent<VehicleController>();
    float fastest = 0;
    for (int i = 0; i < 60 * 15; ++i) {
        engine.Step(kDt);
        fastest = std::max(fastest, car->Speed);
    }
    EXPECT_GT(fastest, 60.0f);
    EXPECT_LT(car->Speed, 3.0f);
    EXPECT_LT(gap(), ai->chaseBrakeDistance + 3.0f);
    EXPECT_GT(gap(), 1.0f);
    EXPECT_LT(ai->transform().position().z, target->transform().position().z);  // short of it, not past
}

// Counts the bumps an object takes from cars tagged "EnemyCar".
struct BumpCounter : Component {
    int bumps = 0;
    void OnCollisionEnter(Collision& c) override {
        if (c.gameObject && c.gameObject->CompareTag("EnemyCar")) ++bumps;
    }
};

TEST_F(AiDriverTest, AHunterCatchesAndBumpsAFleeingCar) {
    AiVehicleController* hunter = nullptr;
    BumpCounter* bumps = nullptr;
    Load([&](Scene& s) {
        // The quarry drives a long straight at 40 km/h.
        GameObject* quarry = Car(s, "PlayerCar_0", Vector3(0, 0.1f, 30), 0);
        quarry->tag = "Player";
        auto* runner = quarry->AddComponent<AiVehicleController>();
        runner->routePoints = {{0, 0, 600}, {0, 0, 900}};
        runner->loop = false;
        runner->cruiseSpeed = 40;
        bumps = quarry->AddComponent<BumpCounter>();
        GameObject* cop = Car(s, "Interceptor", Vector3(0, 0.1f, -20), 0);
        cop->tag = "EnemyCar";
        hunter = cop->AddComponent<AiVehicleController>();
        hunter->ChaseTarget = quarry;
    });
    ASSERT_TRUE(Until([&] { return bumps->bumps >= 2; }, 30.0f)) << "bumps " << bumps->bumps;
    EXPECT_GT(hunter->transform().up().y, 0.9f);
}

TEST_F(AiDriverTest, WritingWaypointIndexZeroRestartsTheRoute) {
    AiVehicleController* ai = nullptr;
    std::vector<Transform*> route;
    Load([&](Scene& s) {
        MakeLoop(s, route);
        GameObject* car = Car(s, "Opponent", Vector3(-5, 0.1f, 0), 90);
        ai = car->AddComponent<AiVehicleController>();
        ai->waypoints = route;
    });
    ASSERT_TRUE(Until([&] { return ai->WaypointIndex == 3; }, 40.0f));
    // The level puts the car back at its start and restarts the route.
    auto* car = ai->GetComponent<VehicleController>();
    car->Stop();
    ai->transform().SetPositionAndRotation(Vector3(-30, 0.1f, 0), Mathf::Euler(Vector3(0, 90, 0)));
    ai->WaypointIndex = 0;
    Seconds(0.5f);
    EXPECT_EQ(ai->WaypointIndex, 0);  // heads for the first point, not the fourth
    EXPECT_EQ(ai->lapsCompleted(), 0);
    ASSERT_TRUE(Until([&] { return ai->WaypointIndex == 1; }, 10.0f));
    EXPECT_LT(ai->transform().position().x, route[1]->position().x);  // on the first leg

    // An open route ends at its last point: the car stops there.
    ai->loop = false;
    ASSERT_TRUE(Until([&] { return ai->routeFinished(); }, 90.0f));
    Seconds(6);
    EXPECT_LT(car->Speed, 2.0f);
    EXPECT_LT(FlatDistance(ai->transform().position(), route.back()->position()), 25.0f);
}

TEST_F(AiDriverTest, BacksOutWhenStuckNoseInAgainstAWall) {
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic gears" : "manual gears");
        VehicleSettings::Instance().AutomaticGear = automatic;
        AiVehicleController* ai = nullptr;
        Load([&](Scene& s) {
            // A long wall right in front of the car's nose; the route runs
            // along the wall, to the car's left, so turning in hits it.
            GameObject* wall = s.CreateObject("Wall");
            wall->AddComponent<BoxCollider>()->size = Vector3(1, 3, 200);
            wall->transform().SetPosition(Vector3(3.6f, 1.5f, 50));
            std::vector<Vector3> route = {{0, 0, 40}, {0, 0, 90}};
            GameObject* car = Car(s, "Opponent", Vector3(0, 0.1f, 0), 90);  // facing the wall
            ai = car->AddComponent<AiVehicleController>();
            ai->routePoints = route;
            ai->loop = false;
        });
        ASSERT_TRUE(Until([&] { return ai->WaypointIndex == 1; }, 30.0f))
            << "at " << ai->transform().position().x << ", " << ai->transform().position().z;
        EXPECT_GE(ai->recoveries(), 1);
        EXPECT_FALSE(ai->reversing());
    }
}

}  // namespace
