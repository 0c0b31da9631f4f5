/*
 * Draws a line of text into an RGBA texture on the CPU and registers it as a sprite. The font size
 * is settled first, because the measurements, the picture size and the glyph pixels must all come
 * from the same atlas. The background is then filled and each glyph is copied over it from the
 * atlas, left to right. With no font, empty text or an atlas without pixels it returns before
 * registering.
 */
#include "scenes/TextPicture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/render/Render.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprites.h"

namespace {
// Clamps before scaling so the cast cannot overflow; adding 0.5 rounds to nearest, so 0.5 gives
// 128.
unsigned char Byte(float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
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
            // Scales the size by the overshoot and rounds down: 48 px text 230 wide in a 200 wide
            // picture has room for 184, giving 38. Very long text stops at 8 and is clipped by the
            // bounds test below.
            pixelSize = std::max(8, static_cast<int>(std::floor(pixelSize * room / wide)));
            atlas = &font->Atlas(pixelSize);
        }
    }
    const Texture* glyphs = atlas->texture.get();
    if (!glyphs || glyphs->pixels.empty()) return;
    const float textW = atlas->Measure(text), textH = atlas->lineHeight();
    const int w = style.width > 0 ? style.width : static_cast<int>(std::ceil(textW)) + 2 * pad;
    const int h = style.height > 0 ? style.height : static_cast<int>(std::ceil(textH)) + 2 * pad;
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->width = w;
    tex->height = h;
    tex->pixels.resize(static_cast<size_t>(w) * h * 4);
    const Color bg = style.background;
    for (size_t p = 0; p < tex->pixels.size(); p += 4) {
        tex->pixels[p] = Byte(bg.r);
        tex->pixels[p + 1] = Byte(bg.g);
        tex->pixels[p + 2] = Byte(bg.b);
        tex->pixels[p + 3] = Byte(bg.a);
    }
    float pen = std::floor((static_cast<float>(w) - textW) / 2);
    const float baseline = std::floor((static_cast<float>(h) - textH) / 2) + atlas->ascent;
    unsigned prev = 0;
    for (unsigned cp : DecodeUtf8(text)) {
        // Kerning belongs to a pair, so the first character, with prev still 0, has none.
        if (prev) pen += atlas->Kerning(prev, cp);
        prev = cp;
        const GlyphQuad& g = atlas->Glyph(cp);
        const int x0 = static_cast<int>(std::floor(pen + g.x0)), y0 = static_cast<int>(std::floor(baseline + g.y0));
        const int gw = static_cast<int>(std::ceil(g.x1 - g.x0)), gh = static_cast<int>(std::ceil(g.y1 - g.y0));
        for (int yy = 0; yy < gh; ++yy)
            for (int xx = 0; xx < gw; ++xx) {
                const int tx = x0 + xx, ty = y0 + yy;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                // Nearest texel of the glyph in the atlas (which may be oversampled).
                const float u = g.u0 + (xx + 0.5f) / static_cast<float>(gw) * (g.u1 - g.u0);
                const float v = g.v0 + (yy + 0.5f) / static_cast<float>(gh) * (g.v1 - g.v0);
                const int ax = std::clamp(static_cast<int>(u * glyphs->width), 0, glyphs->width - 1);
                // Atlas UVs count v upwards from the last pixel row.
                const int ay = std::clamp(static_cast<int>((1.0f - v) * glyphs->height), 0, glyphs->height - 1);
                const float cover = glyphs->pixels[(static_cast<size_t>(ay) * glyphs->width + ax) * 4 + 3] / 255.0f;
                if (cover <= 0) continue;
                // Ink over the background, by the glyph's coverage.
                unsigned char* px = &tex->pixels[(static_cast<size_t>(ty) * w + tx) * 4];
                // Dividing by the combined alpha keeps edges in the full ink colour on a clear
                // background: with cover 0.5 and a 0, out is 0.5 and the colour is ink * 0.5 /
                // 0.5. Since cover is above 0 here, out is never zero.
                const float a = px[3] / 255.0f, out = cover + a * (1 - cover);
                for (int c = 0; c < 3; ++c) {
                    const float under = px[c] / 255.0f, over = c == 0 ? ink.r : c == 1 ? ink.g : ink.b;
                    px[c] = Byte((over * cover + under * a * (1 - cover)) / out);
                }
                px[3] = Byte(out);
            }
        pen += g.advance;
    }
    Sprites::Register(name, std::move(tex));
}
