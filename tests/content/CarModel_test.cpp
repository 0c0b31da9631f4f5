// The car models of the gameplay scene: named material slots the appearance
// rule finds, instances of their own per car, wheels that follow the
// simulated wheels, and a body that is visuals only.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "platform/LampGlow.h"
#include "gameplay/GamePlayFixture.h"
#include "platform/traffic/TrafficSystem.h"
#include "content/CarModel.h"
#include "content/CarCatalog.h"

namespace {

// These are suffixes, joined to a car type's prefix to make the full material name: "Coupe" and
// "_Body" give "Coupe_Body". The lookup is exact, so the underscore and the small v of "_vinyl"
// count.
const char* const kSlots[] = {"_Body", "_Hood", "_Roof", "_Glass", "_Wheels", "_Caliper", "_vinyl", "_Shadow"};

// Material name -> the material, over every renderer of the car (hidden ones too).
std::map<std::string, Material*> MaterialsOf(GameObject* car) {
    std::map<std::string, Material*> out;
    // Empty material slots are skipped. When two materials share a name, emplace keeps the first
    // one met, so a count in the result is 0 or 1 and says nothing about duplicates. The pointers
    // are borrowed from the renderers and must not be used after the car is gone.
    for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->sharedMaterials)
            if (m) out.emplace(m->name, m.get());
    return out;
}

class CarModels : public GamePlayTest {};

TEST_F(CarModels, EveryPlayerCarHasEveryNamedSlotAndOnlyVisualParts) {
    Open();
    const CarCatalog& cars = CarCatalog::Instance();
    // A damaged car would be left out of the catalog and so out of the loop below. Stopping here
    // keeps the test from passing on a shortened list.
    ASSERT_TRUE(cars.errors.empty());
    std::set<std::string> prefixes;
    for (const CarDef& c : cars.cars) {
        GameObject* car = Find("PlayerCar_" + std::to_string(c.index));
        ASSERT_NE(car, nullptr);
        const std::string prefix = CarModelPrefix(c.type);
        prefixes.insert(prefix);
        auto mats = MaterialsOf(car);
        for (const char* slot : kSlots) EXPECT_EQ(mats.count(prefix + slot), 1u) << c.name << " " << prefix << slot;
        // at() throws when the name is absent, and the slot check above records a failure without
        // stopping, so a missing slot ends the test here.
        EXPECT_EQ(mats.at(prefix + "_Body")->color, c.color) << c.name;
        EXPECT_EQ(mats.at(prefix + "_Hood")->color, c.color) << c.name;
        EXPECT_EQ(mats.at(prefix + "_Caliper")->color, c.caliperColor) << c.name;
        EXPECT_EQ(mats.at(prefix + "_vinyl")->color.a, 0.0f) << "a vinyl shows only once applied";
        EXPECT_LT(mats.at(prefix + "_Glass")->color.a, 1.0f) << "the glass is see-through";
        GameObject* glow = car->Find("Model/Underglow");
        ASSERT_NE(glow, nullptr);
        EXPECT_FALSE(glow->activeSelf()) << "underglow until fitted";
        // The model adds no physics: one collider, the chassis box, on the car itself.
        EXPECT_EQ(car->GetComponentsInChildren<BoxCollider>(true).size(), 1u) << c.name;
        EXPECT_EQ(car->GetComponentsInChildren<Rigidbody>(true).size(), 1u) << c.name;
        EXPECT_EQ(car->GetComponent<BoxCollider>()->size, c.Design().bodySize) << c.name;
        // Four wheels, each a rim and a tyre.
        int wheels = 0;
        for (GameObject* pivot : car->Find("Wheels")->children()) {
            GameObject* w = pivot->Find("Wheel");
            ASSERT_NE(w, nullptr);
            auto* r = w->GetComponent<MeshRenderer>();
            // This must stop the test on a mismatch, because slots 0 and 1 are read next. Their
            // order matters too: the rim comes first, then the tyre.
            ASSERT_EQ(r->sharedMaterials.size(), 2u);
            EXPECT_EQ(r->sharedMaterials[0]->name, prefix + "_Wheels");
            EXPECT_NE(r->sharedMaterials[1]->name.find("_Tyre"), std::string::npos);
            ++wheels;
        }
        EXPECT_EQ(wheels, 4);
    }
    // The set folds equal prefixes together, so two cars of one type would make it smaller than
    // the catalog.
    EXPECT_EQ(prefixes.size(), cars.cars.size()) << "each car type names its own materials";
    EXPECT_EQ(prefixes.count("Coupe"), 1u);
    EXPECT_EQ(prefixes.count("RallyCar"), 1u);
}

// Lamps are lit: lenses no shade or shadow dims, and one halo a lens, each
// on its lens and shining its way.
TEST_F(CarModels, EveryPlayerCarsLampsAreLitLensesWithAHaloOnEach) {
    Open();
    for (const CarDef& c : CarCatalog::Instance().cars) {
        GameObject* car = Find("PlayerCar_" + std::to_string(c.index));
        ASSERT_NE(car, nullptr);
        // The order is used again below: index 0 holds the headlights, index 1 the taillights.
        GameObject* lenses[2] = {car->Find("Model/Headlights"), car->Find("Model/Taillights")};
        for (GameObject* lens : lenses) {
            ASSERT_NE(lens, nullptr) << c.name;
            auto* r = lens->GetComponent<MeshRenderer>();
            EXPECT_EQ(r->sharedMaterial()->shader, "Unlit") << c.name;
            EXPECT_FALSE(r->castShadows);
        }
        GameObject* halo = car->Find("Model/LampGlow");
        ASSERT_NE(halo, nullptr) << c.name;
        auto* r = halo->GetComponent<MeshRenderer>();
        EXPECT_EQ(r->sharedMaterial()->shader, "Additive") << c.name;
        EXPECT_FALSE(r->castShadows);
        auto* glow = halo->GetComponent<LampGlow>();
        ASSERT_NE(glow, nullptr);
        // This compares pointers, not shapes. An equal copy would fail, since changes made to the
        // glow's mesh would not reach the one being drawn.
        EXPECT_EQ(halo->GetComponent<MeshFilter>()->mesh, glow->mesh) << "the halos draw what LampGlow turns";
        int heads = 0, tails = 0;
        for (const LampGlow::Spot& spot : glow->spots) {
            // The sign of z tells the ends of the car apart: a spot facing -z is a tail lamp, the
            // others count as headlamps. The next check wants z within 1e-6 of 1 or -1, so a
            // sideways spot can't slip into either count.
            const bool tail = spot.facing.z < 0;
            (tail ? tails : heads)++;
            EXPECT_NEAR(std::abs(spot.facing.z), 1.0f, 1e-6f);
            // On its own lens: inside the lens mesh's outline, at its face.
            const Mesh& m = *lenses[tail ? 1 : 0]->GetComponent<MeshFilter>()->mesh;
            // Centre and bounds are compared as stored, with no transform between them, so the
            // halo and the lenses must share one local frame under Model.
            EXPECT_GE(spot.centre.x, m.boundsMin.x) << c.name;
            EXPECT_LE(spot.centre.x, m.boundsMax.x) << c.name;
            EXPECT_GE(spot.centre.y, m.boundsMin.y) << c.name;
            EXPECT_LE(spot.centre.y, m.boundsMax.y) << c.name;
            // The outer face is the far z end on the lamp's own side: the smallest z for a
            // taillight, the largest for a headlight.
            EXPECT_NEAR(spot.centre.z, tail ? m.boundsMin.z : m.boundsMax.z, 0.02f) << c.name;
        }
        // Headlamps come as an exact pair, while a single tail lamp is enough.
        EXPECT_EQ(heads, 2) << c.name;
        EXPECT_GE(tails, 1) << c.name;
    }
}

// The lofted bodies stay cheap to draw: the garage and the gameplay scene
// show them at full detail.
TEST_F(CarModels, EachPlayerCarStaysWithinItsTriangleBudget) {
    Open();
    for (const CarDef& c : CarCatalog::Instance().cars) {
        ASSERT_TRUE(c.design.lofted) << c.name;
        GameObject* car = Find("PlayerCar_" + std::to_string(c.index));
        ASSERT_NE(car, nullptr);
        size_t triangles = 0;
        // Each triangle takes three indices. A mesh is added once for each filter that holds it,
        // so one wheel mesh shared by four wheels counts four times, as it would be drawn.
        // Inactive parts are included, filters without a mesh are skipped.
        for (MeshFilter* f : car->GetComponentsInChildren<MeshFilter>(true))
            if (f->mesh) triangles += f->mesh->indices.size() / 3;
        EXPECT_LT(triangles, 8000u) << c.name << ": " << triangles << " triangles";
        EXPECT_GT(triangles, 2000u) << c.name << ": " << triangles << " triangles, a smooth body has more";
    }
}

TEST_F(CarModels, PaintingOneCarLeavesTheOthersAlone) {
    Open();
    auto body = [&](int i) {
        return Find("PlayerCar_" + std::to_string(i) + "/Model/Body")->GetComponent<MeshRenderer>();
    };
    // The colour is taken by value before car 1 is painted. A reference into a shared material
    // would change along with it and the comparison would prove nothing.
    const Color before = body(2)->sharedMaterial()->color;
    body(1)->material()->color = Color(0.1f, 0.9f, 0.2f, 1);
    EXPECT_EQ(body(2)->sharedMaterial()->color, before);
    // Two cars built from the same numbers still own separate materials.
    CarModelParams p;
    GameObject* a = scene->CreateObject("A");
    GameObject* b = scene->CreateObject("B");
    // Both cars get the very same parameter object, so a builder that reused materials for equal
    // parameters would be caught here.
    BuildCarModel(*scene, a, p);
    BuildCarModel(*scene, b, p);
    for (const char* part : {"Model/Body", "Model/Hood", "Model/Roof", "Model/Glass", "Model/Vinyl", "Model/Calipers"}) {
        auto* ra = a->Find(part)->GetComponent<MeshRenderer>();
        auto* rb = b->Find(part)->GetComponent<MeshRenderer>();
        EXPECT_NE(ra->sharedMaterial(), rb->sharedMaterial()) << part;
        // Differing pointers are checked first, then the effect: the first car's part turns pure
        // blue and the second's must not. This relies on no listed part being pure blue to begin
        // with.
        ra->sharedMaterial()->color = Color(0, 0, 1, 1);
        EXPECT_NE(rb->sharedMaterial()->color, Color(0, 0, 1, 1)) << part;
    }
}

TEST_F(CarModels, WheelVisualsFollowTheSimulatedWheels) {
    Open();
    VehicleController* vc = car();
    ASSERT_NE(vc, nullptr);
    Input::SetAxis(DriveAxis::Throttle, 0.7f);
    Input::SetAxis(DriveAxis::Steer, 0.8f);
    Seconds(1.5);
    // A parked car would let wheels that never move pass the comparisons below, so the test goes
    // on only once the car is really driving.
    ASSERT_GT(vc->Speed, 5.0f);
    // The order must match the controller's wheel numbers, because the same i picks the pivot here
    // and the simulated wheel below.
    const char* pivots[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = vc->gameObject()->Find(std::string("Wheels/") + pivots[i] + "/Wheel");
        ASSERT_NE(w, nullptr) << pivots[i];
        const Vector3 d = w->transform().position() - vc->WheelPosition(i);
        EXPECT_LT(glm::length(d), 1e-3f) << pivots[i];
        // A quaternion and its negative are the same rotation, hence the absolute value. The angle
        // between two rotations is 2 * acos(dot), so 0.9999 allows about 1.6 degrees.
        const float dot = std::abs(glm::dot(w->transform().rotation(), vc->WheelRotation(i)));
        EXPECT_GT(dot, 0.9999f) << pivots[i];
    }
    // Steered: the front wheels point away from the car's heading.
    GameObject* fl = vc->gameObject()->Find("Wheels/FL/Wheel");
    // The wheel's local x axis is its axle, which rolling leaves in place, so a difference from
    // the car's own x axis comes from steering and not from spin. A dot below 0.999 means more
    // than about 2.6 degrees.
    const Vector3 axle = fl->transform().rotation() * Vector3(1, 0, 0);
    const Vector3 carRight = vc->transform().rotation() * Vector3(1, 0, 0);
    EXPECT_LT(glm::dot(axle, carRight), 0.999f);
}

TEST_F(CarModels, TrafficAndComputerCarsWearTheSimpleModelInTheirOwnColours) {
    // The mode is set before the scene opens, so that it is already in force while the scene comes
    // up.
    gm().TrafficMode = true;
    Open();
    Frames(2);
    auto* traffic = Find("TrafficSpawner")->GetComponent<TrafficSystem>();
    ASSERT_FALSE(traffic->cars().empty());
    std::set<std::string> paints;
    for (const TrafficSystem::Car& c : traffic->cars()) {
        auto mats = MaterialsOf(c.object);
        ASSERT_EQ(mats.count("Traffic_Body"), 1u);
        EXPECT_EQ(mats.count("Traffic_Glass"), 1u);
        EXPECT_EQ(mats.count("Traffic_Wheels"), 1u);
        EXPECT_EQ(mats.count("Traffic_vinyl"), 0u) << "no vinyl on traffic";
        EXPECT_EQ(c.object->GetComponentsInChildren<BoxCollider>(true).size(), 1u);
        // The key holds red and blue only. Two paints that differ just in green count as one, so
        // the set can be smaller than the real number of colours but not larger.
        paints.insert(std::to_string(mats.at("Traffic_Body")->color.r) + "," +
                      std::to_string(mats.at("Traffic_Body")->color.b));
    }
    EXPECT_GT(paints.size(), 3u) << "the traffic comes in several colours";
    for (auto [path, prefix] : {std::pair{"**/EnemyCar_14", "Runaway"}, std::pair{"**/EnemyCar_16", "Rival"}}) {
        GameObject* enemy = Find(path);
        ASSERT_NE(enemy, nullptr) << path;
        auto mats = MaterialsOf(enemy);
        EXPECT_EQ(mats.count(std::string(prefix) + "_Body"), 1u) << path;
        EXPECT_EQ(mats.count(std::string(prefix) + "_Wheels"), 1u) << path;
    }
}

}  // namespace
