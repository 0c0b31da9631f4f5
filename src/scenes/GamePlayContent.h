#pragma once
// The level content of the open map, read from assets/routes.json: level
// start zones, each career level's checkpoint route with markers, anchors
// and gates, the ramps and street lights, the cop levels' enemy cars and the
// race levels' opponents and finish lines. The "GamePlay" scene builder calls
// this once its controllers, level objects and HUD exist, and the content
// hooks itself onto them through the refs.
//
// What it reads from GamePlaySceneRefs (the scene builder fills these first):
//   GamePlayWork* gamePlay       - its spawnPoint, LevelStartPoints,
//                                  LevelStartScreen, StreetLights, Ramps,
//                                  CopBar, driftMeter, CheckPoints, player
//   Varn_GameController* controller - Levels[n-1].LevelObject for level n
//   GameObject* canvas           - the HUD canvas (tutorial message panel)
// and the scene's PhysicsWorld (colliders join it by themselves).
#include <string>

class Scene;
struct GamePlaySceneRefs;  // defined with the scene builder in scenes/GamePlayScene.h

// Builds everything above. A broken assets/routes.json is logged as
// "routes.json: field: what is wrong" and the content it would describe is
// left out; the rest of the scene still builds.
void BuildLevelContent(Scene& scene, GamePlaySceneRefs& refs);

// The same from a given file (tests point it at their own data).
void BuildLevelContentFrom(Scene& scene, GamePlaySceneRefs& refs, const std::string& routesPath);
