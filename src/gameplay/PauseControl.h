#pragma once
// The gameplay's pause button and the back key (Escape, a pad's Back, the
// phone's back key). Pausing works only while game time runs: the intro and
// outcome dialogs stop it themselves, and a Resume from a pause taken then
// would start it under them. The back key resumes when the pause menu is
// up and pauses otherwise. When the window loses the focus during play the
// game pauses (and so falls silent) and waits on the pause menu for the
// player to come back and resume.
#include "engine/core/Component.h"

class Button;

class PauseControl : public Component {
public:
    Button* pauseButton = nullptr;
    Button* resumeButton = nullptr;  // on the pause menu

    static bool CanPause();

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_lifecycle = 0;
};
