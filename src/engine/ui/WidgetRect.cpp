/*
 * Both conversions size the canvas from the same clamped screen size, so a point can be tested
 * against a widget's rectangle if it is converted with the canvas WidgetRect returned.
 */
#include "engine/ui/WidgetRect.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"

namespace {
Vector2 ScreenSize() {
    return {static_cast<float>(std::max(1, Application::screenWidth)),
            static_cast<float>(std::max(1, Application::screenHeight))};
}
}  // namespace

namespace ui {

Vector2 ScreenToCanvas(Vector2 px, const Canvas& canvas) {
    Vector2 size = ScreenSize();
    return canvas.ScreenToCanvas(px, size.x, size.y);
}

bool WidgetRect(const GameObject& widget, Rect2& rect, const Canvas*& canvas) {
    canvas = nullptr;
    // No break on a match: the outermost canvas overwrites nested ones.
    for (const GameObject* o = &widget; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) canvas = c;  // the root canvas lays out the tree
    auto* rt = widget.GetComponent<RectTransform>();
    // On failure rect is left untouched, but canvas may already be set.
    if (!canvas || !rt) return false;
    Vector2 size = ScreenSize();
    RectTransform::Rect r = rt->CanvasRect(canvas->CanvasSize(size.x, size.y));
    rect = {r.x, r.y, r.w, r.h};
    return true;
}

}  // namespace ui
