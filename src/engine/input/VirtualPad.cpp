/*
 * Plays script commands on an SDL virtual joystick. Act looks the control up as a button, then as
 * an axis, checks the value, plugs the pad in through Attach if needed, sets the new state and
 * calls Deliver, so the game has handled the resulting events by the time Act returns. Detach
 * closes and unplugs the pad, and a later Act attaches a new one.
 */
#include "engine/input/VirtualPad.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/input/InputDevices.h"

namespace {
// Null while no pad is plugged in; opened by Attach and closed by Detach.
SDL_Joystick* g_pad = nullptr;

// Hands the controller events SDL made of the virtual pad to the game.
void Deliver() {
    // SDL applies a virtual joystick's new state only when it updates the joysticks, which pumping
    // does; without it there would be no event to fetch.
    SDL_PumpEvents();
    SDL_Event events[64];
    int n;
    // Takes just the joystick and controller range, so key and window events stay queued for the
    // regular event pump. Batches repeat until none is left: 70 events come as 64, then 6.
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE)) > 0)
        for (int i = 0; i < n; ++i) InputDevices::HandleSdlEvent(events[i]);
}

bool Attach(std::string& error) {
    if (g_pad) return true;
    // A script's window never has the focus; its pad must still be heard.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) InputDevices::Init();
    // Checked again because Init may have failed to bring the subsystem up.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        error = std::string("no game controller support: ") + SDL_GetError();
        return false;
    }
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0 || !(g_pad = SDL_JoystickOpen(index))) {
        error = std::string("cannot attach a virtual game controller: ") + SDL_GetError();
        return false;
    }
    Deliver();  // the device-added event opens it as the game's controller
    return true;
}

const std::map<std::string, SDL_GameControllerButton>& Buttons() {
    static const std::map<std::string, SDL_GameControllerButton> m{
        {"a", SDL_CONTROLLER_BUTTON_A},           {"b", SDL_CONTROLLER_BUTTON_B},
        {"x", SDL_CONTROLLER_BUTTON_X},           {"y", SDL_CONTROLLER_BUTTON_Y},
        {"back", SDL_CONTROLLER_BUTTON_BACK},     {"start", SDL_CONTROLLER_BUTTON_START},
        {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {"lb", SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {"rb", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {"leftstick", SDL_CONTROLLER_BUTTON_LEFTSTICK}, {"rightstick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
        {"misc1", SDL_CONTROLLER_BUTTON_MISC1},   {"paddle1", SDL_CONTROLLER_BUTTON_PADDLE1}};
    return m;
}

const std::map<std::string, SDL_GameControllerAxis>& Axes() {
    static const std::map<std::string, SDL_GameControllerAxis> m{{"leftx", SDL_CONTROLLER_AXIS_LEFTX},
                                                                  {"lefty", SDL_CONTROLLER_AXIS_LEFTY},
                                                                  {"lefttrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT},
                                                                  {"righttrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT}};
    return m;
}
}  // namespace

void VirtualPad::Detach() {
    if (!g_pad) return;
    // The instance id must be read while the joystick is open; detaching needs a device index,
    // which is found below by matching this id.
    SDL_JoystickID id = SDL_JoystickInstanceID(g_pad);
    SDL_JoystickClose(g_pad);
    g_pad = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

bool VirtualPad::Act(const std::string& control, const std::string& value, std::string& error) {
    if (auto b = Buttons().find(control); b != Buttons().end()) {
        // Tested before Attach, so a bad value does not plug in a pad.
        if (value != "down" && value != "up") return false;
        if (!Attach(error)) return false;
        SDL_JoystickSetVirtualButton(g_pad, b->second, value == "down" ? 1 : 0);
        Deliver();
        return true;
    }
    if (auto a = Axes().find(control); a != Axes().end()) {
        char* end = nullptr;
        double v = std::strtod(value.c_str(), &end);
        // An empty value or trailing text is refused: "0.5x" leaves end at the x.
        if (value.empty() || *end || v < -1 || v > 1) {
            error = "pad " + control + ": \"" + value + "\" is not a value from -1 to 1";
            return false;
        }
        if (!Attach(error)) return false;
        // Scales to SDL's 16-bit range: 1 gives 32767, and -0.5 gives -16383 after truncation.
        SDL_JoystickSetVirtualAxis(g_pad, a->second, static_cast<Sint16>(std::clamp(v * 32767.0, -32768.0, 32767.0)));
        Deliver();
        return true;
    }
    error = "pad: unknown button or axis \"" + control + "\"";
    return false;
}
