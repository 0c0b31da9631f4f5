#pragma once
// The "MainMenu" scene: Varn_MainMenu with its help and exit panels, and an
// offer wall (Varn_OfferWall) behind a button.
#include "scenes/ShellConfig.h"

class Scene;
void BuildMainMenuScene(Scene& scene, const MainMenuConfig& config);
void RegisterMainMenuScene();
