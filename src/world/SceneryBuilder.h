#pragma once
// The open map's scenery, generated from its definition with seeds: the
// town blocks filled with buildings of varied height and colour, trees and
// bushes over the countryside. It is drawn as merged meshes, one per cell of
// the map and material, so a cell costs one draw call and is culled whole;
// what looks solid is solid (boxes on one object per cell), bushes are soft.
#include <vector>

#include "engine/core/Math.h"

class GameObject;
class Scene;
struct LevelDefs;
struct MapDef;
struct TerrainGrid;

// A stretch of ground kept clear (a level's route, a start zone): nothing
// solid is placed within `radius` of the segment a-b.
struct KeepClear {
    Vector3 a, b;
    float radius = 10;
};

// The ground the levels drive on (spawn to the last gate, the computer
// cars' ways, drift arenas, finish lines) and the map's ramps and props.
std::vector<KeepClear> GroundInUse(const MapDef& map, const LevelDefs& levels);

// Builds "Scenery" under `map`; returns the number of buildings and trees.
// Trees stand on the terrain when given one, and never on its beach.
int BuildScenery(Scene& s, GameObject* map, const MapDef& def, const std::vector<KeepClear>& clear,
                 const TerrainGrid* terrain = nullptr);
