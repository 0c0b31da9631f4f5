// The ghost in the real gameplay scene: level 13 (the longest) driven by
// the autopilot is kept as the ghost; a fresh start replays it on the same
// clock within 0.5 m of the path driven, and the player's car driving
// straight through it all the way wins in the same time to the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "content/LevelDefs.h"
#include "engine/core/FileUtil.h"
#include "engine/script/ScriptRunner.h"
#include "gameplay/GamePlayFixture.h"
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
    const Run first = Drive(13);
    ASSERT_GT(first.seconds, 60) << "won";
    EXPECT_TRUE(first.ghosted && first.rival) << "the shipped rival until the player sets a ghost";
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
