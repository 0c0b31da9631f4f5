// The garage as drawn at 1280x720, checked at known points: the car on show
// in its paint, a filled rating bar, and the padlock over a locked car.
#include <gtest/gtest.h>

#include <functional>

#include "content/CarCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Render.h"
#include "garage/Varn_PlayerSelection.h"
#include "platform/LampGlow.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"
#include "render/RenderTestSupport.h"
#include "scenes/GarageScene.h"
#include "support/Helpers.h"

using namespace RenderTestSupport;

namespace {

class GarageLook : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        dir = testsupport::MakeTempDir("garage-look");
        Paths::SetDataDir(dir);
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        SaveData::Instance = std::make_unique<SaveData>();
        GameManager::Instance().Initialized = true;
        std::string error;
        auto r = MakeRenderer(1280, 720, &error);
        ASSERT_TRUE(r) << error;
        gl = r.get();
        engine.SetRenderer(std::move(r));
        SceneManager::Register("PlayerSelection",
                               [this](Scene& s) { refs = BuildGarageScene(s, GarageConfig{}, CarCatalog::Instance()); });
        ASSERT_TRUE(SceneManager::LoadSceneNow("PlayerSelection"));
        engine.StepFrames(3, 1.0f / 60);
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        Paths::SetDataDir("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Log::SetConsoleEnabled(true);
    }
    Vector2 Project(Vector3 world) {
        Vector3 p = Camera::main()->WorldToScreenPoint(world, 1280, 720);
        EXPECT_GT(p.z, 0);
        return {p.x, p.y};
    }
    MeshFilter* Part(int car, const std::string& name) {
        for (MeshFilter* f : refs.selection->Players[static_cast<size_t>(car)].PlayerObject->GetComponentsInChildren<MeshFilter>(true))
            if (f->gameObject()->name == name) return f;
        ADD_FAILURE() << "no " << name << " on car " << car;
        return nullptr;
    }
    // The centre line of the bonnet, halfway along it.
    Vector3 HoodPoint(int car) {
        MeshFilter* hood = Part(car, "Hood");
        if (!hood) return {};
        const Mesh& m = *hood->mesh;
        const float zc = (m.boundsMin.z + m.boundsMax.z) * 0.5f;
        Vector3 best(0, -1, zc);
        for (const Vector3& v : m.vertices)
            if (std::abs(v.x) < 0.1f && std::abs(v.z - zc) < 0.15f && v.y > best.y) best = v;
        return hood->transform().TransformPoint(best);
    }
    // The middle of the largest triangle of a part facing the camera whose
    // texture place passes `pick`: a point well inside that part of the picture.
    Vector2 Facing(int car, const std::string& name, const std::function<bool(Vector2)>& pick) {
        MeshFilter* part = Part(car, name);
        if (!part) return {};
        const Mesh& m = *part->mesh;
        const Vector3 eye = Camera::main()->transform().position();
        float bestArea = 0;
        Vector2 best(-1, -1);
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const unsigned a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            if (!pick((m.uv[a] + m.uv[b] + m.uv[c]) / 3.0f)) continue;
            const Vector3 pa = part->transform().TransformPoint(m.vertices[a]);
            const Vector3 pb = part->transform().TransformPoint(m.vertices[b]);
            const Vector3 pc = part->transform().TransformPoint(m.vertices[c]);
            const Vector3 mid = (pa + pb + pc) / 3.0f;
            const Vector3 n = glm::normalize(glm::cross(pb - pa, pc - pa));
            if (glm::dot(n, glm::normalize(eye - mid)) < 0.25f) continue;
            const Vector2 sa = Project(pa), sb = Project(pb), sc = Project(pc);
            const float area = std::abs((sb.x - sa.x) * (sc.y - sa.y) - (sc.x - sa.x) * (sb.y - sa.y));
            if (area > bestArea) bestArea = area, best = Project(mid);
        }
        EXPECT_GT(bestArea, 6.0f) << name << ": no part of it faces the camera";
        return best;
    }
    static float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

    // Canvas units (origin at the centre, y up) to pixels: the canvas is the
    // screen at the reference size.
    static Vector2 Ui(float x, float y) { return {640 + x, 360 - y}; }

    std::string dir;
    Engine engine;
    GLRenderer* gl = nullptr;
    GarageSceneRefs refs;
};

TEST_F(GarageLook, TheCarsPaintAFilledRatingBarAndTheLockShow) {
    Picture pic = Read(*gl);
    ASSERT_TRUE(gl->Screenshot(OutputDir() + "/Garage-" + VideoDriver() + ".png"));
    // The Sparrow's red hood, halfway along it.
    Color hood = pic.Mean(Project(HoodPoint(0)), 2);
    EXPECT_GT(hood.r, 0.35f) << Describe(hood);
    EXPECT_LT(hood.g, hood.r * 0.5f) << Describe(hood);
    EXPECT_LT(hood.b, hood.r * 0.5f) << Describe(hood);
    // The speed bar (40 of 100): its fill is the accent colour, the rest the track.
    const float barLeft = -455 - 150, barY = 40 + 105;
    Color filled = pic.Mean(Ui(barLeft + 300 * 0.2f, barY), 1);
    Color empty = pic.Mean(Ui(barLeft + 300 * 0.8f, barY), 1);
    EXPECT_GT(filled.r, 0.8f) << Describe(filled);
    EXPECT_GT(filled.g, 0.4f) << Describe(filled);
    EXPECT_LT(filled.b, 0.3f) << Describe(filled);
    EXPECT_LT(empty.r, 0.5f) << Describe(empty);
    // No lock over an owned car.
    // The padlock (48 px at -60 in the Lock card): its body right of the keyhole.
    const Vector2 lockBody = Ui(160 - 60 + 11, 200 - 9);
    Color noLock = pic.Mean(lockBody, 1);
    EXPECT_FALSE(noLock.r > 0.8f && noLock.g > 0.45f && noLock.b < 0.3f) << Describe(noLock);

    // The Kestrel is locked: the orange padlock shows over it.
    refs.selection->Next();
    engine.StepFrames(2, 1.0f / 60);
    pic = Read(*gl);
    ASSERT_TRUE(gl->Screenshot(OutputDir() + "/Garage-locked-" + VideoDriver() + ".png"));
    Color lock = pic.Mean(lockBody, 1);
    EXPECT_GT(lock.r, 0.8f) << Describe(lock);
    EXPECT_GT(lock.g, 0.45f) << Describe(lock);
    EXPECT_LT(lock.b, 0.3f) << Describe(lock);
    // And its own blue paint.
    Color blue = pic.Mean(Project(HoodPoint(1)), 2);
    EXPECT_GT(blue.b, blue.r * 1.5f) << Describe(blue);
}

// The headlamps light the paint just past their lenses.
TEST_F(GarageLook, TheHeadlampsGlowOverThePaintAroundThem) {
    MeshFilter* part = Part(0, "LampGlow");
    ASSERT_NE(part, nullptr);
    GameObject* halo = part->gameObject();
    auto* glow = halo->GetComponent<LampGlow>();
    ASSERT_NE(glow, nullptr);
    const LampGlow::Spot* lamp = nullptr;
    // The headlamp nearer the camera (the car is shown from its front right).
    for (const LampGlow::Spot& s : glow->spots)
        if (s.facing.z > 0 && (!lamp || s.centre.x > lamp->centre.x)) lamp = &s;
    ASSERT_NE(lamp, nullptr);
    // Beside the lens, towards the car's flank, on the painted nose.
    auto besideLens = [&] {
        const float lensHalfWidth = (lamp->halfSize.x - 0.16f) / 1.8f;
        return Project(halo->transform().TransformPoint(lamp->centre + Vector3(lensHalfWidth + 0.05f, 0, 0)));
    };
    const Vector2 at = besideLens();
    const Color lit = Read(*gl).Mean(at, 1);
    ASSERT_TRUE(gl->Screenshot(OutputDir() + "/Garage-lamps-" + VideoDriver() + ".png"));
    halo->SetActive(false);
    engine.StepFrames(1, 1.0f / 60);
    const Color unlit = Read(*gl).Mean(besideLens(), 1);
    EXPECT_GT(Luma(lit), Luma(unlit) + 0.08f) << "with the halo " << Describe(lit) << ", without " << Describe(unlit)
                                            << " at " << at.x << "," << at.y;
    EXPECT_GT(lit.g, unlit.g + 0.08f) << "a warm white light over red paint";
}

TEST_F(GarageLook, TheShownCarWearsItsPaintDecalAndTint) {
    auto anyPlace = [](Vector2) { return true; };
    const Color factoryGlass = Read(*gl).Mean(Facing(0, "Glass", anyPlace), 1);
    // A record as the paint, vinyl and tint shops leave it: blue paint, the
    // white side stripe decal, glass tinted nearly black.
    CarsData& r = SaveData::Instance->CarData[0];
    r.FullBody = r.Hood = r.Roof = Color(0.1f, 0.25f, 0.85f, 1);
    r.SimpleVinyl = true;
    r.SimpleIndex = 1;
    r.SimpleVinylColor = Color(1, 1, 1, 255.0f);  // the saved alpha of 255 draws as 1
    r.WindowTint = Color(0.02f, 0.02f, 0.03f, 0.95f);
    refs.selection->GetPlayerInfo();
    engine.StepFrames(2, 1.0f / 60);
    const Picture pic = Read(*gl);
    ASSERT_TRUE(gl->Screenshot(OutputDir() + "/Garage-painted-" + VideoDriver() + ".png"));

    // The decal's wide stripe runs along the door at 0.4..0.5 of its height;
    // above it the paint shows through the clear part of the decal.
    const Color stripe = pic.Mean(Facing(0, "Vinyl", [](Vector2 uv) {
        return uv.x > 0.2f && uv.x < 0.8f && uv.y > 0.42f && uv.y < 0.48f;
    }), 1);
    const Color paint = pic.Mean(Facing(0, "Vinyl", [](Vector2 uv) {
        return uv.x > 0.2f && uv.x < 0.8f && uv.y > 0.7f && uv.y < 0.9f;
    }), 1);
    EXPECT_GT(paint.b, paint.r + 0.15f) << "blue paint " << Describe(paint);
    EXPECT_GT(std::min(stripe.r, stripe.g), paint.r + 0.25f) << "white stripe " << Describe(stripe) << " on " << Describe(paint);
    EXPECT_GT(Luma(Color(stripe.r, stripe.g, stripe.b, 1)), Luma(paint) + 0.15f) << Describe(stripe);
    // The tinted glass reads darker than the factory glass at the same place.
    const Color glass = pic.Mean(Facing(0, "Glass", anyPlace), 1);
    EXPECT_LT(Luma(glass), Luma(factoryGlass) - 0.03f) << Describe(glass) << " factory " << Describe(factoryGlass);
    EXPECT_LT(Luma(glass), 0.12f) << Describe(glass);
}

}  // namespace
