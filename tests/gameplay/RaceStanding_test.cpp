/*
 * Feeds a RouteProgress one car position per Advance call and checks the metres it ends with. Each
 * call goes on from the place the last one found, so the order of positions matters and every path
 * starts with a fresh RouteProgress.
 */
#include "gameplay/RaceStanding.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A square circuit of 100 m sides, driven anticlockwise from the origin.
const std::vector<Vector3> kSquare = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};

TEST(RaceStanding, ProgressFollowsTheRouteAndCountsLaps) {
    struct Case {
        const char* what;
        bool loop;
        std::vector<Vector3> path;  // the car's positions, in order
        float metres;
    };
    // Distance off the line does not count: {60, 0, 101} is 100 + 100 + 40 = 240. An open route
    // stops at its 300 m; a loop goes on, 400 + 20 = 420.
    const Case cases[] = {
        {"half the first side", false, {{50, 0, 3}}, 50},
        {"round two corners", false, {{50, 0, 0}, {100, 0, 50}, {60, 0, 101}}, 240},
        {"past the end of an open route", false, {{50, 0, 100}, {-20, 0, 100}}, 300},
        {"a lap and a bit", true,
         {{50, 0, 0}, {100, 0, 50}, {50, 0, 100}, {0, 0, 50}, {0, 0, 5}, {20, 0, 0}}, 420},
        {"backing over the line takes the lap back", true, {{50, 0, 0}, {100, 0, 50}, {50, 0, 100}, {0, 0, 50}, {0, 0, 5}, {10, 0, 0}, {0, 0, 20}}, 380},
    };
    for (const Case& c : cases) {
        RouteProgress p;
        for (const Vector3& at : c.path) p.Advance(kSquare, c.loop, at);
        EXPECT_NEAR(p.metres, c.metres, 0.5f) << c.what;
    }
}

TEST(RaceStanding, ACarNearALaterPartOfTheCourseIsNotThere) {
    // A hairpin: the way back runs 8 m beside the way out.
    const std::vector<Vector3> hairpin = {{0, 0, 0}, {200, 0, 0}, {200, 0, 8}, {0, 0, 8}};
    RouteProgress p;
    p.Advance(hairpin, false, {0, 0, 0});
    // At z 4.5 the way back is nearer, 3.5 m against 4.5; jumping to it at x 120 would give 288.
    for (float x = 10; x <= 120; x += 10) p.Advance(hairpin, false, {x, 0, 4.5f});
    EXPECT_NEAR(p.metres, 120, 0.5f) << "still on the way out, though as near the way back";
}

}  // namespace
