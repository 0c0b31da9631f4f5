#pragma once
// Ties the input mapper's steering mode to the vehicle settings, so that the
// pause menu's steering switch changes how steering is read. The engine's
// input layer cannot see the vehicle package, hence this small bridge.
#include "engine/input/InputDevices.h"

class DriveInputBinding {
public:
    // Tilt wins over the wheel should both be set (they should not be).
    static SteerMode SteerModeFromSettings();
    // Installs the bridge; call once at start-up (window and headless alike).
    static void Install();
};
