#include "scenes/LevelContentBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/Strings.h"
#include "engine/core/Log.h"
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
#include "gameplay/PoliceCarSwitch.h"
#include "gameplay/PoliceLights.h"
#include "content/CarModel.h"
#include "gameplay/RaceFinish.h"
#include "platform/vehicle/AiVehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "content/LevelDefs.h"
#include "world/MapBuilder.h"
#include "world/ScenePieces.h"
#include "world/PropBuilders.h"
#include "scenes/GamePlayScene.h"
#include "scenes/TextPicture.h"
#include "shell/GameTutorial.h"

namespace {

// ---- looks ---------------------------------------------------------------

using ScenePieces::AddLook;
using ScenePieces::Place;
using ScenePieces::MakeMaterial;

struct Looks {
    std::shared_ptr<Material> zone = MakeMaterial("LevelStart_Glow", Color(0.1f, 0.8f, 1.0f, 0.6f), "Additive");
    std::shared_ptr<Material> beacon = MakeMaterial("LevelStart_Beacon", Color(0.1f, 0.8f, 1.0f, 0.22f), "Additive");
    std::shared_ptr<Material> number = MakeMaterial("LevelStart_Number", Color(1.0f, 0.95f, 0.6f, 1.0f), "Unlit");
    std::shared_ptr<Material> gate = MakeMaterial("Gate_Arrow", Color(1.0f, 0.75f, 0.05f, 1.0f), "Unlit");
    std::shared_ptr<Material> gatePost = MakeMaterial("Gate_Post", Color(0.9f, 0.9f, 0.9f, 1.0f));
    std::shared_ptr<Material> ramp = RampMaterial();
    std::shared_ptr<Material> finish = MakeMaterial("FinishLine_Band", Color(1, 1, 1, 1), "Unlit");
    std::shared_ptr<Material> tutorial = MakeMaterial("Tutorial_Marker", Color(0.2f, 1.0f, 0.4f, 0.5f), "Additive");
};

// ---- placement -----------------------------------------------------------

// Level coordinates are given in the frame of the level's spawn point:
// x to its right, y up, z ahead. That keeps a route in front of the car
// wherever the map puts the spawn.
struct Frame {
    Vector3 origin{0, 0, 0};
    Quaternion yaw{1, 0, 0, 0};
    Vector3 At(const Vector3& local) const { return origin + yaw * local; }
    Quaternion Turn(float degrees) const { return yaw * Mathf::Euler(Vector3(0, degrees, 0)); }
};

Frame FrameOf(GameObject* spawn) {
    Frame f;
    f.origin = spawn->transform().position();
    // Spawn points hold the car a little above the road; the content stands
    // on the ground (the island is flat), or ramps would start with a step.
    f.origin.y = 0;
    float heading = spawn->transform().eulerAngles().y;
    f.yaw = Mathf::Euler(Vector3(0, heading, 0));
    return f;
}

BoxCollider* TriggerBox(GameObject* o, Vector3 size) {
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->center = Vector3(0, size.y * 0.5f, 0);
    box->isTrigger = true;
    return box;
}

// The heading (degrees) from a to b on the ground.
float HeadingDeg(const Vector3& a, const Vector3& b) {
    Vector3 d = b - a;
    if (d.x * d.x + d.z * d.z < 1e-6f) return 0;
    return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
}

struct Context {
    Scene& scene;
    GamePlaySceneRefs& refs;
    GamePlayWork* gp;
    const LevelDefs& defs;
    Looks looks;
};

// A number in bars, as a seven-segment display shows it: `height` tall,
// standing on y = 0, read from ahead of it (+z).
std::shared_ptr<Mesh> NumberMesh(int value, float height) {
    // Segments a..g: top, top right, bottom right, bottom, bottom left, top
    // left, middle.
    static const unsigned char kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const std::string text = std::to_string(std::max(0, value));
    const float w = height * 0.55f, t = height * 0.16f, gap = height * 0.25f;
    const float total = static_cast<float>(text.size()) * w + static_cast<float>(text.size() - 1) * gap;
    std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> bars;
    auto bar = [&](float u, float v, float du, float dv) {
        // Seen from +z the viewer's right is -x.
        bars.push_back({ProceduralMesh::Box(Vector3(du, dv, t)), glm::translate(Matrix4(1), Vector3(-u, v, 0))});
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char on = kDigits[text[i] - '0'];
        const float left = -total / 2 + static_cast<float>(i) * (w + gap), mid = left + w / 2, right = left + w;
        const float h = height, half = height / 2;
        if (on & 0x01) bar(mid, h - t / 2, w, t);
        if (on & 0x02) bar(right - t / 2, half + half / 2, t, half);
        if (on & 0x04) bar(right - t / 2, half / 2, t, half);
        if (on & 0x08) bar(mid, t / 2, w, t);
        if (on & 0x10) bar(left + t / 2, half / 2, t, half);
        if (on & 0x20) bar(left + t / 2, half + half / 2, t, half);
        if (on & 0x40) bar(mid, half, w, t);
    }
    auto mesh = ProceduralMesh::Merge(bars);
    mesh->name = "LevelNumber_" + text;
    return mesh;
}

void BuildZone(Context& c, const LevelDef& l, const Frame& frame) {
    const ZoneDef& z = *l.zone;
    GameObject* zone = Place(c.scene, "LevelStart_" + std::to_string(l.Level), c.refs.levelStartPoints,
                             frame.At(z.offset), frame.yaw);
    TriggerBox(zone, z.size);
    auto* start = zone->AddComponent<LevelStartScript>();
    start->LevelStartScreen = c.refs.levelStartScreen;
    start->Level = l.Level;
    start->Reward = l.Reward;
    start->DriftLevel = l.Kind == LevelKind::Drift;
    start->LevelDrift = l.levelDrift;
    start->Stuntlevel = l.Kind == LevelKind::Stunt;
    start->TimeTrial = l.Kind == LevelKind::TimeTrial;
    start->RecordText = c.refs.levelStartRecord;
    start->GoldTime = l.medals ? l.medals->gold : 0;
    start->header = "LevelHeader_" + std::to_string(l.Level);
    start->reward = "LevelReward_" + std::to_string(l.Level);
    start->description = "LevelTask_" + std::to_string(l.Level);
    const std::string gates = std::to_string(l.route.size());
    std::string task = Strings::Format("level.task.checkpoints", {{"count", gates}});
    if (start->DriftLevel) {
        char metres[32];
        std::snprintf(metres, sizeof metres, "%g", static_cast<double>(start->LevelDrift));
        task = Strings::Format("level.task.drift", {{"metres", metres}, {"count", gates}});
    } else if (start->Stuntlevel) {
        task = Strings::Format("level.task.stunt", {{"count", gates}});
    } else if (start->TimeTrial) {
        task = Strings::Format("level.task.time_trial", {{"count", gates}});
    }
    const std::string name = Strings::Or("level." + std::to_string(l.Level) + ".name", l.Name);
    RegisterTextSprite(start->header,
                       name.empty() ? Strings::Format("level.header", {{"level", std::to_string(l.Level)}})
                                    : Strings::Format("level.header_named", {{"level", std::to_string(l.Level)}, {"name", name}}),
                       Color(1, 1, 1, 1));
    RegisterTextSprite(start->reward, Strings::Format("level.reward", {{"coins", std::to_string(start->Reward)}}), Color(1, 0.85f, 0.2f, 1));
    RegisterTextSprite(start->description, task, Color(0.85f, 0.95f, 1, 1));
    GameObject* glow = c.scene.CreateObject("Glow", zone);
    AddLook(glow, ProceduralMesh::Box(Vector3(z.size.x, 0.05f, z.size.z), Vector3(0, 0.03f, 0)), c.looks.zone);
    // A column of light over the zone, seen from across the island.
    GameObject* beacon = c.scene.CreateObject("Beacon", zone);
    beacon->transform().SetLocalPosition(Vector3(0, 40, 0));
    AddLook(beacon, ProceduralMesh::Cylinder(std::min(z.size.x, z.size.z) * 0.3f, 80, 12), c.looks.beacon);
    beacon->GetComponent<MeshRenderer>()->castShadows = false;
    // The level's number on top of the column, turned to the driver.
    GameObject* number = c.scene.CreateObject("Number", zone);
    number->transform().SetLocalPosition(Vector3(0, 30, 0));
    AddLook(number, NumberMesh(l.Level, 16), c.looks.number);
    number->GetComponent<MeshRenderer>()->castShadows = false;
    number->AddComponent<LookAtPlayer>()->damp = 4;
}

// A glowing arrow over a gate, pointing down at the way through; the gate
// turns it to the player. `tip` is the height of its point.
std::shared_ptr<Mesh> GateArrow(float tip) {
    const float t = 0.4f;  // thickness
    auto at = [](Vector3 p, float rollDeg) {
        return glm::translate(Matrix4(1), p) * glm::rotate(Matrix4(1), glm::radians(rollDeg), Vector3(0, 0, 1));
    };
    // A shaft and a V-shaped head whose two bars meet at the tip.
    auto bar = ProceduralMesh::Box(Vector3(0.9f, 3.0f, t));
    return ProceduralMesh::Merge({
        {ProceduralMesh::Box(Vector3(1.0f, 3.6f, t)), at(Vector3(0, tip + 3.0f, 0), 0)},
        {bar, at(Vector3(-0.85f, tip + 1.05f, 0), 45)},
        {bar, at(Vector3(0.85f, tip + 1.05f, 0), -45)},
    });
}

void BuildRoute(Context& c, const LevelDef& l, const Frame& frame, GameObject* holder) {
    const Vector3 gateSize = l.gateSize;
    GameObject* routeObject = Place(c.scene, "Route_" + std::to_string(l.Level), holder, Vector3(0));
    routeObject->AddComponent<CheckPointScript>();
    auto* pilot = routeObject->AddComponent<AutopilotRoute>();
    if (l.driftArena) {
        pilot->hasDriftArena = true;
        pilot->driftArena = frame.At(l.driftArena->at);
        pilot->driftRadius = l.driftArena->radius;
    }
    std::vector<Vector3> points;
    for (const GateDef& g : l.route) {
        points.push_back(frame.At(g.at));
        pilot->gateSpeeds.push_back(g.speed);
    }
    for (size_t k = 0; k < points.size(); ++k) {
        const std::string n = std::to_string(l.Level) + "_" + std::to_string(k + 1);
        float heading = k + 1 < points.size() ? HeadingDeg(points[k], points[k + 1])
                        : k > 0               ? HeadingDeg(points[k - 1], points[k])
                                              : frame.yaw == Quaternion(1, 0, 0, 0) ? 0.0f
                                                                                    : HeadingDeg(frame.origin, points[k]);
        // The anchor is where skip and respawn put the car: at the gate,
        // facing on along the route.
        GameObject* anchor =
            Place(c.scene, "Anchor_" + n, routeObject, points[k], Mathf::Euler(Vector3(0, heading, 0)));
        GameObject* gate = Place(c.scene, "Gate_" + n, anchor, points[k], anchor->transform().rotation());
        gate->AddComponent<LookAtPlayer>();
        gate->AddComponent<CollisionCheck>()->GP = c.gp;
        TriggerBox(gate, gateSize);
        GameObject* arrow = c.scene.CreateObject("Arrow", gate);
        AddLook(arrow, GateArrow(gateSize.y + 0.8f), c.looks.gate);
        for (float side : {-1.0f, 1.0f}) {
            GameObject* post = c.scene.CreateObject(side < 0 ? "PostLeft" : "PostRight", gate);
            AddLook(post, ProceduralMesh::Box(Vector3(0.4f, gateSize.y, 0.4f), Vector3(side * gateSize.x * 0.5f, gateSize.y * 0.5f, 0)),
                    c.looks.gatePost);
        }
    }
}

void BuildTutorial(Context& c, const LevelDef& l, const Frame& frame, GameObject* holder) {
    // A strip low on the screen, between the car and the speedometer: the
    // road ahead and the first gate stay in sight. It sits in the HUD, so the
    // pause and settings screens draw over it, and it takes no clicks.
    GameObject* canvas = c.refs.hud ? c.refs.hud : c.refs.canvas;
    const Vector2 kTipAnchor(0.5f, 0.0f), kTipAt(0, 105);
    GameObject* panel = c.scene.CreateObject("TutorialPanel", canvas);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = kTipAnchor;
    rect->anchoredPosition = kTipAt;
    rect->sizeDelta = Vector2(680, 56);
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->color = Color(0, 0, 0, 0.6f);
    panelImage->raycastTarget = false;
    panel->SetActive(false);
    GameObject* tutorialObject = c.scene.CreateObject("Tutorial", holder);
    auto* tutorial = tutorialObject->AddComponent<GameTutorial>();
    tutorial->MsgPanel = panel;
    const TutorialDef& t = *l.tutorial;
    for (size_t i = 0; i < t.messages.size(); ++i) {
        GameObject* msg = c.scene.CreateObject("Instruction_" + std::to_string(i + 1), canvas);
        auto* r = msg->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = kTipAnchor;
        r->anchoredPosition = kTipAt;
        r->sizeDelta = Vector2(660, 52);
        auto* text = msg->AddComponent<Text>();
        text->text = Strings::Or("level." + std::to_string(l.Level) + ".tutorial." + std::to_string(i + 1), t.messages[i]);
        text->fontSize = 24;
        text->raycastTarget = false;
        msg->SetActive(false);
        tutorial->Instruction.push_back(msg);

        GameObject* marker = Place(c.scene, "TutorialMarker_" + std::to_string(l.Level) + "_" + std::to_string(i + 1),
                                   holder, frame.At(t.markers[i]), frame.yaw);
        TriggerBox(marker, Vector3(std::max(40.0f, t.markerWidth), 8, 6));
        int count = static_cast<int>(i + 1);
        marker->AddComponent<PlayerTrigger>()->onPlayerEnter.AddListener([tutorial, count] { tutorial->ShowInstruction(count); });
        GameObject* band = c.scene.CreateObject("Band", marker);
        // The band spans the road; the trigger stays wider, so a message is
        // not missed by a car that runs wide onto the verge.
        AddLook(band, ProceduralMesh::Box(Vector3(t.markerWidth, 0.05f, 2), Vector3(0, 0.03f, 0)), c.looks.tutorial);
    }
    // The tutorial is an objective of its level, but it starts only once per
    // scene: played again (from its zone, or after leaving it), the level
    // could never be won. So each later showing starts it afresh, and hiding
    // the level takes its messages off the screen.
    auto* events = tutorialObject->AddComponent<ActivationEvents>();
    auto shown = std::make_shared<int>(0);
    events->onShown.AddListener([tutorial, shown] {
        if ((*shown)++ == 0) return;  // the first time the tutorial's own start runs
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

void BuildRamps(Context& c, const LevelDef& l, const Frame& frame, GameObject* holder) {
    for (size_t i = 0; i < l.ramps.size(); ++i) {
        const RampDef& r = l.ramps[i];
        const float heading = Mathf::ToEuler(frame.Turn(r.yaw)).y;
        BuildRamp(c.scene, holder, "Ramp_" + std::to_string(l.Level) + "_" + std::to_string(i + 1), frame.At(r.at),
                  heading, r.length, r.width, r.height, c.looks.ramp);
    }
}

std::vector<Transform*> Waypoints(Context& c, const std::vector<Vector3>& list, const Frame& frame, GameObject* holder,
                                  const std::string& name) {
    GameObject* parent = c.scene.CreateObject(name, holder);
    std::vector<Transform*> out;
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(&Place(c.scene, "Point_" + std::to_string(i + 1), parent, frame.At(list[i]))->transform());
    return out;
}

GameObject* BuildAiCar(Context& c, const LevelDef& l, const Frame& frame, GameObject* holder) {
    const AiCarDef& e = *l.enemy;
    VehicleDesign design;
    design.name = e.name;
    design.speed = e.speedRating;
    design.handling = e.handlingRating;
    design.acceleration = e.accelerationRating;
    const Vector3 start = frame.At(e.start);
    const float heading = Mathf::ToEuler(frame.Turn(e.yaw)).y;
    GameObject* car = BuildVehicle(c.scene, design, "EnemyCar_" + std::to_string(l.Level), holder);
    car->tag = "EnemyCar";
    // The cop levels' runaway in yellow, so it stands out from the stock red
    // and blue player cars; the race opponents in blue.
    const bool runaway = IsCopKind(l.Kind);
    BuildCarModel(c.scene, car,
                  SimpleCarModelParams(design, runaway ? "Runaway" : "Rival",
                                       runaway ? Color(0.95f, 0.75f, 0.1f, 1.0f) : Color(0.1f, 0.35f, 0.9f, 1.0f)));
    car->transform().SetPosition(start);
    car->transform().SetEulerAngles(Vector3(0, heading, 0));
    auto* ai = car->AddComponent<AiVehicleController>();
    ai->waypoints = Waypoints(c, e.waypoints, frame, holder, "EnemyRoute_" + std::to_string(l.Level));
    ai->loop = e.loop;
    if (e.cruiseSpeed) ai->cruiseSpeed = *e.cruiseSpeed;
    if (e.cornerSpeed) ai->cornerSpeed = *e.cornerSpeed;
    auto* reset = car->AddComponent<CarEnable>();
    reset->startpos = start;
    reset->startRot = Vector3(0, heading, 0);
    reset->yRot = heading;
    reset->GP = c.gp;
    // The interceptor of an escape level hunts the player instead of driving its round.
    reset->Chase = l.Kind == LevelKind::CopEscape;
    return car;
}

// The cop level's police car: the player's while the level runs, or the
// enemy (shown only with its level) for good.
void BuildPoliceCar(Context& c, const LevelDef& l, GameObject* holder, GameObject* enemy) {
    if (l.police == PoliceCar::Player) holder->AddComponent<PoliceCarSwitch>()->GP = c.gp;
    if (l.police == PoliceCar::Enemy && enemy) enemy->AddComponent<PoliceLights>()->SetOn(true);
}

void BuildAutopilotPath(Context& c, const LevelDef& l, const Frame& frame, GameObject* holder) {
    const AutopilotDef& a = *l.autopilot;
    GameObject* o = c.scene.CreateObject("AutopilotRoute_" + std::to_string(l.Level), holder);
    auto* path = o->AddComponent<AutopilotRoute>();
    if (a.ram) {
        path->kind = AutopilotRoute::Kind::Ram;
        path->ramTag = a.tag;
        return;
    }
    path->loop = a.loop;
    path->cruise = a.cruiseSpeed;
    path->points = Waypoints(c, a.points, frame, o, "Points");
}

void BuildFinish(Context& c, const LevelDef& l, const Frame& frame, GameObject* holder) {
    const FinishDef& f = *l.finish;
    const float heading = Mathf::ToEuler(frame.Turn(f.yaw)).y;
    GameObject* line =
        Place(c.scene, "FinishLine_" + std::to_string(l.Level), holder, frame.At(f.at), Mathf::Euler(Vector3(0, heading, 0)));
    TriggerBox(line, f.size);
    line->AddComponent<RaceFinish>()->GP = c.gp;
    GameObject* band = c.scene.CreateObject("Band", line);
    AddLook(band, ProceduralMesh::Box(Vector3(f.size.x, 0.05f, 1.5f), Vector3(0, 0.03f, 0)), c.looks.finish);
}

// A level's props stand in its frame; one tied to a gate stands on the
// stretch of the route leading to that gate.
void BuildProps(Context& c, const LevelDef& l, const Frame& frame, GameObject* holder) {
    for (size_t i = 0; i < l.props.size(); ++i) {
        PropDef p = l.props[i];
        const PropBuilder* build = FindPropBuilder(p.kind);
        if (!build) {
            Log::Error("levels.json: levels[" + std::to_string(l.Level - 1) + "].props[" + std::to_string(i) +
                       "].kind: no prop of kind \"" + p.kind + "\"");
            continue;
        }
        if (p.name.empty()) p.name = p.kind + "_" + std::to_string(l.Level) + "_" + std::to_string(i + 1);
        Vector3 local = p.at;
        float yaw = p.yaw;
        if (p.Has("gate")) {
            const size_t k = static_cast<size_t>(p.Value("gate", 1));
            const Vector3 to = l.route[k - 1].at;
            const Vector3 from = k >= 2 ? l.route[k - 2].at : Vector3(0);
            const float heading = HeadingDeg(from, to);
            const Vector3 base = glm::mix(from, to, p.Value("along", 0.5f));
            local = base + Mathf::Euler(Vector3(0, heading, 0)) * p.at;
            yaw += heading;
        }
        p.at = frame.At(local);
        p.yaw = Mathf::ToEuler(frame.Turn(yaw)).y;
        c.refs.propParent = holder;
        (*build)(c.scene, c.refs, p);
        c.refs.propParent = nullptr;
    }
}

// Every piece a level has; the definitions are checked, so a level is built
// whole.
void BuildLevel(Context& c, const LevelDef& l) {
    const size_t i = static_cast<size_t>(l.Level - 1);
    GameObject* holder = i < c.refs.levelObjects.size() ? c.refs.levelObjects[i] : nullptr;
    GameObject* spawn = i < c.refs.spawnPoints.size() ? c.refs.spawnPoints[i] : nullptr;
    if (!holder || !spawn) {
        Log::Error("levels.json: level " + std::to_string(l.Level) + " has no level object or spawn point in the gameplay scene");
        return;
    }
    const Frame frame = FrameOf(spawn);
    GameObject* enemy = l.enemy ? BuildAiCar(c, l, frame, holder) : nullptr;
    BuildPoliceCar(c, l, holder, enemy);
    if (l.zone && c.refs.levelStartPoints) BuildZone(c, l, frame);
    if (!l.route.empty()) BuildRoute(c, l, frame, holder);
    if (l.tutorial && c.refs.canvas) BuildTutorial(c, l, frame, holder);
    BuildRamps(c, l, frame, holder);
    if (l.finish) BuildFinish(c, l, frame, holder);
    if (l.autopilot) BuildAutopilotPath(c, l, frame, holder);
    BuildProps(c, l, frame, holder);
}

}  // namespace

void BuildLevelContent(Scene& scene, GamePlaySceneRefs& refs, const LevelDefs& levels) {
    RegisterPropKinds();
    if (!refs.work) {
        Log::Error("levels.json: the gameplay scene has no GamePlayWork; no level content is built");
        return;
    }
    Context c{scene, refs, refs.work, levels, Looks{}};
    for (const LevelDef& l : levels.levels) BuildLevel(c, l);
}
