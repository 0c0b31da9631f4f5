// The open map's traffic on real physics: spawning under the container,
// hiding and showing it, spacing in a lane, lane ends, bad configuration.
#include <cmath>
#include <map>

#include "DrivingFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/AiVehicleController.h"

namespace {

// A closed lane round a 200 x 120 m block, anticlockwise, corners cut.
TrafficLane BlockLane() {
    TrafficLane lane;
    // The outline is about 633 m long: two sides of 180 m, two of 80 m and four cut corners of
    // 28.3 m. Twelve cars at 25 m apart take up 300 m of it, so none is dropped for want of room.
    lane.points = {{0, 0, 0},     {180, 0, 0},   {200, 0, 20},  {200, 0, 100},
                   {180, 0, 120}, {0, 0, 120},   {-20, 0, 100}, {-20, 0, 20}};
    lane.loop = true;
    lane.speedLimit = 50;
    return lane;
}

// A straight open lane along +x.
TrafficLane StraightLane(float length, float z = 0) {
    TrafficLane lane;
    // The middle point lies on the line between the ends, so it gives the lane a second segment
    // without bending it.
    lane.points = {{0, 0, z}, {length * 0.5f, 0, z}, {length, 0, z}};
    lane.loop = false;
    lane.speedLimit = 60;
    return lane;
}

// Each test gets its traffic through Spawn, which configures a spawner, loads the scene and steps
// once; the test then steps the engine itself and reads the cars back from the system's own list.
class TrafficTest : public DrivingTest {
protected:
    TrafficSystem* Spawn(std::vector<TrafficLane> lanes, int count,
                         const std::function<void(Scene&)>& more = nullptr) {
        TrafficSystem* traffic = nullptr;
        Load([&](Scene& s) {
            GameObject* spawner = s.CreateObject("TrafficSpawner");
            traffic = spawner->AddComponent<TrafficSystem>();
            // Load runs this builder before it returns, so it may use Spawn's locals by reference
            // and move the lanes out. It can serve one load only: a second run would find `lanes`
            // empty and the locals gone.
            traffic->lanes = std::move(lanes);
            traffic->carCount = count;
            // Runs after the lanes and the count are set but before the first step, so `more` can
            // add objects or still change the spawner's fields, as the density test does.
            if (more) more(s);
        });
        engine.Step(kDt);  // Start: the cars are made
        return traffic;
    }
    // Clear space between two cars in metres: the distance between their centres less one car
    // length. Centres 10 m apart with 4 m cars leave 6 m; a negative result means they overlap.
    // Swapping the two indices gives the same value.
    static float Gap(const TrafficSystem& t, int behind, int ahead) {
        return FlatDistance(t.cars()[ahead].object->transform().position(),
                            t.cars()[behind].object->transform().position()) -
               t.carLength;
    }
};

TEST_F(TrafficTest, SpawnsTaggedCarsUnderTheContainerAndDrivesThem) {
    TrafficSystem* traffic = Spawn({BlockLane()}, 12);
    GameObject* container = scene->Find(TrafficSystem::kContainerName);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container, traffic->container());
    EXPECT_EQ(container->parent(), traffic->gameObject());
    ASSERT_EQ(traffic->cars().size(), 12u);
    EXPECT_EQ(container->children().size(), 12u);
    for (const auto& c : traffic->cars()) {
        EXPECT_EQ(c.object->parent(), container);
        EXPECT_EQ(c.object->tag, "Traffic");
        ASSERT_NE(c.vehicle, nullptr);
        EXPECT_TRUE(c.vehicle->useExternalInput);  // the player's keys never drive them
        EXPECT_NE(c.ai, nullptr);
    }
    // The static ground slab is not in this count, so twelve means one body for each car.
    EXPECT_EQ(PhysicsWorld::Find(scene)->bodyCount(), 12);

    Seconds(15);
    float slowest = 1e9f;
    std::map<float, int> order;
    for (const auto& c : traffic->cars()) {
        slowest = std::min(slowest, c.vehicle->Speed);
        EXPECT_GT(c.object->transform().up().y, 0.9f) << c.object->name;
        // Still on the lane: close to the line through its points.
        Vector3 p = c.object->transform().position();
        const TrafficLane& lane = traffic->activeLanes()[0];
        // Project turns the position into a distance along the lane and PointAt turns that back
        // into a point, so this measures how far the car has strayed sideways.
        EXPECT_LT(FlatDistance(p, lane.PointAt(lane.Project(p))), 3.0f) << c.object->name;
    }
    // Speeds are in km/h. Testing the slowest car means that a single one stuck in the queue fails
    // the test.
    EXPECT_GT(slowest, 20.0f);
}

TEST_F(TrafficTest, CarsLookPlainUnlessTheSceneDressesThem) {
    TrafficSystem* traffic = Spawn({BlockLane()}, 3);
    const auto& cars = traffic->cars();
    ASSERT_EQ(cars.size(), 3u);
    for (const char* part : {"Body", "Cabin", "Glass", "Wheels/FL", "Wheels/RR"}) {
        GameObject* a = cars[0].object->Find(part);
        GameObject* b = cars[1].object->Find(part);
        ASSERT_TRUE(a && b) << part;
        ASSERT_TRUE(a->GetComponent<MeshRenderer>() && a->GetComponent<MeshFilter>()) << part;
        // Compares mesh pointers, not shapes: a mesh built afresh for each car would look the same
        // and still fail here.
        EXPECT_EQ(a->GetComponent<MeshFilter>()->mesh, b->GetComponent<MeshFilter>()->mesh) << part;  // shared
    }
    // Paint taken in turn.
    auto paint = [&](int i) { return cars[i].object->Find("Body")->GetComponent<MeshRenderer>()->sharedMaterial()->color; };
    EXPECT_EQ(paint(0), traffic->paints[0]);
    EXPECT_EQ(paint(1), traffic->paints[1]);

    // A scene that dresses its own traffic gets the bare cars.
    std::vector<int> dressed;
    TrafficSystem* own = nullptr;
    Load([&](Scene& s) {
        own = s.CreateObject("TrafficSpawner")->AddComponent<TrafficSystem>();
        own->lanes = {BlockLane()};
        own->carCount = 2;
        // Has to be set while the scene is built, because the cars are made in the first step and
        // the callback runs as each one is made.
        own->onCarSpawned = [&](GameObject* car, int index) {
            EXPECT_EQ(car->name, "TrafficCar_" + std::to_string(index));
            dressed.push_back(index);
        };
    });
    engine.Step(kDt);
    EXPECT_EQ(dressed, (std::vector<int>{0, 1}));
    // With a callback set the system adds no parts of its own, so whoever dresses the cars must
    // supply everything that is seen.
    EXPECT_EQ(own->cars()[0].object->Find("Body"), nullptr);
}

TEST_F(TrafficTest, HidingTheContainerTakesTheCarsOutOfTheWorldAndShowingBringsThemBack) {
    TrafficSystem* traffic = Spawn({BlockLane()}, 10);
    PhysicsWorld* world = PhysicsWorld::Find(scene);
    // The level flow hides the container; hiding the spawner works the same.
    for (bool viaSpawner : {false, true}) {
        SCOPED_TRACE(viaSpawner ? "spawner hidden" : "container hidden");
        // The lookup by name works in both rounds only because each round ends with everything
        // shown again.
        GameObject* hide = viaSpawner ? traffic->gameObject() : scene->Find(TrafficSystem::kContainerName);
        ASSERT_NE(hide, nullptr);
        Seconds(4);
        const int before = world->bodyCount();
        EXPECT_EQ(before, 10);

        hide->SetActive(false);
        engine.Step(kDt);
        // Hidden cars must leave the physics world altogether; bodies left behind would be
        // invisible obstacles.
        EXPECT_EQ(world->bodyCount(), before - 10);
        std::vector<Vector3> at;
        // Taken after the step that hid the cars, so any later movement comes from something still
        // driving them while hidden.
        for (const auto& c : traffic->cars()) at.push_back(c.object->transform().position());
        Seconds(3);
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_LT(glm::length(traffic->cars()[i].object->transform().position() - at[i]), 1e-4f) << i;
        // Find passes over inactive objects, and a container under a hidden spawner counts as
        // inactive too, so the result is null in both rounds.
        EXPECT_EQ(scene->Find(TrafficSystem::kContainerName), nullptr);  // as the level flow sees it

        hide->SetActive(true);
        engine.Step(kDt);
        EXPECT_EQ(world->bodyCount(), before);
        Seconds(4);
        float moved = 0;
        for (size_t i = 0; i < at.size(); ++i)
            moved += FlatDistance(traffic->cars()[i].object->transform().position(), at[i]);
        // The mean over all the cars, so one that is slow to get going does not fail the test. 10
        // m in 4 s is 9 km/h on average, which leaves time to pull away from rest.
        EXPECT_GT(moved / at.size(), 10.0f);  // they drive on
    }
}

TEST_F(TrafficTest, CarsKeepTheirDistanceAndStopBehindAStandingCar) {
    TrafficSystem* traffic = Spawn({StraightLane(600)}, 2);
    ASSERT_EQ(traffic->cars().size(), 2u);
    // Car 1 starts half the lane ahead of car 0; it dawdles, car 0 catches up.
    ASSERT_GT(traffic->cars()[1].along, traffic->cars()[0].along);
    // Car 0 may do 60 km/h, so it closes at up to 40 km/h, or 11.1 m/s. The 300 m between them
    // then takes at least 27 s, which is why the loop below runs for 40 s.
    traffic->cars()[1].ai->cruiseSpeed = 20;
    float closest = 1e9f;
    for (int i = 0; i < 60 * 40; ++i) {
        engine.Step(kDt);
        // Sampled in every frame, since a brief bump could be over before the final gap is read.
        closest = std::min(closest, Gap(*traffic, 0, 1));
    }
    const auto& back = *traffic->cars()[0].vehicle;
    const auto& front = *traffic->cars()[1].vehicle;
    EXPECT_GT(closest, 0.5f * traffic->stopGap);  // never ran into it
    EXPECT_NEAR(back.Speed, front.Speed, 6.0f);   // settled in behind it
    float gap = Gap(*traffic, 0, 1);
    EXPECT_GT(gap, traffic->stopGap);
    // The allowed gap grows with speed. Dividing by 3.6 turns km/h into m/s, so at 20 km/h each
    // second of followTime adds 5.6 m to stopGap, and 8 m is left for settling.
    EXPECT_LT(gap, traffic->stopGap + traffic->followTime * front.Speed / 3.6f + 8.0f);

    // The car ahead stands: the one behind stops short of it and waits.
    traffic->cars()[1].vehicle->ControlsEnabled = false;
    Seconds(10);
    EXPECT_LT(back.Speed, 2.0f);
    gap = Gap(*traffic, 0, 1);
    EXPECT_GT(gap, 1.0f);
    EXPECT_LT(gap, traffic->stopGap + 4.0f);
    // It drives on when the way is clear.
    traffic->cars()[1].vehicle->ControlsEnabled = true;
    Seconds(5);
    EXPECT_GT(back.Speed, 10.0f);
}

TEST_F(TrafficTest, StopsBehindThePlayersCarInItsLane) {
    GameObject* player = nullptr;
    TrafficSystem* traffic = Spawn({StraightLane(600)}, 1, [&](Scene& s) {
        player = Car(s, "PlayerCar_0", Vector3(150, 0.1f, 0), 90);
        player->tag = "Player";
        player->GetComponent<VehicleController>()->ControlsEnabled = false;  // parked
    });
    ASSERT_EQ(traffic->cars().size(), 1u);
    // At 60 km/h the 150 m to the parked car take at least 9 s, so there is ample time to arrive,
    // brake and stand.
    Seconds(25);
    const auto& car = traffic->cars()[0];
    EXPECT_LT(car.vehicle->Speed, 2.0f);
    // The same sum as Gap, written out because the player's car is not in the traffic list.
    float gap = FlatDistance(player->transform().position(), car.object->transform().position()) - traffic->carLength;
    EXPECT_GT(gap, 1.0f);
    EXPECT_LT(gap, traffic->stopGap + 4.0f);
}

TEST_F(TrafficTest, ACarAtTheEndOfAnOpenLaneStartsAgainAtItsFirstPoint) {
    TrafficSystem* traffic = Spawn({StraightLane(150)}, 1);
    ASSERT_EQ(traffic->cars().size(), 1u);
    const auto& car = traffic->cars()[0];
    float furthest = 0;
    ASSERT_TRUE(Until([&] {
        float x = car.object->transform().position().x;
        furthest = std::max(furthest, x);
        // Both halves are needed: a car near the start of the lane already has a small x, so only
        // one that has first been past 120 m counts as sent back.
        return furthest > 120.0f && x < 20.0f;
    }, 60.0f)) << "furthest " << furthest;
    Seconds(8);
    EXPECT_GT(car.object->transform().position().x, 20.0f);  // and off again
    EXPECT_GT(car.object->transform().up().y, 0.9f);
}

TEST_F(TrafficTest, ACarLeftOnItsRoofIsPutBackOnItsLane) {
    TrafficSystem* traffic = Spawn({StraightLane(600)}, 1);
    ASSERT_EQ(traffic->cars().size(), 1u);
    const auto& car = traffic->cars()[0];
    Seconds(4);
    Transform& t = car.object->transform();
    const Vector3 where = t.position();
    // Rolled by 180 degrees with its heading still along +x, and lifted 1.5 m so that the roof
    // starts clear of the ground instead of inside it.
    t.SetPositionAndRotation(where + Vector3(0, 1.5f, 0), Mathf::Euler(Vector3(0, 90, 180)));
    Seconds(1);
    EXPECT_LT(t.up().y, 0.0f);  // it lies on its roof for a while
    Vector3 lay = t.position();
    // `lay` is updated only while the car is not upright, so when the wait ends it holds the last
    // place before the car was put back. A second has already passed on the roof, so the limit
    // allows about two beyond resetAfter.
    ASSERT_TRUE(Until([&] {
        if (t.up().y > 0.9f) return true;
        lay = t.position();
        return false;
    }, traffic->resetAfter + 1));
    EXPECT_LT(std::fabs(t.position().z), 1.0f);        // on the lane
    EXPECT_GT(t.position().x, where.x);                // not sent back along it
    EXPECT_LT(FlatDistance(t.position(), lay), 5.0f);  // where it had slid to
    Seconds(4);
    EXPECT_GT(car.vehicle->Speed, 10.0f);  // and on its way again
}

TEST_F(TrafficTest, CarsThatAreDestroyedAreDroppedSafely) {
    GameObject* player = nullptr;
    TrafficSystem* traffic = Spawn({BlockLane()}, 6, [&](Scene& s) {
        // Inside the block, 60 m from both long sides of the lane, so the player's car is there to
        // be noticed but holds nobody up.
        player = Car(s, "PlayerCar_0", Vector3(100, 0.1f, 60), 0);
        player->tag = "Player";
    });
    Seconds(2);  // the traffic has seen the player's car
    GameObject::Destroy(traffic->cars()[2].object);
    GameObject::Destroy(player);
    // Destroyed objects go during the step, so the list and the container's children are checked
    // only after it. `player` must not be used from here on.
    engine.Step(kDt);
    ASSERT_EQ(traffic->cars().size(), 5u);
    for (const auto& c : traffic->cars()) EXPECT_FALSE(c.object->destroyed());
    EXPECT_EQ(scene->Find(TrafficSystem::kContainerName)->children().size(), 5u);
    Seconds(5);
    for (const auto& c : traffic->cars()) EXPECT_GT(c.vehicle->Speed, 10.0f) << c.object->name;
    // The container itself going takes the whole traffic with it.
    GameObject::Destroy(traffic->container());
    engine.Step(kDt);
    EXPECT_TRUE(traffic->cars().empty());
    EXPECT_EQ(traffic->container(), nullptr);
    // Nothing to assert: stepping on with no cars and no container must simply not crash.
    Seconds(1);
}

TEST_F(TrafficTest, BadLanesAreReportedAndTheRestStillDrive) {
    // Has to exist before Spawn, because the lanes are checked and reported during the step that
    // Spawn makes.
    LogCapture log;
    TrafficLane single;
    single.points = {{0, 0, 50}};
    TrafficLane repeated;
    repeated.points = {{0, 0, 80}, {0, 0, 80}, {50, 0, 80}};
    // The good lane sits between the two bad ones to show that numbering follows the list as
    // given: the errors name lanes 0 and 2, and the cars report lane 1 although it is the only one
    // in use.
    TrafficSystem* traffic = Spawn({single, StraightLane(100), repeated}, 8);
    EXPECT_TRUE(log.Contains("TrafficSystem: lane 0 needs at least two points", LogLevel::Error));
    EXPECT_TRUE(log.Contains("TrafficSystem: lane 2 has two points in a row at the same place", LogLevel::Error));
    // A 100 m lane holds four cars at 25 m apart, not eight.
    EXPECT_TRUE(log.Contains("TrafficSystem: the lanes have room for 4 cars, not 8", LogLevel::Warning));
    EXPECT_EQ(traffic->cars().size(), 4u);
    for (const auto& c : traffic->cars()) EXPECT_EQ(c.lane, 1);

    // No lanes at all: a container all the same (the level flow looks for it).
    LogCapture none;
    traffic = Spawn({}, 5);
    EXPECT_TRUE(none.Contains("TrafficSystem: no usable lanes", LogLevel::Warning));
    EXPECT_TRUE(traffic->cars().empty());
    EXPECT_NE(scene->Find(TrafficSystem::kContainerName), nullptr);
}

TEST_F(TrafficTest, FarFromThePlayerACarRunsAlongItsLaneAndIsACarAgainNearIt) {
    GameObject* player = nullptr;
    TrafficSystem* traffic = Spawn({StraightLane(900)}, 1, [&](Scene& s) {
        // Parked beside the lane, 700 m ahead of the traffic car.
        player = Car(s, "PlayerCar_0", Vector3(800, 0.1f, 30), 90);
        player->tag = "Player";
        player->GetComponent<VehicleController>()->ControlsEnabled = false;
    });
    ASSERT_EQ(traffic->cars().size(), 1u);
    const TrafficSystem::Car& car = traffic->cars()[0];
    // Far from the player the car is moved along the lane's points without physics: it has no
    // Bullet body and its vehicle controller is switched off.
    Seconds(3);
    EXPECT_TRUE(car.onLane);
    EXPECT_EQ(car.body->bulletBody(), nullptr) << "out of the physics";
    EXPECT_FALSE(car.vehicle->enabled());
    const float x0 = car.object->transform().position().x;
    Seconds(5);
    const Vector3 p = car.object->transform().position();
    EXPECT_GT(p.x - x0, 40.0f) << "it runs on, up to the lane's speed";
    // A centimetre is enough here because the position comes straight from the lane; the same
    // check after real driving, at the end of this test, allows a metre.
    EXPECT_NEAR(p.z, 0.0f, 0.01f);
    // Near the player it is a car again, driving at the speed it had.
    ASSERT_TRUE(Until([&] { return !car.onLane; }, 60));
    EXPECT_LT(FlatDistance(car.object->transform().position(), player->transform().position()), 200.0f);
    EXPECT_NE(car.body->bulletBody(), nullptr);
    EXPECT_TRUE(car.vehicle->enabled());
    // Read as soon as the car is back in the physics, before it could have sped up from rest, so
    // the speed must have been handed to the new body. The factor 3.6 turns m/s into km/h.
    EXPECT_GT(glm::length(car.body->velocity()) * 3.6f, 40.0f);
    Seconds(5);
    EXPECT_GT(car.vehicle->Speed, 40.0f);
    EXPECT_GT(car.object->transform().up().y, 0.95f);
    EXPECT_NEAR(car.object->transform().position().z, 0.0f, 1.0f) << "still in its lane";
}

TEST_F(TrafficTest, TheDensitySettingScalesTheCarsSpawned) {
    EXPECT_EQ(TrafficSystem::DensityShare(0), 0.0f);
    EXPECT_LT(TrafficSystem::DensityShare(1), TrafficSystem::DensityShare(2));
    EXPECT_EQ(TrafficSystem::DensityShare(2), 1.0f);
    EXPECT_GT(TrafficSystem::DensityShare(3), 1.0f);
    // Preferences outlive a test, so the key is cleared before reading the default, and again
    // before Spawn so that the 9 stored below does not scale its cars.
    Prefs::DeleteKey(TrafficSystem::kDensityPref);
    EXPECT_EQ(TrafficSystem::DensitySetting(), 2) << "normal when unset";
    Prefs::SetInt(TrafficSystem::kDensityPref, 9);
    // Settings run from 0 to 3, and a stored value above that is read as 3.
    EXPECT_EQ(TrafficSystem::DensitySetting(), 3);
    Prefs::DeleteKey(TrafficSystem::kDensityPref);
    TrafficSystem* traffic = Spawn({BlockLane()}, 10, [](Scene& s) {
        // Set before the first step, when the number of cars is decided: 10 at a density of 0.5
        // makes 5.
        s.Find("TrafficSpawner")->GetComponent<TrafficSystem>()->density = 0.5f;
    });
    EXPECT_EQ(traffic->cars().size(), 5u);
}

}  // namespace
