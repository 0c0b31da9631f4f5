#pragma once
// The interface's triangles in screen pixels (origin top-left), one draw per
// texture run. ui/ fills the batch from the canvases; the renderer uploads
// and draws it after the cameras, knowing nothing of widgets.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

class Texture;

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

struct UIDrawOptions {
    const GameObject* pressed = nullptr;  // drawn darker while held
};

// Who fills a scene's batch: ui/ adds one to a scene as its first canvas goes
// live; a scene without one draws no interface.
class UIDrawSource : public SceneService {
public:
    virtual void BuildDrawList(const Scene& scene, float screenW, float screenH, const UIDrawOptions& options,
                               UIDrawList& out) = 0;
};
