#pragma once
// The "SplashScreen" scene: Varn_SplashScreen and the title.
#include "scenes/ShellConfig.h"

class Scene;
void BuildSplashScene(Scene& scene, const SplashConfig& config);
void RegisterSplashScene();
