#include "platform/vehicle/BodyDamage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Render.h"
#include "platform/ProceduralTextures.h"
#include "platform/vehicle/VehicleController.h"

namespace {

// 0.7..1.3 from where a point is, in 5 cm cells: neighbouring points are
// pushed unevenly (crumpled), points in one place alike (seams stay shut).
float Crumple(const Vector3& p) {
    const auto cell = [](float v) { return static_cast<unsigned>(static_cast<int>(std::floor(v * 20.0f))); };
    unsigned h = cell(p.x) * 73856093u ^ cell(p.y) * 19349663u ^ cell(p.z) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return 0.7f + 0.6f * static_cast<float>(h & 0xffffu) / 65535.0f;
}

Vector3 Clamped(const Vector3& v, float most) {
    const float l = glm::length(v);
    return l > most ? v * (most / l) : v;
}

}  // namespace

const std::vector<std::string>& BodyDamage::PartNames() {
    // Everything fixed to the shell moves with it; wheels, calipers and the
    // lights' halos and pool do not.
    static const std::vector<std::string> names{"Body",   "Hood",       "Roof",       "Glass", "Trim",
                                                "Chrome", "Headlights", "Taillights", "Vinyl"};
    return names;
}

void BodyDamage::Awake() { m_car = GetComponentInParent<VehicleController>(); }

void BodyDamage::LateUpdate() {
    if (!m_car) {
        Component::LateUpdate();  // a showroom model: nothing ever hits it
        return;
    }
    const Transform& model = transform();
    for (const VehicleController::BodyHit& hit : m_car->TakeHits())
        Hit(model.InverseTransformPoint(hit.point), model.InverseTransformDirection(hit.push), hit.damage);
    if (m_car->damage() <= 0 && (dented() || m_scrapes > 0)) Restore();
}

void BodyDamage::EnsureParts() {
    if (!m_parts.empty()) return;
    for (const std::string& name : PartNames()) {
        GameObject* o = gameObject()->Find(name);
        auto* filter = o ? o->GetComponent<MeshFilter>() : nullptr;
        if (!filter || !filter->mesh) continue;
        Part part;
        part.filter = filter;
        part.original = filter->mesh;
        // A copy of its own (and a buffer of its own on the GPU): the shape's
        // mesh stays shared by the other cars.
        part.dented = std::make_shared<Mesh>(*filter->mesh);
        part.dented->gpuHandle = 0;
        part.dented->name += " dented";
        part.offset.assign(part.original->vertices.size(), Vector3(0));
        part.tilt.assign(part.original->vertices.size(), Vector3(0));
        filter->mesh = part.dented;
        m_parts.push_back(std::move(part));
    }
}

Vector3 BodyDamage::OnTheShell(const Vector3& point, const Vector3& push) const {
    // Where the hit came in: back out along the push from inside the shell's
    // box to its face (a contact point is reported where the bodies overlap,
    // up to a step's travel deep at speed).
    const Mesh& shell = *m_parts.front().original;
    const Vector3 p = glm::clamp(point, shell.boundsMin, shell.boundsMax), out = -push;
    float t = 1e9f;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(out[a]) < 1e-6f) continue;
        const float face = out[a] > 0 ? shell.boundsMax[a] : shell.boundsMin[a];
        t = std::min(t, (face - p[a]) / out[a]);
    }
    Vector3 c = t < 1e8f ? p + out * t : p;
    // The collider is a box: a flat face meets a wall at whichever of its
    // corners the solver names, often the bottom one. Bumpers and wings
    // take it at their height.
    const float low = shell.boundsMin.y, height = shell.boundsMax.y - low;
    c.y = std::clamp(c.y, low + 0.25f * height, low + 0.5f * height);
    return c;
}

void BodyDamage::Hit(const Vector3& at, const Vector3& given, float damage) {
    if (damage <= 0 || glm::length(given) < 1e-6f) return;
    EnsureParts();
    if (m_parts.empty()) return;
    // Into the body: towards the middle of the shell from where it struck.
    Vector3 push = glm::normalize(given);
    const Mesh& shell = *m_parts.front().original;
    const Vector3 middle = (shell.boundsMin + shell.boundsMax) * 0.5f;
    if (glm::dot(push, middle - at) < 0) push = -push;
    const Vector3 point = OnTheShell(at, push);
    const float share = std::clamp(damage / fullHit, 0.0f, 1.0f);
    // Even a modest knock leaves a dent a player sees from the chase camera.
    const float depth = maxDepth * std::sqrt(share), radius = minRadius + (maxRadius - minRadius) * share;
    const Transform& model = transform();
    for (Part& part : m_parts) {
        const Transform& t = part.filter->transform();
        const Vector3 c = t.InverseTransformPoint(model.TransformPoint(point));
        const Vector3 u = t.InverseTransformDirection(model.TransformDirection(push));
        const Mesh& base = *part.original;
        Mesh& mesh = *part.dented;
        bool moved = false;
        for (size_t i = 0; i < base.vertices.size(); ++i) {
            const Vector3 p = base.vertices[i];
            const float d = glm::length(p - c);
            if (d >= radius) continue;
            const float s = d / radius, fall = (1 - s * s) * (1 - s * s);
            const float k = depth * Crumple(p);
            part.offset[i] = Clamped(part.offset[i] + u * (k * fall), maxTotal);
            m_deepest = std::max(m_deepest, glm::length(part.offset[i]));
            mesh.vertices[i] = p + part.offset[i];
            if (i < base.normals.size()) {
                // The dent's wall turns the surface towards its middle, as
                // far as the push goes into the surface.
                const Vector3 n = base.normals[i];
                Vector3 out = p - c;
                out -= n * glm::dot(out, n);
                const float into = std::max(0.0f, -glm::dot(u, n));
                Vector3 turn(0);
                if (glm::length(out) > 1e-5f && into > 0) {
                    // Shaded a little steeper than it is, so the dent reads at a distance.
                    const float slope = 8 * s * (1 - s * s) * k / radius;
                    turn -= glm::normalize(out) * (slope * into);
                }
                // Crumpled: the panel's facets turned every which way near the middle.
                const Vector3 wobble{Crumple(p + Vector3(0.37f)) - 1, Crumple(p + Vector3(0.71f)) - 1, Crumple(p + Vector3(0.13f)) - 1};
                turn += wobble * (1.2f * fall * std::sqrt(share));
                part.tilt[i] = Clamped(part.tilt[i] + turn, 0.9f);
                mesh.normals[i] = glm::normalize(n + part.tilt[i]);
            }
            moved = true;
        }
        if (moved) {
            mesh.RecalculateBounds();
            ++mesh.version;
        }
    }
    if (m_scrapes < static_cast<int>(kMaxScrapes)) Scrape(point, push, radius);
}

void BodyDamage::Scrape(const Vector3& c, const Vector3& push, float radius) {
    if (!m_scrapeObject) {
        m_scrapeObject = scene()->CreateObject("Scrapes", gameObject());
        m_scrapeMesh = std::make_shared<Mesh>();
        m_scrapeMesh->name = "Scrapes";
        m_scrapeObject->AddComponent<MeshFilter>()->mesh = m_scrapeMesh;
        auto* r = m_scrapeObject->AddComponent<MeshRenderer>();
        auto mat = std::make_shared<Material>("Scrapes");
        mat->SetTexture("_MainTex", ProceduralTextures::Scratches());
        mat->SetFloat("_Metallic", 0);
        mat->SetFloat("_Glossiness", 0.45f);
        r->sharedMaterials = {mat};
        r->castShadows = false;
    }
    m_scrapeObject->SetActive(true);
    // The picture laid flat across the push, its scratches running level.
    Vector3 across = glm::cross(push, Vector3(0, 1, 0));
    if (glm::length(across) < 0.2f) across = glm::cross(push, Vector3(0, 0, 1));
    across = glm::normalize(across);
    const Vector3 up = glm::cross(across, push);
    const float reach = radius * 1.1f;
    const Transform& model = transform();
    Mesh& out = *m_scrapeMesh;
    for (const Part& part : m_parts) {
        const std::string& name = part.filter->gameObject()->name;
        if (name != "Body" && name != "Hood" && name != "Roof") continue;  // the painted panels
        const Transform& t = part.filter->transform();
        const Mesh& m = *part.dented;
        if (m.normals.size() < m.vertices.size()) continue;
        for (size_t f = 0; f + 2 < m.indices.size(); f += 3) {
            const unsigned ix[3] = {m.indices[f], m.indices[f + 1], m.indices[f + 2]};
            Vector3 q[3];
            float nearest = 1e9f;
            for (int k = 0; k < 3; ++k) {
                q[k] = model.InverseTransformPoint(t.TransformPoint(m.vertices[ix[k]]));
                nearest = std::min(nearest, glm::length(q[k] - c));
            }
            nearest = std::min(nearest, glm::length((q[0] + q[1] + q[2]) / 3.0f - c));
            if (nearest > reach) continue;
            // Facing the hit: the far side of a thin panel stays clean.
            const Vector3 n0 = model.InverseTransformDirection(t.TransformDirection(m.normals[ix[0]]));
            if (glm::dot(n0, push) > 0.2f) continue;
            const auto base = static_cast<unsigned>(out.vertices.size());
            for (int k = 0; k < 3; ++k) {
                const Vector3 n = model.InverseTransformDirection(t.TransformDirection(m.normals[ix[k]]));
                out.vertices.push_back(q[k] + n * 0.004f);  // just off the paint
                out.normals.push_back(n);
                const Vector3 r = q[k] - c;
                out.uv.push_back(Vector2(0.5f) + Vector2(glm::dot(r, across), glm::dot(r, up)) / (2 * reach));
                out.tangents.push_back(Vector4(across, 1));
                out.indices.push_back(base + static_cast<unsigned>(k));
            }
        }
    }
    out.RecalculateBounds();
    ++out.version;
    ++m_scrapes;
}

void BodyDamage::Restore() {
    for (Part& part : m_parts) part.filter->mesh = part.original;
    m_parts.clear();
    if (m_scrapeMesh) {
        m_scrapeMesh->vertices.clear();
        m_scrapeMesh->normals.clear();
        m_scrapeMesh->uv.clear();
        m_scrapeMesh->tangents.clear();
        m_scrapeMesh->indices.clear();
        ++m_scrapeMesh->version;
    }
    if (m_scrapeObject) m_scrapeObject->SetActive(false);
    m_scrapes = 0;
    m_deepest = 0;
}
