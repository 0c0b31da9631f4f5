/*
 * Runs an orbiting menu camera through medium, low and high quality in turn and checks its path,
 * its angle and when its picture is held. The fixture builds one camera object with known orbit
 * values and steps one frame, and the test goes on from that state. The quality is a global
 * setting, so it is put back after the test.
 */
#include "shell/BackdropOrbit.h"

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/Application.h"
#include "engine/render/Render.h"

namespace {

class BackdropOrbitTest : public EngineTest {
protected:
    void SetUp() override {
        Load([this](Scene& s) {
            GameObject* o = s.CreateObject("Main Camera");
            camera = o->AddComponent<Camera>();
            orbit = o->AddComponent<BackdropOrbit>();
            orbit->camera = camera;
            orbit->pivot = {10, 1, -5};
            orbit->distance = 8;
            orbit->height = 2;
            orbit->degreesPerSecond = 6;
        });
        // This frame already turns the orbit by 0.1 degrees, which is why the test expects 6.1
        // after 60 more.
        Frames(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Application::display.quality = DisplaySettings::kHigh;
    }
    Vector3 At() const { return orbit->gameObject()->transform().position(); }

    Camera* camera = nullptr;
    BackdropOrbit* orbit = nullptr;
};

// Above the low quality the camera circles the pivot at its distance and
// height, always looking at it; at the low quality it stands still and keeps
// one picture once the view has settled, and moves on when the quality rises.
TEST_F(BackdropOrbitTest, CirclesThePivotAboveLowAndHoldsAKeptPictureAtLow) {
    Application::display.quality = DisplaySettings::kMedium;
    const Vector3 before = At();
    Frames(60);
    const Vector3 after = At();
    EXPECT_NEAR(orbit->angle, 6.1f, 0.01f) << "six degrees a second";
    for (Vector3 p : {before, after}) {
        // The pivot is at 10, 1, -5, so this is the distance on the ground plane, and the height
        // is 1 + 2 = 3.
        EXPECT_NEAR(glm::length(Vector2(p.x - 10, p.z + 5)), 8, 1e-3f);
        EXPECT_NEAR(p.y, 3, 1e-4f);
    }
    EXPECT_GT(glm::length(after - before), 0.5f);
    const Vector3 ahead = orbit->gameObject()->transform().forward();
    // The dot product of two unit vectors above 0.9999 means they are less than one degree apart.
    EXPECT_GT(glm::dot(ahead, glm::normalize(orbit->pivot - after)), 0.9999f);
    EXPECT_FALSE(camera->still);

    Application::display.quality = DisplaySettings::kLow;
    Frames(2);
    EXPECT_FALSE(camera->still) << "the first frames are drawn live";
    Frames(1);
    EXPECT_TRUE(camera->still);
    const unsigned long long kept = camera->stillKey();
    const Vector3 held = At();
    Frames(60);
    EXPECT_EQ(At(), held);
    EXPECT_NEAR(orbit->angle, 6.1f, 0.01f) << "standing still";
    EXPECT_EQ(camera->stillKey(), kept) << "the same picture all along";

    Application::display.quality = DisplaySettings::kHigh;
    Frames(30);
    EXPECT_FALSE(camera->still);
    // The orbit resumes from the held angle: 30 frames add 3 degrees to 6.1, and the time spent
    // standing still is not made up.
    EXPECT_NEAR(orbit->angle, 9.1f, 0.01f);
}

}  // namespace
