#pragma once
// The renderer's GLSL programs. Each body is written once for both targets:
// desktop OpenGL 3.3 core and OpenGL ES 3.0 (Android). Only the version
// header differs, so the same text is checked on both.
#include <string>

namespace GLShaders {

enum class Dialect { Desktop330, ES300 };

// "#version 330 core" or "#version 300 es" with the precision lines ES needs.
std::string Header(Dialect d);
std::string Build(Dialect d, const char* body);

// Scene meshes: lit (Standard), unlit and additive materials.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The sun's shadow map (depth only).
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// UI quads in screen pixels.
extern const char* const kUIVertex;
extern const char* const kUIFragment;

}  // namespace GLShaders
