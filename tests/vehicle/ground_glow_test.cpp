// The underglow's light pool lies on the road right under the car, whatever
// its heading and however its body rolls and pitches, and goes out while
// the car is too high above the road to light it.
#include "vehicle/VehicleFixture.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/GroundGlow.h"

namespace {

class GroundGlowTest : public VehicleFixture {
protected:
    // A car with an underglow hung under its model, as the car models hang it.
    GameObject* GlowUnder(VehicleController* car) {
        GameObject* model = scene->CreateObject("Model", car->gameObject());
        GameObject* glow = scene->CreateObject("Underglow", model);
        glow->AddComponent<MeshFilter>()->mesh = ProceduralMesh::Plane({3.2f, 5.6f});
        glow->AddComponent<MeshRenderer>();
        glow->transform().SetLocalPosition({0, 0.03f, 0});
        glow->AddComponent<GroundGlow>();
        return glow;
    }
};

TEST_F(GroundGlowTest, ThePoolLiesFlatUnderTheCarsCentreAtEveryHeadingAndLean) {
    Ground();
    auto* car = Car();
    GameObject* glow = GlowUnder(car);
    const auto& corners = glow->GetComponent<MeshFilter>()->mesh->vertices;
    // Heading, roll and pitch in degrees: a bend leans the body, braking dips the nose.
    const struct { float heading, roll, pitch; } poses[] = {
        {0, 0, 0}, {45, 7, 0}, {90, -7, 3}, {135, 5, -4}, {180, -6, 0}, {-120, 8, 2}, {-45, 0, -5}, {-15, -8, 4}};
    for (const auto& p : poses) {
        SCOPED_TRACE("heading " + std::to_string(p.heading) + " roll " + std::to_string(p.roll));
        car->transform().SetPosition({3, 0.35f, -2});
        car->transform().SetRotation(Mathf::Euler({p.pitch, p.heading, p.roll}));
        Frames(1);
        const Transform& c = car->transform();
        const Transform& g = glow->transform();
        EXPECT_NEAR(g.position().x, c.position().x, 1e-3f);
        EXPECT_NEAR(g.position().z, c.position().z, 1e-3f);
        for (const Vector3& corner : corners) EXPECT_NEAR(g.TransformPoint(corner).y, 0.03f, 1e-3f) << "flat on the road";
        // Its length runs along the car's nose.
        Vector3 nose = c.rotation() * Vector3(0, 0, 1), along = g.rotation() * Vector3(0, 0, 1);
        nose.y = 0;
        EXPECT_GT(glm::dot(glm::normalize(nose), along), 0.9999f);
    }
}

TEST_F(GroundGlowTest, ThePoolFollowsASlopeAndGoesOutHighAboveTheRoad) {
    Ground();
    Ramp(0, 10, 3);
    auto* car = Car();
    GameObject* glow = GlowUnder(car);
    auto* light = glow->GetComponent<MeshRenderer>();
    car->transform().SetPosition({0, 1.6f, 5});
    Frames(1);
    const Vector3 slope = glm::normalize(Vector3(0, 10, -3));
    EXPECT_GT(glm::dot(glow->transform().rotation() * Vector3(0, 1, 0), slope), 0.9999f);
    EXPECT_NEAR(glow->transform().position().y, 1.5f + 0.03f * slope.y, 0.02f) << "on the ramp halfway up";
    EXPECT_TRUE(light->enabled());
    car->transform().SetPosition({30, 6, 0});
    Frames(1);
    EXPECT_FALSE(light->enabled()) << "nothing lit 6 m down";
    car->transform().SetPosition({30, 0.35f, 0});
    Frames(1);
    EXPECT_TRUE(light->enabled());
}

}  // namespace
