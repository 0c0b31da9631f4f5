/*
 * Keeps a table of named sprite textures and draws three built-in shapes into it from distance
 * functions. Each public call that reads or adds entries first fills an empty table with the
 * built-ins, and Find hands out pointers into that table.
 */
#include "engine/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Render.h"

namespace {
std::map<std::string, Sprites::Entry>& Table() {
    static std::map<std::string, Sprites::Entry> t;
    return t;
}

// Coverage of a signed distance (negative inside) with one pixel of smoothing.
unsigned char Coverage(float d) { return static_cast<unsigned char>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Makes a white square texture whose alpha is the shape's coverage, sampled at pixel centres.
// Distance -0.5 gives alpha 255, 0 gives 128 and 0.5 gives 0.
std::shared_ptr<Texture> Shape(const std::string& name, int size, float (*sdf)(float, float, float)) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->wrap = Texture::Wrap::Clamp;
    t->width = t->height = size;
    t->pixels.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            size_t i = (static_cast<size_t>(y) * size + x) * 4;
            t->pixels[i] = t->pixels[i + 1] = t->pixels[i + 2] = 255;
            t->pixels[i + 3] = Coverage(sdf(x + 0.5f, y + 0.5f, static_cast<float>(size)));
        }
    return t;
}

// Measures from the nearest point of the inner square. The added 0.5 moves the edge inwards, so
// the outermost pixels are half covered.
float RoundedSdf(float x, float y, float size) {
    const float r = size * 0.375f;
    float cx = std::clamp(x, r, size - r), cy = std::clamp(y, r, size - r);
    return std::hypot(x - cx, y - cy) - r + 0.5f;
}
float CircleSdf(float x, float y, float size) { return std::hypot(x - size / 2, y - size / 2) - size / 2 + 1.0f; }
// At size 128 the band is centred on radius 51.2 and reaches 8.96 to either side.
float RingSdf(float x, float y, float size) {
    float d = std::hypot(x - size / 2, y - size / 2);
    return std::abs(d - size * 0.4f) - size * 0.07f;
}

void AddBuiltIns() {
    auto& t = Table();
    // The border of 24 equals the corner radius, 64 * 0.375; change them together.
    t["Rounded"] = {Shape("Rounded", 64, RoundedSdf), 24};
    t["Circle"] = {Shape("Circle", 128, CircleSdf), 0};
    t["Ring"] = {Shape("Ring", 128, RingSdf), 0};
}
}  // namespace

void Sprites::Register(const std::string& name, std::shared_ptr<Texture> texture, float border) {
    // Without this, an early registration would leave the table non-empty and the built-ins would
    // never be added.
    if (Table().empty()) AddBuiltIns();
    Table()[name] = {std::move(texture), border};
}

// The pointer stays valid until Clear. An entry with a null texture counts as missing, and each
// missing name is logged once.
const Sprites::Entry* Sprites::Find(const std::string& name) {
    if (Table().empty()) AddBuiltIns();
    auto it = Table().find(name);
    if (it != Table().end() && it->second.texture) return &it->second;
    static std::set<std::string> warned;
    if (warned.insert(name).second) Log::Warning("UI: no sprite named \"" + name + "\"; drawn as a plain rectangle");
    return nullptr;
}

bool Sprites::Has(const std::string& name) {
    if (Table().empty()) AddBuiltIns();
    auto it = Table().find(name);
    return it != Table().end() && it->second.texture;
}

void Sprites::Clear() {
    Table().clear();
    AddBuiltIns();
}
