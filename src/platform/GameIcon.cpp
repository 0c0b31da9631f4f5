#include "platform/GameIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
struct Rgba {
    float r, g, b, a;
};

constexpr Rgba Hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
}

// Shapes in the unit square, y down, as in the SVG (which is 256 units wide).
constexpr float kHorizon = 0.40f;

bool InRoundedSquare(float x, float y) {
    const float lo = 0.04f, hi = 0.96f, r = 0.18f;
    if (x < lo || x > hi || y < lo || y > hi) return false;
    float cx = std::clamp(x, lo + r, hi - r), cy = std::clamp(y, lo + r, hi - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// A trapezoid from the horizon (half width `top`) down to the bottom edge
// (half width `bottom`), centred.
bool InTrapezoid(float x, float y, float y0, float y1, float top, float bottom) {
    if (y < y0 || y > y1) return false;
    float t = (y - kHorizon) / (0.96f - kHorizon);
    float half = top + (bottom - top) * t;
    return std::fabs(x - 0.5f) <= half;
}

bool InDash(float x, float y) {
    constexpr std::array<std::array<float, 2>, 4> dashes{{{0.86f, 0.96f}, {0.68f, 0.77f}, {0.55f, 0.61f}, {0.46f, 0.49f}}};
    for (auto& d : dashes)
        if (InTrapezoid(x, y, d[0], d[1], 0.004f, 0.03f)) return true;
    return false;
}

Rgba Sample(float x, float y) {
    if (!InRoundedSquare(x, y)) return {0, 0, 0, 0};
    // Sky darkens upwards; the ground below the horizon is dark blue-grey.
    Rgba c = y < kHorizon ? Rgba{0.11f + 0.25f * y, 0.13f + 0.15f * y, 0.22f + 0.05f * y, 1} : Hex(0x1b2230);
    float dx = x - 0.5f, dy = y - kHorizon;
    if (y <= kHorizon && dx * dx + dy * dy <= 0.2f * 0.2f) c = Hex(0xf28c1f);  // the sun
    if (InTrapezoid(x, y, kHorizon, 1, 0.035f, 0.42f)) c = Hex(0xd9dde3);   // the road's edge lines
    if (InTrapezoid(x, y, kHorizon, 1, 0.028f, 0.37f)) c = Hex(0x4b515c);   // asphalt
    if (InDash(x, y)) c = Hex(0xf2c21f);
    return c;
}
}  // namespace

std::vector<uint8_t> DrawGameIcon(int size) {
    size = std::max(size, 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    constexpr int kSub = 4;  // 4x4 samples a pixel smooth the edges
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    Rgba s = Sample((px + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size);
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            }
            uint8_t* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            float n = kSub * kSub;
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            out[0] = byte(a > 0 ? r / a : 0);
            out[1] = byte(a > 0 ? g / a : 0);
            out[2] = byte(a > 0 ? b / a : 0);
            out[3] = byte(a / n);
        }
    }
    return pixels;
}
