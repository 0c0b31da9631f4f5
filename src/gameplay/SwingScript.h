#pragma once
// The trigger of a swinging obstacle: it swings while the player is near.
#include "engine/core/Component.h"

class SwingScript : public Component {
protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};
