#pragma once
// The open map as designed in assets/map.json: the ground, the roads (with
// width and lane count), paved areas, walls, the traffic lanes, street
// lights, ramps and the props placed on the map (obstacles, speed traps,
// pickups), the town grids and the scattered scenery. Road markings are
// derived from the roads by the map builder. A bad road, wall, lane, prop,
// town or scatter is named and left out; the rest of the map loads.
#include <string>
#include <vector>

#include "content/LevelDefs.h"
#include "engine/core/Math.h"

struct GroundDef {
    Vector3 size{1600, 1, 1600};
    float tile = 8;  // metres the grass picture repeats over
};

// A road: either straight, running north-south or east-west on the flat
// (from/to; markings and junctions are worked out for those), or a spline
// through `points` (with their heights, so it climbs and descends), banked
// into its bends by up to `bank` degrees, with kerbs and a traffic lane each
// way. A spline road meets another road at that road's edge.
struct RoadDef {
    std::string name;
    Vector3 from{0, 0, 0}, to{0, 0, 0};
    float width = 14;
    int lanes = 2;
    std::vector<Vector3> points;  // a spline road when not empty
    float bank = 0;               // degrees at the tightest bend
    float speedLimit = 40;        // km/h of a spline road's traffic, and on its signs
    bool rails = false;           // guard rails and chevron signs round its bends
    bool spline() const { return !points.empty(); }
    bool alongZ() const { return std::abs(to.z - from.z) >= std::abs(to.x - from.x); }
    float length() const { return glm::length(to - from); }
};

// A hill: a smooth rise of `height` metres over `radius`, roughened by the
// terrain's noise.
struct HillDef {
    Vector2 centre{0, 0};
    float radius = 150;
    float height = 30;
};

// The ground's shape: flat inland out to `flat` (half-width of the island's
// rounded square, wobbled by the coast noise), a beach down to the water
// line at `beach`, the sea bed falling to `depth` below the sea at the map's
// edge, and hills. Roads, paved areas, the town and the levels' ground are
// flattened into it. Heights are sampled every `cell` metres.
struct TerrainDef {
    bool present = false;
    float cell = 4;
    float seaLevel = -1.2f;
    float flat = 650, beach = 720, depth = 1.5f;
    float coastWobble = 20;
    float roughness = 2;  // metres of noise over the hills
    int seed = 7;
    float seaSize = 4000;  // the sea plane's side
    std::vector<HillDef> hills;
};

// A flat paved box (the airfield apron).
struct AreaDef {
    std::string name;
    Vector3 centre{0, 0, 0};
    Vector3 size{1, 0.2f, 1};
};

struct WallDef {
    std::string name;
    Vector3 centre{0, 0, 0};
    Vector3 size{1, 1, 1};
};

struct LaneDef {
    std::vector<Vector3> points;
    bool loop = true;
    float speedLimit = 50;  // km/h
};

// A grid of town streets over a rectangle (world x/z): streets every
// `spacing` metres both ways, made into roads (a line that already has a
// road is skipped), with a traffic lane each way; the blocks between them
// are filled with buildings by the map builder.
struct CityDef {
    std::string name = "City";
    Vector2 min{-250, -250}, max{250, 250};
    float spacing = 120;
    float streetWidth = 12;
    float speedLimit = 45;  // km/h of its traffic
    int seed = 1;
    Vector2 height{8, 40};  // lowest and tallest building (m)
    // Cars parked at the kerbs of its streets, away from the crossings and
    // from the ground the levels drive: share of the free places taken.
    float parked = 0;
};

// Things scattered at random (by seed) over a rectangle, kept off roads,
// paved areas, town blocks and level routes.
struct ScatterDef {
    std::string kind;  // "tree" or "bush"
    Vector2 min{0, 0}, max{0, 0};
    int count = 0;
    int seed = 1;
};

// A fenced yard of the industrial quarter: sheds and stacks of containers
// placed by seed inside its fence, the gate left open in the middle of one
// side ("north", "south", "east" or "west").
struct YardDef {
    std::string name;
    Vector2 min{0, 0}, max{0, 0};
    int sheds = 1;
    int containers = 8;  // stacks of one to three
    std::string gate = "east";
    int seed = 1;
};

// A piece of the stunt park: a "kicker" (a short steep ramp), a
// "quarterPipe" (a curved wall rising `height` over `length`, its deck
// behind) or a "halfPipe" (two quarter pipes facing each other across a
// flat floor `width` wide, the channel `length` long). `yaw` turns it;
// unturned, a kicker and a quarter pipe rise towards +z, a half pipe runs
// along z.
struct StuntDef {
    std::string kind;
    Vector3 at{0, 0, 0};
    float yaw = 0;
    float length = 12, width = 10, height = 2;
};

// A fence along a line of points (world x/z), left open where a road or
// a level's way crosses it.
struct FenceDef {
    std::vector<Vector2> points;
    bool loop = false;
    float height = 2;
};

// The industrial quarter: its yards, the stunt park's concrete (a flat
// paved rectangle) and the pieces on it, and the map's fences.
struct IndustryDef {
    std::vector<YardDef> yards;
    bool park = false;
    Vector2 parkMin{0, 0}, parkMax{0, 0};
    std::vector<StuntDef> stunts;
    std::vector<FenceDef> fences;
};

// Road signs worked out from the roads: speed limits before the
// junctions (a straight road's `speedLimit`), direction boards where a
// street or a spline road meets a wider road, chevrons round the corners of
// roads that turn at a right angle. The seed moves each a few metres.
struct SignsDef {
    bool present = false;
    float before = 28;  // m before a junction
    int seed = 1;
};

// Where the menus show the island: the player's car standing at `car`
// (x, z; it stands on the ground there) facing `heading` degrees (from +z
// towards +x), a camera circling it `distance` metres out (further where
// `fit` metres about the car would not fit the screen's free part) and
// `height` above its ground, looking at `lookHeight` over it, at
// `degreesPerSecond` from `startAngle` (0: in front of the car), drawing
// the map out to `reach` metres.
struct MenuSpotDef {
    Vector2 car{0, -80};
    float heading = 0;
    float distance = 7;
    float fit = 5;
    float height = 1.6f;
    float lookHeight = 0.7f;
    float degreesPerSecond = 6;
    float startAngle = 35;
    float reach = 400;
};

struct MapDef {
    GroundDef ground;
    TerrainDef terrain;
    float roadTile = 8;
    std::vector<RoadDef> roads;
    std::vector<AreaDef> areas;
    std::vector<WallDef> walls;
    std::vector<LaneDef> trafficLanes;
    int trafficCars = 30;
    std::vector<Vector3> streetLights;
    std::vector<RampDef> ramps;
    std::vector<PropDef> props;
    std::vector<CityDef> cities;
    std::vector<ScatterDef> scatter;
    IndustryDef industry;
    SignsDef signs;
    // Where the player's cars wait while not driven, and where the chosen
    // one starts a free drive.
    PoseDef garageParking{{0, 0.05f, -80}, {0, 0, 0}};
    MenuSpotDef menuSpot;
    std::vector<std::string> errors;

    static const MapDef& Instance();
    static void ReloadForTesting(const std::string& path = "");
    static MapDef Parse(const std::string& json, const std::string& fileName);
    static MapDef Load(const std::string& path);
};
