#pragma once
// A level's checkpoint route. Only one marker shows at a time; the gate on
// it (CollisionCheck) advances `current`. The route registers itself while
// it is enabled, so the level's buttons and the gate find the running one.
#include <vector>

#include "engine/core/Component.h"

class LookAtPlayer;

class CheckPointScript : public Component {
public:
    static CheckPointScript* Instance;

    std::vector<LookAtPlayer*> checkpoints;
    int current = 0;

    // Collects the markers active now, hides all but the first.
    void ActivateCheckPoint();

    int CheckpointCount() const { return static_cast<int>(checkpoints.size()); }
    // Where skip and respawn put the car for checkpoint i: its marker's
    // parent. Null (with an error logged) when i is outside the route.
    GameObject* Anchor(int index) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
