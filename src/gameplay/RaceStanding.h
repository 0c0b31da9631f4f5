#pragma once
// The race's standing on the HUD: "1st" or "2nd" and the gap to the other
// car in metres along the opponent's route (the course both drive).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GamePlayWork;
class Text;

// How far along a route of points a car has come. The nearest segment is
// looked for among the last one and its neighbours, so a car near another
// part of the course (a hairpin's way back) never jumps there; passing the
// last point of a loop onto the first counts a lap.
struct RouteProgress {
    int segment = -1;  // none yet: the nearest of all
    int laps = 0;
    float metres = 0;
    void Advance(const std::vector<Vector3>& route, bool loop, const Vector3& at);
};

class RaceStanding : public Component {
public:
    GamePlayWork* work = nullptr;
    std::vector<GameObject*> rivals;  // the levels' opponents; the active one counts
    GameObject* panel = nullptr;
    Text* position = nullptr;
    Text* gap = nullptr;

protected:
    void LateUpdate() override;

private:
    GameObject* m_rival = nullptr;
    RouteProgress m_player, m_opponent;
};
