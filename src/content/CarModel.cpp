#include "content/CarModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/GroundGlow.h"
#include "platform/LampGlow.h"
#include "platform/ProceduralTextures.h"
#include "platform/vehicle/BodyDamage.h"

namespace {
namespace PM = ProceduralMesh;
namespace PT = ProceduralTextures;

// A six-sided solid between a bottom rectangle at y0 and a top one at y1
// (x0..x1, z0..z1 each): tapered cabins, sloped noses, leaning pillars.
struct Rect {
    float x0, x1, z0, z1;
};

class Solids {
public:
    void Slab(Rect b, float y0, Rect t, float y1) {
        const Vector3 p[8] = {{b.x0, y0, b.z0}, {b.x1, y0, b.z0}, {b.x1, y0, b.z1}, {b.x0, y0, b.z1},
                              {t.x0, y1, t.z0}, {t.x1, y1, t.z0}, {t.x1, y1, t.z1}, {t.x0, y1, t.z1}};
        Vector3 centre(0);
        for (const Vector3& v : p) centre += v * 0.125f;
        const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
        for (const auto& f : faces) Quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], centre);
    }
    void Box(Vector3 c, Vector3 size) {
        Vector3 h = size * 0.5f;
        Rect r{c.x - h.x, c.x + h.x, c.z - h.z, c.z + h.z};
        Slab(r, c.y - h.y, r, c.y + h.y);
    }
    // One quad mapping the whole texture (decal panels), facing `outward`.
    void Panel(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
        Quad(a, b, c, d, a - outward);
    }
    bool empty() const { return m_mesh->vertices.empty(); }
    std::shared_ptr<Mesh> Done(const char* name) {
        m_mesh->name = name;
        PM::RecalculateTangents(*m_mesh);
        m_mesh->RecalculateBounds();
        return m_mesh;
    }

private:
    // Flat-shaded quad wound clockwise seen from outside (away from `inside`).
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 inside) {
        Vector3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-9f) n = glm::cross(c - a, d - a);
        if (glm::length(n) < 1e-9f) return;  // degenerate face
        n = glm::normalize(n);
        Vector3 mid = (a + b + c + d) * 0.25f;
        if (glm::dot(n, mid - inside) < 0) n = -n;
        auto base = static_cast<unsigned>(m_mesh->vertices.size());
        const Vector3 v[4] = {a, b, c, d};
        const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            m_mesh->vertices.push_back(v[i]);
            m_mesh->normals.push_back(n);
            m_mesh->uv.push_back(uv[i]);
        }
        // The game's winding (as ProceduralMesh builds it): the edge cross
        // product points outwards.
        if (glm::dot(glm::cross(b - a, c - a), n) > 0)
            m_mesh->indices.insert(m_mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            m_mesh->indices.insert(m_mesh->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    std::shared_ptr<Mesh> m_mesh = std::make_shared<Mesh>();
};

// The meshes of one shape; cars of the same shape share them.
struct Meshes {
    std::shared_ptr<Mesh> body, hood, roof, glass, trim, chrome, headlights, taillights, calipers, vinyl, glow, wheel;
    std::vector<CarLamp> lamps;
    Vector3 roofTop{0, 1.4f, 0};
    float roofWidth = 1, roofLength = 1;
};

std::shared_ptr<Material> Mat(const std::string& name, Color c, const char* shader = "Standard") {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    m->shader = shader;
    return m;
}

GameObject* Part(Scene& s, const std::string& name, GameObject* parent, std::shared_ptr<Mesh> mesh,
                 std::vector<std::shared_ptr<Material>> mats, bool castShadows = true) {
    GameObject* o = s.CreateObject(name, parent);
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = o->AddComponent<MeshRenderer>();
    r->sharedMaterials = std::move(mats);
    r->castShadows = castShadows;
    return o;
}

std::string ShapeKey(const CarModelParams& p) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %d %d %d", p.bodySize.x,
                  p.bodySize.y, p.bodySize.z, p.groundClearance, p.wheelRadius, p.wheelWidth, p.wheelBase, p.track,
                  p.cabinLength, p.cabinOffset, p.cabinHeight, p.spoiler ? 1 : 0, p.bed ? 1 : 0, p.simple ? 1 : 0);
    return p.simple ? std::string(buf) : buf + p.design.Key() + (p.light ? " light" : "");
}

std::shared_ptr<Mesh> Calipers(const CarModelParams& p) {
    // Calipers sit in the rim's recess at the rest pose of each wheel, behind
    // and above the hub; they steer not, as the body carries them.
    Solids calipers;
    const float r = p.wheelRadius, ww = p.wheelWidth;
    const float inset = std::min(ww * 0.12f, 0.03f), rimR = r * 0.62f;
    for (float side : {-1.0f, 1.0f})
        for (float z : {p.wheelBase * 0.5f, -p.wheelBase * 0.5f}) {
            const float x = side * (p.track * 0.5f + ww * 0.5f - inset * 0.55f);
            calipers.Box({x, r + rimR * 0.42f, z - rimR * 0.42f}, {inset * 0.7f, rimR * 0.42f, rimR * 0.34f});
        }
    return calipers.Done("CarCalipers");
}

// The smooth body lofted from the car's design.
Meshes MakeLoftedMeshes(const CarModelParams& p) {
    CarBodyFrame frame;
    frame.length = p.bodySize.z;
    frame.width = p.bodySize.x;
    frame.wheelRadius = p.wheelRadius;
    frame.wheelWidth = p.wheelWidth;
    frame.wheelBase = p.wheelBase;
    frame.track = p.track;
    CarBodyMeshes b = BuildCarBodyMeshes(p.design, frame, p.light);
    Meshes m;
    m.body = b.body;
    m.hood = b.hood;
    m.roof = b.roof;
    m.glass = b.glass;
    m.trim = b.trim;
    m.chrome = b.chrome;
    m.headlights = b.headlights;
    m.taillights = b.taillights;
    m.vinyl = b.vinyl;
    m.lamps = b.lamps;
    if (const std::shared_ptr<Mesh>& top = b.roof ? b.roof : b.body) {
        m.roofTop = Vector3((top->boundsMin.x + top->boundsMax.x) * 0.5f, top->boundsMax.y, (top->boundsMin.z + top->boundsMax.z) * 0.5f);
        m.roofWidth = top->boundsMax.x - top->boundsMin.x;
        m.roofLength = top->boundsMax.z - top->boundsMin.z;
    }
    m.calipers = Calipers(p);
    m.glow = PM::Plane({p.bodySize.x + 1.4f, p.bodySize.z + 1.4f});
    m.wheel = PM::Wheel(p.wheelRadius, p.wheelWidth, 0.62f, 28);
    return m;
}

Meshes MakeMeshes(const CarModelParams& p) {
    if (!p.simple && p.design.lofted) return MakeLoftedMeshes(p);
    const float L = p.bodySize.z, W = p.bodySize.x, H = p.bodySize.y, c = p.groundClearance;
    const float r = p.wheelRadius, ww = p.wheelWidth;
    const float hz = L * 0.5f, hx = W * 0.5f;
    const float zf = p.wheelBase * 0.5f, zr = -p.wheelBase * 0.5f;
    const float arch = r + 0.07f;                        // half length of a wheel arch
    const float bottom = std::max(0.12f, c - 0.16f);     // sills hang below the chassis box
    const float waist = c + H * 0.92f;
    const float archTop = std::min(2 * r + 0.05f, waist - 0.12f);

    Solids body, hood, roof, glass, trim, head, tail, vinyl;
    // The shell above the wheels, its nose and tail drawn in a little at the top.
    const float noseIn = std::min(0.18f, L * 0.05f), tailIn = std::min(0.1f, L * 0.03f);
    body.Slab({-hx, hx, -hz, hz}, archTop, {-hx + 0.03f, hx - 0.03f, -hz + tailIn, hz - noseIn}, waist);
    // Sills between the arches, bumpers ahead and behind them.
    if (zf - arch > zr + arch)
        body.Slab({-hx + 0.02f, hx - 0.02f, zr + arch, zf - arch}, bottom, {-hx, hx, zr + arch, zf - arch}, archTop);
    if (hz > zf + arch) body.Slab({-hx + 0.04f, hx - 0.04f, zf + arch, hz - 0.03f}, bottom + 0.04f, {-hx, hx, zf + arch, hz}, archTop);
    if (-hz < zr - arch) body.Slab({-hx + 0.04f, hx - 0.04f, -hz + 0.03f, zr - arch}, bottom + 0.04f, {-hx, hx, -hz, zr - arch}, archTop);
    // Dark wheel wells: an inner tub between the wheels.
    const float tub = std::max(0.3f, p.track - ww - 0.08f) * 0.5f;
    trim.Box({0, (bottom + archTop) * 0.5f + 0.03f, 0}, {tub * 2, archTop - bottom - 0.06f, L - 0.1f});
    // Grille.
    trim.Box({0, bottom + (archTop - bottom) * 0.55f, hz + 0.004f}, {W * 0.5f, (archTop - bottom) * 0.35f, 0.02f});

    // The cabin: a glasshouse leaning in at the windscreen and the rear window.
    const float cl = L * p.cabinLength, cz = L * p.cabinOffset, ch = p.cabinHeight;
    const float front = cz + cl * 0.5f, back = cz - cl * 0.5f;
    const float rakeF = std::min(cl * 0.4f, ch * 1.4f), rakeR = std::min(cl * 0.3f, ch * (p.bed ? 0.2f : 0.8f));
    const float gx = hx - 0.08f, tx = hx - 0.2f, top = waist + ch;
    const Rect cabBottom{-gx, gx, back, front}, cabTop{-tx, tx, back + rakeR, front - rakeF};
    // The simple variant's glass is dark and opaque: drawn with the trim.
    (p.simple ? trim : glass).Slab(cabBottom, waist, cabTop, top);
    // Roof panel and the four pillars, just outside the glass.
    roof.Slab({cabTop.x0 - 0.02f, cabTop.x1 + 0.02f, cabTop.z0 - 0.02f, cabTop.z1 + 0.02f}, top,
              {cabTop.x0 + 0.02f, cabTop.x1 - 0.02f, cabTop.z0 + 0.01f, cabTop.z1 - 0.04f}, top + 0.05f);
    const float pw = 0.06f;
    for (float side : {-1.0f, 1.0f})
        for (int end = 0; end < 2; ++end) {
            float bx = side * (gx + 0.006f), tx2 = side * (tx + 0.006f);
            float bz = end ? front - pw * 0.5f : back + pw * 0.5f;
            float tz = end ? cabTop.z1 - pw * 0.5f : cabTop.z0 + pw * 0.5f;
            body.Slab({bx - pw * 0.5f, bx + pw * 0.5f, bz - pw * 0.5f, bz + pw * 0.5f}, waist,
                         {tx2 - pw * 0.5f, tx2 + pw * 0.5f, tz - pw * 0.5f, tz + pw * 0.5f}, top + 0.01f);
        }
    // Seats behind the glass.
    if (!p.simple) trim.Box({0, waist + ch * 0.2f, cz - cl * 0.08f}, {gx * 1.6f, ch * 0.45f, cl * 0.45f});

    // Hood: the panel from the windscreen to the nose.
    const float hoodFront = hz - noseIn - 0.02f;
    if (hoodFront > front + 0.1f)
        hood.Slab({-hx + 0.06f, hx - 0.06f, front, hoodFront}, waist, {-hx + 0.08f, hx - 0.08f, front + 0.02f, hoodFront - 0.02f},
                  waist + 0.03f);

    // Load bed: walls on the shell behind the cabin, a dark floor.
    if (p.bed && back - (-hz + tailIn) > 0.4f) {
        const float bz0 = -hz + tailIn, bz1 = back - 0.05f, wallH = 0.22f, t = 0.05f;
        body.Box({-(hx - 0.03f - t * 0.5f), waist + wallH * 0.5f, (bz0 + bz1) * 0.5f}, {t, wallH, bz1 - bz0});
        body.Box({hx - 0.03f - t * 0.5f, waist + wallH * 0.5f, (bz0 + bz1) * 0.5f}, {t, wallH, bz1 - bz0});
        body.Box({0, waist + wallH * 0.5f, bz0 + t * 0.5f}, {W - 0.06f, wallH, t});
        body.Box({0, waist + wallH * 0.5f, bz1 - t * 0.5f}, {W - 0.06f, wallH, t});
        trim.Box({0, waist + 0.01f, (bz0 + bz1) * 0.5f}, {W - 0.12f, 0.02f, bz1 - bz0 - 0.1f});
    }
    // Rear wing on two posts.
    if (p.spoiler) {
        const float sz = -hz + tailIn + 0.2f, sh = 0.2f;
        for (float side : {-1.0f, 1.0f}) body.Box({side * hx * 0.55f, waist + sh * 0.5f, sz}, {0.05f, sh, 0.08f});
        body.Slab({-hx + 0.04f, hx - 0.04f, sz - 0.16f, sz + 0.12f}, waist + sh, {-hx + 0.04f, hx - 0.04f, sz - 0.18f, sz + 0.1f},
                  waist + sh + 0.05f);
    }

    // Lamps on the nose and the tail, where the shell's slope puts its face.
    const float lampY = archTop + (waist - archTop) * 0.62f, lampT = (lampY - archTop) / (waist - archTop);
    const Vector3 lamp{std::min(0.34f, W * 0.2f), 0.12f, 0.05f};
    std::vector<CarLamp> lamps;
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 h{side * (hx - lamp.x * 0.5f - 0.1f), lampY, hz - noseIn * lampT + 0.005f};
        const Vector3 t{side * (hx - lamp.x * 0.5f - 0.08f), lampY, -hz + tailIn * lampT - 0.005f};
        head.Box(h, lamp);
        tail.Box(t, lamp);
        lamps.push_back({h + Vector3(0, 0, lamp.z * 0.5f), Vector2(lamp.x, lamp.y) * 0.5f, false});
        lamps.push_back({t - Vector3(0, 0, lamp.z * 0.5f), Vector2(lamp.x, lamp.y) * 0.5f, true});
    }


    // Vinyl panels: both doors between the arches and the hood.
    if (zf - arch > zr + arch) {
        const float z0 = zr + arch + 0.04f, z1 = zf - arch - 0.04f, y0 = bottom + 0.06f, y1 = waist - 0.04f;
        for (float side : {-1.0f, 1.0f}) {
            // The shell leans in 3 cm over its height; keep the decal just outside.
            const float x = side * (hx + 0.006f);
            vinyl.Panel({x, y0, side > 0 ? z1 : z0}, {x, y0, side > 0 ? z0 : z1}, {x, y1, side > 0 ? z0 : z1},
                        {x, y1, side > 0 ? z1 : z0}, {side, 0, 0});
        }
    }
    if (hoodFront > front + 0.3f) {
        const float y = waist + 0.036f, x = hx - 0.14f;
        vinyl.Panel({-x, y, front + 0.1f}, {x, y, front + 0.1f}, {x, y, hoodFront - 0.08f}, {-x, y, hoodFront - 0.08f},
                    {0, 1, 0});
    }

    Meshes m;
    m.roofTop = Vector3(0, top + 0.05f, (cabTop.z0 + cabTop.z1) * 0.5f);
    m.roofWidth = cabTop.x1 - cabTop.x0;
    m.roofLength = cabTop.z1 - cabTop.z0;
    if (p.simple) {
        // One shell: hood and roof are painted with the body.
        body.Slab({-hx + 0.06f, hx - 0.06f, front, std::max(front + 0.01f, hoodFront)}, waist,
                  {-hx + 0.08f, hx - 0.08f, front + 0.02f, std::max(front + 0.02f, hoodFront - 0.02f)}, waist + 0.03f);
        body.Slab({cabTop.x0 - 0.02f, cabTop.x1 + 0.02f, cabTop.z0 - 0.02f, cabTop.z1 + 0.02f}, top,
                  {cabTop.x0 + 0.02f, cabTop.x1 - 0.02f, cabTop.z0 + 0.01f, cabTop.z1 - 0.04f}, top + 0.05f);
    } else {
        m.hood = hood.empty() ? nullptr : hood.Done("CarHood");
        m.roof = roof.Done("CarRoof");
        m.calipers = Calipers(p);
        m.vinyl = vinyl.empty() ? nullptr : vinyl.Done("CarVinyl");
        m.headlights = head.Done("CarHeadlights");
        m.taillights = tail.Done("CarTaillights");
        m.lamps = std::move(lamps);
        m.glow = PM::Plane({W + 1.4f, L + 1.4f});
    }
    m.body = body.Done("CarBody");
    if (!p.simple) m.glass = glass.Done("CarGlass");
    m.trim = trim.Done("CarTrim");
    if (p.simple) {
        // One draw and few triangles per wheel: a twelve-sided drum whose faces
        // show the rim picture over the rim's share and its dark outer ring
        // (clamped at the picture's edge) as the tyre; the tread samples that ring.
        const float rimShare = 0.62f;
        m.wheel = PM::Cylinder(r, ww, 12, PM::Axis::X);
        for (size_t v = 0; v < m.wheel->uv.size(); ++v)
            m.wheel->uv[v] = std::abs(m.wheel->normals[v].x) > 0.5f ? Vector2(0.5f) + (m.wheel->uv[v] - Vector2(0.5f)) / rimShare
                                                                    : Vector2(0.5f, 0.995f);
        ++m.wheel->version;
    } else {
        m.wheel = PM::Wheel(r, ww, 0.62f, 28);
    }
    return m;
}

const Meshes& MeshesFor(const CarModelParams& p) {
    // Built once per shape for the process: the traffic's thirty cars share
    // a handful, and a rebuilt scene costs nothing.
    static std::map<std::string, Meshes> cache;
    std::string key = ShapeKey(p);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, MakeMeshes(p)).first;
    return it->second;
}

}  // namespace

CarModelParams CarModelParamsFor(const VehicleDesign& design, const std::string& prefix) {
    CarModelParams p;
    p.prefix = prefix;
    p.bodySize = design.bodySize;
    p.groundClearance = design.groundClearance;
    p.wheelRadius = design.wheelRadius;
    p.wheelWidth = design.wheelWidth;
    p.wheelBase = design.wheelBase;
    p.track = design.track;
    return p;
}

CarModelParams SimpleCarModelParams(const VehicleDesign& design, const std::string& prefix, Color paint) {
    CarModelParams p = CarModelParamsFor(design, prefix);
    p.body = p.hood = p.roof = paint;
    p.glass = Color(0.06f, 0.08f, 0.11f, 1);
    p.rimColor = Color(0.6f, 0.62f, 0.65f, 1);
    p.simple = true;
    return p;
}

std::string CarModelPrefix(const std::string& type) {
    std::string out;
    bool up = true;
    for (char ch : type) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            up = true;
            continue;
        }
        out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        up = false;
    }
    return out.empty() ? std::string("Car") : out;
}

std::vector<std::string> CarModelMissingSlots(const CarModelParams& p) {
    std::vector<std::string> missing;
    if (p.simple) return missing;
    const Meshes& m = MeshesFor(p);
    if (!m.hood) missing.push_back(p.prefix + "_Hood");
    if (!m.roof) missing.push_back(p.prefix + "_Roof");
    if (!m.glass) missing.push_back(p.prefix + "_Glass");
    if (!m.vinyl) missing.push_back(p.prefix + "_vinyl");
    return missing;
}

GameObject* BuildCarModel(Scene& s, GameObject* car, const CarModelParams& p) {
    const Meshes& m = MeshesFor(p);
    const std::string& n = p.prefix;
    GameObject* model = s.CreateObject("Model", car);
    auto* roof = model->AddComponent<CarRoof>();
    roof->top = m.roofTop;
    roof->width = m.roofWidth;
    roof->length = m.roofLength;

    auto body = Mat(n + "_Body", p.body);
    body->SetTexture("_MainTex", PT::BodyPlain());
    body->SetFloat("_Metallic", 0);
    body->SetFloat("_Glossiness", 0.75f);
    Part(s, "Body", model, m.body, {body});
    if (p.simple) {
        // Glass and trim in one dark, opaque piece.
        Color glassColor = p.glass;
        glassColor.a = 1;
        auto glass = Mat(n + "_Glass", glassColor);
        glass->SetFloat("_Glossiness", 0.85f);
        Part(s, "Glass", model, m.trim, {glass});
    } else {
        auto glass = Mat(n + "_Glass", p.glass);
        glass->SetFloat("_Glossiness", 0.92f);
        Part(s, "Glass", model, m.glass, {glass}, false);
        // The lofted shell's trim lies inside or on the shell: its shadow is the shell's.
        Part(s, "Trim", model, m.trim, {Mat(n + "_Trim", Color(0.11f, 0.105f, 0.1f, 1))}, !p.design.lofted);
        if (m.chrome) {
            auto chrome = Mat(n + "_Chrome", Color(0.78f, 0.79f, 0.82f, 1));
            chrome->SetFloat("_Metallic", 1.0f);
            chrome->SetFloat("_Glossiness", 0.9f);
            Part(s, "Chrome", model, m.chrome, {chrome}, false);
        }
    }

    if (!p.simple) {
        auto panel = [&](const char* slot, Color c) {
            auto mat = Mat(n + slot, c);
            mat->SetTexture("_MainTex", PT::BodyPlain());
            mat->SetFloat("_Metallic", 0);
            mat->SetFloat("_Glossiness", 0.75f);
            return mat;
        };
        if (m.hood) Part(s, "Hood", model, m.hood, {panel("_Hood", p.hood)});
        Part(s, "Roof", model, m.roof, {panel("_Roof", p.roof)});
        Part(s, "Calipers", model, m.calipers, {Mat(n + "_Caliper", p.caliper)}, false);
        // Clear until a vinyl is applied: the appearance rule sets its colour
        // and decal picture.
        if (m.vinyl) Part(s, "Vinyl", model, m.vinyl, {Mat(n + "_vinyl", Color(1, 1, 1, 0))}, false);
        // Lit lamps: unlit lenses (no shade or shadow dims them) and their halos.
        auto lens = [&](const char* slot, std::shared_ptr<Texture> picture) {
            auto mat = Mat(n + slot, Color::White(), "Unlit");
            mat->SetTexture("_MainTex", std::move(picture));
            return mat;
        };
        Part(s, "Headlights", model, m.headlights, {lens("_Headlight", PT::HeadlampLens())}, false);
        Part(s, "Taillights", model, m.taillights, {lens("_Taillight", PT::TaillampLens())}, false);
        if (!m.lamps.empty()) {
            std::vector<LampGlow::Spot> spots;
            for (const CarLamp& l : m.lamps) {
                LampGlow::Spot spot;
                spot.facing = Vector3(0, 0, l.tail ? -1.0f : 1.0f);
                spot.centre = l.centre + spot.facing * 0.005f;
                spot.halfSize = l.halfSize * 1.8f + Vector2(0.16f);
                spot.uv = l.tail ? Vector4(0.5f, 0, 1, 1) : Vector4(0, 0, 0.5f, 1);
                spots.push_back(spot);
            }
            auto halo = Mat(n + "_LampGlow", Color::White(), "Additive");
            halo->SetTexture("_MainTex", PT::LampHalos());
            auto mesh = LampGlow::MakeMesh(spots);
            auto* glow = Part(s, "LampGlow", model, mesh, {halo}, false)->AddComponent<LampGlow>();
            glow->spots = std::move(spots);
            glow->mesh = std::move(mesh);
        }
        auto glow = Mat(n + "_Shadow", Color(0, 0, 0, 1), "Additive");
        glow->SetTexture("_MainTex", PT::GlowSpot());
        GameObject* under = Part(s, "Underglow", model, m.glow, {glow}, false);
        under->transform().SetLocalPosition({0, 0.03f, 0});
        under->AddComponent<GroundGlow>();  // on the road under the car as it rolls and pitches
        under->SetActive(false);  // fitted in the underglow workshop
        model->AddComponent<BodyDamage>();  // dents and scrapes where it is hit
    }

    // Rims and tyres on the wheel pivots, which the vehicle poses every frame.
    auto rim = Mat(n + "_Wheels", p.rimColor);
    rim->SetTexture("_MainTex", PT::Rim(std::clamp(p.rim, 0, PT::kRimCount - 1)));
    if (!p.simple) rim->SetTexture("_BumpMap", PT::RimNormalMap(std::clamp(p.rim, 0, PT::kRimCount - 1)));
    rim->SetFloat("_Metallic", 1.0f);
    std::vector<std::shared_ptr<Material>> wheelMats{rim};
    if (!p.simple) wheelMats.push_back(Mat(n + "_Tyre", Color(0.07f, 0.07f, 0.08f, 1)));
    if (GameObject* wheels = car->Find("Wheels"))
        for (GameObject* pivot : wheels->children()) Part(s, "Wheel", pivot, m.wheel, wheelMats);
    return model;
}
