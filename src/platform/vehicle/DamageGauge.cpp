/*
 * Polls the car each frame and touches the repair label and warning only when the rounded damage
 * changes; no car counts as 0.
 */
#include "platform/vehicle/DamageGauge.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "platform/vehicle/VehicleController.h"

void DamageGauge::LateUpdate() {
    VehicleController* vc = car ? car() : nullptr;
    const int percent = vc ? static_cast<int>(std::lround(vc->damage())) : 0;
    // m_shown starts at -1, so even an undamaged car gets its label on the first frame.
    if (percent == m_shown) return;
    m_shown = percent;
    if (repairLabel) repairLabel->text = RepairLabel(percent);
    const bool warn = vc && vc->damage() >= warnFrom;
    if (warning && warning->activeSelf() != warn) warning->SetActive(warn);
    if (warningText) warningText->text = WarningLabel(percent);
}
