// The lost-reason icons are real pictures: the right colours where their
// shapes are, clear around them.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/ui/Sprites.h"
#include "scenes/OutcomeIcons.h"

namespace {

// Colour at picture coordinates -1..1 (y up).
Color At(const std::string& sprite, float x, float y) {
    // An unregistered name yields fully transparent black, so a caller comparing alpha or colour
    // fails on the value instead of dereferencing null.
    const Sprites::Entry* e = Sprites::Find(sprite);
    if (!e) return Color(0, 0, 0, 0);
    const Texture& t = *e->texture;
    // The range -1..1 is scaled to 0..width, and y is flipped because row 0 is the top of the
    // picture. On a 100 by 100 texture (-0.97, 0.97) lands on column 1, row 1. Keep x below 1 and
    // y above -1, since x = 1 would give a column one past the end of the row.
    int px = static_cast<int>((x + 1) / 2 * t.width), py = static_cast<int>((1 - y) / 2 * t.height);
    const unsigned char* p = &t.pixels[(static_cast<size_t>(py) * t.width + px) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

TEST(OutcomeIcons, EachReasonHasItsPicture) {
    // Registration has to come first, because Sprites::Find looks the icons up by name.
    RegisterOutcomeIcons();
    for (const std::string& name : OutcomeIconNames()) {
        ASSERT_NE(Sprites::Find(name), nullptr) << name;
        EXPECT_EQ(At(name, -0.97f, 0.97f).a, 0.0f) << name << ": corner left clear";
    }
    struct Spot {
        const char* sprite;
        float x, y;
        Color expected;
    } spots[] = {
        {"reason_timeout", 0.0f, 0.83f, Color(1.0f, 0.78f, 0.2f, 1)},  // amber rim
        {"reason_timeout", -0.4f, -0.3f, Color(0.13f, 0.14f, 0.18f, 1)},  // dark face
        {"reason_busted", -0.44f, 0.12f, Color(0.95f, 0.15f, 0.15f, 1)},  // red lamp
        {"reason_busted", 0.44f, 0.12f, Color(0.2f, 0.45f, 1.0f, 1)},     // blue lamp
        {"reason_wrecked", -0.45f, -0.5f, Color(0.92f, 0.2f, 0.15f, 1)},  // red sign
        {"reason_wrecked", 0.0f, 0.1f, Color(1, 1, 1, 1)},               // white mark
    };
    for (const Spot& s : spots) {
        Color c = At(s.sprite, s.x, s.y);
        // A tolerance of 0.02 is about five steps of a 0 to 255 channel, enough for rounding but
        // not for a different colour.
        EXPECT_NEAR(c.r, s.expected.r, 0.02f) << s.sprite << " at " << s.x << "," << s.y;
        EXPECT_NEAR(c.g, s.expected.g, 0.02f) << s.sprite << " at " << s.x << "," << s.y;
        EXPECT_NEAR(c.b, s.expected.b, 0.02f) << s.sprite << " at " << s.x << "," << s.y;
        EXPECT_NEAR(c.a, 1.0f, 0.02f) << s.sprite << " at " << s.x << "," << s.y;
    }
}

}  // namespace
