#pragma once
// The level content of the open map, built from the level definitions:
// level start zones, each career level's checkpoint route with markers,
// anchors and gates, its ramps and tutorial, the cop levels' enemy cars and
// the race levels' opponents and finish lines. The "GamePlay" scene builder
// calls this once its controllers, level objects and HUD exist, and the
// content hooks itself onto them through the refs:
//   GamePlayWork* work           - the GP of gates, finish lines and cars
//   levelObjects, spawnPoints    - Level_N holds level N's content, placed in
//                                  the frame of Spawn_N
//   levelStartPoints, levelStartScreen - the start zones and their screen
//   canvas                       - the HUD canvas (tutorial message panel)
class Scene;
struct GamePlaySceneRefs;
struct LevelDefs;

void BuildLevelContent(Scene& scene, GamePlaySceneRefs& refs, const LevelDefs& levels);
