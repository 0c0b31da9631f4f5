#pragma once
// A computer driver: follows its waypoint route from WaypointIndex, or drives
// at ChaseTarget when that is set.
#include <vector>

#include "engine/core/Component.h"

class AiVehicleController : public Component {
public:
    // Write 0 to restart the route from its first point.
    int WaypointIndex = 0;
    // When set, the AI drives at this object instead of following its route.
    GameObject* ChaseTarget = nullptr;
    // The route, in order; a closed route loops.
    std::vector<Transform*> waypoints;
    bool loop = true;
};
