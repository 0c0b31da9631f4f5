/*
 * Turns a scene's canvases into a flat list of textured quads and fans in screen pixels. One
 * traversal, ForEachUIElement, serves both drawing and hit testing, so what is drawn last is also
 * what a click reaches first. Widgets are laid out in canvas units with y upwards, and Painter
 * converts them to pixels with y downwards; text is placed directly in pixels so that it can use
 * an atlas of the right size. Scenes get their draw source when a canvas is enabled, through
 * DrawCanvasesOf.
 */
#include "engine/ui/UIDraw.h"
#include "engine/ui/UINavigation.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprites.h"

// Lists the canvases that start a pass of their own. A canvas of order 10 inside one of order 0 is
// listed separately, and Walk leaves it out of the outer pass; with equal orders it is skipped
// here and Walk draws it with the outer one. The two tests must agree, or a nested canvas would be
// drawn twice or not at all.
std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene) {
    std::vector<Canvas*> out;
    for (auto* c : scene.FindObjectsOfType<Canvas>()) {
        GameObject* p = c->gameObject()->parent();
        Canvas* outer = p ? p->GetComponentInParent<Canvas>() : nullptr;
        // A nested canvas draws with its outer one, unless it sorts on its own
        // (a fader or a dialog placed inside a screen's canvas).
        if (outer && outer->sortingOrder == c->sortingOrder) continue;
        out.push_back(c);
    }
    // The stable sort keeps canvases of equal order in the order the scene returned them, so their
    // overlap does not change because of the sorting.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {
// Visits an object before its children and the children in list order, so a child covers its
// parent and a later sibling an earlier one. An inactive object ends its whole branch, while a
// disabled widget hides only itself.
void Walk(GameObject* o, Canvas* canvas, Vector2 size, float scale, const std::function<void(const UIElement&)>& fn) {
    if (!o->activeInHierarchy()) return;
    if (auto* own = o->GetComponent<Canvas>(); own && own != canvas && own->enabled() &&
                                              own->sortingOrder != canvas->sortingOrder)
        return;  // sorted on its own: its own pass
    if (auto* rt = o->GetComponent<RectTransform>()) {
        RectTransform::Rect r{};
        bool haveRect = false;
        for (auto& c : o->components()) {
            Component* comp = c.get();
            bool drawn = false;
            if (auto* g = dynamic_cast<Graphic*>(comp)) drawn = g->enabled();
            else if (auto* s = dynamic_cast<Slider*>(comp)) drawn = s->enabled() && s->drawDefaultLook;
            if (!drawn) continue;
            // The rect is worked out at the first drawn component and shared by the others, since
            // each layout climbs the parent chain.
            if (!haveRect) {
                r = rt->CanvasRect(size);
                haveRect = true;
            }
            fn({canvas, o, comp, r, scale});
        }
    }
    for (auto* child : o->children()) Walk(child, canvas, size, scale, fn);
}

Color Mul(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Dims a widget whose selectable is pressed or switched off.
Color StateTint(const GameObject* o, Color c, const UIDrawOptions& opt) {
    if (auto* sel = o->GetComponent<Selectable>()) {
        // Being switched off wins over being pressed. The Selectable must be on the same object as
        // the widget: a label on a child object is not tinted through its parent.
        if (!sel->interactable) return {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
        if (o == opt.pressed) return Mul(c, 0.78f);
    }
    return c;
}

// Draws shapes given in canvas units into the pixel list. The scale and screen height must belong
// to the canvas of the element being drawn, as canvases may scale differently.
struct Painter {
    UIDrawList& out;
    float screenH;
    float scale;
    Vector2 Px(float x, float y) const { return {x * scale, screenH - y * scale}; }

    // Canvas-unit rect (origin bottom-left) as a pixel quad, uv over [u0,u1]x[v0,v1].
    void Rect(float x, float y, float w, float h, Vector2 uvMin, Vector2 uvMax, const Color& c, const Texture* t) {
        // The quad goes from its top-left to its bottom-right pixel corner, so the V values are
        // swapped to match: the top edge takes uvMax.y.
        out.AddQuad(Px(x, y + h), Px(x + w, y), {uvMin.x, uvMax.y}, {uvMax.x, uvMin.y}, c, t);
    }

    void Sliced(const RectTransform::Rect& r, const Sprites::Entry& e, const Color& c) {
        const Texture* t = e.texture.get();
        float tw = static_cast<float>(std::max(t->width, 1)), th = static_cast<float>(std::max(t->height, 1));
        // The drawn border shrinks to half the rect so that opposite corners never overlap: a
        // border of 16 in a rect 20 wide becomes 10. The texture border below stays whole, so the
        // corners are scaled down, not cut.
        float b = std::min({e.border, r.w / 2, r.h / 2});
        float bu = e.border / tw, bv = e.border / th;
        if (b <= 0) {
            Rect(r.x, r.y, r.w, r.h, {0, 0}, {1, 1}, c, t);
            return;
        }
        // Four cut lines each way make nine patches: the corners keep the border size, the edges
        // stretch along one axis and the middle along both.
        float xs[4] = {r.x, r.x + b, r.x + r.w - b, r.x + r.w};
        float ys[4] = {r.y, r.y + b, r.y + r.h - b, r.y + r.h};
        float us[4] = {0, bu, 1 - bu, 1};
        float vs[4] = {0, bv, 1 - bv, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j], {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c, t);
    }

    void Radial(const RectTransform::Rect& r, float fill, const Color& c, const Texture* t) {
        // Clockwise from the top, like a countdown ring.
        const int steps = std::max(2, static_cast<int>(std::ceil(64 * fill)));
        std::vector<Vector2> pts{Px(r.x + r.w / 2, r.y + r.h / 2)};
        std::vector<Vector2> uvs{{0.5f, 0.5f}};
        for (int k = 0; k <= steps; ++k) {
            float a = fill * 6.2831853f * static_cast<float>(k) / static_cast<float>(steps);
            float dx = std::sin(a), dy = std::cos(a);
            // Dividing by the larger component pushes the circle point out to the edge of a
            // square. At 45 degrees both are 0.707, so u = v = 1, the top-right corner. The larger
            // one never falls below about 0.707, so there is no division by zero.
            float m = std::max(std::abs(dx), std::abs(dy));
            float u = 0.5f + 0.5f * dx / m, v = 0.5f + 0.5f * dy / m;
            pts.push_back(Px(r.x + u * r.w, r.y + v * r.h));
            uvs.push_back({u, v});
        }
        out.AddFan(pts, uvs, c, t);
    }
};

// Picks one way of drawing, the first that fits: filled, sliced, tiled, turned, proportional, then
// plain. A type whose needs are not met falls through to the later cases, so a sliced image with a
// directly set texture has no border to slice by and is drawn as a simple one.
void DrawImage(Painter& p, const Image& img, const RectTransform::Rect& r, Color c) {
    // Drawn first, so the shade lies under this image but over everything earlier, and it appears
    // even when the fill is zero. The square reaches 10000 units each way from the canvas origin
    // to cover the safe area margins too.
    if (img.dimBehind.a > 0) p.Rect(-1e4f, -1e4f, 2e4f, 2e4f, {0, 0}, {1, 1}, img.dimBehind, nullptr);
    const Texture* tex = img.texture;
    const Sprites::Entry* sprite = nullptr;
    // A texture set directly wins, and the sprite name is then not looked up.
    if (!tex && !img.sprite.empty()) {
        sprite = Sprites::Find(img.sprite);
        if (sprite) tex = sprite->texture.get();
    }
    if (img.type == Image::Type::Filled) {
        float f = img.fillAmount();
        if (f <= 0) return;
        switch (img.fillMethod) {
        // The UVs are cut by the same share as the rect, so a partial fill uncovers the picture
        // instead of squeezing it.
        case Image::FillMethod::Horizontal: p.Rect(r.x, r.y, r.w * f, r.h, {0, 0}, {f, 1}, c, tex); break;
        case Image::FillMethod::Vertical: p.Rect(r.x, r.y, r.w, r.h * f, {0, 0}, {1, f}, c, tex); break;
        case Image::FillMethod::Radial360:
            if (f >= 1) p.Rect(r.x, r.y, r.w, r.h, {0, 0}, {1, 1}, c, tex);
            else p.Radial(r, f, c, tex);
            break;
        }
        return;
    }
    if (img.type == Image::Type::Sliced && sprite) {
        p.Sliced(r, *sprite, c);
        return;
    }
    // Repeating needs UVs above 1, hence the wrap test: a rect 200 wide with a texture 64 wide
    // runs to u = 3.125.
    if (img.type == Image::Type::Tiled && tex && tex->width > 0 && tex->height > 0 &&
        tex->wrap == Texture::Wrap::Repeat) {
        // One texture pixel per canvas unit, repeated over the rect.
        p.Rect(r.x, r.y, r.w, r.h, {0, 0}, {r.w / tex->width, r.h / tex->height}, c, tex);
        return;
    }
    // Comes before the proportional case, so a turned image fills its rect even with
    // preserveAspect set.
    if (img.rotation != 0 || img.uvRotation != 0 || img.uvPivot.x != 0.5f || img.uvPivot.y != 0.5f) {
        const float a = img.rotation * 0.017453293f, b = img.uvRotation * 0.017453293f;
        const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        const Vector2 mid(r.x + r.w / 2, r.y + r.h / 2);
        std::vector<Vector2> pts, uvs;
        for (Vector2 k : {Vector2(-0.5f, -0.5f), Vector2(0.5f, -0.5f), Vector2(0.5f, 0.5f), Vector2(-0.5f, 0.5f)}) {
            // The position offset is scaled to the rect before it is turned, which keeps the
            // rect's shape. The UV offset is turned as a share of the texture around uvPivot, so
            // the two rotations are independent.
            const Vector2 d(k.x * r.w, k.y * r.h);
            pts.push_back(p.Px(mid.x + d.x * ca - d.y * sa, mid.y + d.x * sa + d.y * ca));
            uvs.push_back({img.uvPivot.x + k.x * cb - k.y * sb, img.uvPivot.y + k.x * sb + k.y * cb});
        }
        p.out.AddFan(pts, uvs, c, tex);
        return;
    }
    if (img.preserveAspect && tex && tex->width > 0 && tex->height > 0 && r.w > 0 && r.h > 0) {
        // The smaller ratio fits both sides: a 200x100 picture in a 100x100 rect gets 0.5, is
        // drawn 100x50 and sits 25 units up.
        const float scale = std::min(r.w / tex->width, r.h / tex->height);
        const float w = tex->width * scale, h = tex->height * scale;
        p.Rect(r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h, {0, 0}, {1, 1}, c, tex);
        return;
    }
    p.Rect(r.x, r.y, r.w, r.h, {0, 0}, {1, 1}, c, tex);
}

void DrawSlider(Painter& p, const Slider& s, const RectTransform::Rect& r, const UIDrawOptions& opt) {
    const Sprites::Entry* round = Sprites::Find("Rounded");
    const Sprites::Entry* circle = Sprites::Find("Circle");
    float t = Mathf::Clamp01(s.normalizedValue());
    float trackH = std::max(r.h * 0.36f, 2.0f);
    float knob = r.h;
    // The handle's centre stops half a knob short of each end, keeping the handle within the rect.
    // A slider narrower than its knob has no travel, so the handle stays in the middle.
    float x0 = r.x + knob / 2, x1 = r.x + r.w - knob / 2;
    if (x1 < x0) x0 = x1 = r.x + r.w / 2;
    float cy = r.y + r.h / 2;
    const Sprites::Entry& track = *round;
    // Track and fill get empty options, so a press dims only the handle, while switching the
    // slider off dims all three.
    Color tc = StateTint(s.gameObject(), s.trackColor, {});
    Color fc = StateTint(s.gameObject(), s.fillColor, {});
    Color hc = StateTint(s.gameObject(), s.handleColor, opt);
    p.Sliced({r.x, cy - trackH / 2, r.w, trackH}, track, tc);
    float hx = x0 + (x1 - x0) * t;
    // The fill ends under the handle's centre; slivers of half a unit or less are left out.
    if (hx - r.x > 0.5f) p.Sliced({r.x, cy - trackH / 2, hx - r.x, trackH}, track, fc);
    p.Rect(hx - knob / 2, cy - knob / 2, knob, knob, {0, 0}, {1, 1}, hc, circle->texture.get());
}

// Text: wrapped to the rect's width, placed by its anchor, may overflow.
void DrawText(Painter& p, const Text& text, const RectTransform::Rect& r, Color c) {
    if (text.text.empty()) return;
    Font* font = Font::Get(text.bold);
    if (!font) return;
    // Rasterises at the final pixel size instead of stretching a fixed atlas: size 28 at scale 1.5
    // asks for 42 pixels.
    int px = static_cast<int>(std::lround(text.fontSize * p.scale));
    if (px < 1) return;
    const FontAtlas& atlas = font->Atlas(px);
    // Atlas sizes are clamped; scale glyph quads to the asked size.
    float k = static_cast<float>(px) / static_cast<float>(atlas.pixelSize);
    float left = r.x * p.scale, right = (r.x + r.w) * p.scale;
    float top = p.screenH - (r.y + r.h) * p.scale, bottom = p.screenH - r.y * p.scale;
    // WrapText measures in the atlas's own pixels, so the width is divided by k. For 200 pixels
    // asked and an atlas clamped to 160, k is 1.25 and a 500 pixel rect wraps at 400.
    auto lines = WrapText(text.text, atlas.pixelSize, text.bold, (right - left) / k);
    float lineH = atlas.lineHeight() * k;
    // The gap after the last line is not part of the block, so centred and bottom-aligned text is
    // not pushed up by it.
    float blockH = lineH * static_cast<float>(lines.size()) - atlas.lineGap * k;
    int a = static_cast<int>(text.alignment);
    // Relies on the order of Text::Anchor, three columns per row: LowerCenter is 7, so column 1
    // and row 2. Reordering the enum would misplace text.
    int col = a % 3, row = a / 3;
    float y = row == 0 ? top : (row == 1 ? (top + bottom - blockH) / 2 : bottom - blockH);
    const Texture* tex = atlas.texture.get();
    // The rim: the line drawn in the outline colour at eight offsets under the letters.
    const float rim = text.outline.a > 0 ? std::max(1.0f, std::round(static_cast<float>(px) / 14.0f)) : 0.0f;
    // Moves the pen along one line, applying kerning between neighbours but not before the first
    // glyph. The shift moves only the quads, so the rim copies have the same spacing as the
    // letters.
    auto drawLine = [&](const std::string& line, float x, float baseline, Vector2 shift, Color ink) {
        unsigned prev = 0;
        for (unsigned cp : DecodeUtf8(line)) {
            if (prev) x += atlas.Kerning(prev, cp) * k;
            const GlyphQuad& g = atlas.Glyph(cp);
            p.out.AddQuad({x + g.x0 * k + shift.x, baseline + g.y0 * k + shift.y},
                          {x + g.x1 * k + shift.x, baseline + g.y1 * k + shift.y}, {g.u0, g.v0}, {g.u1, g.v1}, ink, tex);
            x += g.advance * k;
            prev = cp;
        }
    };
    for (auto& line : lines) {
        float w = atlas.Measure(line) * k;
        float x = col == 0 ? left : (col == 1 ? (left + right - w) / 2 : right - w);
        // The line's start and baseline are put on whole pixels, which keeps small glyphs from
        // blurring between two.
        x = std::round(x);
        float baseline = std::round(y + atlas.ascent * k);
        if (rim > 0) {
            Color ink = text.outline;
            // The rim fades together with the text's own alpha.
            ink.a *= c.a;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx || dy) drawLine(line, x, baseline, Vector2(dx * rim, dy * rim), ink);
        }
        drawLine(line, x, baseline, Vector2(0, 0), c);
        y += lineH;
    }
}
}  // namespace

void ForEachUIElement(const Scene& scene, float w, float h, const std::function<void(const UIElement&)>& fn) {
    if (w <= 0 || h <= 0) return;
    for (Canvas* canvas : CanvasesInDrawOrder(scene)) {
        float scale = canvas->ScaleFactor(w, h);
        // Written as a negated test so that NaN is refused too; a zero reference size gives an
        // infinite or undefined scale and skips the canvas.
        if (!(scale > 0) || !std::isfinite(scale)) continue;
        Walk(canvas->gameObject(), canvas, canvas->CanvasSize(w, h), scale, fn);
    }
}

void BuildUIDrawList(const Scene& scene, float w, float h, UIDrawList& out, const UIDrawOptions& opt) {
    out.Clear();
    const UINavigation* nav = UINavigation::Find(scene);
    const GameObject* focused = nav && nav->focusVisible() ? nav->focused() : nullptr;
    RectTransform::Rect focusRect{};
    float focusScale = 0;
    ForEachUIElement(scene, w, h, [&](const UIElement& e) {
        // Keeps the rect of the focused object's first drawn widget. A focusScale of zero means
        // none has been met, so a focused object that is hidden or draws nothing gets no frame.
        if (e.object == focused && focusScale == 0) {
            focusRect = e.rect;
            focusScale = e.scale;
        }
        Painter p{out, h, e.scale};
        if (auto* img = dynamic_cast<Image*>(e.widget)) {
            DrawImage(p, *img, e.rect, StateTint(e.object, img->color, opt));
        } else if (auto* text = dynamic_cast<Text*>(e.widget)) {
            // Text keeps its own colour whatever the state of a Selectable on its object.
            DrawText(p, *text, e.rect, text->color);
        } else if (auto* slider = dynamic_cast<Slider*>(e.widget)) {
            DrawSlider(p, *slider, e.rect, opt);
        }
    });
    if (focusScale > 0) {
        // The keyboard and pad focus: a bright frame just outside the widget, on top.
        Painter p{out, h, focusScale};
        const RectTransform::Rect& r = focusRect;
        const float t = 4, gap = 3;
        const Color c{1.0f, 0.86f, 0.25f, 1.0f};
        // x0 and y0 are the frame's outer edges, x1 and y1 the inner edges of the right and top
        // bars. A widget from 50 to 150 gets a left bar at 43 to 47 and a right bar at 153 to 157.
        float x0 = r.x - gap - t, y0 = r.y - gap - t, x1 = r.x + r.w + gap, y1 = r.y + r.h + gap;
        p.Rect(x0, y0, x1 + t - x0, t, {0, 0}, {1, 1}, c, nullptr);
        p.Rect(x0, y1, x1 + t - x0, t, {0, 0}, {1, 1}, c, nullptr);
        p.Rect(x0, y0, t, y1 - y0, {0, 0}, {1, 1}, c, nullptr);
        p.Rect(x1, y0, t, y1 - y0, {0, 0}, {1, 1}, c, nullptr);
    }
}

namespace {
class CanvasDrawSource final : public UIDrawSource {
public:
    void BuildDrawList(const Scene& scene, float w, float h, const UIDrawOptions& options, UIDrawList& out) override {
        BuildUIDrawList(scene, w, h, out, options);
    }
};
}  // namespace

void DrawCanvasesOf(Scene& scene) {
    // Runs for each canvas that is enabled, so the check keeps the scene to a single source and
    // its interface from being drawn more than once.
    if (!scene.GetService<CanvasDrawSource>()) scene.AddService<CanvasDrawSource>();
}

// Builds the atlases ahead of the first draw that needs them. The pixel size must be rounded just
// as in DrawText, or a different atlas would be prepared from the one drawn with.
void PrepareTextAtlases(const Scene& scene, float w, float h) {
    if (w <= 0 || h <= 0) return;
    // Texts sharing a weight and pixel size need one atlas, so duplicates collapse here.
    std::set<std::pair<bool, int>> sizes;
    for (const Text* text : scene.FindObjectsOfType<Text>(true)) {
        // The nearest canvas above scales it, as when it is drawn.
        const Canvas* canvas = text->gameObject()->GetComponentInParent<Canvas>();
        const float scale = canvas ? canvas->ScaleFactor(w, h) : 0.0f;
        if (!(scale > 0) || !std::isfinite(scale)) continue;
        const int px = static_cast<int>(std::lround(text->fontSize * scale));
        if (px >= 1) sizes.insert({text->bold, px});
    }
    for (const auto& [bold, px] : sizes)
        if (Font* font = Font::Get(bold)) font->Atlas(px);
}

GameObject* UIRaycast(const Scene& scene, Vector2 point, float w, float h) {
    GameObject* hit = nullptr;
    // The last element drawn under the point is the one on top.
    ForEachUIElement(scene, w, h, [&](const UIElement& e) {
        // Skipping leaves the earlier hit in place, so the point passes through to what lies
        // below. Sliders are not Graphics and therefore always take the hit.
        if (auto* g = dynamic_cast<Graphic*>(e.widget); g && !g->raycastTarget) return;
        if (e.rect.Contains(e.canvas->ScreenToCanvas(point, w, h))) hit = e.object;
    });
    return hit;
}

// Breaks greedily at spaces, within the paragraphs that newlines mark off. Without a font, or with
// no width to fit, only the newlines split the text. A word wider than the limit stays whole on
// its own line and overflows.
std::vector<std::string> WrapText(const std::string& text, int pixelSize, bool bold, float maxWidth) {
    std::vector<std::string> lines;
    Font* font = Font::Get(bold);
    size_t start = 0;
    // Includes the end position, so empty text gives one empty line and a trailing newline adds
    // another.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!font || maxWidth <= 0) {
            lines.push_back(para);
        } else {
            const FontAtlas& atlas = font->Atlas(pixelSize);
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                // A first word is accepted unmeasured, which guarantees progress. The half pixel
                // of slack keeps text from wrapping through rounding when its rect is exactly as
                // wide as it is.
                if (!line.empty() && atlas.Measure(candidate) > maxWidth + 0.5f) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            // Adds the unfinished last line; for an empty paragraph this is the blank line that
            // keeps its height.
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}
