// Keyboard, game controller, touch and tilt mapped to the driving axes, with
// script-held values left alone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputDevices.h"
#include "support/Helpers.h"
#include "engine/ui/TouchDriveButton.h"
#include "engine/ui/TouchDrivePanel.h"
#include "engine/ui/TouchSteeringWheel.h"
#include "engine/ui/ButtonShortcut.h"
#include "engine/ui/UI.h"
#include "engine/core/Time.h"

namespace {

// Feeds hand-made SDL events to InputDevices and reads the driving axes back as the game would see
// them in a frame. Key, PadAxis, PadButton and Finger each send one event, and what it holds down
// stays down until a matching release, an unplugged pad or a loss of focus. Frame() steps the
// engine once and samples right after InputDevices::BeginFrame, because device values are cleared
// when the step ends, while values set by script stay. The device state is static, so it is reset
// before and after each test of the fixture.
constexpr float kDt = 1.0f / 60.0f;

// Holds an engine and a small scene of touch controls. Build runs inside LoadSceneNow and fills
// the control pointers, so they can be used from the end of SetUp until TearDown unloads the
// scene.
class InputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputDevices::Reset();
        // At 1280x720 a canvas unit is one pixel. Screen() and Finger() count on that, as they
        // only flip y and divide by these sizes.
        Application::screenWidth = 1280;
        Application::screenHeight = 720;
        // The engine runs this hook within Step, so device input is in place for that frame.
        // Frame() swaps it for a sampling hook and puts it back afterwards.
        engine.beginFrame = [] { InputDevices::BeginFrame(); };
        SceneManager::Register("InputTest", [this](Scene& s) { Build(s); });
        SceneManager::LoadSceneNow("InputTest");
        scene = SceneManager::GetActiveScene();
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        // The registered builder captures this fixture, so it has to leave the registry before the
        // fixture is destroyed.
        SceneManager::ClearRegistry();
        InputDevices::Reset();
    }

    // A HUD canvas at 1280x720 with pedals on the right, steer buttons on
    // the left and a wheel in the middle.
    void Build(Scene& s) {
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>()->Stretch();
        auto button = [&](const char* name, DriveAxis axis, float value, Vector2 pos) {
            GameObject* o = s.CreateObject(name, canvas);
            auto* rt = o->AddComponent<RectTransform>();
            // With both anchors in one corner, sizeDelta is the whole size and not an addition to
            // the parent's: Gas covers 1150 to 1250 across and 50 to 150 up.
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->anchoredPosition = pos;  // centre, canvas units from bottom-left
            rt->sizeDelta = {100, 100};
            auto* b = o->AddComponent<TouchDriveButton>();
            b->axis = axis;
            b->value = value;
            return b;
        };
        gas = button("Gas", DriveAxis::Throttle, 1, {1200, 100});
        brakeBtn = button("Brake", DriveAxis::Brake, 1, {1050, 100});
        left = button("SteerLeft", DriveAxis::Steer, -1, {80, 100});
        right = button("SteerRight", DriveAxis::Steer, 1, {220, 100});
        GameObject* w = s.CreateObject("Wheel", canvas);
        auto* rt = w->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {640, 200};
        rt->sizeDelta = {200, 200};
        wheel = w->AddComponent<TouchSteeringWheel>();
    }

    // Canvas units (origin bottom-left) to screen pixels (origin top-left).
    static Vector2 Screen(Vector2 canvas) { return {canvas.x, 720.0f - canvas.y}; }

    // SDL gives finger positions as fractions of the window with y downwards. Canvas point {1200,
    // 100} becomes pixel (1200, 620) and is sent as about 0.94 and 0.86.
    static void Finger(Uint32 type, int id, Vector2 canvasPos) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        Vector2 px = Screen(canvasPos);
        e.tfinger.x = px.x / 1280.0f;
        e.tfinger.y = px.y / 720.0f;
        InputDevices::HandleSdlEvent(e);
    }
    // A key of a US keyboard: its label and its place.
    static SDL_Scancode UsPlace(SDL_Keycode k) {
        // Letters run in the same order in both SDL enumerations, so the distance from A carries
        // over: SDLK_d is three past SDLK_a and gives SDL_SCANCODE_D.
        if (k >= SDLK_a && k <= SDLK_z) return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (k - SDLK_a));
        switch (k) {
            case SDLK_UP: return SDL_SCANCODE_UP;
            case SDLK_DOWN: return SDL_SCANCODE_DOWN;
            case SDLK_LEFT: return SDL_SCANCODE_LEFT;
            case SDLK_RIGHT: return SDL_SCANCODE_RIGHT;
            case SDLK_SPACE: return SDL_SCANCODE_SPACE;
            // A key outside this table has no place here; a test that needs one must use the
            // overload that takes the scancode.
            default: return SDL_SCANCODE_UNKNOWN;
        }
    }
    static void Key(SDL_Keycode k, bool down) { Key(k, UsPlace(k), down); }
    // Label and place are set separately, so a test can put a label where another keyboard layout
    // has it.
    static void Key(SDL_Keycode k, SDL_Scancode place, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = place;
        InputDevices::HandleSdlEvent(e);
    }
    // Values are SDL's raw ones: sticks run from -32768 to 32767, triggers from 0 to 32767. The
    // pad is known only by the id in the event, so no real controller has to be opened.
    static void PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = v;
        InputDevices::HandleSdlEvent(e);
    }
    static void PadButton(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(b);
        InputDevices::HandleSdlEvent(e);
    }
    // On removal SDL puts the instance id in which, the same id that axis and button events carry,
    // so it names the pad that held the values.
    static void PadRemoved(SDL_JoystickID pad) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERDEVICEREMOVED;
        e.cdevice.which = pad;
        InputDevices::HandleSdlEvent(e);
    }

    // The axes as the game sees them during a frame (device values are
    // cleared when the frame ends).
    struct Axes {
        float throttle, brake, steer, handbrake;
        bool shiftUp, shiftDown, camera;
    };
    // Runs one frame and returns what was sampled inside it. The sampling hook refers to the local
    // a, so the plain hook must be back before this returns; otherwise a later Step would write to
    // a dead variable.
    Axes Frame() {
        Axes a{};
        engine.beginFrame = [&a] {
            InputDevices::BeginFrame();
            // The values are assigned by position, so their order has to match the fields of Axes.
            a = {Input::GetAxis(DriveAxis::Throttle), Input::GetAxis(DriveAxis::Brake), Input::GetAxis(DriveAxis::Steer),
                 Input::GetAxis(DriveAxis::Handbrake), Input::GetButtonDown(DriveButton::ShiftUp),
                 Input::GetButtonDown(DriveButton::ShiftDown), Input::GetButtonDown(DriveButton::Camera)};
        };
        engine.Step(kDt);
        engine.beginFrame = [] { InputDevices::BeginFrame(); };
        return a;
    }
    // Returns the last frame only, so a button that fired in an earlier one is not seen. With n at
    // 0 everything is zero or false.
    Axes Frames(int n) {
        Axes a{};
        for (int i = 0; i < n; ++i) a = Frame();
        return a;
    }

    Engine engine;
    Scene* scene = nullptr;
    TouchDriveButton *gas = nullptr, *brakeBtn = nullptr, *left = nullptr, *right = nullptr;
    TouchSteeringWheel* wheel = nullptr;
};

TEST_F(InputDevicesTest, KeyboardPedalsHandbrakeAndButtons) {
    // A pointer to a member names the axis each key should move, so one loop serves them all.
    struct Case {
        SDL_Keycode key;
        float Axes::*axis;
    } cases[] = {{SDLK_UP, &Axes::throttle},   {SDLK_w, &Axes::throttle},  {SDLK_DOWN, &Axes::brake},
                 {SDLK_s, &Axes::brake},       {SDLK_SPACE, &Axes::handbrake}};
    for (const auto& c : cases) {
        Key(c.key, true);
        Axes a = Frame();
        EXPECT_FLOAT_EQ(a.*c.axis, 1.0f) << SDL_GetKeyName(c.key);
        Key(c.key, false);
        // Pedals drop to 0 in the first frame after release; only keyboard steering ramps.
        a = Frame();
        EXPECT_FLOAT_EQ(a.*c.axis, 0.0f) << SDL_GetKeyName(c.key);
    }
    // Shift and camera fire once per key press, not while the key is held.
    struct ButtonCase {
        SDL_Keycode key;
        bool Axes::*button;
    } buttons[] = {{SDLK_e, &Axes::shiftUp}, {SDLK_q, &Axes::shiftDown}, {SDLK_c, &Axes::camera}};
    for (const auto& c : buttons) {
        Key(c.key, true);
        // The order of the two calls matters: the first frame sees the press, the second sees the
        // same key still down and must not fire.
        EXPECT_TRUE(Frame().*c.button) << SDL_GetKeyName(c.key);
        EXPECT_FALSE(Frame().*c.button) << SDL_GetKeyName(c.key);
        Key(c.key, false);
        EXPECT_FALSE(Frame().*c.button);
    }
}

// The driving screen's own buttons have a key and a pad control each, all
// different; a tap shorter than a frame still counts, once; the shortcut
// presses its button only while it can be tapped and the game runs.
TEST_F(InputDevicesTest, TheDrivingScreensButtonsHaveKeysAndPadControls) {
    // Bindings are shared by the whole program, so the defaults checked below are set first in
    // case an earlier test changed them.
    InputBindings::UseDefaults();
    struct Case {
        DriveButton button;
        DriveAction action;
        SDL_Keycode key;
        SDL_GameControllerButton pad;
    } cases[] = {{DriveButton::Respawn, DriveAction::Respawn, SDLK_r, SDL_CONTROLLER_BUTTON_X},
                 {DriveButton::Repair, DriveAction::Repair, SDLK_f, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                 {DriveButton::Skip, DriveAction::Skip, SDLK_n, SDL_CONTROLLER_BUTTON_PADDLE1},
                 {DriveButton::AddTime, DriveAction::AddTime, SDLK_t, SDL_CONTROLLER_BUTTON_DPAD_UP},
                 {DriveButton::ABS, DriveAction::ABS, SDLK_z, SDL_CONTROLLER_BUTTON_LEFTSTICK},
                 {DriveButton::ESC, DriveAction::ESC, SDLK_x, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
                 {DriveButton::Handling, DriveAction::Handling, SDLK_g, SDL_CONTROLLER_BUTTON_MISC1}};
    // Steps one frame and tells whether the button fired in it. Axes has only the shift and camera
    // buttons, so the others are sampled here, also inside the hook.
    auto down = [&](DriveButton b) {
        bool fired = false;
        engine.beginFrame = [&] {
            InputDevices::BeginFrame();
            fired = Input::GetButtonDown(b);
        };
        engine.Step(kDt);
        engine.beginFrame = [] { InputDevices::BeginFrame(); };
        return fired;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(InputBindings::ActionName(c.action));
        EXPECT_EQ(InputBindings::Key(c.action), UsPlace(c.key));
        EXPECT_EQ(InputBindings::Pad(c.action), c.pad);
        Key(c.key, true);
        Key(c.key, false);  // let go within the frame
        // Both events arrived before the frame began, so the key is already up; the press has to
        // be remembered until one frame has seen it, and then forgotten.
        EXPECT_TRUE(down(c.button));
        EXPECT_FALSE(down(c.button));
        Key(c.key, true);
        EXPECT_TRUE(down(c.button));
        EXPECT_FALSE(down(c.button)) << "held, it fires once";
        Key(c.key, false);
        PadButton(4, c.pad, true);
        EXPECT_TRUE(down(c.button));
        EXPECT_FALSE(down(c.button));
        PadButton(4, c.pad, false);
    }
    // Goes through every pair of actions up to Count, the pedals and steering included, and not
    // just the seven in the table. A shared key or pad button would set off two actions at once.
    for (int i = 0; i < static_cast<int>(DriveAction::Count); ++i)
        for (int j = i + 1; j < static_cast<int>(DriveAction::Count); ++j) {
            EXPECT_NE(InputBindings::Key(static_cast<DriveAction>(i)), InputBindings::Key(static_cast<DriveAction>(j)));
            EXPECT_NE(InputBindings::Pad(static_cast<DriveAction>(i)), InputBindings::Pad(static_cast<DriveAction>(j)));
        }

    int presses = 0;
    GameObject* o = scene->CreateObject("ReSpawn");
    auto* b = o->AddComponent<Button>();
    b->onClick.AddListener([&] { ++presses; });
    o->AddComponent<ButtonShortcut>()->action = DriveButton::Respawn;
    // A whole tap inside one frame, the shortest press the shortcut has to catch.
    auto tap = [&] {
        Key(SDLK_r, true);
        Key(SDLK_r, false);
        engine.Step(kDt);
    };
    tap();
    EXPECT_EQ(presses, 1);
    // timeScale is global, so it is set back to 1 right after the check; left at 0 it would keep
    // the shortcut silent in the cases below.
    Time::timeScale = 0;
    tap();
    EXPECT_EQ(presses, 1) << "paused";
    Time::timeScale = 1;
    b->interactable = false;
    tap();
    EXPECT_EQ(presses, 1) << "not interactable";
    b->interactable = true;
    o->SetActive(false);
    tap();
    EXPECT_EQ(presses, 1) << "hidden";
    o->SetActive(true);
    // The count goes from 1 to exactly 2: taps made while the button was paused, disabled or
    // hidden are lost, not kept for later.
    tap();
    EXPECT_EQ(presses, 2);
}

TEST_F(InputDevicesTest, KeysDriveByTheirPlaceAndARemapHoldsAcrossARestart) {
    // Remaps are written to the preferences, so the test works in its own folder.
    const std::string dir = testsupport::MakeTempDir("bindings");
    ASSERT_FALSE(dir.empty());
    // The order counts: the folder first, then the preferences from it, then the bindings from the
    // preferences.
    Paths::SetDataDir(dir);
    Prefs::Reload();
    InputBindings::Load();
    // AZERTY: the key labelled Z sits where W is on a US keyboard, and drives.
    Key(SDLK_z, SDL_SCANCODE_W, true);
    EXPECT_FLOAT_EQ(Frame().throttle, 1.0f);
    Key(SDLK_z, SDL_SCANCODE_W, false);
    Key(SDLK_w, SDL_SCANCODE_Z, true);
    EXPECT_FLOAT_EQ(Frame().throttle, 0.0f) << "the W label elsewhere is not the throttle";
    Key(SDLK_w, SDL_SCANCODE_Z, false);

    InputBindings::SetKey(DriveAction::Throttle, SDL_SCANCODE_I);
    InputBindings::SetPad(DriveAction::Handbrake, SDL_CONTROLLER_BUTTON_X);
    InputBindings::SetKey(DriveAction::Brake, SDL_SCANCODE_I);  // taken: the two swap
    // Brake had S and asked for I, which Throttle held, so Throttle receives S and no action is
    // left without a key.
    EXPECT_EQ(InputBindings::Key(DriveAction::Throttle), SDL_SCANCODE_S);
    InputBindings::SetKey(DriveAction::Brake, SDL_SCANCODE_S);
    InputBindings::SetKey(DriveAction::Throttle, SDL_SCANCODE_I);
    InputBindings::SetKey(DriveAction::Camera, SDL_SCANCODE_ESCAPE);  // the back key is never bound
    EXPECT_EQ(InputBindings::Key(DriveAction::Camera), SDL_SCANCODE_C);

    // A restart: everything read again from the preferences file.
    InputBindings::UseDefaults();
    Prefs::Reload();
    InputBindings::Load();
    EXPECT_EQ(InputBindings::Key(DriveAction::Throttle), SDL_SCANCODE_I);
    EXPECT_EQ(InputBindings::Pad(DriveAction::Handbrake), SDL_CONTROLLER_BUTTON_X);
    Key(SDLK_i, true);
    EXPECT_FLOAT_EQ(Frame().throttle, 1.0f);
    Key(SDLK_i, false);
    // W was the default throttle; after the remap it must do nothing.
    Key(SDLK_w, true);
    EXPECT_FLOAT_EQ(Frame().throttle, 0.0f);
    Key(SDLK_w, false);
    PadButton(4, SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_FLOAT_EQ(Frame().handbrake, 1.0f);
    PadButton(4, SDL_CONTROLLER_BUTTON_X, false);
    // A was the default handbrake button and must have lost that role to X.
    PadButton(4, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_FLOAT_EQ(Frame().handbrake, 0.0f);
    PadButton(4, SDL_CONTROLLER_BUTTON_A, false);

    // A damaged value falls back to the default, named.
    Prefs::SetInt("Key.Camera", 99999);
    // 99999 lies far beyond SDL's last scancode, so Load cannot use it and Camera goes back to C.
    InputBindings::Load();
    EXPECT_EQ(InputBindings::Key(DriveAction::Camera), SDL_SCANCODE_C);
    // Unlike UseDefaults, this also reaches the preferences: after a fresh Reload and Load the
    // throttle is W and no longer I.
    InputBindings::ResetToDefaults();
    Prefs::Reload();
    InputBindings::Load();
    EXPECT_EQ(InputBindings::Key(DriveAction::Throttle), SDL_SCANCODE_W);
    // Bindings, folder and preferences are put back before the folder is deleted, so later tests
    // do not read from a place that is gone.
    InputBindings::UseDefaults();
    Paths::SetDataDir("");
    Prefs::Reload();
    std::filesystem::remove_all(dir);
}

TEST_F(InputDevicesTest, KeyboardSteeringRampsToFullLockAndBack) {
    Key(SDLK_LEFT, true);
    float first = Frame().steer;
    EXPECT_LT(first, 0.0f);
    EXPECT_GT(first, -0.2f);  // a tap does not slam the wheel over
    // Fifteen more frames, a quarter of a second, are enough to reach full lock from the first
    // small step.
    EXPECT_FLOAT_EQ(Frames(15).steer, -1.0f);
    Key(SDLK_LEFT, false);
    Key(SDLK_d, true);  // straight over to the right
    // From full left to full right is twice the way from the centre, hence twice the frames.
    EXPECT_FLOAT_EQ(Frames(30).steer, 1.0f);
    Key(SDLK_d, false);
    EXPECT_FLOAT_EQ(Frames(15).steer, 0.0f);
}

TEST_F(InputDevicesTest, HeldScriptValuesSurviveDevices) {
    // SetAxis stores a held value, which stays over frames; device input is added to it for one
    // frame at a time.
    Input::SetAxis(DriveAxis::Throttle, 0.6f);
    Input::SetAxis(DriveAxis::Steer, -0.5f);
    Axes a = Frames(5);
    EXPECT_FLOAT_EQ(a.throttle, 0.6f);
    EXPECT_FLOAT_EQ(a.steer, -0.5f);
    Key(SDLK_w, true);
    EXPECT_FLOAT_EQ(Frame().throttle, 1.0f);  // devices add, clamped
    Key(SDLK_w, false);
    // The sum of 0.6 and 1 was cut to 1 for that frame only. The held value was not overwritten,
    // so it shows again once the key is up.
    EXPECT_FLOAT_EQ(Frame().throttle, 0.6f);
    EXPECT_FLOAT_EQ(Input::GetHeldAxis(DriveAxis::Throttle), 0.6f);
    EXPECT_FLOAT_EQ(Input::GetAxis(DriveAxis::Steer), -0.5f);  // between frames too
}

TEST_F(InputDevicesTest, GameControllerAxesButtonsAndUnplug) {
    PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384);
    PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    PadButton(3, SDL_CONTROLLER_BUTTON_A, true);
    Axes a = Frame();
    EXPECT_FLOAT_EQ(a.throttle, 1.0f);
    // 16384 is half the trigger's range. What lies past the dead zone of 0.05 is stretched over
    // the full range: 0.45 / 0.95 is about 0.47.
    EXPECT_NEAR(a.brake, (0.5f - 0.05f) / 0.95f, 1e-3f);
    EXPECT_FLOAT_EQ(a.steer, -1.0f);
    EXPECT_FLOAT_EQ(a.handbrake, 1.0f);
    // A pad counts as connected once an event with its id has come in.
    EXPECT_EQ(InputDevices::connectedControllers(), 1);

    // Inside the dead zone the stick is centred; past it, it starts from 0.
    PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 3000);
    // 3000 of 32767 is about 0.09, below the stick's dead zone of 0.12.
    EXPECT_FLOAT_EQ(Frame().steer, 0.0f);
    PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    // Half deflection gives 0.38 / 0.88, about 0.43, so there is no jump at the edge of the dead
    // zone.
    EXPECT_NEAR(Frame().steer, (0.5f - 0.12f) / 0.88f, 1e-3f);

    struct ButtonCase {
        SDL_GameControllerButton button;
        bool Axes::*flag;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, &Axes::shiftUp},
                   {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, &Axes::shiftDown},
                   {SDL_CONTROLLER_BUTTON_Y, &Axes::camera}};
    for (const auto& c : buttons) {
        PadButton(3, c.button, true);
        EXPECT_TRUE(Frame().*c.flag);
        EXPECT_FALSE(Frame().*c.flag);
        PadButton(3, c.button, false);
    }
    // The D-pad steers like the arrow keys.
    PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // The stick was centred first, so what follows comes from the D-pad alone. It ramps like a key
    // and needs several frames to reach full lock.
    PadButton(3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_FLOAT_EQ(Frames(20).steer, 1.0f);
    PadButton(3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_FLOAT_EQ(Frames(20).steer, 0.0f);
    PadButton(3, SDL_CONTROLLER_BUTTON_B, true);
    // B acts as the back key. Its state changes as the event is handled, so no frame is needed
    // before reading it.
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    PadButton(3, SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // A second pad adds; unplugging the first drops everything it held.
    PadAxis(9, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    EXPECT_EQ(InputDevices::connectedControllers(), 2);
    // Pad 3 still holds its right trigger, half its left trigger and A, and no release will come
    // for them. The full brake left afterwards is pad 9's.
    PadRemoved(3);
    a = Frame();
    EXPECT_EQ(InputDevices::connectedControllers(), 1);
    EXPECT_FLOAT_EQ(a.throttle, 0.0f);
    EXPECT_FLOAT_EQ(a.steer, 0.0f);
    EXPECT_FLOAT_EQ(a.handbrake, 0.0f);
    EXPECT_FLOAT_EQ(a.brake, 1.0f);
}

TEST_F(InputDevicesTest, TouchPedalsHoldWhilePressedAndPhasesAge) {
    Finger(SDL_FINGERDOWN, 1, {1200, 100});
    Axes a = Frame();
    EXPECT_FLOAT_EQ(a.throttle, 1.0f);
    // A failed size check has to end the test here, as the next line reads the first touch.
    ASSERT_EQ(Input::touches.size(), 1u);
    EXPECT_EQ(Input::touches[0].phase, Touch::Phase::Began);
    a = Frames(10);  // held without moving
    EXPECT_FLOAT_EQ(a.throttle, 1.0f);
    EXPECT_EQ(Input::touches[0].phase, Touch::Phase::Stationary);

    // Second finger on the brake; the first slides off the gas.
    Finger(SDL_FINGERDOWN, 2, {1050, 100});
    Finger(SDL_FINGERMOTION, 1, {900, 400});
    a = Frame();
    // {900, 400} lies outside the gas pedal, so the finger lets go of it without being lifted,
    // while the second finger brakes on its own.
    EXPECT_FLOAT_EQ(a.throttle, 0.0f);
    EXPECT_FLOAT_EQ(a.brake, 1.0f);
    EXPECT_EQ(Input::touches[0].phase, Touch::Phase::Moved);

    Finger(SDL_FINGERUP, 2, {1050, 100});
    a = Frame();
    EXPECT_FLOAT_EQ(a.brake, 0.0f);
    EXPECT_EQ(Input::touches.size(), 2u);  // the game sees the lift for one frame
    Frame();
    EXPECT_EQ(Input::touches.size(), 1u);

    // A hidden pedal holds nothing, whatever touches it.
    Finger(SDL_FINGERMOTION, 1, {1200, 100});
    // A finger that slides onto a pedal presses it just like one that lands there.
    EXPECT_FLOAT_EQ(Frame().throttle, 1.0f);
    gas->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(Frame().throttle, 0.0f);
    gas->gameObject()->SetActive(true);
    // The finger never left the glass, so the pedal takes hold again as soon as it is shown.
    EXPECT_FLOAT_EQ(Frame().throttle, 1.0f);
}

TEST_F(InputDevicesTest, SteeringModesPickTheSteerSource) {
    // Three sources are held at once with three different answers, so the steer value shows which
    // one the mode reads. The wheel's 90 of 180 degrees makes 0.5, and a tilt of -0.45 is full
    // left.
    Finger(SDL_FINGERDOWN, 1, {220, 100});  // right steer button
    Input::acceleration = Vector3(-0.45f, 0, -0.9f);  // tilted fully left
    wheel->Hold(90);                                  // wheel half right

    struct Case {
        SteerMode mode;
        float steer;
    } cases[] = {{SteerMode::Buttons, 1.0f}, {SteerMode::Tilt, -1.0f}, {SteerMode::Wheel, 0.5f}};
    for (const auto& c : cases) {
        InputDevices::steerMode = c.mode;
        Axes a = Frame();
        EXPECT_FLOAT_EQ(a.steer, c.steer) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(a.throttle, 0.0f);  // pedals untouched by the mode
    }
    // Tilt is proportional past its dead zone and level is straight.
    InputDevices::steerMode = SteerMode::Tilt;
    Input::acceleration = Vector3(0.02f, 0, -1);
    // 0.02 is within the tilt's dead zone of 0.04.
    EXPECT_FLOAT_EQ(Frame().steer, 0.0f);
    Input::acceleration = Vector3(0.245f, 0, -1);
    // Halfway between the dead zone and full tilt: 0.205 / 0.41 is 0.5.
    EXPECT_NEAR(Frame().steer, (0.245f - 0.04f) / (0.45f - 0.04f), 1e-4f);
    // A source, when installed, decides over the plain field.
    InputDevices::steerModeSource = [] { return SteerMode::Buttons; };
    // steerMode still says Tilt, but the source answers Buttons, and the finger is still on the
    // right steer button.
    EXPECT_FLOAT_EQ(Frame().steer, 1.0f);
}

TEST_F(InputDevicesTest, SteeringWheelTurnsWithTheFingerAndSpringsBack) {
    InputDevices::steerMode = SteerMode::Wheel;
    const Vector2 c(640, 200);
    // A point on a circle around the wheel's centre, measured clockwise from the top, so sine goes
    // to x and cosine to y: 0 gives (640, 280), 90 gives (720, 200). The radius of 80 keeps it on
    // the wheel, which reaches 100 from its centre.
    auto at = [&](float degreesClockwiseFromUp) {
        float r = 80, a = degreesClockwiseFromUp * Mathf::Deg2Rad;
        return Vector2(c.x + r * std::sin(a), c.y + r * std::cos(a));
    };
    Finger(SDL_FINGERDOWN, 5, at(0));
    Frame();
    EXPECT_TRUE(wheel->grabbed());
    // A quarter turn clockwise in small moves: half of the 180° lock.
    Axes a{};
    // Steps of 10 degrees leave no doubt which way round the finger went; one large jump could be
    // read either way.
    for (int d = 10; d <= 90; d += 10) {
        Finger(SDL_FINGERMOTION, 5, at(static_cast<float>(d)));
        a = Frame();
    }
    EXPECT_NEAR(wheel->angle(), 90.0f, 1e-3f);
    EXPECT_NEAR(a.steer, 0.5f, 1e-4f);
    // Past the lock it stays at full lock; the finger may leave the wheel.
    for (int d = 100; d <= 300; d += 10) {
        // Adding the offset from the centre once more doubles the radius to 160, which is off the
        // wheel. The grab must last all the same.
        Finger(SDL_FINGERMOTION, 5, at(static_cast<float>(d)) + (at(static_cast<float>(d)) - c));
        a = Frame();
    }
    EXPECT_FLOAT_EQ(a.steer, 1.0f);
    // Let go: back to the centre within a second, and drawn straight.
    Finger(SDL_FINGERUP, 5, at(300));
    // 40 frames are two thirds of a second.
    a = Frames(40);
    EXPECT_FALSE(wheel->grabbed());
    EXPECT_FLOAT_EQ(a.steer, 0.0f);
    // A quaternion with w at 1 is no rotation, so the drawn wheel is straight too.
    EXPECT_NEAR(wheel->transform().localRotation().w, 1.0f, 1e-5f);
}

TEST_F(InputDevicesTest, PedalsAreHitWhereTheUiLaysThemOutOnAnyScreen) {
    // The canvas scales with the screen, so on a screen of another shape a
    // pedal is not where a stretched layout would put it.
    auto* rt = gas->GetComponent<RectTransform>();
    rt->anchoredPosition = {200, 600};
    rt->sizeDelta = {60, 60};
    Application::screenWidth = 2560;
    Application::screenHeight = 1080;
    const Canvas& canvas = *scene->Find("Canvas")->GetComponent<Canvas>();
    const float s = canvas.ScaleFactor(2560, 1080);
    // The pedal's centre is scaled as the canvas scales it, then y is turned over because the
    // canvas counts from the bottom and the screen from the top.
    const Vector2 corner(200 * s, 1080 - 600 * s);  // screen pixels of the pedal's centre
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 4;
    // Sent by hand, because Finger() divides by 1280 and 720.
    e.tfinger.x = corner.x / 2560;
    e.tfinger.y = corner.y / 1080;
    InputDevices::HandleSdlEvent(e);
    EXPECT_FLOAT_EQ(Frame().throttle, 1.0f);
    // Where the pedal would be with the layout stretched over the screen, nothing.
    e.type = SDL_FINGERMOTION;
    e.tfinger.x = 200 / 1280.0f;
    // As a fraction of the window this is the pedal's place on a 1280x720 layout; here it lands on
    // pixel (400, 180), away from the scaled pedal.
    e.tfinger.y = (720 - 600) / 720.0f;
    InputDevices::HandleSdlEvent(e);
    EXPECT_FLOAT_EQ(Frame().throttle, 0.0f);
}

TEST_F(InputDevicesTest, DefaultPanelFollowsTheSteeringModeAndDrives) {
    TouchDrivePanel* panel = TouchDrivePanel::Build(*scene, scene->Find("Canvas"));
    ASSERT_NE(scene->Find("Canvas/TouchControls/Gas"), nullptr);
    struct Case {
        SteerMode mode;
        bool buttons, wheel;
    } cases[] = {{SteerMode::Buttons, true, false}, {SteerMode::Tilt, false, false}, {SteerMode::Wheel, false, true}};
    for (const auto& c : cases) {
        InputDevices::steerMode = c.mode;
        // The panel follows steerMode while a frame runs, so one has to pass before its controls
        // are looked at.
        Frame();
        for (auto* b : panel->steerButtons) EXPECT_EQ(b->gameObject()->activeSelf(), c.buttons);
        EXPECT_EQ(panel->wheel->gameObject()->activeSelf(), c.wheel);
        for (auto* b : panel->pedals) EXPECT_TRUE(b->gameObject()->activeSelf());
    }
    // Held by code (as a script would): the gas drives and lights up.
    TouchDriveButton* gasPedal = panel->pedals[0];
    // Holding by code goes the same way as a finger: it moves the axis and gives the pedal its
    // held colour in the next frame.
    gasPedal->SetHeld(true);
    EXPECT_FLOAT_EQ(Frame().throttle, 1.0f);
    EXPECT_EQ(gasPedal->GetComponent<Image>()->color, panel->held);
    gasPedal->SetHeld(false);
    EXPECT_FLOAT_EQ(Frame().throttle, 0.0f);
    EXPECT_EQ(gasPedal->GetComponent<Image>()->color, panel->idle);
}

TEST_F(InputDevicesTest, LosingFocusLetsGoOfEverything) {
    // A key, a trigger, a finger and the mouse button are all held, so that each kind of input has
    // something to let go of.
    Key(SDLK_w, true);
    PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Finger(SDL_FINGERDOWN, 2, {1200, 100});
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    InputDevices::HandleSdlEvent(click);
    Axes a = Frame();
    EXPECT_FLOAT_EQ(a.throttle, 1.0f);
    EXPECT_FLOAT_EQ(a.brake, 1.0f);
    for (Uint32 type : {Uint32(SDL_WINDOWEVENT), Uint32(SDL_APP_WILLENTERBACKGROUND)}) {
        SDL_Event lost{};
        lost.type = type;
        // Only the window event looks at this field; going to the background is told by the type
        // alone.
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        InputDevices::HandleSdlEvent(lost);
        // Two frames, because a lifted touch may still be listed for one frame before it is gone.
        a = Frames(2);
        EXPECT_FLOAT_EQ(a.throttle, 0.0f) << type;
        EXPECT_FLOAT_EQ(a.brake, 0.0f) << type;
        EXPECT_FALSE(Input::GetKey(KeyCode::W));
        EXPECT_FALSE(Input::pointerDown);
        EXPECT_TRUE(Input::touches.empty());
        Key(SDLK_w, true);  // pressed again for the second case
        // The finger and the mouse are not pressed again, so the second round also shows that they
        // stay released.
        PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    }
}

// Translates by label, not by place. Android's back key becomes Escape, and a key with no
// counterpart, such as F13, becomes None.
TEST(InputMapping, SdlKeys) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {{SDLK_UP, KeyCode::Up},     {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},
                 {SDLK_0, KeyCode::Alpha0},  {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_SPACE, KeyCode::Space},
                 {SDLK_F13, KeyCode::None}};
    for (const auto& c : cases) EXPECT_EQ(InputDevices::KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

}  // namespace
