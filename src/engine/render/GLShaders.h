#pragma once
// The renderer's GLSL programs. Each body is written once for both targets:
// desktop OpenGL 3.3 core and OpenGL ES 3.0 (Android). Only the version
// header differs, so the same text is checked on both.
#include <string>

namespace GLShaders {

enum class Dialect { Desktop330, ES300 };

// "#version 330 core" or "#version 300 es" with the precision lines ES needs.
std::string Header(Dialect d);
std::string Build(Dialect d, const char* body, const std::string& defines = "");

// Variants of the mesh program, or-ed together; unlit ignores the others.
// Simple (the low quality) lights per vertex from its own text and takes
// only unlit besides; it also draws the sky as a plain gradient. Lamps adds
// the point-light loop, for the objects a lamp's reach touches; fog, for
// the cameras that have it. Close is for what lies near the camera: soft
// shadows from four filtered taps and the sun's highlight, which fades out
// by the detail distance (farther, one tap and no highlight, which a
// pixel there is too big to show). Metal mirrors the sky and the sun.
constexpr unsigned kUnlit = 1, kBump = 2, kShadow = 4, kSimple = 8, kLamps = 16, kFog = 32, kClose = 64, kMetal = 128;
constexpr unsigned kMeshVariants = 256;
std::string MeshDefines(unsigned variant);

// Scene meshes: lit (Standard), unlit and additive materials.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The sky where no mesh was drawn (a full-screen triangle).
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The simple variants' text: the same materials lit per vertex, without
// shadows or bump maps.
extern const char* const kSimpleMeshVertex;
extern const char* const kSimpleMeshFragment;
// The sun's shadow map (depth only).
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// A kept picture copied onto the frame pixel for pixel (the sky's triangle);
// with DEPTH defined, its depth too, where anything was drawn.
extern const char* const kCopyFragment;
// UI quads in screen pixels.
extern const char* const kUIVertex;
extern const char* const kUIFragment;

}  // namespace GLShaders
