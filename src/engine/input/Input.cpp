/*
 * Keeps the input state in arrays indexed by enum value or scancode: held states that last until
 * changed, and edges that last until EndFrame. Devices and scripts write through the setters,
 * which derive key edges from changes of the held state, and the game polls the getters. An axis
 * is the sum of a held part and a device part. The engine's hooks call EndFrame and Reset. The
 * Count enumerators size the arrays and must not be passed as a key, axis or button.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <SDL_scancode.h>

#include "engine/core/Engine.h"

namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
std::array<bool, kKeys> g_down{}, g_pressed{}, g_released{};
std::array<float, static_cast<size_t>(DriveAxis::Count)> g_axes{}, g_deviceAxes{};

// Only steer goes negative: -0.4 stays -0.4 for Steer and becomes 0 for Brake.
float ClampAxis(DriveAxis a, float v) { return std::clamp(v, a == DriveAxis::Steer ? -1.0f : 0.0f, 1.0f); }
std::array<bool, static_cast<size_t>(DriveButton::Count)> g_buttons{};
std::array<bool, static_cast<size_t>(UIAction::Count)> g_uiActions{};
std::array<bool, SDL_NUM_SCANCODES> g_scancodes{}, g_scancodesPressed{};

// In KeyCode order, since KeyName indexes it and KeyFromName turns an index back into a KeyCode.
const char* const kNames[] = {
    "None", "Escape", "Return", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "F1", "F2", "F3", "F4"};
// Catches a missing name, but not two names in the wrong order.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kKeys);

// Whoever links the input state has the frame loop reset it and end its
// frames.
const bool g_hooked = [] {
    Engine::AddResetHook(&Input::Reset);
    Engine::AddFrameEndHook(&Input::EndFrame);
    return true;
}();
}  // namespace

Vector2 Input::pointerPosition{0, 0};
bool Input::pointerDown = false;
bool Input::pointerPressedThisFrame = false;
bool Input::pointerReleasedThisFrame = false;
float Input::scrollDelta = 0;
std::vector<Touch> Input::touches;
Vector3 Input::acceleration{0, 0, 0};

bool Input::GetKey(KeyCode k) { return g_down[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return g_pressed[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return g_released[static_cast<size_t>(k)]; }

int Input::scancodePressedThisFrame = 0;
int Input::padControlPressedThisFrame = -1;

int Input::ScancodeOf(KeyCode k) {
    // Both enums list A to Z consecutively: KeyCode::C is two past A and gives SDL_SCANCODE_A + 2.
    if (k >= KeyCode::A && k <= KeyCode::Z) return SDL_SCANCODE_A + (static_cast<int>(k) - static_cast<int>(KeyCode::A));
    // SDL numbers the 0 key after 9 while KeyCode has Alpha0 before Alpha1, so 0 stays out of this
    // run and has its own case.
    if (k >= KeyCode::Alpha1 && k <= KeyCode::Alpha9)
        return SDL_SCANCODE_1 + (static_cast<int>(k) - static_cast<int>(KeyCode::Alpha1));
    switch (k) {
        case KeyCode::Alpha0: return SDL_SCANCODE_0;
        case KeyCode::Escape: return SDL_SCANCODE_ESCAPE;
        case KeyCode::Return: return SDL_SCANCODE_RETURN;
        case KeyCode::Space: return SDL_SCANCODE_SPACE;
        case KeyCode::Tab: return SDL_SCANCODE_TAB;
        case KeyCode::Backspace: return SDL_SCANCODE_BACKSPACE;
        case KeyCode::Up: return SDL_SCANCODE_UP;
        case KeyCode::Down: return SDL_SCANCODE_DOWN;
        case KeyCode::Left: return SDL_SCANCODE_LEFT;
        case KeyCode::Right: return SDL_SCANCODE_RIGHT;
        case KeyCode::LeftShift: return SDL_SCANCODE_LSHIFT;
        case KeyCode::RightShift: return SDL_SCANCODE_RSHIFT;
        case KeyCode::LeftControl: return SDL_SCANCODE_LCTRL;
        case KeyCode::RightControl: return SDL_SCANCODE_RCTRL;
        case KeyCode::F1: return SDL_SCANCODE_F1;
        case KeyCode::F2: return SDL_SCANCODE_F2;
        case KeyCode::F3: return SDL_SCANCODE_F3;
        case KeyCode::F4: return SDL_SCANCODE_F4;
        // 0 is SDL's unknown scancode; callers take it as no place on the keyboard.
        default: return 0;
    }
}

bool Input::GetScancode(int sc) { return sc > 0 && sc < SDL_NUM_SCANCODES && g_scancodes[static_cast<size_t>(sc)]; }
bool Input::GetScancodeDown(int sc) {
    return sc > 0 && sc < SDL_NUM_SCANCODES && g_scancodesPressed[static_cast<size_t>(sc)];
}

void Input::SetScancode(int sc, bool down) {
    if (sc <= 0 || sc >= SDL_NUM_SCANCODES) return;
    // Only a change from up to down is a press, so a repeated down leaves the edge and the
    // remapping value alone.
    if (down && !g_scancodes[static_cast<size_t>(sc)]) {
        scancodePressedThisFrame = sc;
        g_scancodesPressed[static_cast<size_t>(sc)] = true;
    }
    // A release clears just the held state; the press edge stays readable until EndFrame.
    g_scancodes[static_cast<size_t>(sc)] = down;
}

void Input::SetKey(KeyCode k, bool down, bool positionToo) {
    // Done before the early return below, so the scancode is written even when the KeyCode already
    // has the wanted state.
    if (int sc = ScancodeOf(k); sc && positionToo) SetScancode(sc, down);
    auto i = static_cast<size_t>(k);
    // Without this, setting a held key down again would report a second press.
    if (g_down[i] == down) return;
    g_down[i] = down;
    (down ? g_pressed : g_released)[i] = true;
}

void Input::ConsumeKey(KeyCode k) {
    auto i = static_cast<size_t>(k);
    g_pressed[i] = false;
    // The real release later finds the key already up in SetKey, so GetKeyUp does not report it.
    g_down[i] = false;
    if (int sc = ScancodeOf(k)) g_scancodes[static_cast<size_t>(sc)] = false;
    if (scancodePressedThisFrame == ScancodeOf(k)) scancodePressedThisFrame = 0;
}

bool Input::GetUIActionDown(UIAction a) { return g_uiActions[static_cast<size_t>(a)]; }
void Input::PressUIAction(UIAction a) { g_uiActions[static_cast<size_t>(a)] = true; }

float Input::GetAxis(DriveAxis a) {
    auto i = static_cast<size_t>(a);
    // Clamped again after adding: throttle 0.7 held and 0.6 from a device give 1, while steer 0.5
    // and -0.8 give -0.3.
    return ClampAxis(a, g_axes[i] + g_deviceAxes[i]);
}

void Input::SetAxis(DriveAxis a, float value) { g_axes[static_cast<size_t>(a)] = ClampAxis(a, value); }

float Input::GetHeldAxis(DriveAxis a) { return g_axes[static_cast<size_t>(a)]; }
float Input::GetDeviceAxis(DriveAxis a) { return g_deviceAxes[static_cast<size_t>(a)]; }
void Input::SetDeviceAxis(DriveAxis a, float value) { g_deviceAxes[static_cast<size_t>(a)] = ClampAxis(a, value); }

bool Input::GetButtonDown(DriveButton b) { return g_buttons[static_cast<size_t>(b)]; }
void Input::PressButton(DriveButton b) { g_buttons[static_cast<size_t>(b)] = true; }

KeyCode Input::KeyFromName(const std::string& name) {
    // Compares without regard to case. The casts matter because tolower is undefined for negative
    // char values.
    auto eq = [](const std::string& a, const char* b) {
        std::string bb(b);
        if (a.size() != bb.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bb[i])))
                return false;
        return true;
    };
    // Index 0 is None, which is also the answer for an unknown name, so it needs no compare.
    for (size_t i = 1; i < kKeys; ++i)
        if (eq(name, kNames[i])) return static_cast<KeyCode>(i);
    // Aliases accepted on input only; KeyName returns the names in the table.
    if (eq(name, "Back")) return KeyCode::Escape;
    if (eq(name, "Enter")) return KeyCode::Return;
    return KeyCode::None;
}

const char* Input::KeyName(KeyCode k) { return kNames[static_cast<size_t>(k)]; }

// Case matters here, unlike in KeyFromName, and out is left untouched for an unknown name.
bool Input::AxisFromName(const std::string& name, DriveAxis& out) {
    if (name == "throttle") out = DriveAxis::Throttle;
    else if (name == "brake") out = DriveAxis::Brake;
    else if (name == "steer") out = DriveAxis::Steer;
    else if (name == "handbrake") out = DriveAxis::Handbrake;
    else return false;
    return true;
}

// Held keys, held axes, the pointer position and the touches carry over. It has to run after the
// game has read the frame, or presses would be lost unseen.
void Input::EndFrame() {
    g_pressed.fill(false);
    g_released.fill(false);
    g_scancodesPressed.fill(false);
    g_buttons.fill(false);
    g_uiActions.fill(false);
    scancodePressedThisFrame = 0;
    padControlPressedThisFrame = -1;
    g_deviceAxes.fill(0.0f);
    pointerPressedThisFrame = false;
    pointerReleasedThisFrame = false;
    scrollDelta = 0;
}

void Input::Reset() {
    g_down.fill(false);
    g_scancodes.fill(false);
    g_scancodesPressed.fill(false);
    g_axes.fill(0.0f);
    // Clears the remaining edges, g_pressed and g_released among them, and the device axes.
    EndFrame();
    pointerDown = false;
    touches.clear();
    acceleration = Vector3(0);
}
