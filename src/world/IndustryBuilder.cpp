#include "world/IndustryBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "content/SceneryDefs.h"
#include "engine/core/PathSpline.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/ProceduralTextures.h"
#include "world/ScenePieces.h"
#include "world/SceneryBuilder.h"

namespace {

using ScenePieces::AddLook;
using ScenePieces::AddMergedPicture;
using ScenePieces::MakeMaterial;

constexpr float kPi = 3.14159265f;

// The same numbers on every machine (our own mapping of the engine's bits).
struct Dice {
    std::mt19937 engine;
    explicit Dice(int seed) : engine(static_cast<uint32_t>(seed)) {}
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(engine() >> 8) / 16777216.0f; }
    int Pick(int n) { return static_cast<int>(engine() % static_cast<uint32_t>(n)); }
};

// ---- the atlas -------------------------------------------------------------

// One picture for every wall, roof, container, fence and concrete piece:
// sixteen bands, each a colour whose pattern repeats along u (ribs,
// palisade bars, stripes); a face picks its band by v and tiles along u.
constexpr int kRampPaints = 4;
constexpr int kBands = 16 + kRampPaints;
enum Band {
    WallGrey, WallCream, WallGreen, WallBrick, Roof, Door,
    BoxRed, BoxBlue, BoxOrange, BoxGreen, BoxWhite,
    Palisade, Concrete, KickerOrange, Steel, Hazard,
    RampPaint  // the stunt park's paints, kRampPaints of them
};
float BandV(int band) { return (static_cast<float>(band) + 0.5f) / kBands; }

std::shared_ptr<Texture> AtlasTexture(const std::vector<Color>& rampPaints) {
    Color colours[kBands] = {
        {0.62f, 0.66f, 0.7f, 1},  {0.82f, 0.77f, 0.64f, 1}, {0.36f, 0.5f, 0.42f, 1}, {0.58f, 0.33f, 0.26f, 1},
        {0.46f, 0.47f, 0.5f, 1},  {0.27f, 0.29f, 0.32f, 1}, {0.7f, 0.2f, 0.15f, 1},  {0.16f, 0.3f, 0.6f, 1},
        {0.88f, 0.52f, 0.1f, 1},  {0.2f, 0.48f, 0.3f, 1},  {0.86f, 0.86f, 0.84f, 1}, {0.5f, 0.62f, 0.5f, 1},
        {0.74f, 0.74f, 0.71f, 1}, {0.9f, 0.45f, 0.1f, 1},  {0.34f, 0.36f, 0.39f, 1}, {0.95f, 0.78f, 0.1f, 1}};
    for (int k = 0; k < kRampPaints; ++k)
        colours[RampPaint + k] = rampPaints.empty() ? colours[Concrete] : rampPaints[static_cast<size_t>(k) % rampPaints.size()];
    return ProceduralTextures::Generate("Industry_Atlas", 160, [colours](float u, float v) {
        const int band = std::clamp(static_cast<int>(v * kBands), 0, kBands - 1);
        Color c = colours[band];
        float k = 1;
        if (band <= BoxWhite) k = 0.8f + 0.2f * (0.5f + 0.5f * std::cos(2 * kPi * u * 8));  // ribbed sheet
        if (band == Palisade) {
            const float f = u * 8 - std::floor(u * 8);
            if (f > 0.45f) c = Color(0.16f, 0.2f, 0.16f, 1);  // the dark between the pales
        }
        if (band == Hazard && u * 4 - std::floor(u * 4) < 0.5f) c = Color(0.1f, 0.1f, 0.1f, 1);
        return Color(c.r * k, c.g * k, c.b * k, 1);
    });
}

// Concrete slabs: light grey with a little grain, a dark joint along two
// edges, so a tile is one slab.
std::shared_ptr<Texture> SlabTexture() {
    return ProceduralTextures::Generate("Concrete_Slabs", 64, [](float u, float v) {
        if (u < 0.025f || v < 0.025f) return Color(0.36f, 0.36f, 0.35f, 1);
        const float grain = 0.04f * std::sin(u * 97.0f + std::sin(v * 61.0f) * 3) * std::sin(v * 83.0f + u * 7);
        const float k = 0.6f + grain + 0.03f * std::sin(u * 6.0f + v * 4.0f);
        return Color(k, k * 0.99f, k * 0.96f, 1);
    });
}

// A mesh built face by face; every vertex of a face has its band's v.
struct Faces {
    std::shared_ptr<Mesh> m = std::make_shared<Mesh>();
    // p0..p3 counter-clockwise seen from outside; u runs p0 -> p1.
    void Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, int band, float u0, float u1) {
        const Vector3 n = glm::normalize(glm::cross(p1 - p0, p3 - p0));
        const float v = BandV(band);
        const auto base = static_cast<unsigned>(m->vertices.size());
        for (const Vector3& p : {p0, p1, p2, p3}) {
            m->vertices.push_back(p);
            m->normals.push_back(n);
        }
        m->uv.insert(m->uv.end(), {{u0, v}, {u1, v}, {u1, v}, {u0, v}});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void Tri(Vector3 a, Vector3 b, Vector3 c, int band) {
        const Vector3 n = glm::normalize(glm::cross(b - a, c - a));
        const float v = BandV(band);
        const auto base = static_cast<unsigned>(m->vertices.size());
        for (const Vector3& p : {a, b, c}) {
            m->vertices.push_back(p);
            m->normals.push_back(n);
            m->uv.emplace_back(0.5f, v);
        }
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
    }
    // A box standing on y = 0 centred on x/z, sides tiling every `repeat` m.
    void Box(Vector3 size, Vector3 at, int side, int top, float repeat) {
        const Vector3 h(size.x / 2, 0, size.z / 2);
        const Vector3 a = at + Vector3(-h.x, 0, -h.z), b = at + Vector3(h.x, 0, -h.z), c = at + Vector3(h.x, 0, h.z),
                      d = at + Vector3(-h.x, 0, h.z);
        const Vector3 up(0, size.y, 0);
        const float ux = size.x / repeat, uz = size.z / repeat;
        Quad(b, a, a + up, b + up, side, 0, ux);  // south (-z)
        Quad(d, c, c + up, d + up, side, 0, ux);  // north
        Quad(c, b, b + up, c + up, side, 0, uz);  // east
        Quad(a, d, d + up, a + up, side, 0, uz);  // west
        // Faces are turned outwards by their normal below, whatever the order.
        Quad(a + up, d + up, c + up, b + up, top, 0, ux);
    }
    std::shared_ptr<Mesh> Done(const std::string& name) {
        // Outward winding: flip any face whose normal points into the piece
        // (the quads above are given in a loose order).
        m->name = name;
        ProceduralMesh::RecalculateTangents(*m);
        m->RecalculateBounds();
        return m;
    }
};

// Faces built with Quad get their normal from the corner order; make every
// face of a closed piece face away from `inside`.
void FaceOut(Mesh& m, const Vector3& inside) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vector3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
        const Vector3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vector3 out = m.vertices[i] - inside;
        if (glm::dot(m.normals[i], out) < 0) m.normals[i] = -m.normals[i];
    }
}

// ---- batching ----------------------------------------------------------------

// Merged meshes by 200 m cell and look; solid boxes on one object per cell.
class Batch {
public:
    Batch(Scene& s, GameObject* root) : m_scene(s), m_root(root) {}
    // Meshes many pieces share (a fence panel, a stack of containers), by name.
    std::map<std::string, std::shared_ptr<Mesh>> shared;
    void Add(int look, std::shared_ptr<Mesh> mesh, const Matrix4& at) {
        const Vector3 c = Vector3(at * Vector4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1));
        m_parts[{Key(c), look}].emplace_back(std::move(mesh), at);
    }
    // An axis-aligned solid box (centre, size) in world space. The boxes of a
    // cell are made together on one object at Build, so the physics looks
    // the cell's pose up once per step, not once per box.
    void Solid(const Vector3& centre, const Vector3& size) { m_boxes[Key(centre)].emplace_back(centre, size); }
    GameObject* Object(const std::string& name) { return m_scene.CreateObject(name, m_root); }
    // A box turned about y; at a right angle it is one of the cell's boxes.
    void TurnedSolid(const std::string& name, const Vector3& centre, float yawDeg, const Vector3& size) {
        const float quarter = std::remainder(yawDeg, 90.0f);
        if (std::abs(quarter) < 0.01f) {
            const bool across = std::abs(std::remainder(yawDeg, 180.0f)) > 45;
            Solid(centre, across ? Vector3(size.z, size.y, size.x) : size);
            return;
        }
        GameObject* o = m_scene.CreateObject(name, m_root);
        o->transform().SetPositionAndRotation(centre, Mathf::Euler(Vector3(0, yawDeg, 0)));
        o->AddComponent<BoxCollider>()->size = size;
    }
    void Build(const std::vector<std::shared_ptr<Material>>& looks, const std::vector<bool>& shadows) {
        // A cell's boxes are one triangle mesh to the physics: one static
        // object to keep in step instead of one per shed, stack and post.
        for (auto& [key, boxes] : m_boxes) {
            std::vector<Vector3> v;
            std::vector<unsigned> idx;
            for (const auto& [centre, size] : boxes) {
                const Vector3 h = size * 0.5f;
                const auto base = static_cast<unsigned>(v.size());
                for (int k = 0; k < 8; ++k)
                    v.push_back(centre + Vector3(k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z));
                static const unsigned faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
                for (unsigned f : faces) idx.push_back(base + f);
            }
            GameObject* cell = m_scene.CreateObject("Solid_" + Name(key), m_root);
            cell->AddComponent<MeshCollider>()->SetTriangles(std::move(v), std::move(idx));
        }
        for (auto& [key, parts] : m_parts) {
            GameObject* o = m_scene.CreateObject("Cell_" + Name(key.first) + "_" + looks[key.second]->name, m_root);
            auto mesh = ProceduralMesh::Merge(parts);
            mesh->name = o->name;
            AddLook(o, mesh, looks[key.second]);
            o->GetComponent<MeshRenderer>()->castShadows = shadows[key.second];
        }
    }

private:
    using CellKey = std::pair<int, int>;
    static CellKey Key(const Vector3& p) {
        return {static_cast<int>(std::floor(p.x / 200)), static_cast<int>(std::floor(p.z / 200))};
    }
    static std::string Name(const CellKey& k) { return std::to_string(k.first) + "_" + std::to_string(k.second); }
    Scene& m_scene;
    GameObject* m_root;
    std::map<std::pair<CellKey, int>, std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>>> m_parts;
    std::map<CellKey, std::vector<std::pair<Vector3, Vector3>>> m_boxes;
};

enum Look { kMetal, kThin, kSigns, kLooks };

Matrix4 At(const Vector3& p, float yawDeg = 0) {
    return glm::translate(Matrix4(1), p) * glm::rotate(Matrix4(1), glm::radians(yawDeg), Vector3(0, 1, 0));
}

// ---- where things may stand ------------------------------------------------

using Rect = ScenePieces::GroundRect;

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// The roads (as rectangles, spline roads in short pieces) and the levels'
// ways, which fences open for and signs keep off.
struct Ways {
    std::vector<Rect> roads;
    std::vector<KeepClear> levels;
    Ways(const MapDef& def, const LevelDefs& l) : levels(GroundInUse(MapDef{}, l)) {
        for (const RoadDef& r : def.roads) {
            if (r.spline()) {
                ScenePieces::AddSplineRoadRects(r.points, 4, r.width / 2 + 1, roads);
                continue;
            }
            // Across its width only: a road's end is its end.
            const float hx = r.alongZ() ? r.width / 2 : 0, hz = r.alongZ() ? 0 : r.width / 2;
            roads.push_back({std::min(r.from.x, r.to.x) - hx, std::min(r.from.z, r.to.z) - hz,
                             std::max(r.from.x, r.to.x) + hx, std::max(r.from.z, r.to.z) + hz});
        }
    }
    bool OnRoad(Vector2 p, float margin) const {
        for (const Rect& r : roads)
            if (r.Grown(margin).Contains(p.x, p.y)) return true;
        return false;
    }
    // Within `room` of a level's way (its route, the opponents' ways; a
    // drift arena or a finish line by its radius).
    bool OnLevelWay(Vector2 p, float room) const {
        for (const KeepClear& k : levels) {
            const bool point = glm::length(k.b - k.a) < 1e-3f;
            const float need = point ? k.radius : std::min(k.radius, room);
            if (DistanceToSegment(p, {k.a.x, k.a.z}, {k.b.x, k.b.z}) < need) return true;
        }
        return false;
    }
};

// ---- pieces ------------------------------------------------------------------

// A shed: ribbed walls, a low pitched roof along its length, roller doors
// on its long sides. Local frame: length along x.
std::shared_ptr<Mesh> ShedMesh(Vector3 size, int wall, Dice& dice) {
    Faces f;
    f.Box(size, Vector3(0), wall, Roof, 2);
    const float hx = size.x / 2 + 0.3f, hz = size.z / 2 + 0.4f, eave = size.y, ridge = size.y + std::min(3.0f, size.z * 0.12f);
    // Roof planes and the gables under them.
    f.Quad({-hx, eave, -hz}, {hx, eave, -hz}, {hx, ridge, 0}, {-hx, ridge, 0}, Roof, 0, size.x / 2);
    f.Quad({hx, eave, hz}, {-hx, eave, hz}, {-hx, ridge, 0}, {hx, ridge, 0}, Roof, 0, size.x / 2);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * size.x / 2;
        f.Tri({x, eave, -size.z / 2}, {x, eave, size.z / 2}, {x, ridge, 0}, wall);
    }
    FaceOut(*f.m, Vector3(0, size.y * 0.4f, 0));
    // Roller doors, a hand's breadth proud of the wall.
    const int doors = 1 + dice.Pick(3);
    for (int k = 0; k < doors; ++k) {
        const float w = 4.5f, h = std::min(5.0f, size.y - 1.5f);
        const float x = -size.x / 2 + size.x * (k + 1) / (doors + 1);
        const float z = (k % 2 == 0 ? 1.0f : -1.0f) * (size.z / 2 + 0.06f);
        const float s = z > 0 ? 1.0f : -1.0f;
        f.Quad({x - w / 2 * s, 0.02f, z}, {x + w / 2 * s, 0.02f, z}, {x + w / 2 * s, h, z}, {x - w / 2 * s, h, z}, Door, 0,
               w / 2);
    }
    return f.Done("Shed");
}

std::shared_ptr<Mesh> ContainerMesh(float length, int levels, int colour) {
    Faces f;
    for (int k = 0; k < levels; ++k) {
        Faces one;
        one.Box({length, 2.55f, 2.44f}, Vector3(0), colour + k % 2, BoxWhite, 2);
        FaceOut(*one.m, Vector3(0, 1.2f, 0));
        for (Vector3& v : one.m->vertices) v.y += 2.6f * k;
        const auto base = static_cast<unsigned>(f.m->vertices.size());
        f.m->vertices.insert(f.m->vertices.end(), one.m->vertices.begin(), one.m->vertices.end());
        f.m->normals.insert(f.m->normals.end(), one.m->normals.begin(), one.m->normals.end());
        f.m->uv.insert(f.m->uv.end(), one.m->uv.begin(), one.m->uv.end());
        for (unsigned i : one.m->indices) f.m->indices.push_back(base + i);
    }
    return f.Done("Containers");
}

// A quarter pipe across x, rising towards +z from z = 0: a curve up to
// `height` over most of `length`, a deck behind it, the back wall and the
// sides closed. `sides` false leaves the ends open (a half pipe's walls
// join the next piece there).
void QuarterPipe(Faces& f, int paint, float width, float length, float height, const Matrix4& to, std::vector<Vector3>& solid,
                 std::vector<unsigned>& solidIdx) {
    constexpr int kSteps = 8;
    constexpr float kTop = 1.13f;  // rad: the lip leans at 65 degrees
    const float deck = std::min(2.5f, length * 0.3f);
    const float radius = height / (1 - std::cos(kTop));
    const float reach = std::min(length - deck, radius * std::sin(kTop));
    const float w = width / 2;
    std::vector<Vector2> profile;  // (z, y)
    for (int i = 0; i <= kSteps; ++i) {
        const float a = kTop * i / kSteps;
        profile.emplace_back(reach * std::sin(a) / std::sin(kTop), height * (1 - std::cos(a)) / (1 - std::cos(kTop)));
    }
    profile.emplace_back(reach + deck, height);
    auto P = [&](float x, Vector2 zy) { return Vector3(to * Vector4(x, zy.y, zy.x, 1)); };
    const size_t first = f.m->vertices.size();
    const size_t firstIndex = f.m->indices.size();
    // Corners in the order that turns each face outwards (up and towards the
    // rider on the curve, back and out at the back and the ends).
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const int band = i + 2 == profile.size() ? Steel : paint;
        f.Quad(P(w, profile[i]), P(-w, profile[i]), P(-w, profile[i + 1]), P(w, profile[i + 1]), band, 0, width / 2);
    }
    const Vector2 backTop(reach + deck, height), backFoot(reach + deck, 0);
    f.Quad(P(-w, backFoot), P(w, backFoot), P(w, backTop), P(-w, backTop), Concrete, 0, width / 2);
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        f.Tri(P(-w, backFoot), P(-w, profile[i + 1]), P(-w, profile[i]), Concrete);
        f.Tri(P(w, backFoot), P(w, profile[i]), P(w, profile[i + 1]), Concrete);
    }
    const auto base = static_cast<unsigned>(solid.size());
    solid.insert(solid.end(), f.m->vertices.begin() + static_cast<long>(first), f.m->vertices.end());
    for (size_t t = firstIndex; t < f.m->indices.size(); ++t)
        solidIdx.push_back(base + f.m->indices[t] - static_cast<unsigned>(first));
}

// A kicker: a wedge rising towards +z, its lip painted in hazard stripes.
void Kicker(Faces& f, int paint, float width, float length, float height, const Matrix4& to, std::vector<Vector3>& solid,
            std::vector<unsigned>& solidIdx) {
    const size_t first = f.m->vertices.size();
    auto P = [&](float x, float y, float z) { return Vector3(to * Vector4(x, y, z, 1)); };
    const float w = width / 2, l = length / 2;
    f.Quad(P(-w, 0, -l), P(w, 0, -l), P(w, height, l), P(-w, height, l), paint, 0, width / 2);
    f.Quad(P(w, 0, l), P(-w, 0, l), P(-w, height, l), P(w, height, l), Hazard, 0, width / 2);
    f.Tri(P(-w, 0, -l), P(-w, 0, l), P(-w, height, l), Concrete);
    f.Tri(P(w, 0, -l), P(w, height, l), P(w, 0, l), Concrete);
    Mesh part;
    part.vertices.assign(f.m->vertices.begin() + static_cast<long>(first), f.m->vertices.end());
    part.normals.assign(f.m->normals.begin() + static_cast<long>(first), f.m->normals.end());
    for (unsigned i : f.m->indices)
        if (i >= first) part.indices.push_back(i - static_cast<unsigned>(first));
    FaceOut(part, P(0, height * 0.3f, l * 0.5f));
    size_t k = 0;
    for (unsigned& i : f.m->indices)
        if (i >= first) i = part.indices[k++] + static_cast<unsigned>(first);
    for (size_t i = 0; i < part.normals.size(); ++i) f.m->normals[first + i] = part.normals[i];
    const auto base = static_cast<unsigned>(solid.size());
    solid.insert(solid.end(), part.vertices.begin(), part.vertices.end());
    for (unsigned i : part.indices) solidIdx.push_back(base + i);
}

// ---- fences --------------------------------------------------------------------

// A fence from a to b: palisade panels between posts every 3 m, solid in
// straight runs; panels are left out where a road or a level's way
// crosses, or where `open` says.
int Fence(Batch& batch, const Ways& ways, Vector2 a, Vector2 b, float height, const std::function<bool(Vector2)>& open,
          int& runs) {
    const Vector2 ab = b - a;
    const float length = glm::length(ab);
    if (length < 1) return 0;
    const Vector2 dir = ab / length;
    const float yaw = std::atan2(dir.x, dir.y) * 180 / kPi;
    const int panels = std::max(1, static_cast<int>(std::round(length / 3)));
    const float step = length / panels;
    std::vector<bool> shown(static_cast<size_t>(panels));
    for (int i = 0; i < panels; ++i) {
        const Vector2 mid = a + dir * (step * (i + 0.5f));
        shown[static_cast<size_t>(i)] = !ways.OnRoad(mid, 3) && !ways.OnLevelWay(mid, 9) && !(open && open(mid));
    }
    std::shared_ptr<Mesh>& panel =
        batch.shared["panel_" + std::to_string(static_cast<int>(step * 100)) + "_" + std::to_string(static_cast<int>(height * 100))];
    if (!panel) {
        // Along local z: the palisade sheet, a post at its start, a top rail.
        Faces f;
        const float h = height;
        f.Quad({0, 0.05f, 0}, {0, 0.05f, step}, {0, h, step}, {0, h, 0}, Palisade, 0, step / 1.2f);
        f.Quad({0.01f, 0.05f, step}, {0.01f, 0.05f, 0}, {0.01f, h, 0}, {0.01f, h, step}, Palisade, 0, step / 1.2f);
        Faces post;
        post.Box({0.12f, h + 0.15f, 0.12f}, Vector3(0), Steel, Steel, 1);
        FaceOut(*post.m, Vector3(0, h / 2, 0));
        for (size_t i = 0; i < post.m->vertices.size(); ++i) {
            f.m->vertices.push_back(post.m->vertices[i]);
            f.m->normals.push_back(post.m->normals[i]);
            f.m->uv.push_back(post.m->uv[i]);
        }
        const auto base = static_cast<unsigned>(f.m->vertices.size() - post.m->vertices.size());
        for (unsigned i : post.m->indices) f.m->indices.push_back(base + i);
        panel = f.Done("FencePanel");
    }
    int made = 0;
    for (int i = 0; i < panels;) {
        if (!shown[static_cast<size_t>(i)]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < panels && shown[static_cast<size_t>(j)]) {
            const Vector2 p = a + dir * (step * j);
            batch.Add(kThin, panel, At(Vector3(p.x, 0, p.y), yaw));
            ++j;
        }
        const Vector2 p0 = a + dir * (step * i), p1 = a + dir * (step * j);
        const Vector2 mid = (p0 + p1) * 0.5f;
        batch.TurnedSolid("Fence_" + std::to_string(++runs), Vector3(mid.x, height / 2, mid.y), yaw,
                          Vector3(0.2f, height, step * (j - i)));
        ++made;
        i = j;
    }
    return made;
}

// ---- yards -------------------------------------------------------------------

int BuildYard(Scene& s, GameObject* root, Batch& batch, const Ways& ways, const YardDef& y,
              std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>>& paving, int& runs) {
    Dice dice(y.seed);
    int made = 0;
    const Rect yard{y.min.x, y.min.y, y.max.x, y.max.y};
    const Vector2 size(yard.x1 - yard.x0, yard.z1 - yard.z0);
    paving.emplace_back(ProceduralMesh::Plane(size, size / 6.0f),
                        glm::translate(Matrix4(1), Vector3((yard.x0 + yard.x1) / 2, 0.015f, (yard.z0 + yard.z1) / 2)));
    // The gate: the middle 14 m of one side, and the way in kept clear.
    const float gateHalf = 7;
    Vector2 gate((yard.x0 + yard.x1) / 2, (yard.z0 + yard.z1) / 2);
    if (y.gate == "north") gate.y = yard.z1;
    if (y.gate == "south") gate.y = yard.z0;
    if (y.gate == "east") gate.x = yard.x1;
    if (y.gate == "west") gate.x = yard.x0;
    const bool gateAlongX = y.gate == "north" || y.gate == "south";
    auto atGate = [&](Vector2 p) {
        return gateAlongX ? std::abs(p.x - gate.x) < gateHalf && std::abs(p.y - gate.y) < 1
                          : std::abs(p.y - gate.y) < gateHalf && std::abs(p.x - gate.x) < 1;
    };
    const Vector2 corners[4] = {{yard.x0, yard.z0}, {yard.x1, yard.z0}, {yard.x1, yard.z1}, {yard.x0, yard.z1}};
    for (int k = 0; k < 4; ++k) made += Fence(batch, ways, corners[k], corners[(k + 1) % 4], 2.2f, atGate, runs);
    // What stands inside keeps 4 m from the fence and off the drive from the gate.
    std::vector<Rect> taken;
    const Vector2 inward = Vector2((yard.x0 + yard.x1) / 2, (yard.z0 + yard.z1) / 2) - gate;
    // A pose outside the gate facing in: where a script or a designer puts a car.
    const Vector2 in = glm::normalize(inward), outside = gate - in * 12.0f;
    ScenePieces::Place(s, y.name, root, Vector3(outside.x, 0.6f, outside.y), Mathf::LookRotation(Vector3(in.x, 0, in.y)));
    const Vector2 driveEnd = gate + inward * 0.6f;
    taken.push_back({std::min(gate.x, driveEnd.x) - 8, std::min(gate.y, driveEnd.y) - 8, std::max(gate.x, driveEnd.x) + 8,
                     std::max(gate.y, driveEnd.y) + 8});
    const Rect inner = yard.Grown(-4);
    auto place = [&](Vector2 half, float gap, Vector2& at) {
        for (int tries = 0; tries < 60; ++tries) {
            at = Vector2(dice.Uniform(inner.x0 + half.x, inner.x1 - half.x), dice.Uniform(inner.z0 + half.y, inner.z1 - half.y));
            const Rect r{at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
            if (inner.x1 - inner.x0 < 2 * half.x || inner.z1 - inner.z0 < 2 * half.y) return false;
            bool free = true;
            for (const Rect& t : taken) free = free && !t.Grown(gap).Overlaps(r);
            if (!free || ways.OnLevelWay(at, std::max(half.x, half.y) + 6)) continue;
            taken.push_back(r);
            return true;
        }
        return false;
    };
    static const int walls[] = {WallGrey, WallCream, WallGreen, WallBrick};
    for (int k = 0; k < y.sheds; ++k) {
        Vector3 shed(dice.Uniform(22, 40), std::round(dice.Uniform(7, 12)), dice.Uniform(14, 24));
        const bool turned = dice.Pick(2) == 1;
        const Vector2 half = turned ? Vector2(shed.z / 2, shed.x / 2) : Vector2(shed.x / 2, shed.z / 2);
        Vector2 at;
        if (!place(half + Vector2(1), 6, at)) continue;
        batch.Add(kMetal, ShedMesh(shed, walls[dice.Pick(4)], dice), At(Vector3(at.x, 0, at.y), turned ? 90.0f : 0.0f));
        batch.Solid(Vector3(at.x, shed.y / 2, at.y), turned ? Vector3(shed.z, shed.y, shed.x) : shed);
        ++made;
    }
    for (int k = 0; k < y.containers; ++k) {
        const float length = dice.Pick(3) == 0 ? 6.06f : 12.19f;
        const int levels = 1 + dice.Pick(3);
        const int colour = BoxRed + dice.Pick(4);
        const bool turned = dice.Pick(2) == 1;
        const Vector2 half = turned ? Vector2(1.22f, length / 2) : Vector2(length / 2, 1.22f);
        Vector2 at;
        if (!place(half, 1.2f, at)) continue;
        std::shared_ptr<Mesh>& mesh = batch.shared["stack_" + std::to_string(static_cast<int>(length)) + "_" +
                                                   std::to_string(levels) + "_" + std::to_string(colour)];
        if (!mesh) mesh = ContainerMesh(length, levels, colour);
        batch.Add(kMetal, mesh, At(Vector3(at.x, 0, at.y), turned ? 90.0f : 0.0f));
        const float h = 2.6f * levels;
        batch.Solid(Vector3(at.x, h / 2, at.y), turned ? Vector3(2.44f, h, length) : Vector3(length, h, 2.44f));
        ++made;
    }
    return made;
}

// ---- signs -----------------------------------------------------------------------

// Sign faces in a 4 x 4 grid of tiles: speed limits (one tile per limit the
// roads have, up to eight), a direction board, chevrons right and left and
// a plain back.
enum Tile { kDirection = 8, kChevronRight = 9, kChevronLeft = 10, kBack = 11 };

// Bars of a digit as a seven-segment display lights them, in a unit box.
bool DigitAt(int digit, float x, float y) {
    static const unsigned char kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const unsigned char on = kDigits[std::clamp(digit, 0, 9)];
    const float t = 0.18f;
    auto bar = [&](float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    return ((on & 0x01) && bar(0, 1 - t, 1, 1)) || ((on & 0x02) && bar(1 - t, 0.5f, 1, 1)) ||
           ((on & 0x04) && bar(1 - t, 0, 1, 0.5f)) || ((on & 0x08) && bar(0, 0, 1, t)) ||
           ((on & 0x10) && bar(0, 0, t, 0.5f)) || ((on & 0x20) && bar(0, 0.5f, t, 1)) ||
           ((on & 0x40) && bar(0, 0.5f - t / 2, 1, 0.5f + t / 2));
}

std::shared_ptr<Texture> SignTexture(const std::vector<int>& limits) {
    return ProceduralTextures::Generate("Sign_Faces", 256, [limits](float u, float v) {
        const int col = std::clamp(static_cast<int>(u * 4), 0, 3), row = std::clamp(static_cast<int>(v * 4), 0, 3);
        const int tile = row * 4 + col;
        const float x = u * 4 - col, y = v * 4 - row;  // 0..1 in the tile
        const float dx = x - 0.5f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy);
        const Color white(0.95f, 0.95f, 0.93f, 1), red(0.8f, 0.1f, 0.08f, 1), black(0.08f, 0.08f, 0.08f, 1);
        const Color blue(0.1f, 0.3f, 0.65f, 1), yellow(0.98f, 0.8f, 0.1f, 1);
        if (tile < static_cast<int>(limits.size())) {
            if (r > 0.36f) return red;
            const std::string text = std::to_string(limits[static_cast<size_t>(tile)]);
            const float w = 0.17f, gap = 0.05f, h = 0.3f;
            const float total = text.size() * w + (text.size() - 1) * gap;
            for (size_t i = 0; i < text.size(); ++i) {
                const float left = 0.5f - total / 2 + i * (w + gap);
                if (x >= left && x <= left + w && y >= 0.5f - h / 2 && y <= 0.5f + h / 2 &&
                    DigitAt(text[i] - '0', (x - left) / w, (y - (0.5f - h / 2)) / h))
                    return black;
            }
            return white;
        }
        if (tile == kDirection) {
            // Two white arrows, left and right, on blue with a white border.
            if (x < 0.04f || x > 0.96f || y < 0.08f || y > 0.92f) return white;
            const float ax = std::abs(dx), ay = std::abs(dy);
            const bool shaft = ay < 0.05f && ax > 0.06f && ax < 0.38f;
            const bool head = ax > 0.28f && ax < 0.44f && ay < (0.44f - ax) * 1.4f;
            return shaft || head ? white : blue;
        }
        if (tile == kChevronRight || tile == kChevronLeft) {
            const float along = tile == kChevronRight ? x : 1 - x;
            const float band = along * 3 + std::abs(y - 0.5f) * 2;
            return band - std::floor(band) < 0.5f ? black : yellow;
        }
        return Color(0.55f, 0.56f, 0.58f, 1);
    });
}

Vector2 TileUv(int tile, float x, float y) {
    return Vector2((static_cast<float>(tile % 4) + x) / 4, (static_cast<float>(tile / 4) + y) / 4);
}

// A round plate facing +z (its back grey), `radius` m.
std::shared_ptr<Mesh> DiscSign(int tile, float radius, float height) {
    auto m = std::make_shared<Mesh>();
    constexpr int kSides = 16;
    for (int face = 0; face < 2; ++face) {
        const float z = face == 0 ? 0.03f : -0.03f;
        const Vector3 n(0, 0, face == 0 ? 1 : -1);
        const int t = face == 0 ? tile : kBack;
        const auto centre = static_cast<unsigned>(m->vertices.size());
        m->vertices.emplace_back(0, height, z);
        m->normals.push_back(n);
        m->uv.push_back(TileUv(t, 0.5f, 0.5f));
        for (int i = 0; i <= kSides; ++i) {
            const float a = 2 * kPi * i / kSides;
            m->vertices.emplace_back(std::cos(a) * radius, height + std::sin(a) * radius, z);
            m->normals.push_back(n);
            // Seen from in front, local -x is the viewer's right.
            m->uv.push_back(TileUv(t, 0.5f - 0.47f * std::cos(a) * (face == 0 ? 1 : -1), 0.5f + 0.47f * std::sin(a)));
        }
        for (int i = 0; i < kSides; ++i) {
            const auto a = centre + 1 + static_cast<unsigned>(i), b = a + 1;
            if (face == 0) m->indices.insert(m->indices.end(), {centre, a, b});
            else m->indices.insert(m->indices.end(), {centre, b, a});
        }
    }
    ProceduralMesh::RecalculateTangents(*m);
    m->RecalculateBounds();
    m->name = "SignPlate";
    return m;
}

// A board w x h facing +z, its lower edge at `bottom`.
std::shared_ptr<Mesh> BoardSign(int tile, float w, float h, float bottom) {
    auto m = std::make_shared<Mesh>();
    for (int face = 0; face < 2; ++face) {
        const float z = face == 0 ? 0.04f : -0.04f, s = face == 0 ? 1.0f : -1.0f;
        const int t = face == 0 ? tile : kBack;
        const auto base = static_cast<unsigned>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {{-w / 2 * s, bottom, z}, {w / 2 * s, bottom, z}, {w / 2 * s, bottom + h, z}, {-w / 2 * s, bottom + h, z}});
        m->normals.insert(m->normals.end(), 4, Vector3(0, 0, s));
        // Seen from in front, local -x is the viewer's right.
        m->uv.insert(m->uv.end(), {TileUv(t, 0.98f, 0.02f), TileUv(t, 0.02f, 0.02f), TileUv(t, 0.02f, 0.98f), TileUv(t, 0.98f, 0.98f)});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    ProceduralMesh::RecalculateTangents(*m);
    m->RecalculateBounds();
    m->name = "SignBoard";
    return m;
}

std::shared_ptr<Mesh> PostMesh(float height) {
    Faces f;
    f.Box({0.1f, height, 0.1f}, Vector3(0), Steel, Steel, 1);
    FaceOut(*f.m, Vector3(0, height / 2, 0));
    return f.Done("SignPost");
}

struct SignPlacer {
    Batch& batch;
    const Ways& ways;
    std::vector<int> limits;
    Dice dice;
    int made = 0;
    std::vector<Vector2> placed;

    bool Free(Vector2 p) const {
        // Beside a level's way, not on it: the cars keep to the middle of the road.
        if (ways.OnRoad(p, 0.8f) || ways.OnLevelWay(p, 5.5f)) return false;
        for (const Vector2& q : placed)
            if (glm::length(p - q) < 4) return false;
        return true;
    }
    // A sign at `p` seen by a driver heading `heading` (its face towards them).
    void Put(Vector2 p, Vector2 heading, const std::shared_ptr<Mesh>& face, int posts, float postHeight) {
        if (!Free(p)) return;
        placed.push_back(p);
        const float yaw = std::atan2(-heading.x, -heading.y) * 180 / kPi;
        const Matrix4 at = At(Vector3(p.x, 0, p.y), yaw);
        batch.Add(kSigns, face, at);
        std::shared_ptr<Mesh>& post = batch.shared["post_" + std::to_string(static_cast<int>(postHeight * 100))];
        if (!post) post = PostMesh(postHeight);
        // Each sign solid on its own: bounds shared with the next junction's
        // signs would reach over the road and every car on it.
        GameObject* solid = batch.Object("Sign_" + std::to_string(made + 1));
        for (int k = 0; k < posts; ++k) {
            const float off = posts == 1 ? 0.0f : (k == 0 ? -0.8f : 0.8f);
            const Vector3 q = Vector3(at * Vector4(off, 0, -0.08f, 1));
            batch.Add(kThin, post, At(q));
            auto* box = solid->AddComponent<BoxCollider>();
            box->center = q + Vector3(0, postHeight / 2, 0);
            box->size = Vector3(0.14f, postHeight, 0.14f);
        }
        ++made;
    }
    int LimitTile(float kmh) const {
        const auto it = std::find(limits.begin(), limits.end(), static_cast<int>(std::lround(kmh)));
        return it == limits.end() ? -1 : static_cast<int>(it - limits.begin());
    }
};

struct Straight {
    const RoadDef* road;
    Vector2 a, b, dir, right;
    float length, half;
};

void PlaceSigns(SignPlacer& sp, const MapDef& def) {
    std::vector<Straight> roads;
    for (const RoadDef& r : def.roads) {
        if (r.spline() || r.length() < 1) continue;
        const Vector2 a(r.from.x, r.from.z), b(r.to.x, r.to.z);
        const Vector2 dir = glm::normalize(b - a);
        roads.push_back({&r, a, b, dir, Vector2(dir.y, -dir.x), glm::length(b - a), r.width / 2});
    }
    std::map<int, std::shared_ptr<Mesh>> discs;
    auto disc = [&](int tile) {
        std::shared_ptr<Mesh>& m = discs[tile];
        if (!m) m = DiscSign(tile, 0.42f, 2.1f);
        return m;
    };
    const auto board = BoardSign(kDirection, 2.0f, 1.0f, 1.4f);
    const auto chevronRight = BoardSign(kChevronRight, 2.2f, 0.8f, 1.1f);
    const auto chevronLeft = BoardSign(kChevronLeft, 2.2f, 0.8f, 1.1f);
    const float before = def.signs.before;
    for (const Straight& r : roads)
        for (const Straight& q : roads) {
            if (&r == &q || std::abs(glm::dot(r.dir, q.dir)) > 0.1f) continue;
            // Where q's centre line crosses r's, and how far along each.
            const float across = glm::dot(q.dir, -r.right);
            const float t = glm::dot(q.a - r.a, r.right) / across;
            const Vector2 j = q.a + q.dir * t;
            const float sr = glm::dot(j - r.a, r.dir);
            if (t < -r.half - 1 || t > q.length + r.half + 1 || sr < -q.half - 1 || sr > r.length + q.half + 1) continue;
            const bool qEnds = t < r.half + 1 || t > q.length - r.half - 1;  // q meets r and stops
            const bool rEnds = sr < q.half + 1 || sr > r.length - q.half - 1;
            if (qEnds && rEnds) {
                // A right-angle corner: chevrons beyond it for the traffic on r
                // running into it, pointing the way it turns.
                const Vector2 out = sr > r.length / 2 ? r.dir : -r.dir;  // r's way into the corner
                const Vector2 right(out.y, -out.x);
                const Vector2 qBody = q.a + q.dir * (q.length / 2);
                const bool turnsRight = glm::dot(qBody - j, right) > 0;
                const Vector2 p = j + out * (q.half + 2.5f) + right * (r.half / 2);
                sp.Put(p, out, turnsRight ? chevronRight : chevronLeft, 2, 1.9f);
                continue;
            }
            // Arms of r leaving the junction, each way it can be driven.
            const bool minor = r.half < q.half - 0.5f;
            if (r.road->speedLimit != q.road->speedLimit && (minor || qEnds)) {
                const int tile = sp.LimitTile(r.road->speedLimit);
                for (float way : {1.0f, -1.0f}) {
                    const float at = sr + way * (q.half + 14 + sp.dice.Uniform(0, 6));
                    if (at < 10 || at > r.length - 10) continue;
                    const Vector2 heading = r.dir * way, right(heading.y, -heading.x);
                    if (tile >= 0) sp.Put(r.a + r.dir * at + right * (r.half + 2.5f), heading, disc(tile), 1, 2.1f);
                }
            }
            // A minor road ending at a wider one: a direction board before it.
            if (rEnds && r.half < q.half) {
                const float way = sr > r.length / 2 ? 1.0f : -1.0f;  // driving towards the junction
                const float at = sr - way * (q.half + before + sp.dice.Uniform(-3, 3));
                if (at > 10 && at < r.length - 10) {
                    const Vector2 heading = r.dir * way, right(heading.y, -heading.x);
                    sp.Put(r.a + r.dir * at + right * (r.half + 2.8f), heading, board, 2, 2.4f);
                }
            }
        }
    // A spline road running onto a straight road: a board before its end,
    // each way it arrives.
    for (const RoadDef& r : def.roads) {
        if (!r.spline()) continue;
        const std::vector<PathFrame> frames = SamplePath(r.points, 2, r.bank);
        if (frames.size() < 2) continue;
        const float length = frames.back().distance;
        for (bool atEnd : {false, true}) {
            const float d = atEnd ? length - before : before;
            if (d < 0 || d > length) continue;
            const PathFrame f = FrameAt(frames, d);
            Vector2 heading = glm::normalize(Vector2(f.forward.x, f.forward.z));
            if (!atEnd) heading = -heading;
            const Vector2 right(heading.y, -heading.x);
            const Vector2 p = Vector2(f.position.x, f.position.z) + right * (r.width / 2 + 2.8f);
            if (std::abs(f.position.y) < 0.5f) sp.Put(p, heading, board, 2, 2.4f);
            // A speed limit as the road is entered, the other way.
            const int tile = sp.LimitTile(r.speedLimit);
            const PathFrame g = FrameAt(frames, atEnd ? length - before * 0.6f : before * 0.6f);
            Vector2 in = glm::normalize(Vector2(g.forward.x, g.forward.z));
            if (atEnd) in = -in;
            const Vector2 inRight(in.y, -in.x);
            if (tile >= 0 && std::abs(g.position.y) < 1.5f)
                sp.Put(Vector2(g.position.x, g.position.z) + inRight * (r.width / 2 + 2.5f), in, disc(tile), 1, 2.1f);
        }
    }
}

}  // namespace

int BuildIndustry(Scene& s, GameObject* map, const MapDef& def, const LevelDefs& levels) {
    const IndustryDef& ind = def.industry;
    const Ways ways(def, levels);
    std::vector<std::shared_ptr<Material>> looks(kLooks);
    auto atlas = AtlasTexture(SceneryDefs::Instance().rampPaints);
    looks[kMetal] = MakeMaterial("Industry", Color::White());
    looks[kMetal]->SetTexture("_MainTex", atlas);
    looks[kThin] = MakeMaterial("Industry_Thin", Color::White());
    looks[kThin]->SetTexture("_MainTex", atlas);
    int made = 0, runs = 0;

    GameObject* root = s.CreateObject("Industry", map);
    Batch batch(s, root);
    std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> paving;
    for (const YardDef& y : ind.yards) made += BuildYard(s, root, batch, ways, y, paving, runs);
    if (ind.park) {
        const Vector2 size = ind.parkMax - ind.parkMin, mid = (ind.parkMax + ind.parkMin) * 0.5f;
        paving.emplace_back(ProceduralMesh::Plane(size, size / 6.0f), glm::translate(Matrix4(1), Vector3(mid.x, 0.015f, mid.y)));
        GameObject* park = s.CreateObject("StuntPark", root);
        // Poses at the park's south and north ends, facing along it.
        const Vector2 south(mid.x, ind.parkMin.y + 12), north(mid.x, ind.parkMax.y - 12);
        ScenePieces::Place(s, "SouthEnd", park, Vector3(south.x, 0.6f, south.y));
        ScenePieces::Place(s, "NorthEnd", park, Vector3(north.x, 0.6f, north.y), Mathf::Euler(Vector3(0, 180, 0)));
        for (size_t i = 0; i < ind.stunts.size(); ++i) {
            const StuntDef& st = ind.stunts[i];
            Faces f;
            std::vector<Vector3> solid;
            std::vector<unsigned> idx;
            const Matrix4 at = At(st.at, st.yaw);
            // The riding faces take the park's paints in turn.
            const int paint = SceneryDefs::Instance().rampPaints.empty() ? (st.kind == "kicker" ? KickerOrange : Concrete)
                                                                         : RampPaint + static_cast<int>(i % kRampPaints);
            if (st.kind == "kicker") {
                Kicker(f, paint, st.width, st.length, st.height, at, solid, idx);
            } else if (st.kind == "quarterPipe") {
                QuarterPipe(f, paint, st.width, st.length, st.height, at, solid, idx);
            } else {
                // The walls face each other across the floor, the channel along z.
                const float depth = std::max(4.0f, st.height * 2.2f);
                for (float side : {-1.0f, 1.0f})
                    QuarterPipe(f, paint, st.length, depth, st.height,
                                at * glm::translate(Matrix4(1), Vector3(side * st.width / 2, 0, 0)) *
                                    glm::rotate(Matrix4(1), glm::radians(side * 90.0f), Vector3(0, 1, 0)),
                                solid, idx);
            }
            auto mesh = f.Done(st.kind);
            batch.Add(kMetal, mesh, Matrix4(1));
            GameObject* piece = s.CreateObject("Stunt_" + std::to_string(i + 1) + "_" + st.kind, park);
            piece->AddComponent<MeshCollider>()->SetTriangles(std::move(solid), std::move(idx));
            ++made;
        }
    }
    for (const FenceDef& fence : ind.fences)
        for (size_t k = 0; k + 1 < fence.points.size() + (fence.loop ? 1 : 0); ++k)
            made += Fence(batch, ways, fence.points[k], fence.points[(k + 1) % fence.points.size()], fence.height, nullptr, runs);

    if (def.signs.present) {
        // One tile per speed limit the roads carry, up to eight.
        std::set<int> kmh;
        for (const RoadDef& r : def.roads) kmh.insert(static_cast<int>(std::lround(r.speedLimit)));
        SignPlacer sp{batch, ways, {}, Dice(def.signs.seed)};
        for (int v : kmh)
            if (sp.limits.size() < 8 && v < 1000) sp.limits.push_back(v);
        looks[kSigns] = MakeMaterial("Signs", Color::White());
        looks[kSigns]->SetTexture("_MainTex", SignTexture(sp.limits));
        PlaceSigns(sp, def);
        made += sp.made;
    } else {
        looks[kSigns] = MakeMaterial("Signs", Color::White());
    }
    batch.Build(looks, {true, false, false});
    if (!paving.empty()) AddMergedPicture(s, "Paving", root, paving, "Industry_Paving", "Industry_Paving", SlabTexture());
    return made;
}
