#pragma once
// The splash screen: prepares the run (time scale, audio, ads, progress),
// then moves on after a fixed wait.
#include "engine/core/Component.h"
#include "progress/Scenes.h"

class Varn_SplashScreen : public Component {
public:
    Scenes NextScene = Scenes::MainMenu;
    float WaitTime = 3.0f;

protected:
    void Start() override;

private:
    void InitializeGame();
    Sequence StartGame();
};
