/*
 * Paints textures pixel by pixel from formulas. A public function brings its index into range,
 * builds a name from it and hands that name to Cached, which returns the stored texture or runs
 * the maker and keeps the result. Makers mainly go through Generate, which calls a colour function
 * of (u, v) for each pixel, or NormalMapFromHeight, which turns a height field into normals. The
 * colour functions build on shared helpers for tiling noise, scattered cell points and soft-edged
 * shapes. Callers that ask for the same name share one Texture object, so a change to it shows for
 * all of them.
 */
#include "platform/ProceduralTextures.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/Log.h"

namespace ProceduralTextures {
namespace {
constexpr float kPi = 3.14159265358979f;
// Asphalt's specks and the metal flake take one hash per pixel at this size. The flake writes 256
// out itself, so the two have to change together.
constexpr int kSize = 256;

// A static inside the function is built on first use, so a texture can be asked for even while
// other globals are still being constructed.
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture>> c;
    return c;
}

// The key is a texture's whole identity: a second maker under a key already stored is not run, so
// whatever changes the pixels has to be part of the key.
std::shared_ptr<Texture> Cached(const std::string& key, const std::function<std::shared_ptr<Texture>()>& make) {
    auto& c = Cache();
    auto it = c.find(key);
    if (it != c.end()) return it->second;
    auto t = make();
    // Stored by a fresh lookup after make has returned, because make may itself call Cached and
    // add entries, as Decal's reading copy does.
    c[key] = t;
    return t;
}

// Hash-based value noise, repeating every `period` cells so textures tile.
float Hash(int x, int y, int seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    // Unsigned arithmetic wraps by definition, so negative or large cell numbers still give a
    // repeatable hash.
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly. Both 0 and 1 can come out, so code that turns the result into
    // an index has to allow for 1, as CamoDecal does with its % 4.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// The slope is zero at 0 and at 1, so neighbouring noise cells meet without a crease. 0.25 becomes
// 0.156, 0.5 stays 0.5.
float Smooth(float t) { return t * t * (3 - 2 * t); }

float Noise(float u, float v, int period, int seed) {
    float x = u * period, y = v * period;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = Smooth(x - x0), fy = Smooth(y - y0);
    // Corners wrap into 0..period-1, negatives included. With period 8 and u = 0.99, x is 7.92:
    // the left corner is 7 and the right one, 8, becomes 0, the same corner that u = 0 starts
    // from.
    auto w = [&](int a, int b) { return Hash(((a % period) + period) % period, ((b % period) + period) % period, seed); };
    float a = w(x0, y0), b = w(x0 + 1, y0), c = w(x0, y0 + 1), d = w(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Fbm(float u, float v, int period, int seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the period, which stays a whole number, so the sum still tiles. The
        // seed moves on by 17 so that the octaves don't repeat one another's pattern.
        sum += Noise(u, v, period << o, seed + o * 17) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights (0.9375 for four octaves) keeps the result in 0..1 whatever
    // the octave count.
    return sum / norm;
}

// Distance to the nearest cell point (tiling Worley noise), 0..~1.
float Cells(float u, float v, int period, int seed, float* id = nullptr) {
    float x = u * period, y = v * period;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float best = 10;
    // Each cell holds one point at a hashed place inside it, so a nearer one may lie across a
    // border; the eight neighbours are searched too.
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            int wx = ((gx % period) + period) % period, wy = ((gy % period) + period) % period;
            // The hash uses the wrapped cell but the position the unwrapped one. The point beyond
            // the seam is thus the same point as on the far side, yet its distance is measured
            // without a jump.
            float px = gx + Hash(wx, wy, seed), py = gy + Hash(wx, wy, seed + 1);
            float d = std::hypot(px - x, py - y);
            if (d < best) {
                best = d;
                // The id belongs to the nearest point, so a whole cell shares one value, which
                // callers use as its hue or shade.
                if (id) *id = Hash(wx, wy, seed + 2);
            }
        }
    return best;
}

Color Mix(Color a, Color b, float t) {
    // Callers rely on this clamp: Lens passes blend factors far outside 0..1 and expects the plain
    // end colours there.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Grey(float g, float a = 1) { return {g, g, g, a}; }
Color Hsv(float h, float s, float v, float a = 1) { return HsvToRgb(h, s, v, a); }
float Cover(float d, float soft = 0.004f) { return std::clamp(0.5f - d / soft, 0.0f, 1.0f); }
float Fract(float x) { return x - std::floor(x); }

// Coverage of a seven-segment digit in a cell of -0.5..0.5 (x) by -1..1 (y).
float Digit(int n, float x, float y) {
    static const unsigned char kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle
    struct Seg {
        float cx, cy, hw, hh;
    };
    const Seg segs[7] = {{0, 0.84f, 0.34f, 0.13f},  {0.36f, 0.42f, 0.13f, 0.38f}, {0.36f, -0.42f, 0.13f, 0.38f},
                         {0, -0.84f, 0.34f, 0.13f}, {-0.36f, -0.42f, 0.13f, 0.38f}, {-0.36f, 0.42f, 0.13f, 0.38f},
                         {0, 0, 0.34f, 0.12f}};
    float a = 0;
    for (int k = 0; k < 7; ++k) {
        // Bit k of the digit's entry switches segs[k] on, so the order of the segs table must
        // match the bits.
        if (!(kSegments[n % 10] >> k & 1)) continue;
        const Seg& g = segs[k];
        float dx = std::abs(x - g.cx) - g.hw, dy = std::abs(y - g.cy) - g.hh;
        // The larger of dx and dy is negative only inside the bar. PlainDecal divides by 0.2 to
        // enter the digit's cell; multiplying by 0.2 brings the distance back to texture units, so
        // digits get the same edge softness as the other shapes. Taking the maximum keeps
        // overlapping bars from adding up.
        a = std::max(a, Cover(std::max(dx, dy) * 0.2f));
    }
    return a;
}

// Decals are drawn as the car's right door shows them: the nose at u = 1.
Color PlainDecal(int i, float u, float v) {
    float a = 0;
    const float w = 1 - u;  // from the front
    switch (i) {
        // The distance to the nearer centre line, less the half width 0.06, fills u 0.34..0.46 and
        // 0.54..0.66.
        case 0: a = Cover(std::min(std::abs(u - 0.4f), std::abs(u - 0.6f)) - 0.06f); break;  // twin stripes
        case 1: a = Cover(std::abs(v - 0.45f) - 0.05f) + Cover(std::abs(v - 0.33f) - 0.015f); break;  // side stripe
        case 2: {  // flames from the front
            // The flames fill from the front up to this wavering edge. The factor (1 - w) calms
            // the tongues as they get farther from the nose.
            float edge = 0.35f + 0.25f * std::sin(v * 22 + w * 3) * (1 - w) + 0.15f * Fbm(w, v, 6, 3);
            a = Cover(w - edge, 0.01f) * Cover(std::abs(v - 0.5f) - 0.42f);
            break;
        }
        // Away from the middle line the same phase is reached at a smaller u: 0.3 off the middle
        // it lies 0.15 farther back. The tips therefore point towards the nose.
        case 3: a = Cover(std::abs(Fract(u * 4 + std::abs(v - 0.5f) * 2) - 0.5f) - 0.18f) * Cover(std::abs(v - 0.5f) - 0.3f); break;  // chevrons
        case 4: {  // race number in a ring: the ring, the number cut out of a disc
            float d = std::hypot(u - 0.5f, v - 0.5f);
            // The digits are 0.2 wide and 0.4 high round u = 0.385 and 0.615. Their outer corners
            // lie about 0.29 from the centre, just inside the disc of 0.3, so enlarging them would
            // break its rim.
            float digits = std::max(Digit(2, (u - 0.385f) / 0.2f, (v - 0.5f) / 0.2f),
                                    Digit(7, (u - 0.615f) / 0.2f, (v - 0.5f) / 0.2f));
            a = Cover(std::abs(d - 0.36f) - 0.025f) + Cover(d - 0.3f) * (1 - digits);
            break;
        }
        case 5: {  // checker band
            bool on = (static_cast<int>(u * 16) + static_cast<int>(v * 16)) % 2 == 0;
            // The band covers v 0.375..0.625, four whole rows of the sixteen, so no square is cut
            // through.
            a = on ? Cover(std::abs(v - 0.5f) - 0.125f) : 0;
            break;
        }
        // Two full waves across u, so the line meets itself where the texture repeats.
        case 6: a = Cover(std::abs(v - 0.5f - 0.18f * std::sin(u * 2 * kPi * 2)) - 0.05f); break;  // wave
        case 7: {  // stars
            float cx = Fract(u * 3) - 0.5f, cy = Fract(v * 3) - 0.5f;
            float ang = std::atan2(cy, cx), r = std::hypot(cx, cy);
            // The radius swings between 0.08 and 0.28 five times round, which makes five points
            // and stays inside the cell's half width of 0.5.
            float star = 0.18f + 0.1f * std::cos(ang * 5);
            a = Cover(r - star, 0.01f);
            break;
        }
        case 8: {  // lightning bolt along the side
            // Both halves meet at 0.5 in the middle of a tooth and at -0.5 at its ends, so the
            // line has no gaps. It runs between v = 0.4 and 0.6.
            float zig = 0.5f + 0.2f * (Fract(u * 5) < 0.5f ? Fract(u * 5) * 2 - 0.5f : 1.5f - Fract(u * 5) * 2);
            a = Cover(std::abs(v - zig) - 0.035f);
            break;
        }
        default: {  // tribal: a sweeping band with curved thorns off both edges
            const float spine = 0.5f + 0.08f * std::sin(w * kPi * 2);
            // The lower edge runs half a period behind the upper one, so thorns alternate from
            // side to side.
            const float t = Fract(w * 5), t2 = Fract(w * 5 + 0.5f);
            // Thorns rise steeply and trail back, curling as they thin.
            const float upper = 0.05f + 0.3f * std::pow(1 - t, 2.2f);
            const float lower = 0.05f + 0.22f * std::pow(1 - t2, 2.2f);
            const float dy = v - spine;
            // Through the curl term the upper edge lies where dy * (1 + 6 * curl) equals upper. At
            // t = 0 that is 0.35 / 1.3, about 0.27 above the spine instead of 0.35; towards t = 1
            // the effect fades out.
            const float curl = 0.05f * (1 - t);
            a = dy > 0 ? Cover(dy - upper + curl * dy * 6, 0.008f) : Cover(-dy - lower, 0.008f);
            break;
        }
    }
    // The colour is plain white and the shape lives in alpha alone. The clamp also holds sums of
    // two covers to 1.
    return {1, 1, 1, std::clamp(a, 0.0f, 1.0f)};
}

Color ColorfulDecal(int i, float u, float v) {
    switch (i) {
        case 0: return Hsv(v * 0.85f, 0.85f, 1, Cover(std::abs(v - 0.5f) - 0.32f));  // rainbow band
        case 1: {  // triangles
            float cx = Fract(u * 6), cy = Fract(v * 6);
            // The diagonal splits each square into two triangles, whose ids differ by one. The id
            // seeds both the hue and the choice of leaving the triangle out.
            int id = static_cast<int>(u * 6) * 7 + static_cast<int>(v * 6) * 3 + (cx > cy ? 1 : 0);
            return Hsv(Hash(id, 1, 9), 0.8f, 1, Hash(id, 2, 9) > 0.35f ? 1.0f : 0.0f);
        }
        case 2: {  // paint splatter
            float id = 0;
            // Noise pushes the distance up or down by at most 0.125, which turns round dots into
            // ragged blots; each blot keeps one hue because the id is its point's.
            float d = Cells(u, v, 5, 21, &id) + 0.25f * (Fbm(u, v, 8, 4) - 0.5f);
            return Hsv(id, 0.9f, 1, Cover(d - 0.32f, 0.02f));
        }
        case 3: {  // sunburst
            float ang = std::atan2(v - 0.5f, u - 0.5f) / (2 * kPi) + 0.5f;
            // Twelve hue steps over twenty-four wedges: each hue covers one clear wedge and one
            // filled one, so coloured rays alternate with gaps.
            return Hsv(std::floor(ang * 12) / 12, 0.75f, 1, static_cast<int>(ang * 24) % 2 ? 1.0f : 0.0f);
        }
        case 4: return Hsv(0.55f + 0.3f * std::sin(u * 6 + v * 3), 0.7f, 1, Cover(std::abs(std::sin(v * 12 + std::sin(u * 8))) - 0.45f, 0.1f));
        case 5: {  // confetti
            float id = 0;
            float d = Cells(u, v, 14, 5, &id);
            return Hsv(id, 0.85f, 1, Cover(d - 0.22f, 0.02f));
        }
        case 6: {  // hex-ish mosaic
            float id = 0;
            float d = Cells(u, v, 9, 13, &id);
            return Hsv(0.5f + id * 0.4f, 0.6f, 0.75f + 0.25f * (1 - d), 1);
        }
        case 7: {  // retro stripes
            float band = v * 5;
            int k = static_cast<int>(band);
            const float hues[] = {0.02f, 0.08f, 0.13f, 0.55f, 0.85f};
            return Hsv(hues[k % 5], 0.85f, 1, Fract(band) < 0.7f && v > 0.2f && v < 0.8f ? 1.0f : 0.0f);
        }
        case 8: {  // neon grid
            // The value exceeds 0.42 within 0.08 of a cell's border, on both sides, so a line is
            // 0.16 of a cell wide.
            float gx = std::abs(Fract(u * 8) - 0.5f), gy = std::abs(Fract(v * 8) - 0.5f);
            return Hsv(0.8f - v * 0.3f, 1, 1, std::max(gx, gy) > 0.42f ? 1.0f : 0.0f);
        }
        default: {  // marble swirl
            float t = Fbm(u, v, 4, 77, 5);
            return Hsv(0.6f + t * 0.5f, 0.6f, 0.9f + 0.1f * std::sin(t * 30), 1);
        }
    }
}

Color CamoDecal(int i, float u, float v) {
    struct Palette {
        Color c[4];
    };
    const Palette palettes[] = {
        {{{0.24f, 0.29f, 0.16f, 1}, {0.36f, 0.4f, 0.22f, 1}, {0.45f, 0.36f, 0.22f, 1}, {0.12f, 0.12f, 0.08f, 1}}},  // woodland
        {{{0.76f, 0.65f, 0.46f, 1}, {0.64f, 0.52f, 0.35f, 1}, {0.85f, 0.76f, 0.58f, 1}, {0.48f, 0.38f, 0.26f, 1}}},  // desert
        {{{0.45f, 0.46f, 0.48f, 1}, {0.62f, 0.63f, 0.65f, 1}, {0.28f, 0.29f, 0.31f, 1}, {0.82f, 0.82f, 0.84f, 1}}},  // urban
        {{{0.92f, 0.93f, 0.95f, 1}, {0.75f, 0.78f, 0.82f, 1}, {0.55f, 0.58f, 0.62f, 1}, {0.98f, 0.98f, 1.0f, 1}}},    // snow
        {{{0.2f, 0.25f, 0.35f, 1}, {0.3f, 0.38f, 0.52f, 1}, {0.12f, 0.15f, 0.22f, 1}, {0.45f, 0.52f, 0.65f, 1}}},    // navy
    };
    const Palette& p = palettes[i % 5];
    // Has no value yet: the tiger and flecked branches return their own colour, and the others set
    // it before the thresholds below read it.
    float n;
    if (i >= 5 && i < 8) {
        // Digital: the same blotches on a coarse pixel grid.
        float q = 32;
        // Flooring to 1/32 gives one noise sample to each block of 8 by 8 pixels at size 256.
        n = Fbm(std::floor(u * q) / q, std::floor(v * q) / q, 3, 40 + i, 3);
    } else if (i == 8) {
        float stripe = std::sin((u * 10 + Fbm(u, v, 4, 8) * 4) * kPi);  // tiger
        return stripe > 0.55f ? Color{0.1f, 0.08f, 0.05f, 1} : Color{0.85f, 0.45f, 0.1f, 1};
    } else if (i == 9) {
        float id = 0;
        Cells(u, v, 7, 91, &id);  // flecked
        // Just the id is used here, not the distance. An id of exactly 1 gives 4, and the % 4
        // brings it back to entry 0.
        return p.c[static_cast<int>(id * 4) % 4];
    } else {
        n = Fbm(u, v, 3, 40 + i, 4);
    }
    // Averaged noise gathers round 0.5, so the two middle bands are narrow; even steps of 0.25
    // would leave the outer two colours rare.
    int k = n < 0.38f ? 0 : n < 0.5f ? 1 : n < 0.62f ? 2 : 3;
    return p.c[k];
}

Color MetalColor(int i, float u, float v) {
    switch (i) {
        // Squeezing u to a twentieth stretches each noise cell twenty times along u, which turns
        // the grain into streaks.
        case 0: return Grey(0.72f + 0.2f * Fbm(u * 0.05f, v, 64, 3, 3));  // brushed steel
        case 1: {  // chrome: bright bands of a polished reflection
            float t = v + 0.05f * std::sin(u * 2 * kPi);
            return Grey(0.55f + 0.45f * std::pow(std::abs(std::sin(t * kPi * 2.5f)), 0.6f));
        }
        case 2: {  // carbon weave
            int cx = static_cast<int>(u * 32), cy = static_cast<int>(v * 32);
            bool along = (cx + cy) % 2 == 0;
            // Threads change direction from square to square. The sine darkens a thread at both
            // sides and lifts its middle, so it looks round: 0.22 at the edge, 0.57 on top.
            float f = along ? Fract(u * 32) : Fract(v * 32);
            return Grey(0.22f + 0.35f * std::sin(f * kPi));
        }
        case 3: {  // flake
            float s = Hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 4);
            return Grey(0.7f + (s > 0.9f ? 0.3f : 0.12f * s));
        }
        case 4: return Grey(0.6f + 0.35f * Cells(u, v, 12, 6));  // hammered
        case 5: {  // diamond plate
            float a = Fract(u * 12 + v * 12), b = Fract(u * 12 - v * 12);
            bool raised = std::abs(a - 0.5f) < 0.12f && static_cast<int>(u * 12 + v * 12) % 2 == 0;
            // u * 12 - v * 12 goes down to nearly -12, where a cast rounds towards zero and % may
            // give -1. Adding 100 keeps it positive, and as 100 is even the parity stays the same.
            bool raised2 = std::abs(b - 0.5f) < 0.12f && static_cast<int>(u * 12 - v * 12 + 100) % 2 == 1;
            return Grey(raised || raised2 ? 0.95f : 0.68f + 0.1f * Fbm(u, v, 16, 2, 2));
        }
        case 6: {  // anodised hex cells
            float id = 0;
            float d = Cells(u, v, 10, 31, &id);
            return Grey(d > 0.45f ? 0.55f : 0.75f + 0.2f * id);
        }
        // Adds up to 0.8 plus or minus 0.15, so the sheen stays within 0.65..0.95.
        case 7: return Grey(0.65f + 0.3f * std::sin((Fbm(u, v, 3, 12, 4) * 8) * kPi) * 0.5f + 0.15f);  // titanium swirl
        case 8: {  // gold leaf: patches of slightly different sheen
            float id = 0;
            Cells(u, v, 8, 17, &id);
            return {0.98f, 0.86f - 0.12f * id, 0.5f - 0.2f * id, 1};
        }
        default: return Grey(0.6f + 0.35f * (0.5f + 0.5f * std::sin((v * 20 + Fbm(u, v, 4, 5) * 6) * kPi)));  // damascus
    }
}

// Rim pattern: 1 metal, 0 gap (the tyre's dark inside shows through).
float RimPattern(int i, float u, float v) {
    float x = u - 0.5f, y = v - 0.5f;
    // r is 1 where the circle touches the square's sides and goes up to 1.41 in the corners. The
    // lip, hub and outside are settled first, so the patterns below see r between 0.18 and 0.86.
    float r = std::hypot(x, y) * 2, a = std::atan2(y, x);
    if (r > 0.98f) return 0.15f;
    if (r > 0.86f) return 1;  // outer lip
    if (r < 0.18f) return r < 0.08f ? 0.6f : 1;  // hub and cap
    switch (i) {
        case 0: return std::cos(a * 5) > 0.35f - 0.2f * r ? 1 : 0;  // five spokes
        // The sine crosses zero ten times in a turn, one spoke at each crossing. The r term shifts
        // the crossings as r grows, which bends the spokes.
        case 1: return std::abs(std::sin(a * 5 + r * 1.5f)) < 0.25f ? 1 : 0;  // ten curved spokes
        case 2: {  // cross mesh
            return std::abs(std::sin(a * 8)) < 0.18f || std::abs(std::sin(r * 14)) < 0.2f ? 1.0f : 0.0f;
        }
        // With r at most 0.86 this stays above 0.53, so Rim, which splits metal from gap at 0.5,
        // paints the whole disc as metal.
        default: return 0.75f + 0.25f * std::cos(a * 12) * r;  // turbine disc
    }
}

// Samples the pattern at the same pixel centres and with the same top-down rows as Generate, so
// the normal map's edges fall on those Rim paints.
std::vector<float> RimHeight(int i, int size) {
    std::vector<float> h(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            h[static_cast<size_t>(y) * size + x] = RimPattern(i, (x + 0.5f) / size, 1 - (y + 0.5f) / size);
    return h;
}

int Wrap(int index, int count, const char* what) {
    if (index >= 0 && index < count) return index;
    Log::Warning(std::string("ProceduralTextures: ") + what + " index " + std::to_string(index) + " is outside 0.." +
                 std::to_string(count - 1) + "; wrapped");
    // The second % is for negatives, whose remainder is negative in C++: with a count of 10, -1
    // becomes 9 and 12 becomes 2.
    return ((index % count) + count) % count;
}

// The text goes into the cache key and the texture's name, so each style needs its own.
const char* StyleName(DecalStyle s) {
    return s == DecalStyle::Plain ? "Plain" : s == DecalStyle::Colorful ? "Colorful" : "Camaflog";
}
}  // namespace

std::shared_ptr<Texture> Generate(const std::string& name, int size, const std::function<Color(float, float)>& fn) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = t->height = size;
    t->pixels.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampled at pixel centres, so u and v stay strictly between 0 and 1 and a cast such
            // as u * 16 can't reach 16. Row 0 is the top, where v is near 1.
            Color c = fn((x + 0.5f) / size, 1 - (y + 0.5f) / size);
            size_t i = (static_cast<size_t>(y) * size + x) * 4;
            // Adding 0.5 before the cast rounds to the nearest step: 0.5 is stored as 128.
            t->pixels[i] = static_cast<unsigned char>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            t->pixels[i + 1] = static_cast<unsigned char>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            t->pixels[i + 2] = static_cast<unsigned char>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            t->pixels[i + 3] = static_cast<unsigned char>(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f);
        }
    return t;
}

std::shared_ptr<Texture> Decal(DecalStyle style, int index, bool mirroredOnLeft) {
    index = Wrap(index, kDecalsPerStyle, "decal");
    const std::string name = std::string("Decal_") + StyleName(style) + "_" + std::to_string(index);
    if (!mirroredOnLeft) {
        // The same pixels, repeated mirrored: the left door's 1..2 reads back to front.
        return Cached(name + "_Reading", [&] {
            auto t = std::make_shared<Texture>(*Decal(style, index, true));
            t->name = name + "_Reading";
            // The copied texture may already hold a GPU handle. Clearing it here keeps the two
            // from sharing one, as this copy sets a wrap mode of its own.
            t->gpuHandle = 0;
            t->wrap = Texture::Wrap::Mirror;
            return t;
        });
    }
    // The captures by reference hold because Cached runs the maker before it returns and stores
    // the texture, not the lambda.
    return Cached(name, [&] {
        return Generate(name, kSize, [&](float u, float v) {
            switch (style) {
                case DecalStyle::Plain: return PlainDecal(index, u, v);
                case DecalStyle::Colorful: return ColorfulDecal(index, u, v);
                default: return CamoDecal(index, u, v);
            }
        });
    });
}

std::vector<std::shared_ptr<Texture>> Decals(DecalStyle style) {
    std::vector<std::shared_ptr<Texture>> out;
    for (int i = 0; i < kDecalsPerStyle; ++i) out.push_back(Decal(style, i));
    return out;
}

std::shared_ptr<Texture> Metallic(int index) {
    // Wrapped before the name is built, so an index out of range finds the same cache entry as the
    // one it wraps to.
    index = Wrap(index, kMetallicCount, "metallic texture");
    std::string name = "Metal_" + std::to_string(index);
    return Cached(name, [&] { return Generate(name, kSize, [&](float u, float v) { return MetalColor(index, u, v); }); });
}

std::vector<std::shared_ptr<Texture>> MetallicSet() {
    std::vector<std::shared_ptr<Texture>> out;
    for (int i = 0; i < kMetallicCount; ++i) out.push_back(Metallic(i));
    return out;
}

std::shared_ptr<Texture> Rim(int index) {
    index = Wrap(index, kRimCount, "rim");
    std::string name = "Rim_" + std::to_string(index);
    return Cached(name, [&] {
        auto t = Generate(name, kSize, [&](float u, float v) {
            float p = RimPattern(index, u, v);
            float shade = 0.75f + 0.25f * (v - 0.5f);  // a little top light
            // The pattern's 0.6 cap counts as metal, the 0.15 outside the tyre as dark. Full metal
            // runs from 0.8 at the bottom to 0.9 at the top; a gap is 0.06.
            return p > 0.5f ? Grey(0.55f + 0.4f * p * shade) : Grey(0.06f + 0.1f * p);
        });
        t->wrap = Texture::Wrap::Clamp;
        return t;
    });
}

std::shared_ptr<Texture> RimNormalMap(int index) {
    index = Wrap(index, kRimCount, "rim normal map");
    std::string name = "RimNormal_" + std::to_string(index);
    return Cached(name, [&] { return NormalMapFromHeight(RimHeight(index, kSize), kSize, kSize, 4.0f, name); });
}

std::shared_ptr<Texture> NormalMapFromHeight(const std::vector<float>& h, int w, int hp, float strength,
                                            const std::string& name) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->normalMap = true;
    t->width = w;
    t->height = hp;
    // Blue and alpha start at 255. The fallback below therefore sets just red and green to 128 to
    // get a normal pointing straight out.
    t->pixels.assign(static_cast<size_t>(w) * hp * 4, 255);
    if (w <= 0 || hp <= 0 || h.size() < static_cast<size_t>(w) * hp) {
        Log::Warning("ProceduralTextures: height field of " + name + " is smaller than its size; flat normals");
        for (size_t i = 0; i + 3 < t->pixels.size(); i += 4) t->pixels[i] = t->pixels[i + 1] = 128;
        return t;
    }
    // Neighbours wrap round the edges, so the normals tile when the heights do. Adding the size
    // once is enough, as the loops step at most one pixel outside.
    auto at = [&](int x, int y) { return h[static_cast<size_t>((y + hp) % hp) * w + (x + w) % w]; };
    for (int y = 0; y < hp; ++y)
        for (int x = 0; x < w; ++x) {
            // Sobel slopes; rows run downwards, so v (up) is -y.
            float dx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                       (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
            float dy = (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1)) -
                       (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1));
            // The Sobel weights add up to 4 on each side over a distance of two pixels, so
            // dividing by 8 gives the height change per pixel. A ramp rising 0.1 per pixel along x
            // with strength 4 gives (-0.4, 0, 1), stored as 80, 128, 246.
            Vector3 n = glm::normalize(Vector3(-dx * strength / 8, -dy * strength / 8, 1));
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            t->pixels[i] = static_cast<unsigned char>((n.x * 0.5f + 0.5f) * 255 + 0.5f);
            t->pixels[i + 1] = static_cast<unsigned char>((n.y * 0.5f + 0.5f) * 255 + 0.5f);
            t->pixels[i + 2] = static_cast<unsigned char>((n.z * 0.5f + 0.5f) * 255 + 0.5f);
        }
    return t;
}

std::shared_ptr<Texture> SurfaceNormalMap(int kind) {
    kind = Wrap(kind, 3, "surface normal map");
    std::string name = "SurfaceNormal_" + std::to_string(kind);
    return Cached(name, [&] {
        std::vector<float> h(static_cast<size_t>(kSize) * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                float u = (x + 0.5f) / kSize, v = 1 - (y + 0.5f) / kSize;
                float val = kind == 0   ? Fbm(u, v, 16, 3, 3)
                            : kind == 1 ? Fbm(u * 0.02f, v, 128, 5, 2)
                                        : ((static_cast<int>(u * 8) + static_cast<int>(v * 16)) % 2 ? 1.0f : 0.0f);
                h[static_cast<size_t>(y) * kSize + x] = val;
            }
        // The blocks of kind 2 jump from 0 to 1 in one pixel: at strength 2 that is a slope of 4 *
        // 2 / 8 = 1, or 45 degrees. The noise kinds change gently and take 6.
        return NormalMapFromHeight(h, kSize, kSize, kind == 2 ? 2.0f : 6.0f, name);
    });
}

std::shared_ptr<Texture> BodyPlain() {
    return Cached("BodyPlain", [] {
        return Generate("BodyPlain", 64, [](float u, float v) { return Grey(0.96f + 0.04f * Fbm(u, v, 8, 1, 2)); });
    });
}

namespace {
// Shared by Asphalt and AsphaltSurface, so the road with the line and the one without have the
// same grain.
Color AsphaltGrain(float u, float v) {
    float n = Fbm(u, v, 32, 11, 3);
    float speck = Hash(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 2) > 0.93f ? 0.08f : 0;
    return Grey(0.2f + 0.12f * n + speck);
}
}  // namespace

std::shared_ptr<Texture> Asphalt() {
    return Cached("Asphalt", [] {
        return Generate("Asphalt", kSize, [](float u, float v) {
            // Two dashes to a tile, each 0.3 long with a gap of 0.2, so the dashing carries on
            // evenly from tile to tile.
            float line = (std::abs(u - 0.5f) < 0.015f && Fract(v * 2) < 0.6f) ? 1 : 0;  // dashed centre line
            return Mix(AsphaltGrain(u, v), Color{0.95f, 0.85f, 0.3f, 1}, line);
        });
    });
}

std::shared_ptr<Texture> AsphaltSurface() {
    return Cached("AsphaltSurface", [] { return Generate("AsphaltSurface", kSize, AsphaltGrain); });
}

std::shared_ptr<Texture> Grass() {
    return Cached("Grass", [] {
        return Generate("Grass", kSize, [](float u, float v) {
            float n = Fbm(u, v, 16, 23, 4);
            return Color{0.2f + 0.12f * n, 0.42f + 0.2f * n, 0.14f + 0.06f * n, 1};
        });
    });
}

std::shared_ptr<Texture> Checker(Color a, Color b, int cells) {
    // A count of 0 or less becomes 1, which paints the whole texture in colour a.
    cells = std::max(cells, 1);
    char key[128];
    std::snprintf(key, sizeof key, "Checker_%.3f_%.3f_%.3f_%.3f_%.3f_%.3f_%d", a.r, a.g, a.b, b.r, b.g, b.b, cells);
    return Cached(key, [&] {
        return Generate(key, 64, [&](float u, float v) {
            return (static_cast<int>(u * cells) + static_cast<int>(v * cells)) % 2 ? b : a;
        });
    });
}

std::shared_ptr<Texture> GlowSpot() {
    return Cached("GlowSpot", [] {
        auto t = Generate("GlowSpot", 128, [](float u, float v) {
            // Stretched along the car: the pool under the sills.
            float d = std::hypot((u - 0.5f) * 2, (v - 0.5f) * 2);
            // Clamped before the power, since a negative base with a fractional exponent gives
            // NaN. The pool is fully opaque out to d = 0.15.
            float a = std::pow(std::clamp(1.15f - d, 0.0f, 1.0f), 1.2f);
            return Color{1, 1, 1, a};
        });
        t->wrap = Texture::Wrap::Clamp;
        return t;
    });
}

std::shared_ptr<Texture> Scratches() {
    return Cached("Scratches", [] {
        // Hides the file's kSize of 256 within this function: the stroke lengths and pixel
        // positions below are all for 128.
        constexpr int kSize = 128;
        // Scuffs first: dull paint, thickest in the middle.
        auto t = Generate("Scratches", kSize, [](float u, float v) {
            const float d = std::hypot((u - 0.5f) * 2, (v - 0.5f) * 2);
            const float grain = Hash(static_cast<int>(u * 24), static_cast<int>(v * 24), 77);
            const float a = std::clamp((0.9f - d) * 1.4f, 0.0f, 1.0f) * (0.35f + 0.35f * grain);
            return Color{0.42f, 0.42f, 0.43f, a};
        });
        // Then the scratches: thin bright strokes, a few degrees off u.
        uint32_t seed = 2027;
        // The seed is fixed, so the scratches come out the same on each run. The top 24 bits over
        // 2^24 give 0 up to, but not including, 1. Adding, dropping or reordering a call changes
        // the strokes drawn after it.
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int k = 0; k < 60; ++k) {
            const float cx = 0.2f + 0.6f * next(), cy = 0.2f + 0.6f * next();
            const float angle = (next() - 0.5f) * 0.6f, half = 0.08f + 0.22f * next();
            const float grey = 0.8f + 0.18f * next(), strength = 0.7f + 0.3f * next();
            // About 1.5 samples per pixel of length, so a stroke has no holes. The shortest half
            // length, 0.08, still gives 30 steps, so the division by steps below can't be by zero.
            const int steps = static_cast<int>(half * 2 * kSize * 1.5f);
            for (int i = 0; i <= steps; ++i) {
                const float s = -half + 2 * half * static_cast<float>(i) / static_cast<float>(steps);
                const float u = cx + std::cos(angle) * s, v = cy + std::sin(angle) * s;
                const float d = std::hypot((u - 0.5f) * 2, (v - 0.5f) * 2);
                // Each stroke thins out at its ends and fades at the disc's edge.
                const float a = strength * std::clamp(1.0f - std::abs(s) / half, 0.0f, 1.0f) * 1.6f *
                                std::clamp(0.95f - d, 0.0f, 1.0f) * 1.4f;
                const int x = static_cast<int>(u * kSize), y = static_cast<int>((1 - v) * kSize);
                // Skipping the outermost ring keeps the index in range and leaves the edge pixels
                // clear, which Clamp then repeats outwards.
                if (x < 1 || y < 1 || x >= kSize - 1 || y >= kSize - 1 || a <= 0) continue;
                unsigned char* px = &t->pixels[(static_cast<size_t>(y) * kSize + x) * 4];
                const float over = std::min(a, 1.0f), under = px[3] / 255.0f;
                // Paints the stroke over what is there, with colours not premultiplied, hence the
                // division by out. A cover of 0.5 over an alpha of 0.4 gives 0.5 + 0.4 * 0.5 =
                // 0.7. out can't be zero, as a is above zero here.
                const float out = over + under * (1 - over);
                for (int c = 0; c < 3; ++c)
                    px[c] = static_cast<unsigned char>((grey * over * 255 + px[c] * under * (1 - over)) / out + 0.5f);
                px[3] = static_cast<unsigned char>(std::min(out, 1.0f) * 255 + 0.5f);
            }
        }
        t->wrap = Texture::Wrap::Clamp;
        return t;
    });
}

namespace {
// 0 in the middle of a lens's box, 1 on its edge: a rounded square, so
// round lamps and long strips both keep a bezel all round.
float LensEdge(float u, float v) {
    const float x = std::abs(u - 0.5f) * 2, y = std::abs(v - 0.5f) * 2;
    // The fourth powers make the outline nearly square: the middle of a side gives 1, the very
    // corner 1.19, so corners lie outside the edge and take the bezel's colour.
    return std::pow(std::pow(x, 4.0f) + std::pow(y, 4.0f), 0.25f);
}
}  // namespace

namespace {
// A lamp's lens: the bezel's colour at the edge, the reflector's inside it,
// the lit middle's in the centre; each blend ends at its edge value and
// spreads over its width.
struct LensLook {
    Color bezel, reflector, core;
    float reflectorEdge, reflectorWidth, coreEdge, coreWidth;
};

std::shared_ptr<Texture> Lens(const char* name, const LensLook& k) {
    // The look is not part of the key, so each look needs a name of its own.
    return Cached(name, [name, k] {
        auto t = Generate(name, 64, [k](float u, float v) {
            const float e = LensEdge(u, v);
            // For the headlamp, e from 0.97 outwards is pure bezel and the reflector is full by
            // 0.85. The core then starts at 0.8 and is full by 0.5.
            Color c = Mix(k.bezel, k.reflector, (k.reflectorEdge - e) / k.reflectorWidth);
            return Mix(c, k.core, (k.coreEdge - e) / k.coreWidth);
        });
        t->wrap = Texture::Wrap::Clamp;
        return t;
    });
}
}  // namespace

// Chrome bezel, a cooler reflector, the white-hot middle.
std::shared_ptr<Texture> HeadlampLens() {
    return Lens("HeadlampLens", {{0.62f, 0.64f, 0.68f, 1}, {0.86f, 0.9f, 0.97f, 1}, {1, 0.98f, 0.92f, 1}, 0.97f, 0.12f, 0.8f, 0.3f});
}

// A lit lamp's middle burns towards orange-white.
std::shared_ptr<Texture> TaillampLens() {
    return Lens("TaillampLens", {{0.35f, 0.02f, 0.02f, 1}, {0.86f, 0.06f, 0.04f, 1}, {1, 0.42f, 0.3f, 1}, 0.97f, 0.14f, 0.62f, 0.45f});
}

std::shared_ptr<Texture> LampHalos() {
    return Cached("LampHalos", [] {
        auto t = Generate("LampHalos", 128, [](float u, float v) {
            const bool tail = u >= 0.5f;
            // Each half has its own centre and runs -1..1 both ways: the left half holds the
            // headlamp's halo, the right half the taillamp's. Alpha falls to zero at d = 1, so
            // neither shows along the border they share.
            const float x = (u - (tail ? 0.75f : 0.25f)) * 4, y = (v - 0.5f) * 2;
            const float d = std::min(1.0f, std::hypot(x, y));
            // A wide soft skirt and a tighter bright one: light in a little haze.
            const float a = std::min(1.0f, 0.75f * std::pow(1 - d, 2.0f) + 0.6f * std::pow(std::max(0.0f, 1 - d * 1.8f), 2.0f));
            const Color c = tail ? Color{1, 0.14f, 0.07f, a} : Color{1, 0.94f, 0.8f, a};
            return c;
        });
        t->wrap = Texture::Wrap::Clamp;
        return t;
    });
}

std::shared_ptr<Texture> Arrows() {
    return Cached("Arrows", [] {
        return Generate("Arrows", 128, [](float u, float v) {
            // 0.4 off the middle line the same phase comes 0.24 earlier in u, so the arrows point
            // towards larger u. u * 2 makes two to a tile and joins up at the repeat.
            float chevron = Fract(u * 2 + std::abs(v - 0.5f) * 1.2f);
            float on = chevron > 0.55f && chevron < 0.85f && std::abs(v - 0.5f) < 0.4f ? 1.0f : 0.0f;
            return Mix(Color{0.1f, 0.1f, 0.12f, 1}, Color{1.0f, 0.75f, 0.1f, 1}, on);
        });
    });
}

}  // namespace ProceduralTextures
