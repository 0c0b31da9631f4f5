#pragma once
// The gate of a checkpoint marker: passing it advances the route, passing
// the last one ends the level (lost when a drift level's meter is not full).
#include "engine/core/Component.h"

class GamePlayWork;

class CollisionCheck : public Component {
public:
    GamePlayWork* GP = nullptr;

    // What the trigger hook does for an object of the given tag.
    void Entered(GameObject* other);

protected:
    void OnTriggerEnter(Collider& other) override;
};
