#include "scenes/OutcomeIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Render.h"
#include "engine/ui/Sprites.h"

namespace {

constexpr int kSize = 128;

// Distance from p to the segment ab.
float Segment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

// One layer of a picture: a signed distance (negative inside) and its colour.
struct Layer {
    std::function<float(Vector2)> sdf;
    Color color;
};

// Layers painted in order with one pixel of smoothing, on a clear picture
// whose coordinates run from -1 to 1 (y up).
std::shared_ptr<Texture> Paint(const std::string& name, const std::vector<Layer>& layers) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->wrap = Texture::Wrap::Clamp;
    t->width = t->height = kSize;
    t->pixels.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
    const float pixel = 2.0f / kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Vector2 p((x + 0.5f) * pixel - 1.0f, 1.0f - (y + 0.5f) * pixel);
            float r = 0, g = 0, b = 0, a = 0;
            for (const Layer& l : layers) {
                float cover = std::clamp(0.5f - l.sdf(p) / pixel, 0.0f, 1.0f) * l.color.a;
                if (cover <= 0) continue;
                r = l.color.r * cover + r * (1 - cover);
                g = l.color.g * cover + g * (1 - cover);
                b = l.color.b * cover + b * (1 - cover);
                a = cover + a * (1 - cover);
            }
            unsigned char* px = &t->pixels[(static_cast<size_t>(y) * kSize + x) * 4];
            // Stored straight (not premultiplied), like every other picture.
            const float inv = a > 0 ? 1.0f / a : 0.0f;
            px[0] = static_cast<unsigned char>(std::clamp(r * inv, 0.0f, 1.0f) * 255.0f + 0.5f);
            px[1] = static_cast<unsigned char>(std::clamp(g * inv, 0.0f, 1.0f) * 255.0f + 0.5f);
            px[2] = static_cast<unsigned char>(std::clamp(b * inv, 0.0f, 1.0f) * 255.0f + 0.5f);
            px[3] = static_cast<unsigned char>(a * 255.0f + 0.5f);
        }
    return t;
}

const Color kWhite{1, 1, 1, 1};

// A clock face: out of time.
std::shared_ptr<Texture> Timeout() {
    const Color amber{1.0f, 0.78f, 0.2f, 1};
    return Paint("reason_timeout", {
        {[](Vector2 p) { return glm::length(p) - 0.92f; }, amber},
        {[](Vector2 p) { return glm::length(p) - 0.74f; }, Color(0.13f, 0.14f, 0.18f, 1)},
        {[](Vector2 p) { return Segment(p, Vector2(0), Vector2(0.0f, 0.56f)) - 0.07f; }, kWhite},
        {[](Vector2 p) { return Segment(p, Vector2(0), Vector2(0.36f, 0.2f)) - 0.07f; }, kWhite},
        {[](Vector2 p) { return glm::length(p) - 0.11f; }, amber},
    });
}

// A police light bar, red and blue: caught.
std::shared_ptr<Texture> Busted() {
    auto lamp = [](float cx) {
        return [cx](Vector2 p) { return glm::length(p - Vector2(cx, 0.12f)) - 0.36f; };
    };
    return Paint("reason_busted", {
        {[](Vector2 p) {
             Vector2 d = glm::abs(p - Vector2(0, -0.42f)) - Vector2(0.86f, 0.13f);
             return glm::length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f);
         },
         Color(0.55f, 0.57f, 0.62f, 1)},
        {lamp(-0.44f), Color(0.95f, 0.15f, 0.15f, 1)},
        {lamp(0.44f), Color(0.2f, 0.45f, 1.0f, 1)},
    });
}

// A warning sign: the car is wrecked.
std::shared_ptr<Texture> Wrecked() {
    auto triangle = [](Vector2 p) {
        // Distance to a triangle pointing up, corners rounded a little.
        const Vector2 a(0, 0.86f), b(-0.92f, -0.72f), c(0.92f, -0.72f);
        float d = std::min({Segment(p, a, b), Segment(p, b, c), Segment(p, c, a)});
        auto side = [&](Vector2 u, Vector2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
        bool inside = side(a, b) >= 0 && side(b, c) >= 0 && side(c, a) >= 0;  // a, b, c run anticlockwise
        return (inside ? -d : d) - 0.06f;
    };
    return Paint("reason_wrecked", {
        {triangle, Color(0.92f, 0.2f, 0.15f, 1)},
        {[](Vector2 p) { return Segment(p, Vector2(0, 0.4f), Vector2(0, -0.16f)) - 0.09f; }, kWhite},
        {[](Vector2 p) { return glm::length(p - Vector2(0, -0.44f)) - 0.1f; }, kWhite},
    });
}

}  // namespace

const std::vector<std::string>& OutcomeIconNames() {
    static const std::vector<std::string> names{"reason_timeout", "reason_busted", "reason_wrecked"};
    return names;
}

// Drawn once: every load of the gameplay scene asks for them.
void RegisterOutcomeIcons() {
    if (!Sprites::Has("reason_timeout")) Sprites::Register("reason_timeout", Timeout());
    if (!Sprites::Has("reason_busted")) Sprites::Register("reason_busted", Busted());
    if (!Sprites::Has("reason_wrecked")) Sprites::Register("reason_wrecked", Wrecked());
}
