#include "content/MapDef.h"

#include "content/DefsFile.h"
#include "content/JsonReader.h"

namespace {

constexpr double kWorld = 100000.0;

void ReadRoad(JsonReader& r, const Json& o, const std::string& p, RoadDef& road) {
    if (!r.IsObject(o, p)) return;
    r.String(o, p, "name", road.name, true, true);
    r.Vec3(o, p, "from", road.from, -kWorld, kWorld);
    r.Vec3(o, p, "to", road.to, -kWorld, kWorld);
    r.Float(o, p, "width", road.width, 2, 200);
    r.Int(o, p, "lanes", road.lanes, 1, 8);
    if (road.length() < 1) r.Fail(p + ".to", "a road needs a length of at least 1 m");
    if (road.from.x != road.to.x && road.from.z != road.to.z)
        r.Fail(p + ".to", "a road runs north-south or east-west (from and to share x or z)");
}

void ReadBox(JsonReader& r, const Json& o, const std::string& p, std::string& name, Vector3& centre, Vector3& size) {
    if (!r.IsObject(o, p)) return;
    r.String(o, p, "name", name, true, true);
    r.Vec3(o, p, "centre", centre, -kWorld, kWorld);
    r.Vec3(o, p, "size", size, 0.01, 2 * kWorld);
}

MapDef FromJson(const Json& doc, const std::string& fileName, std::vector<std::string> errors) {
    MapDef m;
    m.errors = std::move(errors);
    JsonReader r(fileName, m.errors);
    if (const Json* g = r.Object(doc, "", "ground")) {
        r.Vec3(*g, "ground", "size", m.ground.size, 1, 2 * kWorld);
        r.Float(*g, "ground", "tile", m.ground.tile, 0.1, 1000, false);
    }
    r.Float(doc, "", "roadTile", m.roadTile, 0.1, 1000, false);
    if (const Json* roads = r.Array(doc, "", "roads")) r.Items(*roads, "roads", m.roads, [&](const Json& o, const std::string& p, RoadDef& road, size_t) { ReadRoad(r, o, p, road); });
    if (const Json* areas = r.Array(doc, "", "areas", false))
        r.Items(*areas, "areas", m.areas, [&](const Json& o, const std::string& p, AreaDef& a, size_t) {
            ReadBox(r, o, p, a.name, a.centre, a.size);
        });
    if (const Json* walls = r.Array(doc, "", "walls", false))
        r.Items(*walls, "walls", m.walls, [&](const Json& o, const std::string& p, WallDef& w, size_t) {
            ReadBox(r, o, p, w.name, w.centre, w.size);
        });
    if (const Json* t = r.Object(doc, "", "traffic", false)) {
        r.Int(*t, "traffic", "cars", m.trafficCars, 0, 500);
        if (const Json* lanes = r.Array(*t, "traffic", "lanes"))
            r.Items(*lanes, "traffic.lanes", m.trafficLanes, [&](const Json& o, const std::string& p, LaneDef& lane, size_t) {
                if (!r.IsObject(o, p)) return;
                if (const Json* pts = r.Array(o, p, "points")) {
                    if (pts->size() < 2) r.Fail(p + ".points", "a lane needs at least 2 points");
                    for (size_t i = 0; i < pts->size(); ++i) {
                        Vector3 v;
                        if (r.Vec3Value((*pts)[i], JsonReader::Index(p + ".points", i), v, -kWorld, kWorld))
                            lane.points.push_back(v);
                    }
                }
                r.Bool(o, p, "loop", lane.loop, false);
                r.Float(o, p, "speedLimit", lane.speedLimit, 1, 400);
            });
    }
    if (const Json* lights = r.Array(doc, "", "streetLights", false))
        r.Items(*lights, "streetLights", m.streetLights, [&](const Json& o, const std::string& p, Vector3& at, size_t) {
            r.Vec3Value(o, p, at, -kWorld, kWorld);
        });
    if (const Json* ramps = r.Array(doc, "", "ramps", false))
        r.Items(*ramps, "ramps", m.ramps, [&](const Json& o, const std::string& p, RampDef& ramp, size_t) {
            ReadRampDef(r, o, p, ramp);
        });
    if (const Json* props = r.Array(doc, "", "props", false))
        r.Items(*props, "props", m.props, [&](const Json& o, const std::string& p, PropDef& prop, size_t) { ReadPropDef(r, o, p, prop); });
    return m;
}

}  // namespace

MapDef MapDef::Parse(const std::string& json, const std::string& fileName) {
    return DefsFile::Parse<MapDef>(json, fileName, FromJson);
}

MapDef MapDef::Load(const std::string& path) { return DefsFile::Load<MapDef>(path, FromJson); }

const MapDef& MapDef::Instance() { return DefsFile::RunWide<MapDef>::Get("map.json"); }

void MapDef::ReloadForTesting(const std::string& path) { DefsFile::RunWide<MapDef>::Reload(path, "map.json"); }
