#pragma once
// The decal pictures a car's vinyl layer can show, one list per style,
// indexed by the car record's SimpleIndex, ColorfulIndex and CamaflogIndex.
#include <memory>
#include <vector>

class Texture;

struct Vinyls {
    std::vector<std::shared_ptr<Texture>> Simple;
    std::vector<std::shared_ptr<Texture>> Colorful;
    std::vector<std::shared_ptr<Texture>> Camaflog;
};
