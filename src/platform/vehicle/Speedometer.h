#pragma once
// The dashboard read-out of a car: its speed in whole km/h and its gear
// ("R" in reverse). The car is asked for each frame, since the player may
// change cars; with none the read-out is blank.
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

    static std::string GearLabel(int gear) { return gear < 0 ? "R" : std::to_string(gear); }

protected:
    void LateUpdate() override;

private:
    int m_shownSpeed = -1, m_shownGear = 0;
    bool m_blank = true;
};
