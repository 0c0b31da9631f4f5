/*
 * Each frame, after finding the active player car, the map works out one view (north up, or turned
 * round the car) and passes every point through Shown, so that dots and roads picture share it.
 * Visible markers are collected on the way and handed with the zones to PlaceZoneLabels, which
 * finds each number a free spot. The arrow over the car runs on its own but shares ActivePlayer
 * and NextCheckpoint with the map, so both point at the same target.
 */
#include "gameplay/MiniMap.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "gameplay/CheckPointScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/LookAtPlayer.h"
#include "gameplay/PauseWork.h"
#include "platform/vehicle/VehicleController.h"

// `at` is written only when the result is true. A route whose index is out of range, or whose
// current marker is missing or inactive, counts as having no next checkpoint.
bool NextCheckpoint(Vector3& at) {
    CheckPointScript* route = CheckPointScript::Instance;
    if (!route || route->current < 0 || route->current >= route->CheckpointCount()) return false;
    LookAtPlayer* marker = route->checkpoints[static_cast<size_t>(route->current)];
    if (!marker || !marker->gameObject()->activeInHierarchy()) return false;
    at = marker->transform().position();
    return true;
}

namespace {
// Prefers work->player; if that one is inactive, the first active car in PlayerCars stands in.
GameObject* ActivePlayer(const GamePlayWork* work) {
    if (!work) return nullptr;
    if (work->player && work->player->activeInHierarchy()) return work->player;
    for (GameObject* car : work->PlayerCars)
        if (car && car->activeInHierarchy()) return car;
    return nullptr;
}

void Show(GameObject* dot, bool on) {
    if (dot && dot->activeSelf() != on) dot->SetActive(on);
}

void Put(GameObject* dot, Vector2 at) {
    if (auto* rt = dot ? dot->GetComponent<RectTransform>() : nullptr) rt->anchoredPosition = at;
}
}  // namespace

// With the default rectangle and side 220, world x 400 gives 1200 / 1600 - 0.5 = 0.25, so 55 units
// right of the centre. Points outside the rectangle are held at the edge, 110 here. worldMax must
// exceed worldMin on both axes, as the span is a divisor.
Vector2 MiniMap::ToPanel(const Vector3& world) const {
    const Vector2 span = worldMax - worldMin;
    Vector2 p((world.x - worldMin.x) / span.x - 0.5f, (world.z - worldMin.y) / span.y - 0.5f);
    p.x = Mathf::Clamp(p.x, -0.5f, 0.5f);
    p.y = Mathf::Clamp(p.y, -0.5f, 0.5f);
    return p * side;
}

Vector2 MiniMap::Shown(const Vector3& world, bool headingUp, const Vector3& from, float yaw) const {
    if (!headingUp) return ToPanel(world);
    const Vector2 span = worldMax - worldMin;
    // Scaled as in ToPanel but measured from the car, then rotated so that its heading points up.
    // For a car facing east (yaw 90 degrees), a point 400 m east has d = (55, 0) and ends at (0,
    // 55), straight ahead.
    const Vector2 d((world.x - from.x) / span.x * side, (world.z - from.z) / span.y * side);
    const float c = std::cos(yaw), s = std::sin(yaw);
    const float half = side * 0.5f;
    return {Mathf::Clamp(d.x * c - d.y * s, -half, half), Mathf::Clamp(d.x * s + d.y * c, -half, half)};
}

void MiniMap::LateUpdate() {
    GameObject* car = ActivePlayer(work);
    Show(playerDot, car != nullptr);
    const bool turned = car && PauseWork::MapHeadingUp();
    Vector3 from(0, 0, 0);
    float yaw = 0;
    if (car) {
        from = car->transform().position();
        const Vector3 f = car->transform().forward();
        // A car pointing straight up or down has no heading on the ground, so yaw stays 0.
        if (f.x * f.x + f.z * f.z > 1e-8f) yaw = std::atan2(f.x, f.z);
    }
    if (map) {
        const Vector2 span = worldMax - worldMin;
        // The pivot is the car's place as a fraction of the world rectangle, the same origin Shown
        // measures from on the turned map.
        map->uvPivot = turned ? Vector2((from.x - worldMin.x) / span.x, (from.z - worldMin.y) / span.y) : Vector2(0.5f, 0.5f);
        map->uvRotation = turned ? -yaw * Mathf::Rad2Deg : 0.0f;
    }
    std::vector<Vector2> markers;
    if (car) {
        // On the turned map the car's own distance is zero, so it sits at the panel's centre, and
        // its arrow needs no rotation because up is its heading.
        Put(playerDot, Shown(from, turned, from, yaw));
        if (auto* arrow = playerDot->GetComponent<Image>()) arrow->rotation = turned ? 0.0f : -yaw * Mathf::Rad2Deg;
        markers.push_back(Shown(from, turned, from, yaw));
    }
    Vector3 next;
    const bool hasNext = NextCheckpoint(next);
    Show(checkpointDot, hasNext);
    if (hasNext) {
        Put(checkpointDot, Shown(next, turned, from, yaw));
        markers.push_back(Shown(next, turned, from, yaw));
    }
    GameObject* rival = nullptr;
    // If several rivals are active, the last one in the list is shown.
    for (GameObject* r : rivals)
        if (r && r->activeInHierarchy()) rival = r;
    Show(rivalDot, rival != nullptr);
    if (rival) {
        Put(rivalDot, Shown(rival->transform().position(), turned, from, yaw));
        markers.push_back(Shown(rival->transform().position(), turned, from, yaw));
    }
    // The zones' numbers keep clear of each other and of the markers; off the
    // turned map a zone is not shown.
    std::vector<Vector2> dots, boxes;
    std::vector<Zone*> shown;
    // With side 220, rim 3 and a dot of 9 this is 102.5. Shown clamps far points to 110, beyond
    // that limit, so on the turned map they are dropped instead of piling up at the rim.
    const float edge = side * 0.5f - rim - zoneDot * 0.5f;
    for (Zone& z : zones) {
        const Vector2 at = Shown(z.world, turned, from, yaw);
        const bool on = !turned || (std::abs(at.x) < edge && std::abs(at.y) < edge);
        Show(z.dot, on);
        if (!on) continue;
        Put(z.dot, at);
        dots.push_back(at);
        boxes.push_back(z.box);
        shown.push_back(&z);
    }
    // Markers go in after the zones, so offsets[i] still belongs to shown[i]. Their empty boxes
    // need no label; they are here so that numbers avoid their dots.
    for (const Vector2& m : markers) {
        dots.push_back(m);
        boxes.push_back(Vector2(0));
    }
    const std::vector<Vector2> offsets = PlaceZoneLabels(dots, boxes, zoneDot, side * 0.5f - rim);
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->number) Put(shown[i]->number->gameObject(), offsets[i]);
}

// Labels are placed greedily in input order: an earlier one takes the first free spot of up to 24
// (three rings of eight directions) and later ones work round it.
std::vector<Vector2> PlaceZoneLabels(const std::vector<Vector2>& dots, const std::vector<Vector2>& sizes, float dotSize,
                                     float half) {
    struct Box {
        Vector2 lo, hi;
        // Strict comparisons: boxes that only touch do not overlap.
        bool Overlaps(const Box& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
    };
    auto around = [](Vector2 centre, Vector2 size) { return Box{centre - size * 0.5f, centre + size * 0.5f}; };
    auto inside = [half](const Box& b) { return half <= 0 || (b.lo.x >= -half && b.lo.y >= -half && b.hi.x <= half && b.hi.y <= half); };
    // The last resort: pulled in from the rim, whatever it covers.
    auto pulledIn = [half](Vector2 dot, Vector2 offset, Vector2 size) {
        if (half <= 0) return offset;
        const Vector2 room = Vector2(half) - size * 0.5f;
        // The label's centre is clamped, then turned back into an offset. With half 107 and a
        // label 8 high, a dot at y 100 with offset 9.5 is held at 103, so the offset becomes 3.
        return Vector2(Mathf::Clamp(dot.x + offset.x, -room.x, room.x), Mathf::Clamp(dot.y + offset.y, -room.y, room.y)) - dot;
    };
    std::vector<Box> taken;
    // Every dot is reserved before any label is placed, so entry k of `taken` is dot k for k below
    // dots.size(), and labels follow. The `k != i` test below relies on this to skip a label's own
    // dot.
    for (const Vector2& d : dots) taken.push_back(around(d, Vector2(dotSize)));
    std::vector<Vector2> offsets;
    for (size_t i = 0; i < dots.size(); ++i) {
        const Vector2 size = i < sizes.size() ? sizes[i] : Vector2(0);
        // Half the label plus half the dot plus one unit of gap. A 10 x 8 label on a dot of 9
        // gives (10.5, 9.5).
        const Vector2 reach = (size + Vector2(dotSize)) * 0.5f + Vector2(1);
        const Vector2 first(0, reach.y);
        Vector2 chosen = first;
        bool found = false;
        for (int ring = 1; ring <= 3 && !found; ++ring)
            for (Vector2 dir : {Vector2(0, 1), Vector2(0, -1), Vector2(1, 0), Vector2(-1, 0), Vector2(-1, -1), Vector2(1, -1),
                                Vector2(-1, 1), Vector2(1, 1)}) {
                // Outer rings add half a label per step: for that 10 x 8 label, the spots above
                // lie at 9.5, 23 and 36.5.
                const Vector2 offset = dir * reach * static_cast<float>(ring) + dir * size * static_cast<float>(ring - 1) * 0.5f;
                const Box box = around(dots[i] + offset, size);
                bool free = inside(box);
                for (size_t k = 0; k < taken.size() && free; ++k)
                    if (k != i && box.Overlaps(taken[k])) free = false;
                if (free) {
                    chosen = offset;
                    found = true;
                    break;
                }
            }
        if (!found) chosen = pulledIn(dots[i], chosen, size);
        taken.push_back(around(dots[i] + chosen, size + Vector2(6, 2)));  // a gap, so "3" and "11" never read "311"
        offsets.push_back(chosen);
    }
    return offsets;
}

void CheckpointArrow::LateUpdate() {
    GameObject* car = ActivePlayer(work);
    Vector3 next;
    // Not while the count-down holds the car: the big digits take the middle.
    const VehicleController* drive = car ? car->GetComponent<VehicleController>() : nullptr;
    // The order matters: NextCheckpoint fills `next`, which is read below only when `on` is true.
    const bool on = car && NextCheckpoint(next) && (!drive || drive->ControlsEnabled);
    Show(look, on);
    if (!on) return;
    const Vector3 from = car->transform().position() + Vector3(0, height, 0);
    Vector3 d = next - from;
    // The arrow turns only on the flat. Within 1 cm of the checkpoint horizontally there is no
    // direction left, and it keeps its last rotation.
    d.y = 0;
    look->transform().SetPosition(from);
    // Tipped up towards the chase camera, so its face shows, not its edge.
    if (d.x * d.x + d.z * d.z > 1e-4f)
        look->transform().SetRotation(Mathf::LookRotation(d, Vector3(0, 1, 0)) * Mathf::Euler(Vector3(-35, 0, 0)));
}
