// The gameplay scene as built from assets/: what it holds, how it reads its
// configuration, and the scenario words it adds.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UIDraw.h"
#include "gameplay/LevelStartScript.h"
#include "gameplay/GamePlayFixture.h"
#include "platform/traffic/TrafficSystem.h"

#include <cmath>
#include <sstream>

#include <fstream>

namespace {

class GamePlaySceneBuild : public GamePlayTest {};

TEST_F(GamePlaySceneBuild, HoldsEveryLevelSpawnPointAndCarAndStartsInFreePlay) {
    Open();
    ASSERT_EQ(gc->Levels.size(), 17u);
    ASSERT_EQ(gp->spawnPoint.size(), 17u);
    ASSERT_EQ(gp->PlayerCars.size(), 10u);
    for (int n = 1; n <= 17; ++n) {
        EXPECT_NE(Find("SpawnPoints/Spawn_" + std::to_string(n)), nullptr) << n;
        EXPECT_FALSE(Active("Levels/Level_" + std::to_string(n))) << n;
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Active("PlayerCar_" + std::to_string(i)), i == 0) << i;
    EXPECT_EQ(gp->player, Find("PlayerCar_0"));
    EXPECT_EQ(gp->player->tag, "Player");
    EXPECT_TRUE(Active("Canvas/dialogStart"));
    EXPECT_FALSE(Active("TrafficSpawner"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_NE(Find("SFXController/FX_AudioSource"), nullptr);
    EXPECT_EQ(log.Count("", LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].message);
}

// The objective's line sits on a dark strip as wide as its words, and the
// strip goes when the line is empty (free play, between levels).
TEST_F(GamePlaySceneBuild, TheObjectiveLineHasAStripOnlyWhileItSaysSomething) {
    Open();
    Text* line = Find("Canvas/HUD/InstructionText")->GetComponent<Text>();
    ASSERT_NE(line, nullptr);
    line->text.clear();
    Frames(1);
    EXPECT_FALSE(Active("Canvas/HUD/InstructionBack"));
    line->text = "Go";
    Frames(1);
    ASSERT_TRUE(Active("Canvas/HUD/InstructionBack"));
    const float shortWidth = Find("Canvas/HUD/InstructionBack")->GetComponent<RectTransform>()->sizeDelta.x;
    line->text = "Drive through the three tip markers on the road";
    Frames(1);
    const float longWidth = Find("Canvas/HUD/InstructionBack")->GetComponent<RectTransform>()->sizeDelta.x;
    EXPECT_LT(shortWidth, longWidth);
    EXPECT_LE(longWidth, line->GetComponent<RectTransform>()->sizeDelta.x);
    line->text.clear();
    Frames(1);
    EXPECT_FALSE(Active("Canvas/HUD/InstructionBack"));
}

// The won, lost and pause dialogs shut off the driving screen's buttons:
// Leave pressed beside the won dialog would run the map on under it.
TEST_F(GamePlaySceneBuild, AnOutcomeOrPauseDialogTakesTheClicksMeantForTheDrivingScreen) {
    Open();
    GameObject* leave = Find("Canvas/HUD/LeaveChalleneg");
    ASSERT_NE(leave, nullptr);
    leave->SetActive(true);
    const RectTransform::Rect r = leave->GetComponent<RectTransform>()->CanvasRect({1280, 720});
    const Vector2 at(r.x + r.w / 2, 720 - (r.y + r.h / 2));
    EXPECT_EQ(UIRaycast(*scene, at, 1280, 720), leave) << "nothing over it while driving";
    for (const char* dialog : {"Canvas/LevelComplete", "Canvas/LevelFailed", "Canvas/PauseMenu"}) {
        Find(dialog)->SetActive(true);
        EXPECT_NE(UIRaycast(*scene, at, 1280, 720), leave) << dialog;
        Find(dialog)->SetActive(false);
    }
}

// The settings screen's traffic row only saves the pref; the map takes it
// when it is built, and the traffic mode spawns that share of its cars.
TEST_F(GamePlaySceneBuild, TheTrafficDensitySettingIsTakenWhenTheMapLoads) {
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        Prefs::SetInt(TrafficSystem::kDensityPref, setting);
        gm().TrafficMode = true;
        Open();
        auto* traffic = scene->FindObjectOfType<TrafficSystem>();
        ASSERT_NE(traffic, nullptr);
        EXPECT_EQ(traffic->density, TrafficSystem::DensityShare(setting));
        const auto expected = std::lround(static_cast<float>(traffic->carCount) * TrafficSystem::DensityShare(setting));
        EXPECT_EQ(static_cast<long>(traffic->cars().size()), expected);
        if (setting > 0) {
            EXPECT_GT(traffic->cars().size(), 0u);
        }
        SceneManager::UnloadAll();
    }
    Prefs::DeleteKey(TrafficSystem::kDensityPref);
}

// A damaged file leaves its part of the scene out, with the file and field
// named, and the rest plays on without a crash.
TEST_F(GamePlaySceneBuild, DamagedAssetFilesAreNamedAndTheSceneStillRuns) {
    ExpectError("cars.json: ");
    ExpectError("levels.json: ");
    ExpectError("Levels has no entry at index 2");
    for (const char* which : {"cars", "levels"}) {
        GamePlaySceneOptions o;
        const std::string path = dir + "/" + which + ".json";
        std::ofstream(path) << "{ \"cars\": 7, \"levels\": [] }";
        (std::string(which) == "cars" ? o.carsPath : o.levelsPath) = path;
        log.Clear();
        Open(o);
        EXPECT_TRUE(log.Contains(std::string(which) + ".json: ", LogLevel::Error)) << which;
        gm().CurrentLevel = 3;
        gp->StartBtn();
        gp->ReSpawn();
        gp->Repair();
        gc->RetryLevel();
        gc->NextLevel();
        Seconds(7.0);
        gc->LeaveChalleneg();
        Frames(10);
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
    }
}

TEST_F(GamePlaySceneBuild, TeleportPutsTheCarAtRestOnTheTargetAndCarSpeedReadsIt) {
    Open();
    Input::SetAxis(DriveAxis::Throttle, 1);
    Seconds(3.0);
    Input::SetAxis(DriveAxis::Throttle, 0);
    RegisterGamePlayScene();  // the script words; the scene is already up
    std::ostringstream out;
    ScriptRunner runner(engine, 60, out);
    EXPECT_EQ(runner.RunText("expect Car.Speed > 10\nteleport SpawnPoints/Spawn_12\nexpect Car.Speed == 0\n"
                             "frames 30\nexpect Car.Speed < 2\nteleport Nowhere/AtAll\n", "t"),
              1)
        << out.str();
    EXPECT_NE(out.str().find("t:6: no object at Nowhere/AtAll"), std::string::npos) << out.str();
    // Where the target stands; a little lower, as the car settles on its wheels.
    Vector3 at = gp->player->transform().position(), target = Find("SpawnPoints/Spawn_12")->transform().position();
    EXPECT_LT(glm::distance(Vector2(at.x, at.z), Vector2(target.x, target.z)), 0.5f);
    EXPECT_NEAR(at.y, target.y, 0.8f);
}

}  // namespace

namespace {

// The wheels read the map's surfaces exactly: with the wheel straight a car
// keeps its line and does not rock (Bullet's ray test against the ground and
// road boxes jittered by centimetres and pulled a car 7 m aside in 25 s).
TEST_F(GamePlaySceneBuild, ACarWithTheWheelStraightKeepsItsLineOnTheMap) {
    Open();
    const Vector3 start = gp->player->transform().position();
    Input::SetAxis(DriveAxis::Throttle, 0.6f);
    float maxRoll = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        Frames(1);
        float roll = gp->player->transform().eulerAngles().z;
        maxRoll = std::max(maxRoll, std::fabs(roll > 180 ? roll - 360 : roll));
    }
    Input::SetAxis(DriveAxis::Throttle, 0);
    const Vector3 end = gp->player->transform().position();
    ASSERT_GT(end.z - start.z, 250.0f) << "it drove";
    EXPECT_LT(std::fabs(end.x - start.x), 0.05f);
    EXPECT_LT(maxRoll, 0.05f);
}

// A picture name that resolves to nothing draws as a blank white box.
TEST_F(GamePlaySceneBuild, EveryPictureTheSceneNamesIsDrawn) {
    Open();
    std::vector<std::string> names{gp->cop2};
    for (const GameOver& reason : gc->States) names.push_back(reason.Icon);
    for (Image* img : scene->FindObjectsOfType<Image>(true))
        if (!img->sprite.empty()) names.push_back(img->sprite);
    for (LevelStartScript* zone : scene->FindObjectsOfType<LevelStartScript>(true))
        for (const std::string* n : {&zone->header, &zone->reward, &zone->description}) names.push_back(*n);
    ASSERT_GT(names.size(), 13u * 3);  // the career zones and more
    for (const std::string& n : names) EXPECT_NE(Sprites::Find(n), nullptr) << n;
}

// Parked cars are most of the map's triangles: the low quality draws a
// cheaper stand-in of every cell of them, over the same ground.
TEST_F(GamePlaySceneBuild, ParkedCarsHaveACheaperStandInOverTheSameGround) {
    Open();
    int cells = 0;
    for (MeshFilter* f : scene->FindObjectsOfType<MeshFilter>(true)) {
        if (f->gameObject()->name.find("Parked_Cars") == std::string::npos) continue;
        SCOPED_TRACE(f->gameObject()->name);
        ++cells;
        ASSERT_NE(f->simpleMesh, nullptr);
        const Mesh& full = *f->mesh;
        const Mesh& simple = *f->simpleMesh;
        EXPECT_LT(simple.indices.size(), full.indices.size() * 7 / 10);
        EXPECT_LT(simple.vertices.size(), full.vertices.size() * 7 / 10);
        EXPECT_EQ(simple.subMeshes.size(), full.subMeshes.size());
        for (int axis : {0, 2}) {
            EXPECT_NEAR(simple.boundsMin[axis], full.boundsMin[axis], 0.2f);
            EXPECT_NEAR(simple.boundsMax[axis], full.boundsMax[axis], 0.2f);
        }
        EXPECT_NEAR(simple.boundsMax.y, full.boundsMax.y, 1e-3f);
    }
    EXPECT_GT(cells, 0);
}

}  // namespace

namespace {

TEST_F(GamePlaySceneBuild, TouchControlsShowOnlyOnATouchPlatform) {
    Open();
    ASSERT_NE(Find("Canvas/HUD/TouchControls"), nullptr);
    EXPECT_FALSE(Active("Canvas/HUD/TouchControls"));
    SceneManager::UnloadAll();
    Application::SetPlatformForTesting(RuntimePlatform::Android);
    Open();
    Application::ClearPlatformOverride();
    EXPECT_TRUE(Active("Canvas/HUD/TouchControls"));
    EXPECT_TRUE(Active("Canvas/HUD/TouchControls/Gas"));
}

}  // namespace

namespace {

// The run-wide state outlives the scene: a pending speed trap must not point
// into the scene that was unloaded.
TEST_F(GamePlaySceneBuild, APendingSpeedTrapIsForgottenWhenTheSceneGoes) {
    for (int load = 0; load < 2; ++load) {
        Open();
        EXPECT_EQ(gm().speedtrap, nullptr) << load;
        gm().speedtrap = Find("SpeedCams");
        ASSERT_NE(gm().speedtrap, nullptr);
        SceneManager::UnloadAll();
        EXPECT_EQ(gm().speedtrap, nullptr) << load;
    }
}

}  // namespace
