/*
 * Draws what a car leaves behind: tyre smoke and skid marks from sliding wheels, and dark smoke
 * from the hood once damage is high enough. LateUpdate first ages, moves and fades the live puffs,
 * then reads slip, ground contact and damage from the VehicleController on the same object and
 * calls Emit and Mark. Puffs come from a fixed pool and marks go into one mesh used as a ring, so
 * both stop growing at a limit and reuse their oldest entries. Both are created on first need, so
 * a car that neither slides nor smokes adds no objects.
 */
#include "platform/vehicle/CarEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "platform/vehicle/VehicleController.h"

namespace {
// Puffs per car, shared by tyres and hood. Four wheels at slip 1 ask for 160 a second, so the pool
// then comes round in about 0.3 s and cuts off puffs still alive.
constexpr int kPuffs = 48;

// A soft round puff: white, its alpha falling off from the centre.
std::shared_ptr<Texture> PuffTexture() {
    static std::shared_ptr<Texture> t = [] {
        auto tex = std::make_shared<Texture>();
        tex->name = "SmokePuff";
        tex->width = tex->height = 64;
        tex->wrap = Texture::Wrap::Clamp;
        tex->pixels.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                float dx = (x + 0.5f) / 32.0f - 1.0f, dy = (y + 0.5f) / 32.0f - 1.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                // Smoothstep: flat at both ends, so neither the centre nor the rim shows an edge.
                // The clamp above keeps the square's corners, where r exceeds 1, fully
                // transparent.
                a = a * a * (3 - 2 * a);
                unsigned char* p = &tex->pixels[(y * 64 + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<unsigned char>(a * 255.0f);
            }
        return tex;
    }();
    return t;
}

float Random01(uint32_t& s) {
    // Relies on unsigned wrap-around. The top 24 bits over 2^24 fit a float exactly, so the result
    // is at least 0 and stays below 1.
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
}
}  // namespace

void CarEffects::Awake() { m_car = GetComponent<VehicleController>(); }

int CarEffects::livePuffs() const {
    int n = 0;
    for (const Puff& p : m_puffs) n += p.live ? 1 : 0;
    return n;
}

// Hides the smoke at once and ends each wheel's strip, so the first slide after re-enabling
// doesn't join onto an old mark. Marks already laid stay.
void CarEffects::OnDisable() {
    for (Puff& p : m_puffs) {
        p.live = false;
        if (p.object) p.object->SetActive(false);
    }
    for (bool& m : m_marking) m = false;
}

void CarEffects::Emit(const Vector3& at, const Vector3& velocity, float life, float size0, float size1, float alpha,
                      float grey) {
    if (m_puffs.empty()) {
        m_puffs.resize(kPuffs);
        static std::shared_ptr<Mesh> quad = ProceduralMesh::Plane(Vector2(1, 1));
        for (int i = 0; i < kPuffs; ++i) {
            GameObject* o = scene()->CreateObject(name() + "_Smoke");
            o->AddComponent<MeshFilter>()->mesh = quad;
            auto* r = o->AddComponent<MeshRenderer>();
            // A material for each puff, since each fades by its own alpha; the mesh and texture
            // are shared. The renderer keeps the material alive, and the puff holds only a bare
            // pointer.
            auto m = std::make_shared<Material>("Smoke");
            m->shader = "Unlit";
            m->SetTexture("_MainTex", PuffTexture());
            r->SetSharedMaterial(m);
            r->castShadows = false;
            o->SetActive(false);
            m_puffs[i].object = o;
            m_puffs[i].material = m.get();
        }
    }
    // Taken in turn without checking `live`: when all are in use, the oldest puff is restarted.
    Puff& p = m_puffs[m_next];
    m_next = (m_next + 1) % m_puffs.size();
    p.live = true;
    p.age = 0;
    p.life = life;
    p.size0 = size0;
    p.size1 = size1;
    p.alpha = alpha;
    p.velocity = velocity;
    p.material->color = Color(grey, grey, grey, alpha);
    p.position = at;
    p.object->transform().SetPosition(at);
    p.object->SetActive(true);
}

void CarEffects::EnsureMarks() {
    if (m_marks) return;
    m_marks = scene()->CreateObject(name() + "_SkidMarks");
    m_markMesh = std::make_shared<Mesh>();
    m_markMesh->name = "SkidMarks";
    m_marks->AddComponent<MeshFilter>()->mesh = m_markMesh;
    auto* r = m_marks->AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>("SkidMark");
    m->shader = "Unlit";
    m->color = Color(0.04f, 0.04f, 0.04f, 0.8f);
    r->SetSharedMaterial(m);
    r->castShadows = false;
}

// One quad from the wheel's last mark to where it is now.
void CarEffects::Mark(int w, const Vector3& at, const Vector3& across) {
    const Vector3 a = at - across, b = at + across;
    // The first call of a slide only records the edge. A jump of over 3 m, such as a car being
    // moved, starts a new strip instead of drawing a long quad across the gap.
    if (!m_marking[w] || glm::length(at - 0.5f * (m_lastMark[w][0] + m_lastMark[w][1])) > 3.0f) {
        m_marking[w] = true;
        m_lastMark[w][0] = a;
        m_lastMark[w][1] = b;
        return;
    }
    // The stored edge is left alone here, so short steps add up until 0.25 m is covered, and slow
    // slides don't use up the ring.
    if (glm::length(at - 0.5f * (m_lastMark[w][0] + m_lastMark[w][1])) < 0.25f) return;
    EnsureMarks();
    Mesh& mesh = *m_markMesh;
    const int slot = m_ring;
    m_ring = (m_ring + 1) % kMaxSegments;
    m_segments = std::min(m_segments + 1, kMaxSegments);
    const size_t v0 = static_cast<size_t>(slot) * 4;
    // True only on the first trip round the ring, when slots come in order; later the oldest quad
    // is overwritten in place.
    if (mesh.vertices.size() < v0 + 4) {
        mesh.vertices.resize(v0 + 4);
        mesh.normals.resize(v0 + 4, Vector3(0, 1, 0));
        mesh.uv.resize(v0 + 4);
        mesh.indices.resize(static_cast<size_t>(slot + 1) * 6);
    }
    mesh.vertices[v0 + 0] = m_lastMark[w][0];
    mesh.vertices[v0 + 1] = m_lastMark[w][1];
    mesh.vertices[v0 + 2] = b;
    mesh.vertices[v0 + 3] = a;
    mesh.uv[v0 + 0] = {0, 0};
    mesh.uv[v0 + 1] = {1, 0};
    mesh.uv[v0 + 2] = {1, 1};
    mesh.uv[v0 + 3] = {0, 1};
    // Each triangle wound to face up (the meshes' rule), whichever way the car went.
    const unsigned i0 = static_cast<unsigned>(v0);
    // For a car going along +Z, corners (0,0,0), (1,0,0), (1,0,1) give a normal with y = -1, so
    // the last two are swapped.
    auto tri = [&](size_t k, unsigned p, unsigned q, unsigned r) {
        Vector3 n = glm::cross(mesh.vertices[q] - mesh.vertices[p], mesh.vertices[r] - mesh.vertices[p]);
        if (n.y < 0) std::swap(q, r);
        mesh.indices[k] = p;
        mesh.indices[k + 1] = q;
        mesh.indices[k + 2] = r;
    };
    tri(static_cast<size_t>(slot) * 6, i0, i0 + 1, i0 + 2);
    tri(static_cast<size_t>(slot) * 6 + 3, i0, i0 + 2, i0 + 3);
    mesh.RecalculateBounds();
    ++mesh.version;
    m_lastMark[w][0] = a;
    m_lastMark[w][1] = b;
}

void CarEffects::LateUpdate() {
    const float dt = Time::deltaTime;
    // Puffs: grow, rise, fade; turned to the camera.
    Camera* cam = Camera::main();
    const Vector3 camPos = cam ? cam->transform().position() : Vector3(0);
    const Vector3 camUp = cam ? cam->transform().up() : Vector3(0, 1, 0);
    for (Puff& p : m_puffs) {
        if (!p.live) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.live = false;
            p.object->SetActive(false);
            continue;
        }
        float t = p.age / p.life;
        Transform& tr = p.object->transform();
        // Kept here, not read back: a world position read after each move
        // would recompose the puff's matrix three times a frame.
        p.position += p.velocity * dt;
        tr.SetPosition(p.position);
        // Drag; the floor of 0 stops a frame longer than 2/3 s from reversing the puff.
        p.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);
        p.velocity.y += 0.6f * dt;
        // Fast growth at first: a quarter through its life a puff has already grown halfway.
        float size = p.size0 + (p.size1 - p.size0) * std::sqrt(t);
        tr.SetLocalScale(Vector3(size, 1, size));
        p.material->color.a = p.alpha * (1.0f - t) * std::min(1.0f, p.age * 10.0f);
        if (cam) {
            Vector3 toCam = camPos - p.position;
            if (glm::length(toCam) > 1e-3f)
                tr.SetRotation(Mathf::LookRotation(camUp, glm::normalize(toCam)));  // the quad's face (+Y) to the camera
        }
    }
    // Comes after the puff loop, so existing smoke still turns to the camera while time stands
    // still, but nothing new is emitted.
    if (!m_car || dt <= 0) return;
    // Out of view range none of it shows: the car leaves no marks or smoke.
    const bool inView = m_car->InDetailRange();

    Vector3 carVel(0);
    const Transform& ct = transform();
    // Tyres: only a sliding wheel needs its place on the road.
    for (int i = 0; i < 4; ++i) {
        const float slip = m_car->wheelSlip(i);
        const bool on = inView && slip > slipFrom && m_car->wheel(i).HasGroundContact();
        if (!on) {
            // Ends the strip, so the next slide begins its own, and drops the part-puff owed.
            m_marking[i] = false;
            m_tyreDebt[i] = 0;
            continue;
        }
        if (Rigidbody* b = m_car->body()) carVel = b->velocity();
        const float radius = m_car->design.wheelRadius;
        Vector3 contact = m_car->WheelPosition(i) - ct.up() * (radius - 0.03f);
        Mark(i, contact, ct.right() * (0.5f * m_car->design.wheelWidth));
        // Fractions of a puff carry over, keeping the rate independent of frame rate. Slip 0.5
        // gives 25 a second: at 0.02 s a frame, one every second frame.
        m_tyreDebt[i] += dt * (10.0f + 30.0f * slip);
        while (m_tyreDebt[i] >= 1.0f) {
            m_tyreDebt[i] -= 1.0f;
            Vector3 jitter(Random01(m_seed) - 0.5f, Random01(m_seed) * 0.3f, Random01(m_seed) - 0.5f);
            Emit(contact + Vector3(0, 0.25f, 0) + jitter * 0.4f, carVel * 0.15f + jitter, 1.1f + 0.6f * slip, 0.6f,
                 2.4f + 1.5f * slip, 0.35f + 0.25f * slip, 0.92f);
            ++m_tyrePuffs;
        }
    }
    // The hood, once the body is badly hurt: dark smoke, thicker the worse it is.
    const float damage = m_car->damage();
    if (inView && damage >= hoodSmokeFrom) {
        if (Rigidbody* b = m_car->body()) carVel = b->velocity();
        // Damage 50 gives 7.5 puffs a second at grey 0.35; damage 100 gives 12 at a darker 0.25.
        m_hoodDebt += dt * (3.0f + 9.0f * damage / 100.0f);
        const VehicleDesign& d = m_car->design;
        Vector3 hood = ct.TransformPoint(Vector3(0, d.groundClearance + d.bodySize.y, 0.5f * d.bodySize.z - 0.7f));
        while (m_hoodDebt >= 1.0f) {
            m_hoodDebt -= 1.0f;
            Vector3 jitter(Random01(m_seed) - 0.5f, 0, Random01(m_seed) - 0.5f);
            Emit(hood + jitter * 0.3f, carVel * 0.6f + Vector3(0, 1.2f, 0) + jitter * 0.4f, 1.6f, 0.4f, 1.6f, 0.55f,
                 0.25f + 0.2f * (1.0f - damage / 100.0f));
            ++m_hoodPuffs;
        }
    } else {
        m_hoodDebt = 0;
    }
}
