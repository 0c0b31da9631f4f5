#include "world/TerrainBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MapDef.h"
#include "engine/core/PathSpline.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/ProceduralTextures.h"
#include "world/SceneryBuilder.h"
#include "world/ScenePieces.h"

namespace {

using ScenePieces::MakeMaterial;

MeshRenderer* AddLook(GameObject* o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    ScenePieces::AddLook(o, std::move(mesh), std::move(material));
    return o->GetComponent<MeshRenderer>();
}

constexpr float kPi = 3.14159265f;

// Value noise from our own hash, so every machine grows the same island.
float Hash(int seed, int x, int z) {
    uint32_t h = static_cast<uint32_t>(seed) * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
                 static_cast<uint32_t>(z) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float Noise(int seed, float x, float z) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    float u = x - fx, v = z - fz;
    u = u * u * (3 - 2 * u);
    v = v * v * (3 - 2 * v);
    const float a = Hash(seed, ix, iz), b = Hash(seed, ix + 1, iz), c = Hash(seed, ix, iz + 1), d = Hash(seed, ix + 1, iz + 1);
    return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

// Three octaves, -1..1.
float Fbm(int seed, float x, float z) {
    return (Noise(seed, x, z) * 0.57f + Noise(seed + 1, x * 2.1f, z * 2.1f) * 0.29f +
            Noise(seed + 2, x * 4.3f, z * 4.3f) * 0.14f) * 2 - 1;
}

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Distance out from the island's middle on its rounded square, wobbled so
// the coast is not ruled.
float CoastMeasure(const TerrainDef& t, float x, float z) {
    const float ax = std::abs(x), az = std::abs(z);
    const float s = std::pow(std::pow(ax, 10.0f) + std::pow(az, 10.0f), 0.1f);
    return s + t.coastWobble * Fbm(t.seed + 50, x / 170, z / 170);
}

float Natural(const TerrainDef& t, float x, float z) {
    float h = 0;
    for (const HillDef& hill : t.hills) {
        const float r = glm::length(Vector2(x, z) - hill.centre) / hill.radius;
        if (r >= 1) continue;
        const float bump = 0.5f + 0.5f * std::cos(kPi * r);
        h += bump * (hill.height + t.roughness * Fbm(t.seed, x / 45, z / 45));
    }
    const float s = CoastMeasure(t, x, z);
    if (s > t.flat) {
        const float beach = (s - t.flat) / (t.beach - t.flat);
        if (beach <= 1) h = h * (1 - Smooth(beach)) + t.seaLevel * std::pow(beach, 1.3f);
        else h = t.seaLevel - t.depth * Smooth((s - t.beach) / 40);
    }
    return h;
}

// Ground something is driven on: within `core` of the segment a-b the
// height is held at the segment's (interpolated), easing back to the natural
// ground over `blend`.
struct Flatten {
    Vector2 a, b;
    float ha = 0, hb = 0;
    float core = 10, blend = 25;
    int priority = 0;
};

void Apply(const Flatten& f, TerrainGrid& g, std::vector<float>& weight, std::vector<int>& rank,
           std::vector<float>& dist, std::vector<float>& target) {
    const float reach = f.core + f.blend;
    const int i0 = std::max(0, static_cast<int>(std::floor((std::min(f.a.x, f.b.x) - reach - g.x0) / g.cell)));
    const int i1 = std::min(g.columns - 1, static_cast<int>(std::ceil((std::max(f.a.x, f.b.x) + reach - g.x0) / g.cell)));
    const int j0 = std::max(0, static_cast<int>(std::floor((std::min(f.a.y, f.b.y) - reach - g.z0) / g.cell)));
    const int j1 = std::min(g.rows - 1, static_cast<int>(std::ceil((std::max(f.a.y, f.b.y) + reach - g.z0) / g.cell)));
    const Vector2 ab = f.b - f.a;
    const float len2 = glm::dot(ab, ab);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const Vector2 p(g.x0 + i * g.cell, g.z0 + j * g.cell);
            const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - f.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::length(p - (f.a + ab * t));
            if (d >= reach) continue;
            const float w = d <= f.core ? 1.0f : 1 - Smooth((d - f.core) / f.blend);
            const size_t k = static_cast<size_t>(j) * g.columns + i;
            // The strongest hold wins; among equals the higher kind, then the
            // nearest (a road's next stretch, not one a core's width back).
            const bool tie = w > weight[k] - 1e-4f;
            if (w > weight[k] + 1e-4f || (tie && f.priority > rank[k]) || (tie && f.priority == rank[k] && d < dist[k])) {
                weight[k] = w;
                rank[k] = f.priority;
                dist[k] = d;
                target[k] = f.ha + (f.hb - f.ha) * t;
            }
        }
}

}  // namespace

float TerrainGrid::HeightAt(float x, float z) const {
    if (empty()) return 0;
    const float fx = std::clamp((x - x0) / cell, 0.0f, columns - 1.0f), fz = std::clamp((z - z0) / cell, 0.0f, rows - 1.0f);
    const int i = std::min(static_cast<int>(fx), columns - 2), j = std::min(static_cast<int>(fz), rows - 2);
    const float u = fx - i, v = fz - j;
    if (u + v <= 1) return Sample(i, j) + u * (Sample(i + 1, j) - Sample(i, j)) + v * (Sample(i, j + 1) - Sample(i, j));
    return Sample(i + 1, j + 1) + (1 - u) * (Sample(i, j + 1) - Sample(i + 1, j + 1)) +
           (1 - v) * (Sample(i + 1, j) - Sample(i + 1, j + 1));
}

bool TerrainGrid::OnBeach(float x, float z) const {
    if (empty()) return false;
    const int i = std::clamp(static_cast<int>(std::lround((x - x0) / cell)), 0, columns - 1);
    const int j = std::clamp(static_cast<int>(std::lround((z - z0) / cell)), 0, rows - 1);
    return beach[static_cast<size_t>(j) * columns + i] != 0;
}

TerrainGrid ShapeTerrain(const MapDef& map, const std::vector<KeepClear>& clear) {
    TerrainGrid g;
    const TerrainDef& t = map.terrain;
    if (!t.present) return g;
    g.cell = t.cell;
    g.columns = static_cast<int>(std::round(map.ground.size.x / t.cell)) + 1;
    g.rows = static_cast<int>(std::round(map.ground.size.z / t.cell)) + 1;
    g.x0 = -(g.columns - 1) * t.cell / 2;
    g.z0 = -(g.rows - 1) * t.cell / 2;
    const size_t n = static_cast<size_t>(g.columns) * g.rows;
    g.heights.resize(n);
    g.beach.resize(n);
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.columns; ++i) {
            const float x = g.x0 + i * g.cell, z = g.z0 + j * g.cell;
            const size_t k = static_cast<size_t>(j) * g.columns + i;
            g.heights[k] = Natural(t, x, z);
            g.beach[k] = CoastMeasure(t, x, z) > t.flat - 4 ? 1 : 0;
        }
    std::vector<Flatten> flat;
    // A rectangle as strips along its long side, each held a little past
    // its half-width so the strips overlap.
    auto rect = [&](float x0, float z0, float x1, float z1, float h, float blend, int priority) {
        const bool alongX = x1 - x0 >= z1 - z0;
        const float across = alongX ? z1 - z0 : x1 - x0;
        const int strips = std::max(1, static_cast<int>(std::ceil(across / 20)));
        const float half = across / strips / 2;
        for (int k = 0; k < strips; ++k) {
            const float at = (alongX ? z0 : x0) + half * (2 * k + 1);
            const Vector2 a = alongX ? Vector2(x0 + half, at) : Vector2(at, z0 + half);
            const Vector2 b = alongX ? Vector2(x1 - half, at) : Vector2(at, z1 - half);
            flat.push_back({a, b, h, h, half * 1.42f, blend, priority});
        }
    };
    for (const RoadDef& r : map.roads) {
        if (r.spline()) {
            // Just under the road's lower edge, so the ground never shows
            // through it (the road's skirts hide the step), and wide enough
            // that no 8 m triangle of the ground reaches over the road from
            // the slope beyond.
            const std::vector<PathFrame> frames = SamplePath(r.points, 2, r.bank);
            const float hw = r.width / 2;
            for (size_t i = 0; i + 1 < frames.size(); ++i) {
                const PathFrame &a = frames[i], &b = frames[i + 1];
                float drop = 0.2f + hw * std::abs(std::sin(glm::radians(std::max(std::abs(a.bank), std::abs(b.bank)))));
                // At grade it meets the flat ground the other roads lie on.
                drop = std::min(drop, 0.01f + 2 * std::max(0.0f, std::min(a.position.y, b.position.y)));
                flat.push_back({{a.position.x, a.position.z}, {b.position.x, b.position.z}, a.position.y - drop,
                                b.position.y - drop, hw + 10, 28, 3});
            }
        } else {
            const float h = r.width / 2 + 4;
            flat.push_back({{r.from.x, r.from.z}, {r.to.x, r.to.z}, 0, 0, h, 30, 2});
        }
    }
    for (const AreaDef& a : map.areas)
        rect(a.centre.x - a.size.x / 2 - 6, a.centre.z - a.size.z / 2 - 6, a.centre.x + a.size.x / 2 + 6,
             a.centre.z + a.size.z / 2 + 6, 0, 30, 2);
    for (const CityDef& c : map.cities) rect(c.min.x - 20, c.min.y - 20, c.max.x + 20, c.max.y + 20, 0, 30, 2);
    for (const YardDef& y : map.industry.yards) rect(y.min.x - 6, y.min.y - 6, y.max.x + 6, y.max.y + 6, 0, 30, 2);
    if (map.industry.park)
        rect(map.industry.parkMin.x - 6, map.industry.parkMin.y - 6, map.industry.parkMax.x + 6, map.industry.parkMax.y + 6, 0,
             30, 2);
    // The levels' ground on the flat stays flat; what a level drives up in
    // the air or on a raised road follows its road.
    for (const KeepClear& k : clear)
        if (std::abs(k.a.y) < 1 && std::abs(k.b.y) < 1)
            flat.push_back({{k.a.x, k.a.z}, {k.b.x, k.b.z}, 0, 0, k.radius, 25, 1});
    // Roads, areas and the town first; the levels' ground gives way to them
    // (a level crossing a road meets it at the road's height).
    std::vector<float> weight(n, 0), target(n, 0), levelWeight(n, 0), levelTarget(n, 0);
    std::vector<int> rank(n, -1), levelRank(n, -1);
    std::vector<float> dist(n, 1e9f), levelDist(n, 1e9f);
    for (const Flatten& f : flat) {
        if (f.priority > 1) Apply(f, g, weight, rank, dist, target);
        else Apply(f, g, levelWeight, levelRank, levelDist, levelTarget);
    }
    for (size_t k = 0; k < n; ++k) {
        float& h = g.heights[k];
        h += (target[k] - h) * weight[k];
        const float wl = levelWeight[k] * (1 - weight[k]);
        h += (levelTarget[k] - h) * wl;
        if (weight[k] + wl > 0.5f && h > t.seaLevel) g.beach[k] = 0;
    }
    return g;
}

namespace {

// Cell edges follow one coarse lattice (every kLattice samples), whatever
// a cell's own step, so cells of different steps meet without cracks.
constexpr int kLattice = 4;

// One map cell of the ground: two triangles when flat, else a grid of
// `step` samples, with the shore's triangles in a second part drawn as sand.
std::shared_ptr<Mesh> CellMesh(const TerrainGrid& g, int ci0, int cj0, int span, int step, float tile, float seaLevel,
                               bool& sandy) {
    auto m = std::make_shared<Mesh>();
    const int ci1 = std::min(ci0 + span, g.columns - 1), cj1 = std::min(cj0 + span, g.rows - 1);
    auto normalAt = [&](int i, int j) {
        const int il = std::max(0, i - 1), ir = std::min(g.columns - 1, i + 1);
        const int jd = std::max(0, j - 1), ju = std::min(g.rows - 1, j + 1);
        const float dx = (g.Sample(ir, j) - g.Sample(il, j)) / ((ir - il) * g.cell);
        const float dz = (g.Sample(i, ju) - g.Sample(i, jd)) / ((ju - jd) * g.cell);
        return glm::normalize(Vector3(-dx, 1, -dz));
    };
    // Along an edge, between the lattice's samples.
    auto onLattice = [&](int i, int j, bool alongX) {
        const int k = alongX ? i : j, lo = k - k % kLattice, hi = std::min(lo + kLattice, alongX ? g.columns - 1 : g.rows - 1);
        if (k == lo || hi == lo) return g.Sample(i, j);
        const float t = static_cast<float>(k - lo) / (hi - lo);
        const float a = alongX ? g.Sample(lo, j) : g.Sample(i, lo), b = alongX ? g.Sample(hi, j) : g.Sample(i, hi);
        return a + (b - a) * t;
    };
    std::vector<int> is, js;
    for (int i = ci0; i < ci1; i += step) is.push_back(i);
    is.push_back(ci1);
    for (int j = cj0; j < cj1; j += step) js.push_back(j);
    js.push_back(cj1);
    const int nx = static_cast<int>(is.size()), nz = static_cast<int>(js.size());
    for (int b = 0; b < nz; ++b)
        for (int a = 0; a < nx; ++a) {
            const int i = is[a], j = js[b];
            float h = g.Sample(i, j);
            if (a == 0 || a == nx - 1) h = onLattice(i, j, false);
            if (b == 0 || b == nz - 1) h = onLattice(i, j, true);
            const float x = g.x0 + i * g.cell, z = g.z0 + j * g.cell;
            m->vertices.emplace_back(x, h, z);
            m->normals.push_back(normalAt(i, j));
            m->uv.emplace_back(x / tile, z / tile);
        }
    std::vector<unsigned> grass, sand;
    auto at = [&](int a, int b) { return static_cast<unsigned>(b * nx + a); };
    for (int b = 0; b + 1 < nz; ++b)
        for (int a = 0; a + 1 < nx; ++a) {
            const bool shore = g.beach[static_cast<size_t>(js[b]) * g.columns + is[a]] ||
                               g.beach[static_cast<size_t>(js[b + 1]) * g.columns + is[a + 1]];
            std::vector<unsigned>& out = shore ? sand : grass;
            // The heightfield's split: the diagonal from (i, j+1) to (i+1, j);
            // a triangle wholly under the (opaque) sea is never seen.
            auto tri = [&](unsigned p, unsigned q, unsigned r) {
                const float under = seaLevel - 0.05f;
                if (m->vertices[p].y < under && m->vertices[q].y < under && m->vertices[r].y < under) return;
                out.insert(out.end(), {p, q, r});
            };
            tri(at(a, b), at(a, b + 1), at(a + 1, b));
            tri(at(a + 1, b), at(a, b + 1), at(a + 1, b + 1));
        }
    sandy = !sand.empty();
    if (grass.empty()) m->name = "sand";
    m->indices = grass;
    m->indices.insert(m->indices.end(), sand.begin(), sand.end());
    if (!grass.empty() && !sand.empty())
        m->subMeshes = {{0, static_cast<unsigned>(grass.size())},
                        {static_cast<unsigned>(grass.size()), static_cast<unsigned>(sand.size())}};
    ProceduralMesh::RecalculateTangents(*m);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Texture> SandTexture() {
    return ProceduralTextures::Generate("Sand", 64, [](float u, float v) {
        const float n = Noise(91, u * 32, v * 32) * 0.6f + Noise(92, u * 9, v * 9) * 0.4f;
        const float k = 0.9f + 0.12f * n;
        return Color(0.86f * k, 0.78f * k, 0.58f * k, 1);
    });
}

std::shared_ptr<Texture> WaterTexture() {
    return ProceduralTextures::Generate("Sea", 64, [](float u, float v) {
        const float w = 0.5f + 0.5f * std::sin((u * 3 + Noise(93, u * 6, v * 6) * 1.5f) * 2 * kPi);
        const float k = 0.85f + 0.2f * w * Noise(94, u * 12, v * 4);
        return Color(0.16f * k, 0.4f * k, 0.52f * k, 1);
    });
}

// Cells drawn together: the flat ones in one mesh, the shore's by side of
// the island, so the ground costs a handful of draw calls; hills keep a
// mesh per cell for culling.
struct Group {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<unsigned> grass, sand;
    void Add(const Mesh& m) {
        const auto base = static_cast<unsigned>(vertices.size());
        vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
        normals.insert(normals.end(), m.normals.begin(), m.normals.end());
        uv.insert(uv.end(), m.uv.begin(), m.uv.end());
        const unsigned split = m.subMeshes.size() == 2 ? m.subMeshes[1].firstIndex : static_cast<unsigned>(m.indices.size());
        const bool allSand = m.subMeshes.empty() && m.name == "sand";
        for (size_t k = 0; k < m.indices.size(); ++k) (k < split && !allSand ? grass : sand).push_back(base + m.indices[k]);
    }
};

}  // namespace

void BuildTerrain(Scene& s, GameObject* map, const MapDef& def, const TerrainGrid& g) {
    if (g.empty()) return;
    GameObject* root = s.CreateObject("Terrain", map);
    const float tile = def.ground.tile;
    auto grass = MakeMaterial("Ground", Color::White());
    grass->SetTexture("_MainTex", ProceduralTextures::Grass());
    auto sand = MakeMaterial("Beach", Color::White());
    sand->SetTexture("_MainTex", SandTexture());
    // About 200 m a cell, a whole number of lattice steps.
    const int span = std::max(kLattice, static_cast<int>(std::round(200 / g.cell / kLattice)) * kLattice);
    std::map<std::string, Group> groups;
    for (int cj = 0; cj < g.rows - 1; cj += span)
        for (int ci = 0; ci < g.columns - 1; ci += span) {
            const int ci1 = std::min(ci + span, g.columns - 1), cj1 = std::min(cj + span, g.rows - 1);
            float lo = 1e9f, hi = -1e9f;
            bool shore = false;
            for (int j = cj; j <= cj1; ++j)
                for (int i = ci; i <= ci1; ++i) {
                    lo = std::min(lo, g.Sample(i, j));
                    hi = std::max(hi, g.Sample(i, j));
                    shore = shore || g.beach[static_cast<size_t>(j) * g.columns + i];
                }
            const std::string name = "Cell_" + std::to_string(ci / span) + "_" + std::to_string(cj / span);
            GameObject* o = s.CreateObject(name, root);
            if (hi - lo < 1e-4f && !shore) {
                const float x0 = g.x0 + ci * g.cell, z0 = g.z0 + cj * g.cell;
                const float w = (ci1 - ci) * g.cell, d = (cj1 - cj) * g.cell;
                auto m = ProceduralMesh::Plane({w, d}, {w / tile, d / tile});
                for (Vector3& v : m->vertices) v += Vector3(x0 + w / 2, lo, z0 + d / 2);
                for (Vector2& uv : m->uv) uv += Vector2(x0 / tile, z0 / tile);
                groups["Flat"].Add(*m);
                // Flat ground is a box to the wheels: the cheapest ray there is.
                auto* box = o->AddComponent<BoxCollider>();
                box->size = Vector3(w, 1, d);
                box->center = Vector3(x0 + w / 2, lo - 0.5f, z0 + d / 2);
                continue;
            }
            // As coarse as keeps the ground within 0.3 m of its samples:
            // the smooth shore at 16 m, hills at 8 m.
            auto error = [&](int step) {
                float worst = 0;
                for (int j = cj; j < cj1; ++j)
                    for (int i = ci; i < ci1; ++i) {
                        const int a = ci + (i - ci) / step * step, b = cj + (j - cj) / step * step;
                        const int a1 = std::min(a + step, ci1), b1 = std::min(b + step, cj1);
                        const float u = static_cast<float>(i - a) / (a1 - a), v = static_cast<float>(j - b) / (b1 - b);
                        const float h = g.Sample(a, b) * (1 - u) * (1 - v) + g.Sample(a1, b) * u * (1 - v) +
                                        g.Sample(a, b1) * (1 - u) * v + g.Sample(a1, b1) * u * v;
                        worst = std::max(worst, std::abs(h - g.Sample(i, j)));
                    }
                return worst;
            };
            const int coarse = std::max(1, static_cast<int>(std::round(16 / g.cell)));
            const int step = std::min(kLattice, error(coarse) < 0.3f ? coarse : std::max(1, coarse / 2));
            bool sandy = false;
            auto m = CellMesh(g, ci, cj, span, step, tile, def.terrain.seaLevel, sandy);
            if (step == coarse) {
                const float mx = g.x0 + (ci + ci1) * g.cell / 2, mz = g.z0 + (cj + cj1) * g.cell / 2;
                // By side and half a side, so the shore behind the view is culled.
                const bool eastWest = std::abs(mx) > std::abs(mz);
                std::string side = eastWest ? (mx > 0 ? "Shore_East" : "Shore_West") : (mz > 0 ? "Shore_North" : "Shore_South");
                side += (eastWest ? mz : mx) > 0 ? "_A" : "_B";
                groups[side].Add(*m);
            } else {
                groups[name].Add(*m);
            }
            // The cell's own heightfield: a wheel's ray and a body's contacts
            // only meet the cells they are over.
            const int cols = ci1 - ci + 1, rows = cj1 - cj + 1;
            std::vector<float> heights;
            heights.reserve(static_cast<size_t>(cols) * rows);
            for (int j = cj; j <= cj1; ++j)
                for (int i = ci; i <= ci1; ++i) heights.push_back(g.Sample(i, j));
            GameObject* ground = s.CreateObject("Ground", o);
            ground->transform().SetLocalPosition(Vector3(g.x0 + ci * g.cell, 0, g.z0 + cj * g.cell));
            ground->AddComponent<TerrainCollider>()->SetHeights(cols, rows, g.cell, std::move(heights));
        }
    for (auto& [name, group] : groups) {
        auto m = std::make_shared<Mesh>();
        m->name = "Ground_" + name;
        m->vertices = std::move(group.vertices);
        m->normals = std::move(group.normals);
        m->uv = std::move(group.uv);
        m->indices = group.grass;
        m->indices.insert(m->indices.end(), group.sand.begin(), group.sand.end());
        if (m->indices.empty()) continue;
        std::vector<std::shared_ptr<Material>> looks;
        if (!group.grass.empty()) looks.push_back(grass);
        if (!group.sand.empty()) looks.push_back(sand);
        if (looks.size() == 2)
            m->subMeshes = {{0, static_cast<unsigned>(group.grass.size())},
                            {static_cast<unsigned>(group.grass.size()), static_cast<unsigned>(group.sand.size())}};
        ProceduralMesh::RecalculateTangents(*m);
        m->RecalculateBounds();
        auto* r = AddLook(s.CreateObject(m->name, root), m, looks[0]);
        r->sharedMaterials = looks;
        r->castShadows = false;
    }
    // The sea: a frame of water around the island (the middle would lie
    // under the ground anyway), cheap to draw, casting nothing.
    const TerrainDef& t = def.terrain;
    if (t.seaSize > 0) {
        // Unlit: a fifth of the screen is sea, and on a software rasteriser
        // every lit pixel counts.
        auto water = MakeMaterial("Sea", Color::White(), "Unlit");
        water->SetTexture("_MainTex", WaterTexture());
        const float outer = t.seaSize / 2, inner = std::max(0.0f, t.flat - t.coastWobble - 20);
        std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>> parts;
        auto piece = [&](float x0, float z0, float x1, float z1) {
            const Vector2 size(x1 - x0, z1 - z0);
            auto p = ProceduralMesh::Plane(size, size / 40.0f);
            parts.emplace_back(p, glm::translate(Matrix4(1), Vector3((x0 + x1) / 2, t.seaLevel, (z0 + z1) / 2)));
        };
        piece(-outer, inner, outer, outer);
        piece(-outer, -outer, outer, -inner);
        piece(-outer, -inner, -inner, inner);
        piece(inner, -inner, outer, inner);
        auto mesh = ProceduralMesh::Merge(parts);
        mesh->name = "Sea";
        AddLook(s.CreateObject("Sea", map), mesh, water)->castShadows = false;
    }
}
