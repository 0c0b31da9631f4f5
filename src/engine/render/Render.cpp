/*
 * Implements the data side of rendering: mesh normals, material properties, per-renderer material
 * copies, camera choice and matrices, and the pick of a mesh's level of detail. Cameras share one
 * list, joined on enable and left on disable or destruction, which Camera::main searches.
 * WorldToScreenPoint builds on the same view and projection matrices that the camera offers to
 * others.
 */
#include "engine/render/Render.h"

#include <algorithm>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Viewpoint.h"

Color Light::ambient{0.35f, 0.37f, 0.42f, 1.0f};
Color Light::skyColor{0.42f, 0.6f, 0.88f, 1.0f};
Color Light::horizonColor{0.85f, 0.88f, 0.92f, 1.0f};
Color Light::groundColor{0.22f, 0.2f, 0.18f, 1.0f};

// Sums the unnormalised face normals at each vertex. A cross product is as long as twice the
// triangle's area, so large faces weigh more.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Skips a triangle with an index past the vertices, which would read and write out of
        // bounds.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // Unused vertices and cancelled sums get straight up, as normalising a zero vector would give
    // NaN.
    for (auto& n : normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vector3(0, 1, 0);
    ++version;
}

Texture* Material::GetTexture(const std::string& property) const {
    auto it = m_textures.find(property);
    return it == m_textures.end() ? nullptr : it->second.get();
}

std::shared_ptr<Texture> Material::GetTextureShared(const std::string& property) const {
    auto it = m_textures.find(property);
    return it == m_textures.end() ? nullptr : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = m_floats.find(property);
    return it == m_floats.end() ? fallback : it->second;
}

// _Color lives in its own field, never in the map, so the field and the property can't disagree.
void Material::SetColor(const std::string& property, const Color& c) {
    if (property == "_Color")
        color = c;
    else
        m_colors[property] = c;
}

Color Material::GetColor(const std::string& property) const {
    if (property == "_Color") return color;
    auto it = m_colors.find(property);
    return it == m_colors.end() ? Color::Black() : it->second;
}

// A first write starts from scale 1 and offset 0, so setting one leaves the other neutral.
void Material::SetTextureOffset(const std::string& property, Vector2 offset) {
    Vector4& st = m_textureST.try_emplace(property, 1, 1, 0, 0).first->second;
    st.z = offset.x;
    st.w = offset.y;
}

Vector2 Material::GetTextureOffset(const std::string& property) const {
    auto it = m_textureST.find(property);
    return it == m_textureST.end() ? Vector2(0) : Vector2(it->second.z, it->second.w);
}

void Material::SetTextureScale(const std::string& property, Vector2 scale) {
    Vector4& st = m_textureST.try_emplace(property, 1, 1, 0, 0).first->second;
    st.x = scale.x;
    st.y = scale.y;
}

Vector2 Material::GetTextureScale(const std::string& property) const {
    auto it = m_textureST.find(property);
    return it == m_textureST.end() ? Vector2(1) : Vector2(it->second.x, it->second.y);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // The new material is shared again, so the next materials() call copies it before handing it
    // out for editing.
    if (!m_instanced.empty()) m_instanced[0] = false;
}

Material* MeshRenderer::material() {
    if (sharedMaterials.empty()) return nullptr;
    return materials()[0];
}

// Copies each shared material on first access, so edits stay with this renderer; later calls
// return the same copies. Empty slots give null. The renderer keeps ownership of what the pointers
// refer to.
std::vector<Material*> MeshRenderer::materials() {
    m_instanced.resize(sharedMaterials.size(), false);
    std::vector<Material*> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        if (!m_instanced[i] && sharedMaterials[i]) {
            auto copy = std::make_shared<Material>(*sharedMaterials[i]);
            sharedMaterials[i] = std::move(copy);
            m_instanced[i] = true;
        }
        out.push_back(sharedMaterials[i].get());
    }
    return out;
}

namespace {
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
void Forget(Camera* c) {
    auto& v = EnabledCameras();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace

void Camera::OnEnable() {
    Viewpoint::SetFinder([]() -> GameObject* {
        Camera* c = Camera::main();
        return c ? c->gameObject() : nullptr;
    });
    // Removing first prevents duplicates and moves a re-enabled camera to the end.
    Forget(this);
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() { Forget(this); }

Camera::~Camera() { Forget(this); }

unsigned long long Camera::NextSerial() {
    static unsigned long long next = 0;
    return ++next;
}

// A MainCamera tag in the active scene wins; otherwise the camera enabled earliest there is used.
Camera* Camera::main() {
    Scene* s = SceneManager::GetActiveScene();
    if (!s) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : EnabledCameras()) {
        if (c->scene() != s) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // The conjugate inverts the rotation only for a unit quaternion. The transform's scale is left
    // out.
    Matrix4 view = glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Matrix4(1), -t.position());
    // Our world is left-handed (+Z forward); OpenGL's eye space looks down -Z.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * view;
}

// Bad settings are replaced to keep the matrix finite: near 0 becomes 0.01, and near 0.3 with far
// 0.1 gives a far of 1.3.
Matrix4 Camera::ProjectionMatrix(float aspect) const {
    float fov = glm::radians(glm::clamp(fieldOfView, 1.0f, 179.0f));
    float n = nearClip > 0 ? nearClip : 0.01f;
    float f = farClip > n ? farClip : n + 1.0f;
    return glm::perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

// Pixels run from the top left, y down. Depth is the distance ahead along the view; points behind
// still get x and y, so check that it is positive.
Vector3 Camera::WorldToScreenPoint(const Vector3& world, float w, float h) const {
    Vector4 eye = ViewMatrix() * Vector4(world, 1);
    Vector4 clip = ProjectionMatrix(h > 0 ? w / h : 1) * eye;
    float depth = -eye.z;
    if (std::abs(clip.w) < 1e-9f) return {0, 0, depth};
    Vector3 ndc = Vector3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h, depth};
}

const Mesh* MeshFilter::Drawn(bool simple, const Matrix4& model, const Vector3& eye) const {
    if (farMesh && farFrom > 0 && mesh) {
        const glm::mat3 basis(model);
        const glm::mat3 absBasis(glm::abs(basis[0]), glm::abs(basis[1]), glm::abs(basis[2]));
        const Vector3 centre = Vector3(model * Vector4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1));
        const Vector3 extent = absBasis * ((mesh->boundsMax - mesh->boundsMin) * 0.5f);
        // Distance runs from the eye to the mesh's world-aligned box and is zero inside: with a
        // half size of 2, an eye 12 from the centre along x is 10 away. The far mesh takes
        // precedence over the simple one.
        if (glm::length(glm::max(glm::abs(eye - centre) - extent, Vector3(0))) >= farFrom) return farMesh.get();
    }
    return simple && simpleMesh ? simpleMesh.get() : mesh.get();
}
