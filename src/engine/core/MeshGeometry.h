#pragma once
// Triangles on the CPU: positions, indices, bounds. The drawn Mesh is one
// (with normals, uvs and sub-meshes on top), and colliders read it as it is,
// so physics builds its shapes from the drawn meshes without knowing how
// they are drawn.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class MeshGeometry {
public:
    std::vector<Vector3> vertices;
    std::vector<unsigned> indices;
    int version = 0;  // bump after changing geometry
    Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    void RecalculateBounds();
};

// A component that holds its object's geometry (the mesh it shows): a
// collider on the same object without triangles of its own takes these.
class GeometrySource : public Component {
public:
    virtual const MeshGeometry* geometry() const = 0;
};
