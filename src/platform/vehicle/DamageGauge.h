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
    // The texts, in the player's language ("{percent}" is the damage level).
    std::string repairText = "Repair", repairDamagedText = "Repair {percent}%", warningTemplate = "Damaged {percent}%";

    std::string RepairLabel(int percent) const {
        return percent > 0 ? Fill(repairDamagedText, percent) : repairText;
    }
    std::string WarningLabel(int percent) const { return Fill(warningTemplate, percent); }

private:
    static std::string Fill(std::string text, int percent) {
        const size_t at = text.find("{percent}");
        if (at != std::string::npos) text.replace(at, 9, std::to_string(percent));
        return text;
    }

public:

protected:
    void LateUpdate() override;

private:
    int m_shown = -1;
};
