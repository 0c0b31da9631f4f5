#pragma once
// The OpenGL renderer: an SDL2 window with an OpenGL 3.3 core context (or
// OpenGL ES 3.0 where that is all there is), the scene's cameras, lights and
// materials, then its canvases on top. Frames are drawn into an off-screen
// target and copied to the window, so the last frame can always be read back
// for a screenshot, also where the window has no visible surface (Xvfb, SDL's
// offscreen driver).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GLShaders.h"
#include "engine/core/Renderer.h"
#include "engine/render/UIDrawList.h"

struct SDL_Window;
class Texture;
class Mesh;
class Camera;
class Light;
class MeshRenderer;
class MeshFilter;

// Which OpenGL the context is: desktop 3.3 core, ES 3.0 (what phones have),
// or desktop with ES as the fallback.
enum class GLApi { Auto, Desktop, ES };
// "auto", "desktop", "es" (--gl and TARMAC_GL); false for anything else.
bool GLApiFromName(const std::string& name, GLApi& out);

struct GLRendererOptions {
    // Auto here defers to TARMAC_GL, so tests and benchmarks run on ES too.
    GLApi api = GLApi::Auto;
    int width = 1280;
    int height = 720;
    std::string title = "Tarmac";
    bool hidden = false;  // no visible window (tests, benchmarks)
    bool vsync = true;
    int msaaSamples = 4;  // smooth edges; 1 turns it off
};

class GLRenderer : public Renderer {
public:
    // nullptr with *error set when no window or context can be made.
    static std::unique_ptr<GLRenderer> Create(const GLRendererOptions& options, std::string* error);
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    void Render(Scene& scene) override;
    bool headless() const override { return false; }
    bool Screenshot(const std::string& path) override;
    void Prepare(Scene& scene) override;
    double TimeFrames(Scene& scene, int quality, int frames, double stopAboveMs) override;

    // The last drawn frame as RGBA8, row 0 at the top.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);
    // Waits until the GPU has finished the frame (benchmarks).
    void Finish();

    SDL_Window* window() const { return m_window; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    GLShaders::Dialect dialect() const { return m_dialect; }
    // "OpenGL 3.3 core: 4.5 (Core Profile) Mesa ... on llvmpipe", "OpenGL ES 3.0: OpenGL ES 3.2 Mesa ..."
    const std::string& description() const { return m_description; }

    // Copy each frame to the window and swap (off for tests that only read back).
    bool present = true;
    // Sun shadows: a depth map of the area in front of the camera.
    bool shadows = true;
    float shadowDistance = 40.0f;  // metres covered
    // Lighting worked out per vertex instead of per pixel, with no shadows
    // or bump maps and a plain sky: the low quality, for software rasterisers.
    bool simpleShading = false;
    // The 3D scene drawn at this fraction of the window's size and scaled up
    // (the interface stays at the full size); without multisampling only.
    float renderScale = 1.0f;
    // The scaled scene blends neighbouring pixels as it grows; off, each
    // pixel is repeated, which costs a software rasteriser half as much.
    bool smoothScaleUp = true;
    // Within this distance surfaces get soft shadows and the sun's highlight
    // (fading out from half of it); beyond, a pixel is too big to show them.
    static constexpr float kDetailDistance = 30.0f;
    float detailDistance = kDetailDistance;
    // Objects farther than this from the camera are not drawn (0: all).
    float drawDistance = 0.0f;
    // Fog that thickens into the sky by the draw distance, so nothing pops
    // in at its edge (a camera's own nearer fog is kept).
    bool fogAtDrawDistance = false;

    // Multisampling of the frame (1: off), clamped to what the device has;
    // samples() is the count the driver made, read back from the target.
    void SetSamples(int samples);
    int samples() const { return m_samples; }
    // Mesa's llvmpipe, softpipe and swrast, SwiftShader: by GL_RENDERER.
    static bool IsSoftwareRenderer(const std::string& rendererName);
    bool software() const { return m_software; }
    // The quality that draws smoothly here (DisplaySettings::kLow..kHigh),
    // with the reason in *why.
    int MachineQuality(std::string* why) const;
    void SetVsync(bool on);
    // The graphics quality preset (DisplaySettings::kLow..kHigh): shadows,
    // multisampling and draw distance together.
    void ApplyQuality(int quality) override;
    // Objects smaller on screen than this fraction of the view's height are
    // skipped, so distant small props cost nothing; 0 draws them all.
    float smallObjectCull = 0.003f;
    // The widget drawn pressed (the UI input module's pressed object).
    const GameObject* pressedWidget = nullptr;

    // Compiles and links the renderer's programs in a dialect; false with the
    // compiler's log when one fails. Desktop contexts accept ES 3.00 shaders
    // through ARB_ES3_compatibility, which lets tests check the Android text.
    bool CompilePrograms(GLShaders::Dialect dialect, std::string* log);

    // Draw calls and triangles count every pass (shadow, main, UI) alike.
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int shadowDrawCalls = 0;
        int submitted = 0;  // mesh renderers with something to draw
        int culled = 0;     // of those, skipped as outside the view, too far or too small
        int backdropDraws = 0;  // backdrop draws into the kept picture (0: it was reused)
        bool stillShown = false;  // a still camera's kept picture stood in for its view
    };
    const Stats& lastStats() const { return m_stats; }
    // What the pictures uploaded and still kept take on the GPU, mipmaps
    // included (a phone's budget); the frame's own targets not counted.
    size_t textureBytes() const;

private:
    GLRenderer() = default;
    struct TexEntry {
        unsigned id = 0;
        int version = -1;
        bool alpha = false;
        size_t bytes = 0;  // with its mipmaps
        long long lastUsed = 0;
    };
    struct MeshEntry {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        int version = -1;
        long long lastUsed = 0;
        Vector3 boundsMin{0}, boundsMax{0};  // of the vertices uploaded
    };
    struct Program {
        unsigned id = 0;
        std::map<std::string, int> uniforms;
        int U(const char* name);
        // What every draw sets, looked up once when the program is linked.
        enum Slot { kModel, kNormalMat, kColor, kEmission, kAdditive, kMetallic, kGloss, kMainST, kPointCount, kSlots };
        int slot[kSlots] = {};
        int pointPos[4] = {}, pointColor[4] = {};
        Program() = default;
        explicit Program(unsigned program);
    };

    bool Init(const GLRendererOptions& options, std::string* error);
    bool EnsureTarget();
    bool EnsureSceneTarget(int w, int h);
    unsigned Compile(unsigned type, const std::string& source, std::string* log);
    unsigned Link(const std::string& vs, const std::string& fs, std::string* log);
    const TexEntry& Upload(const Texture* tex);
    const MeshEntry* Upload(const Mesh* mesh);
    void DrawScene(Scene& scene);
    void DrawCamera(Scene& scene, Camera& camera, bool clearColor);
    // One camera's frame in passes sharing one state (GLRenderer.cpp).
    struct DrawItem;
    struct CameraPass;
    void CollectLights(CameraPass& pass);
    void BuildDrawList(CameraPass& pass);
    void ShadowPass(CameraPass& pass);
    bool KeyBackdrop(CameraPass& pass, bool clearColor);  // true: the kept backdrop serves
    void OpaquePass(CameraPass& pass, bool clearColor);
    void SkyPass(CameraPass& pass);
    void TransparentPass(CameraPass& pass);
    void SetPassUniforms(const CameraPass& pass, Program& p);
    static unsigned LampMask(const CameraPass& pass, const DrawItem& it);
    void SetLamps(CameraPass& pass, Program& p, unsigned variant, unsigned mask);
    Program& UseMeshProgram(CameraPass& pass, unsigned variant);
    void Draw(CameraPass& pass, const DrawItem& it);
    void DrawUI(Scene& scene);
    void Evict();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_ownsVideo = false;
    GLShaders::Dialect m_dialect = GLShaders::Dialect::Desktop330;
    std::string m_description;
    int m_width = 0, m_height = 0;
    int m_targetW = 0, m_targetH = 0;
    unsigned m_fbo = 0, m_colorRb = 0, m_depthRb = 0;
    // With multisampling the frame is drawn into m_fbo and resolved here;
    // without, m_resolveFbo is m_fbo. Screenshots read the resolved frame.
    unsigned m_resolveFbo = 0, m_resolveRb = 0;
    // Where this frame is drawn and where the last one is read back: the
    // window's own buffer (0) when drawn straight into it.
    unsigned m_drawFbo = 0, m_readFbo = 0;
    // The scaled-down scene's target, and the size the scene is drawn at.
    unsigned m_sceneFbo = 0, m_sceneColorRb = 0, m_sceneDepthRb = 0;
    int m_sceneTargetW = 0, m_sceneTargetH = 0;
    int m_viewW = 0, m_viewH = 0;
    bool m_swapPending = false;
    int m_samples = 1;       // made by the driver
    int m_askedSamples = 1;  // asked for
    int m_loggedSamples = 0;
    int m_maxSamples = 1;
    std::string m_rendererName;
    bool m_software = false;
    int m_quality = 2;  // the preset last applied
    bool m_shadowsSupported = true;
    Program m_meshPrograms[GLShaders::kMeshVariants];  // by variant bits; unused slots stay 0
    Program m_ui, m_shadow, m_sky, m_simpleSky, m_copy, m_copyDepth;
    unsigned m_skyVao = 0, m_skyVbo = 0;
    unsigned m_skyGridVao = 0, m_skyGridVbo = 0, m_skyGridIbo = 0;
    int m_skyGridCount = 0;
    static constexpr int kShadowMapSize = 1024;
    unsigned m_shadowFbo = 0, m_shadowTex = 0;
    // The kept picture of the backdrop (single-sampled colour and its depth)
    // and what it was drawn from.
    unsigned m_backdropFbo = 0, m_backdropTex = 0, m_backdropDepth = 0;
    int m_backdropW = 0, m_backdropH = 0;
    unsigned long long m_backdropKey = 0;
    bool EnsureBackdropTarget();
    bool ViewPicture(unsigned& fbo, unsigned& tex, unsigned* depth);
    // A still camera's kept picture (single-sampled colour) and whose it is.
    unsigned m_stillFbo = 0, m_stillTex = 0;
    int m_stillW = 0, m_stillH = 0;
    unsigned long long m_stillKey = 0;
    bool ShowStill(const Camera& camera);  // true: the kept picture was drawn in place of the view
    void KeepStill(const Camera& camera);
    // OpenGL ES cannot turn multisampling off for a draw: what must have hard
    // edges is drawn into this single-sampled picture (colour and depth
    // textures) and copied into the frame with its depth.
    unsigned m_hardFbo = 0, m_hardTex = 0, m_hardDepth = 0;
    int m_hardW = 0, m_hardH = 0;
    bool EnsureHardTarget();
    unsigned m_white = 0, m_flatNormal = 0;
    unsigned m_simpleSamplers[3] = {0, 0, 0};  // by Texture::Wrap: repeating, clamped, mirrored
    unsigned m_uiVao = 0, m_uiVbo = 0, m_uiIbo = 0;
    std::map<unsigned, TexEntry> m_textures;
    std::map<unsigned, MeshEntry> m_meshes;
    UIDrawList m_uiList;
    // This frame's enabled renderers and lights, in hierarchy order.
    std::vector<MeshRenderer*> m_renderers;
    std::vector<Light*> m_lights;
    long long m_frame = 0;
    bool m_drawn = false;
    Stats m_stats;
};
