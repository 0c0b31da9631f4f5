#pragma once
// Every scene of the game and the scenario-script commands the game adds
// (the page of scenario scripts lists exactly these and the runner's own).
// Each scene builder lives in its own file in this folder; this is the one
// place that lists them.
#include <string>

void RegisterGameScenes();
// The scene a run starts in.
std::string FirstSceneName();
// The built-in scenario a headless run plays when given no script.
std::string TourScript();
