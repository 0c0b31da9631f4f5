// The garage as drawn at 1280x720, checked at known points: the car on show
// in its paint, a filled rating bar, and the padlock over a locked car.
#include <gtest/gtest.h>

#include "content/CarCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Render.h"
#include "garage/Varn_PlayerSelection.h"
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
    // The Sparrow's red hood, just ahead of the windscreen.
    const CarDef& car = *CarCatalog::Instance().Find(0);
    Color hood = pic.Mean(Project({0, 0.16f + car.ModelParams().groundClearance + car.bodySize.y, car.bodySize.z * 0.3f}), 2);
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
    const CarDef& kestrel = *CarCatalog::Instance().Find(1);
    Color blue = pic.Mean(Project({0, 0.16f + kestrel.ModelParams().groundClearance + kestrel.bodySize.y, kestrel.bodySize.z * 0.3f}), 2);
    EXPECT_GT(blue.b, blue.r * 1.5f) << Describe(blue);
}

}  // namespace
