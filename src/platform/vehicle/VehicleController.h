#pragma once
// A drivable car. The game reads and writes only the members in the first
// block; the rest is the vehicle package's own (physics, input, damage).
#include "engine/core/Component.h"

class VehicleWheel {
public:
    // True while this wheel touches a surface in the current physics step.
    bool HasGroundContact() const { return m_groundContact; }
    void SetGroundContact(bool contact) { m_groundContact = contact; }  // the package (or a test) sets it

private:
    bool m_groundContact = false;
};

class VehicleController : public Component {
public:
    // --- what the game uses ------------------------------------------------
    // Current speed in km/h, never negative, refreshed every physics step.
    // Writing 0 (with the body's velocity zeroed) stops the car.
    float Speed = 0;
    // false: player input does not drive the car.
    bool ControlsEnabled = true;
    // Set true to undo the body damage; the package clears it when done.
    bool RepairRequested = false;
    // True while the car slides sideways.
    bool IsDrifting = false;
    VehicleWheel FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel;

    bool AllWheelsOffGround() const {
        return !FrontLeftWheel.HasGroundContact() && !FrontRightWheel.HasGroundContact() &&
               !RearLeftWheel.HasGroundContact() && !RearRightWheel.HasGroundContact();
    }
};
