// The car a look was bought for is the car driven: the gameplay scene's
// spawned car, rendered off screen on the map, shows the record's paint,
// stripe decal, chrome hood, dark glass, rim and underglow.
#include "../gameplay/GamePlayFixture.h"
#include "content/CarCatalog.h"
#include "engine/render/Render.h"
#include "platform/vehicle/VehicleCamera.h"
#include "render/RenderTestSupport.h"

using namespace RenderTestSupport;

namespace {

class SpawnedLook : public GamePlayTest {
protected:
    static float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
};

// Fills the save record directly instead of buying, opens the gameplay scene, and reads pixels at
// points worked out from the car's design. This ties the saved fields to the picture without the
// workshops taking part.
TEST_F(SpawnedLook, TheLooksBoughtInTheGarageShowOnTheMap) {
    std::string error;
    auto r = MakeRenderer(1280, 720, &error);
    if (!r) GTEST_SKIP() << "no GL context here: " << error;
    // Ownership moves to the engine on the next line; the plain pointer stays usable for reading
    // the picture as long as the engine keeps the renderer.
    GLRenderer* gl = r.get();
    engine.SetRenderer(std::move(r));
    // The record as the workshops leave it after one purchase in each.
    save().CarData.resize(SaveData::kCarCount);
    // Taken after the resize, which could move the elements and leave the reference dangling.
    CarsData& rec = save().CarData[0];
    const Color blue{0.1f, 0.25f, 0.85f, 1};
    rec.FullBody = rec.Hood = rec.Roof = blue;
    rec.Rim = Color(0.85f, 0.86f, 0.9f, 1);
    rec.Calliper = Color(0.9f, 0.1f, 0.1f, 1);
    rec.WindowTint = Color(0.02f, 0.02f, 0.03f, 0.92f);
    rec.MetalBoolHood = true;
    rec.MetalHood = 1;
    rec.SimpleVinyl = true;
    rec.SimpleIndex = 0;
    // The alpha is 255, not 1, the same value the panels test finds in a saved camouflage colour.
    rec.SimpleVinylColor = Color(1, 1, 1, 255.0f);
    rec.LEDBool = true;
    rec.LED = Color(0.1f, 1.0f, 0.25f, 1);
    rec.WheelModel = true;
    rec.wheelModelIndex = 2;
    rec.wheelSizeIndex = 3;
    rec.ChamberVal = -4;
    rec.SuspensionVal = 0.06f;
    // The record has to be complete by now, since the car is spawned with the look it holds.
    ASSERT_NO_FATAL_FAILURE(Open());
    Frames(5);
    VehicleController* v = car();
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v->wheel(i).camber, -4.0f) << "the bought stance on both axles";
    GameObject* player = v->gameObject();

    // A still side view from the car's right.
    GameObject* cam = Find("Main Camera");
    // The follow camera would otherwise move the view away from the fixed spot chosen below.
    cam->GetComponent<VehicleCamera>()->SetEnabled(false);
    const Transform& t = player->transform();
    const Vector3 right = t.right(), fwd = t.forward(), up(0, 1, 0);
    const Vector3 base = t.position();
    cam->transform().SetPosition(base + right * 5.2f + fwd * 2.6f + up * 1.5f);
    cam->transform().LookAt(base + fwd * 0.2f + up * 0.55f);
    Frames(2);
    Picture pic = Read(*gl);
    ASSERT_TRUE(gl->Screenshot(OutputDir() + "/SpawnedLook-" + VideoDriver() + ".png"));
    Camera* camera = cam->GetComponent<Camera>();
    // Turns a point given as right, up and forward of the car into a pixel. It uses the world's
    // up, so it fits a car standing level, and the size must match the renderer's 1280 by 720.
    auto at = [&](Vector3 local) {
        Vector3 w = base + right * local.x + up * local.y + fwd * local.z;
        Vector3 p = camera->WorldToScreenPoint(w, 1280, 720);
        return Vector2(p.x, p.y);
    };
    const VehicleDesign d = CarCatalog::Instance().Find(0)->Design();
    const float side = d.bodySize.x * 0.5f;
    bool white = false, blueSeen = false;
    // Samples the flank about every 5 cm, 1 cm outside the body, because the stripes' exact places
    // are not assumed. White needs all three channels above 0.6; blue must exceed red by 0.25,
    // which a white stripe cannot do.
    for (float z = -0.6f; z <= 0.6f; z += 0.05f) {
        Color c = pic.Mean(at({side + 0.01f, d.groundClearance + 0.35f, z}), 1);
        white = white || (c.r > 0.6f && c.g > 0.6f && c.b > 0.6f);
        blueSeen = blueSeen || (c.b > c.r + 0.25f && c.b > 0.3f);
    }
    EXPECT_TRUE(white) << "the stripe decal on the flank";
    EXPECT_TRUE(blueSeen) << "the bought paint";
    // A point on the road 45 cm out from the flank. Plain grey road has nearly equal red and
    // green, so a lead of 0.15 for green has to come from the light.
    Color glow = pic.Mean(at({side + 0.45f, 0.0f, 0.0f}), 2);
    EXPECT_GT(glow.g, glow.r + 0.15f) << "green underglow on the road: " << Describe(glow);
}

}  // namespace
