#include "engine/ui/UIFit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/TouchDriveButton.h"
#include "engine/ui/TouchSteeringWheel.h"
#include "engine/ui/Font.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIDraw.h"

namespace {

using Rect = RectTransform::Rect;

std::string Describe(const GameObject* o, const Rect& r) {
    std::ostringstream s;
    s << o->Path() << " [" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "]";
    return s.str();
}

bool IsUnder(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

float Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

struct Control {
    GameObject* object;
    Rect rect;
    Rect safe;  // the canvas's part of the screen clear of a notch
    Vector2 screen;  // the canvas's size
    size_t drawn;    // its place in the drawing order
};

struct Drawn {
    GameObject* object;
    Rect rect;
    size_t drawn;
};

// Where a text's letters land (canvas units), as DrawText places them.
Rect Ink(const Text& text, const Rect& r, float scale) {
    Font* font = Font::Get(text.bold);
    const int px = static_cast<int>(std::lround(text.fontSize * scale));
    if (!font || px < 1) return {r.x, r.y, 0, 0};
    const FontAtlas& atlas = font->Atlas(px);
    const float k = static_cast<float>(px) / static_cast<float>(atlas.pixelSize) / scale;
    const auto lines = WrapText(text.text, atlas.pixelSize, text.bold, r.w / k);
    float wide = 0;
    for (const auto& l : lines) wide = std::max(wide, atlas.Measure(l) * k);
    const float tall = atlas.lineHeight() * k * static_cast<float>(lines.size()) - atlas.lineGap * k;
    const int a = static_cast<int>(text.alignment), col = a % 3, row = a / 3;
    const float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - wide) / 2 : r.x + r.w - wide;
    const float y = row == 0 ? r.y + r.h - tall : row == 1 ? r.y + (r.h - tall) / 2 : r.y;
    return {x, y, wide, tall};
}

bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// Whether the text needs more room than its box, in screen pixels.
std::string Overflow(const Text& text, const Rect& r, float scale) {
    Font* font = Font::Get(text.bold);
    if (!font) return {};
    const int px = static_cast<int>(std::lround(text.fontSize * scale));
    if (px < 1) return {};
    const FontAtlas& atlas = font->Atlas(px);
    const float k = static_cast<float>(px) / static_cast<float>(atlas.pixelSize);
    const float width = r.w * scale, height = r.h * scale;
    const auto lines = WrapText(text.text, atlas.pixelSize, text.bold, width / k);
    float widest = 0;
    for (const auto& l : lines) widest = std::max(widest, atlas.Measure(l) * k);
    const float tall = atlas.lineHeight() * k * static_cast<float>(lines.size()) - atlas.lineGap * k;
    std::ostringstream s;
    if (widest > width + 1) s << "needs " << std::lround(widest) << " px across, has " << std::lround(width);
    else if (tall > height + 1) s << lines.size() << " line(s) need " << std::lround(tall) << " px, have " << std::lround(height);
    return s.str();
}

}  // namespace

std::vector<UIFitProblem> CheckUIFit(const Scene& scene, float w, float h) {
    std::vector<UIFitProblem> out;
    std::vector<Control> controls;
    std::vector<Drawn> pictures, words;
    std::map<const GameObject*, bool> seen;
    size_t order = 0, dimmed = 0;  // everything drawn up to `dimmed` lies under a modal shade
    ForEachUIElement(scene, w, h, [&](const UIElement& e) {
        ++order;
        if (auto* img = dynamic_cast<Image*>(e.widget); img && img->color.a > 0.05f) pictures.push_back({e.object, e.rect, order});
        if (auto* img = dynamic_cast<Image*>(e.widget); img && img->dimBehind.a > 0) dimmed = order;
        if (auto* t = dynamic_cast<Text*>(e.widget)) {
            if (t->text.empty() || t->color.a < 0.02f) return;
            std::string why = Overflow(*t, e.rect, e.scale);
            if (!why.empty())
                out.push_back({UIFitProblem::Kind::TextOverflow, Describe(e.object, e.rect) + " \"" + t->text + "\": " + why});
            words.push_back({e.object, Ink(*t, e.rect, e.scale), order});
            return;
        }
        // The touch pedals and wheel take touches too.
        Component* control = e.object->GetComponent<Selectable>();
        if (!control) control = e.object->GetComponent<TouchDriveButton>();
        if (!control) control = e.object->GetComponent<TouchSteeringWheel>();
        if (!control || !control->isActiveAndEnabled() || seen[e.object]) return;
        seen[e.object] = true;
        const Vector2 size = e.canvas->CanvasSize(w, h);
        const UIInsets& in = e.canvas->safeArea;
        controls.push_back({e.object, e.rect, {in.left, in.bottom, size.x - in.left - in.right, size.y - in.bottom - in.top}, size, order});
    });
    // Reachable: on the screen at all (a panel slid wholly away is put
    // aside), and a click on its middle lands on it (or on its own parts).
    std::vector<Control> live;
    for (const Control& c : controls) {
        if (Overlap(c.rect, {0, 0, c.screen.x, c.screen.y}) <= 0) continue;
        const Canvas* canvas = c.object->GetComponentInParent<Canvas>();
        if (!canvas) continue;
        const float s = canvas->ScaleFactor(w, h);
        const Vector2 mid((c.rect.x + c.rect.w / 2) * s, h - (c.rect.y + c.rect.h / 2) * s);
        GameObject* hit = UIRaycast(scene, mid, w, h);
        if (hit && IsUnder(hit, c.object)) live.push_back(c);
    }
    constexpr float kSlack = 0.5f;
    for (const Control& c : live) {
        const Rect& r = c.rect;
        if (r.x < c.safe.x - kSlack || r.y < c.safe.y - kSlack || r.x + r.w > c.safe.x + c.safe.w + kSlack ||
            r.y + r.h > c.safe.y + c.safe.h + kSlack)
            out.push_back({UIFitProblem::Kind::OffScreen, Describe(c.object, r)});
    }
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            const Control &a = live[i], &b = live[j];
            if (IsUnder(a.object, b.object) || IsUnder(b.object, a.object)) continue;
            if (Overlap(a.rect, b.rect) > 1.0f)
                out.push_back({UIFitProblem::Kind::Overlap, Describe(a.object, a.rect) + " and " + Describe(b.object, b.rect)});
        }
    // A picture drawn over part of a control hides what it is (one over all
    // of it is a sheet that shuts it off, and the click test left it out).
    for (const Control& c : live)
        for (const Drawn& d : pictures) {
            if (d.drawn <= c.drawn || IsUnder(d.object, c.object) || IsUnder(c.object, d.object)) continue;
            if (Overlap(c.rect, d.rect) > 1.0f && !Contains(d.rect, c.rect))
                out.push_back({UIFitProblem::Kind::Overlap, Describe(c.object, c.rect) + " is partly under " + Describe(d.object, d.rect)});
        }
    // Words over or under a control they are no part of: a warning beside
    // a button that another button covers, or a caption printed on one.
    for (const Drawn& t : words) {
        if (t.drawn <= dimmed) continue;
        bool covered = false;  // a panel (not a button) drawn later over all of it: out of play
        for (const Drawn& d : pictures)
            if (d.drawn > t.drawn && !IsUnder(t.object, d.object) && !d.object->GetComponent<Selectable>() && Contains(d.rect, t.rect))
                covered = true;
        if (covered) continue;
        for (const Control& c : live) {
            if (IsUnder(t.object, c.object) || IsUnder(c.object, t.object)) continue;
            if (Overlap(c.rect, t.rect) > 1.0f)
                out.push_back({UIFitProblem::Kind::Overlap, "the words of " + Describe(t.object, t.rect) + " and " + Describe(c.object, c.rect)});
        }
    }
    return out;
}
