/*
 * Turns triangles into a Bullet shape, either a convex hull or a triangle tree over scaled copies
 * that the collider itself keeps. CreateShape notes which mesh, version and convex flag it built
 * from, and ShapeChanged compares those notes with the present values, so an edit made after a
 * build shows up as a difference.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<unsigned> indices) {
    m_raw.vertices = std::move(vertices);
    m_raw.indices = std::move(indices);
    m_rawChanged = true;
}

const MeshGeometry* MeshCollider::CurrentMesh() const {
    if (sharedMesh) return sharedMesh.get();
    // Null while raw indices exist tells ShapeChanged and CreateShape that m_raw is the source,
    // not that there is no geometry.
    if (!m_raw.indices.empty()) return nullptr;
    auto* shown = gameObject()->GetComponent<GeometrySource>();
    return shown ? shown->geometry() : nullptr;
}

bool MeshCollider::ShapeChanged() const {
    const MeshGeometry* mesh = CurrentMesh();
    return m_rawChanged || convex != m_builtConvex || mesh != m_builtMesh || (mesh && mesh->version != m_builtVersion);
}

// Geometry borrowed from the object's GeometrySource is not counted; the result is 0 in that case.
int MeshCollider::triangleCount() const {
    if (sharedMesh) return static_cast<int>(sharedMesh->indices.size() / 3);
    return static_cast<int>(m_raw.indices.size() / 3);
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) {
    const MeshGeometry* mesh = CurrentMesh();
    // Noted before the checks below, so refused input also counts as seen and ShapeChanged stays
    // false until it is edited.
    m_builtMesh = mesh;
    m_builtVersion = mesh ? mesh->version : 0;
    m_builtConvex = convex;
    m_rawChanged = false;
    const MeshGeometry& from = mesh ? *mesh : m_raw;
    const std::vector<Vector3>* verts = &from.vertices;
    const std::vector<unsigned>* idx = &from.indices;
    const std::string who = "MeshCollider on " + gameObject()->Path();
    if (idx->size() < 3 || idx->size() % 3 != 0) {
        Log::Error(who + ": no triangles (give it a mesh or SetTriangles)");
        return nullptr;
    }
    // Bullet follows these indices without a range check, so one bad index refuses the whole mesh:
    // with 4 vertices, index 4 is already out.
    for (unsigned i : *idx)
        if (i >= verts->size()) {
            Log::Error(who + ": triangle index " + std::to_string(i) + " is past the " +
                       std::to_string(verts->size()) + " vertices");
            return nullptr;
        }
    // Scale is baked into our own copy: Bullet points at it for the shape's life.
    m_verts.clear();
    m_verts.reserve(verts->size() * 3);
    for (const Vector3& v : *verts) {
        Vector3 p = v * scale;
        m_verts.insert(m_verts.end(), {p.x, p.y, p.z});
    }
    bool hull = convex || GetComponentInParent<Rigidbody>() != nullptr;
    if (!convex && hull)
        Log::Warning(who + ": a moving body needs a convex mesh; using its convex hull");
    if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update; recalcLocalAabb then does it once for all
        // points.
        for (size_t i = 0; i + 2 < m_verts.size(); i += 3)
            shape->addPoint(btVector3(m_verts[i], m_verts[i + 1], m_verts[i + 2]), false);
        shape->recalcLocalAabb();
        shape->optimizeConvexHull();
        // The hull holds its own copy of the points, so no index array is needed.
        m_array.reset();
        return shape;
    }
    m_indices.assign(idx->begin(), idx->end());
    m_array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(m_indices.size() / 3), m_indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(m_verts.size() / 3), m_verts.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(m_array.get(), true);
}
