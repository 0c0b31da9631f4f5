#include "world/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/CarModel.h"
#include "content/MapDef.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/ProceduralTextures.h"
#include "platform/traffic/TrafficSystem.h"
#include "world/GamePlaySceneRefs.h"
#include "world/ScenePieces.h"
#include "world/SceneryBuilder.h"
#include "world/TerrainBuilder.h"
#include "engine/core/PathSpline.h"

namespace {

using ScenePieces::AddLook;
using ScenePieces::AddMergedPicture;
using ScenePieces::MakeMaterial;
using ScenePieces::Place;

// A material whose picture repeats every `tile` metres over a box's top.
std::shared_ptr<Material> TiledMaterial(const std::string& name, Color tint, std::shared_ptr<Texture> picture,
                                        Vector3 size, float tile) {
    auto m = MakeMaterial(name, tint);
    m->SetTexture("_MainTex", std::move(picture));
    m->SetTextureScale("_MainTex", Vector2(size.x / tile, size.z / tile));
    return m;
}

// A static box: drawn, and solid for the wheels.
GameObject* StaticBox(Scene& s, const std::string& name, GameObject* parent, Vector3 centre, Vector3 size,
                      const std::shared_ptr<Material>& mat) {
    GameObject* o = s.CreateObject(name, parent);
    o->transform().SetLocalPosition(centre);
    AddLook(o, ProceduralMesh::Box(size), mat);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

struct RoadRect {
    Vector3 centre, size;
    int lanes = 2;
    bool alongZ() const { return size.z >= size.x; }
};

// Road slabs are this thick, their tops 1 cm above the ground so they draw
// over it without a bump.
constexpr float kRoadThickness = 0.2f, kRoadTop = 0.01f;

RoadRect RectOf(const RoadDef& r) {
    const Vector3 mid = (r.from + r.to) * 0.5f;
    const Vector3 centre{mid.x, kRoadTop - kRoadThickness / 2, mid.z};
    return r.alongZ() ? RoadRect{centre, {r.width, kRoadThickness, r.length()}, r.lanes}
                      : RoadRect{centre, {r.length(), kRoadThickness, r.width}, r.lanes};
}

// Painted lines on the roads: solid edge lines; a dashed centre line on a
// road of two lanes; on a wider one a double solid line between the
// directions and dashed lines between the lanes of one direction. A line is
// broken where another road meets it (a dashed one only where the road
// crosses it). One mesh for the whole map, so the paint costs one draw call
// and nothing in the physics.
struct RoadLine {
    float across;
    bool dashed;
};

std::vector<RoadLine> LinesOf(const RoadRect& r, float halfWide, float edgeInset) {
    std::vector<RoadLine> out{{-(halfWide - edgeInset), false}, {halfWide - edgeInset, false}};
    if (r.lanes < 4 || r.lanes % 2 != 0) {
        for (int k = 1; k < r.lanes; ++k) out.push_back({-halfWide + 2 * halfWide * k / r.lanes, true});
        return out;
    }
    constexpr float kDouble = 0.15f;  // each centre line this far off the middle
    out.push_back({-kDouble, false});
    out.push_back({kDouble, false});
    const int each = r.lanes / 2;
    const float lane = (halfWide - edgeInset - kDouble) / each;
    for (int k = 1; k < each; ++k)
        for (float side : {-1.0f, 1.0f}) out.push_back({side * (kDouble + lane * k), true});
    return out;
}

// Where one road runs on past the end of a road at right angles to it,
// flush with that road's outer side (a corner of the ring): the corner's
// square keeps only the two outer edge lines, which meet.
struct Corner {
    size_t covering, abutting;
    float a0, a1;      // the square along the covering road
    bool coveringHi;   // at the covering road's upper end
    bool coverOuter;   // the covering road's outer edge is on its + side
    float b0, b1;      // the square along the abutting road
    bool abuttingHi;
    bool abutOuter;
};

std::vector<Corner> CornersOf(const std::vector<RoadRect>& roads) {
    std::vector<Corner> out;
    auto span = [](const RoadRect& r, bool x) {
        const float c = x ? r.centre.x : r.centre.z, h = (x ? r.size.x : r.size.z) / 2;
        return std::pair<float, float>{c - h, c + h};
    };
    for (size_t i = 0; i < roads.size(); ++i)
        for (size_t k = 0; k < roads.size(); ++k) {
            const RoadRect &r = roads[i], &q = roads[k];
            if (i == k || r.alongZ() == q.alongZ()) continue;
            const bool ax = !r.alongZ();  // the covering road's axis is x
            const auto [r0, r1] = span(r, ax);
            const auto [q0, q1] = span(q, ax);     // q's width on that axis
            const auto [rb0, rb1] = span(r, !ax);  // r's width on the other
            const auto [qb0, qb1] = span(q, !ax);  // q's length there
            const bool hiEnd = std::abs(r1 - q1) < 1, loEnd = std::abs(r0 - q0) < 1;
            const bool qHi = std::abs(qb1 - rb0) < 1, qLo = std::abs(qb0 - rb1) < 1;
            if (!(hiEnd || loEnd) || !(qHi || qLo)) continue;
            out.push_back(Corner{i, k, q0, q1, hiEnd, qHi, rb0, rb1, qHi, hiEnd});
        }
    return out;
}

// The paint of the straight roads in pieces by square of the map, so what
// lies behind the camera or past the draw distance is left out whole; a
// long line is cut at the squares' edges.
constexpr float kMarkingSquare = 200;
using MarkingPieces = std::map<std::pair<int, int>, std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>>>;

MarkingPieces RoadMarkingPieces(const std::vector<RoadRect>& roads, const std::vector<RoadRect>& mouths, float top) {
    constexpr float kLineWidth = 0.25f, kEdgeInset = 0.6f, kDash = 3, kGap = 6, kClear = 1.5f;
    // Before a crossing: a zebra kZebra long from kClear off the square, the
    // stop line behind it across the lanes coming in.
    constexpr float kZebra = 3.5f, kStop = 0.45f, kCrossing = kClear + kZebra + 1.2f + kStop;
    const std::vector<Corner> corners = CornersOf(roads);
    MarkingPieces parts;
    auto put = [&](std::shared_ptr<Mesh> mesh, const Vector3& at) {
        const std::pair<int, int> square(static_cast<int>(std::floor(at.x / kMarkingSquare)),
                                         static_cast<int>(std::floor(at.z / kMarkingSquare)));
        parts[square].emplace_back(std::move(mesh), glm::translate(Matrix4(1), at));
    };
    auto paint = [&](const RoadRect& r, float across, float from, float to, float width) {
        while (to - from > 0.1f) {
            const float cut = std::min(to, (std::floor(from / kMarkingSquare) + 1) * kMarkingSquare);
            const float length = cut - from, mid = (from + cut) / 2;
            from = cut;
            if (length <= 0.1f) continue;
            Vector3 at = r.alongZ() ? Vector3(r.centre.x + across, top, mid) : Vector3(mid, top, r.centre.z + across);
            Vector2 size = r.alongZ() ? Vector2(width, length) : Vector2(length, width);
            put(ProceduralMesh::Plane(size), at);
        }
    };
    for (size_t i = 0; i < roads.size(); ++i) {
        const RoadRect& r = roads[i];
        const bool z = r.alongZ();
        const float halfLong = (z ? r.size.z : r.size.x) / 2, halfWide = (z ? r.size.x : r.size.z) / 2;
        const float roadStart = (z ? r.centre.z : r.centre.x) - halfLong, roadEnd = roadStart + 2 * halfLong;
        for (const RoadLine& l : LinesOf(r, halfWide, kEdgeInset)) {
            const float across = l.across;
            float start = roadStart, end = roadEnd;
            const bool edge = !l.dashed && std::abs(std::abs(across) - (halfWide - kEdgeInset)) < 1e-3f;
            std::vector<size_t> skip{i};
            std::vector<std::pair<float, float>> blocked;
            for (const Corner& c : corners) {
                if (c.covering == i) {
                    if (edge && (across > 0) == c.coverOuter) {
                        if (c.coveringHi) end = std::min(end, c.a1 - kEdgeInset);
                        else start = std::max(start, c.a0 + kEdgeInset);
                    } else {
                        blocked.emplace_back(c.a0 - kClear, c.a1 + kClear);
                    }
                } else if (c.abutting == i && edge && (across > 0) == c.abutOuter) {
                    // On through the square to meet the covering road's edge.
                    skip.push_back(c.covering);
                    if (c.abuttingHi) end = c.b1 - kEdgeInset;
                    else start = c.b0 + kEdgeInset;
                }
            }
            // The double centre line is two thin lines.
            const float width = !l.dashed && std::abs(across) < 0.5f ? 0.15f : kLineWidth;
            // Stretches of this line that lie on another road, or on the
            // zebra before a crossing.
            const float line = (z ? r.centre.x : r.centre.z) + across;
            for (size_t k = 0; k < roads.size() + mouths.size(); ++k) {
                if (std::find(skip.begin(), skip.end(), k) != skip.end()) continue;
                const RoadRect& q = k < roads.size() ? roads[k] : mouths[k - roads.size()];
                float qa = z ? q.centre.x : q.centre.z, qw = (z ? q.size.x : q.size.z) / 2;
                float qb = z ? q.centre.z : q.centre.x, ql = (z ? q.size.z : q.size.x) / 2;
                const float clear = k < roads.size() && q.alongZ() != z ? kCrossing : kClear;
                if (std::abs(line - qa) <= qw + kClear) blocked.emplace_back(qb - ql - clear, qb + ql + clear);
            }
            std::sort(blocked.begin(), blocked.end());
            auto free = [&](float a, float b) {
                for (auto [ba, bb] : blocked)
                    if (a < bb && b > ba) return false;
                return true;
            };
            if (l.dashed) {
                for (float a = start + kGap / 2; a + kDash <= end; a += kDash + kGap)
                    if (free(a, a + kDash)) paint(r, across, a, a + kDash, width);
            } else {
                float a = start;
                for (auto [ba, bb] : blocked) {
                    if (ba > a) paint(r, across, a, std::min(ba, end), width);
                    a = std::max(a, bb);
                }
                if (a < end) paint(r, across, a, end, width);
            }
        }
    }
    for (size_t i = 0; i < roads.size(); ++i)
        for (size_t j = 0; j < roads.size(); ++j) {
            const RoadRect &r = roads[i], &q = roads[j];
            if (!r.alongZ() || q.alongZ()) continue;
            const float x0 = std::max(r.centre.x - r.size.x / 2, q.centre.x - q.size.x / 2),
                        x1 = std::min(r.centre.x + r.size.x / 2, q.centre.x + q.size.x / 2);
            const float z0 = std::max(r.centre.z - r.size.z / 2, q.centre.z - q.size.z / 2),
                        z1 = std::min(r.centre.z + r.size.z / 2, q.centre.z + q.size.z / 2);
            if (x1 <= x0 || z1 <= z0) continue;
            // Each arm of the crossing that goes on beyond it gets its marks.
            for (int arm = 0; arm < 4; ++arm) {
                const RoadRect& road = arm < 2 ? r : q;
                const bool z = arm < 2;
                const float sign = arm % 2 ? 1.0f : -1.0f;
                const float edge = z ? (sign > 0 ? z1 : z0) : (sign > 0 ? x1 : x0);
                const float roadEnd = z ? road.centre.z + sign * road.size.z / 2 : road.centre.x + sign * road.size.x / 2;
                if ((roadEnd - edge) * sign < kCrossing + 8) continue;
                const float halfWide = (z ? road.size.x : road.size.z) / 2 - kEdgeInset;
                const float a = edge + sign * kClear, b = a + sign * kZebra;
                for (float across = -halfWide + 0.5f; across + 0.5f <= halfWide; across += 1.1f)
                    paint(road, across + 0.25f, std::min(a, b), std::max(a, b), 0.55f);
                // Traffic keeps right: the lanes coming in lie left of the arm
                // as seen from the crossing.
                const float mid = b + sign * (1.2f + kStop / 2), side = z ? -sign : sign;
                const float from = 0.3f, to = halfWide;
                const float c = (from + to) / 2 * side;
                const Vector3 at = z ? Vector3(road.centre.x + c, top, mid) : Vector3(mid, top, road.centre.z + c);
                const Vector2 size = z ? Vector2(to - from, kStop) : Vector2(kStop, to - from);
                put(ProceduralMesh::Plane(size), at);
            }
        }
    return parts;
}

// A ramp: rises from the ground at z = -length/2 to `height` at +length/2.
void WedgeGeometry(float length, float width, float height, std::vector<Vector3>& v, std::vector<unsigned>& idx) {
    float l = length * 0.5f, w = width * 0.5f;
    v = {{-w, 0, -l}, {w, 0, -l}, {w, 0, l}, {-w, 0, l}, {-w, height, l}, {w, height, l}};
    idx = {0, 4, 5, 0, 5, 1,   // slope
           3, 2, 5, 3, 5, 4,   // back wall
           0, 3, 4,            // left side
           1, 5, 2,            // right side
           0, 1, 2, 0, 2, 3};  // bottom
}

void BuildStreetLight(Scene& scene, GameObject* parent, int index, const Vector3& world,
                      const std::shared_ptr<Material>& pole, const std::shared_ptr<Material>& lamp) {
    GameObject* light = Place(scene, "StreetLight_" + std::to_string(index), parent, world);
    light->tag = "Lights";
    auto* body = light->AddComponent<Rigidbody>();
    body->mass = 60;
    body->useGravity = false;  // stands until the player's car knocks it over
    body->centerOfMass = Vector3(0, 2.5f, 0);
    auto* box = light->AddComponent<BoxCollider>();
    box->size = Vector3(0.35f, 6.0f, 0.35f);
    // A hair above the ground: a standing light touches nothing, so the
    // physics has no contacts to keep for it until a car knocks it down.
    box->center = Vector3(0, 3.06f, 0);
    AddLook(scene.CreateObject("Pole", light), ProceduralMesh::Box(Vector3(0.25f, 6.0f, 0.25f), Vector3(0, 3.0f, 0)), pole);
    AddLook(scene.CreateObject("Lamp", light), ProceduralMesh::Box(Vector3(0.6f, 0.25f, 1.2f), Vector3(0, 6.0f, 0.4f)), lamp);
}

// A spline road: the asphalt swept along its path, kerbs either side with
// skirts that reach into the ground, the painted lines, and the asphalt and
// kerbs solid as one triangle mesh each, every ring of vertices shared by the
// pieces before and after it so the wheels roll over no joins.
constexpr float kKerbWidth = 0.5f, kKerbHeight = 0.12f, kSkirt = 2.0f;

std::shared_ptr<Texture> KerbTexture() {
    return ProceduralTextures::Generate("Kerb", 32, [](float, float v) {
        return v < 0.5f ? Color(0.78f, 0.18f, 0.15f, 1) : Color(0.92f, 0.92f, 0.9f, 1);
    });
}

// A frame as a matrix: x right, y up, z along.
Matrix4 FrameMatrix(const PathFrame& f) {
    Matrix4 m(1);
    m[0] = Vector4(f.right, 0);
    m[1] = Vector4(f.up, 0);
    m[2] = Vector4(f.forward, 0);
    m[3] = Vector4(f.position, 1);
    return m;
}

std::shared_ptr<Texture> ChevronTexture() {
    return ProceduralTextures::Generate("Chevrons", 64, [](float u, float v) {
        const float band = u * 4 + std::abs(v - 0.5f) * 2;
        return band - std::floor(band) < 0.5f ? Color(0.1f, 0.1f, 0.1f, 1) : Color(0.98f, 0.8f, 0.1f, 1);
    });
}

// Guard rails on the outside of the bends (the raised side), on posts,
// solid to the cars; a chevron board at the sharpest point of each bend.
void BuildRails(Scene& s, GameObject* road, const std::vector<PathFrame>& frames, float kerbOut,
                const std::vector<KeepClear>& clear) {
    constexpr float kRailGap = 0.6f, kBendBank = 1.0f, kLead = 12, kRailLow = 0.35f, kRailHigh = 0.8f, kRailThick = 0.12f;
    std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> steel, boards;
    GameObject* rails = s.CreateObject("Rails", road);
    const float length = frames.back().distance;
    int signs = 0;
    for (size_t i = 0; i < frames.size();) {
        if (std::abs(frames[i].bank) < kBendBank) {
            ++i;
            continue;
        }
        const float side = frames[i].bank > 0 ? 1.0f : -1.0f;
        size_t j = i, apex = i;
        while (j + 1 < frames.size() && frames[j + 1].bank * side >= kBendBank) {
            ++j;
            if (std::abs(frames[j].bank) > std::abs(frames[apex].bank)) apex = j;
        }
        const float b0 = std::max(25.0f, frames[i].distance - kLead), b1 = std::min(length - 25, frames[j].distance + kLead);
        i = j + 1;
        const float in = side * (kerbOut + kRailGap), outer = side * (kerbOut + kRailGap + kRailThick);
        // Not where a level drives: a slide needs the run-off.
        auto free = [&](float d) {
            const PathFrame f = FrameAt(frames, d);
            const Vector3 p = f.position + f.right * in;
            for (const KeepClear& k : clear) {
                const Vector2 a(k.a.x, k.a.z), ab = Vector2(k.b.x, k.b.z) - a, q(p.x, p.z);
                const float len2 = glm::dot(ab, ab);
                const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                if (glm::length(q - (a + ab * t)) < k.radius + 4) return false;
            }
            return true;
        };
        std::vector<std::pair<float, float>> runs;
        for (float d = b0; d <= b1; d += 4) {
            const bool ok = free(d);
            if (ok && (runs.empty() || runs.back().second < d - 4.5f)) runs.emplace_back(d, d);
            else if (ok) runs.back().second = d;
        }
        for (auto [d0, d1] : runs) {
        if (d1 - d0 < 8) continue;
        std::vector<Vector2> profile = side > 0 ? std::vector<Vector2>{{in, kRailLow}, {in, kRailHigh}, {in, kRailHigh}, {outer, kRailHigh}, {outer, kRailHigh}, {outer, kRailLow}}
                                                : std::vector<Vector2>{{outer, kRailLow}, {outer, kRailHigh}, {outer, kRailHigh}, {in, kRailHigh}, {in, kRailHigh}, {in, kRailLow}};
        auto rail = ProceduralMesh::Sweep(frames, profile, {0, 1, 1, 1, 1, 0}, 4, d0, d1);
        GameObject* piece = s.CreateObject("Rail_" + std::to_string(static_cast<int>(d0)), rails);
        piece->AddComponent<MeshCollider>()->SetTriangles(rail->vertices, rail->indices);
        steel.emplace_back(rail, Matrix4(1));
        auto post = ProceduralMesh::Box(Vector3(0.12f, 1.4f, 0.12f), Vector3((in + outer) / 2, 0.1f, 0));
        for (float d = d0; d <= d1; d += 6) steel.emplace_back(post, FrameMatrix(FrameAt(frames, d)));
        }
        // The board stands beyond the rail facing the road.
        const PathFrame f = frames[apex];
        if (!free(f.distance)) continue;
        GameObject* sign = s.CreateObject("Chevron_" + std::to_string(++signs), rails);
        sign->transform().SetPositionAndRotation(f.position + f.right * (side * (kerbOut + kRailGap + 1.4f)),
                                                 Mathf::LookRotation(Vector3(f.forward.x, 0, f.forward.z)));
        auto* box = sign->AddComponent<BoxCollider>();
        box->size = Vector3(0.15f, 2.2f, 0.15f);
        box->center = Vector3(0, 1.1f, 0);
        const Matrix4 at = sign->transform().localToWorldMatrix();
        steel.emplace_back(ProceduralMesh::Box(Vector3(0.1f, 2.2f, 0.1f), Vector3(0, 1.1f, 0)), at);
        boards.emplace_back(ProceduralMesh::Box(Vector3(0.06f, 0.8f, 2.4f), Vector3(-side * 0.08f, 1.8f, 0)), at);
    }
    auto steelMesh = ProceduralMesh::Merge(steel);
    steelMesh->name = "GuardRails";
    AddLook(rails, steelMesh, MakeMaterial("GuardRail", Color(0.72f, 0.74f, 0.76f, 1)));
    rails->GetComponent<MeshRenderer>()->castShadows = false;  // thin: its shadow is not worth a second pass
    if (!boards.empty()) AddMergedPicture(s, "Boards", rails, boards, "ChevronBoards", "Chevron", ChevronTexture());
}

void BuildSplineRoad(Scene& s, GameObject* parent, const RoadDef& road, float tile, std::vector<RoadRect>& mouths,
                     const std::vector<RoadRect>& straight, const std::shared_ptr<Material>& asphalt,
                     const std::shared_ptr<Material>& kerb, const std::shared_ptr<Material>& paint,
                     const std::vector<KeepClear>& clear) {
    // Fine samples for the shape, thinned where the road runs straight.
    const std::vector<PathFrame> fine = SamplePath(road.points, 1.0f, road.bank);
    const std::vector<PathFrame> frames = Thinned(fine, 2.0f, 12);
    // Kerbs and lines are narrow: half the rings do.
    const std::vector<PathFrame> coarse = Thinned(fine, 4.0f, 12);
    if (frames.size() < 2 || coarse.size() < 2) return;
    const float hw = road.width / 2, top = kRoadTop, length = frames.back().distance;
    // Where an end lies on a straight road, the straight road's asphalt is
    // what shows: two surfaces at one height would flicker.
    auto onStraight = [&](const Vector3& p) {
        for (const RoadRect& r : straight)
            if (std::abs(p.x - r.centre.x) < r.size.x / 2 && std::abs(p.z - r.centre.z) < r.size.z / 2) return true;
        return false;
    };
    // The shown stretch starts where the path leaves the straight road's
    // edge (found to a centimetre), so the two surfaces meet, neither
    // overlapping nor leaving grass between.
    auto edge = [&](float inside, float outside) {
        for (int k = 0; k < 12; ++k) {
            const float mid = (inside + outside) / 2;
            (onStraight(FrameAt(fine, mid).position) ? inside : outside) = mid;
        }
        return outside;
    };
    float shownFrom = 0, shownTo = length;
    size_t in = 0;
    while (in < fine.size() && onStraight(fine[in].position)) ++in;
    if (in > 0 && in < fine.size()) shownFrom = edge(fine[in - 1].distance, fine[in].distance);
    size_t last = fine.size();
    while (last > 0 && onStraight(fine[last - 1].position)) --last;
    if (last < fine.size() && last > 0) shownTo = edge(fine[last].distance, fine[last - 1].distance);
    if (shownTo - shownFrom < 1) shownFrom = 0, shownTo = length;
    // The frames of the shown stretch, cut exactly at its ends.
    auto clip = [&](const std::vector<PathFrame>& all) {
        std::vector<PathFrame> out{FrameAt(all, shownFrom)};
        for (const PathFrame& f : all)
            if (f.distance > shownFrom + 0.05f && f.distance < shownTo - 0.05f) out.push_back(f);
        out.push_back(FrameAt(all, shownTo));
        return out;
    };
    const std::vector<PathFrame> shown = clip(frames), shownCoarse = clip(coarse);
    GameObject* o = s.CreateObject(road.name, parent);
    auto surface = ProceduralMesh::Sweep(shown, {{-hw, top}, {hw, top}}, {0, road.width / tile}, tile, shownFrom, shownTo);
    surface->name = road.name;
    AddLook(o, surface, asphalt);
    o->GetComponent<MeshRenderer>()->castShadows = false;

    const float out = hw + kKerbWidth, kh = kKerbHeight;
    auto left = ProceduralMesh::Sweep(shownCoarse, {{-out, -kSkirt}, {-out, kh}, {-out, kh}, {-hw, kh}, {-hw, kh}, {-hw, top}},
                                      {0, 0.5f, 0.5f, 0.7f, 0.7f, 1}, 4, shownFrom, shownTo);
    auto right = ProceduralMesh::Sweep(shownCoarse, {{hw, top}, {hw, kh}, {hw, kh}, {out, kh}, {out, kh}, {out, -kSkirt}},
                                       {0, 0.3f, 0.3f, 0.5f, 0.5f, 1}, 4, shownFrom, shownTo);
    auto kerbs = ProceduralMesh::Merge({{left, Matrix4(1)}, {right, Matrix4(1)}});
    kerbs->name = road.name + "_Kerbs";
    GameObject* k = s.CreateObject("Kerbs", o);
    AddLook(k, kerbs, kerb);
    k->GetComponent<MeshRenderer>()->castShadows = false;

    // Solid in pieces of about 100 m (asphalt and kerbs together), so a
    // wheel's ray meets only the piece it is over; neighbouring pieces share
    // the ring of vertices where they meet.
    for (float d = 0; d < length - 0.5f; d += 100) {
        const float e = length - (d + 100) < 30 ? length : d + 100;
        auto piece = ProceduralMesh::Merge(
            {{ProceduralMesh::Sweep(frames, {{-hw, top}, {hw, top}}, {0, 1}, tile, d, e), Matrix4(1)},
             {ProceduralMesh::Sweep(coarse, {{-out, -kSkirt}, {-out, kh}, {-out, kh}, {-hw, kh}, {-hw, kh}, {-hw, top}},
                                    {0, 0, 0, 0, 0, 0}, 4, d, e),
              Matrix4(1)},
             {ProceduralMesh::Sweep(coarse, {{hw, top}, {hw, kh}, {hw, kh}, {out, kh}, {out, kh}, {out, -kSkirt}},
                                    {0, 0, 0, 0, 0, 0}, 4, d, e),
              Matrix4(1)}});
        GameObject* solid = s.CreateObject("Solid_" + std::to_string(static_cast<int>(d)), o);
        solid->AddComponent<MeshCollider>()->SetTriangles(piece->vertices, piece->indices);
        if (e >= length) break;
    }

    // Lines: solid at the edges, dashed between the lanes.
    constexpr float kLine = 0.12f, kDash = 3, kGap = 6, kInset = 0.5f;
    const float paintTop = top + 0.012f;
    std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> lines;
    auto line = [&](float across, float from, float to) {
        lines.emplace_back(ProceduralMesh::Sweep(shownCoarse, {{across - kLine, paintTop}, {across + kLine, paintTop}}, {0, 1}, 1,
                                                 from, to),
                           Matrix4(1));
    };
    for (float side : {-1.0f, 1.0f}) line(side * (hw - kInset), shownFrom, shownTo);
    for (int lane = 1; lane < road.lanes; ++lane) {
        const float across = -hw + road.width * lane / road.lanes;
        for (float d = shownFrom + kGap / 2; d + kDash <= shownTo; d += kDash + kGap) line(across, d, d + kDash);
    }
    auto marks = ProceduralMesh::Merge(lines);
    marks->name = road.name + "_Lines";
    GameObject* m = s.CreateObject("Lines", o);
    AddLook(m, marks, paint);
    m->GetComponent<MeshRenderer>()->castShadows = false;

    if (road.rails) BuildRails(s, o, frames, out, clear);

    // Poses on the road every 100 m, facing along it: where scripts and
    // level designers put a car on it.
    for (float d = 0; d <= length; d += 100) {
        const PathFrame f = FrameAt(frames, d);
        Place(s, "At_" + std::to_string(static_cast<int>(d)), o, f.position + f.up * 0.6f, Mathf::LookRotation(f.forward, f.up));
    }

    // Where it meets another road, that road's edge lines open for it.
    for (const PathFrame& f : {frames.front(), frames.back()})
        mouths.push_back({Vector3(f.position.x, 0, f.position.z), Vector3(road.width + 2, kRoadThickness, road.width + 2)});
}

std::map<std::string, PropBuilder>& PropBuilders() {
    static std::map<std::string, PropBuilder> builders;
    return builders;
}

}  // namespace

std::shared_ptr<Material> RampMaterial() { return MakeMaterial("Ramp_Surface", Color(0.85f, 0.45f, 0.1f, 1.0f)); }

void BuildRamp(Scene& scene, GameObject* parent, const std::string& name, const Vector3& world, float yawDeg,
               float length, float width, float height, const std::shared_ptr<Material>& surface) {
    GameObject* ramp = Place(scene, name, parent, world, Mathf::Euler(Vector3(0, yawDeg, 0)));
    std::vector<Vector3> v;
    std::vector<unsigned> idx;
    WedgeGeometry(length, width, height, v, idx);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->vertices = v;
    mesh->indices = idx;
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    AddLook(ramp, mesh, surface);
    ramp->AddComponent<MeshCollider>()->SetTriangles(std::move(v), std::move(idx));
}

GameObject* BuildMap(Scene& s, const MapDef& def, const TerrainGrid* terrain, const std::vector<KeepClear>* clear) {
    static const std::vector<KeepClear> none;
    GameObject* map = s.CreateObject("Map");
    const Vector3 groundSize = def.ground.size;
    if (terrain && !terrain->empty()) {
        BuildTerrain(s, map, def, *terrain);
    } else {
        auto grass = TiledMaterial("Ground", Color::White(), ProceduralTextures::Grass(), groundSize, def.ground.tile);
        StaticBox(s, "Ground", map, {0, -groundSize.y / 2, 0}, groundSize, grass);
    }
    GameObject* roads = s.CreateObject("Roads", map);
    std::vector<RoadRect> rects, mouths;
    auto asphalt = MakeMaterial("Road", Color(0.7f, 0.7f, 0.72f, 1));
    asphalt->SetTexture("_MainTex", ProceduralTextures::AsphaltSurface());
    auto kerb = MakeMaterial("Kerb", Color::White());
    kerb->SetTexture("_MainTex", KerbTexture());
    auto paintMat = MakeMaterial("RoadPaint", Color(0.86f, 0.86f, 0.8f, 1));
    for (const RoadDef& road : def.roads)
        if (!road.spline()) rects.push_back(RectOf(road));
    for (const RoadDef& road : def.roads) {
        if (road.spline()) {
            BuildSplineRoad(s, roads, road, def.roadTile, mouths, rects, asphalt, kerb, paintMat, clear ? *clear : none);
            continue;
        }
        const RoadRect r = RectOf(road);
        StaticBox(s, road.name, roads, r.centre, r.size,
                  TiledMaterial("Road", Color(0.7f, 0.7f, 0.72f, 1), ProceduralTextures::AsphaltSurface(), r.size,
                                def.roadTile));
    }
    GameObject* lines = s.CreateObject("RoadMarkings", roads);
    for (const auto& [square, pieces] : RoadMarkingPieces(rects, mouths, kRoadTop + 0.004f)) {
        GameObject* o = s.CreateObject("RoadMarkings_" + std::to_string(square.first) + "_" + std::to_string(square.second), lines);
        o->AddComponent<MeshFilter>()->mesh = ProceduralMesh::Merge(pieces);
        o->GetComponent<MeshFilter>()->mesh->name = o->name;
        auto* paint = o->AddComponent<MeshRenderer>();
        paint->SetSharedMaterial(paintMat);
        paint->castShadows = false;
    }
    for (const AreaDef& a : def.areas)
        StaticBox(s, a.name, roads, a.centre, a.size,
                  TiledMaterial(a.name, Color(1.35f, 1.35f, 1.35f, 1), ProceduralTextures::AsphaltSurface(), a.size,
                                def.roadTile));
    // The walls keep every car on the map.
    GameObject* edge = s.CreateObject("Edge", map);
    auto concrete = MakeMaterial("Edge", Color(0.55f, 0.55f, 0.52f, 1));
    for (const WallDef& w : def.walls) StaticBox(s, w.name, edge, w.centre, w.size, concrete);
    return map;
}

void BuildMapFurniture(Scene& s, GamePlaySceneRefs& refs, const MapDef& map) {
    if (refs.streetLights) {
        auto pole = MakeMaterial("StreetLight_Pole", Color(0.35f, 0.37f, 0.4f, 1.0f));
        auto lamp = MakeMaterial("StreetLight_Lamp", Color(1.0f, 0.95f, 0.7f, 1.0f), "Unlit");
        for (size_t i = 0; i < map.streetLights.size(); ++i)
            BuildStreetLight(s, refs.streetLights, static_cast<int>(i + 1), map.streetLights[i], pole, lamp);
    }
    if (refs.ramps) {
        auto surface = RampMaterial();
        for (size_t i = 0; i < map.ramps.size(); ++i) {
            const RampDef& r = map.ramps[i];
            BuildRamp(s, refs.ramps, "OpenRamp_" + std::to_string(i + 1), r.at, r.yaw, r.length, r.width, r.height,
                      surface);
        }
    }
    for (size_t i = 0; i < map.props.size(); ++i) {
        const PropDef& prop = map.props[i];
        auto it = PropBuilders().find(prop.kind);
        if (it == PropBuilders().end()) {
            Log::Error("map.json: props[" + std::to_string(i) + "].kind: no prop of kind \"" + prop.kind + "\"");
            continue;
        }
        it->second(s, refs, prop);
    }
}

void RegisterPropBuilder(const std::string& kind, PropBuilder builder) { PropBuilders()[kind] = std::move(builder); }

const PropBuilder* FindPropBuilder(const std::string& kind) {
    auto it = PropBuilders().find(kind);
    return it == PropBuilders().end() ? nullptr : &it->second;
}

namespace {
// Does a lane already run along this straight road (most of its length,
// on it)?
bool RoadHasTraffic(const RoadDef& r, const std::vector<TrafficLane>& lanes) {
    const Vector3 dir = glm::normalize(r.to - r.from);
    const float length = r.length();
    for (const TrafficLane& l : lanes)
        for (size_t i = 0; i + 1 < l.points.size() + (l.loop ? 1 : 0); ++i) {
            const Vector3 a = l.points[i], b = l.points[(i + 1) % l.points.size()];
            const Vector3 d = b - a;
            const float len = glm::length(d);
            if (len < 1 || std::abs(glm::dot(d / len, dir)) < 0.98f) continue;
            const Vector3 off = a - r.from;
            const Vector3 across = off - dir * glm::dot(off, dir);
            if (glm::length(Vector3(across.x, 0, across.z)) > r.width / 2) continue;
            const float s0 = glm::dot(a - r.from, dir), s1 = glm::dot(b - r.from, dir);
            const float covered = std::min(length, std::max(s0, s1)) - std::max(0.0f, std::min(s0, s1));
            if (covered > length * 0.5f) return true;
        }
    return false;
}
}  // namespace

void ConfigureTraffic(TrafficSystem& t, const MapDef& map) {
    t.lanes.clear();
    for (const LaneDef& l : map.trafficLanes) {
        TrafficLane lane;
        lane.points = l.points;
        lane.loop = l.loop;
        lane.speedLimit = l.speedLimit;
        t.lanes.push_back(lane);
    }
    // A straight road the map gives no lanes gets one each way, a quarter of
    // its width off the middle, driven on the right.
    const size_t listed = t.lanes.size();
    for (const RoadDef& r : map.roads) {
        if (r.length() < 40 || RoadHasTraffic(r, t.lanes)) continue;
        const Vector3 dir = glm::normalize(r.to - r.from);
        const Vector3 right(dir.z, 0, -dir.x);
        const Vector3 in = dir * 8.0f;
        for (float side : {1.0f, -1.0f}) {
            TrafficLane lane;
            const Vector3 shift = right * (side * r.width / 4);
            lane.points = {r.from + in + shift, r.to - in + shift};
            if (side < 0) std::swap(lane.points[0], lane.points[1]);
            lane.loop = false;
            lane.speedLimit = 50;
            t.lanes.push_back(lane);
        }
    }
    if (t.lanes.size() > listed)
        Log::Info("Traffic: " + std::to_string(t.lanes.size() - listed) + " lanes added on roads the map lists none for");
    t.carCount = map.trafficCars;
    t.density = TrafficSystem::DensityShare(TrafficSystem::DensitySetting());
    t.onCarSpawned = [&t](GameObject* car, int index) {
        if (t.carDesigns.empty() || !car->scene()) return;
        const VehicleDesign& design = t.carDesigns[static_cast<size_t>(index) % t.carDesigns.size()];
        Color paint = t.paints.empty() ? Color(0.6f, 0.6f, 0.6f, 1) : t.paints[static_cast<size_t>(index) % t.paints.size()];
        BuildCarModel(*car->scene(), car, SimpleCarModelParams(design, "Traffic", paint));
    };
}
