#pragma once
// Builds the open map of the gameplay scene from its definition: ground,
// roads with their painted lines, paved areas, walls, street lights, ramps,
// the traffic lanes and the props placed on the map.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class GameObject;
class Material;
class Scene;
class TrafficSystem;
struct MapDef;
struct PropDef;
struct GamePlaySceneRefs;
struct TerrainGrid;
struct KeepClear;

// Ground (the shaped terrain and the sea when given one, else a flat box)
// and roads under "Map"; returns it.
// Guard rails stay off `clear` (the levels' ground).
GameObject* BuildMap(Scene& s, const MapDef& map, const TerrainGrid* terrain = nullptr,
                     const std::vector<KeepClear>* clear = nullptr);

// Street lights under refs.streetLights, open-map ramps under refs.ramps, and
// every prop by its kind's builder.
void BuildMapFurniture(Scene& s, GamePlaySceneRefs& refs, const MapDef& map);

// Traffic lanes and cars of the map.
void ConfigureTraffic(TrafficSystem& t, const MapDef& map);

// Props are built by kind; a kind without a builder is named as an error.
using PropBuilder = std::function<void(Scene&, GamePlaySceneRefs&, const PropDef&)>;
void RegisterPropBuilder(const std::string& kind, PropBuilder builder);
// The builder of a kind, nullptr when none is registered.
const PropBuilder* FindPropBuilder(const std::string& kind);

// Shared by the map and the level content.
// A ramp rising from the ground at z = -length/2 to `height` at +length/2,
// solid for the wheels.
void BuildRamp(Scene& scene, GameObject* parent, const std::string& name, const Vector3& world, float yawDeg,
               float length, float width, float height, const std::shared_ptr<Material>& surface);
std::shared_ptr<Material> RampMaterial();
