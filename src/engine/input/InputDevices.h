#pragma once
// The input devices of a run and how they map to driving: keyboard, SDL game
// controllers (hot-plugged), touch, the on-screen pedals and steering wheel,
// and the accelerometer. The window's event pump hands every SDL event to
// HandleSdlEvent; BeginFrame (the engine's beginFrame hook) turns the device
// state into this frame's device axes and buttons. Held axes (scripts) are
// never touched: device values add to them for the frame only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input/Input.h"

union SDL_Event;
// A rectangle in canvas units, origin bottom-left.
struct Rect2 {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vector2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};
class OnScreenControl;

// How steering is read on a touch screen. Keyboard and game controller steer
// in every mode; the mode picks between the on-screen steer buttons, the
// device's tilt and the on-screen wheel.
enum class SteerMode { Buttons, Tilt, Wheel };

class InputDevices {
public:
    // Opens the game-controller and sensor subsystems and the devices already
    // present. Needs SDL; headless runs skip it and still get keyboard mapping.
    static void Init();
    static void Shutdown();

    // Keyboard, mouse, touch, controller and sensor events; others are ignored.
    static void HandleSdlEvent(const SDL_Event& event);
    // A finger put down, moved or lifted at a screen point (pixels, origin
    // top-left): what SDL's touch events and the scripts' touches report.
    enum class FingerEvent { Down, Move, Up };
    static void Finger(int id, FingerEvent event, Vector2 pixels);
    // A finger has touched the screen in this run: the game is played on a
    // touch screen (a phone, a tablet, a laptop's), so it shows the touch controls.
    static bool touchScreenInUse();
    // Computes this frame's driving axes and buttons. Call once per frame
    // before the game runs (Engine::beginFrame).
    static void BeginFrame();

    // The steering mode. The platform layer supplies it (from the vehicle
    // settings) through steerModeSource; without a source, steerMode holds.
    static SteerMode steerMode;
    static std::function<SteerMode()> steerModeSource;
    static SteerMode CurrentSteerMode();

    // Tuning of the mapping.
    static float keySteerRate;      // steer units per second towards a held key
    static float keySteerReturn;    // steer units per second back to centre
    static float stickDeadZone;     // of the full stick range
    static float triggerDeadZone;
    static float tiltFullLock;      // sideways tilt (g) that gives full steer
    static float tiltDeadZone;      // g

    static int connectedControllers();
    static KeyCode KeyFromSdl(int32_t sdlKeycode);

    // Back to start-up state: no controllers, no smoothing, default tuning.
    static void Reset();

    // On-screen controls register themselves while enabled.
    static void Register(OnScreenControl* control);
    static void Unregister(OnScreenControl* control);
};
