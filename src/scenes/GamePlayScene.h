#pragma once
// The "GamePlay" scene: the open map, the player's cars, the level objects
// and the gameplay interface, wired to Varn_GameController and GamePlayWork
// on the object tagged "GameController". Built from the definitions of
// src/content by the map, HUD and level-content builders, which hook onto
// each other through the refs (world/GamePlaySceneRefs.h).
#include <string>

#include "world/GamePlaySceneRefs.h"

class Scene;
class SceneBuild;
class CarCatalog;
struct LevelDefs;
struct MapDef;

struct GamePlaySceneOptions {
    // The definitions to build from: given, else read from a file of the
    // test's own, else the run's own from assets/.
    const LevelDefs* levels = nullptr;
    const CarCatalog* cars = nullptr;
    const MapDef* map = nullptr;
    std::string levelsPath, carsPath, mapPath;
    bool withLevelContent = true;
};

// Builds the scene into s and returns its refs.
GamePlaySceneRefs BuildGamePlayScene(Scene& s, const GamePlaySceneOptions& options = {});
// The same build as steps for a background load: the map, the scenery, the
// level objects, each car, the controllers and interface, the map's
// furniture, the level content, the way finding. *out (if given) gets the
// refs after the last step.
void PlanGamePlayScene(Scene& s, SceneBuild& build, const GamePlaySceneOptions& options, GamePlaySceneRefs* out);

// Registers "GamePlay", and the script command `teleport PATH` and the
// value `Car.Speed`.
void RegisterGamePlayScene();
