/*
 * Builds meshes by filling parallel arrays of positions, normals and UVs and an index list that
 * points into them. Functions that return a mesh finish it with tangents and bounds, most of them
 * through Builder::Done. The ones that add to a caller's mesh leave its tangents, bounds and
 * sub-mesh ranges alone, so the caller runs RecalculateTangents and RecalculateBounds after the
 * last addition. Smooth areas repeat or share the same normals, while hard edges get separate
 * vertices.
 */
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace ProceduralMesh {
namespace {
constexpr float kPi = 3.14159265358979f;

// Collects one mesh. Done hands out the same object that the builder holds, not a copy, so adding
// more afterwards would change a mesh already given away.
struct Builder {
    std::shared_ptr<Mesh> m = std::make_shared<Mesh>();

    // Pushes to all three arrays together, so one index is valid in each of them. Equal points are
    // not merged: a caller shares a vertex by using the returned index again.
    unsigned Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        m->vertices.push_back(p);
        m->normals.push_back(n);
        m->uv.push_back(uv);
        return static_cast<unsigned>(m->vertices.size() - 1);
    }
    // Keeps the outward-clockwise rule whatever order the caller gave.
    void Tri(unsigned a, unsigned b, unsigned c, Vector3 outward) {
        // The cross product points outward for a triangle that is clockwise from outside in
        // left-handed axes. With outward +Y, the corners (0,0,0), (1,0,0), (0,0,1) give a cross
        // product of -Y, so b and c change places. Only the sign counts, so outward may have any
        // length above zero.
        Vector3 cr = glm::cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
        if (glm::dot(cr, outward) < 0) std::swap(b, c);
        m->indices.insert(m->indices.end(), {a, b, c});
    }
    // The corners must follow the outline in either direction, as the quad is split along p0 to
    // p2; a zigzag order would fold it. It adds four vertices of its own, which keeps the edge to
    // a neighbouring quad hard.
    void Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 n, Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 0},
              Vector2 uv2 = {1, 1}, Vector2 uv3 = {0, 1}) {
        unsigned a = Vertex(p0, n, uv0), b = Vertex(p1, n, uv1), c = Vertex(p2, n, uv2), d = Vertex(p3, n, uv3);
        Tri(a, b, c, n);
        Tri(a, c, d, n);
    }
    // A range's length is known only when the next one starts, so this closes the previous range
    // and opens a new one with count 0. In an 8-segment wheel the rim takes 2 * 8 triangles, so
    // the first range ends as {0, 48} and the second starts at 48. Indices added before the first
    // call belong to no range.
    void BeginSubMesh() {
        if (!m->subMeshes.empty()) {
            auto& last = m->subMeshes.back();
            last.indexCount = static_cast<unsigned>(m->indices.size()) - last.firstIndex;
        }
        m->subMeshes.push_back({static_cast<unsigned>(m->indices.size()), 0});
    }
    std::shared_ptr<Mesh> Done(const char* name) {
        if (!m->subMeshes.empty()) {
            auto& last = m->subMeshes.back();
            last.indexCount = static_cast<unsigned>(m->indices.size()) - last.firstIndex;
        }
        m->name = name;
        // Tangents depend on the finished UVs, normals and indices, so this comes after all the
        // geometry. A builder with no vertices passes through as well and yields an empty mesh,
        // not a null pointer.
        RecalculateTangents(*m);
        m->RecalculateBounds();
        return m;
    }
};

// Puts `along` on the chosen axis and a, b on the other two in x, y, z order: for Y, (5, 1, 2)
// becomes (1, 5, 2). The turn from a to b runs the opposite way round for Y than for X and Z, so
// callers leave the winding to Tri.
Vector3 AxisPoint(Axis axis, float along, float a, float b) {
    switch (axis) {
        case Axis::X: return {along, a, b};
        case Axis::Y: return {a, along, b};
        default: return {a, b, along};
    }
}
}  // namespace

std::shared_ptr<Mesh> Box(Vector3 size, Vector3 c) {
    Builder b;
    // Half the size, used per component below. For a size of (2, 4, 6) the +X face has its centre
    // 1 out along x and spans 3 each way in z and 2 each way in y.
    Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : glm::cross(Vector3(0, 1, 0), n);
        Vector3 v = glm::cross(n, u);
        // On the side faces the cross product already gives v pointing up. The top and bottom have
        // no up direction of their own, so v is set to +Z and -Z there, the reverse of what the
        // cross product gives; this turns the texture, not the shape.
        if (std::abs(n.y) > 0.5f) v = Vector3(0, 0, n.y > 0 ? 1 : -1);
        Vector3 centre = c + n * h;
        Vector3 du = u * h, dv = v * h;
        b.Quad(centre - du - dv, centre + du - dv, centre + du + dv, centre - du + dv, n);
    }
    return b.Done("Box");
}

std::shared_ptr<Mesh> Plane(Vector2 size, Vector2 tiles) {
    Builder b;
    float x = size.x / 2, z = size.y / 2;
    // size.y is the extent along Z. The UVs run up to the tile counts, so values above 1 rely on a
    // texture that repeats.
    b.Quad({-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, 1, 0}, {0, 0}, {tiles.x, 0}, tiles, {0, tiles.y});
    return b.Done("Plane");
}

std::shared_ptr<Mesh> Cylinder(float radius, float length, int segments, Axis axis) {
    // Three is also the least that keeps n0 + n1 below from vanishing: with two segments the
    // normals would be opposite and could not be normalised.
    segments = std::max(segments, 3);
    Builder b;
    float h = length / 2;
    Vector3 axisDir = AxisPoint(axis, 1, 0, 0);
    // Each segment has its own four vertices. Neighbours repeat the radial normal at their common
    // edge, so the side still shades smoothly, and the last edge can have u = 1 where the first
    // has u = 0.
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        Vector3 n0 = AxisPoint(axis, 0, std::cos(a0), std::sin(a0)), n1 = AxisPoint(axis, 0, std::cos(a1), std::sin(a1));
        float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
        unsigned v0 = b.Vertex(n0 * radius - axisDir * h, n0, {u0, 0}), v1 = b.Vertex(n1 * radius - axisDir * h, n1, {u1, 0});
        unsigned v2 = b.Vertex(n1 * radius + axisDir * h, n1, {u1, 1}), v3 = b.Vertex(n0 * radius + axisDir * h, n0, {u0, 1});
        // The direction through the middle of the flat segment, used only to pick the winding; the
        // stored normals stay radial.
        Vector3 out = glm::normalize(n0 + n1);
        b.Tri(v0, v1, v2, out);
        b.Tri(v0, v2, v3, out);
    }
    // The caps repeat the rim positions with the axis as normal, which keeps the edge to the side
    // sharp. Their UVs cut a circle of radius 0.5 out of the texture.
    for (float side : {-1.0f, 1.0f}) {
        Vector3 n = axisDir * side;
        unsigned centre = b.Vertex(n * h, n, {0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
            unsigned p0 = b.Vertex(AxisPoint(axis, 0, std::cos(a0), std::sin(a0)) * radius + n * h, n,
                                   {0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)});
            unsigned p1 = b.Vertex(AxisPoint(axis, 0, std::cos(a1), std::sin(a1)) * radius + n * h, n,
                                   {0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)});
            b.Tri(centre, p0, p1, n);
        }
    }
    return b.Done("Cylinder");
}

std::shared_ptr<Mesh> Wheel(float radius, float width, float rimFraction, int segments) {
    segments = std::max(segments, 8);
    // Keeps some rim and some tyre whatever the caller asks for, so neither part shrinks to
    // nothing for a positive radius.
    rimFraction = std::clamp(rimFraction, 0.1f, 0.95f);
    Builder b;
    // The rim face sits back by 12 percent of the width, but at most 0.03: a width of 0.2 gives
    // 0.024, a width of 0.3 gives 0.03 instead of 0.036. As the inset stays below half the width,
    // the two rim faces cannot meet.
    const float h = width / 2, r = radius * rimFraction, inset = std::min(width * 0.12f, 0.03f);
    auto ring = [](float a) { return Vector2(std::cos(a), std::sin(a)); };

    // Sub-mesh 0: the rim faces, planar-mapped so a rim texture fills them.
    b.BeginSubMesh();
    for (float side : {-1.0f, 1.0f}) {
        Vector3 n(side, 0, 0);
        float x = side * (h - inset);
        unsigned centre = b.Vertex({x, 0, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            Vector2 c0 = ring(2 * kPi * i / segments), c1 = ring(2 * kPi * (i + 1) / segments);
            // Mirror u on the inner face so both faces read the same way round.
            float su = side;
            // The ring's x is the height and its y the depth along Z. Angle 0 is the top of the
            // wheel and maps to (0.5, 1), the middle of the texture's upper edge.
            unsigned p0 = b.Vertex({x, c0.x * r, c0.y * r}, n, {0.5f + 0.5f * su * c0.y, 0.5f + 0.5f * c0.x});
            unsigned p1 = b.Vertex({x, c1.x * r, c1.y * r}, n, {0.5f + 0.5f * su * c1.y, 0.5f + 0.5f * c1.x});
            b.Tri(centre, p0, p1, n);
        }
    }

    // Sub-mesh 1: tread, sidewalls and the lip down to the recessed rim.
    b.BeginSubMesh();
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        Vector2 c0 = ring(a0), c1 = ring(a1);
        Vector3 n0(0, c0.x, c0.y), n1(0, c1.x, c1.y);
        float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
        // On the tread, u runs once round the wheel and v goes from 0 at -h to 1 at +h.
        unsigned t0 = b.Vertex({-h, c0.x * radius, c0.y * radius}, n0, {u0, 0});
        unsigned t1 = b.Vertex({-h, c1.x * radius, c1.y * radius}, n1, {u1, 0});
        unsigned t2 = b.Vertex({h, c1.x * radius, c1.y * radius}, n1, {u1, 1});
        unsigned t3 = b.Vertex({h, c0.x * radius, c0.y * radius}, n0, {u0, 1});
        Vector3 out = glm::normalize(n0 + n1);
        b.Tri(t0, t1, t2, out);
        b.Tri(t0, t2, t3, out);
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n(side, 0, 0);
            // The sidewall is a flat ring between the tyre radius and the rim radius. With Quad's
            // default UVs, each segment shows the full texture once.
            b.Quad({side * h, c0.x * radius, c0.y * radius}, {side * h, c1.x * radius, c1.y * radius},
                   {side * h, c1.x * r, c1.y * r}, {side * h, c0.x * r, c0.y * r}, n);
            // The lip faces the axle, from the sidewall in to the rim face.
            Vector3 lip = -glm::normalize(n0 + n1);
            // The same x as the rim face above, so the lip ends exactly on it and leaves no gap.
            float xr = side * (h - inset);
            b.Quad({side * h, c0.x * r, c0.y * r}, {side * h, c1.x * r, c1.y * r}, {xr, c1.x * r, c1.y * r},
                   {xr, c0.x * r, c0.y * r}, lip);
        }
    }
    return b.Done("Wheel");
}

std::shared_ptr<Mesh> Ramp(float width, float length, float height) {
    Builder b;
    float x = width / 2;
    // At right angles to the slope direction (0, height, length), as the two products cancel out.
    // A length of 4 and a height of 3 give (0, 0.8, -0.6). Length and height must not both be
    // zero.
    Vector3 slopeN = glm::normalize(Vector3(0, length, -height));
    b.Quad({-x, 0, 0}, {x, 0, 0}, {x, height, length}, {-x, height, length}, slopeN, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    b.Quad({-x, 0, 0}, {x, 0, 0}, {x, 0, length}, {-x, 0, length}, {0, -1, 0});
    b.Quad({-x, 0, length}, {x, 0, length}, {x, height, length}, {-x, height, length}, {0, 0, 1});
    for (float side : {-1.0f, 1.0f}) {
        Vector3 n(side, 0, 0);
        unsigned a = b.Vertex({side * x, 0, 0}, n, {0, 0});
        unsigned c = b.Vertex({side * x, 0, length}, n, {1, 0});
        // v is scaled by height over length so the texture keeps its proportions on the side: a
        // ramp 4 long and 1 high uses v up to 0.25. The lower limit prevents a division by zero.
        unsigned d = b.Vertex({side * x, height, length}, n, {1, height / std::max(length, 0.001f)});
        b.Tri(a, c, d, n);
    }
    return b.Done("Ramp");
}

std::shared_ptr<Mesh> RoadStrip(const std::vector<Vector3>& pts, float width, float uvLength) {
    Builder b;
    if (pts.size() < 2) return b.Done("RoadStrip");
    uvLength = uvLength > 0 ? uvLength : 10.0f;
    float v = 0;
    std::vector<unsigned> left, right;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The direction at a point comes from its two neighbours, which splits a bend evenly. An
        // end point stands in for its missing neighbour, so the direction there is that of the
        // single piece beside it.
        Vector3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < pts.size() ? i + 1 : i];
        Vector3 dir = next - prev;
        // Dropping the height keeps the strip level from side to side on a slope. If nothing is
        // left, as with repeated or vertically stacked points, +Z stands in.
        dir.y = 0;
        dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vector3(0, 0, 1);
        Vector3 side = glm::cross(Vector3(0, 1, 0), dir) * (width / 2);
        // Distance is measured in full 3D, so climbs count. Points 5 apart with uvLength 10 move v
        // by 0.5 each.
        if (i > 0) v += glm::length(pts[i] - pts[i - 1]) / uvLength;
        left.push_back(b.Vertex(pts[i] - side, {0, 1, 0}, {0, v}));
        right.push_back(b.Vertex(pts[i] + side, {0, 1, 0}, {1, v}));
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        b.Tri(left[i], right[i], right[i + 1], {0, 1, 0});
        b.Tri(left[i], right[i + 1], left[i + 1], {0, 1, 0});
    }
    return b.Done("RoadStrip");
}

std::shared_ptr<Mesh> Sweep(const std::vector<PathFrame>& frames, const std::vector<Vector2>& profile,
                            const std::vector<float>& u, float uvLength, float from, float to) {
    Builder b;
    // Bad input gives an empty mesh instead of an error. The u list must match the profile point
    // for point, as both are read with one index.
    if (frames.size() < 2 || profile.size() < 2 || u.size() != profile.size() || to <= from) return b.Done("Sweep");
    uvLength = uvLength > 0 ? uvLength : 10.0f;
    std::vector<PathFrame> rings;
    // Limits the stretch to the path; the default `to` becomes the last frame's distance. This
    // expects frames in order of rising distance.
    from = std::max(from, frames.front().distance);
    to = std::min(to, frames.back().distance);
    if (to - from < 1e-3f) return b.Done("Sweep");
    // The end rings lie exactly at from and to, with the frames between them kept. Frames at 0,
    // 10, 20 and 30 cut from 5 to 20 give rings at 5, 10 and 20. Frames within a millimetre of an
    // end are dropped, which avoids sliver triangles.
    rings.push_back(FrameAt(frames, from));
    for (const PathFrame& f : frames)
        if (f.distance > from + 1e-3f && f.distance < to - 1e-3f) rings.push_back(f);
    rings.push_back(FrameAt(frames, to));
    // Profile normals: each segment's (-dy, dx), shared where points join.
    const size_t n = profile.size();
    // The order of the profile decides which side is outside: a step of (2, 0) to the right gives
    // (0, 1), upwards, and the reverse step faces down. Coinciding points give exactly zero, which
    // the face loop below uses as its sign to skip.
    auto segNormal = [&](size_t k) {
        const Vector2 d = profile[k + 1] - profile[k];
        const float l = glm::length(d);
        return l > 1e-6f ? Vector2(-d.y, d.x) / l : Vector2(0);
    };
    std::vector<Vector2> normal(n, Vector2(0));
    for (size_t k = 0; k < n; ++k) {
        Vector2 sum(0);
        if (k > 0) sum += segNormal(k - 1);
        if (k + 1 < n) sum += segNormal(k);
        // A doubled point gets its hard edge here, because the zero-length segment adds nothing to
        // either sum. In the profile (0,0), (2,0), (2,0), (2,1) the first copy keeps (0, 1) and
        // the second gets (-1, 0). Where the sum cancels out, up is used.
        normal[k] = glm::length(sum) > 1e-6f ? glm::normalize(sum) : Vector2(0, 1);
    }
    std::vector<unsigned> prev, cur;
    for (size_t i = 0; i < rings.size(); ++i) {
        const PathFrame& f = rings[i];
        // v follows the distance along the whole path, not from the start of this piece, so two
        // pieces cut at the same distance meet with matching textures.
        const float v = f.distance / uvLength;
        cur.clear();
        for (size_t k = 0; k < n; ++k)
            cur.push_back(b.Vertex(f.position + f.right * profile[k].x + f.up * profile[k].y,
                                   glm::normalize(f.right * normal[k].x + f.up * normal[k].y), {u[k], v}));
        if (i > 0)
            for (size_t k = 0; k + 1 < n; ++k) {
                const Vector2 sn = segNormal(k);
                if (sn == Vector2(0)) continue;
                const Vector3 out = f.right * sn.x + f.up * sn.y;
                b.Tri(prev[k], prev[k + 1], cur[k + 1], out);
                b.Tri(prev[k], cur[k + 1], cur[k], out);
            }
        // This ring becomes the previous one for the next pass. The old list is cleared and its
        // storage used again.
        std::swap(prev, cur);
    }
    return b.Done("Sweep");
}

std::shared_ptr<Mesh> Merge(const std::vector<std::pair<std::shared_ptr<Mesh>, Matrix4>>& parts) {
    auto out = std::make_shared<Mesh>();
    out->name = "Merged";
    for (auto& [mesh, mat] : parts) {
        if (!mesh) continue;
        auto base = static_cast<unsigned>(out->vertices.size());
        // The inverse transpose keeps normals at right angles to the surface under uneven scaling:
        // stretching x by 2 turns (1, 1, 0) into (0.5, 1, 0) before normalising. The matrix must
        // be invertible, so no axis may be scaled to zero.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(mat)));
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            out->vertices.push_back(Vector3(mat * Vector4(mesh->vertices[i], 1)));
            Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 1, 0);
            out->normals.push_back(glm::normalize(nm * n));
            out->uv.push_back(i < mesh->uv.size() ? mesh->uv[i] : Vector2(0));
        }
        // Each part's indices start at 0, so they move up by the number of vertices already
        // present. Sub-mesh ranges are not carried over; the result is one list.
        for (unsigned idx : mesh->indices) out->indices.push_back(base + idx);
    }
    RecalculateTangents(*out);
    out->RecalculateBounds();
    return out;
}

void AppendSurface(Mesh& m, const SurfaceFns& s, const std::vector<float>& as, const std::vector<float>& bs,
                   float lift) {
    if (as.size() < 2 || bs.size() < 2) return;
    // Grid point (i, j) lands at base + i * nb + j. The mesh must come in with as many normals and
    // UVs as vertices, since the same index reads all three.
    const auto base = static_cast<unsigned>(m.vertices.size());
    const size_t nb = bs.size();
    for (float a : as)
        for (float b : bs) {
            Vector3 n = s.normalAt(a, b);
            const float len = glm::length(n);
            // Where the surface gives no usable normal, up is used, so the division cannot produce
            // invalid values.
            n = len > 1e-9f ? n / len : Vector3(0, 1, 0);
            m.vertices.push_back(s.at(a, b) + n * lift);
            m.normals.push_back(n);
            // Without uvAt the grid parameters themselves serve as UVs. The other two functions
            // have no such fallback and must be set.
            m.uv.push_back(s.uvAt ? s.uvAt(a, b) : Vector2(a, b));
        }
    auto tri = [&](unsigned i, unsigned j, unsigned k) {
        const Vector3 cr = glm::cross(m.vertices[j] - m.vertices[i], m.vertices[k] - m.vertices[i]);
        // The squared length of the cross product is four times the squared area, so this drops
        // triangles with an area below about 5e-8.
        if (glm::dot(cr, cr) < 1e-14f) return;  // a corner where the surface pinches
        const Vector3 out = m.normals[i] + m.normals[j] + m.normals[k];
        if (glm::dot(cr, out) < 0) std::swap(j, k);
        m.indices.insert(m.indices.end(), {i, j, k});
    };
    for (size_t i = 0; i + 1 < as.size(); ++i)
        for (size_t j = 0; j + 1 < nb; ++j) {
            const auto v00 = static_cast<unsigned>(base + i * nb + j), v01 = v00 + 1;
            const auto v10 = static_cast<unsigned>(v00 + nb), v11 = v10 + 1;
            tri(v00, v10, v11);
            tri(v00, v11, v01);
        }
}

std::vector<float> Steps(float lo, float hi, int count) {
    std::vector<float> out;
    count = std::max(count, 1);
    // Both ends are included: 0 to 1 with count 4 gives 0, 0.25, 0.5, 0.75 and 1. A count below 1
    // gives just lo and hi, and lo may be the larger one.
    for (int i = 0; i <= count; ++i) out.push_back(lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(count));
    return out;
}

void AppendFan(Mesh& m, const std::vector<Vector3>& outline, Vector3 normal, const std::function<Vector2(Vector3)>& uvAt) {
    if (outline.size() < 3) return;
    Vector3 mid(0);
    for (const Vector3& p : outline) mid += p;
    mid /= static_cast<float>(outline.size());
    // The normal may have any length above zero. It also sets the winding below, so the outline
    // can run either way round.
    normal = glm::normalize(normal);
    const auto centre = static_cast<unsigned>(m.vertices.size());
    m.vertices.push_back(mid);
    m.normals.push_back(normal);
    m.uv.push_back(uvAt(mid));
    for (const Vector3& p : outline) {
        m.vertices.push_back(p);
        m.normals.push_back(normal);
        m.uv.push_back(uvAt(p));
    }
    const auto n = static_cast<unsigned>(outline.size());
    for (unsigned i = 0; i < n; ++i) {
        // The modulo closes the fan: with 4 points, the last triangle joins point 3 to point 0.
        // The outline need not repeat its first point; if it does, the empty triangle is skipped.
        unsigned a = centre + 1 + i, b = centre + 1 + (i + 1) % n;
        const Vector3 cr = glm::cross(m.vertices[a] - mid, m.vertices[b] - mid);
        if (glm::dot(cr, cr) < 1e-14f) continue;
        if (glm::dot(cr, normal) < 0) std::swap(a, b);
        m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

void Append(Mesh& m, const Mesh& part, const Matrix4& mat) {
    // Taken before anything is added, as the offset for the part's indices. The part must be a
    // different mesh from m, because the loop below reads its size while m grows.
    const auto base = static_cast<unsigned>(m.vertices.size());
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(mat)));
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        m.vertices.push_back(Vector3(mat * Vector4(part.vertices[i], 1)));
        const Vector3 n = i < part.normals.size() ? part.normals[i] : Vector3(0, 1, 0);
        m.normals.push_back(glm::normalize(nm * n));
        m.uv.push_back(i < part.uv.size() ? part.uv[i] : Vector2(0));
    }
    // A mirroring matrix turns the winding round; keep it outward.
    const bool flip = glm::determinant(glm::mat3(mat)) < 0;
    // Swapping the last two corners reverses a triangle: with base 10, (0, 1, 2) becomes 10, 12,
    // 11 when mirrored. Leftover indices that do not fill a triangle are ignored.
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        m.indices.push_back(base + part.indices[i]);
        m.indices.push_back(base + part.indices[flip ? i + 2 : i + 1]);
        m.indices.push_back(base + part.indices[flip ? i + 1 : i + 2]);
    }
}

void RecalculateTangents(Mesh& m) {
    size_t n = m.vertices.size();
    // Brings normals and UVs to the vertex count first, as the loops below index them without
    // further checks.
    if (m.normals.size() != n) m.RecalculateNormals();
    m.uv.resize(n, Vector2(0));
    std::vector<Vector3> tan(n, Vector3(0)), bit(n, Vector3(0));
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        unsigned a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        Vector3 e1 = m.vertices[b] - m.vertices[a], e2 = m.vertices[c] - m.vertices[a];
        Vector2 d1 = m.uv[b] - m.uv[a], d2 = m.uv[c] - m.uv[a];
        float det = d1.x * d2.y - d2.x * d1.y;
        // A triangle whose UVs have no area gives no texture direction and would divide by nearly
        // zero, so it adds nothing to its corners.
        if (std::abs(det) < 1e-12f) continue;
        float r = 1.0f / det;
        // Solves for the world directions in which u and v grow. Edges (2,0,0) and (0,0,2) with UV
        // steps (1,0) and (0,1) give det 1, a tangent of (2,0,0) and a bitangent of (0,0,2). Sums
        // over the triangles at a vertex then smooth the result.
        Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
        Vector3 bt = (e2 * d1.x - e1 * d2.x) * r;
        for (unsigned v : {a, b, c}) {
            tan[v] += t;
            bit[v] += bt;
        }
    }
    m.tangents.resize(n);
    for (size_t v = 0; v < n; ++v) {
        Vector3 nn = m.normals[v];
        Vector3 t = tan[v] - nn * glm::dot(nn, tan[v]);
        // Vertices without a usable sum still need a tangent, so any direction across the normal
        // will do. The helper axis changes when the normal is close to X, as the cross product
        // would otherwise be almost zero.
        if (glm::length(t) < 1e-8f) t = glm::cross(nn, std::abs(nn.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
        t = glm::normalize(t);
        // Records whether the texture is mirrored. The mesh fragment shader rebuilds the bitangent
        // as cross(n, t) with this sign, so both places must keep the same order of n and t.
        float w = glm::dot(glm::cross(nn, t), bit[v]) < 0 ? -1.0f : 1.0f;
        m.tangents[v] = Vector4(t, w);
    }
    ++m.version;
}

}  // namespace ProceduralMesh
