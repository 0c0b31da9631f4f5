#pragma once
// Meshes built in code: the car models, the map and its props are made of
// these. All come with normals, UVs (v up), tangents and bounds; triangles
// wind clockwise seen from outside, like every mesh of the game.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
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

// Joins meshes into one (for static scenery drawn with one material).
std::shared_ptr<Mesh> Merge(const std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>>& parts);
// Fills tangents from the UVs (meshes made elsewhere).
void RecalculateTangents(Mesh& mesh);

}  // namespace ProceduralMesh
