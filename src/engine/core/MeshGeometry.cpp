/*
 * Computes a mesh's axis-aligned bounding box from its vertices, ignoring indices.
 */
#include "engine/core/MeshGeometry.h"

void MeshGeometry::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vector3(0);
        return;
    }
    // Starting from zero instead would wrongly stretch the box to the origin.
    boundsMin = boundsMax = vertices[0];
    for (auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
}
