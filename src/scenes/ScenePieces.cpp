/*
 * Helpers for making and dressing scene objects. MakeMaterial returns a new material on every
 * call, so objects share one only when the same pointer is passed to AddLook.
 */
#include "scenes/ScenePieces.h"

#include "engine/core/Scene.h"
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
    // Set in world space after the parent is attached, so the pose holds wherever the parent
    // stands.
    o->transform().SetPosition(world);
    o->transform().SetRotation(rotation);
    return o;
}

}  // namespace ScenePieces
