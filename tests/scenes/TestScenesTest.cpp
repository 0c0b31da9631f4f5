// The look-check scenes, rendered off screen and checked at known points.
#include <gtest/gtest.h>

#include "content/CarCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Render.h"
#include "render/RenderTestSupport.h"
#include "tools/RenderTestScene.h"

using namespace RenderTestSupport;
using namespace TestSceneLayout;

namespace {
// Load has to run first in each test: it fills gl and pic, and Project scales to the size of pic.
class TestScenes : public ::testing::Test {
protected:
    // An ASSERT in here only leaves this function, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Load(const char* name, int w = 1280, int h = 720) {
        std::string error;
        auto r = MakeRenderer(w, h, &error);
        ASSERT_TRUE(r) << error;
        // The plain pointer is taken before the move, which leaves r empty. The engine owns the
        // renderer from then on and gl only borrows it.
        gl = r.get();
        engine.SetRenderer(std::move(r));
        RegisterTestScenes();
        ASSERT_TRUE(SceneManager::LoadSceneNow(name));
        engine.StepFrames(3, 1.0f / 60);
        // The frame is read back once, so all samples in a test come from the same picture.
        pic = Read(*gl);
        ASSERT_EQ(pic.width, w);
    }
    Vector2 Project(Vector3 world) {
        Camera* cam = Camera::main();
        Vector3 p = cam->WorldToScreenPoint(world, static_cast<float>(pic.width), static_cast<float>(pic.height));
        // A point behind the camera would still give some x and y, so a positive depth is checked
        // before the pixel is trusted.
        EXPECT_GT(p.z, 0) << "point behind the camera";
        return {p.x, p.y};
    }
    Engine engine;
    GLRenderer* gl = nullptr;
    Picture pic;
};
}  // namespace

TEST_F(TestScenes, RenderTestShowsPaintMetalAndGlow) {
    ASSERT_NO_FATAL_FAILURE(Load("RenderTest"));
    ASSERT_TRUE(gl->Screenshot(OutputDir() + "/RenderTest-" + VideoDriver() + ".png"));
    Color body = pic.Mean(Project(kBodySidePoint), 2);
    EXPECT_GT(body.r, 0.35f) << Describe(body);
    EXPECT_LT(body.g, body.r * 0.45f) << Describe(body);
    EXPECT_LT(body.b, body.r * 0.45f) << Describe(body);

    // The chrome hood reads bright and silver, not as the red paint around it.
    Color hood = pic.Mean(Project(kHoodPoint), 2);
    // Weighted brightness separates chrome from paint: a silver 0.7, 0.7, 0.7 gives 0.7, while a
    // red 0.9, 0.1, 0.1 gives only about 0.34.
    EXPECT_GT(0.3f * hood.r + 0.59f * hood.g + 0.11f * hood.b, 0.5f) << Describe(hood);
    EXPECT_GT(hood.b, hood.r * 0.8f) << Describe(hood);

    Color glow = pic.Mean(Project(kGlowPoint), 2);
    EXPECT_GT(glow.g, 0.45f) << Describe(glow);
    EXPECT_GT(glow.b, glow.r + 0.2f) << Describe(glow);
}

// The ten lofted bodies side by side, each roof in its car's factory paint.
TEST_F(TestScenes, CarTestShowsTheTenBodiesInTheirPaint) {
    ASSERT_NO_FATAL_FAILURE(Load("CarTest"));
    ASSERT_TRUE(gl->Screenshot(OutputDir() + "/CarTest-" + VideoDriver() + ".png"));
    Scene& scene = *SceneManager::GetActiveScene();
    for (const CarDef& c : CarCatalog::Instance().cars) {
        GameObject* roofObj = scene.Find("Car_" + std::to_string(c.index) + "/Model/Roof");
        ASSERT_NE(roofObj, nullptr) << c.name;
        const Mesh& m = *roofObj->GetComponent<MeshFilter>()->mesh;
        // The roof's highest point on the centre line, halfway along it.
        const float zc = (m.boundsMin.z + m.boundsMax.z) * 0.5f;
        // The search starts at y -1, so a roof vertex above that height replaces it. If none lies
        // near the centre line, this starting point is what gets sampled.
        Vector3 top(0, -1, zc);
        for (const Vector3& v : m.vertices)
            if (std::abs(v.x) < 0.1f && std::abs(v.z - zc) < 0.2f && v.y > top.y) top = v;
        // Mesh vertices are in the roof's own space and need its transform before they can be
        // projected.
        const Color px = pic.Mean(Project(roofObj->transform().TransformPoint(top)), 1);
        const Color& paint = c.color;
        const float hi = std::max({paint.r, paint.g, paint.b}), lo = std::min({paint.r, paint.g, paint.b});
        const float luma = 0.3f * px.r + 0.59f * px.g + 0.11f * px.b;
        // With channels this close together the strongest one says nothing about the paint. A
        // white of 0.9, 0.9, 0.88 has a spread of 0.02 and is judged by brightness instead.
        if (hi - lo < 0.2f) {
            // White or black: the brightness tells them apart.
            if (hi > 0.5f) EXPECT_GT(luma, 0.55f) << c.name << " " << Describe(px);
            else EXPECT_LT(luma, 0.4f) << c.name << " " << Describe(px);
            continue;
        }
        // A colour: its strongest channel leads on screen as well.
        auto strongest = [](const Color& k) { return k.r >= k.g && k.r >= k.b ? 0 : k.g >= k.b ? 1 : 2; };
        // Ties go to red, then green, for paint and pixel alike: 0.8, 0.8, 0.1 counts as red.
        EXPECT_EQ(strongest(px), strongest(paint)) << c.name << " " << Describe(px) << " paint " << Describe(paint);
        // Without a minimum spread, a nearly grey pixel could pass on a tiny lead in the right
        // channel.
        EXPECT_GT(std::max({px.r, px.g, px.b}) - std::min({px.r, px.g, px.b}), 0.15f) << c.name << " " << Describe(px);
    }
}

TEST_F(TestScenes, UITestShowsHalfFilledBar) {
    ASSERT_NO_FATAL_FAILURE(Load("UITest"));
    ASSERT_TRUE(gl->Screenshot(OutputDir() + "/UITest-" + VideoDriver() + ".png"));
    // Canvas units equal pixels at the reference resolution; y counts up.
    auto px = [&](float x, float y) { return Vector2(x, 720 - y); };
    // A quarter and three quarters of the width lie well to either side of the half-way edge of
    // the fill.
    Color filled = pic.At(px(kBarX + kBarW * 0.25f, kBarY + kBarH / 2));
    Color empty = pic.At(px(kBarX + kBarW * 0.75f, kBarY + kBarH / 2));
    EXPECT_TRUE(Near(filled, kBarFill, 0.02f)) << Describe(filled);
    EXPECT_TRUE(Near(empty, kBarBack, 0.02f)) << Describe(empty);
}
