#pragma once
// The player's side of the gameplay scene: spawns the chosen car and points
// the camera at it, runs the three intro dialogs, starts career, cop and race
// levels, keeps the drift counter, camera distance and cop hit bar up to date
// every frame, and answers the driving buttons. Sits on the object tagged
// "GameController" next to Varn_GameController; the two call each other,
// this one through ILevelFlow.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class IScreenFader;
class Text;
class ILevelFlow;
class VehicleController;
class VehicleCamera;
class CarScript;

class GamePlayWork : public Component {
public:
    bool complete = false;
    std::string cop2;  // sprite for the second cop level's dialog
    GameObject* CopBar = nullptr;
    GameObject* CopBar1 = nullptr;
    GameObject* dialogStart = nullptr;
    GameObject* dialogCop = nullptr;
    GameObject* dialogRace = nullptr;
    GameObject* driftMeter = nullptr;
    std::vector<GameObject*> spawnPoint;  // by level number - 1
    GameObject* LevelStartPoints = nullptr;
    GameObject* LevelStartScreen = nullptr;
    GameObject* player = nullptr;
    Vector3 temp{0, 0, 0};
    float y = 0;
    GameObject* NextSpawn = nullptr;
    GameObject* CountDown = nullptr;
    // The pause menu's leave button: offered only while a level runs (as the
    // HUD's Leavebutton is), never in free roam.
    GameObject* PauseLeave = nullptr;
    // What the count-down shows, one step at a time over CountDownSeconds,
    // each with a beep; the last ("GO!") with the start's own, and with it
    // the car is let go. From the level texts; empty: "3", "2", "1", "GO!".
    std::vector<std::string> CountDownSteps;
    // A career start's pace (assets/levels.json "LevelStart"): the cover
    // comes down over FadeOutSeconds, the level is set up behind it as soon
    // as it is down, and it lifts over FadeInSeconds while the count-down
    // runs.
    float FadeOutSeconds = 0.3f;
    float FadeInSeconds = 0.3f;
    float CountDownSeconds = 3.6f;
    GameObject* StreetLights = nullptr;
    GameObject* screen = nullptr;
    bool On = false;
    std::vector<GameObject*> PlayerCars;  // by car catalogue index
    GameObject* cameraa = nullptr;
    Color startClr{0.5f, 0.5f, 0.5f, 1.0f};
    Color tempClr{1, 1, 1, 1};
    bool ABS = false;
    bool ECS = false;
    GameObject* OtherElements = nullptr;
    Text* CheckPoints = nullptr;
    GameObject* HUD = nullptr;
    Text* DriftText = nullptr;
    GameObject* TimeAdd = nullptr;
    GameObject* SpeedCams = nullptr;
    Text* ReqDrift = nullptr;
    Text* DoneDrift = nullptr;
    bool start = false;
    GameObject* Leavebutton = nullptr;
    GameObject* NotEnough = nullptr;
    GameObject* Ramps = nullptr;
    // The nitro button: shown for a car with a nitro fitted.
    GameObject* NitroBtn = nullptr;
    // What the help buttons cost in gems and what +time gives (assets/shell.json).
    int32_t AddTimeGems = 1;
    float AddTimeSeconds = 5;
    int32_t SkipGems = 1;

    // The platform's screen fader (set by the scene builder).
    IScreenFader* fader = nullptr;

    // Applies a car's saved look to its object; the garage's appearance rule
    // installs itself here. Unset, cars keep their factory look.
    using AppearanceRule = void (*)(GameObject* car, int index, const Color& metallicBase);
    static AppearanceRule appearanceRule;

    void SpawnPlayer();
    void ReadData(int index);
    void StartLevelCop();
    void StartLevelRace();

    // Buttons.
    void StartBtn();
    void SwitchBehaviour();
    void OnClickAbs();
    void OnClickECS();
    void Repair();
    void cameraBtn();
    void AddTime();
    void NextPoint();
    void ReSpawn();
    void GiveReward();
    void Nitro();

    // The running parts other components use.
    ILevelFlow* Controller() const;
    bool LevelDecided() const;
    VehicleController* PlayerVehicle() const;
    VehicleCamera* Camera() const;
    CarScript* PlayerScript() const;
    // Puts the car at the spawn point of the current level (world position,
    // local rotation). Logs and returns false when there is none.
    bool PlaceCarAtSpawn(const char* operation);

    // Fill of the image on child 0 of a bar (0 when there is none).
    static float BarFill(GameObject* bar);
    static void SetBarFill(GameObject* bar, float fill);
    // A career level start (fade, placement, count-down) is under way.
    bool starting() const { return m_starting; }
    // Holds the car and the level clock through the count-down, then lets
    // both go at its last step (a career start, and a retry).
    void BeginCountDown();
    // From the count-down's start to the car's release: every step but the last.
    double SecondsToRelease() const;
    // Loss reasons (indices into the controller's States): a time-out is 0,
    // being caught by the interceptor 1 ("Busted!").
    static constexpr int kTimeOutReason = 0, kBustedReason = 1;

protected:
    void Start() override;
    // The run-wide state must not point into a scene that is gone.
    void OnDestroy() override;
    void Update() override;

private:
    Sequence DialogColse();
    // The first level of the cop or race mode becomes current, with its reward.
    void EnterModeLevel(bool cop);
    Sequence DialogColseCop();
    Sequence DialogColseRace();
    Sequence FadeEnd();
    void SetUpCareerLevel();
    Sequence CountDownRun();
    Sequence EndGem();
    Sequence Active(GameObject* trap);
    void StartLevelCommon(const char* operation);
    void ToggleAssist(bool& flag);
    bool m_starting = false;  // a career start is fading in
    SequenceHandle m_countDown;
    void ShowNotEnough();
};
