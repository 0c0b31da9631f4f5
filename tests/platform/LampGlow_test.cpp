// Lamp halos: turned to the eye, kept in front of the lens they sit on,
// as big on screen as at the lens, and gone once the lamp looks away.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Render.h"
#include "platform/LampGlow.h"

namespace {

struct Halo {
    Vector3 corner[4];
    Vector3 Centre() const { return (corner[0] + corner[1] + corner[2] + corner[3]) * 0.25f; }
    float Width() const { return glm::length(corner[1] - corner[0]); }
};

class LampGlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        LampGlow::Spot spot;
        spot.centre = {0.6f, 0.7f, 2.1f};
        spot.facing = {0, 0, 1};
        spot.halfSize = {0.3f, 0.2f};
        glow.spots = {spot};
        glow.mesh = LampGlow::MakeMesh(glow.spots);
    }
    Halo Face(Vector3 eye) {
        glow.Face(eye);
        Halo h;
        for (int i = 0; i < 4; ++i) h.corner[i] = glow.mesh->vertices[static_cast<size_t>(i)];
        return h;
    }
    LampGlow glow;
};

TEST_F(LampGlowTest, AHaloFacesTheEyeInFrontOfItsLensAtItsSizeOnScreen) {
    const Vector3 lamp = glow.spots[0].centre;
    for (Vector3 eye : {Vector3(0.6f, 0.7f, 8), Vector3(4, 2.5f, 6), Vector3(-3, 1, 5), Vector3(5, 0.8f, 2.6f)}) {
        const int before = glow.mesh->version;
        const Halo h = Face(eye);
        EXPECT_GT(glow.mesh->version, before) << "the renderer takes the new corners";
        const Vector3 toEye = glm::normalize(eye - lamp);
        // On the line from the lens to the eye: seen where the lamp is.
        const Vector3 c = h.Centre() - lamp;
        EXPECT_LT(glm::length(c - toEye * glm::dot(c, toEye)), 1e-4f);
        // Both triangles wound towards the eye (edge cross product outwards).
        const auto& idx = glow.mesh->indices;
        for (size_t t = 0; t < idx.size(); t += 3) {
            const Vector3 a = glow.mesh->vertices[idx[t]], b = glow.mesh->vertices[idx[t + 1]],
                          d = glow.mesh->vertices[idx[t + 2]];
            EXPECT_GT(glm::dot(glm::cross(b - a, d - a), toEye), 0) << "eye " << eye.x << "," << eye.z;
        }
        // Every corner stays in front of the lens's plane, so it is never cut.
        for (const Vector3& p : h.corner) EXPECT_GT(glm::dot(p - lamp, glow.spots[0].facing), 0);
        // Brought towards the eye and shrunk by the same share: the width seen
        // from the eye is the width it would have at the lens.
        const float look = glm::dot(glow.spots[0].facing, toEye);
        const float size = std::clamp(1.25f * (look - 0.08f), 0.0f, 1.0f);
        const float angular = h.Width() / glm::length(eye - h.Centre());
        EXPECT_NEAR(angular, 2 * 0.3f * size / glm::length(eye - lamp), 1e-3f) << "eye " << eye.x << "," << eye.z;
    }
}

TEST_F(LampGlowTest, AHaloShrinksAsItsLampTurnsAwayAndVanishesBehindIt) {
    const Vector3 lamp = glow.spots[0].centre;
    float last = 1e9f;
    for (float deg : {0.0f, 40.0f, 70.0f, 88.0f, 120.0f, 180.0f}) {
        const float a = glm::radians(deg);
        const Halo h = Face(lamp + Vector3(std::sin(a), 0, std::cos(a)) * 6.0f);
        EXPECT_LE(h.Width(), last) << deg;
        last = h.Width();
        if (deg >= 88) EXPECT_EQ(h.Width(), 0.0f) << deg << " degrees off its lamp: no halo";
        else EXPECT_GT(h.Width(), 0.05f) << deg;
    }
    // An eye right at the lens sees no halo rather than one behind it.
    EXPECT_EQ(Face(lamp + Vector3(0, 0, 0.2f)).Width(), 0.0f);
}

}  // namespace
