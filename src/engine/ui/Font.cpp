/*
 * Loads TrueType fonts and turns them into glyph textures with the numbers needed to place and
 * measure text. Font::Get loads the regular and the bold face on first request through Load, which
 * checks the file before stb_truetype parses it. Atlas then packs the wanted characters for one
 * pixel size and keeps the result for later calls. A FontAtlas looks up glyphs, kerning and widths
 * in pixels of that size; it points into its Font's data, so it must not outlive the Font.
 */
#include "engine/ui/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/render/Render.h"

#ifndef TARMAC_FONT_DIR
#define TARMAC_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace {
// What every atlas holds: Latin-1 with Latin Extended-A (the letters of
// European languages), Cyrillic, and the few symbols the game's texts use.
constexpr unsigned kRanges[][2] = {{0x20, 0x7E}, {0xA0, 0x17F}, {0x400, 0x4FF}};
constexpr unsigned kExtra[] = {0x2022, 0x2026, 0x2013, 0x2014, 0x2190, 0x2192, 0x2191, 0x2193,
                               0x20AC, 0x2605, 0x2713, 0xFFFD};

const stbtt_fontinfo* Info(const void* p) { return static_cast<const stbtt_fontinfo*>(p); }
}  // namespace

// Decodes by the lead byte, which gives the number of continuation bytes, each adding six bits. E2
// 82 AC starts as 2, becomes 0x82, then 0x20AC. Malformed input yields U+FFFD instead of stopping.
std::vector<unsigned> DecodeUtf8(const std::string& s) {
    std::vector<unsigned> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        unsigned cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            // The length test comes first, so a sequence cut off by the end of the string is not
            // read past it.
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so the bytes after it are looked at again. A lone E2 82
            // gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool FontAtlas::Has(unsigned cp) const { return m_glyphs.count(cp) != 0; }

// A character missing from the atlas is drawn as '?', and as m_fallback when the font lacks that
// too, so the reference can be used without a check.
const GlyphQuad& FontAtlas::Glyph(unsigned cp) const {
    auto it = m_glyphs.find(cp);
    if (it != m_glyphs.end()) return it->second;
    it = m_glyphs.find('?');
    return it != m_glyphs.end() ? it->second : m_fallback;
}

float FontAtlas::Kerning(unsigned a, unsigned b) const {
    if (!m_fontInfo) return 0;
    // stb returns the kerning in font units; m_scale turns it into pixels of this atlas.
    return m_scale * static_cast<float>(stbtt_GetCodepointKernAdvance(Info(m_fontInfo), static_cast<int>(a),
                                                                      static_cast<int>(b)));
}

float FontAtlas::Measure(const std::string& utf8) const {
    float w = 0;
    unsigned prev = 0;
    for (unsigned cp : DecodeUtf8(utf8)) {
        // Zero means there is no previous character yet, so kerning is added between pairs only. A
        // newline gets no special treatment: it is measured like other characters.
        if (prev) w += Kerning(prev, cp);
        w += Glyph(cp).advance;
        prev = cp;
    }
    return w;
}

std::string Font::Directory() {
    const char* env = std::getenv("TARMAC_FONT_DIR");
    // An environment variable that is set but empty counts as unset.
    return env && *env ? env : TARMAC_FONT_DIR;
}

Font* Font::Get(bool bold) {
    static std::unique_ptr<Font> fonts[2];
    static bool tried[2] = {false, false};
    int i = bold ? 1 : 0;
    if (!tried[i]) {
        // Set before loading, so a missing font is tried and logged once and not on every call.
        // Later calls return the same null, which callers must expect.
        tried[i] = true;
        fonts[i] = Load(Directory() + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf"));
        // Bold falls back to the regular file, loaded as a second Font with atlases of its own.
        if (!fonts[i] && bold) fonts[i] = Load(Directory() + "/DejaVuSans.ttf");
    }
    return fonts[i].get();
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::string bytes;
    std::string error;
    if (!FileUtil::ReadFile(path, bytes, &error, 16u << 20)) {
        Log::Error("Font: " + error + " (install fonts-dejavu-core or set TARMAC_FONT_DIR)");
        return nullptr;
    }
    // stb_truetype trusts its input; only hand it something that starts like a font.
    auto tag = [&](const char* t) { return bytes.size() >= 12 && bytes.compare(0, 4, t, 4) == 0; };
    // The first tag starts with a zero byte, so the comparison needs its explicit length of 4; as
    // a C string the tag would be empty.
    if (!(tag("\x00\x01\x00\x00") || tag("true") || tag("OTTO") || tag("ttcf"))) {
        Log::Error("Font: " + path + " is not a TrueType font");
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->m_path = path;
    // Must be filled before stbtt_InitFont and left alone afterwards, because the font info keeps
    // a pointer into these bytes.
    f->m_data.assign(bytes.begin(), bytes.end());
    f->m_info.reset(new unsigned char[sizeof(stbtt_fontinfo)]);
    auto* info = reinterpret_cast<stbtt_fontinfo*>(f->m_info.get());
    // Index 0 picks the first font when the file is a collection; a negative offset means there is
    // none.
    int offset = stbtt_GetFontOffsetForIndex(f->m_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info, f->m_data.data(), offset)) {
        Log::Error("Font: " + path + " is not a TrueType font");
        return nullptr;
    }
    return f;
}

Font::~Font() = default;

const FontAtlas& Font::Atlas(int pixelSize) {
    // Clamped before the lookup, so a request for 200 shares the atlas of 160. Callers that need
    // the real size read it from the atlas.
    pixelSize = std::clamp(pixelSize, 6, 160);
    auto it = m_atlases.find(pixelSize);
    if (it != m_atlases.end()) return *it->second;

    auto* info = reinterpret_cast<stbtt_fontinfo*>(m_info.get());
    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = pixelSize;
    atlas->m_fontInfo = info;
    atlas->m_scale = stbtt_ScaleForPixelHeight(info, static_cast<float>(pixelSize));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
    atlas->ascent = asc * atlas->m_scale;
    atlas->descent = desc * atlas->m_scale;
    atlas->lineGap = gap * atlas->m_scale;

    std::vector<int> cps;
    // Characters the font lacks are left out, so Glyph falls back to '?' for them instead of
    // finding the font's missing-glyph box.
    for (const auto& r : kRanges)
        for (unsigned c = r[0]; c <= r[1]; ++c)
            if (stbtt_FindGlyphIndex(info, static_cast<int>(c)) != 0) cps.push_back(static_cast<int>(c));
    for (unsigned c : kExtra)
        if (stbtt_FindGlyphIndex(info, static_cast<int>(c)) != 0) cps.push_back(static_cast<int>(c));

    // Small sizes get horizontal oversampling for crisper text.
    unsigned over = pixelSize <= 36 ? 2 : 1;
    int side = 256;
    std::vector<stbtt_packedchar> packed(cps.size());
    std::vector<unsigned char> alpha;
    // Tries a square texture, doubling its side from 256 until the glyphs fit or it reaches 4096.
    // The pixels are cleared for each try, since a failed one may have drawn some glyphs.
    for (;;) {
        alpha.assign(static_cast<size_t>(side) * side, 0);
        stbtt_pack_context pc;
        // The padding of 1 keeps a pixel between glyphs, so that filtering does not pull in a
        // neighbour's edge.
        if (!stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, over, 1);
        stbtt_pack_range range{};
        // A positive size means pixel height to stb, the same measure m_scale is computed from, so
        // glyphs and kerning agree.
        range.font_size = static_cast<float>(pixelSize);
        // packed[i] receives the box of cps[i]; the glyph loop below relies on both sharing one
        // index.
        range.array_of_unicode_codepoints = cps.data();
        range.num_chars = static_cast<int>(cps.size());
        range.chardata_for_range = packed.data();
        int ok = stbtt_PackFontRanges(&pc, m_data.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
        side *= 2;
    }

    auto tex = std::make_shared<Texture>();
    tex->name = "FontAtlas" + std::to_string(pixelSize);
    tex->width = tex->height = side;
    tex->wrap = Texture::Wrap::Clamp;
    tex->mipmaps = false;  // each size has its own atlas, drawn one to one
    tex->pixels.resize(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        // White everywhere with the coverage in alpha, so multiplying by a text colour gives
        // exactly that colour.
        tex->pixels[i * 4 + 0] = 255;
        tex->pixels[i * 4 + 1] = 255;
        tex->pixels[i * 4 + 2] = 255;
        tex->pixels[i * 4 + 3] = alpha[i];
    }
    atlas->texture = tex;

    // The atlas texture is uploaded with row 0 at the bottom (v up), so the
    // glyph's atlas row y maps to v = 1 - y / side.
    for (size_t i = 0; i < cps.size(); ++i) {
        stbtt_aligned_quad q;
        float px = 0, py = 0;
        // With the pen at 0, 0 the corners come out as offsets from the pen on the baseline, y
        // growing downwards. The final 0 keeps their fractions instead of rounding to whole
        // pixels.
        stbtt_GetPackedQuad(packed.data(), side, side, static_cast<int>(i), &px, &py, &q, 0);
        // With a side of 512, a glyph top at row 128 has t0 = 0.25 and so v = 0.75.
        GlyphQuad g{q.x0, q.y0, q.x1, q.y1, q.s0, 1.0f - q.t0, q.s1, 1.0f - q.t1, packed[i].xadvance};
        atlas->m_glyphs[static_cast<unsigned>(cps[i])] = g;
    }
    // Taken before the move empties the pointer. The atlas itself stays where it is on the heap,
    // so the reference holds when other sizes are added.
    auto& ref = *atlas;
    m_atlases[pixelSize] = std::move(atlas);
    return ref;
}
