#pragma once
// The first scene of a run: the consent dialog (ConsentScript).
#include "scenes/ShellConfig.h"

inline constexpr const char* kConsentSceneName = "Consent";

class Scene;
void BuildConsentScene(Scene& scene, const ConsentConfig& config);
void RegisterConsentScene();
