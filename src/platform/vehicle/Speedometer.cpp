#include "platform/vehicle/Speedometer.h"

#include <cmath>

#include "engine/ui/UI.h"
#include "platform/vehicle/VehicleController.h"

void Speedometer::LateUpdate() {
    const bool miles = inMiles && inMiles();
    if (static_cast<int>(miles) != m_shownMiles) {
        if (unitText) unitText->text = miles ? milesLabel : kmLabel;
        m_shownMiles = miles;
        m_shownSpeed = -1;  // the figure changes with the unit
    }
    VehicleController* vc = car ? car() : nullptr;
    if (!vc) {
        if (!m_blank) {
            if (speedText) speedText->text.clear();
            if (gearText) gearText->text.clear();
            m_blank = true;
            m_shownSpeed = -1;
        }
        return;
    }
    // Texts change only when the shown figure does: a new string every
    // frame would re-lay the label out for nothing.
    int speed = static_cast<int>(std::lround(miles ? vc->Speed * kMilesPerKm : vc->Speed));
    if (m_blank || speed != m_shownSpeed) {
        if (speedText) speedText->text = std::to_string(speed);
        m_shownSpeed = speed;
    }
    if (m_blank || vc->gear() != m_shownGear) {
        if (gearText) gearText->text = GearLabel(vc->gear());
        m_shownGear = vc->gear();
    }
    m_blank = false;
}
