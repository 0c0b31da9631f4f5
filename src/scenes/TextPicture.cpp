/*
 * Draws words into RGBA textures on the CPU and registers them as sprites under a name. Stamp
 * turns glyphs of the font atlas into a coverage map, one float per pixel, Grown thickens such a
 * map, and Paint lays a colour through it onto the texture made by Picture. The maps and the
 * texture must have the same width and height, because Paint uses one index for both.
 * RegisterTextSprite paints a single layer, while RegisterTitleSprite stacks several from back to
 * front. Both return without registering a sprite if the font, its glyph pixels or the text is
 * missing.
 */
#include "scenes/TextPicture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Render.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprites.h"

namespace {
unsigned char Byte(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The coverage (0..1) of a line of text on a w x h picture, its pen
// starting at `pen` on `baseline`, leant forward by `slant` (x moved by
// slant per pixel above the baseline).
void Stamp(const FontAtlas& atlas, const std::string& text, float pen, float baseline, float slant, int w, int h,
           std::vector<float>& cover) {
    const Texture* glyphs = atlas.texture.get();
    unsigned prev = 0;
    for (unsigned cp : DecodeUtf8(text)) {
        // Kerning belongs to a pair, so the first character has none.
        if (prev) pen += atlas.Kerning(prev, cp);
        prev = cp;
        const GlyphQuad& g = atlas.Glyph(cp);
        const int x0 = static_cast<int>(std::floor(pen + g.x0)), y0 = static_cast<int>(std::floor(baseline + g.y0));
        const int gw = static_cast<int>(std::ceil(g.x1 - g.x0)), gh = static_cast<int>(std::ceil(g.y1 - g.y0));
        for (int yy = 0; yy < gh; ++yy) {
            const int ty = y0 + yy;
            // Worked out per row: with a slant of 0.2, a row 30 pixels above the baseline moves 6
            // to the right, and rows below the baseline move left.
            const int lean = static_cast<int>(std::lround(slant * (baseline - static_cast<float>(ty))));
            for (int xx = 0; xx < gw; ++xx) {
                const int tx = x0 + xx + lean;
                // Whatever falls outside the picture is cut off, so text that is too wide loses
                // its ends.
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                // Nearest texel of the glyph in the atlas (which may be oversampled).
                const float u = g.u0 + (xx + 0.5f) / static_cast<float>(gw) * (g.u1 - g.u0);
                const float v = g.v0 + (yy + 0.5f) / static_cast<float>(gh) * (g.v1 - g.v0);
                const int ax = std::clamp(static_cast<int>(u * glyphs->width), 0, glyphs->width - 1);
                // Atlas UVs count v upwards from the last pixel row.
                const int ay = std::clamp(static_cast<int>((1.0f - v) * glyphs->height), 0, glyphs->height - 1);
                float& c = cover[static_cast<size_t>(ty) * w + tx];
                // The atlas keeps its coverage in the alpha channel. Taking the larger value lets
                // neighbouring glyph boxes overlap, from kerning or slant, without the empty part
                // of one wiping out the other.
                c = std::max(c, glyphs->pixels[(static_cast<size_t>(ay) * glyphs->width + ax) * 4 + 3] / 255.0f);
            }
        }
        pen += g.advance;
    }
}

// Paints `ink` over the picture where `cover` says, as a layer over what
// is there.
void Paint(Texture& tex, const std::vector<float>& cover, const std::function<Color(int x, int y)>& ink) {
    for (int y = 0; y < tex.height; ++y)
        for (int x = 0; x < tex.width; ++x) {
            const size_t i = static_cast<size_t>(y) * tex.width + x;
            const Color c = ink(x, y);
            const float k = cover[i] * c.a;
            // Besides saving work, this keeps the division by `out` below from being by zero,
            // since `out` is at least k.
            if (k <= 0) continue;
            unsigned char* px = &tex.pixels[i * 4];
            // Pixels hold plain colour, not colour multiplied by alpha, so both layers are
            // weighted by their alpha and the sum is divided by the new one. Ink at k = 0.5 over a
            // clear pixel keeps its full colour and gets alpha 128.
            const float a = px[3] / 255.0f, out = k + a * (1 - k);
            const float over[3] = {c.r, c.g, c.b};
            for (int ch = 0; ch < 3; ++ch) px[ch] = Byte((over[ch] * k + px[ch] / 255.0f * a * (1 - k)) / out);
            px[3] = Byte(out);
        }
}

std::shared_ptr<Texture> Picture(const std::string& name, int w, int h, Color bg) {
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->width = w;
    tex->height = h;
    tex->pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t p = 0; p < tex->pixels.size(); p += 4) {
        tex->pixels[p] = Byte(bg.r);
        tex->pixels[p + 1] = Byte(bg.g);
        tex->pixels[p + 2] = Byte(bg.b);
        tex->pixels[p + 3] = Byte(bg.a);
    }
    return tex;
}

// The coverage grown by `r` pixels all round (a rim).
std::vector<float> Grown(const std::vector<float>& cover, int w, int h, int r) {
    // The largest value nearby is found in two passes, along the rows and then down the columns.
    // For r = 2 that is 10 reads per pixel instead of 25.
    std::vector<float> across(cover.size(), 0), out(cover.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int d = -r; d <= r; ++d)
                if (x + d >= 0 && x + d < w) m = std::max(m, cover[static_cast<size_t>(y) * w + x + d]);
            across[static_cast<size_t>(y) * w + x] = m;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int d = -r; d <= r; ++d) {
                const int yy = y + d;
                // A round rim: the reach across shrinks away from the middle row.
                if (yy < 0 || yy >= h || d * d > r * r) continue;
                m = std::max(m, across[static_cast<size_t>(yy) * w + x]);
            }
            out[static_cast<size_t>(y) * w + x] = m;
        }
    return out;
}
}  // namespace


void RegisterTextSprite(const std::string& name, const std::string& text, Color ink, const TextPictureStyle& style) {
    Font* font = Font::Get(true);
    if (!font || text.empty()) return;
    const int pad = 6;
    int pixelSize = std::max(style.pixelSize, 8);
    const FontAtlas* atlas = &font->Atlas(pixelSize);
    if (style.width > 0) {
        const float room = static_cast<float>(style.width) * 0.92f;  // a margin on either side
        const float wide = atlas->Measure(text);
        if (wide > room && room > 0) {
            // Scaled by the ratio and rounded down: for a width of 200 the room is 184, so text
            // 368 wide at size 48 drops to 24. Size 8 is the floor, and text still too wide there
            // is cut at the picture's edges.
            pixelSize = std::max(8, static_cast<int>(std::floor(pixelSize * room / wide)));
            atlas = &font->Atlas(pixelSize);
        }
    }
    const Texture* glyphs = atlas->texture.get();
    if (!glyphs || glyphs->pixels.empty()) return;
    // Measured again, because the atlas may have been swapped for a smaller one above.
    const float textW = atlas->Measure(text), textH = atlas->lineHeight();
    const int w = style.width > 0 ? style.width : static_cast<int>(std::ceil(textW)) + 2 * pad;
    const int h = style.height > 0 ? style.height : static_cast<int>(std::ceil(textH)) + 2 * pad;
    auto tex = Picture(name, w, h, style.background);
    std::vector<float> cover(static_cast<size_t>(w) * h, 0);
    // Centres the line's box, then goes down by the ascent, as Stamp wants the baseline and not
    // the top.
    Stamp(*atlas, text, std::floor((static_cast<float>(w) - textW) / 2),
          std::floor((static_cast<float>(h) - textH) / 2) + atlas->ascent, 0, w, h, cover);
    // The ink's own alpha is not used: the letters are painted at full strength over the
    // background.
    Paint(*tex, cover, [ink](int, int) { return Color(ink.r, ink.g, ink.b, 1); });
    Sprites::Register(name, std::move(tex));
}

void RegisterTitleSprite(const std::string& name, const std::string& text, const TitlePictureStyle& style) {
    Font* font = Font::Get(true);
    if (!font || text.empty()) return;
    const FontAtlas& atlas = font->Atlas(style.pixelSize);
    if (!atlas.texture || atlas.texture->pixels.empty()) return;
    const float textW = atlas.Measure(text), capH = atlas.ascent * 0.75f;
    // Trim grows with the letters: size 96 gives rim 4, drop 6, stripe 13 and gap 6. The lower
    // limits keep it visible at small sizes.
    const int rim = std::max(1, style.pixelSize / 24), drop = std::max(2, style.pixelSize / 16);
    const int stripeH = std::max(4, style.pixelSize / 7), stripeGap = std::max(3, style.pixelSize / 14);
    const float lean = style.slant * atlas.ascent;
    // The shadow is moved by `drop` and then grown by `rim`, so it reaches rim + drop beyond the
    // shape; 4 pixels are spare.
    const int pad = rim + drop + 4;
    const int w = static_cast<int>(std::ceil(textW + lean)) + 2 * pad;
    const int h = static_cast<int>(std::ceil(atlas.ascent)) + stripeGap + stripeH + 2 * pad;
    const float baseline = pad + atlas.ascent, left = static_cast<float>(pad);
    auto tex = Picture(name, w, h, Color(0, 0, 0, 0));

    std::vector<float> letters(static_cast<size_t>(w) * h, 0);
    // Taking off the first glyph's own offset makes its box start at `left`, in line with the
    // road's end.
    Stamp(atlas, text, left - atlas.Glyph(DecodeUtf8(text).front()).x0, baseline, style.slant, w, h, letters);
    // The road under the word: a band as wide as the word, leant with it,
    // its centre line dashed.
    std::vector<float> band(letters.size(), 0), dashes(letters.size(), 0);
    const int bandTop = static_cast<int>(baseline) + stripeGap, dashH = std::max(1, stripeH / 4);
    const float dash = style.pixelSize * 0.45f;
    for (int y = bandTop; y < bandTop + stripeH && y < h; ++y) {
        const float shift = style.slant * (baseline - static_cast<float>(y));
        for (int x = 0; x < w; ++x) {
            // The distance along the road with the lean taken out, so its ends and its dashes
            // slant like the letters.
            const float along = static_cast<float>(x) - left - shift;
            if (along < 0 || along > textW) continue;
            band[static_cast<size_t>(y) * w + x] = 1;
            const bool mid = std::abs(y - (bandTop + stripeH / 2)) <= dashH / 2;
            // At size 96 a dash and its gap take 43.2 pixels, of which the first 55 percent, about
            // 23.8, are painted.
            if (mid && std::fmod(along, dash) < dash * 0.55f) dashes[static_cast<size_t>(y) * w + x] = 1;
        }
    }
    // Letters and road are joined first, so that they share one rim and one shadow.
    std::vector<float> shape(letters.size());
    for (size_t i = 0; i < shape.size(); ++i) shape[i] = std::max(letters[i], band[i]);
    std::vector<float> shadow(shape.size(), 0);
    // Starting at `drop` keeps the index into `shape` from going negative; the rows and columns
    // skipped stay empty.
    for (int y = drop; y < h; ++y)
        for (int x = drop; x < w; ++x) shadow[static_cast<size_t>(y) * w + x] = shape[static_cast<size_t>(y - drop) * w + x - drop];
    // From here the order of the Paint calls is the stacking order: shadow, rim, letters, road,
    // dashes. Moving one changes what it covers.
    Paint(*tex, Grown(shadow, w, h, rim), [&](int, int) { return style.shadow; });
    Paint(*tex, Grown(shape, w, h, rim), [&](int, int) { return style.rim; });
    const float top = baseline - capH;
    Paint(*tex, letters, [&](int, int y) {
        // 0 at the top of the capitals, taken as three quarters of the ascent, and 1 at the
        // baseline. Rows beyond either end keep that end's colour.
        const float t = std::clamp((static_cast<float>(y) - top) / capH, 0.0f, 1.0f);
        const Color& a = style.inkTop;
        const Color& b = style.inkBottom;
        return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
    });
    Paint(*tex, band, [&](int, int) { return style.road; });
    Paint(*tex, dashes, [&](int, int) { return style.line; });
    Sprites::Register(name, std::move(tex));
}
