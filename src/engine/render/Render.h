#pragma once
// Rendering data: textures, meshes, materials and the components that show
// them. The OpenGL renderer draws these; the null renderer ignores them, so
// headless runs and tests use the very same objects.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/MeshGeometry.h"

class Texture {
public:
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // RGBA8, row 0 at the top
    bool normalMap = false;
    // Edge sampling: Repeat tiles (ground, metal), Clamp keeps UI pictures,
    // rims and light pools from bleeding their opposite edge, Mirror repeats
    // every other copy mirrored (lettering on a car's left door reads right).
    enum class Wrap { Repeat, Clamp, Mirror };
    Wrap wrap = Wrap::Repeat;
    // Smaller copies for far or small draws; a picture always drawn at its
    // own size (a glyph atlas) does without them, and uploads in half the time.
    bool mipmaps = true;
    unsigned gpuHandle = 0;  // renderer's cache
    int version = 0;         // bump after changing pixels
};

// Positions, indices, version and bounds come from MeshGeometry.
class Mesh : public MeshGeometry {
public:
    std::string name;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Vector4> tangents;
    // Index ranges drawn by the renderer's material slots in order (slot i
    // draws range i, extra slots the last one). Empty: every slot draws the
    // whole mesh, so a second material layers over the first (decals).
    struct SubMesh {
        unsigned firstIndex = 0, indexCount = 0;
    };
    std::vector<SubMesh> subMeshes;
    unsigned gpuHandle = 0;
    void RecalculateNormals();
};

// Shaders the renderer knows: "Standard" (lit; "_MainTex", "_BumpMap",
// "_Metallic", "_Glossiness", "_EmissionColor"), "Unlit" (colour times
// texture), "Additive" (unlit, added to what is behind: glows, light pools).
// A main colour with alpha below 1, or a texture with transparent pixels,
// is drawn blended after the opaque objects.
class Material {
public:
    Material() = default;
    explicit Material(std::string n) : name(std::move(n)) {}

    std::string name;
    std::string shader = "Standard";
    Color color = Color::White();  // "_Color"

    void SetTexture(const std::string& property, std::shared_ptr<Texture> t) { m_textures[property] = std::move(t); }
    Texture* GetTexture(const std::string& property) const;
    std::shared_ptr<Texture> GetTextureShared(const std::string& property) const;
    bool HasTexture(const std::string& property) const { return GetTexture(property) != nullptr; }
    void SetFloat(const std::string& property, float v) { m_floats[property] = v; }
    float GetFloat(const std::string& property, float fallback = 0) const;
    bool HasFloat(const std::string& property) const { return m_floats.count(property) > 0; }
    void SetColor(const std::string& property, const Color& c);
    Color GetColor(const std::string& property) const;
    const std::map<std::string, float>& floats() const { return m_floats; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return m_textures; }
    // Tiling and offset of a texture property (the arrow strips scroll
    // "_MainTex" by its offset). Defaults: scale (1, 1), offset (0, 0).
    void SetTextureOffset(const std::string& property, Vector2 offset);
    Vector2 GetTextureOffset(const std::string& property) const;
    void SetTextureScale(const std::string& property, Vector2 scale);
    Vector2 GetTextureScale(const std::string& property) const;

private:
    std::map<std::string, Vector4> m_textureST;  // scale xy, offset zw
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
    std::map<std::string, float> m_floats;
    std::map<std::string, Color> m_colors;
};

class MeshFilter final : public GeometrySource {
public:
    std::shared_ptr<Mesh> mesh;
    // A cheaper stand-in for mesh, drawn instead where the renderer draws
    // simply (the low quality): the same place, materials and sub-meshes.
    std::shared_ptr<Mesh> simpleMesh;
    // A stand-in drawn at every quality from farFrom metres off (the camera
    // to the nearest point of mesh's bounds, kept up to date): a far cell of
    // scenery shows its outlines, not its trim. Same place and sub-meshes.
    std::shared_ptr<Mesh> farMesh;
    float farFrom = 0;
    const MeshGeometry* geometry() const override { return mesh.get(); }
    // What is drawn through `model` seen from `eye`, `simple` where drawing simply.
    const Mesh* Drawn(bool simple, const Matrix4& model, const Vector3& eye) const;
};

// Material slots follow the usual engine rule: sharedMaterials are the
// assets; material()/materials() give this renderer its own copies on first
// use, so changing one renderer leaves the others alone.
class MeshRenderer final : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    // Off for surfaces no shadow can reach (a far wall): they skip the taps.
    bool receiveShadows = true;
    // Off for a backdrop whose own edges never show (a showroom's floor and
    // wall, behind a skirting): drawn without multisampling, at a fraction of
    // the cost on a software rasteriser; what stands in front stays smooth.
    bool smoothEdges = true;
    // On for static scenery behind everything else from every view the scene
    // allows (a showroom's floor and back wall): drawn without multisampling
    // and without shadows into a kept picture, which is only drawn again when
    // the view, the lights or its own objects change.
    bool backdrop = false;

    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    Material* material();  // instance of slot 0
    std::vector<Material*> materials();  // instances of every slot
    bool isInstanced(size_t slot) const { return slot < m_instanced.size() && m_instanced[slot]; }

private:
    std::vector<bool> m_instanced;
};

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 2000.0f;
    Color backgroundColor{0.45f, 0.62f, 0.85f, 1.0f};
    int depth = 0;
    // Distance fog into the background colour, from fogStart to fogEnd
    // metres (the open map's horizon); off while fogEnd <= fogStart.
    float fogStart = 0.0f, fogEnd = 0.0f;
    // Draw a sky behind the scene instead of the flat background colour: the
    // Light sky colours from zenith to horizon and the sun where the first
    // directional light comes from; fog then fades into the horizon colour.
    bool sky = false;
    // Draw the view once and keep the picture: while it stands, later frames
    // show the kept picture and draw nothing of the scene (a menu's still
    // backdrop). It is drawn again when the view's size changes or after
    // RedrawStill(). Only the first camera of a frame keeps one.
    bool still = false;
    void RedrawStill() { ++m_stillVersion; }
    // Names this camera's kept picture: no other camera, now or later, has it.
    unsigned long long stillKey() const { return m_serial * 1000003ull + m_stillVersion; }
    // The first enabled camera of the active scene tagged "MainCamera", else
    // its first enabled camera. Cheap: the enabled cameras keep a list, so
    // per-car code may ask every frame.
    static Camera* main();
    ~Camera() override;

    // World to camera space (the camera looks along its +Z) and the
    // projection for a screen aspect; the renderer draws with these.
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect) const;
    // Screen pixels (origin top-left) and distance along the view axis; a
    // point behind the camera has z <= 0.
    Vector3 WorldToScreenPoint(const Vector3& world, float screenW, float screenH) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned long long m_serial = NextSerial();
    unsigned m_stillVersion = 0;
    static unsigned long long NextSerial();
};

class Light final : public Component {
public:
    enum class Type { Directional, Point };
    Type type = Type::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;
    static Color ambient;  // ambient light of every scene
    // Sky colours reflected by metallic and glossy surfaces.
    static Color skyColor, horizonColor, groundColor;
};
