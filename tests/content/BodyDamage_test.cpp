// Damage on the body: a hard hit dents the panels where it struck and
// scrapes the paint there, and the repair puts both back; other cars of the
// same shape are never touched, and however often a spot is hit the body
// stays whole.
#include "vehicle/VehicleFixture.h"

#include <cmath>

#include "content/CarCatalog.h"
#include "content/CarModel.h"
#include "engine/render/Render.h"
#include "platform/vehicle/BodyDamage.h"

namespace {

// Builds complete player cars and checks how BodyDamage reshapes their body meshes, once by
// driving into a wall and once by calling Hit directly. Cars of one shape share a single Mesh
// until a dent gives the hit car its own, so comparing mesh pointers tells a touched car from an
// untouched one. The depth of a dent is measured vertex by vertex against the shared mesh.
class BodyDamageTest : public VehicleFixture {
protected:
    // A player's car as the gameplay scene builds it, on the road facing +Z.
    VehicleController* PlayerCar(const std::string& name, Vector3 at) {
        const CarDef& def = CarCatalog::Instance().cars.at(1);
        GameObject* car = BuildVehicle(*scene, def.Design(), name);
        CarModelParams params = def.ModelParams();
        params.light = true;
        BuildCarModel(*scene, car, params);
        car->transform().SetPosition(at);
        auto* vc = car->GetComponent<VehicleController>();
        vc->useExternalInput = true;
        return vc;
    }
    // The lookups are not checked for null, so the car must come from PlayerCar, which builds the
    // model.
    static MeshFilter* BodyOf(VehicleController* car) {
        return car->gameObject()->Find("Model/Body")->GetComponent<MeshFilter>();
    }
};

TEST_F(BodyDamageTest, AWallDentsAndScrapesTheNoseOnlyAndTheRepairPutsItBack) {
    Ground();
    GameObject* wall = scene->CreateObject("Wall");
    wall->transform().SetPosition({0, 1.5f, 40});
    // Centred at height 1.5 and 3 high, the wall stands on y = 0; 1 thick at z = 40, its near face
    // is at 39.5, straight ahead of the car.
    wall->AddComponent<BoxCollider>()->size = Vector3(20, 3, 1);
    VehicleController* car = PlayerCar("Car", {0, 0.3f, 0});
    VehicleController* other = PlayerCar("Other", {8, 0.3f, 0});
    auto* damage = car->gameObject()->Find("Model")->GetComponent<BodyDamage>();
    ASSERT_NE(damage, nullptr) << "every player car's model takes damage";
    const std::shared_ptr<Mesh> shared = BodyOf(car)->mesh;
    ASSERT_EQ(BodyOf(other)->mesh, shared) << "one mesh per shape until a hit";
    // A copy of the vertices, so that a dent written into the shared mesh itself would show.
    const std::vector<Vector3> before = shared->vertices;

    car->SetAiInput(1, 0, 0, 0);
    // Runs one frame at a time and stops at the first damage, or after 480 frames if the car never
    // arrives; the assertion below then fails.
    for (int f = 0; f < 60 * 8 && car->damage() == 0; ++f) Frames(1);
    ASSERT_GT(car->damage(), 20.0f) << "a hit at speed";
    car->SetAiInput(0, 1, 0, 0);
    Frames(2);

    EXPECT_TRUE(damage->dented());
    EXPECT_GT(damage->deepest(), 0.03f);
    EXPECT_LE(damage->deepest(), damage->maxTotal + 1e-5f);
    const Mesh& dented = *BodyOf(car)->mesh;
    ASSERT_NE(BodyOf(car)->mesh, shared);
    EXPECT_EQ(shared->vertices, before) << "the shape's own mesh is left alone";
    EXPECT_EQ(BodyOf(other)->mesh, shared) << "the other car is untouched";
    // Pushed back where the nose met the wall; the tail as built.
    const float middle = (shared->boundsMin.z + shared->boundsMax.z) * 0.5f;
    int moved = 0;
    float back = 0;
    // Vertices are paired by index, so the dented copy must keep the count and order of the built
    // mesh.
    for (size_t i = 0; i < before.size(); ++i) {
        const Vector3 d = dented.vertices[i] - before[i];
        if (glm::length(d) < 1e-4f) continue;
        ++moved;
        // The car faces +Z, so a push into the nose is negative: d.z = -0.08 counts as 0.08,
        // enough for the 0.05 asked below.
        back = std::max(back, -d.z);
        EXPECT_GT(before[i].z, middle) << "a dent in the back half";
        EXPECT_LT(d.z, 1e-4f) << "pushed into the car, not out of it";
        EXPECT_TRUE(std::isfinite(dented.normals[i].x) && std::abs(glm::length(dented.normals[i]) - 1) < 1e-3f);
    }
    EXPECT_GT(moved, 8);
    EXPECT_GT(back, 0.05f) << "the nose pushed in";
    // The scrape lies over the nose.
    ASSERT_GE(damage->scrapes(), 1);
    ASSERT_NE(damage->scrapeObject(), nullptr);
    EXPECT_TRUE(damage->scrapeObject()->activeInHierarchy());
    const Mesh& scrape = *damage->scrapeObject()->GetComponent<MeshFilter>()->mesh;
    ASSERT_GE(scrape.indices.size(), 3u);
    // The rearmost point of the scrape lies ahead of the middle, so the whole scrape does.
    EXPECT_GT(scrape.boundsMin.z, middle);

    // The repair is a request that the following frames carry out, so the frames must run before
    // the checks.
    car->RepairRequested = true;
    Frames(2);
    // The car goes back to the very mesh it shared, not to an equal copy.
    EXPECT_EQ(BodyOf(car)->mesh, shared) << "repaired: the panels as built";
    EXPECT_FALSE(damage->dented());
    EXPECT_EQ(damage->scrapes(), 0);
    EXPECT_FALSE(damage->scrapeObject()->activeInHierarchy()) << "and the paint as new";
}

TEST_F(BodyDamageTest, HitAfterHitOnOneSpotNeverPushesThePanelsPastTheirBound) {
    VehicleController* car = PlayerCar("Car", {0, 0.3f, 0});
    auto* damage = car->gameObject()->Find("Model")->GetComponent<BodyDamage>();
    const Mesh& built = *BodyOf(car)->mesh;
    // A point on the +X side at half height; the hits push it along -X, into the car.
    const Vector3 side{built.boundsMax.x, (built.boundsMin.y + built.boundsMax.y) * 0.5f, 0};
    for (int k = 0; k < 30; ++k) damage->Hit(side, {-1, 0, 0}, 100);
    // Thirty hits reach the bound and stop there, so this checks that the limit is met as well as
    // kept.
    EXPECT_NEAR(damage->deepest(), damage->maxTotal, 1e-4f);
    EXPECT_EQ(damage->scrapes(), static_cast<int>(BodyDamage::kMaxScrapes)) << "later hits only dent";
    const Mesh& dented = *BodyOf(car)->mesh;
    for (size_t i = 0; i < dented.vertices.size(); ++i) {
        // Measured from the built shape, so the bound holds for the sum of the hits, not for each
        // one.
        EXPECT_LE(glm::length(dented.vertices[i] - built.vertices[i]), damage->maxTotal + 1e-4f);
        EXPECT_NEAR(glm::length(dented.normals[i]), 1.0f, 1e-3f);
    }
    EXPECT_GT(dented.boundsMin.x, built.boundsMin.x - 1e-4f) << "nothing pokes out of the far side";
}

}  // namespace
