// Spline meshes: built once, bent onto their segments, and still there after
// the game removes the benders, the generator and the spline.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/SplineMesh.h"

namespace {
// Builds a strip from a spline of three nodes and checks the meshes bent along it. The generator
// repeats its source tile along each segment and puts the result in a child object with its own
// filter, renderer and bender. Expected sizes follow from the tile, which is 2 m wide, 0.1 m high
// and 1 m long. Changes to the spline, as well as removed objects and components, are checked only
// after the engine has stepped.
class SplineMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::Register("Spline", [this](Scene& s) {
            strip = s.CreateObject("Arrows");
            spline = strip->AddComponent<Spline>();
            // A straight 10 m run, then a quarter turn to the right.
            spline->nodes = {{{0, 0, 0}, {0, 0, 3}}, {{0, 0, 10}, {0, 0, 13}}, {{10, 0, 20}, {13, 0, 20}}};
            gen = strip->AddComponent<SplineMeshGenerator>();
            // The offset centre puts the tile at x -1 to 1, y 0 to 0.1 and z 0 to 1, so it rests
            // on the spline and starts at its origin.
            gen->mesh = ProceduralMesh::Box({2, 0.1f, 1}, {0, 0.05f, 0.5f});  // 1 m tile along +Z
            gen->materials = {std::make_shared<Material>("Arrows_Mat")};
        });
        // Loads at once, so the builder has filled strip, spline and gen before a test body uses
        // them.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Spline"));
    }
    Engine engine;
    GameObject* strip = nullptr;
    Spline* spline = nullptr;
    SplineMeshGenerator* gen = nullptr;
};
}  // namespace

TEST_F(SplineMeshTest, CurvesRunThroughTheirNodes) {
    BezierCurve c = spline->Segment(1);
    EXPECT_EQ(c.Point(0), Vector3(0, 0, 10));
    EXPECT_EQ(c.Point(1), Vector3(10, 0, 20));
    EXPECT_NEAR(glm::dot(c.Tangent(0), Vector3(0, 0, 1)), 1, 1e-4f);
    EXPECT_NEAR(glm::dot(c.Tangent(1), Vector3(1, 0, 0)), 1, 1e-4f);
    EXPECT_NEAR(spline->Segment(0).Length(), 10, 1e-3f);
    // Half the arc length is turned into a curve parameter first, as equal steps of the parameter
    // need not be equal distances.
    Vector3 mid = c.Point(c.TAtDistance(c.Length() / 2));
    EXPECT_NEAR(mid.x + mid.z, 20, 0.05f) << "the middle of the symmetric turn lies on its mirror line";
    EXPECT_EQ(spline->SegmentCount(), 2);
}

TEST_F(SplineMeshTest, GeneratorBendsOneChildPerSegment) {
    const auto& made = gen->CreateMeshes();
    ASSERT_EQ(made.size(), 2u);
    auto* first = made[0]->GetComponent<MeshFilter>();
    ASSERT_TRUE(first && first->mesh);
    // Ten 1 m tiles on the straight run, from z 0 to 10, 2 m wide.
    EXPECT_EQ(first->mesh->vertices.size(), 10 * gen->mesh->vertices.size());
    EXPECT_NEAR(first->mesh->boundsMin.z, 0, 1e-3f);
    EXPECT_NEAR(first->mesh->boundsMax.z, 10, 1e-3f);
    EXPECT_NEAR(first->mesh->boundsMax.x, 1, 1e-3f);
    EXPECT_EQ(made[0]->GetComponent<MeshRenderer>()->sharedMaterials[0]->name, "Arrows_Mat");
    // The turn ends pointing along +X: its last vertices lie near x = 10 and across z.
    auto* second = made[1]->GetComponent<MeshFilter>();
    EXPECT_NEAR(second->mesh->boundsMax.x, 10, 0.05f);
    // The road's centre line ends at z = 20 and half the tile's width reaches 1 m beyond it.
    EXPECT_NEAR(second->mesh->boundsMax.z, 21, 0.05f);
    // Building again replaces the children instead of piling them up.
    gen->CreateMeshes();
    // The count is taken after a frame, which gives the replaced children time to leave the strip.
    engine.Step(1.0f / 60);
    EXPECT_EQ(strip->children().size(), 2u);
}

TEST_F(SplineMeshTest, FrozenStripOutlivesBendersGeneratorAndSpline) {
    // A copy, not a reference as in the other tests: the list belongs to the generator, which is
    // destroyed below.
    std::vector<GameObject*> made = gen->CreateMeshes();
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (GameObject* o : made) {
        meshes.push_back(o->GetComponent<MeshFilter>()->mesh);
        Component::Destroy(o->GetComponent<SplineMeshBender>());
    }
    Component::Destroy(gen);
    Component::Destroy(spline);
    engine.StepFrames(3, 1.0f / 60);
    ASSERT_EQ(strip->children().size(), 2u);
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->GetComponent<SplineMeshBender>(), nullptr);
        // Compares pointers, so a rebuilt mesh of the same shape would fail too.
        EXPECT_EQ(made[i]->GetComponent<MeshFilter>()->mesh, meshes[i]) << "the bent mesh stays";
    }
}

TEST_F(SplineMeshTest, ChangedSplineRebendsAndMissingPartsAreReported) {
    const auto& made = gen->CreateMeshes();
    spline->nodes[1].position = {0, 2, 10};
    // A node's direction is a point in space, not an offset, so it rises by the same 2 m to keep
    // the strip level at the node.
    spline->nodes[1].direction = {0, 2, 13};
    spline->Changed();
    engine.StepFrames(2, 1.0f / 60);
    // 2 m of rise plus the tile's 0.1 m height.
    EXPECT_NEAR(made[0]->GetComponent<MeshFilter>()->mesh->boundsMax.y, 2.1f, 0.02f);

    LogCapture log;
    // A single node leaves no segment, so the generator returns an empty list and warns.
    spline->nodes.resize(1);
    EXPECT_TRUE(gen->CreateMeshes().empty());
    EXPECT_TRUE(log.Contains("no spline with two nodes", LogLevel::Warning));
    // Added by hand, without the source mesh it needs, so Compute reports failure instead of
    // bending.
    auto* bender = strip->AddComponent<SplineMeshBender>();
    EXPECT_FALSE(bender->Compute());
    EXPECT_TRUE(log.Contains("no source mesh to bend", LogLevel::Warning));
}
