#include "engine/render/Render.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

Color Light::ambient{0.35f, 0.37f, 0.42f, 1.0f};

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vector3(0);
        return;
    }
    boundsMin = boundsMax = vertices[0];
    for (auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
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

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    if (!m_instanced.empty()) m_instanced[0] = false;
}

Material* MeshRenderer::material() {
    if (sharedMaterials.empty()) return nullptr;
    return materials()[0];
}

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

Camera* Camera::main() {
    Scene* s = SceneManager::GetActiveScene();
    if (!s) return nullptr;
    for (auto* c : s->FindObjectsOfType<Camera>())
        if (c->CompareTag("MainCamera")) return c;
    return s->FindObjectOfType<Camera>();
}
