#pragma once
// Part of a car model's look configuration: the wheel sets of its four
// wheel positions (front right, front left, back right, back left), the
// mesh holders those wheels are drawn with, the metallic finishes and the
// plain body picture the metallic workshop puts back.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "garage/Wheels.h"

class MeshFilter;
class Texture;

class WheelsWork : public Component {
public:
    std::vector<Wheels> wheels;  // four, in the order of FR, FL, BR, BL
    MeshFilter* FR = nullptr;
    MeshFilter* FL = nullptr;
    MeshFilter* BR = nullptr;
    MeshFilter* BL = nullptr;
    std::vector<std::shared_ptr<Texture>> MetalTextures;
    std::shared_ptr<Texture> MainTexture;

    // The holder of wheel position p (0 FR, 1 FL, 2 BR, 3 BL), or nullptr.
    MeshFilter* Holder(int p) const;
};
