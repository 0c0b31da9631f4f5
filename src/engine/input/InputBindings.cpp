/*
 * Maps driving actions to one scancode and one pad control each, held in a single State that is
 * filled from the preferences on first use. Key, Pad and the setters go through EnsureLoaded;
 * UseDefaults and ResetToDefaults fill the tables themselves and mark them loaded. The setters
 * write to the preferences at once and swap values with an action that already had the new one.
 * Actions index the tables directly, so each table has to follow the DriveAction order.
 */
#include "engine/input/InputBindings.h"

#include <SDL.h>

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace {
constexpr size_t kCount = static_cast<size_t>(DriveAction::Count);
// These names also form the preference keys, so renaming one loses what was saved under the old
// name.
const char* const kNames[kCount] = {"Throttle", "Brake", "SteerLeft", "SteerRight", "Handbrake",
                                    "ShiftUp",  "ShiftDown", "Camera", "Respawn", "Repair",
                                    "Skip",     "AddTime", "ABS",     "ESC",     "Handling", "Nitro"};
// Same order as kNames: the fifth entry, Space, is Handbrake and the sixth, E, is ShiftUp.
constexpr int kDefaultKeys[kCount] = {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D,
                                      SDL_SCANCODE_SPACE, SDL_SCANCODE_E, SDL_SCANCODE_Q, SDL_SCANCODE_C,
                                      SDL_SCANCODE_R, SDL_SCANCODE_F, SDL_SCANCODE_N, SDL_SCANCODE_T,
                                      SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_G, SDL_SCANCODE_B};
// The trigger values lie outside SDL's button numbers, so one int can hold either kind of control.
constexpr int kDefaultPads[kCount] = {kPadRightTrigger,
                                      kPadLeftTrigger,
                                      SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                      SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                      SDL_CONTROLLER_BUTTON_A,
                                      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                      SDL_CONTROLLER_BUTTON_Y,
                                      SDL_CONTROLLER_BUTTON_X,
                                      SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                      // A standard pad has fewer free buttons than there are
                                      // actions: the last two go to the extra ones where a pad
                                      // has them, and the settings screen moves them elsewhere.
                                      SDL_CONTROLLER_BUTTON_PADDLE1,
                                      SDL_CONTROLLER_BUTTON_DPAD_UP,
                                      SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                      SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                      SDL_CONTROLLER_BUTTON_MISC1,
                                      SDL_CONTROLLER_BUTTON_PADDLE2};

struct State {
    bool loaded = false;
    std::array<int, kCount> keys{}, pads{};
};
// A function-local static is built on first use, so it is ready even for a call made during static
// initialization.
State& S() {
    static State s;
    return s;
}
size_t I(DriveAction a) { return static_cast<size_t>(a); }

void EnsureLoaded() {
    if (!S().loaded) InputBindings::Load();
}

std::string KeyPref(size_t i) { return std::string("Key.") + kNames[i]; }
std::string PadPref(size_t i) { return std::string("Pad.") + kNames[i]; }
}  // namespace

// The range test relies on SDL numbering the arrows consecutively as Right, Left, Down, Up.
bool InputBindings::ValidKey(int sc) {
    // Escape stays the back key and the arrows always drive: neither is bound.
    return sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES && sc != SDL_SCANCODE_ESCAPE &&
           !(sc >= SDL_SCANCODE_RIGHT && sc <= SDL_SCANCODE_UP);
}

bool InputBindings::ValidPad(int c) {
    // B, Back and Start stay the pad's back key.
    if (c == kPadLeftTrigger || c == kPadRightTrigger) return true;
    // Also turns away -1, which Pad gives for Count.
    return c >= 0 && c < SDL_CONTROLLER_BUTTON_MAX && c != SDL_CONTROLLER_BUTTON_B && c != SDL_CONTROLLER_BUTTON_BACK &&
           c != SDL_CONTROLLER_BUTTON_START;
}

void InputBindings::Load() {
    State& s = S();
    // Set whatever the loop finds: an unusable value is replaced below, not read again later.
    s.loaded = true;
    for (size_t i = 0; i < kCount; ++i) {
        int k = Prefs::GetInt(KeyPref(i), kDefaultKeys[i]);
        // The replacement is made in memory only; the preference keeps its value until a setter or
        // ResetToDefaults writes it.
        if (!ValidKey(k)) {
            Log::Warning("Settings: " + KeyPref(i) + " = " + std::to_string(k) + " is not a key; using the default");
            k = kDefaultKeys[i];
        }
        int p = Prefs::GetInt(PadPref(i), kDefaultPads[i]);
        if (!ValidPad(p)) {
            Log::Warning("Settings: " + PadPref(i) + " = " + std::to_string(p) +
                         " is not a game controller button; using the default");
            p = kDefaultPads[i];
        }
        s.keys[i] = k;
        s.pads[i] = p;
    }
}

int InputBindings::Key(DriveAction a) {
    EnsureLoaded();
    // Count has no table entry. Its 0 is SDL's unknown scancode, which Input::GetScancode reads as
    // not pressed.
    return a == DriveAction::Count ? 0 : S().keys[I(a)];
}

int InputBindings::Pad(DriveAction a) {
    EnsureLoaded();
    // -1 matches no button and no trigger, so a pad reports 0 for it.
    return a == DriveAction::Count ? -1 : S().pads[I(a)];
}

int InputBindings::DefaultKey(DriveAction a) { return a == DriveAction::Count ? 0 : kDefaultKeys[I(a)]; }
int InputBindings::DefaultPad(DriveAction a) { return a == DriveAction::Count ? -1 : kDefaultPads[I(a)]; }

void InputBindings::SetKey(DriveAction a, int sc) {
    EnsureLoaded();
    // A refused key leaves the old binding and its preference as they were.
    if (a == DriveAction::Count || !ValidKey(sc)) return;
    auto& keys = S().keys;
    for (size_t i = 0; i < kCount; ++i)
        if (i != I(a) && keys[i] == sc) {
            // Runs before this action's own entry changes, so keys[I(a)] is still its old key.
            // With the defaults, binding Brake to W gives Throttle S and Brake W.
            keys[i] = keys[I(a)];
            Prefs::SetInt(KeyPref(i), keys[i]);
        }
    keys[I(a)] = sc;
    Prefs::SetInt(KeyPref(I(a)), sc);
}

void InputBindings::SetPad(DriveAction a, int c) {
    EnsureLoaded();
    if (a == DriveAction::Count || !ValidPad(c)) return;
    auto& pads = S().pads;
    for (size_t i = 0; i < kCount; ++i)
        if (i != I(a) && pads[i] == c) {
            // The same swap: with the defaults, giving ShiftUp the Y button moves the right
            // shoulder button to Camera.
            pads[i] = pads[I(a)];
            Prefs::SetInt(PadPref(i), pads[i]);
        }
    pads[I(a)] = c;
    Prefs::SetInt(PadPref(I(a)), c);
}

void InputBindings::UseDefaults() {
    for (size_t i = 0; i < kCount; ++i) {
        S().keys[i] = kDefaultKeys[i];
        S().pads[i] = kDefaultPads[i];
    }
    // Keeps the next Key or Pad call from loading the preferences over the defaults.
    S().loaded = true;
}

void InputBindings::ResetToDefaults() {
    for (size_t i = 0; i < kCount; ++i) {
        S().keys[i] = kDefaultKeys[i];
        S().pads[i] = kDefaultPads[i];
        Prefs::SetInt(KeyPref(i), kDefaultKeys[i]);
        Prefs::SetInt(PadPref(i), kDefaultPads[i]);
    }
    // No load is needed before this, since every entry has just been overwritten, in memory and in
    // the preferences.
    S().loaded = true;
}

const char* InputBindings::ActionName(DriveAction a) { return a == DriveAction::Count ? "" : kNames[I(a)]; }

// Exact match, case included; out is untouched when nothing matches.
bool InputBindings::ActionFromName(const std::string& name, DriveAction& out) {
    for (size_t i = 0; i < kCount; ++i)
        if (name == kNames[i]) {
            out = static_cast<DriveAction>(i);
            return true;
        }
    return false;
}

std::string InputBindings::KeyName(int sc) {
    // Escape cannot be bound but still has a label to show. The arrows and numbers out of range
    // give the question mark.
    if (!ValidKey(sc) && sc != SDL_SCANCODE_ESCAPE) return "?";
    // The key's label in the player's layout: the W place reads "Z" on AZERTY.
    SDL_Keycode k = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
    // A place that the layout maps to no key code falls back to SDL's name for the place itself.
    const char* name = k != SDLK_UNKNOWN ? SDL_GetKeyName(k) : SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
    // SDL returns an empty string for a key without a name, so testing for null alone would show a
    // blank label.
    return name && *name ? name : "?";
}

std::string InputBindings::PadName(int c) {
    switch (c) {
        case kPadLeftTrigger: return "Left trigger";
        case kPadRightTrigger: return "Right trigger";
        case SDL_CONTROLLER_BUTTON_A: return "A";
        case SDL_CONTROLLER_BUTTON_B: return "B";
        case SDL_CONTROLLER_BUTTON_X: return "X";
        case SDL_CONTROLLER_BUTTON_Y: return "Y";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LB";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RB";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "Left stick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "Right stick";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "D-pad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "D-pad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "D-pad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "D-pad right";
        case SDL_CONTROLLER_BUTTON_MISC1: return "Share";
        case SDL_CONTROLLER_BUTTON_PADDLE1: return "Paddle 1";
        case SDL_CONTROLLER_BUTTON_PADDLE2: return "Paddle 2";
        case SDL_CONTROLLER_BUTTON_PADDLE3: return "Paddle 3";
        case SDL_CONTROLLER_BUTTON_PADDLE4: return "Paddle 4";
        // Valid buttons without a name above show their number: the guide button, 5 in SDL, reads
        // Button 5.
        default: return ValidPad(c) ? "Button " + std::to_string(c) : "?";
    }
}
