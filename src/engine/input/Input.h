#pragma once
// Input state for one frame: keys (with the Android back key as Escape),
// driving axes and buttons, pointer and touches. Devices (keyboard, game
// controller, touch, scripts) write into it; the game reads it.
#include <string>
#include <vector>

#include "engine/core/Math.h"

enum class KeyCode {
    None, Escape, Return, Space, Tab, Backspace,
    Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftShift, RightShift, LeftControl, RightControl, F1, F2, F3, F4,
    Count
};

enum class DriveAxis { Throttle, Brake, Steer, Handbrake, Count };
// One-shot driving actions, in the order of DriveAction from ShiftUp.
enum class DriveButton { ShiftUp, ShiftDown, Camera, Respawn, Repair, Skip, AddTime, ABS, ESC, Handling, Nitro, Count };
// Menu moves from a device without keys (a game controller's D-pad and A);
// the keyboard's arrows and Enter are read as keys.
enum class UIAction { Up, Down, Left, Right, Submit, Count };

struct Touch {
    int id = 0;
    Vector2 position{0, 0};  // screen pixels, origin top-left
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
    // The finger SDL also reports as the mouse: the first one down while no
    // other was, until it lifts. The UI takes it as the pointer.
    bool pointer = false;
};

class Input {
public:
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);  // pressed this frame
    static bool GetKeyUp(KeyCode k);    // released this frame
    // positionToo: also the scancode of the key's US place (scripts); the
    // keyboard sets its real scancode itself.
    static void SetKey(KeyCode k, bool down, bool positionToo = true);
    // Someone acted on this press: nobody else sees it, and the key reads as
    // up until it is pressed again.
    static void ConsumeKey(KeyCode k);

    static bool GetUIActionDown(UIAction a);  // this frame
    static void PressUIAction(UIAction a);

    // Keys by position (SDL scancodes): what the driving bindings read, so
    // W/A/S/D sit under the same fingers on any layout. SetKey also sets the
    // scancode of that key's place on a US keyboard (scripts press keys).
    static bool GetScancode(int scancode);
    // Pressed this frame, also when it was let go again within the frame.
    static bool GetScancodeDown(int scancode);
    static void SetScancode(int scancode, bool down);
    // The scancode pressed most recently this frame (0: none), for remapping.
    static int scancodePressedThisFrame;
    static int ScancodeOf(KeyCode k);
    // The game-controller control (InputBindings' numbering) pressed this
    // frame, -1 for none; for remapping.
    static int padControlPressedThisFrame;

    // Driving axes: throttle, brake, handbrake 0..1; steer -1..1. A held
    // value (SetAxis) stays until changed; device values add for the frame.
    static float GetAxis(DriveAxis a);
    static void SetAxis(DriveAxis a, float value);
    // The two parts of GetAxis: the held value and this frame's device value.
    // Devices write theirs every frame (InputDevices::BeginFrame); it is
    // cleared at the end of the frame, so a device never overwrites a held one.
    static float GetHeldAxis(DriveAxis a);
    static float GetDeviceAxis(DriveAxis a);
    static void SetDeviceAxis(DriveAxis a, float value);
    static bool GetButtonDown(DriveButton b);
    static void PressButton(DriveButton b);

    // Pointer (mouse or first touch), screen pixels.
    static Vector2 pointerPosition;
    static bool pointerDown;
    static bool pointerPressedThisFrame;
    static bool pointerReleasedThisFrame;
    static float scrollDelta;
    static std::vector<Touch> touches;
    // Device tilt (accelerometer), x is left-right in g; zero where absent.
    static Vector3 acceleration;

    static KeyCode KeyFromName(const std::string& name);  // "Escape", "A", "Up" ...
    static const char* KeyName(KeyCode k);
    static bool AxisFromName(const std::string& name, DriveAxis& out);

    static void EndFrame();  // clears this frame's edges
    static void Reset();
};
