#pragma once
// The level flow of the gameplay scene: prepares the run when the scene
// starts, activates a level (objects, first objective, countdown), counts the
// time down, advances objectives as reports come in, plays the outcome, and
// answers the won, lost, pause and leave buttons. Sits on the object tagged
// "GameController" next to GamePlayWork.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "gameplay/ILevelFlow.h"
#include "level/GameOver.h"
#include "level/Game_Dialogues.h"
#include "level/Level_Data.h"
#include "level/SFX_Objects.h"
#include "progress/ILevelController.h"
#include "progress/Scenes.h"

class GamePlayWork;

class Varn_GameController : public Component, public ILevelController, public ILevelFlow {
public:
    GameObject* LevelStartPoints = nullptr;
    GameObject* driftMeter = nullptr;
    GameObject* NextSpawn = nullptr;
    GameObject* TrafficSpawner = nullptr;
    Scenes PreviousScene = Scenes::MainMenu;
    Game_Dialogues Game_Elements;
    SFX_Objects SFX_Elements;
    std::vector<Level_Data> Levels;  // level n at index n - 1
    bool ReasonBased = true;
    std::vector<GameOver> States;
    float GameWinDelay = 1.0f;
    float GameLooseDelay = 1.0f;
    GameObject* AudioSource_Parent = nullptr;
    GameObject* FX_AudioSource = nullptr;
    GameObject* container = nullptr;
    int minutes = 0;
    int seconds = 0;
    std::string time;
    int reward = 0;
    float TimePerct = 0;
    int currentLevel = 0;
    int FinishCount = 0;
    bool isTimerEnabled = false;
    bool TimerPaused = false;
    int ObjectivesLeft = 0;
    float LevelTime = 0;
    // Seconds left at which the clock starts its warning sound.
    int TimeWarning = 0;

    // The game's page in the store, opened by RateUs.
    std::string StoreURL;

    // Start-up (Part of the scene start; public for the scene's other parts).
    void Init();
    void InitializeGame();
    void SpecifyCurrentLevel();
    void InitializeLevel();
    void InitializeAudio(GameObject* obj, const std::string& name);
    static void SetItemPosition(GameObject* Item, GameObject* Position);
    void ActivateLevel() override;
    void LevelSpecificDecisions();
    void ActivateFinishPoint();
    void ShowInstruction();

    // Timer, objectives and outcome.
    void GameTimer();
    // The clock of a timed level stands at its full limit while the car is
    // held for the count-down, and starts when the car is let go: the limit
    // the player is given is the time they can drive.
    void HoldClock() override;
    void StartClock() override;
    void AddLevelTime(float seconds) override { LevelTime += seconds; }
    // The running level's own figures for its outcome dialog: the coins the
    // player had when it started, and the seconds driven (from the release
    // of the car to the outcome).
    int RunStartCoins = 0;
    float RunSeconds() const override;
    int coinsAtStart() const override { return RunStartCoins; }
    int runMedal() const override { return m_runMedal; }
    bool runSetRecord() const override { return m_runRecord; }
    int runGoldGems() const override { return m_runGoldGems; }
    // Keeps a won career run in the records and pays a first gold's gems.
    void KeepRecord();
    bool timerEnabled() const override { return isTimerEnabled; }
    float levelTime() const override { return LevelTime; }
    void OnLevelCheck(int reasonIndex) override;
    void SetTimerPaused(bool paused) override { TimerPaused = paused; }
    void SetGameOverReason(int reasonIndex);
    void GiveRewards();
    void CalculateRewardAmount(int index);
    void UpdateLevel();
    // The one place a won level's coins are paid, whatever won it (its last
    // gate, a full cop bar, the race's finish line): once per attempt, saved
    // at once. The won dialog's counters only show them.
    void PayLevelReward();
    bool rewardPaid() const { return m_rewardPaid; }
    void LevelFinish();
    void DisableAudio();

    // Navigation (buttons).
    void RetryLevel();
    // From the won dialog: the level again at once, against the run just
    // kept as its ghost.
    void RaceNewGhost();
    void NextLevel();
    void LeaveChalleneg();
    void PauseGame();
    void Resume();
    void MainMenu();
    void RateUs();

    // The level record of level number `level`, or nullptr after logging
    // an error naming the operation, the array and the index.
    Level_Data* LevelAt(int level, const char* operation);
    bool HasLevel(int level, const char* operation) override { return LevelAt(level, operation) != nullptr; }
    int LevelReward(int level) const override;
    // The kind of level `level` (a checkpoint level when there is none).
    LevelKind KindOf(int level) const override;
    // The level the cop or race mode starts with: the first of the mode's
    // kinds that no other level leads to; 0 when none is configured.
    int FirstLevelOfMode(bool cop) const override;
    bool outcomePending() const { return static_cast<bool>(m_outcome); }
    // The running level is won or lost: its outcome is playing or its
    // dialog is up. Buttons that pay for help in a level do nothing then.
    bool levelDecided() const override;

protected:
    void Start() override;

private:
    Sequence GetContainer();
    Sequence OnLevelStatus();
    Sequence CloseCop();
    Sequence CloseRace();

    GamePlayWork* Work() const;
    static void ClearLevelState();
    void CloseRunningLevel();
    void ResetCar();
    void BackToOpenMap();
    void BackToMenus();
    void StopOutcome();
    void HideLevelObject(int level);
    bool IsFollowUp(int level) const;

    SequenceHandle m_outcome;
    double m_runStart = 0, m_runEnd = -1;
    bool m_rewardPaid = false;
    float m_driftAtStart = 0, m_jumpAtStart = 0;
    int m_runMedal = 0, m_runGoldGems = 0;
    bool m_runRecord = false, m_recordKept = false;
};
