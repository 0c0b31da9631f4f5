/*
 * Turns a grid of heights into static Bullet ground and answers height and short ray queries from
 * the same grid without going through Bullet. SetHeights stores the samples and marks the shape
 * changed; CreateShape later checks them and builds the heightfield from a separate copy. HeightAt
 * and RayLocal read m_heights directly, and both split a quad along the same diagonal as Bullet so
 * their answers agree with the collision surface.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

void TerrainCollider::SetHeights(int columns, int rows, float cell, std::vector<float> heights) {
    m_columns = columns;
    m_rows = rows;
    m_cell = cell;
    m_heights = std::move(heights);
    m_changed = true;
    // Bullet centres the shape on its bounds; the collider's centre puts the
    // first sample back at the origin.
    if (!m_heights.empty()) {
        auto [lo, hi] = std::minmax_element(m_heights.begin(), m_heights.end());
        // Five columns 2 m apart span 8 m, so x becomes 4; y is halfway between the lowest and
        // highest sample.
        center = Vector3((columns - 1) * cell * 0.5f, (*lo + *hi) * 0.5f, (rows - 1) * cell * 0.5f);
    }
}

float TerrainCollider::HeightAt(float x, float z) const {
    if (m_columns < 2 || m_rows < 2) return 0;
    const float fx = std::clamp(x / m_cell, 0.0f, m_columns - 1.0f), fz = std::clamp(z / m_cell, 0.0f, m_rows - 1.0f);
    // Stopping one short of the last sample keeps i + 1 and j + 1 inside the grid. With 3 columns
    // and fx = 2, i is 1 and u is 1, which still gives the last sample.
    const int i = std::min(static_cast<int>(fx), m_columns - 2), j = std::min(static_cast<int>(fz), m_rows - 2);
    const float u = fx - i, v = fz - j;
    auto h = [&](int a, int b) { return m_heights[static_cast<size_t>(b) * m_columns + a]; };
    // Bullet's split of each quad: the diagonal from (i, j+1) to (i+1, j).
    if (u + v <= 1) return h(i, j) + u * (h(i + 1, j) - h(i, j)) + v * (h(i, j + 1) - h(i, j));
    // The far triangle is measured back from its own corner (i + 1, j + 1), so the weights are 1 -
    // u and 1 - v.
    return h(i + 1, j + 1) + (1 - u) * (h(i, j + 1) - h(i + 1, j + 1)) + (1 - v) * (h(i + 1, j) - h(i + 1, j + 1));
}

std::unique_ptr<btCollisionShape> TerrainCollider::CreateShape(const Vector3& scale) {
    m_changed = false;
    const std::string who = "TerrainCollider on " + gameObject()->Path();
    if (m_columns < 2 || m_rows < 2 || m_heights.size() != static_cast<size_t>(m_columns) * m_rows || !(m_cell > 0)) {
        Log::Error(who + ": needs a grid of at least 2 x 2 heights, one per sample, and a cell above 0");
        return nullptr;
    }
    if (GetComponentInParent<Rigidbody>()) {
        Log::Error(who + ": a heightfield is static ground; it cannot move with a body");
        return nullptr;
    }
    // New heights may arrive while the old shape is still in the world;
    // it keeps reading its own copy until this one replaces it.
    m_shapeHeights = m_heights;
    auto [lo, hi] = std::minmax_element(m_shapeHeights.begin(), m_shapeHeights.end());
    // The 1 makes y the up axis and false keeps the unflipped diagonal that HeightAt and RayLocal
    // rely on.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(m_columns, m_rows, m_shapeHeights.data(), *lo, *hi, 1, false);
    // Bullet spaces samples one unit apart, so the cell size goes into the x and z scale.
    shape->setLocalScaling(btVector3(m_cell * std::abs(scale.x), std::abs(scale.y), m_cell * std::abs(scale.z)));
    return shape;
}

namespace {
// Moller and Trumbore, both faces.
bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float& t) {
    const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // A ray parallel to the triangle, or a triangle without area, has no usable determinant.
    if (std::abs(det) < 1e-9f) return false;
    const float inv = 1 / det;
    const Vector3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    if (v < 0 || u + v > 1) return false;
    t = glm::dot(e2, q) * inv;
    // d is the whole segment, not a unit vector, so t is the fraction of the way from start to
    // end.
    return t >= 0 && t <= 1;
}
}  // namespace

bool TerrainCollider::RayLocal(const Vector3& from, const Vector3& to, float& fraction, Vector3& normal, bool& tooLong,
                               int maxCells) const {
    tooLong = false;
    if (m_columns < 2 || m_rows < 2) return false;
    const float lim = 1e6f;
    // The clamp comes before the cast because a float too large for int has no defined conversion.
    // With 2 m cells, x from 3 to 7 gives columns 1 to 3.
    const int i0 = std::max(0, static_cast<int>(std::floor(std::clamp(std::min(from.x, to.x) / m_cell, -lim, lim))));
    const int i1 = std::min(m_columns - 2, static_cast<int>(std::floor(std::clamp(std::max(from.x, to.x) / m_cell, -lim, lim))));
    const int j0 = std::max(0, static_cast<int>(std::floor(std::clamp(std::min(from.z, to.z) / m_cell, -lim, lim))));
    const int j1 = std::min(m_rows - 2, static_cast<int>(std::floor(std::clamp(std::max(from.z, to.z) / m_cell, -lim, lim))));
    if (i1 < i0 || j1 < j0) return false;
    // This counts the rectangle around the ray, not the cells it crosses: 5 by 4 cells is 20 and
    // exceeds the default 16. tooLong tells this apart from a plain miss.
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > maxCells) {
        tooLong = true;
        return false;
    }
    const Vector3 d = to - from;
    // Hits lie in 0..1, so a value still at 2 means no triangle was met.
    float best = 2;
    Vector3 a, b, c, hitN(0, 1, 0);
    auto vtx = [&](int i, int j) { return Vector3(i * m_cell, m_heights[static_cast<size_t>(j) * m_columns + i], j * m_cell); };
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            // The two triangles of the quad, split as Bullet splits it.
            const Vector3 p00 = vtx(i, j), p10 = vtx(i + 1, j), p01 = vtx(i, j + 1), p11 = vtx(i + 1, j + 1);
            const Vector3 tris[2][3] = {{p00, p01, p10}, {p10, p01, p11}};
            for (const auto& tri : tris) {
                float t;
                if (RayTriangle(from, d, tri[0], tri[1], tri[2], t) && t < best) {
                    best = t;
                    a = tri[0], b = tri[1], c = tri[2];
                    hitN = glm::normalize(glm::cross(b - a, c - a));
                }
            }
        }
    if (best > 1) return false;
    fraction = best;
    normal = hitN.y < 0 ? -hitN : hitN;
    return true;
}
