/*
 * Turns a JSON document into the objects of an already built gameplay scene. BuildLevelContentFrom
 * reads and parses the document, then passes each entry of "levels" to BuildLevel, which looks up
 * the level's holder and spawn point, makes a Frame from the spawn and calls one builder for each
 * section present. The small checkers near the top turn a bad value into a ContentError naming its
 * field; it is caught and logged per level, so the loop goes on to the next one. Context carries
 * the scene, its references and the shared materials through all builders, and the references must
 * be filled in beforehand.
 */
#include "scenes/GamePlayContent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UI.h"
#include "gameplay/ActivationEvents.h"
#include "gameplay/Autopilot.h"
#include "gameplay/CarEnable.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/CollisionCheck.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/LevelStartScript.h"
#include "gameplay/LookAtPlayer.h"
#include "gameplay/PlayerTrigger.h"
#include "scenes/CarModel.h"
#include "gameplay/RaceFinish.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "scenes/GamePlayConfig.h"
#include "scenes/GamePlayScene.h"
#include "scenes/TextPicture.h"
#include "shell/GameTutorial.h"

using Json = nlohmann::ordered_json;

namespace {

// Serves both as the asset's file name and as the prefix of every message, so errors carry this
// name even when BuildLevelContentFrom is given another path.
constexpr const char* kFile = "routes.json";

// A bad value: "routes.json: levels[2].route[1]: expected [x, y, z]".
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Never returns, so callers can use the checked value on the next line without an else. The field
// path is built up by the callers as they go deeper, for example "levels[2]" then
// "levels[2].route" then "levels[2].route[1]".
[[noreturn]] void Fail(const std::string& field, const std::string& what) {
    throw ContentError(std::string(kFile) + ": " + field + ": " + what);
}

// Tests before calling at(), so a missing key ends as a ContentError with a field path instead of
// the JSON library's own exception, which the per-level catch does not handle. A value that is not
// an object is reported as missing the key too. The returned reference points into the parsed
// document and is valid only while that lives.
const Json& Member(const Json& j, const std::string& field, const std::string& key) {
    if (!j.is_object() || !j.contains(key)) Fail(field, "missing \"" + key + "\"");
    return j.at(key);
}

// Whole numbers and fractions both pass, so 3 and 3.0 are equal here, but the text "3" is refused.
float Number(const Json& j, const std::string& field) {
    if (!j.is_number()) Fail(field, "expected a number");
    double v = j.get<double>();
    if (!std::isfinite(v)) Fail(field, "expected a finite number");
    return static_cast<float>(v);
}

// Only an absent key gives the fallback. A key that is present with a wrong type, null included,
// is an error, so a typing mistake in the data is not hidden by a default.
float NumberOr(const Json& j, const std::string& field, const std::string& key, float fallback) {
    return j.contains(key) ? Number(j.at(key), field + "." + key) : fallback;
}

// Zero is refused as well as negatives; the callers use this for lengths and radii, where 0 would
// give a flat shape or an empty area.
float Positive(const Json& j, const std::string& field) {
    float v = Number(j, field);
    if (v <= 0) Fail(field, "must be greater than 0");
    return v;
}

// A number written with a fraction part is refused even if it is whole, so 5 passes and 5.0 does
// not. The range is tested on the wide type, before the cast to int narrows it.
int Integer(const Json& j, const std::string& field) {
    if (!j.is_number_integer()) Fail(field, "expected a whole number");
    long long v = j.get<long long>();
    if (v < -1000000000LL || v > 1000000000LL) Fail(field, "out of range");
    return static_cast<int>(v);
}

// Only true and false count; 0, 1 and "true" are errors, not converted.
bool BoolOr(const Json& j, const std::string& field, const std::string& key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_boolean()) Fail(field + "." + key, "expected true or false");
    return j.at(key).get<bool>();
}

// An empty text that is present is returned as it is and does not give the fallback.
std::string TextOr(const Json& j, const std::string& field, const std::string& key, const std::string& fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_string()) Fail(field + "." + key, "expected a text");
    return j.at(key).get<std::string>();
}

// Exactly three entries are required, and each one is checked under its own path, so a bad y reads
// as "...[1]".
Vector3 Vec3(const Json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 3) Fail(field, "expected [x, y, z]");
    return {Number(j[0], field + "[0]"), Number(j[1], field + "[1]"), Number(j[2], field + "[2]")};
}

// Only a size from the data is tested; the fallback is returned unchecked, so callers must pass
// one with all sides above 0.
Vector3 SizeOr(const Json& j, const std::string& field, const std::string& key, Vector3 fallback) {
    if (!j.contains(key)) return fallback;
    Vector3 v = Vec3(j.at(key), field + "." + key);
    if (v.x <= 0 || v.y <= 0 || v.z <= 0) Fail(field + "." + key, "sizes must be greater than 0");
    return v;
}

// Returns its argument so that the check can wrap a lookup in one expression. An empty list
// passes; builders that need entries test for that themselves.
const Json& Array(const Json& j, const std::string& field) {
    if (!j.is_array()) Fail(field, "expected a list");
    return j;
}

// ---- looks ---------------------------------------------------------------

std::shared_ptr<Material> Paint(const std::string& name, Color c, const std::string& shader = "Standard") {
    // Makes a new material on each call. Sharing comes from Looks, which calls this once per look
    // and hands out the same pointer.
    auto m = std::make_shared<Material>(name);
    m->color = c;
    m->shader = shader;
    return m;
}

// A ramp: rises from the ground at z = -length/2 to `height` at +length/2.
void WedgeGeometry(float length, float width, float height, std::vector<Vector3>& v, std::vector<unsigned>& idx) {
    // Half sizes, so the wedge is centred on its origin in x and z and stands on y = 0. With
    // length 10, width 4 and height 2 the base runs from z = -5 to 5 and x = -2 to 2, and vertices
    // 4 and 5 form the top edge at y = 2, z = 5.
    float l = length * 0.5f, w = width * 0.5f;
    v = {{-w, 0, -l}, {w, 0, -l}, {w, 0, l}, {-w, 0, l}, {-w, height, l}, {w, height, l}};
    // Each triangle is listed counter-clockwise as seen from outside, so the cross product of its
    // edges points outwards. For the slope 0, 4, 5 that is up and back towards -z. Swapping two
    // indices would turn that face's normal inwards.
    idx = {0, 4, 5, 0, 5, 1,   // slope
           3, 2, 5, 3, 5, 4,   // back wall
           0, 3, 4,            // left side
           1, 5, 2,            // right side
           0, 1, 2, 0, 2, 3};  // bottom
}

// The renderer gets the shared material, not a copy, so objects with the same look all point to
// one Material.
void AddLook(GameObject* o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
}

// Created once per build and kept in Context, so gates, ramps and lights of all levels reuse these
// materials. Changing one at run time changes every object that wears it.
struct Looks {
    std::shared_ptr<Material> zone = Paint("LevelStart_Glow", Color(0.1f, 0.8f, 1.0f, 0.6f), "Additive");
    std::shared_ptr<Material> gate = Paint("Gate_Arrow", Color(1.0f, 0.75f, 0.05f, 1.0f), "Unlit");
    std::shared_ptr<Material> gatePost = Paint("Gate_Post", Color(0.9f, 0.9f, 0.9f, 1.0f));
    std::shared_ptr<Material> ramp = Paint("Ramp_Surface", Color(0.85f, 0.45f, 0.1f, 1.0f));
    std::shared_ptr<Material> pole = Paint("StreetLight_Pole", Color(0.35f, 0.37f, 0.4f, 1.0f));
    std::shared_ptr<Material> lamp = Paint("StreetLight_Lamp", Color(1.0f, 0.95f, 0.7f, 1.0f), "Unlit");
    std::shared_ptr<Material> finish = Paint("FinishLine_Band", Color(1, 1, 1, 1), "Unlit");
    std::shared_ptr<Material> tutorial = Paint("Tutorial_Marker", Color(0.2f, 1.0f, 0.4f, 0.5f), "Additive");
};



// ---- placement -----------------------------------------------------------

// Level coordinates are given in the frame of the level's spawn point:
// x to its right, y up, z ahead. That keeps a route in front of the car
// wherever the map puts the spawn.
struct Frame {
    // The defaults are the identity: origin at zero and no turn (the quaternion is written w
    // first). BuildOpenMap relies on this to read its coordinates as plain world positions.
    Vector3 origin{0, 0, 0};
    Quaternion yaw{1, 0, 0, 0};
    // Turns first, then moves. With the spawn at (100, 0, 50) heading 90 degrees, the local point
    // (0, 0, 20), 20 ahead, becomes (120, 0, 50).
    Vector3 At(const Vector3& local) const { return origin + yaw * local; }
    // Both rotations are about the y axis, so the angles simply add: a frame heading 30 degrees
    // and a turn of 20 give 50.
    Quaternion Turn(float degrees) const { return yaw * Mathf::Euler(Vector3(0, degrees, 0)); }
};

Frame FrameOf(GameObject* spawn) {
    Frame f;
    f.origin = spawn->transform().position();
    // Spawn points hold the car a little above the road; the content stands
    // on the ground (the island is flat), or ramps would start with a step.
    f.origin.y = 0;
    // Only the heading is kept. Any pitch or roll of the spawn point is dropped, because it would
    // tilt the whole route and lift far gates off the ground or sink them.
    float heading = spawn->transform().eulerAngles().y;
    f.yaw = Mathf::Euler(Vector3(0, heading, 0));
    return f;
}

// Position and rotation are world values, set after the object has its parent, so callers can hand
// over the result of Frame::At whatever holder they build under.
GameObject* Place(Scene& scene, const std::string& name, GameObject* parent, const Vector3& world,
                  const Quaternion& rotation = Quaternion(1, 0, 0, 0)) {
    GameObject* o = scene.CreateObject(name, parent);
    o->transform().SetPosition(world);
    o->transform().SetRotation(rotation);
    return o;
}

// The centre is raised by half the height so that the box stands on the object's origin: a size of
// 4 in y gives a centre at 2 and a box from 0 to 4. As a trigger it reports cars without stopping
// them.
BoxCollider* TriggerBox(GameObject* o, Vector3 size) {
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->center = Vector3(0, size.y * 0.5f, 0);
    box->isTrigger = true;
    return box;
}

// The heading (degrees) from a to b on the ground.
float HeadingDeg(const Vector3& a, const Vector3& b) {
    // Height is ignored. 0 degrees is along +z and 90 along +x, which is why x comes first in
    // atan2: from (0, 0, 0) to (10, 0, 0) gives atan2(10, 0), or 90.
    Vector3 d = b - a;
    // Points less than a millimetre apart on the ground have no usable direction, so the heading
    // falls back to 0.
    if (d.x * d.x + d.z * d.z < 1e-6f) return 0;
    return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
}

// The given position is the middle of the ramp on the ground; yawDeg is a world heading and points
// towards the high end.
void BuildRamp(Scene& scene, GameObject* parent, const std::string& name, const Vector3& world, float yawDeg,
               float length, float width, float height, const Looks& looks) {
    GameObject* ramp = Place(scene, name, parent, world, Mathf::Euler(Vector3(0, yawDeg, 0)));
    std::vector<Vector3> v;
    std::vector<unsigned> idx;
    WedgeGeometry(length, width, height, v, idx);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // Copied here, not moved, because the collider still needs the same lists at the end.
    mesh->vertices = v;
    mesh->indices = idx;
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    AddLook(ramp, mesh, looks.ramp);
    // The collider takes the very triangles that are drawn, so the car drives on what the player
    // sees. This must stay the last use of v and idx, as both are moved away.
    ramp->AddComponent<MeshCollider>()->SetTriangles(std::move(v), std::move(idx));
}

// One box on the parent does all the colliding; pole and lamp are drawn children that follow the
// body when it falls. The position is used as given, without a level frame.
void BuildStreetLight(Scene& scene, GameObject* parent, int index, const Vector3& world, const Looks& looks) {
    GameObject* light = Place(scene, "StreetLight_" + std::to_string(index), parent, world);
    light->tag = "Lights";
    auto* body = light->AddComponent<Rigidbody>();
    body->mass = 60;
    body->useGravity = false;  // stands until the player's car knocks it over
    body->centerOfMass = Vector3(0, 2.5f, 0);
    auto* box = light->AddComponent<BoxCollider>();
    box->size = Vector3(0.35f, 6.0f, 0.35f);
    box->center = Vector3(0, 3.0f, 0);
    GameObject* pole = scene.CreateObject("Pole", light);
    AddLook(pole, ProceduralMesh::Box(Vector3(0.25f, 6.0f, 0.25f), Vector3(0, 3.0f, 0)), looks.pole);
    GameObject* lamp = scene.CreateObject("Lamp", light);
    AddLook(lamp, ProceduralMesh::Box(Vector3(0.6f, 0.25f, 1.2f), Vector3(0, 6.0f, 0.4f)), looks.lamp);
}

// Lives only for one build and holds references to the caller's scene and refs, so nothing that
// outlasts the build may keep it. The listeners in BuildTutorial capture the tutorial pointer
// instead.
struct Context {
    Scene& scene;
    GamePlaySceneRefs& refs;
    GamePlayWork* gp;
    Varn_GameController* controller;
    Looks looks;
};

// Levels count from 1 and the list from 0, so level 3 reads entry 2. The range is tested before
// the entry, which keeps the index valid when the null test runs.
GameObject* LevelObject(Context& c, int level, const std::string& field) {
    const auto& objects = c.refs.levelObjects;
    if (level < 1 || level > static_cast<int>(objects.size()) || !objects[static_cast<size_t>(level - 1)])
        Fail(field, "level " + std::to_string(level) + " has no level object in the gameplay scene");
    return objects[static_cast<size_t>(level - 1)];
}

// Checked separately from the level object, because the two lists can differ in length or have
// gaps in different places.
GameObject* SpawnOf(Context& c, int level, const std::string& field) {
    const auto& spawns = c.refs.spawnPoints;
    if (level < 1 || level > static_cast<int>(spawns.size()) || !spawns[static_cast<size_t>(level - 1)])
        Fail(field, "level " + std::to_string(level) + " has no spawn point");
    return spawns[static_cast<size_t>(level - 1)];
}

void BuildZone(Context& c, int level, const Json& j, const std::string& field, const Frame& frame) {
    if (!c.refs.levelStartPoints) Fail(field, "the scene has no LevelStartPoints");
    const Json& zj = Member(j, field, "zone");
    const std::string zf = field + ".zone";
    Vector3 at = frame.At(Vec3(Member(zj, zf, "offset"), zf + ".offset"));
    Vector3 size = SizeOr(zj, zf, "size", Vector3(10, 4, 10));
    // The zone hangs under the shared start points and not under the level's holder, so showing or
    // hiding the level's own objects does not affect it.
    GameObject* zone = Place(c.scene, "LevelStart_" + std::to_string(level), c.refs.levelStartPoints, at, frame.yaw);
    TriggerBox(zone, size);
    auto* start = zone->AddComponent<LevelStartScript>();
    start->LevelStartScreen = c.refs.levelStartScreen;
    start->Level = level;
    start->Reward = Integer(Member(j, field, "reward"), field + ".reward");
    if (start->Reward < 0) Fail(field + ".reward", "must not be negative");
    start->DriftLevel = BoolOr(j, field, "drift", false);
    start->LevelDrift = NumberOr(j, field, "levelDrift", 0);
    // levelDrift defaults to 0, so a drift level that leaves it out fails here and does not start
    // with a target that is already met.
    if (start->DriftLevel && start->LevelDrift <= 0) Fail(field + ".levelDrift", "a drift level needs a distance above 0");
    start->Stuntlevel = BoolOr(j, field, "stunt", false);
    start->TimeTrial = BoolOr(j, field, "timeTrial", false);
    // These three hold sprite names, not the words themselves. They must match the names
    // registered further down, and the level number keeps them apart between levels.
    start->header = "LevelHeader_" + std::to_string(level);
    start->reward = "LevelReward_" + std::to_string(level);
    start->description = "LevelTask_" + std::to_string(level);
    std::string title = TextOr(j, field, "name", "");
    // A name in the route data wins; otherwise the one from the level configuration is used, if
    // there is one. With neither, the header is just "Level 5".
    if (title.empty() && c.refs.levels && level <= static_cast<int>(c.refs.levels->levels.size()))
        title = c.refs.levels->levels[static_cast<size_t>(level - 1)].Name;
    // Counts leniently, only for the task text: a route that is not a list counts as 0 here and is
    // reported by BuildRoute afterwards.
    const int gates = j.contains("route") && j.at("route").is_array() ? static_cast<int>(j.at("route").size()) : 0;
    std::string task = std::to_string(gates) + " checkpoints";
    // The first flag that is set decides the wording: drift before stunt before time trial. A
    // drift level with 300 m and 5 gates reads "Drift 300 m, then the last of 5 checkpoints"; %g
    // keeps the number free of trailing zeros.
    if (start->DriftLevel) {
        char metres[32];
        std::snprintf(metres, sizeof metres, "%g", static_cast<double>(start->LevelDrift));
        task = "Drift " + std::string(metres) + " m, then the last of " + task;
    } else if (start->Stuntlevel) {
        task += " over the ramps";
    } else if (start->TimeTrial) {
        task += " against the clock";
    }
    RegisterTextSprite(start->header, "Level " + std::to_string(level) + (title.empty() ? "" : ": " + title),
                       Color(1, 1, 1, 1));
    RegisterTextSprite(start->reward, "Reward " + std::to_string(start->Reward) + " coins", Color(1, 0.85f, 0.2f, 1));
    RegisterTextSprite(start->description, task, Color(0.85f, 0.95f, 1, 1));
    // Covers the same ground area as the trigger, so the player sees exactly where the zone
    // begins. It lies just above y = 0 to keep it from flickering against the road.
    GameObject* glow = c.scene.CreateObject("Glow", zone);
    AddLook(glow, ProceduralMesh::Box(Vector3(size.x, 0.05f, size.z), Vector3(0, 0.03f, 0)), c.looks.zone);
}

// A glowing arrow over a gate, pointing down at the way through; the gate
// turns it to the player. `tip` is the height of its point.
std::shared_ptr<Mesh> GateArrow(float tip) {
    const float t = 0.4f;  // thickness
    auto at = [](Vector3 p, float rollDeg) {
        // Rolls the bar about its own centre, then moves it. In the other order the bars would
        // swing around the gate's origin.
        return glm::translate(Matrix4(1), p) * glm::rotate(Matrix4(1), glm::radians(rollDeg), Vector3(0, 0, 1));
    };
    // A shaft and a V-shaped head whose two bars meet at the tip.
    auto bar = ProceduralMesh::Box(Vector3(0.9f, 3.0f, t));
    // The shaft reaches from tip + 1.2 to tip + 4.8. Each bar is 3 long, so at 45 degrees it
    // reaches about 1.06 down from its centre at tip + 1.05, which brings the lower ends of both
    // centre lines together at about tip height.
    return ProceduralMesh::Merge({
        {ProceduralMesh::Box(Vector3(1.0f, 3.6f, t)), at(Vector3(0, tip + 3.0f, 0), 0)},
        {bar, at(Vector3(-0.85f, tip + 1.05f, 0), 45)},
        {bar, at(Vector3(0.85f, tip + 1.05f, 0), -45)},
    });
}

void BuildRoute(Context& c, int level, const Json& j, const std::string& field, const Frame& frame, GameObject* holder) {
    const Json& gates = Array(Member(j, field, "route"), field + ".route");
    if (gates.empty()) Fail(field + ".route", "a career level needs at least one gate");
    Vector3 gateSize = SizeOr(j, field, "gateSize", Vector3(16, 7, 5));
    // The route object stays at the world origin, since its gates are placed in world coordinates.
    GameObject* routeObject = Place(c.scene, "Route_" + std::to_string(level), holder, Vector3(0));
    routeObject->transform().SetRotation(Quaternion(1, 0, 0, 0));
    routeObject->AddComponent<CheckPointScript>();
    auto* pilot = routeObject->AddComponent<AutopilotRoute>();
    if (j.contains("driftArena")) {
        const Json& a = j.at("driftArena");
        const std::string af = field + ".driftArena";
        pilot->hasDriftArena = true;
        pilot->driftArena = frame.At(Vec3(Member(a, af, "at"), af + ".at"));
        pilot->driftRadius = Positive(Member(a, af, "radius"), af + ".radius");
    }
    std::vector<Vector3> points;
    // All points are worked out before any gate is built, because a gate's heading needs the next
    // point. An entry is either a plain [x, y, z] or an object with "at" and an optional "speed";
    // a speed is pushed for each gate, 0 if none is given, so gateSpeeds keeps the same indices as
    // the route.
    for (size_t k = 0; k < gates.size(); ++k) {
        const std::string gf = field + ".route[" + std::to_string(k) + "]";
        const Json& g = gates[k];
        points.push_back(frame.At(Vec3(g.is_object() ? Member(g, gf, "at") : g, gf)));
        pilot->gateSpeeds.push_back(g.is_object() ? NumberOr(g, gf, "speed", 0) : 0.0f);
    }
    for (size_t k = 0; k < points.size(); ++k) {
        const std::string n = std::to_string(level) + "_" + std::to_string(k + 1);
        // Each gate faces the next one, and the last keeps the direction of the leg that led to
        // it. World points (0, 0, 10), (0, 0, 30) and (20, 0, 30) give 0, 90 and 90 degrees. A
        // single gate faces away from the spawn, or gets 0 if the frame is not turned.
        float heading = k + 1 < points.size() ? HeadingDeg(points[k], points[k + 1])
                        : k > 0               ? HeadingDeg(points[k - 1], points[k])
                                              : frame.yaw == Quaternion(1, 0, 0, 0) ? 0.0f
                                                                                    : HeadingDeg(frame.origin, points[k]);
        // The anchor is where skip and respawn put the car: at the gate,
        // facing on along the route.
        GameObject* anchor =
            Place(c.scene, "Anchor_" + n, routeObject, points[k], Mathf::Euler(Vector3(0, heading, 0)));
        // The gate is a child of the anchor and not the same object, so LookAtPlayer works on the
        // gate while the anchor keeps the route heading for respawns.
        GameObject* gate = Place(c.scene, "Gate_" + n, anchor, points[k], anchor->transform().rotation());
        gate->AddComponent<LookAtPlayer>();
        gate->AddComponent<CollisionCheck>()->GP = c.gp;
        TriggerBox(gate, gateSize);
        GameObject* arrow = c.scene.CreateObject("Arrow", gate);
        // The arrow's tip hangs 0.8 above the trigger: with the default height of 7 it is at 7.8.
        AddLook(arrow, GateArrow(gateSize.y + 0.8f), c.looks.gate);
        // The posts stand on the side edges of the trigger, at x = -8 and 8 for the default width
        // of 16, so passing between them is passing through the gate.
        for (float side : {-1.0f, 1.0f}) {
            GameObject* post = c.scene.CreateObject(side < 0 ? "PostLeft" : "PostRight", gate);
            AddLook(post, ProceduralMesh::Box(Vector3(0.4f, gateSize.y, 0.4f), Vector3(side * gateSize.x * 0.5f, gateSize.y * 0.5f, 0)),
                    c.looks.gatePost);
        }
    }
}

void BuildTutorial(Context& c, int level, const Json& j, const std::string& field, const Frame& frame,
                   GameObject* holder) {
    const Json& tj = Member(j, field, "tutorial");
    const std::string tf = field + ".tutorial";
    const Json& messages = Array(Member(tj, tf, "messages"), tf + ".messages");
    const Json& markers = Array(Member(tj, tf, "markers"), tf + ".markers");
    if (messages.empty()) Fail(tf + ".messages", "needs at least one message");
    // Message i belongs to marker i, so both lists must have the same length before the loop below
    // indexes them together.
    if (markers.size() != messages.size()) Fail(tf + ".markers", "needs one marker per message");
    GameObject* canvas = c.refs.canvas;
    if (!canvas) Fail(tf, "the scene has no HUD canvas for the messages");

    GameObject* panel = c.scene.CreateObject("TutorialPanel", canvas);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = Vector2(0.5f, 0.7f);
    rect->sizeDelta = Vector2(760, 100);
    panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    panel->SetActive(false);
    GameObject* tutorialObject = c.scene.CreateObject("Tutorial", holder);
    auto* tutorial = tutorialObject->AddComponent<GameTutorial>();
    tutorial->MsgPanel = panel;
    for (size_t i = 0; i < messages.size(); ++i) {
        const std::string mf = tf + ".messages[" + std::to_string(i) + "]";
        if (!messages[i].is_string()) Fail(mf, "expected a text");
        // The messages are children of the HUD canvas, not of the level's holder. Hiding the level
        // therefore does not hide them, which is why the onHidden listener has to.
        GameObject* msg = c.scene.CreateObject("Instruction_" + std::to_string(i + 1), canvas);
        auto* r = msg->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = Vector2(0.5f, 0.7f);
        r->sizeDelta = Vector2(740, 90);
        auto* text = msg->AddComponent<Text>();
        text->text = messages[i].get<std::string>();
        text->fontSize = 30;
        msg->SetActive(false);
        tutorial->Instruction.push_back(msg);

        const std::string kf = tf + ".markers[" + std::to_string(i) + "]";
        GameObject* marker = Place(c.scene, "TutorialMarker_" + std::to_string(level) + "_" + std::to_string(i + 1),
                                   holder, frame.At(Vec3(markers[i], kf)), frame.yaw);
        TriggerBox(marker, Vector3(40, 8, 6));
        // Counts from 1, while Instruction is indexed from 0. The listener captures this copy, so
        // each marker keeps its own number after the loop has moved on.
        int count = static_cast<int>(i + 1);
        marker->AddComponent<PlayerTrigger>()->onPlayerEnter.AddListener([tutorial, count] { tutorial->ShowInstruction(count); });
        GameObject* band = c.scene.CreateObject("Band", marker);
        AddLook(band, ProceduralMesh::Box(Vector3(40, 0.05f, 2), Vector3(0, 0.03f, 0)), c.looks.tutorial);
    }
    // The tutorial is an objective of its level, but it starts only once per
    // scene: played again (from its zone, or after leaving it), the level
    // could never be won. So each later showing starts it afresh, and hiding
    // the level takes its messages off the screen.
    auto* events = tutorialObject->AddComponent<ActivationEvents>();
    // Shared ownership gives all copies of the listener one counter and keeps it alive as long as
    // the listener exists.
    auto shown = std::make_shared<int>(0);
    events->onShown.AddListener([tutorial, shown] {
        if ((*shown)++ == 0) return;  // the first time the tutorial's own start runs
        // A message from the earlier run may still be up, so all are hidden before the first is
        // shown again. Indexing entry 0 below is valid because an empty message list was refused
        // above.
        for (GameObject* m : tutorial->Instruction) m->SetActive(false);
        tutorial->x = 1;
        tutorial->nextMsg = true;
        tutorial->MsgPanel->SetActive(true);
        tutorial->Instruction[0]->SetActive(true);
    });
    events->onHidden.AddListener([tutorial] {
        tutorial->MsgPanel->SetActive(false);
        for (GameObject* m : tutorial->Instruction) m->SetActive(false);
        tutorial->nextMsg = false;
    });
}

// Used for both level ramps and open map ramps. The prefix keeps the names apart, for example
// "Ramp_5_1" and "OpenRamp_1".
void BuildRamps(Context& c, const Json& list, const std::string& field, const Frame& frame, GameObject* holder,
                const std::string& prefix) {
    Array(list, field);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string rf = field + "[" + std::to_string(i) + "]";
        const Json& r = list[i];
        Vector3 at = frame.At(Vec3(Member(r, rf, "at"), rf + ".at"));
        float yaw = NumberOr(r, rf, "yaw", 0);
        Quaternion q = frame.Turn(yaw);
        // BuildRamp expects a world heading, so the yaw from the data is first combined with the
        // frame's turn.
        float heading = Mathf::ToEuler(q).y;
        BuildRamp(c.scene, holder, prefix + std::to_string(i + 1), at, heading,
                  Positive(Member(r, rf, "length"), rf + ".length"), Positive(Member(r, rf, "width"), rf + ".width"),
                  Positive(Member(r, rf, "height"), rf + ".height"), c.looks);
    }
}

// Returns the points in list order. The transforms belong to scene objects under the holder, so
// the pointers are valid only as long as those objects exist.
std::vector<Transform*> Waypoints(Context& c, const Json& list, const std::string& field, const Frame& frame,
                                  GameObject* holder, const std::string& name) {
    Array(list, field);
    if (list.size() < 2) Fail(field, "needs at least two points");
    GameObject* parent = c.scene.CreateObject(name, holder);
    std::vector<Transform*> out;
    for (size_t i = 0; i < list.size(); ++i) {
        GameObject* p = Place(c.scene, "Point_" + std::to_string(i + 1), parent,
                              frame.At(Vec3(list[i], field + "[" + std::to_string(i) + "]")));
        out.push_back(&p->transform());
    }
    return out;
}

void BuildAiCar(Context& c, int level, const Json& j, const std::string& field, const Frame& frame, GameObject* holder) {
    VehicleDesign design;
    design.name = TextOr(j, field, "name", "Rival");
    design.speed = NumberOr(j, field, "speedRating", 30);
    design.handling = NumberOr(j, field, "handlingRating", 50);
    design.acceleration = NumberOr(j, field, "accelerationRating", 40);
    // Runs before anything is created, so a rating out of range adds no car to the scene.
    if (std::string bad = design.Validate(); !bad.empty()) Fail(field, bad);
    Vector3 start = frame.At(Vec3(Member(j, field, "start"), field + ".start"));
    float heading = Mathf::ToEuler(frame.Turn(NumberOr(j, field, "yaw", 0))).y;
    GameObject* car = BuildVehicle(c.scene, design, "EnemyCar_" + std::to_string(level), holder);
    // The same tag is the default target of a "ram" path in BuildAutopilotPath; change both
    // together.
    car->tag = "EnemyCar";
    // The cop levels' runaway in yellow, so it stands out from the stock red
    // and blue player cars; the race opponents in blue.
    const bool runaway = level <= 15;
    BuildCarModel(c.scene, car,
                  SimpleCarModelParams(design, runaway ? "Runaway" : "Rival",
                                       runaway ? Color(0.95f, 0.75f, 0.1f, 1.0f) : Color(0.1f, 0.35f, 0.9f, 1.0f)));
    car->transform().SetPosition(start);
    car->transform().SetEulerAngles(Vector3(0, heading, 0));
    auto* ai = car->AddComponent<AiVehicleController>();
    // The waypoints go under the holder, not the car; as children of the car they would move along
    // with it and never be reached.
    ai->waypoints = Waypoints(c, Member(j, field, "waypoints"), field + ".waypoints", frame, holder,
                              "EnemyRoute_" + std::to_string(level));
    ai->loop = BoolOr(j, field, "loop", true);
    // The component's own value is the fallback, so its default speeds are kept in one place.
    ai->cruiseSpeed = NumberOr(j, field, "cruiseSpeed", ai->cruiseSpeed);
    ai->cornerSpeed = NumberOr(j, field, "cornerSpeed", ai->cornerSpeed);
    // The reset pose repeats the start pose set above, so a restart puts the car back where it was
    // built. startRot and yRot must carry the same heading.
    auto* reset = car->AddComponent<CarEnable>();
    reset->startpos = start;
    reset->startRot = Vector3(0, heading, 0);
    reset->yRot = heading;
    reset->GP = c.gp;
}

void BuildAutopilotPath(Context& c, int level, const Json& j, const std::string& field, const Frame& frame,
                        GameObject* holder) {
    const std::string kind = TextOr(j, field, "kind", "follow");
    GameObject* o = c.scene.CreateObject("AutopilotRoute_" + std::to_string(level), holder);
    auto* path = o->AddComponent<AutopilotRoute>();
    // A ramming path chases a tag, not a line, so it returns before the points are asked for; a
    // "points" list is required only for "follow".
    if (kind == "ram") {
        path->kind = AutopilotRoute::Kind::Ram;
        path->ramTag = TextOr(j, field, "tag", "EnemyCar");
        return;
    }
    if (kind != "follow") Fail(field + ".kind", "expected \"follow\" or \"ram\"");
    path->loop = BoolOr(j, field, "loop", false);
    path->cruise = NumberOr(j, field, "cruiseSpeed", 0);
    path->points = Waypoints(c, Member(j, field, "points"), field + ".points", frame, o, "Points");
}

void BuildFinish(Context& c, int level, const Json& j, const std::string& field, const Frame& frame, GameObject* holder) {
    Vector3 at = frame.At(Vec3(Member(j, field, "at"), field + ".at"));
    Vector3 size = SizeOr(j, field, "size", Vector3(30, 6, 3));
    float heading = Mathf::ToEuler(frame.Turn(NumberOr(j, field, "yaw", 0))).y;
    GameObject* line =
        Place(c.scene, "FinishLine_" + std::to_string(level), holder, at, Mathf::Euler(Vector3(0, heading, 0)));
    TriggerBox(line, size);
    line->AddComponent<RaceFinish>()->GP = c.gp;
    GameObject* band = c.scene.CreateObject("Band", line);
    // The painted band spans the full width of the trigger but is always 1.5 deep, whatever depth
    // the trigger has.
    AddLook(band, ProceduralMesh::Box(Vector3(size.x, 0.05f, 1.5f), Vector3(0, 0.03f, 0)), c.looks.finish);
}

// Each section is optional, but a valid level number, a level object and a spawn point are
// required even for an entry with a single section. Zone and route receive the whole entry because
// they also read keys beside their own, such as "reward" and "gateSize".
void BuildLevel(Context& c, const Json& j, const std::string& field) {
    int level = Integer(Member(j, field, "level"), field + ".level");
    GameObject* holder = LevelObject(c, level, field);
    Frame frame = FrameOf(SpawnOf(c, level, field));
    if (j.contains("zone")) BuildZone(c, level, j, field, frame);
    if (j.contains("route")) BuildRoute(c, level, j, field, frame, holder);
    if (j.contains("tutorial")) BuildTutorial(c, level, j, field, frame, holder);
    if (j.contains("ramps")) BuildRamps(c, j.at("ramps"), field + ".ramps", frame, holder, "Ramp_" + std::to_string(level) + "_");
    if (j.contains("enemy")) BuildAiCar(c, level, j.at("enemy"), field + ".enemy", frame, holder);
    if (j.contains("finish")) BuildFinish(c, level, j.at("finish"), field + ".finish", frame, holder);
    if (j.contains("autopilot")) BuildAutopilotPath(c, level, j.at("autopilot"), field + ".autopilot", frame, holder);
}

void BuildOpenMap(Context& c, const Json& map) {
    Frame world;
    if (map.contains("streetLights")) {
        // The parent object is demanded only if the map has lights, so a scene without street
        // lights can still load a map that lists none.
        if (!c.refs.streetLights) Fail("map.streetLights", "the scene has no StreetLights");
        const Json& lights = Array(map.at("streetLights"), "map.streetLights");
        for (size_t i = 0; i < lights.size(); ++i)
            BuildStreetLight(c.scene, c.refs.streetLights, static_cast<int>(i + 1),
                             Vec3(lights[i], "map.streetLights[" + std::to_string(i) + "]"), c.looks);
    }
    if (map.contains("ramps")) {
        if (!c.refs.ramps) Fail("map.ramps", "the scene has no Ramps");
        BuildRamps(c, map.at("ramps"), "map.ramps", world, c.refs.ramps, "OpenRamp_");
    }
}

}  // namespace

void BuildLevelContent(Scene& scene, GamePlaySceneRefs& refs) {
    BuildLevelContentFrom(scene, refs, Paths::AssetPath(kFile));
}

void BuildLevelContentFrom(Scene& scene, GamePlaySceneRefs& refs, const std::string& routesPath) {
    // Comes before the early returns, so the script command is registered even when no content can
    // be built.
    Autopilot::RegisterScriptCommand();
    Context c{scene, refs, refs.work, refs.controller, Looks{}};
    // Gates, finish lines and rival cars all store this pointer, so it is tested once here and the
    // builders can pass it on without a check.
    if (!c.gp) {
        Log::Error(std::string(kFile) + ": the gameplay scene has no GamePlayWork; no level content is built");
        return;
    }
    std::string text, error;
    if (!FileUtil::ReadFile(routesPath, text, &error)) {
        Log::Error(std::string(kFile) + ": " + error);
        return;
    }
    Json doc;
    // Parsing fails with the library's own exception type, not a ContentError, so it needs its own
    // handler.
    try {
        doc = Json::parse(text);
    } catch (const std::exception& e) {
        Log::Error(std::string(kFile) + ": not valid JSON: " + e.what());
        return;
    }
    // Each level on its own: a broken one is reported and left out.
    try {
        // A missing or wrong "levels" list is caught by the outer handler; the inner one deals
        // with a single entry and lets the loop continue.
        const Json& levels = Array(Member(doc, "(top)", "levels"), "levels");
        for (size_t i = 0; i < levels.size(); ++i) {
            try {
                BuildLevel(c, levels[i], "levels[" + std::to_string(i) + "]");
            } catch (const ContentError& e) {
                Log::Error(e.what());
            }
        }
    } catch (const ContentError& e) {
        Log::Error(e.what());
    }
    // Kept apart from the levels, so the open map is still built when the level list could not be
    // read.
    try {
        if (doc.contains("map")) BuildOpenMap(c, doc.at("map"));
    } catch (const ContentError& e) {
        Log::Error(e.what());
    }
}
