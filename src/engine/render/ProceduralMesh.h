#pragma once
// Meshes built in code: the car models, the map and its props are made of
// these. All come with normals, UVs (v up), tangents and bounds; triangles
// wind clockwise seen from outside, like every mesh of the game.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/PathSpline.h"
#include "engine/render/Render.h"

namespace ProceduralMesh {

enum class Axis { X, Y, Z };

// Box of the given size around centre; each face maps the full texture.
std::shared_ptr<Mesh> Box(Vector3 size, Vector3 centre = Vector3(0));
// Flat rectangle facing +Y (ground, decals, light pools); uv repeats `tiles` times.
std::shared_ptr<Mesh> Plane(Vector2 size, Vector2 tiles = Vector2(1));
// Capped cylinder along an axis, centred on the origin.
std::shared_ptr<Mesh> Cylinder(float radius, float length, int segments = 24, Axis axis = Axis::Y);
// A wheel on the X axis: tyre tread and sidewalls, with the rim face on both
// sides mapped to the full texture (rim textures and normal maps show there).
// rimFraction is the rim's share of the radius.
std::shared_ptr<Mesh> Wheel(float radius, float width, float rimFraction = 0.62f, int segments = 32);
// Wedge rising along +Z from 0 to height over length.
std::shared_ptr<Mesh> Ramp(float width, float length, float height);
// A flat strip along a polyline (XZ at each point's height), width wide;
// v runs along the strip, one texture repeat every uvLength metres.
std::shared_ptr<Mesh> RoadStrip(const std::vector<Vector3>& points, float width, float uvLength = 10.0f);

// A smooth surface sampled on a grid, added to `mesh`: `at(a, b)` for a, b in
// 0..1 gives a point, `normalAt(a, b)` the outside (the surface's own normal,
// so patches cut from one surface meet without a crease), `uvAt(a, b)` the
// texture place. `lift` moves every point out along its normal (decals and
// trim laid over a surface). Triangles wind outwards whatever order the
// caller's parameters run in; cells whose corners coincide are left out.
struct SurfaceFns {
    std::function<Vector3(float, float)> at;
    std::function<Vector3(float, float)> normalAt;
    std::function<Vector2(float, float)> uvAt;
};
void AppendSurface(Mesh& mesh, const SurfaceFns& s, const std::vector<float>& as, const std::vector<float>& bs,
                   float lift = 0);
// `count` + 1 evenly spaced values from lo to hi.
std::vector<float> Steps(float lo, float hi, int count);
// A flat polygon (a convex or star-shaped outline around its mean point)
// facing `normal`, each point's uv given by `uvAt`.
void AppendFan(Mesh& mesh, const std::vector<Vector3>& outline, Vector3 normal,
               const std::function<Vector2(Vector3)>& uvAt);
// Adds `part` (moved by `m`) to `mesh`.
void Append(Mesh& mesh, const Mesh& part, const Matrix4& m = Matrix4(1));
// A cross-section swept along a path: profile points are (across, up) in
// each frame (right, up), u[k] the texture u of point k; v runs along the
// path, one repeat every uvLength metres. A point given twice in a row makes
// a hard edge; elsewhere the normals are shared, and along the path every
// ring of vertices is shared by the pieces before and after it, so the
// surface has no seams. Only the stretch from `from` to `to` metres is made.
std::shared_ptr<Mesh> Sweep(const std::vector<PathFrame>& frames, const std::vector<Vector2>& profile,
                            const std::vector<float>& u, float uvLength, float from = 0, float to = 1e30f);

// Joins meshes into one (for static scenery drawn with one material).
std::shared_ptr<Mesh> Merge(const std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>>& parts);
// Fills tangents from the UVs (meshes made elsewhere).
void RecalculateTangents(Mesh& mesh);

}  // namespace ProceduralMesh
