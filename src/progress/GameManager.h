#pragma once
// The state every scene of one run shares and nothing saves: the chosen
// level, car and mode, the running level's kind, reward and outcome, the
// pause-menu display choices and the current drive's totals. Level objects
// report through TaskComplete / GameLoose / PauseTimer / ResumeTimer, which
// reach the level controller on the object tagged "GameController".
#include <string>

class GameObject;
class ILevelController;

class GameManager {
public:
    // The singleton, created with the initial values below on first use.
    static GameManager& Instance();
    // Back to the initial values (tests).
    static void ResetForTesting();

    bool Initialized = false;
    int CurrentLevel = 1;
    int CurrentPlayer = 1;
    std::string GameStatus;
    int Objectives = 0;
    int LevelReward = 0;
    float LevelDrift = 0.0f;
    bool StuntLevel = false;
    bool DriftLevel = false;
    bool TimeTrial = false;
    // The speed trap whose reward is pending; owned by the gameplay scene.
    GameObject* speedtrap = nullptr;
    float TotalDistance = 0.0f;
    float TotalDrift = 0.0f;
    float TotalJump = 0.0f;
    bool TrafficMode = false;
    bool KM = true;
    bool MI = false;
    bool Auto = true;
    bool Manual = false;
    bool CopMode = false;
    bool RaceMode = false;
    // Level selection chose CurrentLevel: the map opens with the car in
    // that level's start zone (cleared once the car is there).
    bool ArriveAtLevelStart = false;

    static constexpr const char* kLoose = "Loose";
    static constexpr const char* kControllerTag = "GameController";

    void TaskComplete();
    void GameLoose(int reasonIndex);
    void PauseTimer();
    void ResumeTimer();

private:
    // The level controller of the loaded gameplay scene, or nullptr after
    // logging what is missing; operation names the caller for the log.
    static ILevelController* FindController(const char* operation);
};
