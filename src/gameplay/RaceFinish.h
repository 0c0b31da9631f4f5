#pragma once
// The finish line of a race level: whichever car reaches it first decides
// the race, and the player's car stops there either way.
#include "engine/core/Component.h"

class GamePlayWork;

class RaceFinish : public Component {
public:
    GamePlayWork* GP = nullptr;

    // What the trigger hook does for an object of the given tag.
    void Entered(GameObject* other);

protected:
    void OnTriggerEnter(Collider& other) override;

private:
    void StopPlayerCar();
};
