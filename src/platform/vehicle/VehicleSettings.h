#pragma once
// Handling and driver-aid settings shared by every car: one global instance.
// A change holds for every car until changed again.
enum class Handling { Custom, Drift };

class VehicleSettings {
public:
    static VehicleSettings& Instance() {
        static VehicleSettings s;
        return s;
    }
    Handling HandlingProfile = Handling::Custom;
    // Both false: on-screen steer buttons; at most one true.
    bool SteerByTilt = false;
    bool SteerByWheel = false;
    bool AutomaticGear = true;

    void Reset() { *this = VehicleSettings(); }
};
