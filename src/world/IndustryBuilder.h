#pragma once
// The industrial quarter and the road furniture of the open map, from its
// definition: fenced yards with sheds and stacks of containers placed by
// seed, the stunt park's concrete with its kickers, quarter pipes and half
// pipes, the map's fences (open where a road or a level's way crosses), and
// the road signs worked out from the roads (speed limits, direction boards,
// chevrons round right-angle corners). What looks solid is solid. It is
// drawn as merged meshes by map cell and material, one texture atlas for
// the metal and concrete and one for the sign faces.
#include <vector>

class GameObject;
class Scene;
struct LevelDefs;
struct MapDef;

// Builds "Industry" and "Signs" under `map`; returns the number of
// solid things made (sheds, container stacks, fence runs, park pieces and
// signs).
int BuildIndustry(Scene& s, GameObject* map, const MapDef& def, const LevelDefs& levels);
