// The ghost in the real gameplay scene: level 13 (the longest) driven by
// the autopilot with ghosts off is kept as the ghost; a fresh start replays
// it on the same clock within 0.5 m of the path driven, and the player's car
// driving straight through it all the way wins in the same time to the
// frame, on the same path, as without a ghost.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "content/LevelDefs.h"
#include "content/Strings.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Prefs.h"
#include "engine/render/Render.h"
#include "engine/script/ScriptRunner.h"
#include "gameplay/GamePlayFixture.h"
#include "gameplay/GhostGap.h"
#include "gameplay/GhostRace.h"
#include "progress/Records.h"
#include "scenes/GameScenes.h"

namespace {

class GhostRaceTest : public GamePlayTest {
protected:
    void SetUp() override {
        GamePlayTest::SetUp();
        RegisterGameScenes();
        Records::Instance().ResetForTesting();
    }
    void TearDown() override {
        ScriptRunner::ClearRegistrations();
        Records::Instance().ResetForTesting();
        GamePlayTest::TearDown();
    }
    bool Script(const std::string& text) {
        std::ostringstream out;
        ScriptRunner runner(engine, 60, out);
        const bool ok = runner.RunText(text, "ghost") == 0;
        if (!ok) ADD_FAILURE() << out.str();
        return ok;
    }
    struct Run {
        std::vector<Vector3> player, ghost;  // a frame each from the release
        float seconds = 0;
        bool ghosted = false, rival = false;
    };
    // Level `n` from a fresh scene, the autopilot on its route to the win.
    Run Drive(int n) {
        Run run;
        const std::string level = std::to_string(n);
        if (!Script("set GameManager.TrafficMode false\nscene GamePlay\nset SaveData.Level " + std::to_string(n + 1) +
                    "\nteleport **/LevelStart_" + level + "\nwait-until active **/LevelStartScreen within 3\n"
                    "press **/LevelStartScreen/StartBtn\n"))
            return run;
        GhostRace* ghost = GhostRace::Instance;
        if (!ghost || !Until([&] { return ghost->recording(); }, 10)) {
            ADD_FAILURE() << "the count-down did not release the car";
            return run;
        }
        run.ghosted = ghost->active();
        run.rival = ghost->replayIsRival();
        Script("autopilot route\n");
        GameObject* won = SceneManager::GetActiveScene()->FindPath("**/LevelComplete");
        Until(
            [&] {
                GameObject* car = ghost->GP->player;
                run.player.push_back(car->transform().position());
                if (ghost->active()) run.ghost.push_back(ghost->GhostCar->transform().position());
                return won->activeSelf();
            },
            400);
        run.seconds = Records::Instance().Find(n) ? Records::Instance().Find(n)->bestTime : 0;
        Script("autopilot off\n");
        SceneManager::UnloadAll();
        return run;
    }
};

TEST_F(GhostRaceTest, TheLongestLevelsGhostFollowsItsPathAndTouchesNothing) {
    Prefs::SetInt(GhostRace::kPrefKey, 0);
    const Run first = Drive(13);
    ASSERT_GT(first.seconds, 60) << "won";
    EXPECT_FALSE(first.ghosted) << "ghosts are off: a run with nothing beside the car";
    Prefs::SetInt(GhostRace::kPrefKey, 1);
    // What the next attempt races: the file just kept.
    GhostRun kept;
    ASSERT_TRUE(GhostFile::Load(GhostFile::PlayerPath(13), *LevelDefs::Instance().Find(13), kept, false));
    std::string bytes;
    ASSERT_TRUE(FileUtil::ReadFile(GhostFile::PlayerPath(13), bytes, nullptr));
    std::cout << "level 13 ghost: " << kept.seconds << " s, " << bytes.size() << " bytes, "
              << bytes.size() * 60.0 / kept.seconds << " bytes a minute\n";

    Records::Instance().ResetForTesting();  // as a new start finds them
    const Run second = Drive(13);
    ASSERT_TRUE(second.ghosted);
    EXPECT_FALSE(second.rival) << "the player's own ghost replaces the rival";
    EXPECT_EQ(second.seconds, first.seconds) << "the ghost in the car's way changed the run";
    ASSERT_EQ(second.player.size(), first.player.size());
    EXPECT_TRUE(second.player == first.player) << "the ghost in the car's way moved it";
    ASSERT_FALSE(second.ghost.empty());
    float worst = 0;
    size_t at = 0;
    // Frames of the run itself, to the win (the dialog's wait after it is no part of it).
    const size_t frames = std::min(second.ghost.size(), static_cast<size_t>(kept.seconds * 60));
    ASSERT_GT(frames, 10000u);
    for (size_t k = 0; k < frames; ++k)
        if (float d = glm::length(second.ghost[k] - first.player[k]); d > worst) worst = d, at = k;
    EXPECT_LT(worst, 0.5f) << "metres off the path driven, at frame " << at;
    std::cout << "ghost off its path by at most " << worst << " m over " << second.ghost.size() << " frames\n";
}

// Level 1 won against the rival, then raced again from the won dialog
// against the run just kept, a second late off the line: the same path a
// second behind, so every gate reads "+1.0 s" in red for a few seconds. The
// pause switch takes the ghost away and brings it back where it is on the
// clock; a slower win offers no new ghost.
TEST_F(GhostRaceTest, EveryGateShowsTheGapAndTheWonDialogRacesTheNewGhost) {
    ASSERT_TRUE(Script("set GameManager.TrafficMode false\nscene GamePlay\nset SaveData.Level 2\n"
                       "teleport **/LevelStart_1\nwait-until active **/LevelStartScreen within 3\n"
                       "press **/LevelStartScreen/StartBtn\n"));
    Scene* s = SceneManager::GetActiveScene();
    GhostRace* ghost = GhostRace::Instance;
    ASSERT_TRUE(ghost && Until([&] { return ghost->recording(); }, 10));
    ASSERT_TRUE(ghost->replayIsRival());
    GameObject* won = s->FindPath("**/LevelComplete");
    GameObject* raceAgain = s->FindPath("**/LevelComplete/RaceNewGhost");
    Script("autopilot route\n");
    ASSERT_TRUE(Until([&] { return won->activeSelf(); }, 120));
    EXPECT_GT(ghost->gapGate(), 0) << "the rival's gaps were measured";
    ASSERT_TRUE(Script("autopilot off\nwait-until Time.timeScale == 0 within 4\npress **/LevelComplete/RaceNewGhost\n"));
    EXPECT_FALSE(won->activeSelf());

    ASSERT_TRUE(Until([&] { return ghost->recording(); }, 10)) << "the count-down again";
    ASSERT_TRUE(ghost->active());
    EXPECT_FALSE(ghost->replayIsRival()) << "the run just kept";
    Seconds(1.0);
    Script("autopilot route\n");
    Text* gap = s->FindPath("Canvas/HUD/GhostGap")->GetComponent<Text>();
    const float showFor = gap->GetComponent<GhostGap>()->ShowSeconds;
    std::vector<std::string> shown;
    int gate = 0;
    bool lingered = false, cleared = false, switched = false;
    Until(
        [&] {
            if (ghost->gapGate() > gate) {
                gate = ghost->gapGate();
                EXPECT_NEAR(ghost->gap(), 1.0f, 0.05f) << "gate " << gate;
                shown.push_back(gap->text);
                EXPECT_EQ(gap->color, gap->GetComponent<GhostGap>()->Behind);
            }
            const bool over = Time::time - ghost->gapTime() > showFor + 0.05;
            lingered |= over && !gap->text.empty();
            cleared |= gate > 0 && over && gap->text.empty();
            if (gate == 2 && !switched) {
                switched = true;
                EXPECT_TRUE(Script("press Canvas/HUD/PauseGame\npress **/PauseWork/GhostsOff\nframes 1\n"
                                   "expect Ghost.Active == false\nexpect inactive GhostCar\nexpect Prefs.Ghosts == 0\n"
                                   "expect text Canvas/HUD/GhostGap == \"\"\n"
                                   "press **/PauseWork/GhostsOn\nexpect Ghost.Active == true\nexpect Prefs.Ghosts == 1\n"));
                EXPECT_LT(glm::length(ghost->GhostCar->transform().position() - ghost->replay().At(ghost->elapsed()).position), 0.01f)
                    << "back where it is on the clock, not at the line";
                EXPECT_TRUE(Script("press **/PauseMenu/Resume\n"));
            }
            return won->activeSelf();
        },
        120);
    EXPECT_EQ(gate, static_cast<int>(LevelDefs::Instance().Find(1)->route.size()));
    EXPECT_EQ(shown, std::vector<std::string>(static_cast<size_t>(gate), "+1.0 s"));
    EXPECT_FALSE(lingered);
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(Script("autopilot off\nwait-until Time.timeScale == 0 within 4\n"));
    EXPECT_FALSE(raceAgain->activeSelf()) << "a slower run is no new ghost";
}

// Close to the camera the ghost fades away, so one just behind the car
// never fills the view; farther off it is its usual see-through self.
TEST_F(GhostRaceTest, TheGhostFadesAwayAsItNearsTheCamera) {
    ASSERT_TRUE(Script("set GameManager.TrafficMode false\nscene GamePlay\nset SaveData.Level 2\n"
                       "teleport **/LevelStart_1\nwait-until active **/LevelStartScreen within 3\n"
                       "press **/LevelStartScreen/StartBtn\n"));
    GhostRace* ghost = GhostRace::Instance;
    ASSERT_TRUE(ghost && Until([&] { return ghost->active(); }, 10));
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Material* look = ghost->GhostCar->GetComponentInChildren<MeshRenderer>()->sharedMaterial();
    const Vector3 at = ghost->GhostCar->transform().position();
    for (float metres : {0.0f, GhostRace::kFadeNear, 5.5f, GhostRace::kFadeFar, 20.0f}) {
        camera->transform().SetPosition(at + Vector3(0, 0, metres));
        ghost->Tick();
        const float expected = GhostRace::kAlpha * std::clamp((metres - GhostRace::kFadeNear) / (GhostRace::kFadeFar - GhostRace::kFadeNear), 0.0f, 1.0f);
        EXPECT_NEAR(look->color.a, expected, 1e-3f) << metres << " m from the camera";
    }
}

TEST(GhostGapText, AGapIsWrittenToATenthWithItsSignAndInTheLanguage) {
    struct Case {
        float seconds;
        const char *en, *de;
    } cases[] = {
        {-1.44f, "-1.4 s", "-1,4 s"}, {0.75f, "+0.8 s", "+0,8 s"}, {0.04f, "0.0 s", "0,0 s"},
        {-0.04f, "0.0 s", "0,0 s"},   {12.36f, "+12.4 s", "+12,4 s"},
    };
    for (const char* language : {"en", "de"}) {
        Strings::SetLanguage(language);
        for (const Case& c : cases)
            EXPECT_EQ(GhostRace::GapText(c.seconds), language[0] == 'e' ? c.en : c.de) << c.seconds << " in " << language;
    }
    Strings::SetLanguage("en");
}

TEST_F(GhostRaceTest, EveryCareerLevelShipsARivalGhostOfItsRoute) {
    for (const LevelDef& l : LevelDefs::Instance().levels) {
        if (!IsCareerKind(l.Kind)) continue;
        GhostRun rival;
        EXPECT_TRUE(GhostFile::Load(GhostFile::RivalPath(l.Level), l, rival, false))
            << "level " << l.Level << ": no rival ghost of its current route; run scripts/make-rival-ghosts";
        EXPECT_GT(rival.seconds, 0);
    }
}

}  // namespace
