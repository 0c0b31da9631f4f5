// The industrial quarter and the road furniture on real physics: what
// looks solid stops a ray where it is drawn, fences open where a road
// crosses them and at a yard's gate, the stunt park's pieces rise the way
// they face, road signs stand beside the road where the junction puts them,
// and nothing stands on a road.
#include <gtest/gtest.h>

#include <cmath>

#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "world/IndustryBuilder.h"

namespace {

// A wide road along x, a street along z ending at it from the south, a yard
// east of the street gated on its west side, a fence across the street, a
// park with a kicker and a half pipe, and signs.
const char* kWorksMap = R"({
  "ground": {"size": [800, 1, 800]},
  "roads": [
    {"name": "Wide", "from": [-300, 0, 100], "to": [300, 0, 100], "width": 18, "lanes": 4, "speedLimit": 70},
    {"name": "Street", "from": [0, 0, -300], "to": [0, 0, 91], "width": 12, "lanes": 2, "speedLimit": 45}
  ],
  "industry": {
    "yards": [{"name": "Yard", "min": [40, -120], "max": [140, -20], "gate": "west", "sheds": 1, "containers": 6, "seed": 4}],
    "park": {"min": [-200, -250], "max": [-100, -150], "pieces": [
      {"kind": "kicker", "at": [-150, 0, -230], "yaw": 0, "length": 8, "width": 6, "height": 2},
      {"kind": "halfPipe", "at": [-150, 0, -180], "yaw": 0, "length": 30, "width": 10, "height": 3}
    ]},
    "fences": [{"points": [[-60, -200], [60, -200]]}]
  },
  "signs": {"before": 28, "seed": 2}
})";

class IndustryTest : public ::testing::Test {
protected:
    void SetUp() override {
        map = MapDef::Parse(kWorksMap, "map.json");
        ASSERT_TRUE(map.errors.empty()) << map.errors[0];
        SceneManager::Register("Works", [this](Scene& s) {
            PhysicsWorld::Of(&s);
            GameObject* root = s.CreateObject("Map");
            made = BuildIndustry(s, root, map, levels);
        });
        SceneManager::LoadSceneNow("Works");
        world = PhysicsWorld::Find(SceneManager::GetActiveScene());
        ASSERT_NE(world, nullptr);
        engine.StepFrames(1, 1.0f / 60);
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
    }
    // Metres to the first solid thing along the ray, or -1.
    float Hit(Vector3 from, Vector3 dir, float reach, RaycastHit* out = nullptr) {
        RaycastHit hit;
        if (!world->RaycastStatic(from, glm::normalize(dir), reach, hit)) return -1;
        if (out) *out = hit;
        return hit.distance;
    }
    MapDef map;
    LevelDefs levels;
    Engine engine;
    PhysicsWorld* world = nullptr;
    int made = 0;
};

TEST_F(IndustryTest, YardFencesOpenAtTheGateAndWhereARoadCrosses) {
    EXPECT_GT(made, 5);
    // The yard's fence stops a car on its north side, from outside.
    EXPECT_NEAR(Hit({90, 1, 0}, {0, 0, -1}, 40), 20, 0.3f);
    // Its west side is open in the middle (the gate): the way in reaches past
    // the fence line.
    const float in = Hit({20, 1, -70}, {1, 0, 0}, 60);
    EXPECT_TRUE(in < 0 || in > 21) << in;
    EXPECT_NEAR(Hit({20, 1, -110}, {1, 0, 0}, 60), 20, 0.3f);
    // The fence across the street is open over the street, shut beside it.
    EXPECT_LT(Hit({0, 1, -230}, {0, 0, 1}, 60), 0);
    EXPECT_NEAR(Hit({30, 1, -230}, {0, 0, 1}, 60), 30, 0.3f);
}

TEST_F(IndustryTest, StuntPiecesRiseTheWayTheyFace) {
    RaycastHit low, high, wall;
    // The kicker climbs towards +z: higher near its lip than at its foot.
    ASSERT_GT(Hit({-150, 10, -232}, {0, -1, 0}, 20, &low), 0);
    ASSERT_GT(Hit({-150, 10, -227}, {0, -1, 0}, 20, &high), 0);
    EXPECT_GT(high.point.y, low.point.y + 0.8f);
    EXPECT_LT(high.point.y, 2.01f);
    EXPECT_LT(low.normal.z, -0.1f);  // the slope faces the run-up
    // The half pipe's east wall leans towards the channel's middle.
    ASSERT_GT(Hit({-142, 10, -180}, {0, -1, 0}, 20, &wall), 0);
    EXPECT_GT(wall.point.y, 0.6f);
    EXPECT_LT(wall.normal.x, -0.1f);
    EXPECT_GT(wall.normal.y, 0.3f);
}

TEST_F(IndustryTest, SignsStandBesideTheRoadsNeverOnThem) {
    // Leaving the wide road down the street, a speed limit on the right
    // (west) verge within a few tens of metres.
    const float sign = Hit({-8.5f, 1, 99}, {0, 0, -1}, 60);
    EXPECT_GT(sign, 15);
    EXPECT_LT(sign, 35);
    // Nothing solid on either road over its length.
    EXPECT_LT(Hit({-290, 1, 100}, {1, 0, 0}, 580), 0);
    EXPECT_LT(Hit({-290, 1, 96}, {1, 0, 0}, 580), 0);
    EXPECT_LT(Hit({3, 1, -290}, {0, 0, 1}, 380), 0);
}

}  // namespace
