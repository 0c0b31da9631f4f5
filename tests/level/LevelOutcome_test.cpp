// Objectives presented in turn, the outcome of a report, reward bands and
// the level reached.
#include <gtest/gtest.h>

#include "gameplay/GamePlayFixture.h"

namespace {

// Checks how an attempt at a level ends and what it pays. A test opens the scene, picks a level
// and usually activates it, then sends the reports that play would cause (TaskComplete, GameLoose,
// a gate or line entered) and reads back the instruction text, dialogs, log and save. The state is
// shared through gm(), gc and save(), so the level number must be set before ActivateLevel, and a
// delayed effect shows only after Seconds has stepped past its delay. Levels count from 1 but
// gc->Levels from 0: level 5 is Levels[4].
class LevelOutcome : public GamePlayTest {
protected:
    // Level 5 with three objectives, each with its own finish point.
    void ThreeObjectives() {
        Level_Data& l = gc->Levels[4];
        l.Objectives.clear();
        for (int i = 0; i < 3; ++i) {
            GameObject* fp = scene->CreateObject("Finish_" + std::to_string(i + 1), l.LevelObject);
            // Hidden from the start, so a true in Shown() can only come from the level presenting
            // that objective.
            fp->SetActive(false);
            l.Objectives.push_back(Objectives_Info{fp, "Objective " + std::to_string(i + 1)});
            // Kept in creation order, so entry i of Shown() belongs to objective i + 1.
            finish.push_back(fp);
        }
        gm().CurrentLevel = 5;
    }
    std::string Instruction() const { return gc->Game_Elements.InstructionText->text; }
    std::vector<bool> Shown() const {
        std::vector<bool> v;
        for (auto* f : finish) v.push_back(f->activeSelf());
        return v;
    }
    std::vector<GameObject*> finish;
};

TEST_F(LevelOutcome, ThreeObjectivesArePresentedInTurnAndTheThirdReportWins) {
    Open();
    ThreeObjectives();
    gc->ActivateLevel();
    EXPECT_EQ(gm().Objectives, 3);
    EXPECT_EQ(Instruction(), "Objective 1");
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    gm().TaskComplete();
    EXPECT_EQ(Instruction(), "Objective 2");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    gm().TaskComplete();
    EXPECT_EQ(Instruction(), "Objective 3");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(gc->outcomePending());
    // The third report takes the count from 1 to 0. There is no fourth objective to present, so
    // the last finish point is hidden while its instruction text stays.
    gm().TaskComplete();
    EXPECT_EQ(gm().Objectives, 0);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Instruction(), "Objective 3");
    EXPECT_TRUE(gc->outcomePending());
    // The extra 0.1 s steps clearly past the delay, so the check does not depend on the exact
    // frame it ends in.
    Seconds(gc->GameWinDelay + 0.1);
    EXPECT_TRUE(gc->Game_Elements.LevelComplete->activeSelf());
    EXPECT_FALSE(gc->Game_Elements.LevelFailed->activeSelf());
    // The dialog comes after one delay and the game time stops only after a second one, hence the
    // repeated wait.
    Seconds(gc->GameWinDelay + 0.1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(gc->FX_AudioSource->GetComponent<AudioSource>()->playCount(), 1);
}

TEST_F(LevelOutcome, ASecondActivationRestartsTheCursorAtTheFirstObjective) {
    Open();
    ThreeObjectives();
    gc->ActivateLevel();
    gm().TaskComplete();
    ASSERT_EQ(Instruction(), "Objective 2");
    // Activated again halfway, with 2 objectives left and the second one showing: the count must
    // return to 3 and the text to the first objective, not carry on from there.
    gc->ActivateLevel();
    EXPECT_EQ(gc->FinishCount, 1);
    EXPECT_EQ(Instruction(), "Objective 1");
    EXPECT_EQ(gm().Objectives, 3);
}

TEST_F(LevelOutcome, ObjectivesWithoutFinishPointsStillShowTheirInstructions) {
    Open();
    Level_Data& l = gc->Levels[0];
    // Both entries are indexed below, so a level with fewer must stop the test here.
    ASSERT_EQ(l.Objectives.size(), 2u);
    gm().CurrentLevel = 1;
    gc->ActivateLevel();
    EXPECT_EQ(Instruction(), l.Objectives[0].Instruction);
    gm().TaskComplete();
    EXPECT_EQ(Instruction(), l.Objectives[1].Instruction);
}

TEST_F(LevelOutcome, TwoLossesInOneAttemptShowTheFirstReasonAndWarnOnce) {
    Open();
    gm().CurrentLevel = 4;
    gc->ActivateLevel();
    gm().GameLoose(1);
    EXPECT_EQ(gc->Game_Elements.GameOverText->text, gc->States[1].Reason);
    // The attempt is already lost for reason 1. The later reason 0 must not replace the text; it
    // only leaves the warning counted below.
    gm().GameLoose(0);
    EXPECT_EQ(gc->Game_Elements.GameOverText->text, gc->States[1].Reason);
    EXPECT_EQ(log.Count("Game loose being called multiple times !", LogLevel::Warning), 1);
}

TEST_F(LevelOutcome, AReasonOutsideTheListIsLoggedAndTheDialogStillShows) {
    ExpectError("Game over reason for index 7 does not exist !");
    Open();
    gm().CurrentLevel = 4;
    gc->ActivateLevel();
    gm().GameLoose(7);
    EXPECT_EQ(log.Count("Game over reason for index 7 does not exist !", LogLevel::Error), 1);
    // With no entry for index 7 there is nothing to show as a reason, so that part of the dialog
    // stays hidden while the dialog itself still follows after its delay.
    EXPECT_FALSE(gc->Game_Elements.ReasonObject->activeSelf());
    Seconds(gc->GameLooseDelay + 0.1);
    EXPECT_TRUE(gc->Game_Elements.LevelFailed->activeSelf());
}

TEST_F(LevelOutcome, TaskCompleteAtZeroObjectivesIsStillJudgedComplete) {
    Open();
    gm().CurrentLevel = 2;
    gc->ActivateLevel();
    gm().TaskComplete();
    ASSERT_EQ(gm().Objectives, 0);
    // Drops the outcome started by the first report, so the pending one checked at the end has to
    // come from the second report.
    gc->StopAllSequences();
    gm().TaskComplete();
    // The count stays at 0 and does not go on to -1.
    EXPECT_EQ(gm().Objectives, 0);
    EXPECT_TRUE(gc->outcomePending());
}

// Remaining share of the limit, and which bands it falls in.
TEST_F(LevelOutcome, TimePercentageFallsInEveryBandThatContainsItEndsIncluded) {
    Open();
    Level_Data& l = gc->Levels[11];
    // A limit of 60 s makes the shares easy to follow: 45 s left is 45 / 60 = 75 %.
    l.Minutes = 1;
    l.Seconds = 0;
    l.GiveReward = true;
    // The bands overlap on purpose: 70 to 80, 76 to 100 and 50 to 100. Each has amounts of its
    // own, which is how the log lines below tell them apart, since the entry number starts at 0
    // again in every band.
    l.RewardLevels = {Reward_Data{70, 80, {{RewardTypes::Coins, 500}}}, Reward_Data{76, 100, {{RewardTypes::Other, 9}}},
                      Reward_Data{50, 100, {{RewardTypes::Coins, 50}, {RewardTypes::Other, 2}}}};
    gc->currentLevel = 12;
    struct Case {
        float left;
        float perct;
        std::vector<int> bands;
    };
    // 75 lies in bands 0 and 2 but just under the 76 of band 1. 50 and 100 sit exactly on band
    // ends and count as inside; 49.9 misses the lowest band.
    const Case cases[] = {{45, 75, {0, 2}}, {30, 50, {2}}, {60, 100, {1, 2}}, {29.94f, 49.9f, {}}};
    for (const Case& c : cases) {
        // Without this, a reward line from the previous case would still be found.
        log.Clear();
        gc->LevelTime = c.left;
        gc->GiveRewards();
        EXPECT_NEAR(gc->TimePerct, c.perct, 1e-3) << c.left;
        const bool b0 = std::find(c.bands.begin(), c.bands.end(), 0) != c.bands.end();
        const bool b1 = std::find(c.bands.begin(), c.bands.end(), 1) != c.bands.end();
        const bool b2 = std::find(c.bands.begin(), c.bands.end(), 2) != c.bands.end();
        EXPECT_EQ(log.Contains("Reward # 0-> 500 Coins"), b0) << c.left;
        EXPECT_EQ(log.Contains("Reward # 0-> 9 Other"), b1) << c.left;
        EXPECT_EQ(log.Contains("Reward # 0-> 50 Coins") && log.Contains("Reward # 1-> 2 Other"), b2) << c.left;
    }
    // At 75 % band 0 gives 500 and band 2 gives 50 and then 2, so 2 is the amount left standing.
    gc->LevelTime = 45;
    gc->GiveRewards();
    EXPECT_EQ(gc->reward, 2);  // the last entry logged
}

TEST_F(LevelOutcome, RewardsWithoutBandsOrWithoutATimeLimitEvaluateNothing) {
    ExpectError("No rewards have been defined in the inspector !");
    ExpectError("gives rewards by remaining time but has no time limit");
    Open();
    gc->currentLevel = 12;
    gc->Levels[11].GiveReward = true;
    gc->Levels[11].RewardLevels.clear();
    gc->GiveRewards();
    EXPECT_EQ(log.Count("No rewards have been defined in the inspector !", LogLevel::Error), 1);

    // Level 2 has no limit: there is no share of it to measure.
    Level_Data& l = gc->Levels[1];
    l.GiveReward = true;
    // A band from 0 to 100 would take in any share, so the missing reward line proves that the
    // evaluation was skipped, not that no band matched.
    l.RewardLevels = {Reward_Data{0, 100, {{RewardTypes::Coins, 100}}}};
    gc->currentLevel = 2;
    gc->LevelTime = 0;
    // A marker value: it must still be 12 afterwards, as no share may be worked out from a limit
    // of zero.
    gc->TimePerct = 12;
    gc->GiveRewards();
    EXPECT_EQ(log.Count("level 2 gives rewards by remaining time but has no time limit", LogLevel::Error), 1);
    EXPECT_FALSE(log.Contains("Reward # "));
    EXPECT_EQ(gc->TimePerct, 12.0f);
}

TEST_F(LevelOutcome, WinningTheHighestLevelRaisesItAndSavesALowerOneChangesNothing) {
    Open();
    save().Level = 5;
    // Level 3 is below the saved 5, so neither the number nor the disk may change.
    gc->currentLevel = 3;
    gc->UpdateLevel();
    EXPECT_EQ(save().Level, 5);
    EXPECT_FALSE(std::filesystem::exists(Varn_SaveLoad::GetSavePath()));
    gc->currentLevel = 5;
    gc->UpdateLevel();
    EXPECT_EQ(save().Level, 6);
    ASSERT_TRUE(std::filesystem::exists(Varn_SaveLoad::GetSavePath()));
    // A new object forgets the 6 held in memory, so the value read after loading can only come
    // from the file.
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    EXPECT_EQ(save().Level, 6);
}

TEST_F(LevelOutcome, EscapeBarFillsOnItsHundredAndFirstTickAndWinsOnTheNext) {
    gm().CopMode = true;
    Open();
    Seconds(4.1);  // the cop dialog closes, level 14 runs
    ASSERT_EQ(gm().CurrentLevel, 14);
    gm().CurrentLevel = 15;
    gc->ActivateLevel();
    // The bar starts empty, so the number of ticks needed is known.
    GamePlayWork::SetBarFill(gp->CopBar1, 0);
    car()->Speed = 30;
    // Each tick adds about a hundredth. Summed as floats, 100 of them end just short of 1, which
    // is why one more is needed.
    for (int tick = 1; tick <= 100; ++tick) gc->LevelFinish();
    EXPECT_LT(GamePlayWork::BarFill(gp->CopBar1), 1.0f);
    EXPECT_GT(GamePlayWork::BarFill(gp->CopBar1), 0.999f);
    gc->LevelFinish();  // 101st
    EXPECT_EQ(GamePlayWork::BarFill(gp->CopBar1), 1.0f);
    // The tick that fills the bar does not win yet; the win comes from a tick that finds it
    // already full.
    EXPECT_FALSE(gp->complete);
    const int before = gm().Objectives;
    gc->LevelFinish();
    EXPECT_TRUE(gp->complete);
    EXPECT_EQ(gm().Objectives, before - 1);
    gc->LevelFinish();  // reported once
    EXPECT_EQ(gm().Objectives, before - 1);
}

TEST_F(LevelOutcome, EscapeBarStandsWhileTheCarStands) {
    Open();
    // Half full, so that both a rise and a drop would be noticed.
    GamePlayWork::SetBarFill(gp->CopBar1, 0.5f);
    car()->Speed = 1.0f;
    gc->LevelFinish();
    EXPECT_EQ(GamePlayWork::BarFill(gp->CopBar1), 0.5f);
}

TEST_F(LevelOutcome, DisableAudioHidesEveryMusicLoop) {
    Open();
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(gc->SFX_Elements.BGMusicLoops.empty());
    gc->DisableAudio();
    for (auto* o : gc->SFX_Elements.BGMusicLoops) EXPECT_FALSE(o->activeSelf());
}

}  // namespace

// Whatever wins a level pays its reward once, saved at once; a lost
// attempt pays nothing, and a retry won pays again.
#include "gameplay/CheckPointScript.h"
#include "gameplay/CollisionCheck.h"
#include "gameplay/LookAtPlayer.h"
#include "gameplay/RaceFinish.h"

namespace {

TEST_F(LevelOutcome, EveryWayOfWinningPaysTheRewardOnceAndSavesIt) {
    enum class By { Gate, CopBar, RaceLine };
    struct Case {
        const char* how;
        int level;
        bool cop;
        By by;
    };
    const Case cases[] = {{"the last gate", 3, false, By::Gate},
                          {"a full cop bar", 14, true, By::CopBar},
                          {"the race line", 16, false, By::RaceLine}};
    // Wins the active level in the case's own way, reporting more than once where it can. A failed
    // ASSERT in here leaves only the lambda, and the test goes on to the coin checks.
    auto win = [&](const Case& c) {
        if (c.by == By::Gate) {
            auto* route = CheckPointScript::Instance;
            ASSERT_NE(route, nullptr);
            const int n = route->CheckpointCount();
            // With 5 gates k runs from 0 to 5, and the last step enters gate 4 a second time.
            for (int k = 0; k <= n; ++k)  // one gate too many
                route->checkpoints[static_cast<size_t>(std::min(k, n - 1))]->GetComponent<CollisionCheck>()->Entered(gp->player);
        } else if (c.by == By::CopBar) {
            // Only the bar is set; the frames that follow let the running game find it full and
            // report the win.
            GamePlayWork::SetBarFill(gp->CopBar, 1);
            Frames(3);
        } else {
            auto* line = Find("**/FinishLine_16")->GetComponentInChildren<RaceFinish>();
            ASSERT_NE(line, nullptr);
            line->Entered(gp->player);
            line->Entered(gp->player);
        }
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        gm().CopMode = c.cop;
        gm().CurrentLevel = c.level;
        gm().LevelReward = 1200;
        // One opened scene serves all the cases, so the status and the complete flag of the
        // previous win are reset before the next level starts.
        gm().GameStatus.clear();
        gp->complete = false;
        // 300 coins plus the reward of 1200 make 1500; a second payment would show as 2700.
        save().Coins = 300;
        gc->ActivateLevel();
        win(c);
        EXPECT_EQ(save().Coins, 1500);
        gm().TaskComplete();  // a stray report after the win
        EXPECT_EQ(save().Coins, 1500);
        SaveData::Instance = std::make_unique<SaveData>();
        Varn_SaveLoad::LoadProgress();
        EXPECT_EQ(save().Coins, 1500) << "saved with the reward";
        // Lost, then retried and won: the retry's win is paid.
        auto retry = [&] {
            // An outcome still waiting from the attempt before would otherwise run on into this
            // one.
            gc->StopAllSequences();
            gm().GameStatus.clear();
            gp->complete = false;
            gc->Levels[static_cast<size_t>(c.level - 1)].LevelObject->SetActive(false);
            gc->ActivateLevel();
        };
        retry();
        gm().GameLoose(0);
        // One objective is left, so the next report brings the count to 0 as a win would, but on
        // an attempt already lost.
        gm().Objectives = 1;
        gm().TaskComplete();  // the count reaches 0 after the loss
        EXPECT_EQ(save().Coins, 1500) << "a lost attempt pays nothing";
        retry();
        win(c);
        // 1500 plus one more 1200: having paid for the first win does not block the reward of a
        // later attempt.
        EXPECT_EQ(save().Coins, 2700);
        gc->StopAllSequences();
        gc->Levels[static_cast<size_t>(c.level - 1)].LevelObject->SetActive(false);
    }
}

}  // namespace
