#pragma once
// Small pieces every scene builder uses: a named material, a drawn mesh on
// an object, an object placed at a world pose.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

class GameObject;
class Material;
class Mesh;
class Scene;
class Texture;

namespace ScenePieces {

std::shared_ptr<Material> MakeMaterial(const std::string& name, Color c, const std::string& shader = "Standard");
void AddLook(GameObject* o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
GameObject* Place(Scene& scene, const std::string& name, GameObject* parent, const Vector3& world,
                  const Quaternion& rotation = Quaternion(1, 0, 0, 0));

// Flat or thin parts merged into one mesh on a new object under `parent`,
// drawn in white under `picture`; they cast no shadow worth a second pass.
GameObject* AddMergedPicture(Scene& scene, const std::string& object, GameObject* parent,
                             const std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>>& parts,
                             const std::string& mesh, const std::string& material, std::shared_ptr<Texture> picture);

// A rectangle of ground in x and z.
struct GroundRect {
    float x0, z0, x1, z1;
    bool Overlaps(const GroundRect& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
    bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    GroundRect Grown(float m) const { return {x0 - m, z0 - m, x1 + m, z1 + m}; }
};

// A spline road's ground as one rectangle for each piece of `step` metres
// along it, reaching `halfWidth` either side of the road's middle.
void AddSplineRoadRects(const std::vector<Vector3>& points, float step, float halfWidth, std::vector<GroundRect>& out);

}  // namespace ScenePieces
