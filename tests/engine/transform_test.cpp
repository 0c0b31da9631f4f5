/*
 * Builds small object trees and checks world and local poses straight after each setter, with no
 * frame run in between, so a value that needed an update step first would fail. Angles are in
 * degrees, and a yaw of 90 turns +Z into +X and +X into -Z, which the expected positions follow.
 * The scenes stand alone and need no engine fixture.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTest, EulerRoundTripAndWorldLocalConversion) {
    Scene s("T");
    auto* parent = s.CreateObject("P");
    auto* child = s.CreateObject("C", parent);
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    child->transform().SetLocalPosition({0, 0, 5});
    // Yaw 90 turns +Z into +X.
    ExpectNear(child->transform().position(), {15, 0, 0});
    ExpectNear(parent->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().InverseTransformPoint({15, 0, 0}), {0, 0, 0});
    // (15, 0, 0) less the parent's (10, 0, 0) is (5, 0, 0); undoing the yaw gives back the child's
    // local (0, 0, 5).
    ExpectNear(parent->transform().InverseTransformPoint({15, 0, 0}), {0, 0, 5});

    // Compared number by number, so 350 must come back as 350 and not as the equal angle -10.
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(350, 45, 0), Vector3(0, 270, 5)}) {
        child->transform().SetLocalEulerAngles(e);
        ExpectNear(child->transform().localEulerAngles(), e, 1e-2f);
    }
}

TEST(TransformTest, SetParentKeepsOrDropsTheWorldPose) {
    Scene s("T");
    auto* a = s.CreateObject("A");
    auto* b = s.CreateObject("B");
    a->transform().SetLocalPosition({5, 0, 0});
    a->transform().SetLocalEulerAngles({0, 90, 0});
    b->transform().SetLocalPosition({1, 2, 3});

    b->SetParent(a, true);
    ExpectNear(b->transform().position(), {1, 2, 3});
    // Leaving with the pose kept writes the world pose back into the local one, so b is at local
    // (1, 2, 3) again for the next step.
    b->SetParent(nullptr, true);
    ExpectNear(b->transform().position(), {1, 2, 3});

    b->SetParent(a, false);  // local values stay, so the world pose moves
    ExpectNear(b->transform().localPosition(), {1, 2, 3});
    ExpectNear(b->transform().position(), {5 + 3, 2, -1});
}

// World poses are cached; every change up the chain must still show at once.
TEST(TransformTest, CachedWorldPoseFollowsEveryChangeUpTheChain) {
    Scene s("T");
    auto* a = s.CreateObject("A");
    auto* b = s.CreateObject("B", a);
    auto* c = s.CreateObject("C", b);
    auto* other = s.CreateObject("Other");
    c->transform().SetLocalPosition({0, 0, 1});
    ExpectNear(c->transform().position(), {0, 0, 1});  // cache taken
    a->transform().SetLocalPosition({10, 0, 0});
    // Each check also refills the cache, so the next change has an old pose to throw away.
    ExpectNear(c->transform().position(), {10, 0, 1});
    b->transform().SetLocalEulerAngles({0, 90, 0});
    // The yaw of b turns c's offset (0, 0, 1) into (1, 0, 0), added to a's 10.
    ExpectNear(c->transform().position(), {11, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
    a->transform().SetLocalScale({2, 2, 2});
    // The scale of a doubles that offset of 1 but not a's own position: 10 + 2.
    ExpectNear(c->transform().position(), {12, 0, 0});
    ExpectNear(c->transform().lossyScale(), {2, 2, 2});
    ExpectNear(c->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
    other->transform().SetLocalPosition({0, 5, 0});
    b->SetParent(other, false);  // local pose kept, so the world moves
    ExpectNear(c->transform().position(), {1, 5, 0});
    b->SetParent(nullptr, false);
    ExpectNear(c->transform().position(), {1, 0, 0});
    other->transform().SetLocalPosition({0, 9, 0});  // no longer its parent
    ExpectNear(c->transform().position(), {1, 0, 0});
}
