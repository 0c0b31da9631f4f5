// The pause menu's steering switch (the vehicle settings) picks how the input
// mapper reads steering.
#include <gtest/gtest.h>

#include "engine/input/InputDevices.h"
#include "platform/input/DriveInputBinding.h"
#include "platform/vehicle/VehicleSettings.h"

// Installs the binding once, then flips the two steering flags in the shared settings and reads
// the mode back after each change, so the mode has to follow later settings. With both flags on,
// tilt wins over the wheel.
TEST(DriveInputBinding, SteeringModeFollowsTheVehicleSettings) {
    InputDevices::Reset();
    auto& s = VehicleSettings::Instance();
    s.Reset();
    DriveInputBinding::Install();
    struct Case {
        bool tilt, wheel;
        SteerMode mode;
    } cases[] = {{false, false, SteerMode::Buttons},
                 {true, false, SteerMode::Tilt},
                 {false, true, SteerMode::Wheel},
                 {true, true, SteerMode::Tilt}};
    for (const auto& c : cases) {
        s.SteerByTilt = c.tilt;
        s.SteerByWheel = c.wheel;
        EXPECT_EQ(InputDevices::CurrentSteerMode(), c.mode) << c.tilt << c.wheel;
    }
    // The last case left both flags on, so Buttons below shows that the resets took hold.
    s.Reset();
    InputDevices::Reset();
    EXPECT_EQ(InputDevices::CurrentSteerMode(), SteerMode::Buttons);
}
