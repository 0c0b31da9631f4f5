/*
 * A player car crossing the trigger is judged by its speed. Fast enough, it stores the reward and
 * this trap in GameManager, opens the result screen and stops game time. Too slow, it gets a
 * message that slides in and that ChangeText takes through its captions over three seconds.
 * m_running counts those sequences, so OnDisable knows whether a message has to be cleared away.
 */
#include "gameplay/SpeedTrap.h"

#include <cmath>
#include <string>

#include "content/Strings.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/PlayerContact.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/GameManager.h"

namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void SetText(Text* t, const std::string& s, Color c) {
    if (!t) return;
    t->text = s;
    t->color = c;
}
// Halves go to the even neighbour in the default rounding mode, so 82.5 reads "82". The integer
// cast keeps decimals out of the text.
std::string Rounded(float v) { return std::to_string(static_cast<long long>(std::nearbyint(v))); }
Vector3 LocalOf(GameObject* o) { return o ? o->transform().localPosition() : Vector3(0); }
}  // namespace

float SpeedTrap::PlayerSpeed() const {
    VehicleController* car = GP ? GP->PlayerVehicle() : nullptr;
    return car ? car->Speed : 0.0f;
}

void SpeedTrap::OnTriggerEnter(Collider& other) {
    if (!PlayerContact::IsPlayer(other)) return;
    // The touching collider may belong to a part of the car, while the controller is looked for on
    // the root.
    GameObject* root = PlayerContact::RootOf(other);
    if (VehicleController* car = root ? root->GetComponent<VehicleController>() : nullptr) Passed(*car);
}

void SpeedTrap::Passed(VehicleController& car) {
    // Reaching the limit exactly is enough: with a speed of 120, 120.0 passes and 119.5 does not.
    if (car.Speed >= static_cast<float>(speed)) {
        if (GP) {
            Show(GP->HUD, false);
            if (GP->DriftText) Show(GP->DriftText->gameObject(), false);
        }
        if (auto* mesh = GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
        Show(gameObject()->GetChild(0), true);
        if (RewardTxt) RewardTxt->text = std::to_string(Reward);
        Show(screen, true);
        // The speed text is found by position, as the first child of the screen's first child.
        // Reordering those children would leave the figure unwritten.
        GameObject* box = screen ? screen->GetChild(0) : nullptr;
        GameObject* line = box ? box->GetChild(0) : nullptr;
        if (Text* shown = line ? line->GetComponent<Text>() : nullptr) shown->text = Rounded(PlayerSpeed());
        GameManager& gm = GameManager::Instance();
        gm.LevelReward = Reward;
        gm.speedtrap = gameObject();
        // The flash sounds on under the result screen, which pauses the rest.
        if (auto* flash = GetComponent<AudioSource>()) flash->Play();
        AudioListener::pause = true;
        Time::timeScale = 0;
        return;
    }
    Show(TooSlow, true);
    // Slides to ToPos's local position, so the marker and the message need matching parent spaces.
    if (TooSlow && scene()) Tweener::Of(*scene()).MoveLocal(TooSlow, LocalOf(ToPos), 0.5f);
    StartSequence(ChangeText());
}

Sequence SpeedTrap::ChangeText() {
    // A count and not a flag, because a second slow crossing can start another sequence before the
    // first has ended.
    ++m_running;
    co_await Wait(1.0);
    SetText(Title, Strings::Format("hud.trap.required", {{"speed", std::to_string(speed)}}), Color(0, 1, 0, 1));
    co_await Wait(1.0);
    SetText(Title, Strings::Format("hud.trap.captured", {{"speed", Rounded(PlayerSpeed())}}), Color(1, 0, 0, 1));
    co_await Wait(1.0);
    if (TooSlow && scene()) Tweener::Of(*scene()).MoveLocal(TooSlow, LocalOf(FromPos), 0.5f);
    Show(TooSlow, false);
    // Puts the opening caption back for the next slow crossing.
    SetText(Title, Strings::Get("hud.too_slow"), Color(1, 1, 1, 1));
    --m_running;
}

// The traps are hidden when a level starts; a too-slow message cut short so
// must not stay on the screen through the level.
void SpeedTrap::OnDisable() {
    if (m_running == 0) return;
    // Sequences cut short by the hiding never reach their own decrement, so the count is reset
    // here.
    m_running = 0;
    Show(TooSlow, false);
    // Set directly, without a tween, so the next message starts its slide from FromPos.
    if (TooSlow) TooSlow->transform().SetLocalPosition(LocalOf(FromPos));
    SetText(Title, Strings::Get("hud.too_slow"), Color(1, 1, 1, 1));
}
