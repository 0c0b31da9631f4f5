// The autopilot plays the configured levels in the real gameplay scene with
// real vehicle physics, car 0 stock: each must be winnable so.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/Autopilot.h"
#include "gameplay/CarScript.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/GamePlayFixture.h"
#include "content/LevelDefs.h"
#include "scenes/LevelContentBuilder.h"

namespace {

class AutopilotDrive : public GamePlayTest {
protected:
    void OpenWithContent() {
        SceneManager::Register("GamePlay", [this](Scene& s) {
            GamePlaySceneOptions o;
            o.withLevelContent = false;
            refs = BuildGamePlayScene(s, o);
            BuildLevelContent(s, refs, LevelDefs::Instance());
        });
        ASSERT_TRUE(SceneManager::LoadSceneNow("GamePlay"));
        scene = SceneManager::GetActiveScene();
        gc = refs.controller;
        gp = refs.work;
        Frames(1);
    }
    void TearDown() override {
        Input::Reset();
        GamePlayTest::TearDown();
    }
    void Teleport(GameObject* target) {
        GameObject* c = gp->player;
        c->transform().SetPosition(target->transform().position());
        c->transform().SetRotation(target->transform().rotation());
        if (auto* rb = c->GetComponent<Rigidbody>()) {
            rb->SetVelocity(Vector3(0));
            rb->SetAngularVelocity(Vector3(0));
        }
    }
    // From the level's zone: Start, the count-down, then the autopilot.
    void StartCareer(int level) {
        Teleport(Find("LevelStartPoints/LevelStart_" + std::to_string(level)));
        ASSERT_TRUE(Until([&] { return Active("Canvas/LevelStartScreen"); }, 2)) << "start screen for " << level;
        gp->StartBtn();
        ASSERT_TRUE(Until([&] { return car()->ControlsEnabled && gc->currentLevel == level && gp->Leavebutton->activeInHierarchy(); }, 10));
        pilot = gp->player->AddComponent<Autopilot>();
    }
    bool Won() const { return gc->Game_Elements.LevelComplete && gc->Game_Elements.LevelComplete->activeSelf(); }
    bool Lost() const { return gc->Game_Elements.LevelFailed && gc->Game_Elements.LevelFailed->activeSelf(); }
    // Drives until won or lost, noting where it is every 5 s.
    void DriveOut(float maxSeconds) {
        trace.clear();
        double t0 = Time::unscaledTime, next = t0;
        Until([&] {
            if (Time::unscaledTime >= next) {
                next += 5;
                Vector3 p = gp->player->transform().position();
                auto* r = CheckPointScript::Instance;
                char line[200];
                std::snprintf(line, sizeof line, "t=%5.1f pos=(%7.1f %5.1f %7.1f) v=%5.1f mode=%d cp=%d drift=%.1f bar=%.2f\n",
                              Time::unscaledTime - t0, p.x, p.y, p.z, car()->Speed, static_cast<int>(pilot->mode()),
                              r ? r->current : -1, gp->PlayerScript()->TotalDrift, GamePlayWork::BarFill(gp->CopBar));
                trace += line;
            }
            return Won() || Lost();
        }, maxSeconds);
    }
    Autopilot* pilot = nullptr;
    std::string trace;  // shown when a level is not won
};

TEST_F(AutopilotDrive, WinsEveryCareerLevelFromItsZone) {
    for (int level = 1; level <= 13; ++level) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        OpenWithContent();
        StartCareer(level);
        int coins = save().Coins;
        double t0 = Time::unscaledTime;
        DriveOut(240);
        EXPECT_TRUE(Won()) << "after " << Time::unscaledTime - t0 << " s\n" << trace;
        EXPECT_FALSE(Lost());
        EXPECT_GE(save().Coins, coins + gm().LevelReward);
    }
}

}  // namespace

namespace {

class AutopilotModes : public AutopilotDrive {
protected:
    // After the mode's intro dialog: the level is running; drive it out.
    void PlayModeLevel(int level) {
        ASSERT_TRUE(Until([&] { return gc->currentLevel == level && Time::timeScale == 1.0f && !Won() && !Lost(); }, 10))
            << "level " << level << " did not start";
        if (!pilot) pilot = gp->player->AddComponent<Autopilot>();
        DriveOut(200);
        EXPECT_TRUE(Won()) << "level " << level << "\n" << trace;
        EXPECT_FALSE(Lost()) << "level " << level;
    }
};

TEST_F(AutopilotModes, WinsBothCopLevels) {
    gm().CopMode = true;
    OpenWithContent();
    PlayModeLevel(14);
    gc->NextLevel();
    PlayModeLevel(15);
}

TEST_F(AutopilotModes, WinsBothRaces) {
    gm().RaceMode = true;
    OpenWithContent();
    PlayModeLevel(16);
    gc->NextLevel();
    PlayModeLevel(17);
}

}  // namespace

namespace {

// Long Slide has no open ground to slide on: its drift is slid down the hill
// road itself, on the slope between the summit and the foot.
TEST_F(AutopilotDrive, ADriftLevelWithoutOpenGroundIsSlidDownItsRoad) {
    OpenWithContent();
    StartCareer(10);
    ASSERT_FALSE(Find("Levels/Level_10/Route_10")->GetComponent<AutopilotRoute>()->hasDriftArena);
    const float top = gp->player->transform().position().y;
    ASSERT_GT(top, 25) << "starts at the summit";
    float slid = 0, onSlope = 0;
    Vector3 last = gp->player->transform().position();
    Until([&] {
        const Vector3 p = gp->player->transform().position();
        if (car()->IsDrifting) {
            slid += glm::distance(p, last);
            if (p.y > 1.0f && p.y < top) onSlope += glm::distance(p, last);
        }
        last = p;
        return Won() || Lost();
    }, 150);
    EXPECT_TRUE(Won());
    EXPECT_GE(gp->PlayerScript()->TotalDrift, gm().LevelDrift);
    EXPECT_GE(onSlope, gm().LevelDrift) << "of " << slid << " m slid";
    EXPECT_EQ(pilot->mode(), Autopilot::Mode::Idle);
}

// Put down beside the Grand Tour's road partway along (past the fourth gate
// on the ring, the hill road ahead), the autopilot keeps to the road up the
// hill instead of cutting across the grass to the next gate.
TEST_F(AutopilotDrive, ACarPutDownBesideALevelsRoadKeepsToIt) {
    OpenWithContent();
    StartCareer(13);
    pilot->SetEnabled(false);
    auto* route = CheckPointScript::Instance;
    ASSERT_NE(route, nullptr);
    for (int k = 0; k < 4; ++k) {
        Teleport(route->Anchor(k));
        Frames(3);
    }
    ASSERT_EQ(route->current, 4);
    pilot->SetEnabled(true);
    const auto* road = Find("Levels/Level_13/AutopilotRoute_13")->GetComponent<AutopilotRoute>();
    ASSERT_NE(road, nullptr);
    auto offRoad = [&](Vector3 p) {
        float best = 1e9f;
        for (size_t i = 1; i < road->points.size(); ++i) {
            Vector3 a = road->points[i - 1]->position(), b = road->points[i]->position();
            a.y = b.y = p.y = 0;
            const float t = Mathf::Clamp01(glm::dot(p - a, b - a) / std::max(1e-6f, glm::dot(b - a, b - a)));
            best = std::min(best, glm::length(p - (a + (b - a) * t)));
        }
        return best;
    };
    float worst = 0;
    EXPECT_TRUE(Until([&] {
        worst = std::max(worst, offRoad(gp->player->transform().position()));
        return route->current >= 6;  // the climb's two gates
    }, 40));
    EXPECT_LT(worst, 12) << "m off the road at worst";
}

TEST_F(AutopilotDrive, ACarOnItsRoofIsRespawnedAndDrivesOn) {
    OpenWithContent();
    StartCareer(3);
    // Upside down on the route before the first checkpoint.
    GameObject* c = gp->player;
    c->transform().SetPosition(c->transform().position() + Vector3(0, 1.5f, 0));
    c->transform().SetRotation(Mathf::Euler(Vector3(0, 90, 180)));
    Seconds(4);
    EXPECT_GT(c->transform().up().y, 0.9f) << "put back on its wheels";
    DriveOut(120);
    EXPECT_TRUE(Won()) << trace;
}

}  // namespace
