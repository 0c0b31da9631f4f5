/*
 * Paints four icons in code and registers them as sprites. Each painter is a function from a point
 * in a square of -1 to 1 to a colour, and stacks layers from back to front: a signed distance
 * describes a shape, Cover turns it into a soft-edged opacity, and Over lays the colour on what is
 * already there. Add runs a painter for the whole texture and stores the result under its name.
 */
#include "scenes/GarageIcons.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Render.h"
#include "engine/ui/Sprites.h"
#include "platform/ProceduralTextures.h"

namespace {
namespace PT = ProceduralTextures;

// Coverage of a signed distance (negative inside) with a soft pixel edge.
float Cover(float d, float pixel) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); }

// Blends with straight, not premultiplied, colours, so the mix is divided by the resulting alpha.
// White at cover 0.5 over opaque black gives alpha 1 and 0.5 in each channel.
Color Over(Color under, Color c, float cover) {
    const float a = c.a * cover;
    const float outA = a + under.a * (1 - a);
    // Two fully transparent layers would otherwise divide by zero below.
    if (outA <= 0) return Color(0, 0, 0, 0);
    auto mix = [&](float top, float bottom) { return (top * a + bottom * under.a * (1 - a)) / outA; };
    return Color(mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), outA);
}

// Signed distance to a rounded box around the origin with half sizes hx and hy and corner radius
// r. For half sizes 0.7 and 0.5 and radius 0.12, the point (0.7, 0) gives qx 0.12 and qy -0.38, so
// the result is 0.12 + 0 - 0.12 = 0, right on the edge.
float Box(float x, float y, float hx, float hy, float r) {
    const float qx = std::fabs(x) - hx + r, qy = std::fabs(y) - hy + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A name already registered is left alone, so the garage can ask for its icons on every build
// without painting them again.
void Add(const char* name, Color (*paint)(float, float)) {
    if (Sprites::Has(name)) return;
    auto t = PT::Generate(name, 96, [paint](float u, float v) { return paint(u * 2 - 1, v * 2 - 1); });
    // Clamping keeps filtering at the border from picking up texels of the opposite side.
    t->wrap = Texture::Wrap::Clamp;
    Sprites::Register(name, t);
}

// The width of one texel in painter units: the square is 2 wide and Add generates 96 texels
// across. Both numbers have to change together, or the edges turn blurred or jagged.
constexpr float kPx = 2.0f / 96;

Color Coin(float x, float y) {
    const float r = std::hypot(x, y);
    Color c = Over(Color(0, 0, 0, 0), Color(0.72f, 0.45f, 0.05f, 1), Cover(r - 0.95f, kPx));
    c = Over(c, Color(1.0f, 0.78f, 0.2f, 1), Cover(r - 0.8f, kPx));
    // A raised star-less rim and a bright upper-left highlight.
    c = Over(c, Color(0.85f, 0.58f, 0.08f, 1), Cover(std::fabs(r - 0.55f) - 0.06f, kPx));
    c = Over(c, Color(1, 0.95f, 0.7f, 0.55f), Cover(std::hypot(x + 0.3f, y - 0.35f) - 0.18f, kPx));
    return c;
}

Color Gem(float x, float y) {
    // A cut gem: a wide crown over a pointed pavilion.
    const float top = 0.45f, girdle = 0.1f;
    // The outline has two halves that meet at the girdle, where both give a half width of 0.9 and
    // so leave no step. Above it the width shrinks to 0.585 at y 0.45; below it shrinks to 0 at y
    // -0.85.
    float d;
    if (y > girdle)
        d = std::max({y - top, std::fabs(x) - (0.9f - (y - girdle) * 0.9f)});
    else
        d = std::max(std::fabs(x) - 0.9f * (y + 0.85f) / (girdle + 0.85f), -0.85f - y);
    Color c = Over(Color(0, 0, 0, 0), Color(0.1f, 0.75f, 0.4f, 1), Cover(d, kPx));
    // Facets: a lighter left half and a bright table.
    if (x < 0) c = Over(c, Color(0.45f, 0.95f, 0.65f, 0.6f), Cover(d, kPx));
    c = Over(c, Color(0.8f, 1, 0.9f, 0.7f), Cover(std::max(std::fabs(x) - 0.35f, std::fabs(y - 0.28f) - 0.1f), kPx));
    return c;
}

Color Lock(float x, float y) {
    Color c(0, 0, 0, 0);
    // Shackle: a ring cut off below its middle.
    const float ring = std::fabs(std::hypot(x, y - 0.25f) - 0.42f) - 0.11f;
    c = Over(c, Color(0.82f, 0.84f, 0.88f, 1), Cover(std::max(ring, -(y - 0.2f)), kPx));
    c = Over(c, Color(0.95f, 0.6f, 0.12f, 1), Cover(Box(x, y + 0.38f, 0.7f, 0.5f, 0.12f), kPx));
    c = Over(c, Color(0.25f, 0.15f, 0.05f, 1), Cover(std::hypot(x, y + 0.3f) - 0.13f, kPx));
    // The slot reaches from y -0.75 to -0.35 and the round hole down to -0.43, so the two overlap
    // and read as one keyhole.
    c = Over(c, Color(0.25f, 0.15f, 0.05f, 1), Cover(Box(x, y + 0.55f, 0.05f, 0.2f, 0.03f), kPx));
    return c;
}

Color Video(float x, float y) {
    Color c = Over(Color(0, 0, 0, 0), Color(0.85f, 0.2f, 0.25f, 1), Cover(Box(x, y, 0.9f, 0.65f, 0.25f), kPx));
    // The play triangle.
    const float tri = std::max({-x - 0.25f, x * 0.87f + std::fabs(y) * 0.5f * 1.3f - 0.3f});
    return Over(c, Color(1, 1, 1, 1), Cover(tri, kPx));
}

}  // namespace

void RegisterGarageIcons() {
    Add("icon_coin", Coin);
    Add("icon_gem", Gem);
    Add("icon_lock", Lock);
    Add("icon_video", Video);
}
