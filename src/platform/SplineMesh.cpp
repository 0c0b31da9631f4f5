/*
 * Bends a source mesh along cubic Bezier curves. Spline turns each pair of neighbouring nodes into
 * a curve, and SplineMeshGenerator makes one child per curve and hands it over through SetCurve.
 * The child's SplineMeshBender maps source z to distance along the curve and x and y to a frame
 * across it, then puts a new mesh in the MeshFilter, leaving the source untouched. Later spline
 * edits travel by version number: the generator passes on new curves, which mark the benders
 * dirty, and their Update rebuilds.
 */
#include "platform/SplineMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"

Vector3 BezierCurve::Point(float t) const {
    float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * c0 + 3 * u * t * t * c1 + t * t * t * p1;
}

Vector3 BezierCurve::Tangent(float t) const {
    float u = 1 - t;
    Vector3 d = 3 * u * u * (c0 - p0) + 6 * u * t * (c1 - c0) + 3 * t * t * (p1 - c1);
    // The derivative vanishes at an end whose handle lies on its node, so the straight line from
    // p0 to p1 stands in. If those coincide too, +Z is returned, and a zero vector is never
    // normalised.
    if (glm::length(d) < 1e-6f) d = p1 - p0;
    return glm::length(d) < 1e-6f ? Vector3(0, 0, 1) : glm::normalize(d);
}

float BezierCurve::Length(int steps) const {
    float len = 0;
    Vector3 prev = p0;
    for (int i = 1; i <= steps; ++i) {
        Vector3 p = Point(static_cast<float>(i) / steps);
        len += glm::length(p - prev);
        prev = p;
    }
    return len;
}

// Walks the curve in straight chords until they cover d, then interpolates inside the last one.
// With 4 steps and chords of length 2, d = 5 falls halfway along the third chord, giving (2 + 0.5)
// / 4 = 0.625. Distances below 0 give 0 and those past the end give 1. Length uses the same
// default step count, so both agree on the total.
float BezierCurve::TAtDistance(float d, int steps) const {
    if (d <= 0) return 0;
    float len = 0;
    Vector3 prev = p0;
    for (int i = 1; i <= steps; ++i) {
        Vector3 p = Point(static_cast<float>(i) / steps);
        float seg = glm::length(p - prev);
        if (len + seg >= d && seg > 0) return (static_cast<float>(i - 1) + (d - len) / seg) / steps;
        len += seg;
        prev = p;
    }
    return 1;
}

BezierCurve Spline::Segment(int i) const {
    BezierCurve c;
    // An index out of range yields a curve with all points at the origin.
    if (i < 0 || i >= SegmentCount()) return c;
    const Node& a = nodes[static_cast<size_t>(i)];
    const Node& b = nodes[static_cast<size_t>(i) + 1];
    c.p0 = a.position;
    c.c0 = a.direction;
    // Reflects the handle through the node: a node at z = 10 with its handle at z = 12 is entered
    // from z = 8.
    c.c1 = 2.0f * b.position - b.direction;
    c.p1 = b.position;
    return c;
}

float Spline::Length() const {
    float len = 0;
    for (int i = 0; i < SegmentCount(); ++i) len += Segment(i).Length();
    return len;
}

void SplineMeshBender::SetCurve(const BezierCurve& c) {
    m_curve = c;
    m_dirty = true;
}

void SplineMeshBender::Update() {
    if (m_dirty) Compute();
}

bool SplineMeshBender::Compute() {
    // Cleared before the source check, so a missing mesh is warned about once per change and not
    // every frame.
    m_dirty = false;
    if (!source || source->vertices.empty()) {
        Log::Warning("SplineMeshBender on " + gameObject()->name + ": no source mesh to bend");
        return false;
    }
    const Mesh& src = *source;
    float minZ = src.boundsMin.z * scale.z, maxZ = src.boundsMax.z * scale.z;
    // Equal bounds are taken as not yet calculated. They are worked out on a copy because the
    // source is shared and read-only here.
    if (src.boundsMin == src.boundsMax) {
        Mesh copy = src;
        copy.RecalculateBounds();
        minZ = copy.boundsMin.z * scale.z;
        maxZ = copy.boundsMax.z * scale.z;
    }
    // The floor keeps a mesh with no depth in z from dividing by zero below.
    float srcLen = std::max(maxZ - minZ, 1e-4f);
    float curveLen = m_curve.Length();
    // Rounds to whole copies, then stretches them to fill the curve exactly. A curve of 10 with a
    // source of 3 gets 3 copies of about 3.33 each; a very short curve still gets one.
    int copies = mode == Mode::Repeat ? std::max(1, static_cast<int>(std::lround(curveLen / srcLen))) : 1;
    float tileLen = curveLen / copies;

    auto out = std::make_shared<Mesh>();
    out->name = src.name + " (bent)";
    for (int k = 0; k < copies; ++k) {
        auto base = static_cast<unsigned>(out->vertices.size());
        for (size_t i = 0; i < src.vertices.size(); ++i) {
            Vector3 v = src.vertices[i] * scale;
            // The lowest source z lands on the start of tile k and the highest on its end, so
            // neighbouring copies meet without a gap.
            float along = k * tileLen + (v.z - minZ) / srcLen * tileLen;
            float t = m_curve.TAtDistance(along);
            Vector3 fwd = m_curve.Tangent(t);
            Vector3 up(0, 1, 0);
            // On a nearly vertical curve the cross product with world up would shrink towards
            // zero, so another reference axis is used.
            if (std::abs(glm::dot(up, fwd)) > 0.99f) up = Vector3(0, 0, -1);
            Vector3 right = glm::normalize(glm::cross(up, fwd));
            up = glm::cross(fwd, right);
            out->vertices.push_back(m_curve.Point(t) + right * v.x + up * v.y);
            Vector3 n = i < src.normals.size() ? src.normals[i] : Vector3(0, 1, 0);
            out->normals.push_back(glm::normalize(right * n.x + up * n.y + fwd * n.z));
            out->uv.push_back(i < src.uv.size() ? src.uv[i] : Vector2(0));
        }
        // Indices count from the source's first vertex, so each copy shifts them past the vertices
        // already written.
        for (unsigned idx : src.indices) out->indices.push_back(base + idx);
    }
    ProceduralMesh::RecalculateTangents(*out);
    out->RecalculateBounds();
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    filter->mesh = out;
    return true;
}

Spline* SplineMeshGenerator::UsedSpline() { return spline ? spline : GetComponent<Spline>(); }

namespace {
// Generated children may have been destroyed by the game since; only ones
// still under the generator are touched.
bool StillChild(GameObject* parent, GameObject* o) {
    const auto& kids = parent->children();
    return std::find(kids.begin(), kids.end(), o) != kids.end() && !o->destroyed();
}
}  // namespace

const std::vector<GameObject*>& SplineMeshGenerator::CreateMeshes() {
    Spline* s = UsedSpline();
    for (GameObject* o : m_generated)
        if (StillChild(gameObject(), o)) GameObject::Destroy(o);
    m_generated.clear();
    if (!s || s->SegmentCount() == 0) {
        Log::Warning("SplineMeshGenerator on " + gameObject()->name + ": no spline with two nodes; nothing built");
        return m_generated;
    }
    for (int i = 0; i < s->SegmentCount(); ++i) {
        GameObject* o = scene()->CreateObject("segment " + std::to_string(i), gameObject());
        o->AddComponent<MeshFilter>();
        auto* r = o->AddComponent<MeshRenderer>();
        r->sharedMaterials = materials;
        auto* b = o->AddComponent<SplineMeshBender>();
        b->source = mesh;
        b->mode = mode;
        b->scale = scale;
        b->SetCurve(s->Segment(i));
        // Bending now, without waiting for Update, puts the mesh in the filter before the collider
        // is added.
        b->Compute();
        if (withColliders) o->AddComponent<MeshCollider>()->convex = true;
        m_generated.push_back(o);
    }
    m_builtVersion = s->version();
    return m_generated;
}

void SplineMeshGenerator::Update() {
    // A changed spline re-bends what is still bendable.
    Spline* s = UsedSpline();
    if (!s || m_generated.empty() || s->version() == m_builtVersion) return;
    m_builtVersion = s->version();
    // Existing children only get new curves here. Segments added since the last build have no
    // child until CreateMeshes runs again.
    for (size_t i = 0; i < m_generated.size() && static_cast<int>(i) < s->SegmentCount(); ++i) {
        GameObject* o = m_generated[i];
        if (!StillChild(gameObject(), o)) continue;
        // Children whose bender was removed are skipped and keep their shape.
        if (auto* b = o->GetComponent<SplineMeshBender>()) b->SetCurve(s->Segment(static_cast<int>(i)));
    }
}

void SplineMeshGenerator::OnDestroy() {
    // The bent children stay: they are the strip now.
    m_generated.clear();
}
