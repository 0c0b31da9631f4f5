#pragma once
// Binds the four level reports to buttons or scene events.
#include "engine/core/Component.h"

class VarnDemo : public Component {
public:
    void TaskComplete();
    void GameLoose(int index);
    void PauseTimer();
    void ResumeTimer();
};
