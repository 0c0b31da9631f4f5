#pragma once
// A checkpoint marker: keeps turning to face the player car, so the arrow
// always points the driver through the gate.
#include "engine/core/Component.h"

class LookAtPlayer : public Component {
public:
    float damp = 2.0f;
    bool isCamera = false;
    GameObject* LookAtObject = nullptr;

    // Turns towards the target: at once when isCamera is set, otherwise by
    // damp x frame time of the remaining angle.
    void LookAtCustom(GameObject* target);

protected:
    void Update() override;
};
