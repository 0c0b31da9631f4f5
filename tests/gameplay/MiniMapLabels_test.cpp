#include <gtest/gtest.h>

#include <vector>

#include "gameplay/MiniMap.h"

namespace {

struct LabelBox {
    Vector2 lo, hi;
};

LabelBox BoxAround(Vector2 centre, Vector2 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }

bool BoxesOverlap(const LabelBox& a, const LabelBox& b) { return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y; }

}  // namespace

// A lone zone's number sits just above its dot; zones drawn on top of each
// other, or a few units apart, get numbers that neither cover one another
// nor any zone's dot.
TEST(MiniMapLabels, NumbersOfZonesCloseTogetherStayApart) {
    const float dot = 9;
    const Vector2 figure(16, 13);
    {
        const auto one = PlaceZoneLabels({Vector2(40, -20)}, {figure}, dot);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_FLOAT_EQ(one[0].x, 0);
        EXPECT_GT(one[0].y, (dot + figure.y) / 2);
        EXPECT_LT(one[0].y, (dot + figure.y) / 2 + 3);
    }
    const std::vector<std::vector<Vector2>> cases = {
        {Vector2(-70, -80), Vector2(-70, -80), Vector2(-70, -80)},  // three zones on one spot
        {Vector2(-70, -80), Vector2(-66, -78), Vector2(-72, -75)},  // the stunt park's three
        {Vector2(0, 0), Vector2(12, 0), Vector2(0, 12), Vector2(-12, 0), Vector2(0, -12)},
    };
    for (const auto& dots : cases) {
        const std::vector<Vector2> sizes(dots.size(), figure);
        const auto offsets = PlaceZoneLabels(dots, sizes, dot);
        ASSERT_EQ(offsets.size(), dots.size());
        for (size_t i = 0; i < dots.size(); ++i) {
            const LabelBox label = BoxAround(dots[i] + offsets[i], figure);
            for (size_t k = 0; k < dots.size(); ++k) {
                SCOPED_TRACE(testing::Message() << "case of " << dots.size() << ", label " << i << " against " << k);
                EXPECT_FALSE(BoxesOverlap(label, BoxAround(dots[k], Vector2(dot))));
                if (k != i) {
                    EXPECT_FALSE(BoxesOverlap(label, BoxAround(dots[k] + offsets[k], figure)));
                }
            }
        }
    }
}

// On the turned map a zone can come to lie at the rim: its number goes to
// the side towards the middle and never prints over the frame, also for
// zones crowded into a corner.
TEST(MiniMapLabels, NumbersStayInsideTheFrame) {
    const float dot = 9, half = 97;
    const Vector2 figure(16, 13), wide(24, 13);
    const std::vector<std::vector<Vector2>> cases = {
        {Vector2(0, 92)},                                     // at the top rim
        {Vector2(0, -92)},                                    // at the bottom
        {Vector2(-92, 0)},                                    // at the left
        {Vector2(92, 92)},                                    // in a corner
        {Vector2(-90, -92), Vector2(-84, -90), Vector2(-92, -84)},  // three crowded into one
    };
    for (const auto& dots : cases) {
        std::vector<Vector2> sizes(dots.size(), figure);
        sizes.back() = wide;
        const auto offsets = PlaceZoneLabels(dots, sizes, dot, half);
        ASSERT_EQ(offsets.size(), dots.size());
        for (size_t i = 0; i < dots.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "case of " << dots.size() << " at " << dots[0].x << "," << dots[0].y << ", label " << i);
            const LabelBox label = BoxAround(dots[i] + offsets[i], sizes[i]);
            EXPECT_GE(label.lo.x, -half);
            EXPECT_GE(label.lo.y, -half);
            EXPECT_LE(label.hi.x, half);
            EXPECT_LE(label.hi.y, half);
            EXPECT_FALSE(BoxesOverlap(label, BoxAround(dots[i], Vector2(dot))));
        }
    }
}
