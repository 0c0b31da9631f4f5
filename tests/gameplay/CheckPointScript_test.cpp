// The checkpoint route: which markers it collects, what it shows and hides,
// and what it gives back when it is hidden.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/LookAtPlayer.h"
#include "platform/vehicle/VehicleController.h"

namespace {

struct Route {
    GameObject* level = nullptr;
    GameObject* route = nullptr;
    std::vector<GameObject*> markers;  // each under its own anchor
};

// A hidden level holding a route of n markers, each under an anchor.
Route MakeRoute(Scene& s, const std::string& name, int n) {
    Route r;
    r.level = s.CreateObject(name);
    r.route = s.CreateObject("Route", r.level);
    r.route->AddComponent<CheckPointScript>();
    for (int i = 0; i < n; ++i) {
        GameObject* anchor = s.CreateObject("Anchor_" + std::to_string(i + 1), r.route);
        anchor->transform().SetLocalPosition(Vector3(0, 0, 50.0f * (i + 1)));
        GameObject* marker = s.CreateObject("Gate_" + std::to_string(i + 1), anchor);
        marker->AddComponent<LookAtPlayer>();
        r.markers.push_back(marker);
    }
    r.level->SetActive(false);
    return r;
}

std::vector<bool> Shown(const Route& r) {
    std::vector<bool> out;
    for (auto* m : r.markers) out.push_back(m->activeSelf());
    return out;
}

class CheckPointRoute : public EngineTest {};

TEST_F(CheckPointRoute, CollectsOnlyActiveMarkersAndShowsTheFirst) {
    Route r;
    Load([&](Scene& s) { r = MakeRoute(s, "Level_1", 5); });
    // Marker 2 and 4 are switched off in the level when it is shown.
    r.markers[1]->SetActive(false);
    r.markers[3]->SetActive(false);
    r.level->SetActive(true);

    auto* route = r.route->GetComponent<CheckPointScript>();
    ASSERT_EQ(CheckPointScript::Instance, route);
    ASSERT_EQ(route->CheckpointCount(), 3);
    EXPECT_EQ(route->checkpoints[0]->gameObject(), r.markers[0]);
    EXPECT_EQ(route->checkpoints[1]->gameObject(), r.markers[2]);
    EXPECT_EQ(route->checkpoints[2]->gameObject(), r.markers[4]);
    EXPECT_EQ(route->current, 0);
    EXPECT_EQ(Shown(r), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(route->Anchor(1), r.markers[2]->parent());

    // Hidden: every marker visible again, nothing registered; shown again:
    // all five are found.
    route->current = 2;
    r.level->SetActive(false);
    EXPECT_EQ(CheckPointScript::Instance, nullptr);
    EXPECT_TRUE(route->checkpoints.empty());
    EXPECT_EQ(route->current, 0);
    EXPECT_EQ(Shown(r), (std::vector<bool>{true, true, true, true, true}));
    r.level->SetActive(true);
    EXPECT_EQ(route->CheckpointCount(), 5);
    EXPECT_EQ(Shown(r), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(CheckPointRoute, ASecondRouteStaysIdleAndDoesNotOrphanTheFirst) {
    Route a, b;
    Load([&](Scene& s) {
        a = MakeRoute(s, "Level_1", 3);
        b = MakeRoute(s, "Level_2", 3);
    });
    a.level->SetActive(true);
    b.level->SetActive(true);
    auto* ra = a.route->GetComponent<CheckPointScript>();
    auto* rb = b.route->GetComponent<CheckPointScript>();
    EXPECT_EQ(CheckPointScript::Instance, ra);
    EXPECT_TRUE(rb->checkpoints.empty());
    EXPECT_EQ(Shown(b), (std::vector<bool>{true, true, true}));
    // Hiding the idle route leaves the running one registered.
    b.level->SetActive(false);
    EXPECT_EQ(CheckPointScript::Instance, ra);
    EXPECT_EQ(ra->CheckpointCount(), 3);
}

TEST_F(CheckPointRoute, AnEmptyRouteLogsAndAnchorsOutsideTheRouteAreRefused) {
    Route r;
    Load([&](Scene& s) { r = MakeRoute(s, "Level_1", 0); });
    LogCapture log;
    r.level->SetActive(true);
    auto* route = r.route->GetComponent<CheckPointScript>();
    EXPECT_TRUE(log.Contains("has no active markers", LogLevel::Error));
    EXPECT_EQ(route->Anchor(0), nullptr);
    EXPECT_EQ(route->Anchor(-1), nullptr);
}

class Marker : public EngineTest {};

// A marker straight ahead (+z) of the car must face it, turning away from +z.
TEST_F(Marker, SnapsWithIsCameraAndEasesByDampTimesFrameTime) {
    GameObject *car = nullptr, *snap = nullptr, *ease = nullptr;
    Load([&](Scene& s) {
        car = s.CreateObject("PlayerCar_0");
        car->AddComponent<VehicleController>();
        car->transform().SetPosition(Vector3(100, 0, 0));
        snap = s.CreateObject("Snap");
        snap->AddComponent<LookAtPlayer>()->isCamera = true;
        ease = s.CreateObject("Ease");
        ease->AddComponent<LookAtPlayer>();
        car->transform().SetPosition(Vector3(100, 5, 0));  // height does not tilt the marker
    });
    Frames(1);  // finds the car
    Frames(1);  // first turn
    Vector3 f = snap->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    // Damp 2 at 60 fps: a thirtieth of the remaining 90 degrees.
    float angle = glm::degrees(std::acos(glm::clamp(ease->transform().forward().z, -1.0f, 1.0f)));
    EXPECT_NEAR(angle, 90.0f * (2.0f / 60.0f), 0.05f);
    // The car is hidden (another is chosen): the marker looks for a new one.
    car->SetActive(false);
    Frames(1);
    EXPECT_EQ(ease->GetComponent<LookAtPlayer>()->LookAtObject, nullptr);
}

}  // namespace
