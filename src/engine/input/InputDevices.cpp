/*
 * Turns SDL events and per-frame device state into the values that Input holds. HandleSdlEvent
 * writes keys, pointer, touches and pad state as events arrive; BeginFrame then ages the touches,
 * ramps the keyboard steer, adds up keyboard, pads, on-screen controls and tilt, and writes the
 * device axes. A frame's events therefore go in before BeginFrame, and the game reads after it,
 * before Input::EndFrame clears the edges. Pads are kept by SDL instance id and own their handles.
 * On-screen controls are borrowed pointers, so they must be unregistered before they are
 * destroyed.
 */
#include "engine/input/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputBindings.h"
#include "engine/input/OnScreenControl.h"
#include "engine/input/VirtualPad.h"

namespace {

// One game controller's state, kept from its events so that unplugging it
// drops what it held (no car left on full throttle).
struct Pad {
    SDL_JoystickID id = -1;
    // Owned: closed on removal, Reset and Shutdown. Null for a pad known only from its events.
    SDL_GameController* handle = nullptr;
    // -1..1 with the dead zone already taken out, as are the triggers at 0..1.
    float steer = 0;
    float triggers[2] = {0, 0};  // left, right
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    // Whether this pad holds Escape down, through B, Back or Start.
    bool back = false;

    // A bound control's value 0..1: a trigger's travel or a button.
    float Value(int control) const {
        if (control == kPadLeftTrigger) return triggers[0];
        if (control == kPadRightTrigger) return triggers[1];
        return control >= 0 && control < SDL_CONTROLLER_BUTTON_MAX && buttons[control] ? 1.0f : 0.0f;
    }
};

std::vector<Pad> g_pads;  // in connection order
std::vector<OnScreenControl*> g_controls;
SDL_Sensor* g_accel = nullptr;
// Tells Shutdown whether there are subsystems to quit.
bool g_sdlOpened = false;
float g_keySteer = 0;  // smoothed keyboard steer
// The one-shot actions are the tail of DriveAction, 16 - 5 = 11 of them. Index i stands for
// DriveButton i and for the action i places after ShiftUp.
constexpr int kPressActions = static_cast<int>(DriveAction::Count) - static_cast<int>(kFirstPressAction);
// Checks the number only; the order of the two enums has to be kept equal by hand.
static_assert(kPressActions == static_cast<int>(DriveButton::Count), "one DriveButton per one-shot action");
bool g_keyEdges[kPressActions] = {};  // the one-shot actions' keys held last frame
DriveAction PressAction(int i) { return static_cast<DriveAction>(static_cast<int>(kFirstPressAction) + i); }

// A bound pad control was just pressed: the one-shot actions fire.
void PadControlPressed(int control) {
    Input::padControlPressedThisFrame = control;
    for (int i = 0; i < kPressActions; ++i)
        if (control == InputBindings::Pad(PressAction(i))) Input::PressButton(static_cast<DriveButton>(i));
}
// Touches that had an event since the last BeginFrame keep their phase once.
std::vector<int> g_freshTouches;

// The result points into g_pads and holds only until a pad is added or removed. With create set,
// an unknown id gets a pad without a handle, so its events count even before OpenController has
// run for it.
Pad* FindPad(SDL_JoystickID id, bool create) {
    for (auto& p : g_pads)
        if (p.id == id) return &p;
    if (!create) return nullptr;
    g_pads.push_back(Pad{});
    g_pads.back().id = id;
    return &g_pads.back();
}

void RemovePad(SDL_JoystickID id) {
    for (auto it = g_pads.begin(); it != g_pads.end(); ++it)
        if (it->id == id) {
            // Closed before the erase, which drops the stored handle.
            if (it->handle) SDL_GameControllerClose(it->handle);
            g_pads.erase(it);
            // The erase has invalidated the iterator, so the loop must not go on.
            return;
        }
}

float StickValue(Sint16 raw, float deadZone) {
    // Sint16 reaches -32768 but only 32767, so each side has its own divisor and both ends give
    // exactly 1.
    float v = raw < 0 ? raw / 32768.0f : raw / 32767.0f;
    float mag = std::fabs(v);
    // A stick resting slightly off center reads 0. With a dead zone of 0.12, a push of 0.56 gives
    // 0.44 / 0.88 = 0.5.
    if (mag <= deadZone) return 0;
    // Rescaled past the dead zone so small moves still steer gently.
    return std::copysign(std::min(1.0f, (mag - deadZone) / (1.0f - deadZone)), v);
}

float TriggerValue(Sint16 raw, float deadZone) {
    float v = std::max(0.0f, raw / 32767.0f);
    if (v <= deadZone) return 0;
    return std::min(1.0f, (v - deadZone) / (1.0f - deadZone));
}

// Set by the first finger event; only Reset clears it.
bool g_fingerSeen = false;

void MarkFresh(int id) {
    if (std::find(g_freshTouches.begin(), g_freshTouches.end(), id) == g_freshTouches.end()) g_freshTouches.push_back(id);
}

// The result points into Input::touches and holds only until a touch is added or erased.
Touch* FindTouch(int id) {
    for (auto& t : Input::touches)
        if (t.id == id) return &t;
    return nullptr;
}

// SDL gives finger positions as 0..1 of the window: 0.5 across a width of 1920 is pixel 960.
Vector2 FingerPixels(float nx, float ny) {
    return {nx * static_cast<float>(Application::screenWidth), ny * static_cast<float>(Application::screenHeight)};
}

// The accelerometer reads in the device's natural (portrait) axes, in m/s²,
// pointing away from the ground. The game wants screen axes in g, pointing
// with gravity (flat on a table: z = -1), so tilting right gives x > 0.
void SetAcceleration(const float* data) {
    float x = data[0], y = data[1], z = data[2];
    float sx = x, sy = y;
    switch (SDL_GetDisplayOrientation(0)) {
        case SDL_ORIENTATION_LANDSCAPE: sx = -y; sy = x; break;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: sx = y; sy = -x; break;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: sx = -x; sy = -y; break;
        default: break;
    }
    // In landscape, a reading of y = 4.9 gives sx = -4.9 and so x of about 0.5 g.
    Input::acceleration = Vector3(-sx, -sy, -z) / SDL_STANDARD_GRAVITY;
}

// Takes SDL's device index, which can change as devices come and go; the pad is stored under its
// instance id, which does not.
void OpenController(int deviceIndex) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || !SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Init and the device-added event can both offer the same pad, so one with an open handle is
    // skipped. A pad made by an earlier event has no handle yet and goes on to get one.
    if (id < 0 || (FindPad(id, false) && FindPad(id, false)->handle)) return;
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) {
        Log::Warning(std::string("Game controller could not be opened: ") + SDL_GetError());
        return;
    }
    // The pad is created only after the open succeeded, so a failed one is not counted as
    // connected.
    FindPad(id, true)->handle = handle;
    const char* name = SDL_GameControllerName(handle);
    Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

// Keys, buttons and fingers let go while another window (or app) had the
// focus never report it: let go of them all, or the car drives on alone.
void ReleaseEverything() {
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) Input::SetKey(static_cast<KeyCode>(k), false);
    if (Input::pointerDown) Input::pointerReleasedThisFrame = true;
    Input::pointerDown = false;
    for (auto& t : Input::touches) {
        t.phase = Touch::Phase::Ended;
        // Marked fresh so that the next BeginFrame keeps the Ended phase for a frame instead of
        // dropping the touch unseen.
        MarkFresh(t.id);
    }
    for (auto& p : g_pads) {
        p.steer = 0;
        p.triggers[0] = p.triggers[1] = 0;
        std::fill(std::begin(p.buttons), std::end(p.buttons), false);
        // Escape was let go in the key loop above, so the flag must follow. Left true, the next
        // press of B would look like no change and be swallowed.
        p.back = false;
    }
    // The key loop released only places that have a KeyCode; this reaches the others, such as
    // punctuation keys, which can be bound too.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc) Input::SetScancode(sc, false);
}

template <class T> void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

SteerMode InputDevices::steerMode = SteerMode::Buttons;
std::function<SteerMode()> InputDevices::steerModeSource;
// Steer units per second: 5 moves the keyboard steer by 0.08 in a 16 ms frame.
float InputDevices::keySteerRate = 5.0f;
// The rate back toward center, also when changing sides: 0.128 in a 16 ms frame.
float InputDevices::keySteerReturn = 8.0f;
float InputDevices::stickDeadZone = 0.12f;
float InputDevices::triggerDeadZone = 0.05f;
// In g: 0.45 is a sideways tilt of about 27 degrees.
float InputDevices::tiltFullLock = 0.45f;
float InputDevices::tiltDeadZone = 0.04f;

void InputDevices::Init() {
    // Not fatal: keyboard, mouse and touch events are handled without these subsystems.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::Warning(std::string("Game controllers and sensors unavailable: ") + SDL_GetError());
        return;
    }
    g_sdlOpened = true;
    // Pads already plugged in also arrive as device-added events; opening
    // them here makes them usable from the first frame.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    // Takes the first accelerometer that opens; after a failed open g_accel is still null and the
    // search goes on.
    for (int i = 0; i < SDL_NumSensors() && !g_accel; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) g_accel = SDL_SensorOpen(i);
}

void InputDevices::Shutdown() {
    VirtualPad::Detach();
    // Pads and sensor are closed before the subsystems they belong to are quit.
    for (auto& p : g_pads)
        if (p.handle) SDL_GameControllerClose(p.handle);
    g_pads.clear();
    if (g_accel) SDL_SensorClose(g_accel);
    g_accel = nullptr;
    if (g_sdlOpened) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    // With the list, the sensor and this flag cleared, a second call closes no SDL object twice.
    g_sdlOpened = false;
}

// The accelerometer, the opened subsystems and the registered controls stay. The numbers repeat
// the initial values above, so a new default has to be entered in both places.
void InputDevices::Reset() {
    for (auto& p : g_pads)
        if (p.handle) SDL_GameControllerClose(p.handle);
    g_pads.clear();
    g_freshTouches.clear();
    g_fingerSeen = false;
    g_keySteer = 0;
    for (bool& b : g_keyEdges) b = false;
    InputBindings::UseDefaults();
    steerMode = SteerMode::Buttons;
    steerModeSource = nullptr;
    keySteerRate = 5.0f;
    keySteerReturn = 8.0f;
    stickDeadZone = 0.12f;
    triggerDeadZone = 0.05f;
    tiltFullLock = 0.45f;
    tiltDeadZone = 0.04f;
}

int InputDevices::connectedControllers() { return static_cast<int>(g_pads.size()); }

// A source function, when set, wins over the stored steerMode and is asked anew on each call.
SteerMode InputDevices::CurrentSteerMode() { return steerModeSource ? steerModeSource() : steerMode; }

void InputDevices::Register(OnScreenControl* c) {
    // Registering twice has no effect; a double entry would add the control's input twice per
    // frame.
    if (std::find(g_controls.begin(), g_controls.end(), c) == g_controls.end()) g_controls.push_back(c);
}
void InputDevices::Unregister(OnScreenControl* c) { Remove(g_controls, c); }

bool InputDevices::touchScreenInUse() { return g_fingerSeen; }

void InputDevices::Finger(int id, FingerEvent event, Vector2 pos) {
    g_fingerSeen = true;
    Touch* t = FindTouch(id);
    if (!t) {
        // An up for an unknown finger has nothing to end.
        if (event == FingerEvent::Up) return;
        // An ended touch can still be in the list until BeginFrame erases it, but it no longer
        // holds the pointer role.
        const bool pointerTaken = std::any_of(Input::touches.begin(), Input::touches.end(), [](const Touch& o) {
            return o.pointer && o.phase != Touch::Phase::Ended;
        });
        Input::touches.push_back(Touch{id, pos, Touch::Phase::Began, !pointerTaken});
        MarkFresh(id);
        // A move whose down was never seen starts a touch as well, and goes on below with the new
        // entry.
        if (event == FingerEvent::Down) return;
        t = &Input::touches.back();
    }
    t->position = pos;
    if (event == FingerEvent::Up) t->phase = Touch::Phase::Ended;
    else if (event == FingerEvent::Down) t->phase = Touch::Phase::Began;
    else if (t->phase != Touch::Phase::Began) t->phase = Touch::Phase::Moved;
    MarkFresh(id);
}

// Goes by the key's label, not its place. SDL's letter and digit codes are consecutive, so SDLK_c
// is two past SDLK_a and gives KeyCode::C.
KeyCode InputDevices::KeyFromSdl(int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_F1: return KeyCode::F1;
        case SDLK_F2: return KeyCode::F2;
        case SDLK_F3: return KeyCode::F3;
        case SDLK_F4: return KeyCode::F4;
        default: return KeyCode::None;
    }
}

void InputDevices::HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats of a held key are dropped; after ConsumeKey one would otherwise count as a
            // new press.
            if (e.key.repeat) return;
            Input::SetScancode(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            // Passes false because the real scancode is set above. On AZERTY the key labelled A
            // would otherwise also press the US place of A, which steers left by default.
            if (k != KeyCode::None) Input::SetKey(k, e.type == SDL_KEYDOWN, false);
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            ReleaseEverything();
            return;
        case SDL_MOUSEMOTION:
            Input::pointerPosition = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return;
            Input::pointerPosition = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            if (e.type == SDL_MOUSEBUTTONDOWN && !Input::pointerDown) Input::pointerPressedThisFrame = true;
            // After ReleaseEverything the pointer is already up, so a late button-up reports no
            // second release.
            if (e.type == SDL_MOUSEBUTTONUP && Input::pointerDown) Input::pointerReleasedThisFrame = true;
            Input::pointerDown = e.type == SDL_MOUSEBUTTONDOWN;
            return;
        case SDL_MOUSEWHEEL:
            // Added up, since several wheel events can arrive within one frame.
            Input::scrollDelta += static_cast<float>(e.wheel.y);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            Finger(static_cast<int>(e.tfinger.fingerId),
                   e.type == SDL_FINGERDOWN ? FingerEvent::Down : e.type == SDL_FINGERUP ? FingerEvent::Up : FingerEvent::Move,
                   FingerPixels(e.tfinger.x, e.tfinger.y));
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // In this event SDL passes a device index; in the other controller events the number
            // is an instance id.
            OpenController(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (FindPad(e.cdevice.which, false)) Log::Info("Game controller disconnected");
            RemovePad(e.cdevice.which);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            Pad* p = FindPad(e.caxis.which, true);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: p->steer = StickValue(e.caxis.value, stickDeadZone); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
                    int side = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
                    float before = p->triggers[side];
                    p->triggers[side] = TriggerValue(e.caxis.value, triggerDeadZone);
                    // Fires on crossing half travel: 0.3 to 0.6 does, 0.6 to 0.9 does not. The
                    // trigger has to drop below 0.5 before it can fire again.
                    if (before < 0.5f && p->triggers[side] >= 0.5f) PadControlPressed(side ? kPadRightTrigger : kPadLeftTrigger);
                    break;
                }
                default: break;
            }
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* p = FindPad(e.cbutton.which, true);
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            const int button = e.cbutton.button;
            if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
            // Read before it is overwritten, so that a second down without an up does not fire the
            // bound action again.
            const bool was = p->buttons[button];
            p->buttons[button] = down;
            switch (button) {
                // B, Back and Start are the pad's back key (pause, dialogs).
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                case SDL_CONTROLLER_BUTTON_START: {
                    // The three buttons share one Escape: with B and Start held, letting go of B
                    // keeps it down until Start is up too.
                    bool any = p->buttons[SDL_CONTROLLER_BUTTON_B] || p->buttons[SDL_CONTROLLER_BUTTON_BACK] ||
                               p->buttons[SDL_CONTROLLER_BUTTON_START];
                    if (any != p->back) {
                        p->back = any;
                        Input::SetKey(KeyCode::Escape, any);
                    }
                    // Leaves before PadControlPressed, as these buttons cannot be bound.
                    return;
                }
                // A and the D-pad also move through menus (UINavigation).
                case SDL_CONTROLLER_BUTTON_A: if (down) Input::PressUIAction(UIAction::Submit); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: if (down) Input::PressUIAction(UIAction::Left); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: if (down) Input::PressUIAction(UIAction::Right); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: if (down) Input::PressUIAction(UIAction::Up); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: if (down) Input::PressUIAction(UIAction::Down); break;
                default: break;
            }
            if (down && !was) PadControlPressed(button);
            return;
        }
        case SDL_SENSORUPDATE:
            // Updates from any sensor other than the opened accelerometer are ignored.
            if (g_accel && e.sensor.which == SDL_SensorGetInstanceID(g_accel)) SetAcceleration(e.sensor.data);
            return;
        default:
            return;
    }
}

void InputDevices::BeginFrame() {
    // Touch phases last one frame: what had no event since becomes
    // stationary, and a lifted finger is gone a frame after it ended.
    auto& touches = Input::touches;
    for (auto it = touches.begin(); it != touches.end();) {
        bool fresh = std::find(g_freshTouches.begin(), g_freshTouches.end(), it->id) != g_freshTouches.end();
        if (!fresh && it->phase == Touch::Phase::Ended) {
            it = touches.erase(it);
            continue;
        }
        if (!fresh) it->phase = Touch::Phase::Stationary;
        ++it;
    }
    g_freshTouches.clear();

    const SteerMode mode = CurrentSteerMode();
    // Unscaled, so the steering ramps at the same pace while game time is slowed or paused.
    const float dt = Time::unscaledDeltaTime;
    float throttle = 0, brake = 0, handbrake = 0, steer = 0;

    // Keyboard (by key position, as bound; the arrows always) and a pad's
    // bound buttons: pedals are instant, steering ramps like a hand on a wheel.
    auto key = [](DriveAction a) { return Input::GetScancode(InputBindings::Key(a)); };
    if (key(DriveAction::Throttle) || Input::GetKey(KeyCode::Up)) throttle = 1;
    if (key(DriveAction::Brake) || Input::GetKey(KeyCode::Down)) brake = 1;
    if (key(DriveAction::Handbrake)) handbrake = 1;
    bool steerLeft = key(DriveAction::SteerLeft) || Input::GetKey(KeyCode::Left);
    bool steerRight = key(DriveAction::SteerRight) || Input::GetKey(KeyCode::Right);
    for (const Pad& p : g_pads) {
        // A trigger bound to steering acts as a button from half travel on and feeds the same ramp
        // as the keys.
        steerLeft |= p.Value(InputBindings::Pad(DriveAction::SteerLeft)) >= 0.5f;
        steerRight |= p.Value(InputBindings::Pad(DriveAction::SteerRight)) >= 0.5f;
    }
    // Left and right held together cancel to 0, which lets the steer return to center.
    float keyTarget = (steerRight ? 1.0f : 0.0f) - (steerLeft ? 1.0f : 0.0f);
    {
        bool returning = keyTarget == 0 || (keyTarget > 0) != (g_keySteer > 0);
        float rate = (returning ? keySteerReturn : keySteerRate) * dt;
        float diff = keyTarget - g_keySteer;
        // Lands on the target once it is within one step, so the steer cannot swing around it: at
        // 0.96, a step of 0.08 toward 1 gives exactly 1.
        g_keySteer = std::fabs(diff) <= rate ? keyTarget : g_keySteer + std::copysign(rate, diff);
        steer += g_keySteer;
    }
    for (int i = 0; i < kPressActions; ++i) {
        bool held = key(PressAction(i));
        // A tap shorter than a frame counts too.
        if ((held && !g_keyEdges[i]) || Input::GetScancodeDown(InputBindings::Key(PressAction(i))))
            Input::PressButton(static_cast<DriveButton>(i));
        // Remembered so that a key held over several frames fires in the first one only.
        g_keyEdges[i] = held;
    }

    for (const Pad& p : g_pads) {
        // The sums may leave the range here: W and a full trigger give 2. SetDeviceAxis clamps
        // them at the end, so opposite steer inputs still cancel in full before that.
        throttle += p.Value(InputBindings::Pad(DriveAction::Throttle));
        brake += p.Value(InputBindings::Pad(DriveAction::Brake));
        steer += p.steer;
        if (p.Value(InputBindings::Pad(DriveAction::Handbrake)) >= 0.5f) handbrake = 1;
    }

    // On-screen pedals always; steer buttons and the wheel in their steering modes.
    OnScreenControl::Axes axes{throttle, brake, steer, handbrake};
    for (OnScreenControl* c : g_controls) c->AddTo(axes, mode, dt);
    // Axes is indexed by DriveAxis, whose order the initializer above has to follow.
    throttle = axes[static_cast<int>(DriveAxis::Throttle)];
    brake = axes[static_cast<int>(DriveAxis::Brake)];
    steer = axes[static_cast<int>(DriveAxis::Steer)];
    handbrake = axes[static_cast<int>(DriveAxis::Handbrake)];
    if (mode == SteerMode::Tilt) {
        float x = Input::acceleration.x;
        float mag = std::fabs(x);
        // The second test keeps the span in the division positive. With the defaults, a tilt of
        // 0.245 gives 0.205 / 0.41 = 0.5.
        if (mag > tiltDeadZone && tiltFullLock > tiltDeadZone)
            steer += std::copysign(std::min(1.0f, (mag - tiltDeadZone) / (tiltFullLock - tiltDeadZone)), x);
    }

    // Written to the device part, so a value held through Input::SetAxis is added to and not
    // replaced.
    Input::SetDeviceAxis(DriveAxis::Throttle, throttle);
    Input::SetDeviceAxis(DriveAxis::Brake, brake);
    Input::SetDeviceAxis(DriveAxis::Steer, steer);
    Input::SetDeviceAxis(DriveAxis::Handbrake, handbrake);
}
