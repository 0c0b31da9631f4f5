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
//
// routes.json: "levels", one entry per level, coordinates in the frame of
// the level's spawn point on the ground (x right, y up, z ahead, metres):
//   level, reward, and the kind flags drift/levelDrift/stunt/timeTrial;
//   zone {offset, size}            -> LevelStart_N under LevelStartPoints
//   route [[x,y,z] | {at, speed}]  -> Route_N / Anchor_N_K / Gate_N_K
//   driftArena {at, radius}        -> where the autopilot slides
//   tutorial {messages, markers}   -> GameTutorial and TutorialMarker_N_K
//   ramps [{at, yaw, length, width, height}]
//   enemy {start, yaw, waypoints, cruiseSpeed, cornerSpeed, loop, ratings}
//   finish {at, yaw, size}         -> FinishLine_N with RaceFinish
//   autopilot {kind: follow|ram, points, loop}
// and "map" in world coordinates: streetLights [[x,y,z]], ramps.
#include <string>

class Scene;
struct GamePlaySceneRefs;  // defined with the scene builder in scenes/GamePlayScene.h

// Builds everything above. A broken assets/routes.json is logged as
// "routes.json: field: what is wrong" and the content it would describe is
// left out; the rest of the scene still builds.
void BuildLevelContent(Scene& scene, GamePlaySceneRefs& refs);

// The same from a given file (tests point it at their own data).
void BuildLevelContentFrom(Scene& scene, GamePlaySceneRefs& refs, const std::string& routesPath);
