// What the bought looks look like: the workshop car rendered off screen
// after a purchase in each shop, checked at known points of the picture.
#include "AllShopsFixture.h"
#include "engine/render/ProceduralMesh.h"
#include "render/RenderTestSupport.h"

using namespace RenderTestSupport;

namespace {

class Looks : public AllShopsTest {
protected:
    void SetUp() override {
        std::string error;
        auto r = MakeRenderer(1280, 720, &error);
        if (!r) GTEST_SKIP() << "no GL context here: " << error;
        gl = r.get();
        engine.SetRenderer(std::move(r));
        AllShopsTest::SetUp();
        Scene& s = *SceneManager::GetActiveScene();
        GameObject* sun = s.CreateObject("Sun");
        sun->AddComponent<Light>()->intensity = 1.0f;
        sun->transform().SetEulerAngles({50, -35, 0});
        GameObject* ground = s.CreateObject("Ground");
        ground->AddComponent<MeshFilter>()->mesh = ProceduralMesh::Plane({30, 30});
        auto floor = std::make_shared<Material>("Floor");
        floor->color = Color(0.32f, 0.33f, 0.35f, 1);
        ground->AddComponent<MeshRenderer>()->sharedMaterials = {floor};
        Coins() = 1000000;
        metal->MetalHoodPrice = 1200;
        vinyl->VinylSimplePrice = 1500;
    }
    void Shoot(const std::string& name, Vector3 from, Vector3 at) {
        orbit->SetEnabled(false);
        Frames(40);  // flights and tweens end, previews settle
        camera->transform().SetPosition(from);
        camera->transform().LookAt(at);
        Frames(2);
        pic = Read(*gl);
        ASSERT_TRUE(gl->Screenshot(OutputDir() + "/" + name + "-" + VideoDriver() + ".png"));
    }
    Vector2 Project(Vector3 world) {
        Vector3 p = camera->GetComponent<Camera>()->WorldToScreenPoint(world, 1280, 720);
        EXPECT_GT(p.z, 0);
        return {p.x, p.y};
    }
    static float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
    GLRenderer* gl = nullptr;
    Picture pic;
};

TEST_F(Looks, EachBoughtLookShowsOnTheCar) {
    // Body blue, a white stripe decal, chrome hood, green underglow, dark
    // glass, rim model 2; each bought through its shop.
    paint->FullBodyPaint();
    picker->SetColor(Color(0.1f, 0.25f, 0.85f, 1));
    Frames(1);
    paint->InstallPaint(0);
    paint->Yes();
    metal->HoodMetal();
    metal->ArrowUp();  // chrome
    metal->Install();
    metal->Yes();
    vinyl->PlainVinyl();
    picker->SetColor(Color(1, 1, 1, 1));
    Frames(1);
    vinyl->Install();
    vinyl->Yes();
    led->LEDBtn();
    picker->SetColor(Color(0.1f, 1.0f, 0.25f, 1));
    Frames(1);
    led->Install();
    led->Yes();
    tint->Window();
    picker->SetColor(Color(0.02f, 0.02f, 0.03f, 1));
    tint->slide->SetValue(0.92f);
    Frames(1);
    tint->Install(0);
    tint->Yes();
    wheels->UpModel();
    wheels->UpModel();
    wheels->Install();
    wheels->Yes();
    ASSERT_EQ(Coins(), 1000000 - 2000 - 1200 - 1500 - 3500 - 1200 - 2500);

    ASSERT_NO_FATAL_FAILURE(Shoot("WorkshopLooks", {5.2f, 1.5f, 2.6f}, {0, 0.55f, 0.2f}));
    const VehicleDesign design;
    const float side = design.bodySize.x * 0.5f;
    // The flank: the white stripes of decal 0 over the blue paint, both seen.
    bool white = false, blue = false;
    for (float z = -0.6f; z <= 0.6f; z += 0.05f) {
        Color c = pic.Mean(Project({side + 0.01f, design.groundClearance + 0.35f, z}), 1);
        white = white || (c.r > 0.6f && c.g > 0.6f && c.b > 0.6f);
        blue = blue || (c.b > c.r + 0.25f && c.b > 0.3f);
    }
    EXPECT_TRUE(white) << "a stripe of the decal on the flank";
    EXPECT_TRUE(blue) << "the paint between the stripes";
    // The chrome hood: bright and grey, not the blue of the body.
    Color hood = pic.Mean(Project({0.2f, design.groundClearance + design.bodySize.y * 0.95f, 1.5f}), 2);
    EXPECT_GT(Luma(hood), 0.55f) << Describe(hood);
    EXPECT_LT(std::abs(hood.b - hood.r), 0.2f) << Describe(hood);
    // Tinted glass reads dark from outside.
    Color glass = pic.Mean(Project({side - 0.12f, design.groundClearance + design.bodySize.y + 0.2f, -0.3f}), 2);
    EXPECT_LT(Luma(glass), 0.12f) << Describe(glass);
    // The rim of model 2 (a mesh of thin spokes) on the front wheel, silver
    // spokes on a dark ground: both bright and dark pixels within the rim.
    const Vector3 hub = car->Find("Wheels/FR")->transform().position() + Vector3(design.wheelWidth * 0.5f, 0, 0);
    float hi = 0, lo = 1;
    for (float dz = -0.15f; dz <= 0.15f; dz += 0.03f)
        for (float dy = -0.15f; dy <= 0.15f; dy += 0.03f) {
            const float l = Luma(pic.At(Project(hub + Vector3(0, dy, dz))));
            hi = std::max(hi, l);
            lo = std::min(lo, l);
        }
    EXPECT_GT(hi, 0.55f) << "silver spokes";
    EXPECT_LT(lo, 0.2f) << "the dark between them";
    // Underglow: green light on the floor beside the car.
    Color glow = pic.Mean(Project({side + 0.45f, 0.0f, 0.0f}), 2);
    EXPECT_GT(glow.g, glow.r + 0.15f) << Describe(glow);
    EXPECT_GT(glow.g, 0.4f) << Describe(glow);
}

}  // namespace
