#pragma once
// The live gap to the ghost on the HUD: for a few seconds after each gate,
// "-1.4 s" in green while the player is ahead of it, "+0.8 s" in red while
// behind. The words are cleared between gates, which takes their backing
// down with them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Text;

class GhostGap : public Component {
public:
    Text* text = nullptr;
    float ShowSeconds = 3.0f;  // game time: a pause holds it up
    Color Ahead{0.35f, 1.0f, 0.45f, 1}, Behind{1.0f, 0.35f, 0.3f, 1}, Even{1, 1, 1, 1};

protected:
    void Update() override;

private:
    double m_shownFor = -1;  // the gap's time of the words up now
};
