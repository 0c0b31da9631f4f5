#pragma once
// Turns a scene's canvases into one batch of textured triangles in screen
// pixels (origin top-left), and finds the widget under a screen point. The
// renderer only uploads and draws the batch (render/UIDrawList.h), so
// layout, text, fills and hit-testing are the same with or without a GPU.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/UIDrawList.h"
#include "engine/ui/UI.h"

class Scene;
class Texture;
class GameObject;

// What one pass over the canvases visits: each drawn widget with its canvas,
// its rect in canvas units and the canvas's scale on screen.
struct UIElement {
    Canvas* canvas;
    GameObject* object;
    Component* widget;  // Image, Text or Slider
    RectTransform::Rect rect;
    float scale;
};

// Root canvases of the scene (active, enabled) by sorting order, then
// hierarchy order.
std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene);
// Every drawn widget, back to front.
void ForEachUIElement(const Scene& scene, float screenW, float screenH, const std::function<void(const UIElement&)>& fn);

void BuildUIDrawList(const Scene& scene, float screenW, float screenH, UIDrawList& out,
                     const UIDrawOptions& options = {});
// Has the renderer draw the scene's canvases with BuildUIDrawList; every
// canvas asks for it as it goes live, once per scene is enough.
void DrawCanvasesOf(Scene& scene);

// Builds the glyph atlas every text of the scene asks for at this screen
// size, hidden texts included: a text that first shows in play (the
// count-down's big digits) would otherwise build a large atlas in the frame
// it shows. Part of a scene's load.
void PrepareTextAtlases(const Scene& scene, float screenW, float screenH);

// The topmost raycast target under a screen point (pixels, origin top-left).
GameObject* UIRaycast(const Scene& scene, Vector2 screenPoint, float screenW, float screenH);

// Text layout in pixels: lines broken at '\n' and at spaces to fit maxWidth
// (<= 0: no wrapping). Exposed for tests and for widgets that size to text.
std::vector<std::string> WrapText(const std::string& text, int pixelSize, bool bold, float maxWidth);
