#pragma once
// The UI's fonts: DejaVu Sans (regular and bold) rasterised by stb_truetype
// into one glyph atlas per pixel size. The atlas is a Texture (white, with
// coverage in alpha), so the UI batch draws text and images alike.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class Texture;

struct GlyphQuad {
    // Pixel rectangle relative to the pen (y grows downwards) and atlas UVs.
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float advance;
};

class FontAtlas {
public:
    int pixelSize = 0;
    float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
    std::shared_ptr<Texture> texture;
    float lineHeight() const { return ascent - descent + lineGap; }
    // Glyph of a code point ('?' for ones the atlas lacks).
    const GlyphQuad& Glyph(unsigned codepoint) const;
    // Whether the atlas holds the code point's own glyph.
    bool Has(unsigned codepoint) const;
    float Kerning(unsigned a, unsigned b) const;
    float Measure(const std::string& utf8) const;

private:
    friend class Font;
    std::map<unsigned, GlyphQuad> m_glyphs;
    GlyphQuad m_fallback{};
    const void* m_fontInfo = nullptr;
    float m_scale = 1;
};

class Font {
public:
    // The game's font; nullptr (logged once) when the file cannot be read.
    static Font* Get(bool bold);
    // Font directory: $TARMAC_FONT_DIR, else the build's configured folder.
    static std::string Directory();
    // Loads a TrueType file; nullptr and a logged error when it is not one.
    static std::unique_ptr<Font> Load(const std::string& path);
    ~Font();

    // Atlas for a pixel size (clamped to 6..160), built on first use.
    const FontAtlas& Atlas(int pixelSize);
    const std::string& path() const { return m_path; }

private:
    Font() = default;
    std::string m_path;
    std::vector<unsigned char> m_data;
    std::unique_ptr<unsigned char[]> m_info;  // stbtt_fontinfo
    std::map<int, std::unique_ptr<FontAtlas>> m_atlases;
};

// Splits UTF-8 into code points (bad bytes become U+FFFD).
std::vector<unsigned> DecodeUtf8(const std::string& s);
