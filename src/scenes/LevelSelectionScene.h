#pragma once
// The level selection scene "LevelSelection": a button per career level of
// the level definitions, named with its number, the back button and the
// loading screen, wired to Varn_LevelSelection.
#include "scenes/ShellConfig.h"

struct LevelDefs;
class Scene;
class Varn_LevelSelection;

Varn_LevelSelection* BuildLevelSelectionScene(Scene& s, const LevelSelectionConfig& config, const LevelDefs& levels);

void RegisterLevelSelectionScene();
