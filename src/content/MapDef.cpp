/*
 * Turns the JSON text of the open map into one MapDef, checking ranges and shapes on the way and
 * gathering named errors instead of stopping at the first. FromJson walks the document section by
 * section, handing every section the same JsonReader, which writes its complaints into the map's
 * own error list. Some results are derived rather than read: town grids become straight roads with
 * lanes, and spline roads get lanes along their curve. The order matters there, since a town
 * leaves out streets where a road already runs, so the listed roads must be in the map first. The
 * static methods at the end pass FromJson to DefsFile, which deals with text, files and the
 * run-wide copy.
 */
#include "content/MapDef.h"

#include "content/DefsFile.h"
#include "content/JsonReader.h"
#include "engine/core/PathSpline.h"

#include <algorithm>
#include <cmath>

namespace {

// Furthest a coordinate may lie from the origin on one axis, in metres. Sizes are allowed twice
// this, the full span from -100000 to 100000.
constexpr double kWorld = 100000.0;

// Reads either form of road. The mere presence of "points" selects the spline form, which leaves
// before the straight-road checks, so only straight roads must keep to an axis. `bank` and `rails`
// are read for splines alone.
void ReadRoad(JsonReader& r, const Json& o, const std::string& p, RoadDef& road) {
    if (!r.IsObject(o, p)) return;
    r.String(o, p, "name", road.name, true, true);
    if (o.contains("points")) {
        if (const Json* pts = r.Array(o, p, "points")) {
            for (size_t i = 0; i < pts->size(); ++i) {
                Vector3 v;
                if (r.Vec3Value((*pts)[i], JsonReader::Index(p + ".points", i), v, -kWorld, kWorld))
                    road.points.push_back(v);
            }
            if (road.points.size() < 2) r.Fail(p + ".points", "a spline road needs at least 2 points");
            // Stops at the first pair that is too close, so a run of repeated points gives one
            // message rather than one for each. Neighbours exactly 1 m apart pass.
            for (size_t i = 1; i < road.points.size(); ++i)
                if (glm::length(road.points[i] - road.points[i - 1]) < 1) {
                    r.Fail(JsonReader::Index(p + ".points", i), "lies within 1 m of the point before it");
                    break;
                }
        }
        r.Float(o, p, "width", road.width, 2, 200);
        r.Int(o, p, "lanes", road.lanes, 1, 8);
        r.Float(o, p, "bank", road.bank, 0, 30, false);
        r.Float(o, p, "speedLimit", road.speedLimit, 1, 400, false);
        r.Bool(o, p, "rails", road.rails, false);
        // Fills in the ends so that code using `from` and `to` also works on a spline. length()
        // then gives the straight distance between the ends, not the distance driven along the
        // curve.
        if (!road.points.empty()) {
            road.from = road.points.front();
            road.to = road.points.back();
        }
        return;
    }
    r.Vec3(o, p, "from", road.from, -kWorld, kWorld);
    r.Vec3(o, p, "to", road.to, -kWorld, kWorld);
    r.Float(o, p, "width", road.width, 2, 200);
    r.Int(o, p, "lanes", road.lanes, 1, 8);
    r.Float(o, p, "speedLimit", road.speedLimit, 1, 400, false);
    if (road.length() < 1) r.Fail(p + ".to", "a road needs a length of at least 1 m");
    // Fails only when both x and z differ, and compares them exactly. From [10, 0, 0] to [10, 0,
    // 200] passes; moving the end to x = 10.5 makes the road a diagonal and fails it.
    if (road.from.x != road.to.x && road.from.z != road.to.z)
        r.Fail(p + ".to", "a road runs north-south or east-west (from and to share x or z)");
}

// Takes the fields one by one because AreaDef and WallDef have the same three members but no
// common base type. The lower limit on size keeps out flat, empty and negative boxes.
void ReadBox(JsonReader& r, const Json& o, const std::string& p, std::string& name, Vector3& centre, Vector3& size) {
    if (!r.IsObject(o, p)) return;
    r.String(o, p, "name", name, true, true);
    r.Vec3(o, p, "centre", centre, -kWorld, kWorld);
    r.Vec3(o, p, "size", size, 0.01, 2 * kWorld);
}

// Reads [x, z] into a Vector2, whose y therefore holds the world's z. The target is written only
// after both numbers pass, so a missing or bad value leaves the caller's default in place. With
// `required` false a missing key is not an error.
void ReadVec2(JsonReader& r, const Json& o, const std::string& p, const char* key, Vector2& v, bool required = true) {
    Vector3 v3(v.x, 0, v.y);
    if (!o.contains(key) && !required) return;
    if (const Json* a = r.Array(o, p, key)) {
        if (a->size() != 2 || !(*a)[0].is_number() || !(*a)[1].is_number()) {
            r.Fail(p + "." + key, "needs two numbers [x, z]");
            return;
        }
        v3 = Vector3((*a)[0].get<float>(), 0, (*a)[1].get<float>());
        if (!std::isfinite(v3.x) || !std::isfinite(v3.z) || std::abs(v3.x) > kWorld || std::abs(v3.z) > kWorld) {
            r.Fail(p + "." + key, "numbers out of range");
            return;
        }
        v = Vector2(v3.x, v3.z);
    }
}

// The streets of a town: north-south lines first, then east-west, with a
// lane each way a little off the centre line.
void ExpandCity(const CityDef& c, MapDef& m) {
    // Tells whether a straight road already runs the same way within one street width of this
    // line. Only the position across the line is compared, not how far the road reaches along it.
    // Streets added earlier, by this town or one before it, count too, so two towns sharing an
    // edge don't lay that street twice.
    auto hasRoad = [&](bool alongZ, float at) {
        for (const RoadDef& r : m.roads)
            if (!r.spline() && r.alongZ() == alongZ && std::abs((alongZ ? r.from.x : r.from.z) - at) < c.streetWidth) return true;
        return false;
    };
    // A quarter of the width puts each lane in the middle of its half of the street: 3 m off the
    // centre line for a 12 m street.
    const float lane = c.streetWidth / 4;
    int k = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool alongZ = pass == 0;
        const float lo = alongZ ? c.min.x : c.min.y, hi = alongZ ? c.max.x : c.max.y;
        const float from = alongZ ? c.min.y : c.min.x, to = alongZ ? c.max.y : c.max.x;
        // The small allowance keeps the street on the far edge when repeated adding overshoots
        // `hi` by a rounding error. From -250 to 250 with a spacing of 120, the lines are -250,
        // -130, -10, 110 and 230; the next, 350, is past the edge. The loop needs a positive
        // spacing, which the reader's minimum of 20 provides.
        for (float at = lo; at <= hi + 1e-3f; at += c.spacing) {
            if (hasRoad(alongZ, at)) continue;
            RoadDef road;
            // `k` counts the streets actually made and runs on through both passes, so five
            // north-south streets are followed by EW_6. A skipped line uses no number, so adding a
            // road to the map can rename later streets.
            road.name = c.name + (alongZ ? "NS_" : "EW_") + std::to_string(++k);
            road.width = c.streetWidth;
            road.lanes = 2;
            road.speedLimit = c.speedLimit;
            road.from = alongZ ? Vector3(at, 0, from) : Vector3(from, 0, at);
            road.to = alongZ ? Vector3(at, 0, to) : Vector3(to, 0, at);
            m.roads.push_back(road);
            for (int dir = 0; dir < 2; ++dir) {
                LaneDef l;
                l.loop = false;
                l.speedLimit = c.speedLimit;
                // Traffic keeps right. Heading +z the right side is +x, but heading +x it is -z,
                // hence the minus sign on `off` for east-west streets.
                const float off = dir == 0 ? lane : -lane;
                // Lanes stop 8 m short of both ends. A town that passes its checks spans at least
                // one spacing of 20 m or more, so at least 4 m of lane is left and its direction
                // can't flip.
                Vector3 a = road.from + (alongZ ? Vector3(off, 0, 8) : Vector3(8, 0, -off));
                Vector3 b = road.to + (alongZ ? Vector3(off, 0, -8) : Vector3(-8, 0, -off));
                l.points = dir == 0 ? std::vector<Vector3>{a, b} : std::vector<Vector3>{b, a};
                m.trafficLanes.push_back(l);
            }
        }
    }
}

// A spline road's traffic: half its lanes each way, keeping right, a point
// every 10 m on the road's (banked) surface.
void AddSplineLanes(const RoadDef& road, MapDef& m) {
    const std::vector<PathFrame> frames = SamplePath(road.points, 10, road.bank);
    // An odd lane is dropped, and a single-lane road still gets one lane each way: 1, 2 and 3
    // lanes give one per direction, 4 gives two.
    const int each = std::max(1, road.lanes / 2);
    // The whole width is shared among the lanes made. A 14 m road with 4 lanes has 3.5 m lanes,
    // centred 1.75 m and 5.25 m from the middle.
    const float laneWidth = road.width / (2.0f * each);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < each; ++k) {
            LaneDef l;
            l.loop = false;
            l.speedLimit = road.speedLimit;
            const float off = (k + 0.5f) * laneWidth * (dir == 0 ? 1.0f : -1.0f);
            // Offsetting along the frame's own right vector, rather than a level one, makes the
            // lane follow the bank. The extra centimetre lifts it just off the surface.
            for (const PathFrame& f : frames) l.points.push_back(f.position + f.right * off + Vector3(0, 0.01f, 0));
            // The frames run from the road's first point to its last, so the lanes on the other
            // side are turned round to drive back.
            if (dir == 1) std::reverse(l.points.begin(), l.points.end());
            m.trafficLanes.push_back(std::move(l));
        }
}

// Builds the map from a parsed document. `errors` holds what was found before this step; it is
// moved into the map before the reader is built on that list, so later messages follow the earlier
// ones.
MapDef FromJson(const Json& doc, const std::string& fileName, std::vector<std::string> errors) {
    MapDef m;
    m.errors = std::move(errors);
    JsonReader r(fileName, m.errors);
    if (const Json* g = r.Object(doc, "", "ground")) {
        r.Vec3(*g, "ground", "size", m.ground.size, 1, 2 * kWorld);
        r.Float(*g, "ground", "tile", m.ground.tile, 0.1, 1000, false);
    }
    r.Float(doc, "", "roadTile", m.roadTile, 0.1, 1000, false);
    if (const Json* park = r.Object(doc, "", "garageParking", false)) {
        // Works on a copy and takes it over only if nothing failed since the mark. A good position
        // with a bad rotation therefore leaves the whole default pose, not a mixture. The menu
        // spot below does the same.
        PoseDef pose = m.garageParking;
        const size_t mark = r.Mark();
        r.Vec3(*park, "garageParking", "position", pose.position, -kWorld, kWorld);
        r.Vec3(*park, "garageParking", "rotation", pose.rotation, -360, 360, false);
        if (r.CleanSince(mark)) m.garageParking = pose;
    }
    if (const Json* spot = r.Object(doc, "", "menuSpot", false)) {
        MenuSpotDef v = m.menuSpot;
        const size_t mark = r.Mark();
        ReadVec2(r, *spot, "menuSpot", "car", v.car);
        r.Float(*spot, "menuSpot", "heading", v.heading, -360, 360, false);
        r.Float(*spot, "menuSpot", "distance", v.distance, 2, 60, false);
        r.Float(*spot, "menuSpot", "fit", v.fit, 0, 60, false);
        r.Float(*spot, "menuSpot", "height", v.height, 0.2, 60, false);
        r.Float(*spot, "menuSpot", "lookHeight", v.lookHeight, 0, 20, false);
        r.Float(*spot, "menuSpot", "degreesPerSecond", v.degreesPerSecond, -90, 90, false);
        r.Float(*spot, "menuSpot", "startAngle", v.startAngle, -360, 360, false);
        r.Float(*spot, "menuSpot", "reach", v.reach, 50, 2 * kWorld, false);
        if (r.CleanSince(mark)) m.menuSpot = v;
    }
    if (const Json* t = r.Object(doc, "", "terrain", false)) {
        TerrainDef& d = m.terrain;
        // The section's presence turns the terrain on, so an empty object is not the same as none.
        // `d` refers to the map's own terrain, so the fields are changed in place, without the
        // copy used above.
        d.present = true;
        const std::string p = "terrain";
        r.Float(*t, p, "cell", d.cell, 1, 50, false);
        r.Float(*t, p, "seaLevel", d.seaLevel, -100, 0, false);
        r.Float(*t, p, "flat", d.flat, 10, kWorld);
        r.Float(*t, p, "beach", d.beach, 10, kWorld);
        r.Float(*t, p, "depth", d.depth, 0, 100, false);
        r.Float(*t, p, "coastWobble", d.coastWobble, 0, 500, false);
        r.Float(*t, p, "roughness", d.roughness, 0, 100, false);
        r.Int(*t, p, "seed", d.seed, 0, 1000000, false);
        r.Float(*t, p, "seaSize", d.seaSize, 0, 2 * kWorld, false);
        // The beach needs some width: flat 650 with beach 650 fails. The reset also clears
        // `present`, which switches the terrain off. Hills are still read afterwards, so mistakes
        // in them are reported in the same run.
        if (d.beach <= d.flat) {
            r.Fail(p + ".beach", "lies not beyond flat");
            d = TerrainDef{};  // a flat island rather than a broken one
        }
        if (const Json* hills = r.Array(*t, p, "hills", false))
            r.Items(*hills, p + ".hills", d.hills, [&](const Json& o, const std::string& hp, HillDef& h, size_t) {
                if (!r.IsObject(o, hp)) return;
                ReadVec2(r, o, hp, "centre", h.centre);
                r.Float(o, hp, "radius", h.radius, 10, kWorld);
                r.Float(o, hp, "height", h.height, -500, 500);
            });
    }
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
                    // Counts the points as listed, good or bad, so a bad point is reported by
                    // itself and doesn't also bring up this message.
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
    if (const Json* cities = r.Array(doc, "", "cities", false))
        r.Items(*cities, "cities", m.cities, [&](const Json& o, const std::string& p, CityDef& c, size_t) {
            if (!r.IsObject(o, p)) return;
            r.String(o, p, "name", c.name, false, true);
            ReadVec2(r, o, p, "min", c.min);
            ReadVec2(r, o, p, "max", c.max);
            r.Float(o, p, "spacing", c.spacing, 20, 1000);
            r.Float(o, p, "streetWidth", c.streetWidth, 4, 40, false);
            r.Float(o, p, "speedLimit", c.speedLimit, 1, 400, false);
            r.Int(o, p, "seed", c.seed, 0, 1000000, false);
            ReadVec2(r, o, p, "height", c.height, false);
            r.Float(o, p, "parked", c.parked, 0, 1, false);
            // One full spacing each way guarantees at least two street lines per direction, and so
            // a block between them. A rectangle with min and max swapped fails here too, as its
            // span is negative.
            if (c.max.x - c.min.x < c.spacing || c.max.y - c.min.y < c.spacing)
                r.Fail(p + ".max", "a town spans at least one street spacing each way");
            if (c.height.x < 2 || c.height.y < c.height.x || c.height.y > 300)
                r.Fail(p + ".height", "needs a lowest height of 2 m or more and a tallest no lower, up to 300 m");
        });
    // Runs after the roads and the traffic section: the towns check against the listed roads, and
    // their lanes come after those written in the file. ExpandCity adds to roads and lanes but not
    // to `cities`, so this loop's iterators stay valid.
    for (const CityDef& c : m.cities) ExpandCity(c, m);
    // Only spline roads get lanes here. Town streets got theirs in ExpandCity, and a straight road
    // from the file has just the traffic that "traffic.lanes" gives it.
    for (const RoadDef& road : m.roads)
        if (road.spline() && road.points.size() >= 2) AddSplineLanes(road, m);
    if (const Json* sc = r.Array(doc, "", "scatter", false))
        r.Items(*sc, "scatter", m.scatter, [&](const Json& o, const std::string& p, ScatterDef& d, size_t) {
            if (!r.IsObject(o, p)) return;
            r.String(o, p, "kind", d.kind, true, true);
            if (d.kind != "tree" && d.kind != "bush") r.Fail(p + ".kind", "is \"tree\" or \"bush\"");
            ReadVec2(r, o, p, "min", d.min);
            ReadVec2(r, o, p, "max", d.max);
            r.Int(o, p, "count", d.count, 0, 20000);
            r.Int(o, p, "seed", d.seed, 0, 1000000, false);
            // Both sides must be longer than zero, so a rectangle shrunk to a line fails even with
            // a count of 0.
            if (d.max.x <= d.min.x || d.max.y <= d.min.y) r.Fail(p + ".max", "lies not north-east of min");
        });
    if (const Json* ind = r.Object(doc, "", "industry", false)) {
        IndustryDef& d = m.industry;
        const std::string p = "industry";
        if (const Json* yards = r.Array(*ind, p, "yards", false))
            r.Items(*yards, p + ".yards", d.yards, [&](const Json& o, const std::string& yp, YardDef& y, size_t) {
                if (!r.IsObject(o, yp)) return;
                r.String(o, yp, "name", y.name, true, true);
                ReadVec2(r, o, yp, "min", y.min);
                ReadVec2(r, o, yp, "max", y.max);
                r.Int(o, yp, "sheds", y.sheds, 0, 20, false);
                r.Int(o, yp, "containers", y.containers, 0, 200, false);
                r.String(o, yp, "gate", y.gate, false);
                r.Int(o, yp, "seed", y.seed, 0, 1000000, false);
                // Checked after reading, so a yard without a gate passes with its default, "east".
                if (y.gate != "north" && y.gate != "south" && y.gate != "east" && y.gate != "west")
                    r.Fail(yp + ".gate", "is \"north\", \"south\", \"east\" or \"west\"");
                if (y.max.x - y.min.x < 30 || y.max.y - y.min.y < 30) r.Fail(yp + ".max", "a yard is at least 30 m each way");
            });
        if (const Json* park = r.Object(*ind, p, "park", false)) {
            const size_t mark = r.Mark();
            ReadVec2(r, *park, p + ".park", "min", d.parkMin);
            ReadVec2(r, *park, p + ".park", "max", d.parkMax);
            if (d.parkMax.x - d.parkMin.x < 20 || d.parkMax.y - d.parkMin.y < 20)
                r.Fail(p + ".park.max", "the park is at least 20 m each way");
            // Tested before the pieces are read, so a bad piece can't switch the park off. The
            // corners were read straight into `d`, so they mean something only while `park` is
            // true; the pieces are read either way.
            d.park = r.CleanSince(mark);
            if (const Json* pieces = r.Array(*park, p + ".park", "pieces", false))
                r.Items(*pieces, p + ".park.pieces", d.stunts, [&](const Json& o, const std::string& sp, StuntDef& st, size_t) {
                    if (!r.IsObject(o, sp)) return;
                    r.String(o, sp, "kind", st.kind, true, true);
                    if (st.kind != "kicker" && st.kind != "quarterPipe" && st.kind != "halfPipe")
                        r.Fail(sp + ".kind", "is \"kicker\", \"quarterPipe\" or \"halfPipe\"");
                    r.Vec3(o, sp, "at", st.at, -kWorld, kWorld);
                    r.Float(o, sp, "yaw", st.yaw, -360, 360, false);
                    r.Float(o, sp, "length", st.length, 2, 200);
                    r.Float(o, sp, "width", st.width, 2, 400);
                    r.Float(o, sp, "height", st.height, 0.3, 20);
                });
        }
        if (const Json* fences = r.Array(*ind, p, "fences", false))
            r.Items(*fences, p + ".fences", d.fences, [&](const Json& o, const std::string& fp, FenceDef& f, size_t) {
                if (!r.IsObject(o, fp)) return;
                if (const Json* pts = r.Array(o, fp, "points")) {
                    // Points are checked here because ReadVec2 looks a value up by key and these
                    // are plain array elements. The first bad point ends the fence's list. If
                    // fewer than two were kept by then, the message below is added as well.
                    for (size_t i = 0; i < pts->size(); ++i) {
                        const Json& pt = (*pts)[i];
                        if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number()) {
                            r.Fail(JsonReader::Index(fp + ".points", i), "needs two numbers [x, z]");
                            break;
                        }
                        const Vector2 v(pt[0].get<float>(), pt[1].get<float>());
                        if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::abs(v.x) > kWorld || std::abs(v.y) > kWorld) {
                            r.Fail(JsonReader::Index(fp + ".points", i), "numbers out of range");
                            break;
                        }
                        f.points.push_back(v);
                    }
                    if (f.points.size() < 2) r.Fail(fp + ".points", "a fence needs at least 2 points");
                }
                r.Bool(o, fp, "loop", f.loop, false);
                r.Float(o, fp, "height", f.height, 0.5, 10, false);
            });
    }
    if (const Json* signs = r.Object(doc, "", "signs", false)) {
        // An empty "signs" object is enough to turn the signs on, with the default distance of 28
        // m and seed 1.
        m.signs.present = true;
        r.Float(*signs, "signs", "before", m.signs.before, 5, 200, false);
        r.Int(*signs, "signs", "seed", m.signs.seed, 0, 1000000, false);
    }
    if (const Json* props = r.Array(doc, "", "props", false))
        r.Items(*props, "props", m.props, [&](const Json& o, const std::string& p, PropDef& prop, size_t) { ReadPropDef(r, o, p, prop); });
    return m;
}

}  // namespace

MapDef MapDef::Parse(const std::string& json, const std::string& fileName) {
    // FromJson is handed over as the builder here and in Load, so text and files go through the
    // same checks.
    return DefsFile::Parse<MapDef>(json, fileName, FromJson);
}

MapDef MapDef::Load(const std::string& path) { return DefsFile::Load<MapDef>(path, FromJson); }

// Instance and ReloadForTesting both use RunWide<MapDef> and each spell out the file name, so a
// new name has to be changed in both.
const MapDef& MapDef::Instance() { return DefsFile::RunWide<MapDef>::Get("map.json"); }

void MapDef::ReloadForTesting(const std::string& path) { DefsFile::RunWide<MapDef>::Reload(path, "map.json"); }
