#pragma once
// Triangle geometry: roads, ramps, bent strips. Non-convex meshes are static
// only (a body's non-convex mesh is used as its convex hull, with a warning).
// The mesh is sharedMesh, else raw triangles given with SetTriangles, else
// the geometry shown on the same object (its MeshFilter's mesh).
#include <memory>
#include <vector>

#include "engine/core/MeshGeometry.h"
#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    std::shared_ptr<const MeshGeometry> sharedMesh;
    bool convex = false;

    void SetTriangles(std::vector<Vector3> vertices, std::vector<unsigned> indices);
    int triangleCount() const;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) override;
    // A new mesh, a changed mesh (its version) or a flipped convex flag.
    bool ShapeChanged() const override;

private:
    const MeshGeometry* CurrentMesh() const;
    const MeshGeometry* m_builtMesh = nullptr;
    int m_builtVersion = 0;
    bool m_builtConvex = false;
    bool m_rawChanged = false;
    MeshGeometry m_raw;
    // Scaled copies Bullet points into; they live as long as the shape.
    std::vector<float> m_verts;
    std::vector<int> m_indices;
    std::unique_ptr<btTriangleIndexVertexArray> m_array;
};
