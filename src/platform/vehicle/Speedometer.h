#pragma once
// The dashboard read-out of a car: its speed in whole km/h, or mph while
// the player's units are miles, and its gear ("R" in reverse). The car and
// the units are asked for each frame, since the player may change either;
// with no car the read-out is blank.
#include <functional>
#include <string>

#include "engine/core/Component.h"

class Text;
class VehicleController;

class Speedometer : public Component {
public:
    std::function<VehicleController*()> car;
    Text* speedText = nullptr;
    Text* gearText = nullptr;
    // Miles when this says so; the unit label then reads milesLabel.
    std::function<bool()> inMiles;
    Text* unitText = nullptr;
    std::string kmLabel = "km/h", milesLabel = "mph";
    static constexpr float kMilesPerKm = 0.621371f;

    static std::string GearLabel(int gear) { return gear < 0 ? "R" : std::to_string(gear); }

protected:
    void LateUpdate() override;

private:
    int m_shownSpeed = -1, m_shownGear = 0;
    bool m_blank = true;
    int m_shownMiles = -1;  // -1 before the first frame
};
