// The level content of the gameplay scene as built from the level definitions.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/FileUtil.h"
#include "engine/core/Paths.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "engine/ui/Sprites.h"
#include "gameplay/Autopilot.h"
#include "gameplay/CarEnable.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/CollisionCheck.h"
#include "gameplay/GamePlayFixture.h"
#include "gameplay/LevelStartScript.h"
#include "gameplay/LookAtPlayer.h"
#include "gameplay/RaceFinish.h"
#include "platform/vehicle/AiVehicleController.h"
#include "content/LevelDefs.h"
#include "content/Strings.h"
#include "scenes/LevelContentBuilder.h"
#include "shell/GameTutorial.h"

namespace {

using Json = nlohmann::ordered_json;

// Each test calls OpenWith first. That fills refs, scene, gc and gp, and the lookups and checks in
// the tests rest on them.
class LevelContent : public GamePlayTest {
protected:
    // The scene as the game builds it, levels from `levels` (default: assets).
    void OpenWith(const std::string& levels = {}) {
        // The builder runs only when LoadSceneNow asks for the scene, so the path is captured by
        // value, and refs holds this scene's objects only after the load.
        SceneManager::Register("GamePlay", [this, levels](Scene& s) {
            GamePlaySceneOptions o;
            o.levelsPath = levels;
            refs = BuildGamePlayScene(s, o);
        });
        // A failed assertion leaves only OpenWith, not the test that called it, and gc and gp are
        // then not set from this scene.
        ASSERT_TRUE(SceneManager::LoadSceneNow("GamePlay"));
        scene = SceneManager::GetActiveScene();
        gc = refs.controller;
        gp = refs.work;
        Frames(1);
    }
    // Counts direct children only. Searching backwards from position 0 can match only at the start
    // of the name, so "Anchor_" finds the anchors of a route but not the gates hanging below them.
    int Count(const std::string& prefix, GameObject* under) const {
        int n = 0;
        for (GameObject* c : under->children()) n += c->name.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(LevelContent, CareerLevelsHaveZonesRoutesAndGates) {
    OpenWith();
    // The first log entry is read only if there is one, because the failure message must not index
    // an empty list.
    EXPECT_EQ(log.Count("", LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].message);
    struct Want {
        int level, reward, gates;
        bool drift, stunt;
    };
    // These rows repeat what levels.json says, so a change to a level's reward, gate count or kind
    // there needs the same change here. The second row reads: level 2 pays 1200, has 5 gates, and
    // is a drift level but not a stunt level.
    const Want wants[] = {{1, 750, 6, false, false},   {2, 1200, 5, true, false},   {3, 1500, 6, false, true},
                          {4, 1800, 8, false, false},  {5, 2100, 7, false, false},  {6, 2400, 6, true, false},
                          {7, 2700, 7, false, true},   {8, 3000, 8, false, false},  {9, 3300, 8, false, false},
                          {10, 3750, 7, true, false},  {11, 4200, 8, false, true},  {12, 6000, 6, false, false},
                          {13, 8000, 14, false, false}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.level);
        const std::string n = std::to_string(w.level);
        GameObject* zone = Find("LevelStartPoints/LevelStart_" + n);
        ASSERT_NE(zone, nullptr);
        auto* start = zone->GetComponent<LevelStartScript>();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->Level, w.level);
        EXPECT_EQ(start->Reward, w.reward);
        EXPECT_EQ(start->DriftLevel, w.drift);
        EXPECT_EQ(start->Stuntlevel, w.stunt);
        EXPECT_EQ(start->LevelStartScreen, gp->LevelStartScreen);
        // The box has to be a trigger: a solid one would stop the car at the zone's edge instead
        // of letting it drive in.
        ASSERT_TRUE(zone->GetComponent<BoxCollider>() && zone->GetComponent<BoxCollider>()->isTrigger);
        // Its number stands on its light column, one bar set per digit.
        GameObject* number = zone->Find("Number");
        ASSERT_NE(number, nullptr);
        auto* shape = number->GetComponent<MeshFilter>();
        ASSERT_TRUE(shape && shape->mesh);
        EXPECT_EQ(shape->mesh->name, "LevelNumber_" + n);
        EXPECT_GT(number->transform().position().y, 20.0f);
        EXPECT_TRUE(number->GetComponent<LookAtPlayer>());
        GameObject* route = Find("Levels/Level_" + n + "/Route_" + n);
        ASSERT_NE(route, nullptr);
        // The count rules out surplus anchors and the loop below finds each number from 1 up, so
        // together they prove a numbering without gaps or extras.
        EXPECT_EQ(Count("Anchor_", route), w.gates);
        for (int k = 1; k <= w.gates; ++k) {
            // For level 2 and k = 3 the path is Levels/Level_2/Route_2/Anchor_2_3/Gate_2_3.
            GameObject* gate = Find("Levels/Level_" + n + "/Route_" + n + "/Anchor_" + n + "_" + std::to_string(k) +
                                    "/Gate_" + n + "_" + std::to_string(k));
            ASSERT_NE(gate, nullptr) << k;
            EXPECT_TRUE(gate->GetComponent<LookAtPlayer>());
            EXPECT_EQ(gate->GetComponent<CollisionCheck>()->GP, gp);
        }
    }
    // The start screen's pictures show the level's title, reward and task.
    for (const char* sprite : {"LevelHeader_1", "LevelReward_2", "LevelTask_3"}) {
        const Sprites::Entry* e = Sprites::Find(sprite);
        ASSERT_TRUE(e && e->texture) << sprite;
        int inked = 0;
        // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits alpha
        // alone. A pixel counts as inked when it is more than about half opaque; a fully
        // transparent picture gives 0 and fails.
        for (size_t i = 3; i < e->texture->pixels.size(); i += 4) inked += e->texture->pixels[i] > 128;
        EXPECT_GT(inked, 100) << sprite;
    }
    // Level 1 teaches with three markers; level 3 has real ramps.
    GameObject* tutorial = Find("Levels/Level_1/Tutorial");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->GetComponent<GameTutorial>()->Instruction.size(), 3u);
    EXPECT_EQ(Count("TutorialMarker_1_", Find("Levels/Level_1")), 3);
    EXPECT_EQ(Count("Ramp_3_", Find("Levels/Level_3")), 3);
    // A collider without triangles would exist but carry no car, so its presence alone is not
    // enough.
    EXPECT_GT(Find("Levels/Level_3/Ramp_3_1")->GetComponent<MeshCollider>()->triangleCount(), 0);
}

TEST_F(LevelContent, ModeLevelsHaveTheirCarsAndFinishLines) {
    OpenWith();
    for (int n : {14, 15, 16, 17}) {
        SCOPED_TRACE(n);
        GameObject* enemy = Find("Levels/Level_" + std::to_string(n) + "/EnemyCar_" + std::to_string(n));
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->tag, "EnemyCar");
        EXPECT_TRUE(enemy->GetComponent<AiVehicleController>());
        EXPECT_EQ(enemy->GetComponent<CarEnable>()->GP, gp);
        EXPECT_EQ(enemy->GetComponent<CarEnable>()->Chase, n == 15) << "only the escape's interceptor hunts";
        // Comparing the two truth values checks both directions: 16 and 17 must have a finish
        // line, 14 and 15 must not.
        EXPECT_EQ(Find("Levels/Level_" + std::to_string(n) + "/FinishLine_" + std::to_string(n)) != nullptr, n >= 16);
    }
    EXPECT_EQ(Find("Levels/Level_16/FinishLine_16")->GetComponent<RaceFinish>()->GP, gp);
    // Street lights stand until knocked over.
    auto lights = scene->FindGameObjectsWithTag("Lights");
    // Without a minimum, the loop below would pass on an empty list.
    ASSERT_GE(lights.size(), 10u);
    for (GameObject* l : lights) EXPECT_FALSE(l->GetComponent<Rigidbody>()->useGravity);
}

// A level with a bad field is left out whole: no zone, no route, no level
// object; the levels around it are built.
TEST_F(LevelContent, ABrokenLevelIsLeftOutWholeAndTheRestStillBuilds) {
    std::string text;
    ASSERT_TRUE(FileUtil::ReadFile(Paths::AssetPath("levels.json"), text, nullptr));
    Json doc = Json::parse(text);
    // Indices count from zero, so this is the second route entry of level 2. Its middle value
    // becomes a string where a number is required.
    doc["levels"][1]["route"][1] = Json::array({0, "far", 90});
    const std::string path = dir + "/levels.json";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before OpenWith reads it.
    std::ofstream(path) << doc.dump(2);
    ExpectError("levels.json: levels[1].route[1][1]: must be a number");
    OpenWith(path);
    EXPECT_EQ(Find("LevelStartPoints/LevelStart_2"), nullptr);
    EXPECT_EQ(Find("Levels/Level_2"), nullptr);
    EXPECT_EQ(Find("SpawnPoints/Spawn_2"), nullptr);
    EXPECT_NE(Find("LevelStartPoints/LevelStart_1"), nullptr);
    EXPECT_NE(Find("Levels/Level_3/Route_3"), nullptr);
    // The list keeps a slot for the broken level, with a null LevelObject. Level n therefore stays
    // at index n - 1, and level 3 is still found at index 2.
    ASSERT_EQ(gc->Levels.size(), 17u);
    EXPECT_EQ(gc->Levels[1].LevelObject, nullptr);
    EXPECT_EQ(gc->Levels[2].LevelObject, Find("Levels/Level_3"));
}

}  // namespace

#include "gameplay/PlayerTrigger.h"

namespace {

TEST_F(LevelContent, TheTutorialStartsAfreshEachTimeTheFirstLevelIsShown) {
    OpenWith();
    GameObject* level = Find("Levels/Level_1");
    auto* tutorial = Find("Levels/Level_1/Tutorial")->GetComponent<GameTutorial>();
    // Calls the marker's trigger directly with the player instead of driving there, then lets 3.2
    // seconds pass, enough for the next instruction to be up.
    auto ack = [&](int k) {
        Find("Levels/Level_1/TutorialMarker_1_" + std::to_string(k))->GetComponent<PlayerTrigger>()->Entered(gp->player);
        Seconds(3.2);
    };
    // The second round fails if anything from the first, such as a message already ticked off,
    // survives hiding the level.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Starting from 2 tells the outcomes apart: 1 means counted once, 2 not at all, 0 once too
        // often.
        gm().Objectives = 2;
        level->SetActive(true);
        Frames(1);
        EXPECT_TRUE(tutorial->MsgPanel->activeSelf());
        EXPECT_TRUE(tutorial->Instruction[0]->activeSelf());
        ack(1);
        ack(2);
        ack(3);
        EXPECT_EQ(gm().Objectives, 1) << "the tutorial counted as one objective";
        // Left half-way through the next time: the messages go with the level.
        level->SetActive(false);
        EXPECT_FALSE(tutorial->MsgPanel->activeSelf());
    }
    // This time the level is left after one marker, while the second instruction is showing, and
    // no message may stay behind.
    level->SetActive(true);
    ack(1);
    EXPECT_TRUE(tutorial->Instruction[1]->activeSelf());
    level->SetActive(false);
    for (GameObject* m : tutorial->Instruction) EXPECT_FALSE(m->activeSelf());
}

// The tutorial's messages are texts of the string table like every other
// line on the screen: a German player reads them in German.
TEST_F(LevelContent, TheTutorialSpeaksThePlayersLanguage) {
    // The language outlives a test, so a destructor puts English back even when an assertion
    // returns early.
    struct English {
        ~English() { Strings::SetLanguage("en"); }
    } afterwards;
    // Set before the scene is opened, so that the tutorial is built with German already chosen.
    Strings::SetLanguage("de");
    OpenWith();
    auto* tutorial = Find("Levels/Level_1/Tutorial")->GetComponent<GameTutorial>();
    ASSERT_FALSE(tutorial->Instruction.empty());
    EXPECT_EQ(tutorial->Instruction[0]->GetComponent<Text>()->text, "Gib Gas zum Fahren, lenk mit links und rechts");
}

// The tutorial's strip sits low on the screen, clear of the road ahead and
// the first gate; it is part of the HUD, so the pause and settings screens
// draw over it, and it takes no clicks meant for the game.
TEST_F(LevelContent, TheTutorialStripLeavesTheGateInSightAndThePauseScreenOnTop) {
    OpenWith();
    auto* tutorial = Find("Levels/Level_1/Tutorial")->GetComponent<GameTutorial>();
    GameObject* hud = refs.hud;
    ASSERT_TRUE(hud);
    // A copy, so adding the panel does not lengthen the tutorial's own list of instructions.
    std::vector<GameObject*> strip = tutorial->Instruction;
    strip.push_back(tutorial->MsgPanel);
    for (GameObject* o : strip) {
        SCOPED_TRACE(o->name);
        // The strip hangs under the HUD and not under the level, so hiding the level does not hide
        // it by itself; the tutorial has to switch it off.
        EXPECT_EQ(o->parent(), hud);
        for (Graphic* g : o->GetComponents<Graphic>()) EXPECT_FALSE(g->raycastTarget);
        // Canvas heights run upwards from the bottom edge, so y + h is the top of the strip. On a
        // canvas 720 high it must stay below 144.
        const RectTransform::Rect r = o->GetComponent<RectTransform>()->CanvasRect();
        EXPECT_LT(r.y + r.h, 720 * 0.2f) << "its top stays in the lowest fifth";
    }
    GameObject* pause = Find("Canvas/PauseMenu");
    ASSERT_TRUE(pause);
    EXPECT_LT(hud->GetSiblingIndex(), pause->GetSiblingIndex()) << "drawn before the pause screen";
}

}  // namespace
