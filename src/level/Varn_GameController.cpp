/*
 * Runs a gameplay scene from set-up, through a level's run, to its outcome and the buttons that
 * follow. Start resets the state shared in GameManager, and ActivateLevel later begins a run whose
 * clocks StartClock sets going again at the release. During the run GameTimer counts down and
 * OnLevelCheck reads the number of objectives left and GameStatus to go on, win or lose.
 * OnLevelStatus, held in m_outcome, then shows the dialog and at last freezes game time. Buttons
 * that leave or restart the level therefore stop that sequence first. Level numbers count from 1,
 * while Levels is indexed from 0.
 */
#include "level/Varn_GameController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "gameplay/CarScript.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/GhostRace.h"
#include "platform/AdService.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/Records.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace {
// Scene references may be unset, so a null object is skipped and callers need no check of their
// own.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
const char* RewardTypeName(RewardTypes t) { return t == RewardTypes::Coins ? "Coins" : "Other"; }
}  // namespace

// ---------------------------------------------------------------- start-up

void Varn_GameController::Start() {
    // GameManager outlives the scene, so whatever the last visit left in it is cleared before
    // anything here reads it. CurrentLevel is kept, because SpecifyCurrentLevel takes it over
    // below.
    GameManager& gm = GameManager::Instance();
    gm.GameStatus.clear();
    gm.LevelReward = 0;
    gm.LevelDrift = 0;
    gm.StuntLevel = gm.DriftLevel = gm.TimeTrial = false;
    gm.TotalDistance = gm.TotalDrift = gm.TotalJump = 0;

    // MainMenu can leave the previous scene while the game is paused or frozen by an outcome, and
    // it restores neither setting. Without these two lines the new scene could start with time
    // stopped and sound muted.
    Time::timeScale = 1;
    AudioListener::pause = false;
    Init();

    Application::targetFrameRate = 300;
    Application::vSyncCount = 0;
    AdService::Instance().PreloadRewardedVideo(3);

    Show(TrafficSpawner, gm.TrafficMode);
    StartSequence(GetContainer());
}

// The order matters: the progress is loaded first, then currentLevel is copied, and
// InitializeLevel works on that copy.
void Varn_GameController::Init() {
    // The flag lives in GameManager, so progress and records are read on the first scene start and
    // later starts keep what is in memory.
    if (!GameManager::Instance().Initialized) InitializeGame();
    SpecifyCurrentLevel();
    InitializeLevel();
}

void Varn_GameController::InitializeGame() {
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    Records::Instance().Load();
    GameManager::Instance().Initialized = true;
}

void Varn_GameController::SpecifyCurrentLevel() { currentLevel = GameManager::Instance().CurrentLevel; }

void Varn_GameController::InitializeLevel() {
    Time::timeScale = 1;
    Show(Game_Elements.LevelComplete, false);
    Show(Game_Elements.FinalComplete, false);
    Show(Game_Elements.LevelFailed, false);
    Show(Game_Elements.GameExit, false);
    Show(Game_Elements.LoadingScreen, false);
    Show(Game_Elements.PauseMenu, false);
    Show(Game_Elements.HelpScreen, false);

    // The dialogs and the sound source are the scene's whatever level is
    // current; only the level's own checks need a level record.
    if (Level_Data* level = LevelAt(currentLevel, "InitializeLevel")) {
        if (!level->Objectives.empty()) {
            for (size_t i = 0; i < level->Objectives.size(); ++i) {
                const Objectives_Info& o = level->Objectives[i];
                // Every finish point starts hidden, and ActivateFinishPoint later shows them one
                // at a time.
                Show(o.FinishPoint, false);
                if (o.Instruction.empty())
                    Log::Warning("Please write insctruction for Level->" +
                                 std::to_string(GameManager::Instance().CurrentLevel) + " Objective->" +
                                 std::to_string(i + 1) + " in the inspector !");
            }
        } else {
            Log::Error("No Objectives have been defined in the inspector !");
        }
        // Items are moved in list order, so an item listed twice ends at its later spawn point.
        for (const ItemSpawner& item : level->Items) SetItemPosition(item.Item, item.SpawnPoint);
        if (level->GiveReward && level->RewardLevels.empty())
            Log::Error("No Rewards have been defined in the inspector !");
    }

    InitializeAudio(nullptr, "FX_AudioSource");
    FX_AudioSource = scene()->Find("FX_AudioSource");
}

// Creates the object that plays the outcome clips, in the pose of SFXController. The first
// parameter is not used: the parent is always looked up by name. When the lookup fails an error is
// logged, and the object is still made, without a parent.
void Varn_GameController::InitializeAudio(GameObject*, const std::string& name) {
    AudioSource_Parent = scene()->Find("SFXController");
    GameObject* o = scene()->CreateObject(name, AudioSource_Parent);
    if (AudioSource_Parent) {
        o->transform().SetPosition(AudioSource_Parent->transform().position());
        o->transform().SetRotation(AudioSource_Parent->transform().rotation());
    } else {
        Log::Error("Varn_GameController.InitializeAudio: the scene has no object named \"SFXController\"");
    }
    o->AddComponent<AudioSource>()->priority = 128;
}

// Copies the world position and rotation once; the item does not follow the spawn point
// afterwards.
void Varn_GameController::SetItemPosition(GameObject* Item, GameObject* Position) {
    if (!Item || !Position) {
        Log::Error("Varn_GameController.SetItemPosition: an item placement lacks its item or its spawn point");
        return;
    }
    Item->transform().SetPosition(Position->transform().position());
    Item->transform().SetRotation(Position->transform().rotation());
}

// Looks for the traffic container two seconds after the start. Until then, or when the scene has
// none, container is not set here, and BackToOpenMap passes it to Show, which accepts null.
Sequence Varn_GameController::GetContainer() {
    co_await Wait(2.0);
    container = scene()->Find("TrafficCarsContainer");
}

// The checked way to a level record: level 3 gives Levels[2], while 0, a negative number or one
// past the end gives nullptr. The operation name only goes into the error text, so the log tells
// which caller asked. The pointer goes into the vector and must not be kept across a change to
// Levels.
Level_Data* Varn_GameController::LevelAt(int level, const char* operation) {
    if (level < 1 || level > static_cast<int>(Levels.size())) {
        Log::Error(std::string("Varn_GameController.") + operation + ": Levels has no entry at index " +
                   std::to_string(level - 1) + " (level " + std::to_string(level) + "; " +
                   std::to_string(Levels.size()) + " levels configured)");
        return nullptr;
    }
    return &Levels[static_cast<size_t>(level - 1)];
}

// Unlike LevelAt this logs nothing: a level outside the list simply pays 0. KindOf treats such a
// level as a checkpoint level in the same quiet way.
int Varn_GameController::LevelReward(int level) const {
    if (level < 1 || level > static_cast<int>(Levels.size())) return 0;
    return Levels[static_cast<size_t>(level - 1)].Reward;
}

LevelKind Varn_GameController::KindOf(int level) const {
    if (level < 1 || level > static_cast<int>(Levels.size())) return LevelKind::Checkpoint;
    return Levels[static_cast<size_t>(level - 1)].Kind;
}

// A level is a follow-up when some level names it in Next. RetryLevel uses this to tell a mode's
// first level from the later ones.
bool Varn_GameController::IsFollowUp(int level) const {
    for (const Level_Data& l : Levels)
        if (l.Next == level) return true;
    return false;
}

// Finds where a mode begins: the lowest level of the right kind that no other level leads to. If
// cop levels 5 and 6 are linked by Next = 6 on level 5, then 6 is a follow-up and the result is 5.
// The result 0 means there is no such level.
int Varn_GameController::FirstLevelOfMode(bool cop) const {
    for (size_t i = 0; i < Levels.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        if ((cop ? IsCopKind(Levels[i].Kind) : IsRaceKind(Levels[i].Kind)) && !IsFollowUp(level)) return level;
    }
    return 0;
}

// Begins a run of GameManager's current level, both for a first start and for a retry. An unknown
// level number returns before anything is changed. The per-run fields are all reset here, so a new
// field of that sort belongs here too, or a retry inherits the old value.
void Varn_GameController::ActivateLevel() {
    GameManager& gm = GameManager::Instance();
    Level_Data* level = LevelAt(gm.CurrentLevel, "ActivateLevel");
    if (!level) return;
    currentLevel = gm.CurrentLevel;
    // Must be zero before LevelSpecificDecisions, which shows the objective that this cursor
    // points at.
    FinishCount = 0;
    Show(level->LevelObject, true);
    LevelSpecificDecisions();
    gm.Objectives = static_cast<int>(level->Objectives.size());
    ObjectivesLeft = gm.Objectives;
    gm.ResumeTimer();
    // The full limit in seconds, for example 1 minute and 30 seconds as 90. GameTimer counts this
    // value down and the reward bands measure what is left of it.
    LevelTime = static_cast<float>(level->TimeLimit());
    RunStartCoins = SaveData::Instance ? SaveData::Instance->Coins : 0;
    m_runStart = Time::time;
    // A negative end marks a run still going on, for which RunSeconds measures up to the present
    // moment.
    m_runEnd = -1;
    m_rewardPaid = false;
    // The totals in GameManager are not reset for each run, so their values are noted here and
    // KeepRecord submits the difference. A total of 500 at the start and 800 at the win counts as
    // 300 for this run.
    m_driftAtStart = gm.TotalDrift;
    m_jumpAtStart = gm.TotalJump;
    m_runMedal = m_runGoldGems = 0;
    m_runRecord = m_recordKept = false;
    if (GamePlayWork* gp = Work())
        if (CarScript* cs = gp->PlayerScript()) cs->RunBestDrift = cs->RunBestJump = 0;
}

// Game time from m_runStart to the end, or to now while the run lasts. A start at 12.5 and an end
// at 75 give 62.5 seconds. A negative difference is raised to 0.
float Varn_GameController::RunSeconds() const {
    const double end = m_runEnd >= 0 ? m_runEnd : Time::time;
    return static_cast<float>(std::max(0.0, end - m_runStart));
}

void Varn_GameController::LevelSpecificDecisions() {
    Level_Data* level = LevelAt(currentLevel, "LevelSpecificDecisions");
    if (!level) return;
    // ActivateFinishPoint reads entry 0 when the cursor is 0, so it must not be called for an
    // empty list; OnLevelCheck makes the same test.
    if (!level->Objectives.empty()) ActivateFinishPoint();
    isTimerEnabled = level->isTimeBased;
    Show(Game_Elements.Timer, isTimerEnabled);
    // One countdown at a time: a level activated again (retry, a second
    // start) must not tick twice a second.
    if (isTimerEnabled) {
        CancelInvoke();
        InvokeRepeating([this] { GameTimer(); }, 0.0f, 1.0f);
    }
}

// Moves the display on by one objective. FinishCount is the index of the next objective to show,
// so the one just completed is at FinishCount - 1. With two objectives, the first call shows entry
// 0, the second hides 0 and shows 1, and the third hides 1 and stops.
void Varn_GameController::ActivateFinishPoint() {
    Level_Data* level = LevelAt(currentLevel, "ActivateFinishPoint");
    if (!level) return;
    const int n = static_cast<int>(level->Objectives.size());
    const int c = FinishCount;
    if (c < 0 || c > n) {
        Log::Error("Varn_GameController.ActivateFinishPoint: objective cursor " + std::to_string(c) +
                   " is outside the level's " + std::to_string(n) + " objectives");
        return;
    }
    if (c != 0) {
        Show(level->Objectives[static_cast<size_t>(c - 1)].FinishPoint, false);
        // After the last objective there is nothing left to show, and reading entry n would run
        // past the end of the list.
        if (c == n) return;
    }
    Show(level->Objectives[static_cast<size_t>(c)].FinishPoint, true);
    ShowInstruction();
}

// Shows the text of the objective at the cursor and then advances the cursor. This is the step
// that moves ActivateFinishPoint on, so an extra call from elsewhere would skip an objective.
void Varn_GameController::ShowInstruction() {
    Level_Data* level = LevelAt(currentLevel, "ShowInstruction");
    if (!level || FinishCount < 0 || FinishCount >= static_cast<int>(level->Objectives.size())) return;
    if (Game_Elements.InstructionText)
        Game_Elements.InstructionText->text = level->Objectives[static_cast<size_t>(FinishCount)].Instruction;
    // Advances even when there is no instruction label, because the order of the finish points
    // depends on it.
    ++FinishCount;
}

// ------------------------------------------------- timer, objectives, outcome

void Varn_GameController::HoldClock() {
    // Levels without a time limit have no clock to hold. For the others the ticks go on, but
    // GameTimer returns at once while TimerPaused is set.
    if (!isTimerEnabled) return;
    TimerPaused = true;
    if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->text = FormatTime(static_cast<int>(LevelTime));
}

// Lets the run go: the record time starts again from here, so the wait since ActivateLevel does
// not count, and in a career level the ghost is released at the same moment.
void Varn_GameController::StartClock() {
    m_runStart = Time::time;  // the run is timed from the release
    if (const Level_Data* l = LevelAt(currentLevel, "StartClock"); l && IsCareerKind(l->Kind))
        if (GhostRace* ghost = GetComponent<GhostRace>()) ghost->Release(currentLevel);
    if (!isTimerEnabled) return;
    TimerPaused = false;
    // Restarting the repetition lines the ticks up with the release instead of with the earlier
    // activation.
    CancelInvoke();
    InvokeRepeating([this] { GameTimer(); }, 0.0f, 1.0f);
}

// One tick of the countdown, called once a second. The first call comes without delay and already
// takes a second off, so a clock held at 90 goes to 89 on release. The value stands still once the
// level is lost or no objectives remain.
void Varn_GameController::GameTimer() {
    if (TimerPaused) return;
    GameManager& gm = GameManager::Instance();
    const bool lost = gm.GameStatus == GameManager::kLoose;
    if (LevelTime >= 0 && !lost && gm.Objectives > 0) LevelTime -= 1;

    const int whole = static_cast<int>(LevelTime);
    // For example, 125 seconds become 2 minutes and 5 seconds.
    minutes = whole / 60;
    seconds = whole % 60;
    time = FormatTime(whole);
    if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->text = time;

    // The warning is shown from TimeWarning seconds down to 1. It goes off again when the
    // objectives are done or when the time reaches 0, which loses the level.
    if (LevelTime > 0 && LevelTime <= static_cast<float>(TimeWarning)) {
        Show(SFX_Elements.CountDown, true);
        if (gm.Objectives <= 0) Show(SFX_Elements.CountDown, false);
    } else if (LevelTime == 0 && gm.GameStatus != GameManager::kLoose && gm.Objectives > 0) {
        Show(SFX_Elements.CountDown, false);
        gm.GameLoose(0);
    }
}

// Decides what follows from the number of objectives left. With some left and no loss, the next
// one is shown. With some left and a loss, the lost outcome starts. At 0 the win steps run,
// although after a loss PayLevelReward and KeepRecord turn back and OnLevelStatus shows the lost
// dialog.
void Varn_GameController::OnLevelCheck(int reasonIndex) {
    GameManager& gm = GameManager::Instance();
    const int n = gm.Objectives;
    ObjectivesLeft = n;
    Level_Data* level = LevelAt(currentLevel, "OnLevelCheck");
    const bool hasObjectives = level && !level->Objectives.empty();
    const bool lost = gm.GameStatus == GameManager::kLoose;

    if (n >= 1 && !lost) {
        if (hasObjectives)
            ActivateFinishPoint();
        else
            Log::Warning("No Objectives have been defined in the inspector !");
        return;
    }
    AudioSource* fx = FX_AudioSource ? FX_AudioSource->GetComponent<AudioSource>() : nullptr;
    if (n != 0) {
        // Reached with a count below 0 and no loss, which decides nothing.
        if (!lost) return;
        if (ReasonBased) SetGameOverReason(reasonIndex);
        if (fx) fx->PlayOneShot(SFX_Elements.LevelFailedSFX);
        if (GhostRace* ghost = GetComponent<GhostRace>()) ghost->Stop();
        // Two outcome sequences at once would each show a dialog and freeze time, so a pending one
        // is ended before the new one starts.
        StopOutcome();
        m_runEnd = Time::time;
        m_outcome = StartSequence(OnLevelStatus());
        return;
    }
    if (hasObjectives)
        ActivateFinishPoint();
    else
        Log::Warning("No Objectives have been defined in the inspector !");
    if (level && level->GiveReward) GiveRewards();
    PayLevelReward();
    if (fx) fx->PlayOneShot(SFX_Elements.LevelCompleteSFX);
    StopOutcome();
    // The end is fixed before KeepRecord, which takes its time from RunSeconds. The delay before
    // the dialog is therefore not part of the record.
    m_runEnd = Time::time;
    KeepRecord();
    m_outcome = StartSequence(OnLevelStatus());
}

// True from the decision on: the pending outcome covers the delay before the dialog, and the
// visible dialogs cover the time after the sequence has ended.
bool Varn_GameController::levelDecided() const {
    auto up = [](GameObject* o) { return o && o->activeSelf(); };
    return outcomePending() || GameManager::Instance().GameStatus == GameManager::kLoose ||
           up(Game_Elements.LevelComplete) || up(Game_Elements.LevelFailed);
}

// The index picks an entry of States. One outside the list is logged and leaves the dialog's
// picture and text as they were.
void Varn_GameController::SetGameOverReason(int reasonIndex) {
    if (!States.empty() && reasonIndex >= 0 && reasonIndex < static_cast<int>(States.size())) {
        const GameOver& s = States[static_cast<size_t>(reasonIndex)];
        Show(Game_Elements.ReasonObject, true);
        if (Game_Elements.GameOverLogo) Game_Elements.GameOverLogo->sprite = s.Icon;
        if (Game_Elements.GameOverText) Game_Elements.GameOverText->text = s.Reason;
    } else {
        Log::Error("Game over reason for index " + std::to_string(reasonIndex) + " does not exist !");
    }
}

void Varn_GameController::GiveRewards() {
    Level_Data* level = LevelAt(currentLevel, "GiveRewards");
    if (!level) return;
    if (level->RewardLevels.empty()) {
        Log::Error("No rewards have been defined in the inspector !");
        return;
    }
    // The bands are shares of the time limit; without one there is nothing
    // to measure the remaining time against.
    if (level->TimeLimit() <= 0) {
        Log::Error("Varn_GameController.GiveRewards: level " + std::to_string(currentLevel) +
                   " gives rewards by remaining time but has no time limit; no reward band is evaluated");
        return;
    }
    // Each band is tested, without stopping at the first match, so overlapping bands all report
    // their rewards.
    for (size_t i = 0; i < level->RewardLevels.size(); ++i) CalculateRewardAmount(static_cast<int>(i));
}

// Tests one band against the share of time left and logs its rewards. No coins are added here;
// PayLevelReward does that from GameManager's LevelReward.
void Varn_GameController::CalculateRewardAmount(int index) {
    Level_Data* level = LevelAt(currentLevel, "CalculateRewardAmount");
    if (!level) return;
    if (index < 0 || index >= static_cast<int>(level->RewardLevels.size())) {
        Log::Error("Varn_GameController.CalculateRewardAmount: RewardLevels of level " + std::to_string(currentLevel) +
                   " has no entry at index " + std::to_string(index));
        return;
    }
    const int limit = level->TimeLimit();
    if (limit <= 0) {
        Log::Error("Varn_GameController.CalculateRewardAmount: level " + std::to_string(currentLevel) +
                   " has no time limit; its reward bands cannot be evaluated");
        return;
    }
    TimePerct = LevelTime / static_cast<float>(limit) * 100.0f;
    // The fraction is cut off before the comparison: 45 of 120 seconds left is 37.5 %, which
    // counts as 37 and matches a band from 30 to 37. Bands ending at 33 and starting at 34 thus
    // leave no gap between them.
    const int p = static_cast<int>(TimePerct);
    const Reward_Data& band = level->RewardLevels[static_cast<size_t>(index)];
    if (!band.Contains(p)) return;
    for (size_t j = 0; j < band.RewardInfo.size(); ++j) {
        const Reward_Info& r = band.RewardInfo[j];
        // With several entries, reward keeps the amount of the last one.
        reward = r.RewardAmount;
        Log::Info("Reward # " + std::to_string(j) + "-> " + std::to_string(r.RewardAmount) + " " +
                  RewardTypeName(r.RewardType));
    }
}

void Varn_GameController::PayLevelReward() {
    GameManager& gm = GameManager::Instance();
    // A count that reaches 0 after a loss still shows the lost dialog: no pay.
    if (m_rewardPaid || gm.GameStatus == GameManager::kLoose || !SaveData::Instance) return;
    // Set before paying, so a second check of the same run adds nothing. ActivateLevel clears it
    // for the next run.
    m_rewardPaid = true;
    SaveData::Instance->AddCoins(gm.LevelReward);
    Varn_SaveLoad::SaveProgress();
}

// Submits the time, drift and jump of a won career level once per run, then works out the medal
// and its gems. It needs m_runEnd to be set already and the drift and jump baselines taken by
// ActivateLevel.
void Varn_GameController::KeepRecord() {
    GameManager& gm = GameManager::Instance();
    const Level_Data* level = LevelAt(currentLevel, "KeepRecord");
    // Records are the career's: the cop and race modes are played as a pair.
    if (!level || !IsCareerKind(level->Kind) || gm.GameStatus == GameManager::kLoose || m_recordKept) return;
    m_recordKept = true;
    const float seconds = RunSeconds();
    Records& records = Records::Instance();
    const Records::Outcome o =
        records.Submit(currentLevel, seconds, gm.TotalDrift - m_driftAtStart, gm.TotalJump - m_jumpAtStart, gm.CurrentPlayer);
    m_runRecord = o.newRecord();
    // The ghost is told whether this run beat the stored time, which only the answer from Submit
    // can tell.
    if (GhostRace* ghost = GetComponent<GhostRace>()) ghost->Won(o.fasterTime);
    m_runMedal = level->Medals ? level->Medals->For(seconds) : 0;
    // Medal 3 is possible only when the level has medal times, so Medals can be read here.
    // MarkGoldPaid comes last in the condition so that the level is marked only when there are
    // gems to pay and a save to put them in. When it returns false nothing is paid.
    if (m_runMedal == 3 && level->Medals->goldGems > 0 && SaveData::Instance && records.MarkGoldPaid(currentLevel)) {
        m_runGoldGems = level->Medals->goldGems;
        SaveData::Instance->AddGems(m_runGoldGems);
        Varn_SaveLoad::SaveProgress();
    }
    Log::Info("Level " + std::to_string(currentLevel) + " won in " + Records::Clock(seconds, true) +
              (m_runRecord ? ": new record" : o.first ? ": first record" : ""));
}

void Varn_GameController::UpdateLevel() {
    if (!SaveData::Instance) return;
    // Only winning the furthest level reached opens another. With 4 saved, winning level 4 saves
    // 5, while winning level 2 again changes nothing.
    if (currentLevel == SaveData::Instance->Level) {
        SaveData::Instance->Level += 1;
        Varn_SaveLoad::SaveProgress();
    }
}

// Plays the end of a run in steps: stop the clocks, wait, show the won or lost dialog, wait again
// and freeze game time. StopOutcome can end it at either wait.
Sequence Varn_GameController::OnLevelStatus() {
    // Ends the repeating calls, both the countdown and the bar filling of LevelFinish, so neither
    // can act on a decided level.
    CancelInvoke();
    GameManager::Instance().PauseTimer();
    Show(SFX_Elements.CountDown, false);
    if (GameManager::Instance().GameStatus == GameManager::kLoose) {
        co_await Wait(GameLooseDelay);
        Show(Game_Elements.LevelFailed, true);
    } else {
        // Progress is saved before the delay, so a button that ends this sequence early does not
        // lose the opened level.
        UpdateLevel();
        co_await Wait(GameWinDelay);
        Show(Game_Elements.DoubleReward, true);
        Show(Game_Elements.LevelComplete, true);
    }
    co_await Wait(GameWinDelay);
    Time::timeScale = 0;
    // Drops the sequence's own handle, so a later StopOutcome has nothing to stop.
    m_outcome = {};
}

// One step of the second cop level, repeated every second by CloseCop. Each step adds 0.01 while
// the car's speed is above 1, so an empty bar takes about a hundred moving steps. The full bar is
// noticed on the step after it fills, and the complete flag lets TaskComplete run only once.
void Varn_GameController::LevelFinish() {
    GamePlayWork* gp = Work();
    if (!gp) return;
    if (GamePlayWork::BarFill(gp->CopBar1) == 1.0f && !gp->complete) {
        gp->complete = true;
        GameManager::Instance().TaskComplete();
    }
    VehicleController* car = gp->PlayerVehicle();
    if (car && car->Speed > 1) GamePlayWork::SetBarFill(gp->CopBar1, GamePlayWork::BarFill(gp->CopBar1) + 0.01f);
}

void Varn_GameController::DisableAudio() {
    for (GameObject* o : SFX_Elements.BGMusicLoops) Show(o, false);
}

// ------------------------------------------------------------- navigation

GamePlayWork* Varn_GameController::Work() const {
    GamePlayWork* gp = GetComponent<GamePlayWork>();
    if (!gp) Log::Error("Varn_GameController: the object \"" + name() + "\" has no GamePlayWork");
    return gp;
}

// Clears the reward and the level-type flags only. GameStatus, the mode flags and CurrentLevel are
// left to the callers.
void Varn_GameController::ClearLevelState() {
    GameManager& gm = GameManager::Instance();
    gm.LevelReward = 0;
    gm.LevelDrift = 0;
    gm.StuntLevel = gm.DriftLevel = gm.TimeTrial = false;
}

void Varn_GameController::HideLevelObject(int level) {
    if (Level_Data* l = LevelAt(level, "HideLevelObject")) Show(l->LevelObject, false);
}

// A pressed navigation button ends the outcome; its last step (stopping
// game time) must not land on the level or map the button just restored.
void Varn_GameController::StopOutcome() {
    if (m_outcome) StopSequence(m_outcome);
    m_outcome = {};
}

// Works on GameManager's CurrentLevel, so it must run before that number is changed, or the wrong
// level object is hidden.
void Varn_GameController::CloseRunningLevel() {
    if (GhostRace* ghost = GetComponent<GhostRace>()) ghost->Stop();
    HideLevelObject(GameManager::Instance().CurrentLevel);
    if (isTimerEnabled) {
        Show(Game_Elements.Timer, false);
        CancelInvoke();
    }
}

// Prepares a cop or race retry: time runs again, the car is back at its spawn, and the clock and
// the level object are put away. Nothing is started here; RetryLevel does that next.
void Varn_GameController::ResetCar() {
    Time::timeScale = 1;
    if (GamePlayWork* gp = Work()) gp->PlaceCarAtSpawn("ResetCar");
    if (isTimerEnabled) {
        GameManager::Instance().GameStatus.clear();
        TimerPaused = false;
        Show(Game_Elements.Timer, false);
        CancelInvoke();
    }
    HideLevelObject(GameManager::Instance().CurrentLevel);
}

// Brings back what the open map shows and hides what belongs to a level. It does not touch the
// level object or the clock, so callers use CloseRunningLevel first.
void Varn_GameController::BackToOpenMap() {
    GamePlayWork* gp = Work();
    // The level's task goes with it.
    if (Game_Elements.InstructionText) Game_Elements.InstructionText->text.clear();
    Show(LevelStartPoints, true);
    Show(NextSpawn, false);
    Show(driftMeter, false);
    if (gp) {
        if (gp->CheckPoints) Show(gp->CheckPoints->gameObject(), false);
        Show(gp->TimeAdd, false);
        Show(gp->OtherElements, true);
        Show(gp->StreetLights, true);
        Show(gp->SpeedCams, true);
        Show(gp->Ramps, true);
        Show(gp->Leavebutton, false);
    }
    if (GameManager::Instance().TrafficMode) Show(container, true);
}

void Varn_GameController::BackToMenus() {
    Show(Game_Elements.LoadingScreen, true);
    SceneManager::LoadScene(SceneName(PreviousScene));
}

// Starts the current level again. Both checks come before StopOutcome, so when either fails the
// running outcome and its dialog are left alone. Cop and race levels restart through GamePlayWork
// or their dialog, career levels through ActivateLevel and a new countdown.
void Varn_GameController::RetryLevel() {
    GameManager& gm = GameManager::Instance();
    GamePlayWork* gp = Work();
    if (!gp) return;
    if (!LevelAt(gm.CurrentLevel, "RetryLevel")) return;
    StopOutcome();
    if (gm.CopMode || gm.RaceMode) {
        ResetCar();
        if (gm.CopMode) GamePlayWork::SetBarFill(gp->CopBar, 0);
        // Left set from a finished attempt, this flag would keep LevelFinish from ever completing
        // the task again.
        gp->complete = false;
        if (!IsFollowUp(gm.CurrentLevel)) {
            // The mode's first level starts again at once.
            if (gm.CopMode)
                gp->StartLevelCop();
            else
                gp->StartLevelRace();
            Show(Game_Elements.LevelFailed, false);
        } else {
            // A later level shows its own dialog again first.
            if (gm.CopMode) GamePlayWork::SetBarFill(gp->CopBar1, 0);
            Show(Game_Elements.LevelFailed, false);
            Show(gm.CopMode ? gp->dialogCop : gp->dialogRace, true);
            StartSequence(gm.CopMode ? CloseCop() : CloseRace());
        }
    } else {
        Time::timeScale = 1;
        Show(Game_Elements.LevelFailed, false);
        if (GhostRace* ghost = GetComponent<GhostRace>()) ghost->Stop();  // it starts again with the release
        gp->PlaceCarAtSpawn("RetryLevel");
        // The running level's kind, not the first zone's: that zone may be
        // any level, and a full meter left over would win the retry unearned.
        if (gm.DriftLevel) {
            GamePlayWork::SetBarFill(driftMeter, 0);
            Show(driftMeter, true);
        }
        HideLevelObject(gm.CurrentLevel);
        if (CarScript* cs = gp->PlayerScript()) cs->TotalDrift = 0;
        if (isTimerEnabled) {
            // Cleared before ActivateLevel starts the clock, because GameTimer takes no time off
            // while the status is still lost.
            gm.GameStatus.clear();
            TimerPaused = false;
            Show(Game_Elements.Timer, false);
            CancelInvoke();
        }
        ActivateLevel();
        gp->BeginCountDown();  // a retry starts as the level did
        if (CheckPointScript::Instance) {
            // The gate cursor goes back to the first gate, as the route is driven from its
            // beginning.
            CheckPointScript::Instance->current = 0;
            // The counter would otherwise show the gates of the attempt before.
            if (GameObject* passed = gp->CheckPoints ? gp->CheckPoints->gameObject()->GetChild(0) : nullptr)
                if (Text* t = passed->GetComponent<Text>()) t->text = "0";
        }
    }
    // Untimed levels and the modes reach this point with the status possibly still lost;
    // levelDecided would then count the new run as over.
    gm.GameStatus.clear();
}

// Runs a won career level again. RetryLevel hides only the lost dialog, so the won dialog is
// closed here.
void Varn_GameController::RaceNewGhost() {
    GameManager& gm = GameManager::Instance();
    // Ghosts are the career's; the modes' pairs keep no records.
    if (gm.CopMode || gm.RaceMode) return;
    Show(Game_Elements.LevelComplete, false);
    RetryLevel();
}

// Goes on from a won level. In a mode this means the level named in Next, or the menus when Next
// is 0. In the career it means the open map with its start points, and no level is started from
// here.
void Varn_GameController::NextLevel() {
    GameManager& gm = GameManager::Instance();
    GamePlayWork* gp = Work();
    if (!gp) return;
    StopOutcome();
    if (gm.CopMode || gm.RaceMode) {
        const Level_Data* level = LevelAt(gm.CurrentLevel, "NextLevel");
        if (level && level->Next != 0) {
            CloseRunningLevel();
            ClearLevelState();
            // Changed only after CloseRunningLevel has hidden the old level object. CloseCop and
            // CloseRace read the new number when their wait is over.
            gm.CurrentLevel = level->Next;
            if (gm.CopMode) {
                Show(gp->CopBar, false);
                GamePlayWork::SetBarFill(gp->CopBar, 0);
                if (gp->dialogCop)
                    if (Image* img = gp->dialogCop->GetComponent<Image>()) img->sprite = gp->cop2;
            }
            gp->complete = false;
            Show(Game_Elements.LevelComplete, false);
            Show(gm.CopMode ? gp->dialogCop : gp->dialogRace, true);
            StartSequence(gm.CopMode ? CloseCop() : CloseRace());
        } else {
            ClearLevelState();
            gm.CopMode = gm.RaceMode = false;
            BackToMenus();
        }
    } else {
        Show(LevelStartPoints, true);
        Show(Game_Elements.LevelComplete, false);
        Time::timeScale = 1;
        CloseRunningLevel();
        BackToOpenMap();
        ClearLevelState();
    }
    gm.GameStatus.clear();
}

// Leaves a level in progress. Time and sound are switched on again for the open map because the
// pause menu may have stopped both. A cop or race run goes to the menus instead, where the next
// gameplay Start resets them.
void Varn_GameController::LeaveChalleneg() {
    GameManager& gm = GameManager::Instance();
    StopOutcome();
    if (gm.CopMode || gm.RaceMode) {
        ClearLevelState();
        gm.CopMode = gm.RaceMode = false;
        BackToMenus();
    } else {
        Time::timeScale = 1;
        AudioListener::pause = false;
        Show(LevelStartPoints, true);
        Show(Game_Elements.PauseMenu, false);
        CloseRunningLevel();
        BackToOpenMap();
        ClearLevelState();
    }
    gm.GameStatus.clear();
}

Sequence Varn_GameController::CloseCop() {
    // Counted in real time because NextLevel can come here with the time scale still at 0 from the
    // outcome. Time starts again only at the end of this sequence.
    co_await WaitRealtime(4.0);
    // ClearLevelState has set the reward to 0 on the way here, so it is filled in again; otherwise
    // PayLevelReward would add nothing for this level.
    if (const Level_Data* level = LevelAt(GameManager::Instance().CurrentLevel, "CloseCop"))
        GameManager::Instance().LevelReward = level->Reward;
    GamePlayWork* gp = Work();
    if (!gp) co_return;
    gp->StartLevelCop();
    Show(gp->CopBar1, true);
    Show(gp->dialogCop, false);
    Time::timeScale = 1;
    // Stays active until a CancelInvoke, which OnLevelStatus calls when the level is decided.
    InvokeRepeating([this] { LevelFinish(); }, 1.0f, 1.0f);
}

// The race counterpart of CloseCop, with the same real-time wait and reward, but with no bar to
// fill.
Sequence Varn_GameController::CloseRace() {
    co_await WaitRealtime(4.0);
    if (const Level_Data* level = LevelAt(GameManager::Instance().CurrentLevel, "CloseRace"))
        GameManager::Instance().LevelReward = level->Reward;
    GamePlayWork* gp = Work();
    if (!gp) co_return;
    gp->StartLevelRace();
    Show(gp->dialogRace, false);
    Time::timeScale = 1;
}

// Stops game time and sound together; Resume undoes both. Sequences waiting in real time go on
// during a pause.
void Varn_GameController::PauseGame() {
    Time::timeScale = 0;
    AudioListener::pause = true;
}

void Varn_GameController::Resume() {
    AudioListener::pause = false;
    Time::timeScale = 1;
}

// The mode flags are cleared before the menus load, because GameManager carries them over into the
// next scene.
void Varn_GameController::MainMenu() {
    GameManager& gm = GameManager::Instance();
    StopOutcome();
    ClearLevelState();
    gm.CopMode = gm.RaceMode = false;
    BackToMenus();
}

void Varn_GameController::RateUs() {
    if (StoreURL.empty()) {
        Log::Error("Varn_GameController.RateUs: no store page address is configured");
        return;
    }
    Application::OpenURL(StoreURL);
}
