#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
std::array<bool, kKeys> g_down{}, g_pressed{}, g_released{};
std::array<float, static_cast<size_t>(DriveAxis::Count)> g_axes{}, g_deviceAxes{};

float ClampAxis(DriveAxis a, float v) { return std::clamp(v, a == DriveAxis::Steer ? -1.0f : 0.0f, 1.0f); }
std::array<bool, static_cast<size_t>(DriveButton::Count)> g_buttons{};
std::array<bool, static_cast<size_t>(UIAction::Count)> g_uiActions{};

const char* const kNames[] = {
    "None", "Escape", "Return", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "F1", "F2", "F3", "F4"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kKeys);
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

void Input::SetKey(KeyCode k, bool down) {
    auto i = static_cast<size_t>(k);
    if (g_down[i] == down) return;
    g_down[i] = down;
    (down ? g_pressed : g_released)[i] = true;
}

void Input::ConsumeKey(KeyCode k) {
    auto i = static_cast<size_t>(k);
    g_pressed[i] = false;
    g_down[i] = false;
}

bool Input::GetUIActionDown(UIAction a) { return g_uiActions[static_cast<size_t>(a)]; }
void Input::PressUIAction(UIAction a) { g_uiActions[static_cast<size_t>(a)] = true; }

float Input::GetAxis(DriveAxis a) {
    auto i = static_cast<size_t>(a);
    return ClampAxis(a, g_axes[i] + g_deviceAxes[i]);
}

void Input::SetAxis(DriveAxis a, float value) { g_axes[static_cast<size_t>(a)] = ClampAxis(a, value); }

float Input::GetHeldAxis(DriveAxis a) { return g_axes[static_cast<size_t>(a)]; }
float Input::GetDeviceAxis(DriveAxis a) { return g_deviceAxes[static_cast<size_t>(a)]; }
void Input::SetDeviceAxis(DriveAxis a, float value) { g_deviceAxes[static_cast<size_t>(a)] = ClampAxis(a, value); }

bool Input::GetButtonDown(DriveButton b) { return g_buttons[static_cast<size_t>(b)]; }
void Input::PressButton(DriveButton b) { g_buttons[static_cast<size_t>(b)] = true; }

KeyCode Input::KeyFromName(const std::string& name) {
    auto eq = [](const std::string& a, const char* b) {
        std::string bb(b);
        if (a.size() != bb.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bb[i])))
                return false;
        return true;
    };
    for (size_t i = 1; i < kKeys; ++i)
        if (eq(name, kNames[i])) return static_cast<KeyCode>(i);
    if (eq(name, "Back")) return KeyCode::Escape;
    if (eq(name, "Enter")) return KeyCode::Return;
    return KeyCode::None;
}

const char* Input::KeyName(KeyCode k) { return kNames[static_cast<size_t>(k)]; }

bool Input::AxisFromName(const std::string& name, DriveAxis& out) {
    if (name == "throttle") out = DriveAxis::Throttle;
    else if (name == "brake") out = DriveAxis::Brake;
    else if (name == "steer") out = DriveAxis::Steer;
    else if (name == "handbrake") out = DriveAxis::Handbrake;
    else return false;
    return true;
}

void Input::EndFrame() {
    g_pressed.fill(false);
    g_released.fill(false);
    g_buttons.fill(false);
    g_uiActions.fill(false);
    g_deviceAxes.fill(0.0f);
    pointerPressedThisFrame = false;
    pointerReleasedThisFrame = false;
    scrollDelta = 0;
}

void Input::Reset() {
    g_down.fill(false);
    g_axes.fill(0.0f);
    EndFrame();
    pointerDown = false;
    touches.clear();
    acceleration = Vector3(0);
}
