#pragma once
// Which key and which pad control does each driving action. Keys are bound
// by position (SDL scancodes), so the default W/A/S/D lie under the same
// fingers on an AZERTY keyboard; the arrow keys always drive as well, and
// the left stick always steers. Kept in the integer preferences
// "Key.ACTION" (a scancode) and "Pad.ACTION" (a pad control, below).
#include <string>

// From ShiftUp on, an action fires once per press (a DriveButton of the
// same name); the last ones do what the driving screen's buttons do.
enum class DriveAction {
    Throttle, Brake, SteerLeft, SteerRight, Handbrake,
    ShiftUp, ShiftDown, Camera, Respawn, Repair, Skip, AddTime, ABS, ESC, Handling, Nitro,
    Count
};
inline constexpr DriveAction kFirstPressAction = DriveAction::ShiftUp;

// A pad control: 0..20 are SDL game-controller buttons; these two are the triggers.
inline constexpr int kPadLeftTrigger = 100;
inline constexpr int kPadRightTrigger = 101;

class InputBindings {
public:
    static int Key(DriveAction a);
    static int Pad(DriveAction a);
    // Rebinds and saves. A key or pad control already bound to another
    // action is swapped onto that action, so no two actions share one.
    static void SetKey(DriveAction a, int scancode);
    static void SetPad(DriveAction a, int control);
    static void ResetToDefaults();  // and saves
    static int DefaultKey(DriveAction a);
    static int DefaultPad(DriveAction a);

    // Reads the preferences (a value that is no key or control is replaced
    // by the default, and logged).
    static void Load();
    // The defaults in memory only, no preferences read or written (tests and
    // InputDevices::Reset).
    static void UseDefaults();

    static const char* ActionName(DriveAction a);  // "Throttle", ...
    static bool ActionFromName(const std::string& name, DriveAction& out);
    static std::string KeyName(int scancode);      // the label on the key in this layout
    static std::string PadName(int control);       // "A", "RB", "Right trigger"
    static bool ValidKey(int scancode);
    static bool ValidPad(int control);
};
