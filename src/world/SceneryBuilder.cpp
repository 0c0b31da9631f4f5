#include "world/SceneryBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "content/SceneryDefs.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/ProceduralTextures.h"
#include "world/ScenePieces.h"
#include "world/TerrainBuilder.h"
#include "engine/core/PathSpline.h"

namespace {

using ScenePieces::AddLook;
using ScenePieces::MakeMaterial;

// The same numbers on every machine: the engine's bits, our own mapping
// (the standard distributions differ between libraries).
struct Dice {
    std::mt19937 engine;
    explicit Dice(int seed) : engine(static_cast<uint32_t>(seed)) {}
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(engine() >> 8) / 16777216.0f; }
    int Pick(int n) { return static_cast<int>(engine() % static_cast<uint32_t>(n)); }
};

using Rect = ScenePieces::GroundRect;

constexpr float kPi = 3.14159265358979f;

float DistanceToSegment(const Vector3& p3, const Vector3& a3, const Vector3& b3) {
    const Vector2 p(p3.x, p3.z), a(a3.x, a3.z), ab = Vector2(b3.x, b3.z) - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float DistanceToRect(const Vector2& p, const Rect& r) {
    float dx = std::max({r.x0 - p.x, 0.0f, p.x - r.x1}), dz = std::max({r.z0 - p.y, 0.0f, p.y - r.z1});
    return std::sqrt(dx * dx + dz * dz);
}

// Where solid scenery may not stand: roads, paved areas, walls and the
// stretches the levels drive.
class Ground {
public:
    Ground(const MapDef& def, const std::vector<KeepClear>& clear) : m_clear(clear) {
        for (const RoadDef& r : def.roads) {
            if (r.spline()) {
                ScenePieces::AddSplineRoadRects(r.points, 8, r.width / 2 + 2, m_paved);
                continue;
            }
            const float h = r.width / 2;
            m_paved.push_back({std::min(r.from.x, r.to.x) - h, std::min(r.from.z, r.to.z) - h,
                               std::max(r.from.x, r.to.x) + h, std::max(r.from.z, r.to.z) + h});
        }
        for (const AreaDef& a : def.areas)
            m_paved.push_back({a.centre.x - a.size.x / 2, a.centre.z - a.size.z / 2, a.centre.x + a.size.x / 2,
                               a.centre.z + a.size.z / 2});
        for (const WallDef& w : def.walls)
            m_paved.push_back({w.centre.x - w.size.x / 2, w.centre.z - w.size.z / 2, w.centre.x + w.size.x / 2,
                               w.centre.z + w.size.z / 2});
        // The industrial quarter builds its own yards and park, fences round them.
        for (const YardDef& y : def.industry.yards) m_paved.push_back(Rect{y.min.x, y.min.y, y.max.x, y.max.y}.Grown(3));
        if (def.industry.park)
            m_paved.push_back(Rect{def.industry.parkMin.x, def.industry.parkMin.y, def.industry.parkMax.x,
                                   def.industry.parkMax.y}.Grown(3));
        for (const FenceDef& f : def.industry.fences)
            for (size_t k = 0; k + 1 < f.points.size() + (f.loop ? 1 : 0); ++k) {
                const Vector2 a = f.points[k], b = f.points[(k + 1) % f.points.size()];
                m_paved.push_back(Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}.Grown(2));
            }
    }
    bool Free(const Rect& r, float margin) const {
        const Rect g = r.Grown(margin);
        for (const Rect& p : m_paved)
            if (p.Overlaps(g)) return false;
        return OffLevels(r);
    }
    // Clear of the ground the levels drive, paved or not.
    bool OffLevels(const Rect& r) const {
        for (const KeepClear& k : m_clear) {
            const Vector2 a(k.a.x, k.a.z), b(k.b.x, k.b.z);
            const float len = glm::length(b - a);
            const int steps = std::max(1, static_cast<int>(len / 2));
            for (int i = 0; i <= steps; ++i)
                if (DistanceToRect(a + (b - a) * (static_cast<float>(i) / steps), r) < k.radius) return false;
        }
        return true;
    }
    void Claim(const Rect& r) { m_paved.push_back(r); }

private:
    std::vector<Rect> m_paved;
    const std::vector<KeepClear>& m_clear;
};

// Merged meshes by map cell and material, and one collider object per cell.
class Cells {
public:
    static constexpr float kCell = 200;
    // From this far off a cell draws its far stand-ins: the trim and a
    // tree's layers are a few pixels there, and most of the map is that far.
    static constexpr float kFarFrom = 120;
    Cells(Scene& s, GameObject* root) : m_scene(s), m_root(root) {}
    // simple: a cheaper stand-in for the low quality; far: for far off at
    // every quality (null: the simple one, or mesh, serves).
    void Add(int material, std::shared_ptr<Mesh> mesh, const Matrix4& at, const Vector3& worldCentre,
             std::shared_ptr<Mesh> simple = nullptr, std::shared_ptr<Mesh> far = nullptr) {
        m_parts[{Key(worldCentre), material}].push_back({std::move(mesh), std::move(simple), std::move(far), at});
    }
    void Solid(const Vector3& centre, const Vector3& size) {
        GameObject*& cell = m_solid[Key(centre)];
        if (!cell) cell = m_scene.CreateObject("Solid_" + Name(Key(centre)), m_root);
        auto* box = cell->AddComponent<BoxCollider>();
        box->center = centre;
        box->size = size;
    }
    void Build(const std::vector<std::shared_ptr<Material>>& materials) {
        for (auto& [key, parts] : m_parts) {
            GameObject* o = m_scene.CreateObject("Cell_" + Name(key.first) + "_" + materials[key.second]->name, m_root);
            std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> full, simple, far;
            bool simpler = false, farther = false;
            for (const Part& p : parts) {
                full.emplace_back(p.mesh, p.at);
                simple.emplace_back(p.simple ? p.simple : p.mesh, p.at);
                far.emplace_back(p.far ? p.far : p.simple ? p.simple : p.mesh, p.at);
                simpler = simpler || p.simple;
                farther = farther || p.far;
            }
            auto mesh = ProceduralMesh::Merge(full);
            mesh->name = o->name;
            AddLook(o, mesh, materials[key.second]);
            auto* filter = o->GetComponent<MeshFilter>();
            if (simpler) {
                filter->simpleMesh = ProceduralMesh::Merge(simple);
                filter->simpleMesh->name = o->name + "_Simple";
            }
            if (simpler || farther) {
                filter->farMesh = ProceduralMesh::Merge(far);
                filter->farMesh->name = o->name + "_Far";
                filter->farFrom = kFarFrom;
            }
        }
    }

private:
    using CellKey = std::pair<int, int>;
    static CellKey Key(const Vector3& p) {
        return {static_cast<int>(std::floor(p.x / kCell)), static_cast<int>(std::floor(p.z / kCell))};
    }
    static std::string Name(const CellKey& k) { return std::to_string(k.first) + "_" + std::to_string(k.second); }
    Scene& m_scene;
    GameObject* m_root;
    struct Part {
        std::shared_ptr<Mesh> mesh, simple, far;
        Matrix4 at;
    };
    std::map<std::pair<CellKey, int>, std::vector<Part>> m_parts;
    std::map<CellKey, GameObject*> m_solid;
};

// Rows of lit and dark windows on a plain wall; the bottom-left corner is
// wall, which the roofs show.
std::shared_ptr<Texture> WindowsTexture() {
    return ProceduralTextures::Generate("Building_Windows", 128, [](float u, float v) {
        const float fu = u * 8 - std::floor(u * 8), fv = v * 8 - std::floor(v * 8);
        const bool glass = fu > 0.2f && fu < 0.8f && fv > 0.3f && fv < 0.8f;
        if (!glass) return Color(1, 1, 1, 1);
        const uint32_t cell = static_cast<uint32_t>(static_cast<int>(u * 8) * 13 + static_cast<int>(v * 8) * 7);
        const uint32_t h = (cell * 2654435761u) >> 24;
        if (h % 5 == 0) return Color(0.95f, 0.88f, 0.58f, 1);  // lit, warm
        if (h % 11 == 1) return Color(0.75f, 0.85f, 0.95f, 1);  // lit, cool
        const float shade = 0.22f + 0.08f * static_cast<float>(h % 3);
        return Color(shade, shade + 0.05f, shade + 0.13f, 1);
    });
}

// A number from where something stands, for looks that must not move the
// dice the layout is drawn with (so nothing solid moves).
uint32_t SpotHash(float x, float z, uint32_t salt = 0) {
    uint32_t h = static_cast<uint32_t>(static_cast<int>(std::floor(x * 4))) * 73856093u ^
                 static_cast<uint32_t>(static_cast<int>(std::floor(z * 4))) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Flat colours in one small picture, each a block of texels so the smaller
// mip levels keep it: a mesh painted one of them has every uv on its block,
// and everything sharing the picture is one draw per cell.
class Palette {
public:
    static constexpr int kGrid = 16, kBlock = 4;
    int Add(const Color& c) {
        for (size_t i = 0; i < m_colours.size(); ++i)
            if (m_colours[i].r == c.r && m_colours[i].g == c.g && m_colours[i].b == c.b) return static_cast<int>(i);
        if (m_colours.size() == kGrid * kGrid) return 0;
        m_colours.push_back(c);
        return static_cast<int>(m_colours.size() - 1);
    }
    std::shared_ptr<Mesh> Paint(const Mesh& mesh, int colour) const {
        auto copy = std::make_shared<Mesh>(mesh);
        copy->gpuHandle = 0;
        const Vector2 uv((colour % kGrid + 0.5f) / kGrid, (colour / kGrid + 0.5f) / kGrid);
        copy->uv.assign(copy->vertices.size(), uv);
        return copy;
    }
    std::shared_ptr<Texture> Picture() const {
        auto colours = m_colours;
        auto t = ProceduralTextures::Generate("Scenery_Palette", kGrid * kBlock, [colours](float u, float v) -> Color {
            const size_t i = static_cast<size_t>(std::min(kGrid - 1, static_cast<int>(v * kGrid)) * kGrid +
                                                 std::min(kGrid - 1, static_cast<int>(u * kGrid)));
            return i < colours.size() ? colours[i] : Color::White();
        });
        t->wrap = Texture::Wrap::Clamp;
        return t;
    }

private:
    std::vector<Color> m_colours;
};

// A ring of quads from radius r0 at y0 to r1 at y1 (r1 = 0: a cone) with a
// flat cap below; normals smooth round the ring.
void Frustum(Mesh& m, float r0, float r1, float y0, float y1, int sides, float phase, bool cap = true) {
    const auto base = static_cast<unsigned>(m.vertices.size());
    const float slope = (r0 - r1) / std::max(0.01f, y1 - y0);
    for (int i = 0; i <= sides; ++i) {
        const float a = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float c = std::cos(a), sn = std::sin(a);
        const Vector3 n = glm::normalize(Vector3(c, slope, sn));
        m.vertices.emplace_back(c * r0, y0, sn * r0);
        m.vertices.emplace_back(c * r1, y1, sn * r1);
        m.normals.insert(m.normals.end(), {n, n});
    }
    for (unsigned i = 0; i < static_cast<unsigned>(sides); ++i) {
        const unsigned b = base + 2 * i;
        if (r1 > 0) m.indices.insert(m.indices.end(), {b, b + 1, b + 3});  // a cone's is empty
        m.indices.insert(m.indices.end(), {b, b + 3, b + 2});
    }
    if (!cap) {
        m.uv.resize(m.vertices.size(), Vector2(0));
        return;
    }
    const auto centre = static_cast<unsigned>(m.vertices.size());
    m.vertices.emplace_back(0, y0, 0);
    m.normals.emplace_back(0, -1, 0);
    for (int i = 0; i < sides; ++i) {
        const float a = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
        m.vertices.emplace_back(std::cos(a) * r0, y0, std::sin(a) * r0);
        m.normals.emplace_back(0, -1, 0);
    }
    for (unsigned i = 0; i < static_cast<unsigned>(sides); ++i)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + (i + 1) % static_cast<unsigned>(sides), centre + 1 + i});
    m.uv.resize(m.vertices.size(), Vector2(0));
}

// A tree of a species `height` tall: a trunk and stacked crown layers in
// the palette's colours; `simple` is one crown on a thin trunk.
std::shared_ptr<Mesh> TreeMesh(const TreeSpeciesDef& sp, float height, int leaves, int bark, const Palette& pal,
                               bool simple) {
    const float crownFoot = height * (sp.conifer ? 0.22f : 0.38f), r = sp.width / 2;
    Mesh trunk, crown;
    Frustum(trunk, 0.28f, 0.16f, 0, crownFoot + (height - crownFoot) * 0.4f, simple ? 4 : 5, 0, false);
    if (simple) {
        Frustum(crown, r * (sp.conifer ? 1.0f : 0.8f), sp.conifer ? 0.0f : r * 0.45f, crownFoot, height, 6, 0.3f);
    } else {
        const int layers = std::max(1, sp.layers);
        const float step = (height - crownFoot) / static_cast<float>(layers);
        for (int k = 0; k < layers; ++k) {
            const float y = crownFoot + step * static_cast<float>(k) * (sp.conifer ? 0.8f : 0.75f);
            const float phase = 0.7f * static_cast<float>(k);
            if (sp.conifer) {
                const float rk = r * (1 - 0.7f * static_cast<float>(k) / static_cast<float>(layers));
                const float top = k + 1 == layers ? height : y + step * 1.7f;
                Frustum(crown, rk, 0, y, top, 7, phase, k == 0);
            } else {
                const float mid = (static_cast<float>(layers) - 1) / 2;
                const float rk = r * (1 - 0.22f * std::abs(static_cast<float>(k) - mid) - (k > mid ? 0.1f : 0.0f));
                const float h = std::min(step * 1.5f, height - y);
                Frustum(crown, rk * 0.65f, rk, y, y + h * 0.4f, 6, phase, k == 0);
                Frustum(crown, rk, rk * 0.3f, y + h * 0.4f, y + h, 6, phase, false);
            }
        }
    }
    auto out = ProceduralMesh::Merge({{pal.Paint(trunk, bark), Matrix4(1)}, {pal.Paint(crown, leaves), Matrix4(1)}});
    out->name = "Tree_" + sp.name;
    return out;
}

// A tree as seen from far off: a three-sided trunk under a four-sided
// crown, no caps; a dozen triangles for what covers a few dozen pixels.
std::shared_ptr<Mesh> FarTreeMesh(const TreeSpeciesDef& sp, float height, int leaves, int bark, const Palette& pal) {
    const float crownFoot = height * (sp.conifer ? 0.22f : 0.38f), r = sp.width / 2;
    Mesh trunk, crown;
    Frustum(trunk, 0.3f, 0.18f, 0, crownFoot + 0.5f, 3, 0, false);
    if (sp.conifer) {
        Frustum(crown, r, 0, crownFoot, height, 4, 0.4f, false);
    } else {
        const float waist = crownFoot + (height - crownFoot) * 0.35f;
        Frustum(crown, r * 0.45f, r, crownFoot, waist, 4, 0.4f, false);
        Frustum(crown, r, 0, waist, height, 4, 0.4f, false);
    }
    auto out = ProceduralMesh::Merge({{pal.Paint(trunk, bark), Matrix4(1)}, {pal.Paint(crown, leaves), Matrix4(1)}});
    out->name = "Tree_" + sp.name + "_Far";
    return out;
}

// Which of a building's sides face a street (bits for -z, +z, -x, +x):
// only those get shop fronts, the others face the next lot.
enum StreetSide : unsigned { kStreetNegZ = 1, kStreetPosZ = 2, kStreetNegX = 4, kStreetPosX = 8 };

// The dressing of a building: a cornice round the roof, a darker roof, on
// the lower floor of each street side shop windows under an awning.
void AddBuildingTrim(std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>>& out, const Vector3& size, uint32_t look,
                     unsigned streetSides, const Palette& pal, const std::vector<int>& trim, bool simple) {
    // trim: ledge, roof, shop glass, then the awnings' colours.
    auto box = [&](const Vector3& s, const Vector3& c, int colour) {
        out.emplace_back(pal.Paint(*ProceduralMesh::Box(s, c), colour), Matrix4(1));
    };
    // A flat panel facing `normal`, `w` wide and `h` high, centred at c.
    auto panel = [&](const Vector3& normal, float w, float h, const Vector3& c, int colour) {
        const float yaw = std::atan2(normal.x, normal.z);
        out.emplace_back(pal.Paint(*ProceduralMesh::Plane(Vector2(w, h)), colour),
                         glm::translate(Matrix4(1), c) * glm::rotate(Matrix4(1), yaw, Vector3(0, 1, 0)) *
                             glm::rotate(Matrix4(1), glm::radians(90.0f), Vector3(1, 0, 0)));
    };
    const float top = size.y;
    box(Vector3(size.x + 0.7f, 0.45f, size.z + 0.7f), Vector3(0, top - 0.6f, 0), trim[0]);
    if (simple) return;
    out.emplace_back(pal.Paint(*ProceduralMesh::Plane(Vector2(size.x - 0.2f, size.z - 0.2f)), trim[1]),
                     glm::translate(Matrix4(1), Vector3(0, top + 0.02f, 0)));
    if (look % 3 == 0) box(Vector3(size.x * 0.25f, 1.6f, size.z * 0.2f), Vector3(size.x * 0.15f, top + 0.8f, 0), trim[0]);
    const int awning = trim[3 + static_cast<size_t>(look >> 4) % (trim.size() - 3)];
    for (int face = 0; face < 4; ++face) {
        if (!(streetSides >> face & 1u)) continue;
        const bool alongX = face < 2;
        const float sign = face % 2 ? 1.0f : -1.0f;
        const float span = (alongX ? size.x : size.z) - 2.0f;
        const float half = (alongX ? size.z : size.x) / 2;
        if (span < 3) continue;
        const Vector3 n = alongX ? Vector3(0, 0, sign) : Vector3(sign, 0, 0);
        panel(n, span, 2.3f, n * (half + 0.04f) + Vector3(0, 1.55f, 0), trim[2]);
        panel(n, span, 0.4f, n * (half + 0.04f) + Vector3(0, 3.35f, 0), trim[0]);
        // The awning slopes down and out: its top shows from across the
        // street, its underside from the pavement under it.
        const Matrix4 slope = glm::translate(Matrix4(1), n * (half + 0.7f) + Vector3(0, 3.0f, 0)) *
                              glm::rotate(Matrix4(1), std::atan2(n.x, n.z), Vector3(0, 1, 0)) *
                              glm::rotate(Matrix4(1), glm::radians(20.0f), Vector3(1, 0, 0));
        auto sheet = pal.Paint(*ProceduralMesh::Plane(Vector2(span, 1.5f)), awning);
        out.emplace_back(sheet, slope);
        out.emplace_back(sheet, slope * glm::rotate(Matrix4(1), kPi, Vector3(0, 0, 1)));
    }
}

// A landmark's meshes (at its origin, turned by its yaw) and the solid boxes
// it stands with, in its own frame.
struct LandmarkParts {
    std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> meshes;
    std::vector<std::pair<Vector3, Vector3>> solids;  // centre, size
};

LandmarkParts LandmarkMeshes(const LandmarkDef& d, Palette& pal) {
    LandmarkParts p;
    const int colour = pal.Add(d.colour), white = pal.Add(Color(0.9f, 0.9f, 0.88f, 1)),
              dark = pal.Add(Color(0.2f, 0.22f, 0.25f, 1)), glass = pal.Add(Color(0.18f, 0.32f, 0.38f, 1)),
              paint = pal.Add(Color(0.86f, 0.86f, 0.8f, 1));
    auto box = [&](const Vector3& s, const Vector3& c, int col, bool solid) {
        p.meshes.emplace_back(pal.Paint(*ProceduralMesh::Box(s, c), col), Matrix4(1));
        if (solid) p.solids.emplace_back(c, s);
    };
    const Vector3 s = d.size;
    if (d.kind == "hangar") {
        const float wall = s.y * 0.6f;
        box(Vector3(s.x, wall, s.z), Vector3(0, wall / 2, 0), colour, true);
        // An arched roof: a flattened drum whose lower half the walls hide.
        auto drum = ProceduralMesh::Cylinder(s.x / 2 + 0.3f, s.z + 0.6f, 14, ProceduralMesh::Axis::Z);
        p.meshes.emplace_back(pal.Paint(*drum, dark),
                              glm::translate(Matrix4(1), Vector3(0, wall, 0)) *
                                  glm::scale(Matrix4(1), Vector3(1, (s.y - wall) / (s.x / 2 + 0.3f), 1)));
        p.solids.emplace_back(Vector3(0, wall + (s.y - wall) / 2, 0), Vector3(s.x * 0.7f, s.y - wall, s.z));
        box(Vector3(s.x * 0.8f, wall * 0.92f, 0.2f), Vector3(0, wall * 0.46f, -s.z / 2 - 0.1f), dark, false);
        for (float k = -0.3f; k <= 0.31f; k += 0.2f)
            box(Vector3(0.12f, wall * 0.92f, 0.24f), Vector3(s.x * k, wall * 0.46f, -s.z / 2 - 0.12f), white, false);
        box(Vector3(s.x + 0.1f, 0.5f, s.z + 0.1f), Vector3(0, wall - 0.25f, 0), white, false);
    } else if (d.kind == "tower") {
        const float shaft = s.y * 0.78f, cab = s.y * 0.16f;
        box(Vector3(s.x, shaft, s.x), Vector3(0, shaft / 2, 0), colour, true);
        box(Vector3(s.z * 0.9f, 0.5f, s.z * 0.9f), Vector3(0, shaft + 0.25f, 0), colour, false);
        box(Vector3(s.z, cab, s.z), Vector3(0, shaft + 0.5f + cab / 2, 0), glass, false);
        box(Vector3(s.z + 1, 0.4f, s.z + 1), Vector3(0, shaft + 0.7f + cab, 0), colour, false);
        box(Vector3(0.12f, s.y - shaft - cab, 0.12f), Vector3(0, shaft + cab + (s.y - shaft - cab) / 2 + 0.8f, 0), dark, false);
        box(Vector3(2.2f, 2.4f, 0.1f), Vector3(0, 1.2f, -s.x / 2 - 0.05f), dark, false);
    } else if (d.kind == "windsock") {
        box(Vector3(s.x, s.y, s.x), Vector3(0, s.y / 2, 0), white, true);
        // The sock blows out along +x, its bands orange and white, drooping.
        for (int k = 0; k < 4; ++k) {
            Mesh band;
            const float r0 = 0.5f - 0.08f * k, r1 = r0 - 0.08f;
            Frustum(band, r0, r1, 0, 0.9f, 8, 0);
            const Matrix4 at = glm::translate(Matrix4(1), Vector3(0.2f + 0.9f * k, s.y - 0.5f - 0.08f * k, 0)) *
                               glm::rotate(Matrix4(1), glm::radians(-84.0f), Vector3(0, 0, 1));
            p.meshes.emplace_back(pal.Paint(band, k % 2 ? white : colour), at);
        }
    } else if (d.kind == "runway") {
        // Threshold bars at both ends, a dashed centre line, edge lines and
        // the touchdown marks a quarter in.
        auto mark = [&](float x, float z, float w, float l) {
            p.meshes.emplace_back(pal.Paint(*ProceduralMesh::Plane(Vector2(w, l)), paint),
                                  glm::translate(Matrix4(1), Vector3(x, 0, z)));
        };
        const float half = s.z / 2, hw = s.x / 2;
        for (float end : {-1.0f, 1.0f}) {
            for (int k = 0; k < 8; ++k) {
                const float x = -hw + 2 + (s.x - 4) * (k + 0.5f) / 8;
                if (std::abs(x) > 1.5f) mark(x, end * (half - 16), 1.6f, 24);
            }
            for (float side : {-1.0f, 1.0f}) mark(side * hw * 0.45f, end * (half - 70), 3, 36);
        }
        for (float z = -half + 36; z + 18 <= half - 32; z += 30) mark(0, z + 9, 0.9f, 18);
        for (float side : {-1.0f, 1.0f}) mark(side * (hw - 0.6f), 0, 0.9f, s.z);
    } else if (d.kind == "barrier") {
        // Concrete blocks two metres long, the paint and white in turn.
        const int blocks = std::max(1, static_cast<int>(s.x / 2));
        const float len = s.x / blocks;
        for (int k = 0; k < blocks; ++k) {
            const float x = -s.x / 2 + len * (k + 0.5f);
            box(Vector3(len - 0.12f, s.y * 0.7f, s.z), Vector3(x, s.y * 0.35f, 0), k % 2 ? white : colour, false);
            box(Vector3(len - 0.12f, s.y * 0.3f, s.z * 0.55f), Vector3(x, s.y * 0.85f, 0), k % 2 ? white : colour, false);
        }
        p.solids.emplace_back(Vector3(0, s.y / 2, 0), s);
    } else if (d.kind == "banner") {
        for (float side : {-1.0f, 1.0f})
            box(Vector3(0.18f, s.y, 0.18f), Vector3(side * s.x / 2, s.y / 2, 0), dark, true);
        box(Vector3(s.x, s.z, 0.06f), Vector3(0, s.y - s.z / 2 - 0.1f, 0), colour, false);
        box(Vector3(s.x, s.z * 0.22f, 0.1f), Vector3(0, s.y - s.z / 2 - 0.1f, 0), white, false);
    }
    return p;
}

constexpr int kParkedWheelSides = 8, kSimpleParkedWheelSides = 6;

// A wheel along x without the cap that faces the car's middle (outward: the
// side of the car it sits on); unused vertices are left out too.
std::shared_ptr<Mesh> OuterCapOnly(const Mesh& wheel, float outward) {
    auto m = std::make_shared<Mesh>();
    m->name = wheel.name;
    const float side = outward < 0 ? -1.0f : 1.0f;
    std::vector<int> remap(wheel.vertices.size(), -1);
    for (size_t t = 0; t + 2 < wheel.indices.size(); t += 3) {
        const unsigned* tri = &wheel.indices[t];
        if (wheel.normals[tri[0]].x * side < -0.9f) continue;  // the inner cap's, all facing in
        for (int k = 0; k < 3; ++k) {
            int& to = remap[tri[k]];
            if (to < 0) {
                to = static_cast<int>(m->vertices.size());
                m->vertices.push_back(wheel.vertices[tri[k]]);
                m->normals.push_back(wheel.normals[tri[k]]);
                m->uv.push_back(wheel.uv[tri[k]]);
                if (!wheel.tangents.empty()) m->tangents.push_back(wheel.tangents[tri[k]]);
            }
            m->indices.push_back(static_cast<unsigned>(to));
        }
    }
    m->RecalculateBounds();
    return m;
}

// A building: a box whose walls have a window every 1 m across and a floor
// every 3.5 m up, the picture started at a place of its own so its lit
// windows differ from its neighbours'; the roof shows plain wall.
std::shared_ptr<Mesh> BuildingMesh(const Vector3& size, uint32_t look) {
    const Vector2 shift(static_cast<float>(look % 8) / 8, static_cast<float>((look >> 3) % 8) / 8);
    auto m = ProceduralMesh::Box(size, Vector3(0, size.y / 2, 0));
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        const Vector3 n = m->normals[i];
        if (std::abs(n.y) > 0.5f) {
            m->uv[i] = Vector2(0.02f, 0.02f);
            continue;
        }
        const float across = std::abs(n.x) > 0.5f ? size.z : size.x;
        m->uv[i] = shift + Vector2(m->uv[i].x * std::max(1.0f, std::round(across / 4)) / 2,
                                   m->uv[i].y * std::max(1.0f, std::round(size.y / 3.5f)) / 2);
    }
    ProceduralMesh::RecalculateTangents(*m);
    return m;
}

}  // namespace

std::vector<KeepClear> GroundInUse(const MapDef& map, const LevelDefs& levels) {
    std::vector<KeepClear> out;
    auto path = [&](std::vector<Vector3> pts, float r) {
        for (size_t i = 0; i + 1 < pts.size(); ++i) out.push_back({pts[i], pts[i + 1], r});
        if (pts.size() == 1) out.push_back({pts[0], pts[0], r});
    };
    for (const LevelDef& l : levels.levels) {
        // Level coordinates are in the spawn's frame, standing on the ground.
        Vector3 origin = l.Spawn.position;
        origin.y = std::max(0.0f, origin.y - 0.5f);  // the ground under the spawn
        const Quaternion yaw = Mathf::Euler(Vector3(0, l.Spawn.rotation.y, 0));
        auto at = [&](const Vector3& local) { return origin + yaw * local; };
        std::vector<Vector3> route{origin};
        if (l.zone) route.insert(route.begin(), at(l.zone->offset));
        for (const GateDef& g : l.route) route.push_back(at(g.at));
        path(route, 12);
        if (l.driftArena) path({at(l.driftArena->at)}, l.driftArena->radius + 12);
        if (l.enemy) {
            std::vector<Vector3> way{at(l.enemy->start)};
            for (const Vector3& w : l.enemy->waypoints) way.push_back(at(w));
            path(way, 12);
        }
        if (l.autopilot) {
            std::vector<Vector3> way{origin};
            for (const Vector3& w : l.autopilot->points) way.push_back(at(w));
            path(way, 12);
        }
        if (l.finish) path({at(l.finish->at)}, 25);
        for (const RampDef& r : l.ramps) path({at(r.at)}, r.length + 20);
    }
    for (const RampDef& r : map.ramps) path({r.at}, r.length + 30);
    for (const PropDef& p : map.props) path({p.at}, 10);
    for (const Vector3& light : map.streetLights) path({light}, 3);
    return out;
}

int BuildScenery(Scene& s, GameObject* map, const MapDef& def, const std::vector<KeepClear>& clear,
                 const TerrainGrid* terrain) {
    auto groundAt = [&](float x, float z) { return terrain ? terrain->HeightAt(x, z) : 0.0f; };
    GameObject* root = s.CreateObject("Scenery", map);
    Ground ground(def, clear);
    Cells cells(s, root);
    std::vector<std::shared_ptr<Material>> materials;
    auto windows = WindowsTexture();
    for (Color c : {Color(0.72f, 0.72f, 0.7f, 1), Color(0.85f, 0.75f, 0.55f, 1), Color(0.7f, 0.38f, 0.3f, 1),
                    Color(0.6f, 0.7f, 0.8f, 1), Color(0.92f, 0.92f, 0.88f, 1), Color(0.45f, 0.47f, 0.5f, 1)}) {
        auto m = MakeMaterial("Building_" + std::to_string(materials.size() + 1), c);
        m->SetTexture("_MainTex", windows);
        materials.push_back(m);
    }
    const int buildingKinds = static_cast<int>(materials.size());
    // Trees, the buildings' trim and the landmarks in flat colours of one
    // picture: one draw per cell for all of them.
    const SceneryDefs& dressing = SceneryDefs::Instance();
    Palette flat;
    const int dressed = static_cast<int>(materials.size());
    materials.push_back(MakeMaterial("Scenery_Paint", Color::White()));
    const int bushLeaves = static_cast<int>(materials.size());
    materials.push_back(MakeMaterial("Bush_Leaves", Color(0.28f, 0.5f, 0.2f, 1)));
    std::vector<int> trim;
    for (Color c : {Color(0.8f, 0.79f, 0.75f, 1), Color(0.3f, 0.3f, 0.32f, 1), Color(0.55f, 0.5f, 0.36f, 1),
                    Color(0.7f, 0.16f, 0.14f, 1), Color(0.16f, 0.42f, 0.3f, 1), Color(0.18f, 0.3f, 0.55f, 1),
                    Color(0.85f, 0.62f, 0.15f, 1)})
        trim.push_back(flat.Add(c));

    int count = 0;
    // Town blocks: lots along both axes between the streets, set back from
    // the kerb; taller towards the middle of the town.
    constexpr float kSetback = 4, kGap = 3;
    for (const CityDef& c : def.cities) {
        Dice dice(c.seed);
        const Vector2 mid = (c.min + c.max) * 0.5f;
        const float halfSpan = glm::length(c.max - c.min) * 0.5f;
        for (float bx = c.min.x; bx + c.spacing <= c.max.x + 1e-3f; bx += c.spacing)
            for (float bz = c.min.y; bz + c.spacing <= c.max.y + 1e-3f; bz += c.spacing) {
                const float x0 = bx + c.streetWidth / 2 + kSetback, x1 = bx + c.spacing - c.streetWidth / 2 - kSetback;
                const float z0 = bz + c.streetWidth / 2 + kSetback, z1 = bz + c.spacing - c.streetWidth / 2 - kSetback;
                for (float lx = x0; lx < x1 - 10;) {
                    const float w = std::min(dice.Uniform(14, 26), x1 - lx);
                    const unsigned alongX = (lx == x0 ? kStreetNegX : 0u) | (lx + w >= x1 - 10 ? kStreetPosX : 0u);
                    for (float lz = z0; lz < z1 - 10;) {
                        const float d = std::min(dice.Uniform(14, 26), z1 - lz);
                        const unsigned streetSides =
                            alongX | (lz == z0 ? kStreetNegZ : 0u) | (lz + d >= z1 - 10 ? kStreetPosZ : 0u);
                        const Rect lot{lx, lz, lx + w - kGap, lz + d - kGap};
                        lz += d;
                        if (lot.x1 - lot.x0 < 6 || lot.z1 - lot.z0 < 6 || !ground.Free(lot, 1)) continue;
                        const Vector2 centre((lot.x0 + lot.x1) / 2, (lot.z0 + lot.z1) / 2);
                        const float nearMiddle = 1 - std::min(1.0f, glm::length(centre - mid) / halfSpan);
                        const float h = c.height.x + (c.height.y - c.height.x) * dice.Uniform(0.1f, 0.5f + 0.5f * nearMiddle);
                        const Vector3 size(lot.x1 - lot.x0, std::round(h / 3.5f) * 3.5f, lot.z1 - lot.z0);
                        const Vector3 at(centre.x, 0, centre.y);
                        const uint32_t look = SpotHash(at.x, at.z, 1);
                        cells.Add(dice.Pick(buildingKinds), BuildingMesh(size, look), glm::translate(Matrix4(1), at), at);
                        std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> dress, plain;
                        AddBuildingTrim(dress, size, look, streetSides, flat, trim, false);
                        AddBuildingTrim(plain, size, look, streetSides, flat, trim, true);
                        cells.Add(dressed, ProceduralMesh::Merge(dress), glm::translate(Matrix4(1), at), at,
                                  ProceduralMesh::Merge(plain));
                        cells.Solid(at + Vector3(0, size.y / 2, 0), size);
                        ground.Claim(lot);
                        ++count;
                    }
                    lx += w;
                }
            }
    }
    // Cars parked at the kerbs of the town's streets, nose to tail with
    // gaps, away from the crossings and from every level's ground.
    // One material for every parked car: body paints, glass and tyres are
    // places in a palette picture, so a cell's parked cars are one draw.
    const std::vector<Color> palette = {Color(0.75f, 0.12f, 0.1f, 1), Color(0.15f, 0.3f, 0.65f, 1),
                                        Color(0.85f, 0.85f, 0.82f, 1), Color(0.12f, 0.12f, 0.13f, 1),
                                        Color(0.2f, 0.45f, 0.3f, 1),   Color(0.15f, 0.18f, 0.22f, 1),
                                        Color(0.06f, 0.06f, 0.06f, 1)};
    const int paints = 5;
    const int parkedLook = static_cast<int>(materials.size());
    {
        auto m = MakeMaterial("Parked_Cars", Color::White());
        auto picture = ProceduralTextures::Generate("Parked_Palette", 16, [palette](float u, float) {
            return palette[std::min(palette.size() - 1, static_cast<size_t>(u * palette.size()))];
        });
        picture->wrap = Texture::Wrap::Clamp;
        m->SetTexture("_MainTex", picture);
        materials.push_back(m);
    }
    auto painted = [&](std::shared_ptr<Mesh> mesh, int colour) {
        auto copy = std::make_shared<Mesh>(*mesh);
        copy->gpuHandle = 0;
        for (Vector2& uv : copy->uv) uv = Vector2((colour + 0.5f) / palette.size(), 0.5f);
        return copy;
    };
    const Vector3 carSize(1.8f, 1.4f, 4.2f);
    auto bodyMesh = ProceduralMesh::Box(Vector3(1.8f, 0.65f, 4.2f), Vector3(0, 0.62f, 0));
    std::vector<std::shared_ptr<Mesh>> bodies;
    for (int k = 0; k < paints; ++k) bodies.push_back(painted(bodyMesh, k));
    auto cabinMesh = painted(ProceduralMesh::Box(Vector3(1.5f, 0.5f, 2.1f), Vector3(0, 1.18f, -0.2f)), paints);
    // Most of a parked car's triangles are its wheels: the low quality's
    // have fewer sides and no cap on the inside, which the body hides.
    std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> wheelParts, simpleWheelParts;
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.35f, 1.35f}) {
            const Matrix4 at = glm::translate(Matrix4(1), Vector3(x, 0.33f, z));
            wheelParts.emplace_back(ProceduralMesh::Cylinder(0.33f, 0.24f, kParkedWheelSides, ProceduralMesh::Axis::X), at);
            simpleWheelParts.emplace_back(
                OuterCapOnly(*ProceduralMesh::Cylinder(0.33f, 0.24f, kSimpleParkedWheelSides, ProceduralMesh::Axis::X), x),
                at);
        }
    auto wheelsMesh = painted(ProceduralMesh::Merge(wheelParts), paints + 1);
    auto simpleWheelsMesh = painted(ProceduralMesh::Merge(simpleWheelParts), paints + 1);
    for (const CityDef& c : def.cities) {
        if (c.parked <= 0) continue;
        Dice dice(c.seed + 101);
        for (const RoadDef& r : def.roads) {
            if (r.spline()) continue;
            const bool z = r.alongZ();
            const float line = z ? r.from.x : r.from.z;
            if (line < (z ? c.min.x : c.min.y) - 1 || line > (z ? c.max.x : c.max.y) + 1) continue;
            const float lo = std::max(std::min(z ? r.from.z : r.from.x, z ? r.to.z : r.to.x), z ? c.min.y : c.min.x);
            const float hi = std::min(std::max(z ? r.from.z : r.from.x, z ? r.to.z : r.to.x), z ? c.max.y : c.max.x);
            const float kerb = r.width / 2 - carSize.x / 2 - 0.1f;
            for (float side : {-1.0f, 1.0f})
                for (float at = lo; at <= hi; at += carSize.z + 2.5f) {
                    // Clear of the crossing streets by a car's turn.
                    const float fromCross = std::abs(std::remainder(at - (z ? c.min.y : c.min.x), c.spacing));
                    if (fromCross < c.streetWidth / 2 + 14 || dice.Uniform(0, 1) > c.parked) continue;
                    const Vector3 spot = z ? Vector3(line + side * kerb, 0, at) : Vector3(at, 0, line + side * kerb);
                    bool free = true;
                    for (const KeepClear& k : clear)
                        if (DistanceToSegment(spot, k.a, k.b) < k.radius) free = false;
                    if (!free) continue;
                    const float yaw = (z ? 0.0f : 90.0f) + (side > 0 ? 0.0f : 180.0f);
                    const Matrix4 place = glm::translate(Matrix4(1), spot) * glm::rotate(Matrix4(1), glm::radians(yaw), Vector3(0, 1, 0));
                    cells.Add(parkedLook, bodies[static_cast<size_t>(dice.Pick(paints))], place, spot);
                    cells.Add(parkedLook, cabinMesh, place, spot);
                    cells.Add(parkedLook, wheelsMesh, place, spot, simpleWheelsMesh);
                    cells.Solid(spot + Vector3(0, carSize.y / 2, 0), z ? carSize : Vector3(carSize.z, carSize.y, carSize.x));
                    ++count;
                }
        }
    }
    // Trees and bushes where the ground is free.
    // Each species in two sizes, its full shape and a one-crown stand-in.
    std::vector<TreeSpeciesDef> species = dressing.trees;
    if (species.empty()) species.push_back(TreeSpeciesDef{"Tree"});
    struct TreeLook {
        std::shared_ptr<Mesh> full, simple, far;
    };
    std::vector<TreeLook> treeLooks;
    for (const TreeSpeciesDef& sp : species) {
        const int leavesColour = flat.Add(sp.leaves), barkColour = flat.Add(sp.trunk);
        for (float h : {sp.height.x, sp.height.y})
            treeLooks.push_back({TreeMesh(sp, h, leavesColour, barkColour, flat, false),
                                 TreeMesh(sp, h, leavesColour, barkColour, flat, true),
                                 FarTreeMesh(sp, h, leavesColour, barkColour, flat)});
    }
    auto bushMesh = ProceduralMesh::Cylinder(1.1f, 1.2f, 6);
    for (const ScatterDef& sc : def.scatter) {
        Dice dice(sc.seed);
        const bool tree = sc.kind == "tree";
        for (int i = 0, tries = 0; i < sc.count && tries < sc.count * 20; ++tries) {
            Vector3 at(dice.Uniform(sc.min.x, sc.max.x), 0, dice.Uniform(sc.min.y, sc.max.y));
            if (terrain && terrain->OnBeach(at.x, at.z)) continue;  // no trees on the sand or in the sea
            at.y = groundAt(at.x, at.z);
            const float scale = dice.Uniform(0.75f, 1.3f);
            const float r = tree ? 2.2f * scale : 1.1f * scale;
            const Rect spot{at.x - r, at.z - r, at.x + r, at.z + r};
            if (!ground.Free(spot, tree ? 2.0f : 1.0f)) continue;
            ++i;
            const Matrix4 place = glm::translate(Matrix4(1), at) * glm::scale(Matrix4(1), Vector3(scale));
            if (tree) {
                const TreeLook& t = treeLooks[SpotHash(at.x, at.z, 2) % treeLooks.size()];
                cells.Add(dressed, t.full, place, at, t.simple, t.far);
                cells.Solid(at + Vector3(0, 1.5f * scale, 0), Vector3(0.5f * scale, 3 * scale, 0.5f * scale));
                ++count;
            } else {
                cells.Add(bushLeaves, bushMesh, place * glm::translate(Matrix4(1), Vector3(0, 0.5f, 0)), at);
            }
            ground.Claim(spot);
        }
    }
    // The landmarks, but none on ground a level drives.
    for (size_t i = 0; i < dressing.landmarks.size(); ++i) {
        const LandmarkDef& d = dressing.landmarks[i];
        const Matrix4 place = glm::translate(Matrix4(1), d.at) * glm::rotate(Matrix4(1), glm::radians(d.yaw), Vector3(0, 1, 0));
        LandmarkParts parts = LandmarkMeshes(d, flat);
        // Solid boxes stand square to the map; a turned piece's box turns
        // its footprint by the nearest quarter.
        const bool across = std::fmod(std::abs(d.yaw) + 45.0f, 180.0f) > 90.0f;
        std::vector<std::pair<Vector3, Vector3>> solids;
        bool blocked = false;
        for (const auto& [centre, size] : parts.solids) {
            const Vector3 c = Vector3(place * Vector4(centre, 1)), sz = across ? Vector3(size.z, size.y, size.x) : size;
            solids.emplace_back(c, sz);
            blocked = blocked || !ground.OffLevels(Rect{c.x - sz.x / 2, c.z - sz.z / 2, c.x + sz.x / 2, c.z + sz.z / 2});
        }
        if (blocked) {
            Log::Error("scenery.json: landmarks[" + std::to_string(i) + "]: a " + d.kind +
                       " on ground a level drives; left out");
            continue;
        }
        cells.Add(dressed, ProceduralMesh::Merge(parts.meshes), place, d.at);
        for (const auto& [centre, size] : solids) cells.Solid(centre, size);
    }
    materials[static_cast<size_t>(dressed)]->SetTexture("_MainTex", flat.Picture());
    cells.Build(materials);
    return count;
}
