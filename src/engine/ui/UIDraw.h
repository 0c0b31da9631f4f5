#pragma once
// Turns a scene's canvases into one batch of textured triangles in screen
// pixels (origin top-left), and finds the widget under a screen point. The
// renderer only uploads and draws the batch, so layout, text, fills and
// hit-testing are the same with or without a GPU.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UI.h"

class Scene;
class Texture;
class GameObject;

struct UIVertex {
    Vector2 pos;
    Vector2 uv;
    Vector4 color;
};

struct UIDrawCommand {
    const Texture* texture;  // nullptr: plain colour
    unsigned firstIndex;
    unsigned indexCount;
};

class UIDrawList {
public:
    std::vector<UIVertex> vertices;
    std::vector<unsigned> indices;
    std::vector<UIDrawCommand> commands;

    void Clear();
    // Axis-aligned quad: p0 top-left, p1 bottom-right (pixels); uv0 at p0.
    void AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c, const Texture* tex);
    // Triangle fan around the first point.
    void AddFan(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs, const Color& c,
                const Texture* tex);

private:
    void Use(const Texture* tex, unsigned indexCount);
};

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

struct UIDrawOptions {
    const GameObject* pressed = nullptr;  // drawn darker while held
};

void BuildUIDrawList(const Scene& scene, float screenW, float screenH, UIDrawList& out,
                     const UIDrawOptions& options = {});

// The topmost raycast target under a screen point (pixels, origin top-left).
GameObject* UIRaycast(const Scene& scene, Vector2 screenPoint, float screenW, float screenH);

// Text layout in pixels: lines broken at '\n' and at spaces to fit maxWidth
// (<= 0: no wrapping). Exposed for tests and for widgets that size to text.
std::vector<std::string> WrapText(const std::string& text, int pixelSize, bool bold, float maxWidth);
