/*
 * Runs the gameplay scene around the player's car: it spawns the chosen car, brings levels up,
 * counts them down and serves the HUD buttons. Cop and race modes go from a timed dialog straight
 * into their level, while a career level starts from StartBtn, is set up behind a screen fade and
 * then waits for the countdown to release car and clock. GameManager holds the current level and
 * its mode flags, which must be set before a level start reads them. The level flow component on
 * the same object owns the levels and their clock, and Update watches the cop bar for the end of a
 * chase.
 */
#include "gameplay/GamePlayWork.h"

#include <charconv>
#include <cmath>
#include <string>

#include "content/Strings.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "gameplay/CarScript.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/ILevelFlow.h"
#include "platform/IScreenFader.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

// Optional hook for the car's looks; while it is null, ReadData skips that step.
GamePlayWork::AppearanceRule GamePlayWork::appearanceRule = nullptr;

namespace {
// Accepts null, so a scene may leave out HUD objects without each caller checking.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void SetText(Text* t, const std::string& s) {
    if (t) t->text = s;
}
GameObject* ObjectOf(Text* t) { return t ? t->gameObject() : nullptr; }
Text* TextOn(GameObject* o) { return o ? o->GetComponent<Text>() : nullptr; }
// Gives the shortest text that reads back as the same float, without trailing zeros: 250.0 becomes
// "250" and 12.5 stays "12.5".
std::string Shortest(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};

// Never returns an empty list, which the countdown relies on when it divides by the number of
// words. The fallback is static, so the returned reference stays valid across the countdown's
// waits.
const std::vector<std::string>& CountDownWords(const std::vector<std::string>& configured) {
    static const std::vector<std::string> kSteps = {"3", "2", "1", "GO!"};
    return configured.empty() ? kSteps : configured;
}
}  // namespace

// ------------------------------------------------------------- helpers

ILevelFlow* GamePlayWork::Controller() const {
    auto* c = GetComponent<ILevelFlow>();
    if (!c) Log::Error("GamePlayWork: the object \"" + name() + "\" has no Varn_GameController");
    return c;
}

// Help bought for a level already won or lost would be a gem for nothing.
bool GamePlayWork::LevelDecided() const {
    // Looks the component up directly instead of through Controller(), which would log an error
    // when there is none; without one the level counts as undecided.
    auto* gc = GetComponent<ILevelFlow>();
    return gc && gc->levelDecided();
}

VehicleController* GamePlayWork::PlayerVehicle() const {
    return player ? player->GetComponent<VehicleController>() : nullptr;
}

VehicleCamera* GamePlayWork::Camera() const { return cameraa ? cameraa->GetComponent<VehicleCamera>() : nullptr; }

CarScript* GamePlayWork::PlayerScript() const { return player ? player->GetComponent<CarScript>() : nullptr; }

// The fill image sits on the bar's first child. A missing bar, child or image reads as 0, so it
// can never pass for a full bar.
float GamePlayWork::BarFill(GameObject* bar) {
    GameObject* c = bar ? bar->GetChild(0) : nullptr;
    Image* img = c ? c->GetComponent<Image>() : nullptr;
    return img ? img->fillAmount() : 0.0f;
}

void GamePlayWork::SetBarFill(GameObject* bar, float fill) {
    GameObject* c = bar ? bar->GetChild(0) : nullptr;
    if (Image* img = c ? c->GetComponent<Image>() : nullptr) img->SetFillAmount(fill);
}

bool GamePlayWork::PlaceCarAtSpawn(const char* operation) {
    // Levels count from 1 and spawnPoint from 0, so level 3 uses entry 2. A level of 0, as
    // EnterModeLevel leaves it without a controller, is refused here.
    const int level = GameManager::Instance().CurrentLevel;
    if (level < 1 || level > static_cast<int>(spawnPoint.size()) || !spawnPoint[static_cast<size_t>(level - 1)]) {
        Log::Error(std::string("GamePlayWork.") + operation + ": spawnPoint has no entry at index " +
                   std::to_string(level - 1) + " (level " + std::to_string(level) + "; " +
                   std::to_string(spawnPoint.size()) + " spawn points configured)");
        return false;
    }
    if (!player) {
        Log::Error(std::string("GamePlayWork.") + operation + ": no player car has been spawned");
        return false;
    }
    GameObject* sp = spawnPoint[static_cast<size_t>(level - 1)];
    player->transform().SetPosition(sp->transform().position());
    player->transform().SetLocalRotation(sp->transform().localRotation());
    if (VehicleCamera* cam = Camera()) cam->Snap();  // the view is with the car at once
    return true;
}

// ------------------------------------------------------------- scene start

void GamePlayWork::Start() {
    VehicleSettings::Instance().HandlingProfile = Handling::Custom;
    SpawnPlayer();
    GameManager& gm = GameManager::Instance();
    if (gm.CopMode) {
        Show(dialogCop, true);
        // This dialog and the race one wait in real time, because the time scale of 0 set next
        // would hold a scaled wait forever. The plain start dialog leaves the game running and can
        // use scaled time.
        StartSequence(DialogColseCop());
        Time::timeScale = 0;
    } else if (gm.RaceMode) {
        Show(dialogRace, true);
        StartSequence(DialogColseRace());
        Time::timeScale = 0;
    } else {
        Show(dialogStart, true);
        StartSequence(DialogColse());
    }
}

void GamePlayWork::SpawnPlayer() {
    const int index = GameManager::Instance().CurrentPlayer;
    if (index < 0 || index >= static_cast<int>(PlayerCars.size()) || !PlayerCars[static_cast<size_t>(index)]) {
        Log::Error("GamePlayWork.SpawnPlayer: PlayerCars has no entry at index " + std::to_string(index) + " (" +
                   std::to_string(PlayerCars.size()) + " cars configured)");
        return;
    }
    GameObject* car = PlayerCars[static_cast<size_t>(index)];
    car->SetActive(true);
    if (VehicleCamera* cam = Camera()) cam->SetTargetCar(car);
    // PlayerVehicle, PlayerScript and the placing of the car all go through this pointer; when the
    // index check above fails it is not set, and they find no car.
    player = car;
    ReadData(index);
    // Chosen in level selection: start in that level's zone, whose trigger
    // then offers the level.
    GameManager& gm = GameManager::Instance();
    if (gm.ArriveAtLevelStart && LevelStartPoints) {
        // Used up before the zone is looked for, so a later spawn does not jump to a level start
        // again, even if this zone is missing.
        gm.ArriveAtLevelStart = false;
        if (GameObject* zone = LevelStartPoints->Find("LevelStart_" + std::to_string(gm.CurrentLevel))) {
            car->transform().SetPosition(zone->transform().position());
            car->transform().SetRotation(zone->transform().rotation());
        } else {
            Log::Error("GamePlayWork.SpawnPlayer: no start zone LevelStart_" + std::to_string(gm.CurrentLevel));
        }
    }
}

void GamePlayWork::ReadData(int index) {
    if (index < 0 || index >= static_cast<int>(PlayerCars.size()) || !PlayerCars[static_cast<size_t>(index)]) {
        Log::Error("GamePlayWork.ReadData: PlayerCars has no entry at index " + std::to_string(index));
        return;
    }
    if (appearanceRule) appearanceRule(PlayerCars[static_cast<size_t>(index)], index, startClr);
    // The upgrades bought in the garage drive with the car.
    auto* vc = PlayerCars[static_cast<size_t>(index)]->GetComponent<VehicleController>();
    // The second search also covers children that are inactive.
    if (!vc) vc = PlayerCars[static_cast<size_t>(index)]->GetComponentInChildren<VehicleController>(true);
    const SaveData* save = SaveData::Instance.get();
    // A car without an entry in the save is left without a SetUpgrades call.
    if (vc && save && index < static_cast<int>(save->CarData.size())) {
        const CarsData& d = save->CarData[static_cast<size_t>(index)];
        vc->SetUpgrades({d.EngineIndex, d.TurboIndex, d.TireIndex, d.TransmissionIndex, d.SuspensionIndex, d.NitroIndex});
    }
    // Decided after the upgrades are handed over, so the button reflects the car as it will drive;
    // without a controller it is hidden.
    Show(NitroBtn, vc && vc->handling().nitroShare > 0);
}

void GamePlayWork::Nitro() {
    if (VehicleController* vc = PlayerVehicle()) vc->TriggerNitro();
}

// GameManager is reached as a global instance, so a speed trap of this scene must not stay behind
// in it once the scene object goes.
void GamePlayWork::OnDestroy() { GameManager::Instance().speedtrap = nullptr; }

Sequence GamePlayWork::DialogColse() {
    co_await Wait(5.0);
    Show(dialogStart, false);
}

void GamePlayWork::EnterModeLevel(bool cop) {
    GameManager& gm = GameManager::Instance();
    ILevelFlow* gc = Controller();
    // Without a controller the level becomes 0, which no spawn point matches. The reward is
    // replaced only when the level exists; otherwise it keeps its earlier value.
    gm.CurrentLevel = gc ? gc->FirstLevelOfMode(cop) : 0;
    if (gc && gc->HasLevel(gm.CurrentLevel, cop ? "DialogColseCop" : "DialogColseRace"))
        gm.LevelReward = gc->LevelReward(gm.CurrentLevel);
}

Sequence GamePlayWork::DialogColseCop() {
    co_await WaitRealtime(4.0);
    Show(dialogCop, false);
    // The level has to be chosen before it is started, since StartLevelCommon reads CurrentLevel.
    // Time runs again only after the set-up, so nothing moves while the car is being placed.
    EnterModeLevel(true);
    StartLevelCop();
    Time::timeScale = 1;
}

Sequence GamePlayWork::DialogColseRace() {
    co_await WaitRealtime(4.0);
    EnterModeLevel(false);
    StartLevelRace();
    Show(dialogRace, false);
    Time::timeScale = 1;
}

// ------------------------------------------------------------- level starts

void GamePlayWork::StartLevelCommon(const char* operation) {
    ILevelFlow* gc = Controller();
    // Leaves before anything is hidden or moved when the level does not exist, so the open world
    // stays as it was.
    if (!gc || !gc->HasLevel(GameManager::Instance().CurrentLevel, operation)) return;
    gc->ActivateLevel();
    Show(LevelStartPoints, false);
    Show(SpeedCams, false);
    Show(Ramps, false);
    PlaceCarAtSpawn(operation);
    // The drift total belongs to one level, so what was slid before the start does not count
    // towards it.
    if (CarScript* cs = PlayerScript()) cs->TotalDrift = 0;
    Show(StreetLights, false);
    Show(OtherElements, false);
}

void GamePlayWork::StartLevelCop() {
    StartLevelCommon("StartLevelCop");
    Show(CopBar, true);
}

void GamePlayWork::StartLevelRace() { StartLevelCommon("StartLevelRace"); }

void GamePlayWork::StartBtn() {
    // A zone naming a level the scene does not have would start nothing.
    ILevelFlow* gc = Controller();
    if (!gc || !gc->HasLevel(GameManager::Instance().CurrentLevel, "StartBtn")) return;
    // A second press while the screen fades would start the level twice.
    if (m_starting) return;
    // Stays set through the whole fade; FadeEnd clears it on both of its ways out, or the button
    // would be dead afterwards.
    m_starting = true;
    if (fader) fader->FadeOut(FadeOutSeconds);
    StartSequence(FadeEnd());
}

Sequence GamePlayWork::FadeEnd() {
    // The level goes up as soon as the cover is down, not after a fixed
    // wait: the black lasts only as long as the setting up takes.
    if (fader) {
        // A fader that never covers (a stalled fade) must not hold the start.
        const double giveUp = Time::unscaledTime + FadeOutSeconds + 1.0;
        while (fader->Coverage() < 1.0f && Time::unscaledTime < giveUp) co_await NextFrame();
    } else {
        // Without a fader there is no coverage to watch, so the wait has the length the fade would
        // have had.
        co_await Wait(FadeOutSeconds);
    }
    GameManager& gm = GameManager::Instance();
    ILevelFlow* gc = Controller();
    // The level is checked again because CurrentLevel may have changed during the fade. The
    // failing branch must lift the cover too, or the screen would stay black.
    if (!gc || !gc->HasLevel(gm.CurrentLevel, "FadeEnd")) {
        if (fader) fader->FadeIn(FadeInSeconds);
        m_starting = false;
        co_return;
    }
    // Done while the screen is covered, so the jump to the spawn point and the vanishing start
    // zones are not seen.
    SetUpCareerLevel();
    if (fader) fader->FadeIn(FadeInSeconds);
    if (gm.TrafficMode) Show(scene()->Find("TrafficCarsContainer"), false);
    m_starting = false;
    BeginCountDown();
}

void GamePlayWork::SetUpCareerLevel() {
    GameManager& gm = GameManager::Instance();
    ILevelFlow* gc = Controller();
    // The controller is used without a check, so the caller must have made sure of it, as FadeEnd
    // does. Activation comes first because a checkpoint route registers itself only when it is
    // enabled, and the counter below reads that registration.
    gc->ActivateLevel();
    Show(LevelStartScreen, false);
    Show(LevelStartPoints, false);
    Show(SpeedCams, false);
    Show(Ramps, false);
    PlaceCarAtSpawn("FadeEnd");
    if (gm.DriftLevel) {
        // The last gate judges a drift level by this bar, so a fill left from an earlier attempt
        // must not carry over.
        SetBarFill(driftMeter, 0);
        Show(driftMeter, true);
        SetText(ReqDrift, Shortest(gm.LevelDrift));
    }
    if (gm.TimeTrial) Show(TimeAdd, true);
    if (CarScript* cs = PlayerScript()) cs->TotalDrift = 0;
    // The car may have been driven up to the start zone at speed; without this it would roll off
    // the spawn point during the countdown.
    if (player)
        if (auto* rb = player->GetComponent<Rigidbody>()) rb->SetVelocity(Vector3(0));
    VehicleController* car = PlayerVehicle();
    // The controls come back in CountDownRun, together with the last word.
    if (car) car->ControlsEnabled = false;
    if (gm.StuntLevel) Show(NextSpawn, true);
    Show(StreetLights, false);
    Show(OtherElements, false);
    Show(ObjectOf(CheckPoints), true);
    if (GameObject* counter = ObjectOf(CheckPoints)) {
        // The route has just collected its markers, so a route of five gates shows "0" and "/5".
        // Without one the error is logged and the counter reads "0" and "/0".
        CheckPointScript* route = CheckPointScript::Instance;
        if (!route) Log::Error("GamePlayWork.FadeEnd: level " + std::to_string(gm.CurrentLevel) + " has no checkpoint route");
        SetText(TextOn(counter->GetChild(0)), std::to_string(route ? route->current : 0));
        SetText(TextOn(counter->GetChild(1)), "/" + std::to_string(route ? route->CheckpointCount() : 0));
    }
}

void GamePlayWork::BeginCountDown() {
    // A restarted countdown replaces the running one; otherwise the older one would release the
    // car and the clock early.
    if (m_countDown) StopSequence(m_countDown);
    m_countDown = StartSequence(CountDownRun());
}

double GamePlayWork::SecondsToRelease() const {
    const size_t steps = CountDownWords(CountDownSteps).size();
    // The release comes at the start of the last word, not at its end: with four words over 4
    // seconds it is 4 * 3 / 4 = 3 seconds after the countdown begins.
    return CountDownSeconds * static_cast<double>(steps - 1) / static_cast<double>(steps);
}

Sequence GamePlayWork::CountDownRun() {
    VehicleController* car = PlayerVehicle();
    // Taken here as well as in the level set-up, so a countdown begun on its own also holds the
    // car.
    if (car) car->ControlsEnabled = false;
    ILevelFlow* gc = Controller();
    if (gc) gc->HoldClock();
    const std::vector<std::string>& steps = CountDownWords(CountDownSteps);
    Text* label = CountDown ? CountDown->GetComponent<Text>() : nullptr;
    Show(CountDown, true);
    // CountDownSeconds is the length of the whole countdown, shared equally: 4 seconds over four
    // words gives each 1 second.
    const double step = CountDownSeconds / static_cast<double>(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SetText(label, steps[i]);
        // The last word is the release whatever it says, so a configured list needs no special
        // "GO!" entry.
        const bool go = i + 1 == steps.size();
        AudioFx::Play(go ? "count_go" : "count_beep");
        if (go) {
            // "GO!" means go: the car and the clock are let go with it, and
            // the word stays up for its step while the car pulls away.
            if (car) car->ControlsEnabled = true;
            if (gc) gc->StartClock();
            Show(Leavebutton, true);
        }
        co_await Wait(step);
    }
    Show(CountDown, false);
    // Forgets the finished sequence, so the next BeginCountDown has nothing to stop.
    m_countDown = {};
}

// ------------------------------------------------------------- every frame

void GamePlayWork::Update() {
    GameManager& gm = GameManager::Instance();
    // Rounded to the nearest whole number, with halves going to the even one by default: 12.5
    // shows as 12 and 13.5 as 14.
    if (gm.DriftLevel)
        if (CarScript* cs = PlayerScript())
            SetText(DoneDrift, std::to_string(static_cast<long long>(std::nearbyint(cs->TotalDrift))));

    if (PauseLeave) {
        const GameManager& g = GameManager::Instance();
        // Leavebutton appears when a countdown releases the car, so it marks a running career
        // level; cop and race modes count as running throughout.
        const bool running = (Leavebutton && Leavebutton->activeSelf()) || g.CopMode || g.RaceMode;
        if (PauseLeave->activeSelf() != running) PauseLeave->SetActive(running);
    }

    if (VehicleCamera* cam = Camera()) {
        VehicleController* car = PlayerVehicle();
        // The camera drops back to 3 above a speed of 10 while start is clear, and otherwise
        // returns to 2. Each frame covers a hundredth of the remaining gap, so from 2 it goes to
        // 2.01 and then 2.0199, without a visible jump.
        const float target = (!start && car && car->Speed > 10) ? 3.0f : 2.0f;
        cam->FollowDistance = cam->FollowDistance + (target - cam->FollowDistance) * 0.01f;
    }

    // complete makes the result fire once, since the bar may stay full for many frames. Without a
    // controller the kind falls back to Checkpoint, which matches neither branch, and nothing
    // ends.
    if (gm.CopMode && !complete && BarFill(CopBar) == 1.0f) {
        // A full bar wins a hunt and loses an escape.
        const LevelKind kind = Controller() ? Controller()->KindOf(gm.CurrentLevel) : LevelKind::Checkpoint;
        if (kind == LevelKind::CopHunt) {
            complete = true;
            gm.TaskComplete();
        } else if (kind == LevelKind::CopEscape) {
            // Caught: the player was busted, not out of time.
            complete = true;
            gm.GameLoose(kBustedReason);
        }
    }
}

// ------------------------------------------------------------- buttons

void GamePlayWork::SwitchBehaviour() {
    GameObject* button = EventSystem::currentSelectedGameObject();
    Text* label = TextOn(button ? button->GetChild(2) : nullptr);
    // On means the drift profile is active. The profile changes even when no button is selected,
    // in which case only the label is left alone.
    if (On) {
        VehicleSettings::Instance().HandlingProfile = Handling::Custom;
        On = false;
        tempClr = kGreen;
        if (label) label->text = Strings::Get("hud.grip");
    } else {
        VehicleSettings::Instance().HandlingProfile = Handling::Drift;
        On = true;
        tempClr = kRed;
        if (label) label->text = Strings::Get("hud.drift_mode");
    }
    tempClr.a = 1;
    if (label) label->color = tempClr;
}

// The ABS and ECS buttons: flip the flag, the label shows the new state.
void GamePlayWork::ToggleAssist(bool& flag) {
    GameObject* button = EventSystem::currentSelectedGameObject();
    Text* label = TextOn(button ? button->GetChild(0) : nullptr);
    flag = !flag;
    // A set flag means the assist is switched off, so true gives the red "off" label and false the
    // green "on" one.
    tempClr = flag ? kRed : kGreen;
    tempClr.a = 1;
    if (label) {
        label->text = flag ? Strings::Get("hud.off") : Strings::Get("hud.on");
        label->color = tempClr;
    }
}

void GamePlayWork::OnClickAbs() { ToggleAssist(ABS); }

void GamePlayWork::OnClickECS() { ToggleAssist(ECS); }

void GamePlayWork::Repair() {
    if (VehicleController* car = PlayerVehicle()) car->RepairRequested = true;
}

void GamePlayWork::cameraBtn() {
    if (VehicleCamera* cam = Camera()) cam->CycleView();
}

void GamePlayWork::ShowNotEnough() {
    Show(NotEnough, true);
    StartSequence(EndGem());
}

Sequence GamePlayWork::EndGem() {
    co_await Wait(1.0);
    Show(NotEnough, false);
}

void GamePlayWork::AddTime() {
    if (LevelDecided()) return;
    // A missing save is treated like too few gems.
    if (!SaveData::Instance || SaveData::Instance->Gems < AddTimeGems) {
        ShowNotEnough();
        return;
    }
    ILevelFlow* gc = Controller();
    if (!gc) return;
    // The gems go only once the controller is known to exist, so nobody pays for time that cannot
    // be added. Saving comes last and covers the payment.
    SaveData::Instance->AddGems(-AddTimeGems);
    gc->AddLevelTime(AddTimeSeconds);
    Varn_SaveLoad::SaveProgress();
}

void GamePlayWork::NextPoint() {
    if (LevelDecided()) return;
    if (!SaveData::Instance || SaveData::Instance->Gems < SkipGems) {
        ShowNotEnough();
        return;
    }
    CheckPointScript* route = CheckPointScript::Instance;
    if (!route || !player) {
        Log::Error("GamePlayWork.NextPoint: no checkpoint route is running");
        return;
    }
    // With only the last checkpoint ahead there is nowhere to skip to, so
    // the gem is not taken.
    if (route->current + 1 >= route->CheckpointCount()) return;
    // current is the index of the next gate, so the car is put at the one it was heading for. With
    // five gates and current 3 it goes to anchor 3; with current 4 the check above has already
    // returned. The counter is not raised here: that is left to the gate itself.
    GameObject* anchor = route->Anchor(route->current);
    if (!anchor) return;
    SaveData::Instance->AddGems(-SkipGems);
    y = player->transform().eulerAngles().y;
    player->transform().SetPosition(anchor->transform().position());
    player->transform().SetLocalRotation(anchor->transform().localRotation());
    Varn_SaveLoad::SaveProgress();
}

void GamePlayWork::ReSpawn() {
    if (!player) return;
    // Kept before the car is moved, as the heading to fall back on below.
    y = player->transform().eulerAngles().y;
    if (GameManager::Instance().StuntLevel) {
        CheckPointScript* route = CheckPointScript::Instance;
        // With no gate passed yet, a stunt car goes back to the level's spawn point.
        if (!route || route->current == 0) {
            PlaceCarAtSpawn("ReSpawn");
            return;
        }
        // The last gate passed is one before current: after three gates current is 3 and the car
        // returns to anchor 2.
        GameObject* anchor = route->Anchor(route->current - 1);
        if (!anchor) return;
        player->transform().SetPosition(anchor->transform().position());
        player->transform().SetLocalRotation(anchor->transform().localRotation());
        return;
    }
    // Lifted and levelled, still heading the way it was: a car that rolled
    // by a road comes back along it, its motion kept.
    temp = player->transform().position() + Vector3(0, 1, 0);
    Vector3 ahead = player->transform().forward();
    ahead.y = 0;
    // The heading comes from the forward direction flattened to the ground, so a forward of (1, 0,
    // 0) gives 90 degrees. A car standing on its nose or tail has almost no flat part left, and
    // then the yaw read earlier is used.
    const float heading = glm::length(ahead) > 1e-3f ? std::atan2(ahead.x, ahead.z) * Mathf::Rad2Deg : y;
    player->transform().SetPosition(temp);
    player->transform().SetLocalRotation(Mathf::Euler(Vector3(0, heading, 0)));
    Log::Info("GamePlayWork.ReSpawn: the car is back on its wheels");
}

void GamePlayWork::GiveReward() {
    GameManager& gm = GameManager::Instance();
    Show(screen, false);
    AudioListener::pause = false;
    if (SaveData::Instance) SaveData::Instance->AddCoins(gm.LevelReward);
    // Time must run again for the trap's delay below, which waits in scaled time.
    Time::timeScale = 1;
    Show(HUD, true);
    Show(ObjectOf(DriftText), true);
    // Without a registered speed trap the reward is still paid and the HUD restored.
    if (GameObject* trap = gm.speedtrap) {
        Show(trap->GetChild(0), false);
        StartSequence(Active(trap));
    }
}

// The trap is passed in, so the delayed step does not depend on what GameManager's speedtrap
// points to three seconds later.
Sequence GamePlayWork::Active(GameObject* trap) {
    co_await Wait(3.0);
    if (auto* mr = trap->GetComponent<MeshRenderer>()) mr->SetEnabled(true);
}
