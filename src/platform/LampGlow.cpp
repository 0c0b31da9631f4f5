#include "platform/LampGlow.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Render.h"

std::shared_ptr<Mesh> LampGlow::MakeMesh(const std::vector<Spot>& spots) {
    auto m = std::make_shared<Mesh>();
    m->name = "LampGlow";
    for (size_t k = 0; k < spots.size(); ++k) {
        const Vector4 uv = spots[k].uv;
        for (Vector2 t : {Vector2(uv.x, uv.y), Vector2(uv.z, uv.y), Vector2(uv.z, uv.w), Vector2(uv.x, uv.w)}) {
            m->vertices.push_back(spots[k].centre);
            m->normals.push_back(spots[k].facing);
            m->uv.push_back(t);
            m->tangents.push_back(Vector4(1, 0, 0, 1));
        }
        // Corners go round right-down, right-up, left-up from the left-down
        // one as the eye sees them: these triangles face it.
        const auto b = static_cast<unsigned>(k * 4);
        m->indices.insert(m->indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
    m->RecalculateBounds();
    return m;
}

void LampGlow::Face(const Vector3& eye) {
    if (!mesh || mesh->vertices.size() < spots.size() * 4) return;
    for (size_t k = 0; k < spots.size(); ++k) {
        const Spot& s = spots[k];
        Vector3* v = &mesh->vertices[k * 4];
        Vector3 to = eye - s.centre;
        const float dist = glm::length(to);
        const float reach = std::max(s.halfSize.x, s.halfSize.y);
        // Brought this far towards the eye, a halo shrunk as below stays in
        // front of the flat lens it sits on at any angle.
        const float pull = 1.2f * reach;
        const float look = dist > 1e-4f ? glm::dot(s.facing, to / dist) : 0.0f;
        const float size = std::clamp(1.25f * (look - 0.08f), 0.0f, 1.0f);
        if (size <= 0 || dist <= pull * 1.5f) {
            std::fill(v, v + 4, s.centre);
            continue;
        }
        to /= dist;
        const Vector3 forward = -to;  // the eye's view
        Vector3 right = glm::cross(Vector3(0, 1, 0), forward);
        right = glm::length(right) > 1e-3f ? glm::normalize(right) : Vector3(1, 0, 0);
        const Vector3 up = glm::normalize(glm::cross(forward, right));
        const float keep = (dist - pull) / dist;  // the same size on screen as at the lens
        const Vector3 centre = s.centre + to * pull;
        const Vector3 x = right * (s.halfSize.x * size * keep), y = up * (s.halfSize.y * size * keep);
        v[0] = centre - x - y;
        v[1] = centre + x - y;
        v[2] = centre + x + y;
        v[3] = centre - x + y;
        for (int i = 0; i < 4; ++i) mesh->normals[k * 4 + i] = to;
    }
    mesh->RecalculateBounds();
    ++mesh->version;
}

void LampGlow::LateUpdate() {
    Camera* cam = Camera::main();
    if (!cam || !mesh) return;
    Face(transform().InverseTransformPoint(cam->transform().position()));
}
