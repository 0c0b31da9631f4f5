/*
 * Batches interface triangles into shared vertex and index arrays, with a list of draw commands
 * over ranges of the indices. An add that is empty or invisible leaves the batch untouched;
 * otherwise it appends vertices, then indices, then calls Use, which counts back from the end of
 * the indices. Commands keep the order of the calls.
 */
#include "engine/render/UIDrawList.h"

#include <algorithm>

void UIDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

// Extends the last command only, so textures A, A, B, A give three commands and overlaps keep
// their order. With 12 indices of which 6 are new, a new run starts at 6.
void UIDrawList::Use(const Texture* tex, unsigned indexCount) {
    if (!commands.empty() && commands.back().texture == tex) {
        commands.back().indexCount += indexCount;
        return;
    }
    commands.push_back({tex, static_cast<unsigned>(indices.size() - indexCount), indexCount});
}

void UIDrawList::AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c, const Texture* tex) {
    if (p1.x <= p0.x || p1.y <= p0.y || c.a <= 0.0f) return;
    auto base = static_cast<unsigned>(vertices.size());
    Vector4 col(c.r, c.g, c.b, std::min(c.a, 1.0f));
    vertices.push_back({p0, uv0, col});
    vertices.push_back({{p1.x, p0.y}, {uv1.x, uv0.y}, col});
    vertices.push_back({p1, uv1, col});
    vertices.push_back({{p0.x, p1.y}, {uv0.x, uv1.y}, col});
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    Use(tex, 6);
}

void UIDrawList::AddFan(const std::vector<Vector2>& pts, const std::vector<Vector2>& uvs, const Color& c,
                        const Texture* tex) {
    if (pts.size() < 3 || uvs.size() != pts.size() || c.a <= 0.0f) return;
    auto base = static_cast<unsigned>(vertices.size());
    Vector4 col(c.r, c.g, c.b, std::min(c.a, 1.0f));
    for (size_t i = 0; i < pts.size(); ++i) vertices.push_back({pts[i], uvs[i], col});
    unsigned n = 0;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + static_cast<unsigned>(i));
        indices.push_back(base + static_cast<unsigned>(i + 1));
        n += 3;
    }
    Use(tex, n);
}
