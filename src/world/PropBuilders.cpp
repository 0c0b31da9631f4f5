/*
 * Builds the scene objects for each kind of placed prop. RegisterPropKinds files the builders
 * under their kind names; a builder then reads its numbers from the prop's values, places a root
 * under the current level or a map group, and hangs meshes, colliders and gameplay scripts on it.
 * The bar, arm and swing obstacles share one pattern: a switched-off Animator on the root, a
 * kinematic moving part, and a trigger box reaching out towards -z whose script goes with the
 * animation. Most looks come from one shared set of materials, so recolouring one at run time
 * recolours the other props using it.
 */
#include "world/PropBuilders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/MapDef.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "gameplay/ArrowsEffect.h"
#include "gameplay/GemScript.h"
#include "gameplay/GravityZone.h"
#include "gameplay/HurdleCollision.h"
#include "gameplay/HurdleScript.h"
#include "gameplay/MoveMat.h"
#include "gameplay/ObjectRotator.h"
#include "gameplay/RoundHurdle.h"
#include "gameplay/SpeedTrap.h"
#include "gameplay/SwingScript.h"
#include "platform/SplineMesh.h"
#include "world/GamePlaySceneRefs.h"
#include "world/MapBuilder.h"

namespace {

std::shared_ptr<Material> Paint(const std::string& name, Color c, const std::string& shader = "Standard") {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    m->shader = shader;
    return m;
}

struct PropLooks {
    std::shared_ptr<Material> hazard = Paint("Prop_Hazard", Color(0.95f, 0.2f, 0.15f, 1));
    std::shared_ptr<Material> stripe = Paint("Prop_Stripe", Color(0.95f, 0.95f, 0.9f, 1));
    std::shared_ptr<Material> steel = Paint("Prop_Steel", Color(0.45f, 0.47f, 0.5f, 1));
    std::shared_ptr<Material> camera = Paint("SpeedTrap_Body", Color(0.15f, 0.16f, 0.2f, 1));
    std::shared_ptr<Material> flash = Paint("SpeedTrap_Flash", Color(1, 1, 0.85f, 0.9f), "Additive");
    std::shared_ptr<Material> zone = Paint("GravityZone_Glow", Color(0.45f, 0.3f, 1.0f, 0.25f), "Additive");
    std::shared_ptr<Material> gem = Paint("Gem_Stone", Color(0.2f, 0.9f, 1.0f, 1), "Unlit");
    std::shared_ptr<Material> sign = Paint("Rotator_Sign", Color(1.0f, 0.75f, 0.05f, 1));
};

// The set is made on the first call and kept until the program ends, so props built later, in
// another scene too, get the same material objects.
PropLooks& Looks() {
    static PropLooks looks;
    return looks;
}

void AddLook(GameObject* o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
}

// The pose goes through SetPosition and SetRotation, not the local setter Child uses, so the
// prop's place is a world one whatever the parent. Only yaw is taken, which keeps the root
// upright.
GameObject* Place(Scene& s, const std::string& name, GameObject* parent, const PropDef& p) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetPosition(p.at);
    o->transform().SetRotation(Mathf::Euler(Vector3(0, p.yaw, 0)));
    return o;
}

GameObject* Child(Scene& s, const std::string& name, GameObject* parent, Vector3 local = Vector3(0)) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetLocalPosition(local);
    return o;
}

// Size is the full extent and centre an offset in the object's own frame. The builders mostly pass
// the same pair as for the drawn box, so what is seen and what is hit stay together; change both
// at once.
BoxCollider* Box(GameObject* o, Vector3 size, Vector3 centre, bool trigger) {
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->center = centre;
    box->isTrigger = trigger;
    return box;
}

// A part the animation moves: solid for the car, moved by its transform.
Rigidbody* Kinematic(GameObject* o) {
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    body->mass = 500;
    return body;
}

std::string NameOf(const PropDef& p, const std::string& fallback) { return p.name.empty() ? fallback : p.name; }

// A value that must be there; names the prop when it is not.
bool Required(const PropDef& p, const std::string& key, float& out) {
    // On a missing key `out` stays untouched and the caller has to give up on the prop; the 0
    // passed to Value below is then never needed.
    if (!p.Has(key)) {
        Log::Error("prop " + (p.name.empty() ? p.kind : p.name) + ": " + p.kind + " needs the value \"" + key + "\"");
        return false;
    }
    out = p.Value(key, 0);
    return true;
}

// Where a prop goes: the level being built, else its kind's group of the map.
GameObject* ParentFor(GamePlaySceneRefs& refs, GameObject* mapGroup) {
    return refs.propParent ? refs.propParent : mapGroup;
}

// Spreads the poses evenly over the period: five poses over 4 s get their keys at 0, 1, 2, 3 and 4
// s. It needs at least two poses, as the spacing divides by one less than their number. The clip
// loops, so the last pose should look like the first or the part will jump.
AnimationClip Clip(const std::string& name, float period, const std::vector<std::pair<Vector3, Vector3>>& poses) {
    AnimationClip c;
    c.name = name;
    c.loop = true;
    for (size_t i = 0; i < poses.size(); ++i)
        c.keys.push_back(AnimationKey{period * static_cast<float>(i) / static_cast<float>(poses.size() - 1),
                                      poses[i].first, poses[i].second});
    return c;
}

// The structure of the animated obstacles: the controller on the prop's
// root moves `moving`; the trigger is a grandchild of the root.
template <class TriggerScript>
void Sensor(Scene& s, GameObject* root, Vector3 size, Vector3 centre) {
    // Both objects sit at the root's origin without a turn, so size and centre can be read in the
    // root's frame.
    GameObject* sensor = Child(s, "Sensor", root);
    GameObject* trigger = Child(s, "Trigger", sensor);
    Box(trigger, size, centre, true);
    trigger->AddComponent<TriggerScript>();
}

void BuildHurdle(Scene& s, GamePlaySceneRefs& refs, const PropDef& p) {
    // The floor of half a second keeps the clip's keys apart in time; a period of zero would put
    // them all at the same moment.
    const float width = p.Value("width", 14), period = std::max(0.5f, p.Value("period", 4));
    GameObject* root = Place(s, NameOf(p, "Hurdle"), ParentFor(refs, refs.otherElements), p);
    // The bar shuttles just as far as keeps it within the width: at 14 it is 6.3 long and travels
    // 3.85 either way, so its ends reach exactly 7 from the middle. The posts below stand a little
    // beyond that and have no collider.
    const float barLength = width * 0.45f, travel = (width - barLength) * 0.5f;
    for (float side : {-1.0f, 1.0f})
        AddLook(Child(s, side < 0 ? "PostLeft" : "PostRight", root, {side * (width * 0.5f + 0.3f), 0, 0}),
                ProceduralMesh::Box({0.4f, 1.6f, 0.4f}, {0, 0.8f, 0}), Looks().steel);
    // Starts at the clip's first pose, so nothing jumps when the animation is switched on.
    GameObject* bar = Child(s, "Bar", root, {-travel, 0, 0});
    AddLook(bar, ProceduralMesh::Box({barLength, 1.0f, 0.5f}, {0, 0.6f, 0}), Looks().hazard);
    // Slightly thicker than the bar, so its faces lie in front of the bar's and don't flicker
    // against them. As a child of the bar it moves along.
    AddLook(Child(s, "Stripe", bar), ProceduralMesh::Box({barLength * 0.3f, 1.02f, 0.52f}, {0, 0.6f, 0}), Looks().stripe);
    Box(bar, {barLength, 1.0f, 0.5f}, {0, 0.6f, 0}, false);
    Kinematic(bar);
    auto* anim = root->AddComponent<Animator>();
    anim->animated = bar;
    anim->rules.push_back({"Point1", Clip("Point1", period, {{{-travel, 0, 0}, {0, 0, 0}},
                                                              {{travel, 0, 0}, {0, 0, 0}},
                                                              {{-travel, 0, 0}, {0, 0, 0}}})});
    anim->SetEnabled(false);  // still until a car comes
    // The box is centred at z -13 and 34 long, so it runs from 30 before the bar to 4 behind it; a
    // car coming from -z enters it well ahead of the obstacle.
    Sensor<HurdleScript>(s, root, {width + 2, 5, 34}, {0, 2.5f, -13});
}

void BuildRoundHurdle(Scene& s, GamePlaySceneRefs& refs, const PropDef& p) {
    const float length = p.Value("length", 7), period = std::max(0.5f, p.Value("period", 4));
    GameObject* root = Place(s, NameOf(p, "RoundHurdle"), ParentFor(refs, refs.otherElements), p);
    AddLook(Child(s, "Post", root), ProceduralMesh::Cylinder(0.35f, 1.8f), Looks().steel);
    GameObject* pivot = Child(s, "Pivot", root);
    // The box is shifted by half its length so that one end lies on the pivot; turning the pivot
    // then sweeps the arm round the post instead of spinning it about its middle.
    AddLook(pivot, ProceduralMesh::Box({length, 0.6f, 0.6f}, {length * 0.5f, 0.9f, 0}), Looks().hazard);
    Box(pivot, {length, 0.6f, 0.6f}, {length * 0.5f, 0.9f, 0}, false);
    Kinematic(pivot);
    auto* anim = root->AddComponent<Animator>();
    anim->animated = pivot;
    std::vector<std::pair<Vector3, Vector3>> turn;
    // Quarter steps from 0 to 360 degrees: neighbouring keys are never more than 90 apart, which
    // leaves the direction of the turn clear, and 360 looks the same as 0, so the loop closes
    // without a jump.
    for (int i = 0; i <= 4; ++i) turn.push_back({Vector3(0), Vector3(0, 90.0f * i, 0)});
    anim->rules.push_back({"Point1", Clip("Point1", period, turn)});
    anim->SetEnabled(false);
    // The arm sweeps a circle twice its length across, plus 2 to spare on each side. With length 7
    // the trigger is 18 wide and 38 long, from z -27 to 11.
    const float reach = 2 * length + 4;
    Sensor<RoundHurdle>(s, root, {reach, 5, reach + 20}, {0, 2.5f, -8});
}

void BuildSwing(Scene& s, GamePlaySceneRefs& refs, const PropDef& p) {
    const float width = p.Value("width", 14), height = p.Value("height", 6);
    const float period = std::max(0.5f, p.Value("period", 3)), angle = p.Value("angle", 50);
    GameObject* root = Place(s, NameOf(p, "Swing"), ParentFor(refs, refs.otherElements), p);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* post = Child(s, side < 0 ? "PostLeft" : "PostRight", root, {side * (width * 0.5f + 0.4f), 0, 0});
        AddLook(post, ProceduralMesh::Box({0.5f, height + 0.5f, 0.5f}, {0, (height + 0.5f) * 0.5f, 0}), Looks().steel);
        // Unlike the sliding bar's posts, these are solid.
        Box(post, {0.5f, height + 0.5f, 0.5f}, {0, (height + 0.5f) * 0.5f, 0}, false);
    }
    // The extra 1.3 brings the beam's ends flush with the outer faces of the posts.
    AddLook(Child(s, "Beam", root), ProceduralMesh::Box({width + 1.3f, 0.5f, 0.5f}, {0, height + 0.25f, 0}), Looks().steel);
    GameObject* pivot = Child(s, "Pivot", root, {0, height, 0});
    // The rod's length follows the height so that the block clears the ground by the same 0.7 at
    // rest: at height 6 the rod is 4.4, the block's middle hangs 4.6 below the pivot and its
    // underside 5.3 below.
    const float drop = height - 1.6f;
    AddLook(pivot, ProceduralMesh::Box({0.15f, drop, 0.15f}, {0, -drop * 0.5f, 0}), Looks().steel);
    AddLook(Child(s, "Weight", pivot), ProceduralMesh::Box({1.6f, 1.4f, 1.2f}, {0, -drop - 0.2f, 0}), Looks().hazard);
    // The collider sits on the pivot, beside the kinematic body, and not on the Weight child; it
    // repeats the block's box, so the two must change together. The rod is not solid.
    Box(pivot, {1.6f, 1.4f, 1.2f}, {0, -drop - 0.2f, 0}, false);
    Kinematic(pivot);
    auto* anim = root->AddComponent<Animator>();
    anim->animated = pivot;
    // A key carries position as well as rotation, so each repeats the pivot's height; zeros there
    // would bring the pivot down to the ground. With period 3 the block passes the middle at 0,
    // 1.5 and 3 s and is at its far points at 0.75 and 2.25 s.
    anim->rules.push_back({"Swing", Clip("Swing", period, {{{0, height, 0}, {0, 0, 0}},
                                                            {{0, height, 0}, {0, 0, angle}},
                                                            {{0, height, 0}, {0, 0, 0}},
                                                            {{0, height, 0}, {0, 0, -angle}},
                                                            {{0, height, 0}, {0, 0, 0}}})});
    anim->SetEnabled(false);
    Sensor<SwingScript>(s, root, {width + 2, 6, 40}, {0, 3, -14});
}

void BuildPushBarrier(Scene& s, GamePlaySceneRefs& refs, const PropDef& p) {
    const float width = p.Value("width", 4);
    GameObject* o = Place(s, NameOf(p, "PushBarrier"), ParentFor(refs, refs.otherElements), p);
    AddLook(o, ProceduralMesh::Box({width, 1.1f, 0.8f}, {0, 0.55f, 0}), Looks().hazard);
    AddLook(Child(s, "Stripe", o), ProceduralMesh::Box({width * 0.25f, 1.12f, 0.82f}, {0, 0.55f, 0}), Looks().stripe);
    // Solid and without an animation; what happens on a hit is left to the collision script, which
    // gets its force here.
    Box(o, {width, 1.1f, 0.8f}, {0, 0.55f, 0}, false);
    o->AddComponent<HurdleCollision>()->force = p.Value("force", 9000);
}

// On the map a trap stands across the road it is on: its centre line and
// direction come from the road, so the trap follows the road when the map
// moves it a little.
void AlignToRoad(const MapDef* map, Vector3& at, float& yaw, float& width) {
    if (!map) return;
    const RoadDef* best = nullptr;
    float bestDist = 60;  // further than this from any road: as placed
    for (const RoadDef& r : map->roads) {
        // A curved road has no single axis to line up with, so it is passed over.
        if (r.spline()) continue;
        const Vector3 a = r.from, b = r.to;
        const Vector3 ab = b - a;
        // How far along the road the nearest point lies, held to 0..1 so it can't fall beyond
        // either end. The small floor keeps a road of no length from dividing by zero.
        const float t = std::clamp(glm::dot(at - a, ab) / std::max(1e-3f, glm::dot(ab, ab)), 0.0f, 1.0f);
        const Vector3 q = a + ab * t;
        const float d = std::hypot(at.x - q.x, at.z - q.z);
        // Strictly nearer, so of two roads equally far the one listed first wins.
        if (d < bestDist) {
            bestDist = d;
            best = &r;
        }
    }
    if (!best) return;
    if (best->alongZ()) {
        at.x = best->from.x;
        // The remainder is the signed angle to the nearest of 0 and 180, so either driving
        // direction is accepted: yaw 170 gives -10 and is kept as it is, while 100 gives -80 and
        // becomes 0.
        if (std::abs(std::remainder(yaw, 180.0f)) > 45) yaw = 0;
    } else {
        at.z = best->from.z;
        // The same test about 90 and 270: yaw 270 is kept, while 20 gives -70 and becomes 90.
        if (std::abs(std::remainder(yaw - 90, 180.0f)) > 45) yaw = 90;
    }
    // The road's width replaces the one given with the prop.
    width = best->width;
}

void BuildSpeedTrap(Scene& s, GamePlaySceneRefs& refs, const PropDef& def) {
    float speed = 0, reward = 0;
    // Without either value no trap is built at all. The second is not looked up when the first is
    // missing, so one error is logged at a time.
    if (!Required(def, "speed", speed) || !Required(def, "reward", reward)) return;
    // A copy, since lining up with the road changes the position and yaw.
    PropDef p = def;
    float width = p.Value("width", 16);
    // A trap belonging to a level stays exactly where the level puts it.
    if (!refs.propParent) AlignToRoad(refs.mapDef, p.at, p.yaw, width);
    GameObject* o = Place(s, NameOf(p, "SpeedTrap"), ParentFor(refs, refs.speedCams), p);
    // The gantry is the trap's own mesh; it is hidden while its result shows.
    const float half = width * 0.5f + 0.6f;
    std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> parts = {
        {ProceduralMesh::Box({0.4f, 6, 0.4f}, {-half, 3, 0}), Matrix4(1)},
        {ProceduralMesh::Box({0.4f, 6, 0.4f}, {half, 3, 0}), Matrix4(1)},
        {ProceduralMesh::Box({2 * half + 0.4f, 0.5f, 0.5f}, {0, 6.1f, 0}), Matrix4(1)},
        {ProceduralMesh::Box({1.2f, 0.8f, 1.0f}, {0, 5.5f, -0.3f}), Matrix4(1)},
    };
    AddLook(o, ProceduralMesh::Merge(parts), Looks().camera);
    GameObject* flash = Child(s, "Flash", o);  // child 0: the effect
    AddLook(flash, ProceduralMesh::Box({1.0f, 0.5f, 0.2f}, {0, 5.5f, -0.85f}), Looks().flash);
    flash->SetActive(false);
    // The trigger spans the road's width but is only 3 deep, so it is entered about when the car
    // passes under the beam.
    Box(o, {width, 5, 3}, {0, 2.5f, 0}, true);
    auto* shutter = o->AddComponent<AudioSource>();
    shutter->clip = std::make_shared<AudioClip>();
    shutter->clip->name = "speed_trap";
    shutter->clip->length = 0.6f;
    shutter->ignoreListenerPause = true;
    auto* trap = o->AddComponent<SpeedTrap>();
    // Rounded, not cut off, so a value stored as 89.9999 still counts as 90.
    trap->speed = static_cast<int>(std::lround(speed));
    trap->Reward = static_cast<int>(std::lround(reward));
    // These references are copied as they stand now, so the refs must be filled in before the
    // props are built.
    trap->screen = refs.speedTrapScreen;
    trap->GP = refs.work;
    trap->RewardTxt = refs.speedTrapReward;
    trap->TooSlow = refs.tooSlow;
    trap->Title = refs.tooSlowTitle;
    trap->ToPos = refs.tooSlowIn;
    trap->FromPos = refs.tooSlowOut;
}

void BuildGravityZone(Scene& s, GamePlaySceneRefs& refs, const PropDef& p) {
    const Vector3 size{p.Value("width", 12), p.Value("height", 10), p.Value("length", 40)};
    GameObject* o = Place(s, NameOf(p, "GravityZone"), ParentFor(refs, refs.otherElements), p);
    // Raised by half its height, so the volume starts at the prop's own level; the glow below uses
    // the same box.
    Box(o, size, {0, size.y * 0.5f, 0}, true);
    o->AddComponent<GravityZone>();
    GameObject* glow = Child(s, "Glow", o);
    AddLook(glow, ProceduralMesh::Box(size, {0, size.y * 0.5f, 0}), Looks().zone);
    glow->GetComponent<MeshRenderer>()->castShadows = false;
}

void BuildRotator(Scene& s, GamePlaySceneRefs& refs, const PropDef& p) {
    const float size = p.Value("size", 4);
    GameObject* o = Place(s, NameOf(p, "Rotator"), ParentFor(refs, refs.otherElements), p);
    AddLook(Child(s, "Mast", o), ProceduralMesh::Box({0.3f, size * 1.5f, 0.3f}, {0, size * 0.75f, 0}), Looks().steel);
    // The head's middle is half its size above the mast's top: at size 4 the mast is 6 high and
    // the cross reaches from 6 to 10. Only the head gets the rotator, so the mast stands still.
    GameObject* head = Child(s, "Head", o, {0, size * 1.5f + size * 0.5f, 0});
    AddLook(head,
            ProceduralMesh::Merge({{ProceduralMesh::Box({size, size * 0.25f, 0.2f}), Matrix4(1)},
                                   {ProceduralMesh::Box({size * 0.25f, size, 0.2f}), Matrix4(1)}}),
            Looks().sign);
    auto* spin = head->AddComponent<ObjectRotator>();
    spin->RotarSpeed = p.Value("speed", 90);
    // Cut to a whole number and held to 0..2 before the cast, so a stray value such as 7 becomes 2
    // and not an axis that doesn't exist.
    spin->RotateAxis = static_cast<ObjectRotator::Axis>(std::clamp(static_cast<int>(p.Value("axis", 1)), 0, 2));
}

// Chevrons pointing along +u, the strip's length.
std::shared_ptr<Texture> ArrowTexture() {
    static std::shared_ptr<Texture> tex;
    if (tex) return tex;
    tex = std::make_shared<Texture>();
    tex->name = "ArrowStrip";
    tex->width = tex->height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // u = x along, v = y across; a chevron ">" whose tip is at u 0.75.
            const float u = x / 64.0f, v = std::abs(y / 64.0f - 0.5f);
            // On the middle row v is 0 and u from 0.45 to 0.75 is lit; on the outer edge v is 0.5
            // and only u below 0.25 is. The arms thus trail back from the tip.
            const float d = u + v;  // constant along each arm
            const bool on = d > 0.45f && d < 0.75f;
            const unsigned char c = on ? 255 : 30;
            tex->pixels.insert(tex->pixels.end(), {c, static_cast<unsigned char>(on ? 200 : 30),
                                                   static_cast<unsigned char>(on ? 20 : 30), 255});
        }
    return tex;
}

// One tile of the strip: a flat quad along +Z whose u runs along its length.
std::shared_ptr<Mesh> ArrowTile(float width, float length) {
    auto m = std::make_shared<Mesh>();
    m->name = "ArrowTile";
    const float w = width * 0.5f;
    m->vertices = {{-w, 0, 0}, {w, 0, 0}, {w, 0, length}, {-w, 0, length}};
    m->normals.assign(4, Vector3(0, 1, 0));
    // u grows with z and v with x, which turns the picture's chevrons to point along +Z.
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // This order makes both triangles face up, in agreement with the normals above.
    m->indices = {0, 2, 1, 0, 3, 2};
    ProceduralMesh::RecalculateTangents(*m);
    m->RecalculateBounds();
    return m;
}

void BuildArrowStrip(Scene& s, GamePlaySceneRefs& refs, const PropDef& p) {
    const float length = std::max(2.0f, p.Value("length", 30)), width = p.Value("width", 3), bend = p.Value("bend", 0);
    GameObject* o = Place(s, NameOf(p, "ArrowStrip"), ParentFor(refs, refs.otherElements), p);
    o->AddComponent<ArrowsEffect>();
    // Lifted 3 cm so the strip doesn't flicker against the road surface.
    GameObject* strip = Child(s, "Strip", o, {0, 0.03f, 0});
    auto* spline = strip->AddComponent<Spline>();
    // The second vector of a node is a point, not an offset: for length 30 they are z 10 and z 40,
    // the latter also shifted by the bend. The strip so leaves and arrives heading along +Z, with
    // the sideways shift spread between.
    spline->nodes = {{{0, 0, 0}, {0, 0, length / 3}}, {{bend, 0, length}, {bend, 0, length + length / 3}}};
    // Each strip has a material of its own because MoveMat works on it; with a shared one, strips
    // of different speeds would disturb each other. The texture can be shared.
    auto mat = Paint("ArrowStrip_" + o->name, Color(1, 1, 1, 1), "Unlit");
    mat->SetTexture("_MainTex", ArrowTexture());
    auto* gen = strip->AddComponent<SplineMeshGenerator>();
    gen->mesh = ArrowTile(width, 3);
    gen->materials = {mat};
    gen->withColliders = true;
    gen->spline = spline;
    // Called after the mesh, materials, collider flag and spline are set, since the meshes are
    // made from them.
    gen->CreateMeshes();
    auto* move = strip->AddComponent<MoveMat>();
    move->Mat = mat;
    move->Speed = p.Value("speed", -1);
    move->delay = p.Value("delay", 3);
}

void BuildGem(Scene& s, GamePlaySceneRefs& refs, const PropDef& p) {
    GameObject* o = Place(s, NameOf(p, "Gem"), ParentFor(refs, refs.otherElements), p);
    Box(o, {3, 3, 3}, {0, 1.5f, 0}, true);
    auto* gem = o->AddComponent<GemScript>();
    gem->GemScreen = refs.gemScreen;
    auto* sound = o->AddComponent<AudioSource>();
    sound->clip = std::make_shared<AudioClip>();
    sound->clip->name = "gem_pickup";
    sound->playOnAwake = false;
    // Spin and tilt are kept on separate objects: the spinner turns while the stone inside keeps
    // its 45 degree tilt, standing on a corner.
    GameObject* spinner = Child(s, "Spin", o, {0, 1.4f, 0});
    GameObject* stone = Child(s, "Stone", spinner);
    stone->transform().SetLocalEulerAngles({45, 0, 45});
    AddLook(stone, ProceduralMesh::Box({0.8f, 0.8f, 0.8f}), Looks().gem);
    spinner->AddComponent<ObjectRotator>()->RotarSpeed = 120;
}

}  // namespace

void RegisterPropKinds() {
    static bool done = false;
    if (done) return;
    done = true;
    // The names must match the kinds used in the map and level definitions exactly. A new builder
    // does nothing until it is added to this list.
    RegisterPropBuilder("Hurdle", BuildHurdle);
    RegisterPropBuilder("RoundHurdle", BuildRoundHurdle);
    RegisterPropBuilder("Swing", BuildSwing);
    RegisterPropBuilder("PushBarrier", BuildPushBarrier);
    RegisterPropBuilder("SpeedTrap", BuildSpeedTrap);
    RegisterPropBuilder("GravityZone", BuildGravityZone);
    RegisterPropBuilder("Rotator", BuildRotator);
    RegisterPropBuilder("ArrowStrip", BuildArrowStrip);
    RegisterPropBuilder("Gem", BuildGem);
}
