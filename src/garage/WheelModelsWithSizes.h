#pragma once
// One wheel model of a car: its mesh in every size, its rim picture and the
// rim's normal map.
#include <memory>
#include <vector>

class Mesh;
class Texture;

struct WheelModelsWithSizes {
    std::vector<std::shared_ptr<Mesh>> WheelSizes;  // by wheelSizeIndex
    std::shared_ptr<Texture> wheelTex;
    std::shared_ptr<Texture> NormalMaps;
};
