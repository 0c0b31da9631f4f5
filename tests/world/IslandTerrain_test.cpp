// The island's ground and spline roads on real physics: the terrain meets
// what is driven on, the heightfield answers rays where the mesh shows the
// ground, and a car rolls along a climbing, banked spline road over its
// piece joins without a jolt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "content/MapDef.h"
#include "engine/core/Engine.h"
#include "engine/core/PathSpline.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Render.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "platform/vehicle/VehicleSettings.h"
#include "world/MapBuilder.h"
#include "world/SceneryBuilder.h"
#include "world/TerrainBuilder.h"

namespace {

// A small island: a hill crossed by a climbing, bending spline road that
// starts at a straight road's edge, a flat paved square, the coast.
const char* kMap = R"({
  "ground": {"size": [800, 1, 800], "tile": 8},
  "terrain": {"cell": 4, "seaLevel": -1.2, "flat": 300, "beach": 340, "coastWobble": 10, "seed": 3,
              "hills": [{"centre": [0, 60], "radius": 200, "height": 24}]},
  "roads": [
    {"name": "Straight", "from": [-200, 0, -160], "to": [200, 0, -160], "width": 14, "lanes": 2},
    {"name": "Climb", "points": [[0, 0, -153], [0, 0.5, -120], [5, 4, -40], [30, 9, 40], [70, 13, 100], [120, 15, 130]],
     "width": 10, "lanes": 2, "bank": 5, "speedLimit": 50}
  ],
  "areas": [{"name": "Square", "centre": [-150, -0.088, 150], "size": [60, 0.2, 60]}]
})";

class IslandTest : public ::testing::Test {
protected:
    void SetUp() override {
        VehicleSettings::Instance().Reset();
        map = MapDef::Parse(kMap, "map.json");
        ASSERT_TRUE(map.errors.empty()) << map.errors[0];
        // A level's ground across the hill, on the flat.
        clear = {{Vector3(-150, 0, 0), Vector3(-60, 0, 80), 12}};
        grid = ShapeTerrain(map, clear);
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
        VehicleSettings::Instance().Reset();
    }
    void Load(const std::function<void(Scene&)>& more = {}) {
        SceneManager::Register("Island", [this, more](Scene& s) {
            PhysicsWorld::Of(&s);
            BuildMap(s, map, &grid);
            if (more) more(s);
        });
        SceneManager::LoadSceneNow("Island");
        scene = SceneManager::GetActiveScene();
    }
    MapDef map;
    std::vector<KeepClear> clear;
    TerrainGrid grid;
    Engine engine;
    Scene* scene = nullptr;
};

TEST_F(IslandTest, TheGroundIsFlatWhereItIsDrivenHillyElsewhereAndFallsToTheSea) {
    ASSERT_FALSE(grid.empty());
    const RoadDef& climb = map.roads[1];
    // Under the spline road, just below its surface all along (the road's
    // skirts hide the step); where it starts, level with the straight road.
    for (const PathFrame& f : SamplePath(climb.points, 5, climb.bank)) {
        const float surface = f.position.y + 0.01f;  // roads lie 1 cm proud
        const float below = surface - grid.HeightAt(f.position.x, f.position.z);
        EXPECT_GT(below, 0.005f) << "at " << f.distance << " m";
        EXPECT_LT(below, 0.8f) << "at " << f.distance << " m";
    }
    struct Spot {
        Vector2 at;
        float lo, hi;
        const char* what;
    } spots[] = {
        {{-100, -160}, 0, 0, "the straight road"},
        {{-150, 150}, 0, 0, "the paved square"},
        {{-105, 40}, 0, 0, "the level's ground across the hill's flank"},
        {{-40, 100}, 8, 40, "the hillside away from everything"},
        {{0, 395}, -3, -1.2f, "the sea bed at the map's edge"},
    };
    for (const Spot& s : spots) {
        const float h = grid.HeightAt(s.at.x, s.at.y);
        EXPECT_GE(h, s.lo - 1e-3f) << s.what;
        EXPECT_LE(h, s.hi + 1e-3f) << s.what;
    }
    EXPECT_TRUE(grid.OnBeach(0, 330));
    EXPECT_FALSE(grid.OnBeach(-40, 100));
}

TEST_F(IslandTest, WheelRaysMeetTheGroundWhereItIsDrawn) {
    Load();
    PhysicsWorld* world = PhysicsWorld::Find(scene);
    ASSERT_NE(world, nullptr);
    // The drawn cells and the heightfield agree, on the hill and on the flat.
    for (Vector2 p : {Vector2(-40, 100), Vector2(-37.3f, 61.9f), Vector2(150, -100), Vector2(60, 300)}) {
        RaycastHit hit;
        ASSERT_TRUE(world->RaycastStatic(Vector3(p.x, 80, p.y), Vector3(0, -1, 0), 200, hit)) << p.x << ", " << p.y;
        EXPECT_NEAR(hit.point.y, grid.HeightAt(p.x, p.y), 0.02f) << p.x << ", " << p.y;
        EXPECT_GT(hit.normal.y, 0.5f);
    }
    // Sloping ground tilts the normal.
    RaycastHit side;
    ASSERT_TRUE(world->RaycastStatic(Vector3(-40, 80, 100), Vector3(0, -1, 0), 200, side));
    EXPECT_LT(side.normal.y, 0.999f);
}

TEST_F(IslandTest, ACarClimbsTheBankedSplineRoadOverItsJoinsWithoutAJolt) {
    AiVehicleController* ai = nullptr;
    Rigidbody* body = nullptr;
    const LaneDef& lane = map.trafficLanes[0];  // uphill, keeping right
    Load([&](Scene& s) {
        GameObject* car = BuildVehicle(s, VehicleDesign{}, "Climber");
        const Vector3 dir = glm::normalize(lane.points[1] - lane.points[0]);
        car->transform().SetPositionAndRotation(lane.points[0] + Vector3(0, 0.4f, 0) + dir * 4.0f,
                                                Mathf::LookRotation(Vector3(dir.x, 0, dir.z)));
        ai = car->AddComponent<AiVehicleController>();
        ai->routePoints = lane.points;
        ai->loop = false;
        ai->cruiseSpeed = 60;
        body = car->GetComponent<Rigidbody>();
    });
    ASSERT_NE(body, nullptr);
    const float dt = 1.0f / 60;
    engine.StepFrames(60, dt);  // settled and moving
    // Each wheel's height in the car's frame: a step or kink in the road
    // under it shows as a sudden change of its suspension.
    auto* car = body->GetComponent<VehicleController>();
    auto wheelHeights = [&] {
        std::array<float, 4> h{};
        const Transform& t = body->transform();
        for (int i = 0; i < 4; ++i) h[i] = glm::dot(car->WheelPosition(i) - t.position(), t.up());
        return h;
    };
    std::array<float, 4> last = wheelHeights();
    float worstKnock = 0, topSpeed = 0;
    int steps = 0;
    const bool arrived = engine.RunUntil([&] {
        const std::array<float, 4> now = wheelHeights();
        for (int i = 0; i < 4; ++i) worstKnock = std::max(worstKnock, std::abs(now[i] - last[i]));
        last = now;
        topSpeed = std::max(topSpeed, glm::length(body->velocity()));
        ++steps;
        return ai->routeFinished() || glm::length(body->transform().position() - lane.points.back()) < 8;
    }, 60, dt);
    ASSERT_TRUE(arrived) << "stopped at " << body->transform().position().x << ", " << body->transform().position().z;
    EXPECT_GT(topSpeed, 10.0f);
    EXPECT_GT(steps, 600) << "a 300 m climb takes time";
    // Up 15 m over about 300 m, bending and banking: the body's climb rate
    // changes smoothly, never by a knock at a join.
    EXPECT_LT(worstKnock, 0.01f) << "over " << steps << " steps";
    EXPECT_GT(body->transform().position().y, 14.0f);
}

}  // namespace
