// The scenery's dressing: a bad entry of scenery.json is named and left
// out while the rest is read, and every cell of trees and building trim
// has a far stand-in that keeps its ground for a fraction of its triangles.
#include <gtest/gtest.h>

#include <string>

#include "content/MapDef.h"
#include "content/SceneryDefs.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Render.h"
#include "world/SceneryBuilder.h"

namespace {

TEST(SceneryDefsTest, ABadEntryIsNamedAndLeftOutTheRestIsRead) {
    const std::string paint = R"("leaves": [0.2, 0.4, 0.2, 1], "trunk": [0.4, 0.3, 0.2, 1])";
    const std::string good = R"({"name": "Fir", "crown": "cone", "height": [5, 8], )" + paint + "}";
    struct Case {
        std::string tree, landmark, named;
    };
    for (const Case& c : {
             Case{R"({"name": "Palm", "crown": "fan", "height": [6, 9], )" + paint + "}", R"({"kind": "tower", "at": [0, 0, 0], "size": [4, 20, 8]})",
                  "trees[1].crown"},
             Case{R"({"name": "Ash", "crown": "round", "height": [9, 4], )" + paint + "}", R"({"kind": "tower", "at": [0, 0, 0], "size": [4, 20, 8]})",
                  "trees[1].height"},
             Case{R"({"name": "Elm", "crown": "round", "height": [6, 9], )" + paint + "}", R"({"kind": "castle", "at": [0, 0, 0], "size": [4, 4, 4]})",
                  "landmarks[1].kind"},
             Case{R"({"name": "Elm", "crown": "round", "height": [6, 9], )" + paint + "}", R"({"kind": "hangar", "at": [0, 0], "size": [30, 11, 24]})",
                  "landmarks[1].at"},
         }) {
        SCOPED_TRACE(c.named);
        const SceneryDefs d = SceneryDefs::Parse(
            R"({"trees": [)" + good + "," + c.tree + R"(], "landmarks": [{"kind": "windsock", "at": [5, 0, 5], "size": [0.2, 7, 0.2]}, )" +
                c.landmark + "]}",
            "scenery.json");
        ASSERT_EQ(d.errors.size(), 1u) << d.errors[0] << " / " << d.errors.back();
        EXPECT_NE(d.errors[0].find("scenery.json"), std::string::npos) << d.errors[0];
        EXPECT_NE(d.errors[0].find(c.named), std::string::npos) << d.errors[0];
        const bool badTree = c.named.rfind("trees", 0) == 0;
        EXPECT_EQ(d.trees.size(), badTree ? 1u : 2u);
        EXPECT_EQ(d.landmarks.size(), badTree ? 2u : 1u);
        EXPECT_EQ(d.trees[0].name, "Fir");
        EXPECT_EQ(d.landmarks[0].kind, "windsock");
    }
}

// One town block and a wood beside it, inside one cell each way of the map.
const char* kBlockAndWood = R"({
  "ground": {"size": [400, 1, 400], "tile": 8},
  "roads": [],
  "cities": [{"name": "Block", "min": [-110, -110], "max": [10, 10], "spacing": 120, "streetWidth": 12,
              "seed": 4, "height": [8, 30], "parked": 0}],
  "scatter": [{"kind": "tree", "min": [30, 30], "max": [180, 180], "count": 40, "seed": 2}]
})";

TEST(SceneryTest, CellsOfTreesAndTrimHaveAFarStandInOverTheSameGround) {
    const MapDef map = MapDef::Parse(kBlockAndWood, "map.json");
    ASSERT_TRUE(map.errors.empty()) << map.errors[0];
    Engine engine;
    int built = 0;
    SceneManager::Register("Scenery", [&](Scene& s) { built = BuildScenery(s, s.CreateObject("Map"), map, {}); });
    SceneManager::LoadSceneNow("Scenery");
    EXPECT_GT(built, 40);  // the trees and the block's buildings
    int cells = 0;
    for (MeshFilter* f : SceneManager::GetActiveScene()->FindObjectsOfType<MeshFilter>(true)) {
        const std::string& name = f->gameObject()->name;
        const Mesh& full = *f->mesh;
        // The test map's own cells; the landmarks of scenery.json stand farther out.
        if (name.find("Scenery_Paint") == std::string::npos || full.boundsMin.x < -200 || full.boundsMax.x > 200 ||
            full.boundsMin.z < -200 || full.boundsMax.z > 200)
            continue;
        SCOPED_TRACE(name);
        ++cells;
        ASSERT_NE(f->farMesh, nullptr);
        EXPECT_GT(f->farFrom, 0);
        const Mesh& far = *f->farMesh;
        EXPECT_LT(far.indices.size(), full.indices.size() / 2);
        EXPECT_EQ(far.subMeshes.size(), full.subMeshes.size());
        for (int axis : {0, 2}) {
            EXPECT_NEAR(far.boundsMin[axis], full.boundsMin[axis], 1.5f);  // less the awnings
            EXPECT_NEAR(far.boundsMax[axis], full.boundsMax[axis], 1.5f);
        }
    }
    EXPECT_EQ(cells, 2);  // the block's and the wood's
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
}

}  // namespace
