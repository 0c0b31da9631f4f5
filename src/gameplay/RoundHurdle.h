#pragma once
// The trigger of a rotating hurdle: it turns while the player is near and
// comes to rest when the player has gone (its controller stays on).
#include "engine/core/Component.h"

class RoundHurdle : public Component {
protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};
