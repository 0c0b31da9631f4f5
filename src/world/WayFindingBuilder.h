#pragma once
// The minimap on the HUD's left side and the checkpoint arrow, built
// after the map and the level content (it shows their zones and cars).
class Scene;
struct GamePlaySceneRefs;
struct LevelDefs;
struct MapDef;

void BuildWayFinding(Scene& s, GamePlaySceneRefs& refs, const MapDef& map, const LevelDefs& levels);
