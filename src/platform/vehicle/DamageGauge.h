#pragma once
// The car's damage on the dashboard: the repair button's label carries the
// damage level ("Repair 45%"), and a warning shows once the car is badly
// hurt (it drives slower then), until it is repaired.
#include <functional>
#include <string>

#include "engine/core/Component.h"

class GameObject;
class Text;
class VehicleController;

class DamageGauge : public Component {
public:
    std::function<VehicleController*()> car;
    Text* repairLabel = nullptr;
    GameObject* warning = nullptr;  // shown from warnFrom on; its text (if any) reads the level
    Text* warningText = nullptr;
    float warnFrom = 25.0f;

    static std::string RepairLabel(int percent) {
        return percent > 0 ? "Repair " + std::to_string(percent) + "%" : "Repair";
    }
    static std::string WarningLabel(int percent) { return "Damaged " + std::to_string(percent) + "%"; }

protected:
    void LateUpdate() override;

private:
    int m_shown = -1;
};
