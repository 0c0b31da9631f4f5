/*
 * Reduces two settings flags to one steering mode; the input layer gets the function, not a value,
 * so each call reads the current settings.
 */
#include "platform/input/DriveInputBinding.h"

#include "platform/vehicle/VehicleSettings.h"

SteerMode DriveInputBinding::SteerModeFromSettings() {
    const auto& s = VehicleSettings::Instance();
    if (s.SteerByTilt) return SteerMode::Tilt;
    if (s.SteerByWheel) return SteerMode::Wheel;
    return SteerMode::Buttons;
}

void DriveInputBinding::Install() { InputDevices::steerModeSource = &DriveInputBinding::SteerModeFromSettings; }
