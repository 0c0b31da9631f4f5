#pragma once
// A trigger volume that tells its listeners when the player's car drives in
// (the tutorial markers of the first level acknowledge their messages so).
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class PlayerTrigger : public Component {
public:
    Event<> onPlayerEnter;

    void Entered(GameObject* other);

protected:
    void OnTriggerEnter(Collider& other) override;
};
