#pragma once
// The island's ground: heights on a grid shaped from the map's terrain
// (hills, the coast falling to the sea bed) and flattened under everything
// that is driven on (roads at their own heights, paved areas, the town, the
// levels' ground), meshed in map cells (a flat cell is two triangles), a
// heightfield for the wheels, and the sea around it.
#include <vector>

#include "engine/core/Math.h"

class GameObject;
class Scene;
struct MapDef;
struct KeepClear;

struct TerrainGrid {
    float x0 = 0, z0 = 0, cell = 4;  // world position of sample (0, 0), spacing
    int columns = 0, rows = 0;
    std::vector<float> heights;     // row by row, rows along z
    std::vector<unsigned char> beach;  // 1 where the sample lies on the shore
    bool empty() const { return heights.empty(); }
    float Sample(int i, int j) const { return heights[static_cast<size_t>(j) * columns + i]; }
    // The surface height at a world (x, z), as the heightfield triangulates
    // it; 0 off the grid or with no terrain.
    float HeightAt(float x, float z) const;
    bool OnBeach(float x, float z) const;
};

// Heights for the map; empty when the map has no terrain section.
TerrainGrid ShapeTerrain(const MapDef& map, const std::vector<KeepClear>& clear);

// "Terrain" (mesh cells and the heightfield) and "Sea" under `map`.
void BuildTerrain(Scene& s, GameObject* map, const MapDef& def, const TerrainGrid& grid);
