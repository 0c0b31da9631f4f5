/*
 * Builds the controls laid over a replay and ties them to a RunReplay in both directions. Button
 * presses and timeline drags call into the replay through a captured pointer, while the replay
 * receives pointers to the labels, slider and screen object it has to update. It also receives a
 * callback that makes or repaints the car being replayed. The screen and the watch buttons start
 * inactive, and nothing here shows them again, so that is left to the holder of those pointers.
 */
#include "scenes/ReplayScreen.h"

#include "content/CarCatalog.h"
#include "content/CarModel.h"
#include "content/Strings.h"
#include "engine/core/Scene.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"
#include "garage/CarLook.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/GhostRace.h"
#include "gameplay/RunReplay.h"
#include "platform/vehicle/VehicleFactory.h"

namespace {

const ui::Theme& Look() { return ui::Theme::Get(); }

// The theme's button style with just its face, size and font changed, so other theme settings
// still reach these buttons.
Button* Btn(ui::Into parent, const std::string& name, Vector2 size, const std::string& label, Color c,
            std::function<void()> fn, int fontSize = 24) {
    return ui::Button(parent, name, label, Look().button.Face(c).Sized(size).Font(fontSize), std::move(fn));
}

// The replay's car: the catalogue model on wheel pivots of its own, fitted
// with the car's look sets and painted as the player's record has it.
GameObject* ReplayCar(Scene& s, int index, GameObject* built, const GamePlayWork* gp) {
    const CarDef* def = CarCatalog::Instance().Find(index);
    if (!def) return nullptr;
    // A car passed in as built skips the whole construction below and is only painted; a null one
    // means a new car is made from the catalogue entry.
    GameObject* car = built;
    if (!car) {
        car = s.CreateObject("ReplayCar");
        BuildWheelPivots(s, car, def->Design());
        CarModelParams model = def->ModelParams();
        model.light = true;  // seen as the player's car is, from the chase camera
        BuildCarModel(s, car, model);
        CarLook::Fit(car, car, *def);
    }
    // Runs for new and passed-in cars alike, but needs both the hook and a GamePlayWork, whose
    // startClr it reads; lacking either, the car is returned without this step.
    if (GamePlayWork::appearanceRule && gp) GamePlayWork::appearanceRule(car, index, gp->startClr);
    return car;
}

}  // namespace

void BuildReplayScreen(Scene& s, GameObject* canvas, GameObject* hud, RunReplay& replay) {
    const ui::Theme& look = Look();
    // Read once, here: the callback below keeps this pointer by value, so a Ghost assigned after
    // the screen is built would not change which GamePlayWork paints the car.
    GamePlayWork* gp = replay.Ghost ? replay.Ghost->GP : nullptr;
    Scene* scene = &s;
    replay.BuildCar = [scene, gp](int index, GameObject* built) { return ReplayCar(*scene, index, built, gp); };
    replay.Hidden = {hud};
    replay.PauseText = Strings::Get("replay.pause");
    replay.PlayText = Strings::Get("replay.play");
    replay.ChaseText = Strings::Get("replay.chase_camera");
    replay.FreeText = Strings::Get("replay.free_camera");
    replay.SpeedFormat = Strings::Get("replay.speed");

    // A layer without a picture of its own: a drag on the view between the
    // controls turns the free camera.
    GameObject* screen = ui::Layer(canvas, "ReplayScreen");
    replay.Screen = screen;
    // The handlers below hold this raw pointer, so the replay must live for as long as the buttons
    // can be pressed.
    RunReplay* r = &replay;

    // Along the top: leave at the left (also the back key and the pad's B),
    // the camera at the right.
    Button* back = Btn(screen, "BackBtn", {180, 60}, Strings::Get("replay.back"), look.quiet, [r] { r->Leave(); });
    ui::Place(back->gameObject(), ui::Pin::TopLeft, {20, 16});
    Text* title = ui::Label(screen, "ReplayTitle", Strings::Get("replay.title"),
                            look.label.Sized({300, 50}).Font(34, true).Outlined());
    ui::Place(title->gameObject(), ui::Pin::Top, {0, 20});
    Button* camera = Btn(screen, "ReplayCamera", {250, 60}, replay.FreeText, look.accent, [r] { r->ToggleCamera(); });
    ui::Place(camera->gameObject(), ui::Pin::TopRight, {20, 16});
    // The caption is fetched from the finished button so that the replay can reword it; FreeText
    // above is just the opening wording.
    replay.CameraLabel = camera->gameObject()->GetComponentInChildren<Text>();

    // Along the bottom: the timeline and the clock, the controls under them.
    GameObject* bar = ui::Panel(screen, "ReplayBar", look.panel.Tint(Color(0, 0, 0, 0.55f)).Sized({940, 150}));
    ui::Place(bar, ui::Pin::Bottom, {0, 10});
    ui::Stack* rows = ui::Column(bar, ui::StackStyle{}.Spaced(12).Aligned(ui::Align::Center, ui::Align::Center));
    ui::Stack* line = rows->Row(ui::StackStyle{}.Spaced(16));
    replay.Timeline = ui::Slider(line, "Timeline", look.slider.Sized({640, 40}), 0, 1);
    // The slider stays at 0 to 1 and the length is read on each change, so runs of different
    // lengths need no new range: at 0.25 in a run of length 80 it seeks to 20.
    replay.Timeline->onValueChanged.AddListener([r](float v) { r->Seek(v * r->length()); });
    replay.Clock = ui::Label(line, "ReplayClock", "", look.label.Sized({220, 40}).Font(24, true).Aligned(Text::Anchor::MiddleLeft));
    ui::Stack* controls = rows->Row(ui::StackStyle{}.Spaced(10));
    const Vector2 small{80, 56}, wide{125, 56};
    Btn(controls, "PreviousGate", small, Strings::Get("replay.previous_gate"), look.quiet, [r] { r->PreviousGate(); });
    // Back and ahead share kJump with opposite signs, so the two steps stay equal if the constant
    // changes.
    Btn(controls, "JumpBack", small, Strings::Get("replay.back_5s"), look.quiet, [r] { r->Jump(-RunReplay::kJump); });
    Button* pause = Btn(controls, "ReplayPause", {130, 56}, replay.PauseText, look.go, [r] { r->TogglePause(); });
    replay.PauseLabel = pause->gameObject()->GetComponentInChildren<Text>();
    Btn(controls, "JumpAhead", small, Strings::Get("replay.ahead_5s"), look.quiet, [r] { r->Jump(RunReplay::kJump); });
    Btn(controls, "NextGate", small, Strings::Get("replay.next_gate"), look.quiet, [r] { r->NextGate(); });
    controls->Gap(10);
    Btn(controls, "Slower", wide, Strings::Get("replay.slower"), look.quiet, [r] { r->Slower(); }, 19);
    replay.SpeedText = ui::Label(controls, "ReplaySpeed", "", look.label.Sized({90, 56}).Font(24, true).Ink(look.gold));
    Btn(controls, "Faster", wide, Strings::Get("replay.faster"), look.quiet, [r] { r->Faster(); }, 19);
    screen->SetActive(false);
}

void AddWatchReplay(ui::Stack* row, GameObject* dialog, RunReplay& replay) {
    // Without a row or a dialog no button is made and WatchButtons stays as it was.
    if (!row || !dialog) return;
    RunReplay* r = &replay;
    GameObject* b = Btn(row, "WatchReplay", {240, 56}, Strings::Get("replay.watch"), Look().accent,
                        [r, dialog] { r->Watch(dialog); })
                        ->gameObject();
    b->SetActive(false);  // until there is a run
    // Each call adds one more button, bound to its own dialog, so several outcome dialogs can
    // share one replay.
    replay.WatchButtons.push_back(b);
}
