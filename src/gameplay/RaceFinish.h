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
    // A car has crossed since the line was last shown: the race is decided.
    bool decided() const { return m_decided; }

protected:
    void OnEnable() override { m_decided = false; }
    void OnTriggerEnter(Collider& other) override;

private:
    void StopPlayerCar();
    // Only the first car across counts: the loser arriving after a win
    // must not report a loss on top of it (nor a late winner a win).
    bool m_decided = false;
};
