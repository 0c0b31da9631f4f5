/*
 * Creates scene objects with a mesh and a material, merges many parts into a single drawn object,
 * and turns a curved road into plain ground rectangles for overlap tests. The functions keep no
 * state between calls.
 */
#include "world/ScenePieces.h"

#include <algorithm>

#include "engine/core/PathSpline.h"
#include "engine/core/Scene.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"

namespace ScenePieces {

std::shared_ptr<Material> MakeMaterial(const std::string& name, Color c, const std::string& shader) {
    auto m = std::make_shared<Material>(name);
    m->color = c;
    m->shader = shader;
    return m;
}

void AddLook(GameObject* o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
}

GameObject* Place(Scene& scene, const std::string& name, GameObject* parent, const Vector3& world,
                  const Quaternion& rotation) {
    GameObject* o = scene.CreateObject(name, parent);
    o->transform().SetPosition(world);
    o->transform().SetRotation(rotation);
    return o;
}

GameObject* AddMergedPicture(Scene& scene, const std::string& object, GameObject* parent,
                             const std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>>& parts,
                             const std::string& mesh, const std::string& material, std::shared_ptr<Texture> picture) {
    auto merged = ProceduralMesh::Merge(parts);
    merged->name = mesh;
    // White, so the picture's own colours show untinted.
    auto look = MakeMaterial(material, Color::White());
    look->SetTexture("_MainTex", std::move(picture));
    GameObject* o = scene.CreateObject(object, parent);
    AddLook(o, merged, look);
    o->GetComponent<MeshRenderer>()->castShadows = false;
    return o;
}

// Appends to `out` and leaves what is already there; a path giving fewer than two frames adds
// nothing.
void AddSplineRoadRects(const std::vector<Vector3>& points, float step, float halfWidth, std::vector<GroundRect>& out) {
    const std::vector<PathFrame> frames = SamplePath(points, step);
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        // The box round both ends of the piece, grown by halfWidth on all sides: from (0, 0) to
        // (6, 8) with 5 it is (-5, -5) to (11, 13). Neighbours overlap, and a slanting piece
        // covers more than the road itself.
        const Vector3 a = frames[i].position, b = frames[i + 1].position;
        out.push_back({std::min(a.x, b.x) - halfWidth, std::min(a.z, b.z) - halfWidth, std::max(a.x, b.x) + halfWidth,
                       std::max(a.z, b.z) + halfWidth});
    }
}

}  // namespace ScenePieces
