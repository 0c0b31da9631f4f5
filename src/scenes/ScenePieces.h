#pragma once
// Small pieces every scene builder uses: a named material, a drawn mesh on
// an object, an object placed at a world pose.
#include <memory>
#include <string>

#include "engine/core/Math.h"

class GameObject;
class Material;
class Mesh;
class Scene;

namespace ScenePieces {

std::shared_ptr<Material> MakeMaterial(const std::string& name, Color c, const std::string& shader = "Standard");
void AddLook(GameObject* o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
GameObject* Place(Scene& scene, const std::string& name, GameObject* parent, const Vector3& world,
                  const Quaternion& rotation = Quaternion(1, 0, 0, 0));

}  // namespace ScenePieces
