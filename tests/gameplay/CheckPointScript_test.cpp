// The checkpoint route: which markers it collects, what it shows and hides,
// and what it gives back when it is hidden.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/LookAtPlayer.h"
#include "platform/vehicle/VehicleController.h"

namespace {

// Exercises a checkpoint route on its own, then through the respawn and skip calls that read it.
// MakeRoute leaves the level hidden so that a test can alter markers first; showing the level
// makes CheckPointScript collect the active ones and register itself as Instance, and hiding it
// undoes both. The button tests set the route's current index by hand to stand for progress, then
// compare the car's pose with an anchor or a spawn point.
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
        // Anchors stand 50 apart along z, so a route of three has them at 50, 100 and 150 and a
        // position tells which one was used.
        anchor->transform().SetLocalPosition(Vector3(0, 0, 50.0f * (i + 1)));
        GameObject* marker = s.CreateObject("Gate_" + std::to_string(i + 1), anchor);
        marker->AddComponent<LookAtPlayer>();
        r.markers.push_back(marker);
    }
    r.level->SetActive(false);
    return r;
}

// Reads activeSelf rather than the state in the hierarchy, so the result still shows how each
// marker was left once the level above it is hidden.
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
    // Switched-off markers leave no gap in the list: checkpoints 0, 1 and 2 are markers 0, 2 and
    // 4.
    EXPECT_EQ(route->checkpoints[0]->gameObject(), r.markers[0]);
    EXPECT_EQ(route->checkpoints[1]->gameObject(), r.markers[2]);
    EXPECT_EQ(route->checkpoints[2]->gameObject(), r.markers[4]);
    EXPECT_EQ(route->current, 0);
    EXPECT_EQ(Shown(r), (std::vector<bool>{true, false, false, false, false}));
    // Anchor takes an index into the collected list, so 1 gives the parent of marker index 2, not
    // of the skipped marker index 1.
    EXPECT_EQ(route->Anchor(1), r.markers[2]->parent());

    // Hidden: every marker visible again, nothing registered; shown again:
    // all five are found.
    route->current = 2;
    r.level->SetActive(false);
    EXPECT_EQ(CheckPointScript::Instance, nullptr);
    EXPECT_TRUE(route->checkpoints.empty());
    // The index was 2 just before hiding, so 0 here proves a reset and not an untouched start
    // value.
    EXPECT_EQ(route->current, 0);
    EXPECT_EQ(Shown(r), (std::vector<bool>{true, true, true, true, true}));
    r.level->SetActive(true);
    // Hiding switched the two inactive markers back on as well, so the second collection counts 5
    // where the first had 3.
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
    // An idle route hides none of its markers, although its level is showing.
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
    // With nothing collected even index 0 is out of range, and the answer is null rather than a
    // read past the list.
    EXPECT_EQ(route->Anchor(0), nullptr);
    EXPECT_EQ(route->Anchor(-1), nullptr);
}

}  // namespace

// Respawn and skip, the two route buttons of GamePlayWork.
#include "gameplay/PlainSceneFixture.h"

namespace {

// Adds three spawn points and a live three-marker route to the plain scene. Spawn points are
// turned 45 degrees, anchors 30, 60 and 90, and the car 135, so a pose check cannot pass on the
// wrong target or on a car that never moved.
class RouteButtons : public PlainSceneTest {
protected:
    void SetUp() override {
        PlainSceneTest::SetUp();
        Build([&](Scene& s) {
            for (int i = 1; i <= 3; ++i) {
                GameObject* spawn = s.CreateObject("Spawn_" + std::to_string(i));
                spawn->transform().SetPosition(Vector3(100.0f * i, 0, -20));
                spawn->transform().SetEulerAngles(Vector3(0, 45, 0));
                gp->spawnPoint.push_back(spawn);
            }
            route = MakeRoute(s, "Level_3", 3);
            for (size_t k = 0; k < route.markers.size(); ++k)
                route.markers[k]->parent()->transform().SetEulerAngles(Vector3(0, 30.0f * (k + 1), 0));
            gp->NotEnough = s.CreateObject("NotEnough");
            gp->NotEnough->SetActive(false);
        });
        // Levels count from 1 and spawnPoint from 0, so level 3 respawns at spawnPoint[2], which
        // stands at x = 300.
        GameManager::Instance().CurrentLevel = 3;
        route.level->SetActive(true);
        car->transform().SetPosition(Vector3(5, 2, 7));
        car->transform().SetEulerAngles(Vector3(0, 135, 0));
    }
    CheckPointScript* Live() const { return CheckPointScript::Instance; }
    void ExpectCarAt(GameObject* pose) {
        EXPECT_NEAR(glm::distance(car->transform().position(), pose->transform().position()), 0.0f, 1e-4f);
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product. The pose's local rotation can stand for its world rotation because no parent of
        // a spawn point or anchor is ever turned here.
        EXPECT_NEAR(std::fabs(glm::dot(car->transform().rotation(), pose->transform().localRotation())), 1.0f, 1e-5f);
    }
    Route route;
};

TEST_F(RouteButtons, RespawnInAStuntLevelGoesBackAlongTheRoute) {
    GameManager::Instance().StuntLevel = true;
    gp->ReSpawn();
    ExpectCarAt(gp->spawnPoint[2]);  // nothing passed yet: the level's spawn point
    // An index of 2 means checkpoints 0 and 1 are behind the car, so the respawn goes to current -
    // 1, the anchor of marker 1.
    Live()->current = 2;
    gp->ReSpawn();
    ExpectCarAt(route.markers[1]->parent());  // the anchor of the last checkpoint passed
    EXPECT_EQ(Live()->current, 2);
}

TEST_F(RouteButtons, RespawnElsewhereLiftsAndLevelsTheCarKeepingItsHeading) {
    struct Case {
        Vector3 euler;  // the car's pose before
        float heading;  // the yaw it keeps
    } cases[] = {{{0, 135, 0}, 135}, {{0, 135, 180}, 135}, {{0, 300, 85}, 300}, {{-40, 20, 10}, 20}};
    for (const Case& c : cases) {
        // The sum of the angles serves as a label: 135, 315, 385 and -10 differ, so a failure
        // names its case.
        SCOPED_TRACE(c.euler.x + c.euler.y + c.euler.z);
        car->transform().SetPosition(Vector3(5, 2, 7));
        car->transform().SetEulerAngles(c.euler);
        gp->ReSpawn();
        // The lift is one unit: y goes from 2 to 3 while x and z stay.
        EXPECT_NEAR(glm::distance(car->transform().position(), Vector3(5, 3, 7)), 0.0f, 1e-4f);
        EXPECT_NEAR(car->transform().up().y, 1.0f, 1e-4f) << "upright";
        EXPECT_NEAR(std::fabs(glm::dot(car->transform().rotation(), Mathf::Euler(Vector3(0, c.heading, 0)))), 1.0f, 1e-4f);
    }
}

TEST_F(RouteButtons, SkipTakesOneGemAndNothingWhenOnlyTheLastIsAhead) {
    SaveData::Instance->Gems = 1;
    gp->NextPoint();
    // Skip aims at the checkpoint with index current, here 0, while respawn uses the one before
    // it.
    ExpectCarAt(route.markers[0]->parent());  // the checkpoint ahead
    EXPECT_EQ(SaveData::Instance->Gems, 0);
    EXPECT_EQ(Live()->current, 0) << "the gate counts it, not the skip";
    // Reloading replaces the value in memory with the stored one, so this checks the file and not
    // the live count.
    Varn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->Gems, 0) << "saved";

    // Only the last checkpoint ahead: nowhere to skip, so the gem stays.
    SaveData::Instance->Gems = 1;
    // Index 2 is the last of three. The gem set above exists only in memory, so the reload below
    // must bring back the 0 stored by the first skip.
    Live()->current = 2;
    car->transform().SetPosition(Vector3(5, 2, 7));
    gp->NextPoint();
    EXPECT_NEAR(glm::distance(car->transform().position(), Vector3(5, 2, 7)), 0.0f, 1e-4f);
    EXPECT_EQ(SaveData::Instance->Gems, 1);
    Varn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->Gems, 0) << "and nothing was saved";

    SaveData::Instance->Gems = 0;
    // Back at the first checkpoint a skip has somewhere to go, so only the lack of gems can stop
    // it.
    Live()->current = 0;
    gp->NextPoint();
    EXPECT_TRUE(gp->NotEnough->activeSelf());
    EXPECT_NEAR(glm::distance(car->transform().position(), Vector3(5, 2, 7)), 0.0f, 1e-4f);
}

}  // namespace
