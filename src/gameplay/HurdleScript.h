#pragma once
// The trigger in front of an animated hurdle: the hurdle moves while the
// player is in front of it and stops where it is when the player has gone.
#include "engine/core/Component.h"

class HurdleScript : public Component {
protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};
