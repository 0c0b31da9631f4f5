/*
 * Draws the driver's guidance once, when the scene is built: a map panel with level starts and
 * moving markers, a pointer to the rivals, a race standing and an arrow in the world.
 * BuildWayFinding paints the pictures, creates the objects under the HUD and hands them to
 * components that share the same `work` reference. The enemy cars are gathered once into the map's
 * rival list, which then feeds the pointer and the standing, so the gathering has to come before
 * those two. The level starts and level objects must already be in the scene, because they are
 * looked up here, not created.
 */
#include "world/WayFindingBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "engine/core/PathSpline.h"
#include "engine/core/Scene.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"
#include "gameplay/MiniMap.h"
#include "gameplay/RaceStanding.h"
#include "gameplay/RunawayPointer.h"
#include "platform/vehicle/VehicleController.h"
#include "world/GamePlaySceneRefs.h"
#include "world/ScenePieces.h"

namespace {

// The roads and paved areas as a picture, north up, on a green island.
std::shared_ptr<Texture> RoadPicture(const MapDef& map, Vector2 lo, Vector2 hi, int size) {
    // `lo` and `hi` are world x and z, so their `y` members hold z. Painting is opaque and later
    // shapes overwrite earlier ones: the island colour goes first, then areas, then roads, which
    // stay visible where they cross paved ground.
    auto t = std::make_shared<Texture>();
    t->name = "MiniMap_Roads";
    t->width = t->height = size;
    t->wrap = Texture::Wrap::Clamp;
    t->pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    auto paint = [&](float x0, float z0, float x1, float z1, unsigned char shade) {
        const float sx = size / (hi.x - lo.x), sz = size / (hi.y - lo.y);
        int px0 = std::clamp(static_cast<int>((x0 - lo.x) * sx), 0, size - 1);
        // The end is exclusive and at least one past the start, so a shape thinner than a pixel
        // still shows. With 128 pixels over 1280 m, an 8 m road centred on x = 0 runs from 63.6 to
        // 64.4, giving 63 up to 65, two pixels.
        int px1 = std::clamp(static_cast<int>(std::ceil((x1 - lo.x) * sx)), px0 + 1, size);
        int pz0 = std::clamp(static_cast<int>((z0 - lo.y) * sz), 0, size - 1);
        int pz1 = std::clamp(static_cast<int>(std::ceil((z1 - lo.y) * sz)), pz0 + 1, size);
        for (int z = pz0; z < pz1; ++z)
            for (int x = px0; x < px1; ++x) {
                // Rows are stored from the top down while z grows northwards, hence the flip: at
                // size 128, z row 0 lands in picture row 127.
                unsigned char* p = &t->pixels[(static_cast<size_t>(size - 1 - z) * size + x) * 4];
                p[0] = p[1] = p[2] = shade;
                p[3] = 255;
            }
    };
    for (int i = 0; i < size * size; ++i) {
        unsigned char* p = &t->pixels[static_cast<size_t>(i) * 4];
        p[0] = 40, p[1] = 80, p[2] = 45, p[3] = 255;
    }
    for (const AreaDef& a : map.areas)
        paint(a.centre.x - a.size.x / 2, a.centre.z - a.size.z / 2, a.centre.x + a.size.x / 2, a.centre.z + a.size.z / 2, 120);
    for (const RoadDef& r : map.roads) {
        const float h = r.width / 2;
        if (r.spline()) {
            // A curved road is stamped as a square of its own width at each sampled point, so its
            // direction is not needed. The squares merge into a band as long as the samples lie
            // closer together than the road is wide.
            for (const PathFrame& f : SamplePath(r.points, 3))
                paint(f.position.x - h, f.position.z - h, f.position.x + h, f.position.z + h, 215);
            continue;
        }
        // The ends may come in either order, but `paint` needs the lower corner first, so they are
        // sorted. The result is the rectangle around both ends, which matches a road running along
        // x or z.
        paint(std::min(r.from.x, r.to.x) - h, std::min(r.from.z, r.to.z) - h, std::max(r.from.x, r.to.x) + h,
              std::max(r.from.z, r.to.z) + h, 215);
    }
    return t;
}

// Used for both a start's dot and its number, so the two match. Kinds without a case of their own
// share the default cyan.
Color KindColour(LevelKind k) {
    switch (k) {
        case LevelKind::Drift: return Color(0.75f, 0.4f, 1, 1);
        case LevelKind::Stunt: return Color(1, 0.55f, 0.1f, 1);
        case LevelKind::TimeTrial: return Color(1, 0.9f, 0.2f, 1);
        case LevelKind::CopHunt:
        case LevelKind::CopEscape: return Color(0.3f, 0.55f, 1, 1);
        case LevelKind::RaceSprint:
        case LevelKind::RaceCircuit: return Color(1, 0.3f, 0.3f, 1);
        default: return Color(0.1f, 0.85f, 1, 1);
    }
}

// An arrow pointing up, white with a dark rim, for the player's marker.
std::shared_ptr<Texture> ArrowPicture(int size) {
    auto t = std::make_shared<Texture>();
    t->name = "MiniMap_Arrow";
    t->width = t->height = size;
    t->wrap = Texture::Wrap::Clamp;
    t->pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    // The arrow's shape: tip at the top, a notch in the tail; the white
    // body is the same shape shrunk, inside a dark rim.
    auto inside = [](float x, float y) {  // x, y in -1..1, y up
        // The width grows from 0 at the tip (y = 1) to 0.8 either side at y = -0.8. The lower
        // limit makes the notch: -0.3 on the centre line, falling to -0.8 at the outer corners.
        const float halfWidth = 0.8f * (1.0f - y) / 1.8f;
        return y <= 1.0f && std::abs(x) <= halfWidth && y >= -0.8f + 0.5f * (1.0f - std::abs(x) / 0.8f);
    };
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            const float x = (px + 0.5f) / size * 2 - 1, y = 1 - (py + 0.5f) / size * 2;
            unsigned char* p = &t->pixels[(static_cast<size_t>(py) * size + px) * 4];
            // Scaling the coordinates up shrinks the shape: the body's tip falls from 1 to about
            // 0.67 and its tail corners rise from -0.8 to about -0.67. What is left between the
            // two shapes is the rim; pixels outside both keep zero alpha.
            const bool body = inside(x * 1.35f, y * 1.35f + 0.1f), edge = inside(x, y);
            if (!body && !edge) continue;
            p[0] = p[1] = p[2] = body ? 255 : 20;
            p[3] = 255;
        }
    return t;
}

// Takes no pointer hits, so a marker cannot block the controls beneath it.
GameObject* Dot(Scene& s, const std::string& name, GameObject* parent, float size, Color c) {
    GameObject* o = ui::Panel(parent, name, ui::PanelStyle{c, "", {size, size}});
    o->GetComponent<Image>()->raycastTarget = false;
    return o;
}

// A flat arrow pointing along +Z: a shaft and a triangular head.
std::shared_ptr<Mesh> ArrowMesh() {
    auto m = std::make_shared<Mesh>();
    m->name = "CheckpointArrow";
    const float y0 = 0, y1 = 0.18f;
    const std::vector<Vector2> outline = {{-0.22f, -0.9f}, {0.22f, -0.9f}, {0.22f, 0.1f}, {0.6f, 0.1f},
                                          {0, 0.95f},      {-0.6f, 0.1f}, {-0.22f, 0.1f}};
    // The top ring goes in first, as vertices 0 to 6, and the bottom ring follows as 7 to 13.
    // Adding `n` to a top index therefore gives the point straight below it, which the faces and
    // walls rely on.
    for (float y : {y1, y0})
        for (Vector2 p : outline) m->vertices.emplace_back(p.x, y, p.y);
    const unsigned n = static_cast<unsigned>(outline.size());
    // Top and bottom: the shaft's quad and the head's triangle (clockwise from above on top).
    const std::vector<unsigned> top = {0, 6, 2, 0, 2, 1, 3, 5, 4};
    for (size_t i = 0; i < top.size(); i += 3) {
        m->indices.insert(m->indices.end(), {top[i], top[i + 1], top[i + 2]});
        // The last two corners are swapped so that the underside faces down.
        m->indices.insert(m->indices.end(), {top[i] + n, top[i + 2] + n, top[i + 1] + n});
    }
    // One quad for each outline edge; the modulo joins point 6 back to point 0 and closes the
    // wall.
    for (unsigned i = 0; i < n; ++i) {
        const unsigned j = (i + 1) % n;
        m->indices.insert(m->indices.end(), {i, j, j + n, i, j + n, i + n});
    }
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

// The way to the cop level's other car, over the driving view: red, as its
// dot on the map.
void BuildRunawayPointer(GamePlaySceneRefs& refs, const std::vector<GameObject*>& rivals) {
    // The component sits on the layer, which is left active, while the arrow and distance it
    // controls start hidden.
    GameObject* layer = ui::Fill(ui::Box(refs.hud, "RunawayPointer", {10, 10}));
    auto* pointer = layer->AddComponent<RunawayPointer>();
    pointer->work = refs.work;
    pointer->rivals = rivals;
    pointer->picture = ArrowPicture(64);
    pointer->arrow = ui::Panel(layer, "Arrow", ui::PanelStyle{Color(1, 0.25f, 0.2f, 1), "", {52, 52}});
    auto* img = pointer->arrow->GetComponent<Image>();
    // The image gets a bare pointer, so the component's `picture` has to keep the texture alive.
    // The map's road picture and player arrow are held the same way.
    img->texture = pointer->picture.get();
    img->raycastTarget = false;
    pointer->distance = ui::Label(layer, "Distance", "", ui::Theme::Get().label.Sized({140, 30}).Font(22, true).Outlined());
    for (GameObject* o : {pointer->arrow, pointer->distance->gameObject()}) {
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2(0, 0);
        o->SetActive(false);
    }
}

}  // namespace

void BuildWayFinding(Scene& s, GamePlaySceneRefs& refs, const MapDef& map, const LevelDefs& levels) {
    if (!refs.hud || !refs.work) return;
    const Vector2 half(map.ground.size.x / 2, map.ground.size.z / 2);
    // Beside the driving toggles on the left, its foot level with theirs:
    // clear of the touch steering below on a phone of any shape.
    constexpr float kSide = 200;
    GameObject* panel = ui::Place(ui::Box(refs.hud, "MiniMap", {kSide, kSide}), ui::Pin::Left, {180, kSide / 2 - 18});
    auto* img = panel->AddComponent<Image>();
    img->raycastTarget = false;
    auto* mini = panel->AddComponent<MiniMap>();
    // These are the same bounds the road picture is painted with. Change one without the other and
    // the markers drift off the roads.
    mini->worldMin = -half;
    mini->worldMax = half;
    mini->side = kSide;
    mini->work = refs.work;
    mini->picture = RoadPicture(map, -half, half, 128);
    img->texture = mini->picture.get();
    mini->map = img;
    // A frame round the map: it reads as a panel over any scenery.
    constexpr float kRim = 3;
    mini->rim = kRim;
    const Color rim(0.92f, 0.93f, 0.96f, 1);
    // The dots are made with size 0 and stretched into bars once they are pinned to their sides.
    for (auto [pin, size] : {std::pair{ui::Pin::Top, Vector2(kSide, kRim)}, std::pair{ui::Pin::Bottom, Vector2(kSide, kRim)},
                             std::pair{ui::Pin::Left, Vector2(kRim, kSide)}, std::pair{ui::Pin::Right, Vector2(kRim, kSide)}})
        ui::Place(Dot(s, "Frame", panel, 0, rim), pin)->GetComponent<RectTransform>()->sizeDelta = size;
    // Start zones by kind colour, with their level numbers.
    GameObject* zones = ui::Box(panel, "Zones", {kSide, kSide});
    constexpr float kZoneDot = 9;
    std::vector<std::pair<GameObject*, Text*>> numbers;
    std::vector<Vector2> at, boxes;
    for (const LevelDef& l : levels.levels) {
        const std::string n = std::to_string(l.Level);
        GameObject* zone = s.Find("LevelStart_" + n);
        // A level without a start object is skipped before anything is stored, so `numbers`, `at`
        // and `boxes` stay the same length and share an index.
        if (!zone) continue;
        GameObject* dot = Dot(s, "Zone_" + n, zones, kZoneDot, KindColour(l.Kind));
        at.push_back(mini->ToPanel(zone->transform().position()));
        dot->GetComponent<RectTransform>()->anchoredPosition = at.back();
        Text* label = ui::Label(dot, "Number", n, ui::LabelStyle{KindColour(l.Kind), 13, true, Text::Anchor::MiddleCenter, {30, 16}});
        ui::Place(label->gameObject(), ui::Pin::Center, {0, 10});
        numbers.emplace_back(dot, label);
        // The width follows the digit count: "7" takes 8.5 by 13 and "12" takes 16 by 13.
        boxes.push_back(Vector2(7.5f * static_cast<float>(n.size()) + 1, 13));  // a 13 px figure's ink
        mini->zones.push_back({dot, label, zone->transform().position(), boxes.back()});
    }
    mini->zoneDot = kZoneDot;
    // Zones close together (the stunt park's three) keep their numbers apart.
    const std::vector<Vector2> offsets = PlaceZoneLabels(at, boxes, kZoneDot, kSide / 2 - kRim);
    // Replaces the provisional offset of 10 given above, which could not allow for neighbours
    // before the other starts were known.
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i].second->GetComponent<RectTransform>()->anchoredPosition = offsets[i];
    mini->checkpointDot = Dot(s, "NextCheckpoint", panel, 11, Color(1, 0.75f, 0.05f, 1));
    mini->rivalDot = Dot(s, "Rival", panel, 10, Color(1, 0.2f, 0.2f, 1));
    mini->playerDot = Dot(s, "Player", panel, 20, Color(1, 1, 1, 1));
    mini->arrow = ArrowPicture(32);
    mini->playerDot->GetComponent<Image>()->texture = mini->arrow.get();
    // Inactive children are searched too, so cars of levels that are switched off at this point
    // are still found. Only those tagged as enemy cars are kept.
    for (GameObject* level : refs.levelObjects)
        if (level)
            for (VehicleController* v : level->GetComponentsInChildren<VehicleController>(true))
                if (v->gameObject()->CompareTag("EnemyCar")) mini->rivals.push_back(v->gameObject());

    BuildRunawayPointer(refs, mini->rivals);

    // The race's standing beside the checkpoint counter.
    GameObject* standing = ui::Place(ui::Panel(refs.hud, "RacePosition", ui::Theme::Get().panel.Sized({250, 60})), ui::Pin::TopLeft, {200, 10});
    auto* race = panel->AddComponent<RaceStanding>();  // on the map: runs while the standing is hidden
    race->work = refs.work;
    race->rivals = mini->rivals;
    race->panel = standing;
    ui::Stack* line = ui::Row(standing, ui::StackStyle{}.Spaced(8));
    race->position = ui::Label(line, "Place", "", ui::Theme::Get().label.Sized({90, 60}).Font(34, true).Ink(ui::Theme::Get().gold));
    race->gap = ui::Label(line, "Gap", "", ui::Theme::Get().label.Sized({130, 60}).Font(26, true));
    standing->SetActive(false);

    GameObject* arrow = s.CreateObject("CheckpointArrow");
    auto* pointer = arrow->AddComponent<CheckpointArrow>();
    pointer->work = refs.work;
    // The visible arrow is a child so that it can be hidden while the parent, which carries the
    // component, stays active. Its colour is that of the checkpoint dot on the map.
    pointer->look = s.CreateObject("Arrow", arrow);
    auto glow = ScenePieces::MakeMaterial("CheckpointArrow", Color(1, 0.75f, 0.05f, 1), "Unlit");
    ScenePieces::AddLook(pointer->look, ArrowMesh(), glow);
    pointer->look->GetComponent<MeshRenderer>()->castShadows = false;
    pointer->look->SetActive(false);
}
