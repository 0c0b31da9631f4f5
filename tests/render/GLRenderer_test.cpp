// The OpenGL renderer on Mesa's software rasteriser: materials drawn from
// their properties, per-renderer instances, sub-meshes, the UI pass and
// screenshots. Each test builds a tiny scene and reads the frame back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"
#include "engine/render/TextureFile.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIInput.h"
#include "render/RenderTestSupport.h"

using namespace RenderTestSupport;
namespace PM = ProceduralMesh;

namespace {
constexpr Color kBackground{0.1f, 0.2f, 0.3f, 1};

std::shared_ptr<Texture> Checker2x2(Color a, Color b) {
    auto t = std::make_shared<Texture>();
    t->name = "checker";
    t->width = t->height = 2;
    auto put = [&](int i, Color c) {
        t->pixels[i * 4 + 0] = static_cast<unsigned char>(c.r * 255);
        t->pixels[i * 4 + 1] = static_cast<unsigned char>(c.g * 255);
        t->pixels[i * 4 + 2] = static_cast<unsigned char>(c.b * 255);
        t->pixels[i * 4 + 3] = 255;
    };
    t->pixels.resize(16);
    put(0, a), put(1, b), put(2, b), put(3, a);
    t->wrap = Texture::Wrap::Repeat;
    return t;
}

class GLRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto r = MakeRenderer(320, 240, &error);
        ASSERT_TRUE(r) << error;
        gl = r.get();
        engine.SetRenderer(std::move(r));
        SceneManager::Register("GL", [this](Scene& s) { Build(s); });
    }
    // A camera at the origin looking along +Z; tests add what they draw.
    void Build(Scene& s) {
        GameObject* cam = s.CreateObject("Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = kBackground;
        camera->fieldOfView = 60;
        if (build) build(s);
    }
    Picture Frame() {
        EXPECT_TRUE(SceneManager::LoadSceneNow("GL"));
        engine.StepFrames(2, 1.0f / 60);
        return Read(*gl);
    }
    Picture Again() {
        engine.Step(1.0f / 60);
        return Read(*gl);
    }
    static MeshRenderer* Quad(Scene& s, const char* name, Vector3 pos, Vector3 size, std::shared_ptr<Material> m) {
        GameObject* o = s.CreateObject(name);
        o->transform().SetPosition(pos);
        o->AddComponent<MeshFilter>()->mesh = PM::Box(size);
        auto* r = o->AddComponent<MeshRenderer>();
        r->sharedMaterials = {std::move(m)};
        return r;
    }
    // A light grey ground of the given size under a sun shining straight down.
    static MeshRenderer* GroundUnderOverheadSun(Scene& s, Vector2 size) {
        auto grey = std::make_shared<Material>("ground");
        grey->color = Color(0.8f, 0.8f, 0.8f, 1);
        GameObject* g = s.CreateObject("Ground");
        g->AddComponent<MeshFilter>()->mesh = PM::Plane(size);
        auto* r = g->AddComponent<MeshRenderer>();
        r->sharedMaterials = {grey};
        GameObject* l = s.CreateObject("Sun");
        l->AddComponent<Light>();
        l->transform().SetEulerAngles({90, 0, 0});
        return r;
    }
    static std::shared_ptr<Material> Unlit(Color c) {
        auto m = std::make_shared<Material>("unlit");
        m->shader = "Unlit";
        m->color = c;
        return m;
    }
    Vector2 Screen(Vector3 world) {
        Vector3 p = camera->WorldToScreenPoint(world, 320, 240);
        return {p.x, p.y};
    }

    Engine engine;
    GLRenderer* gl = nullptr;
    Camera* camera = nullptr;
    std::function<void(Scene&)> build;
};

float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
}  // namespace

TEST_F(GLRendererTest, ShadersCompileForDesktopAndForOpenGLES) {
    std::string log;
    // An ES context takes only ES shaders; a desktop one takes both.
    if (gl->dialect() == GLShaders::Dialect::Desktop330) {
        EXPECT_TRUE(gl->CompilePrograms(GLShaders::Dialect::Desktop330, &log)) << log;
    }
    EXPECT_TRUE(gl->CompilePrograms(GLShaders::Dialect::ES300, &log)) << log;
    EXPECT_NE(GLShaders::Header(GLShaders::Dialect::ES300).find("#version 300 es"), std::string::npos);
    EXPECT_NE(gl->description().find("OpenGL"), std::string::npos);
    // TARMAC_GL=es runs these tests on the phone's OpenGL, and says so.
    if (const char* api = std::getenv("TARMAC_GL"); api && std::string(api) == "es") {
        EXPECT_EQ(gl->dialect(), GLShaders::Dialect::ES300);
        EXPECT_EQ(gl->description().rfind("OpenGL ES 3.0: ", 0), 0u) << gl->description();
    }
}

TEST_F(GLRendererTest, MainColourAlphaAndTintStrength) {
    // Opaque red; a glass pane at tint strength 0.25 over green; and a decal
    // colour whose alpha is far above 1 (the vinyl shop's 255) drawn opaque.
    build = [](Scene& s) {
        Quad(s, "red", {-1.5f, 0, 6}, {1.2f, 1.2f, 0.1f}, Unlit({1, 0, 0, 1}));
        Quad(s, "green", {1.5f, 0, 6}, {1.2f, 1.2f, 0.1f}, Unlit({0, 1, 0, 1}));
        Quad(s, "glass", {1.5f, 0, 5}, {1.0f, 1.0f, 0.05f}, Unlit({0, 0, 1, 0.25f}));
        Quad(s, "vinyl", {0, 1.6f, 6}, {0.8f, 0.8f, 0.1f}, Unlit({1, 1, 0, 255.0f}));
        Quad(s, "clear", {-1.5f, 0, 5}, {1.0f, 1.0f, 0.05f}, Unlit({1, 1, 1, 0}));  // a vinyl layer not bought
    };
    Picture p = Frame();
    EXPECT_EQ(gl->lastStats().drawCalls, 4) << "a clear layer is not drawn";
    EXPECT_TRUE(Near(p.At(Screen({-1.5f, 0, 6})), {1, 0, 0, 1}, 0.01f)) << Describe(p.At(Screen({-1.5f, 0, 6})));
    Color glass = p.At(Screen({1.5f, 0, 5}));
    EXPECT_TRUE(Near(glass, {0, 0.75f, 0.25f, 1}, 0.02f)) << Describe(glass);
    EXPECT_TRUE(Near(p.At(Screen({0, 1.6f, 6})), {1, 1, 0, 1}, 0.01f));
    EXPECT_TRUE(Near(p.At(5, 5), kBackground, 0.01f)) << "background";
}

TEST_F(GLRendererTest, LitSurfaceFollowsTheSunAndAmbient) {
    Light::ambient = Color(0.2f, 0.2f, 0.2f, 1);
    Light* sun = nullptr;
    build = [&](Scene& s) {
        auto m = std::make_shared<Material>("plain");
        m->color = Color(0.5f, 0.5f, 0.5f, 1);
        m->SetFloat("_Glossiness", 0);
        Quad(s, "wall", {0, 0, 6}, {4, 4, 0.1f}, m);
        GameObject* l = s.CreateObject("Sun");
        sun = l->AddComponent<Light>();
        l->transform().SetEulerAngles({0, 0, 0});  // shining along +Z, onto the wall's face
    };
    Picture lit = Frame();
    Color c = lit.At(160, 120);
    // albedo * (ambient + sun * n.l): 0.5 * (0.2 + 1) = 0.6, plus a faint highlight.
    EXPECT_NEAR(c.r, 0.6f, 0.06f) << Describe(c);
    sun->SetEnabled(false);
    Color dark = Again().At(160, 120);
    EXPECT_NEAR(dark.r, 0.1f, 0.03f) << Describe(dark);
    Light::ambient = Color(0.35f, 0.37f, 0.42f, 1);
}

TEST_F(GLRendererTest, MetallicOneShowsASheenThatPlainDoesNot) {
    // Two identical grey cylinders under the same light; only "_Metallic" differs.
    build = [](Scene& s) {
        for (int i = 0; i < 2; ++i) {
            auto m = std::make_shared<Material>(i ? "metal" : "plain");
            m->color = Color(0.5f, 0.5f, 0.55f, 1);
            m->SetFloat("_Metallic", static_cast<float>(i));
            GameObject* o = s.CreateObject(m->name);
            o->transform().SetPosition({i ? 1.2f : -1.2f, 0, 6});
            o->AddComponent<MeshFilter>()->mesh = PM::Cylinder(0.9f, 3, 48);
            o->AddComponent<MeshRenderer>()->sharedMaterials = {m};
        }
        GameObject* l = s.CreateObject("Sun");
        l->AddComponent<Light>();
        l->transform().SetEulerAngles({20, 20, 0});
    };
    Picture p = Frame();
    auto brightest = [&](float x0, float x1) {
        float best = 0;
        for (int y = 60; y < 180; ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) best = std::max(best, Luma(p.At(x, y)));
        return best;
    };
    float plain = brightest(Screen({-2.1f, 0, 6}).x, Screen({-0.3f, 0, 6}).x);
    float metal = brightest(Screen({0.3f, 0, 6}).x, Screen({2.1f, 0, 6}).x);
    EXPECT_GT(metal, plain + 0.15f) << "plain " << plain << " metal " << metal;
}

// Lit from the camera's side, a lying cylinder's top and bottom take the
// same light; only metal mirrors the bright sky above and the dark ground
// below, which is what makes it read as metal.
TEST_F(GLRendererTest, MetalMirrorsTheSkyAboveTheGround) {
    const Color sky = Light::skyColor, horizon = Light::horizonColor, ground = Light::groundColor;
    Light::skyColor = Color(0.55f, 0.7f, 1.0f, 1);
    Light::horizonColor = Color(0.85f, 0.88f, 0.92f, 1);
    Light::groundColor = Color(0.12f, 0.11f, 0.1f, 1);
    for (const float metallic : {0.0f, 1.0f}) {
        build = [metallic](Scene& s) {
            auto m = std::make_shared<Material>("finish");
            m->color = Color(0.6f, 0.6f, 0.62f, 1);
            m->SetFloat("_Metallic", metallic);
            GameObject* o = s.CreateObject("Tube");
            o->transform().SetPosition({0, 0, 6});
            o->AddComponent<MeshFilter>()->mesh = PM::Cylinder(0.9f, 3, 48, PM::Axis::X);
            o->AddComponent<MeshRenderer>()->sharedMaterials = {m};
            s.CreateObject("Sun")->AddComponent<Light>();  // shining along the view
        };
        Picture p = Frame();
        const float top = Luma(p.Mean(Screen({0, 0.6f, 5.4f}), 2)), bottom = Luma(p.Mean(Screen({0, -0.6f, 5.4f}), 2));
        if (metallic > 0)
            EXPECT_GT(top, bottom + 0.25f) << "metal: top " << top << " bottom " << bottom;
        else
            EXPECT_NEAR(top, bottom, 0.08f) << "plain: top " << top << " bottom " << bottom;
    }
    Light::skyColor = sky, Light::horizonColor = horizon, Light::groundColor = ground;
}

// Beyond the detail distance the sun's highlight is too small to show and
// is not drawn; the rest of the surface looks the same.
TEST_F(GLRendererTest, TheHighlightIsLeftOutBeyondTheDetailDistance) {
    build = [](Scene& s) {
        auto m = std::make_shared<Material>("glossy");
        m->color = Color(0.4f, 0.4f, 0.45f, 1);
        m->SetFloat("_Glossiness", 1.0f);
        GameObject* o = s.CreateObject("Tube");
        o->transform().SetPosition({0, 0, 6});
        o->AddComponent<MeshFilter>()->mesh = PM::Cylinder(0.9f, 3, 48, PM::Axis::X);
        o->AddComponent<MeshRenderer>()->sharedMaterials = {m};
        s.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({20, 0, 0});
    };
    auto brightest = [](const Picture& p) {
        float best = 0;
        for (int y = 40; y < 200; ++y)
            for (int x = 100; x < 220; ++x) best = std::max(best, Luma(p.At(x, y)));
        return best;
    };
    const Picture close = Frame();
    gl->detailDistance = 2.0f;
    const Picture far = Again();
    gl->detailDistance = GLRenderer::kDetailDistance;
    EXPECT_GT(brightest(close), brightest(far) + 0.15f);
    const Vector2 matte = Screen({0, -0.6f, 5.4f});  // facing away from the highlight
    EXPECT_NEAR(Luma(close.Mean(matte, 2)), Luma(far.Mean(matte, 2)), 0.02f);
}

TEST_F(GLRendererTest, MainTexTilingOffsetAndBumpMap) {
    MeshRenderer* quad = nullptr;
    build = [&](Scene& s) {
        auto m = Unlit(Color::White());
        m->SetTexture("_MainTex", Checker2x2({1, 0, 0, 1}, {0, 0, 1, 1}));
        quad = Quad(s, "tex", {0, 0, 4}, {4, 4, 0.01f}, m);
    };
    Picture p = Frame();
    // The face facing the camera maps the 2x2 checker over it: the quarters differ.
    Color a = p.At(Screen({-1, 1, 3.99f})), b = p.At(Screen({1, 1, 3.99f}));
    EXPECT_TRUE((Near(a, {1, 0, 0, 1}, 0.05f) && Near(b, {0, 0, 1, 1}, 0.05f)) ||
                (Near(a, {0, 0, 1, 1}, 0.05f) && Near(b, {1, 0, 0, 1}, 0.05f)))
        << Describe(a) << " " << Describe(b);
    // Offsetting "_MainTex" by half a texture swaps the cells (the arrow strips scroll this way).
    quad->material()->SetTextureOffset("_MainTex", {0.5f, 0});
    Picture q = Again();
    EXPECT_TRUE(Near(q.At(Screen({-1, 1, 3.99f})), b, 0.05f));

    // A normal map on a lit material changes the shading across the face.
    auto bumpy = std::make_shared<Texture>();
    bumpy->name = "bumps";
    bumpy->normalMap = true;
    bumpy->width = bumpy->height = 2;
    bumpy->pixels = {255, 128, 180, 255, 0, 128, 180, 255, 0, 128, 180, 255, 255, 128, 180, 255};
    Material* m = quad->material();
    m->shader = "Standard";
    m->SetTexture("_MainTex", nullptr);
    m->color = Color(0.8f, 0.8f, 0.8f, 1);
    GameObject* l = SceneManager::GetActiveScene()->CreateObject("Sun");
    l->AddComponent<Light>();
    l->transform().SetEulerAngles({0, 30, 0});
    Picture flat = Again();
    m->SetTexture("_BumpMap", bumpy);
    Picture bumped = Again();
    Vector2 left = Screen({-1, 1, 3.99f}), right = Screen({1, 1, 3.99f});
    EXPECT_NEAR(Luma(flat.At(left)), Luma(flat.At(right)), 0.02f);
    EXPECT_GT(std::abs(Luma(bumped.At(left)) - Luma(bumped.At(right))), 0.1f);
}

TEST_F(GLRendererTest, RendererInstancesAndSubMeshes) {
    MeshRenderer *a = nullptr, *b = nullptr;
    build = [&](Scene& s) {
        auto shared = Unlit({0, 1, 0, 1});
        a = Quad(s, "a", {-1.2f, 0, 6}, {1, 1, 0.1f}, shared);
        b = Quad(s, "b", {1.2f, 0, 6}, {1, 1, 0.1f}, shared);
        // A wheel seen from its side: slot 0 draws the rim face, slot 1 the tyre.
        GameObject* w = s.CreateObject("wheel");
        w->transform().SetPosition({0, -1.6f, 6});
        w->transform().SetEulerAngles({0, 90, 0});
        w->AddComponent<MeshFilter>()->mesh = PM::Wheel(0.6f, 0.3f, 0.6f);
        w->AddComponent<MeshRenderer>()->sharedMaterials = {Unlit({1, 1, 1, 1}), Unlit({0.1f, 0.1f, 0.1f, 1})};
    };
    Picture p = Frame();
    a->material()->color = Color(1, 0, 1, 1);  // a's own instance
    Picture q = Again();
    EXPECT_TRUE(Near(q.At(Screen({-1.2f, 0, 6})), {1, 0, 1, 1}, 0.01f));
    EXPECT_TRUE(Near(q.At(Screen({1.2f, 0, 6})), {0, 1, 0, 1}, 0.01f));
    EXPECT_TRUE(Near(p.At(Screen({0, -1.6f, 6})), {1, 1, 1, 1}, 0.02f)) << "rim face";
    EXPECT_TRUE(Near(p.At(Screen({0, -1.6f + 0.52f, 6})), {0.1f, 0.1f, 0.1f, 1}, 0.02f)) << "sidewall";
}

TEST_F(GLRendererTest, BrokenTexturesAndMeshesAreReportedNotFatal) {
    LogCapture log;
    build = [](Scene& s) {
        auto m = Unlit(Color::White());
        auto broken = std::make_shared<Texture>();
        broken->name = "torn";
        broken->width = broken->height = 64;  // but no pixels
        m->SetTexture("_MainTex", broken);
        Quad(s, "torn", {0, 0, 6}, {2, 2, 0.1f}, m);
        GameObject* o = s.CreateObject("badmesh");
        auto mesh = PM::Box({1, 1, 1});
        mesh->name = "holes";
        mesh->indices.push_back(9999);
        mesh->indices.push_back(0);
        mesh->indices.push_back(1);
        o->AddComponent<MeshFilter>()->mesh = mesh;
        o->AddComponent<MeshRenderer>()->sharedMaterials = {Unlit(Color::White())};
    };
    Picture p = Frame();
    EXPECT_TRUE(log.Contains("texture \"torn\" has no pixel data", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("mesh \"holes\" has indices past its vertices", LogLevel::Warning));
    EXPECT_TRUE(Near(p.At(160, 120), {1, 0, 1, 1}, 0.01f)) << "drawn magenta";
}

TEST_F(GLRendererTest, CanvasScalesWithTheScreenAndDrawsText) {
    Image* bar = nullptr;
    build = [&](Scene& s) {
        GameObject* c = s.CreateObject("Canvas");
        c->AddComponent<RectTransform>()->Stretch();
        c->AddComponent<Canvas>()->referenceResolution = {640, 480};  // half the screen's scale
        GameObject* o = s.CreateObject("Bar", c);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {40, 40};
        rt->sizeDelta = {400, 40};
        bar = o->AddComponent<Image>();
        bar->type = Image::Type::Filled;
        bar->color = Color(1, 1, 0, 1);
        bar->SetFillAmount(0.5f);
        GameObject* t = s.CreateObject("Label", c);
        auto* trt = t->AddComponent<RectTransform>();
        trt->anchorMin = trt->anchorMax = trt->pivot = {0, 0};
        trt->anchoredPosition = {40, 300};
        trt->sizeDelta = {400, 100};
        auto* text = t->AddComponent<Text>();
        text->text = "WWWW";
        text->fontSize = 80;
        text->color = Color(1, 1, 1, 1);
    };
    Picture p = Frame();
    // Canvas units are half a pixel here: the bar spans x 20..220, y 200..220 from the top.
    EXPECT_TRUE(Near(p.At(60, 210), {1, 1, 0, 1}, 0.01f));
    EXPECT_TRUE(Near(p.At(160, 210), kBackground, 0.01f)) << "past the fill";
    EXPECT_TRUE(Near(p.At(10, 210), kBackground, 0.01f));
    // The glyphs: some pixels inside the label's box are white, and not all.
    int white = 0, total = 0;
    for (int y = 240 - 200; y < 240 - 150; ++y)
        for (int x = 20; x < 220; ++x, ++total) white += Near(p.At(x, y), {1, 1, 1, 1}, 0.05f);
    EXPECT_GT(white, total / 20);
    EXPECT_LT(white, total * 9 / 10);
}

TEST_F(GLRendererTest, ScreenshotWritesThePngOfTheLastFrame) {
    build = [](Scene& s) { Quad(s, "red", {0, 0, 3}, {10, 10, 0.1f}, Unlit({0.9f, 0.3f, 0.1f, 1})); };
    Frame();
    std::string path = OutputDir() + "/gl_screenshot_test.png";
    ASSERT_TRUE(gl->Screenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_NEAR(data[(120 * 320 + 160) * 4 + 0], 230, 2);
    EXPECT_NEAR(data[(120 * 320 + 160) * 4 + 1], 77, 2);
    stbi_image_free(data);

    LogCapture log;
    EXPECT_FALSE(gl->Screenshot("/nonexistent-folder/shot.png"));
    EXPECT_TRUE(log.Contains("cannot write the screenshot /nonexistent-folder/shot.png", LogLevel::Error));
}

TEST_F(GLRendererTest, SunCastsShadowsFromCastersOnly) {
    MeshRenderer* blocker = nullptr;
    build = [&](Scene& s) {
        camera->transform().SetPosition({0, 6, -6});
        camera->transform().LookAt({0, 0, 0});
        GroundUnderOverheadSun(s, {20, 20});
        blocker = Quad(s, "Blocker", {0, 2, 0}, {2, 0.2f, 2}, std::make_shared<Material>("block"));
    };
    Picture p = Frame();
    // Ground under the blocker's near edge (still in view) and ground in the open.
    Vector2 open = Screen({4, 0, -1.2f});
    float shaded = Luma(p.At(Screen({0, 0, -0.9f}))), lit = Luma(p.At(open));
    EXPECT_LT(shaded, lit - 0.3f) << shaded << " vs " << lit;
    // A surface that takes no shadows is lit all over, with the caster still there.
    MeshRenderer* groundRenderer = SceneManager::GetActiveScene()->FindPath("Ground")->GetComponent<MeshRenderer>();
    groundRenderer->receiveShadows = false;
    Picture r = Again();
    EXPECT_NEAR(Luma(r.At(Screen({0, 0, -0.9f}))), Luma(r.At(open)), 0.03f);
    groundRenderer->receiveShadows = true;
    blocker->castShadows = false;
    Picture q = Again();
    EXPECT_NEAR(Luma(q.At(Screen({0, 0, -0.9f}))), Luma(q.At(open)), 0.03f);
}

// The shadow map covers what in view takes shadows, not the whole shadow
// distance: in a small room its texels are small and a shadow's edge sharp.
// With nothing to take a shadow there is no shadow pass at all.
TEST_F(GLRendererTest, TheShadowMapFitsWhatTakesShadowsSoASmallRoomGetsSharpShadows) {
    MeshRenderer* ground = nullptr;
    MeshRenderer* blocker = nullptr;
    build = [&](Scene& s) {
        camera->transform().SetPosition({0, 2, -0.5f});
        camera->transform().LookAt({0, 0, 0});
        ground = GroundUnderOverheadSun(s, {4, 4});
        // Above the camera, out of view: only its shadow shows, its edge under x = 0.
        blocker = Quad(s, "Blocker", {-1, 3, 0}, {2, 0.05f, 2}, std::make_shared<Material>("block"));
        blocker->receiveShadows = false;
    };
    const Picture p = Frame();
    const float shaded = Luma(p.At(Screen({-0.3f, 0, 0}))), lit = Luma(p.At(Screen({0.3f, 0, 0})));
    ASSERT_LT(shaded, lit - 0.3f) << shaded << " vs " << lit;
    // Pixels part way between shade and light across the edge (about 1 cm a pixel here).
    int between = 0;
    const int y = static_cast<int>(Screen({0, 0, 0}).y);
    for (int x = static_cast<int>(Screen({-0.2f, 0, 0}).x); x <= static_cast<int>(Screen({0.2f, 0, 0}).x); ++x) {
        const float t = (Luma(p.At(x, y)) - shaded) / (lit - shaded);
        between += t > 0.2f && t < 0.8f;
    }
    EXPECT_LE(between, 1) << "a soft edge of a map spread over the whole shadow distance";
    EXPECT_GT(gl->lastStats().shadowDrawCalls, 0);
    ground->receiveShadows = false;
    Again();
    EXPECT_EQ(gl->lastStats().shadowDrawCalls, 0);
}

// A backdrop drawn one sample a pixel has hard edges of its own, while what
// stands in front of it keeps its smooth ones.
TEST_F(GLRendererTest, ABackdropHasHardEdgesButWhatIsInFrontStaysSmooth) {
    MeshRenderer* back = nullptr;
    MeshRenderer* front = nullptr;
    build = [&](Scene& s) {
        back = Quad(s, "back", {0, 0, 10}, {6, 6, 0.1f}, Unlit({1, 0, 0, 1}));
        back->transform().SetEulerAngles({0, 0, 30});
        front = Quad(s, "front", {0, 0, 5}, {1, 1, 0.1f}, Unlit({0, 1, 0, 1}));
        front->transform().SetEulerAngles({0, 0, 20});
    };
    // Pixels of a blend: along the back's edge (red and background) and the front's (green and red).
    auto blends = [](const Picture& p) {
        int backEdge = 0, frontEdge = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Color c = p.At(x, y);
                if (Near(c, {1, 0, 0, 1}, 0.02f) || Near(c, {0, 1, 0, 1}, 0.02f) || Near(c, kBackground, 0.02f)) continue;
                (c.g > 0.3f && c.b < 0.05f ? frontEdge : backEdge) += 1;
            }
        return std::pair{backEdge, frontEdge};
    };
    const auto [smoothBack, smoothFront] = blends(Frame());
    EXPECT_GT(smoothBack, 20);
    EXPECT_GT(smoothFront, 10);
    back->smoothEdges = false;
    const auto [hardBack, stillFront] = blends(Again());
    EXPECT_EQ(hardBack, 0) << "the backdrop's own edge";
    EXPECT_GT(stillFront, 10) << "the edge of what stands in front";
}

// A backdrop kept as a picture: the frame is the one drawn without it, and
// the backdrop is drawn again only when the view, the light or its own
// objects change, not when something in front of it moves.
TEST_F(GLRendererTest, AKeptBackdropIsRedrawnOnlyWhenWhatItShowsChanges) {
    MeshRenderer* back = nullptr;
    MeshRenderer* front = nullptr;
    build = [&](Scene& s) {
        auto lit = std::make_shared<Material>("lit");
        lit->color = Color(0.8f, 0.5f, 0.3f, 1);
        back = Quad(s, "back", {0, 0, 10}, {8, 8, 0.1f}, lit);
        back->transform().SetEulerAngles({0, 0, 30});
        back->smoothEdges = false;
        front = Quad(s, "front", {-1, 0, 5}, {1, 1, 0.1f}, Unlit({0, 1, 0, 1}));
        GameObject* l = s.CreateObject("Sun");
        l->AddComponent<Light>();
        l->transform().SetEulerAngles({20, 10, 0});
    };
    auto same = [](const Picture& a, const Picture& b) {
        int differ = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) differ += !Near(a.At(x, y), b.At(x, y), 0.01f);
        return differ;
    };
    const Picture drawn = Frame();
    EXPECT_EQ(gl->lastStats().backdropDraws, 0);
    back->backdrop = true;
    const Picture kept = Again();
    EXPECT_EQ(gl->lastStats().backdropDraws, 1);
    EXPECT_EQ(same(drawn, kept), 0);
    EXPECT_EQ(same(kept, Again()), 0);
    EXPECT_EQ(gl->lastStats().backdropDraws, 0) << "nothing changed";

    // What stands in front moves over the kept picture.
    const Vector2 left = Screen({-1, 0, 5}), right = Screen({1, 0, 5});
    front->transform().SetPosition({1, 0, 5});
    const Picture moved = Again();
    EXPECT_EQ(gl->lastStats().backdropDraws, 0);
    EXPECT_TRUE(Near(moved.At(right), {0, 1, 0, 1}, 0.02f)) << Describe(moved.At(right));
    EXPECT_FALSE(Near(moved.At(left), {0, 1, 0, 1}, 0.2f)) << Describe(moved.At(left));
    back->backdrop = false;
    EXPECT_EQ(same(moved, Again()), 0) << "the same frame drawn in full";
    back->backdrop = true;

    // Its material, its place and the view each draw it again.
    back->sharedMaterials[0]->color = Color(0.2f, 0.6f, 0.9f, 1);
    const Picture recoloured = Again();
    EXPECT_EQ(gl->lastStats().backdropDraws, 1);
    EXPECT_GT(recoloured.At(left).b, moved.At(left).b + 0.2f);
    back->transform().SetEulerAngles({0, 0, 40});
    Again();
    EXPECT_EQ(gl->lastStats().backdropDraws, 1);
    camera->transform().SetPosition({0.5f, 0, 0});
    Again();
    EXPECT_EQ(gl->lastStats().backdropDraws, 1);
}

// A still camera draws its view once and then shows that picture, whatever
// moves, until it is asked to draw again; another camera never gets it.
TEST_F(GLRendererTest, AStillCameraShowsOnePictureUntilAskedForAnother) {
    MeshRenderer* box = nullptr;
    build = [&](Scene& s) {
        box = Quad(s, "box", {-1, 0, 5}, {1, 1, 0.1f}, Unlit({0, 1, 0, 1}));
        camera->sky = true;
    };
    const Picture drawn = Frame();
    const Vector2 left = Screen({-1, 0, 5}), right = Screen({1, 0, 5});
    camera->still = true;
    EXPECT_FALSE((Again(), gl->lastStats().stillShown)) << "the first still frame is drawn";
    box->transform().SetPosition({1, 0, 5});
    const Picture kept = Again();
    EXPECT_TRUE(gl->lastStats().stillShown);
    EXPECT_EQ(gl->lastStats().submitted, 0) << "nothing of the scene is looked at";
    EXPECT_TRUE(Near(kept.At(left), {0, 1, 0, 1}, 0.02f)) << Describe(kept.At(left));
    EXPECT_TRUE(Near(kept.At(right), drawn.At(right), 0.02f)) << Describe(kept.At(right));

    camera->RedrawStill();
    const Picture redrawn = Again();
    EXPECT_FALSE(gl->lastStats().stillShown);
    EXPECT_TRUE(Near(redrawn.At(right), {0, 1, 0, 1}, 0.02f)) << Describe(redrawn.At(right));
    Again();
    EXPECT_TRUE(gl->lastStats().stillShown);

    // A scene loaded anew, its camera still from the start: its own view.
    build = [&](Scene& s) {
        Quad(s, "box", {1, 0, 5}, {1, 1, 0.1f}, Unlit({1, 0, 0, 1}));
        camera->still = true;
    };
    const Picture other = Frame();
    EXPECT_TRUE(Near(other.At(right), {1, 0, 0, 1}, 0.02f)) << Describe(other.At(right));
}

// The sky: zenith colour high up, the horizon colour at the horizon, the sun
// brightest where the light comes from; fog fades into the horizon colour.
TEST_F(GLRendererTest, SkyRunsFromHorizonToZenithWithTheSunWhereTheLightComesFrom) {
    build = [](Scene& s) {
        Quad(s, "far", {-25, 0, 100}, {20, 20, 0.1f}, Unlit({1, 0, 0, 1}));
        GameObject* l = s.CreateObject("Sun");
        l->AddComponent<Light>();
        // The sun stands in front of the camera, to the right and a little up.
        l->transform().LookAt(Vector3(0) - Vector3(0.35f, 0.2f, 1.0f));
    };
    Picture flat = Frame();
    EXPECT_TRUE(Near(flat.At(160, 5), kBackground, 0.01f)) << "no sky asked for";
    camera->sky = true;
    camera->fogStart = 10;
    camera->fogEnd = 60;
    camera->transform().SetEulerAngles({-20, 0, 0});  // looking up over the horizon
    Picture p = Again();
    auto dist = [](Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
    const Color top = p.At(160, 2), horizon = p.At(Screen({-400, 0, 1000}));  // away from the sun
    EXPECT_LT(dist(top, Light::skyColor), dist(top, Light::horizonColor)) << "zenith side";
    EXPECT_LT(dist(horizon, Light::horizonColor), 0.25f) << "at the horizon";
    const Vector2 sunAt = Screen(Vector3(0.35f, 0.2f, 1.0f) * 500.0f);
    ASSERT_TRUE(sunAt.x > 0 && sunAt.x < 320 && sunAt.y > 0 && sunAt.y < 240);
    const Vector2 away{320 - sunAt.x, sunAt.y};
    EXPECT_GT(Luma(p.At(sunAt)), Luma(p.At(away)) + 0.15f) << "the sun disc and its glow";
    EXPECT_GT(Luma(p.At(sunAt)), 0.9f);
    // The far quad is past the fog's end: it shows the horizon's colour, not the flat background.
    const Color fogged = p.At(Screen({-25, 0, 100}));
    EXPECT_LT(dist(fogged, Light::horizonColor), 0.05f);
}

TEST_F(GLRendererTest, SdlMouseEventsClickTheButtonDrawnThere) {
    int clicks = 0;
    Image* img = nullptr;
    build = [&](Scene& s) {
        GameObject* c = s.CreateObject("Canvas");
        c->AddComponent<RectTransform>()->Stretch();
        c->AddComponent<Canvas>()->referenceResolution = {320, 240};
        GameObject* b = s.CreateObject("Button", c);
        auto* rt = b->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {200, 40};
        rt->sizeDelta = {80, 40};
        img = b->AddComponent<Image>();
        img->color = Color(0, 1, 0, 1);
        b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    };
    Picture p = Frame();
    ASSERT_TRUE(Near(p.At(240, 180), {0, 1, 0, 1}, 0.01f)) << "drawn where it is hit-tested";
    // The windowed run's path: SDL events into the devices, then the UI module.
    auto frame = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 240;
        e.button.y = 180;
        SDL_PushEvent(&e);
        engine.beginFrame = [&] {
            SDL_Event in;
            while (SDL_PollEvent(&in)) InputDevices::HandleSdlEvent(in);
            auto& ui = UIInputModule::Of(*SceneManager::GetActiveScene());
            ui.Process(static_cast<float>(gl->width()), static_cast<float>(gl->height()));
            gl->pressedWidget = ui.pressedObject();
        };
        engine.Step(1.0f / 60);
        engine.beginFrame = nullptr;
    };
    frame(SDL_MOUSEBUTTONDOWN);
    Color pressed = Read(*gl).At(240, 180);
    EXPECT_LT(pressed.g, 0.9f) << "drawn pressed while held";
    frame(SDL_MOUSEBUTTONUP);
    EXPECT_EQ(clicks, 1);
    Input::Reset();
}

TEST(TextureFile, ReadsPicturesAndNamesWhatIsWrong) {
    std::string path = RenderTestSupport::OutputDir() + "/texture_file_test.png";
    const unsigned char px[2 * 1 * 4] = {255, 0, 0, 255, 0, 0, 255, 128};
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 1, 4, px, 8));
    std::string error;
    auto t = LoadTextureFile(path, &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 1);
    EXPECT_EQ(t->pixels, std::vector<unsigned char>(px, px + 8));
    EXPECT_EQ(LoadTextureFile("/nonexistent/icon.png", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/icon.png"), std::string::npos);
    EXPECT_EQ(LoadTextureFile(__FILE__, &error), nullptr);
    EXPECT_NE(error.find("not a picture"), std::string::npos);
}

TEST_F(GLRendererTest, FogFadesFarThingsIntoTheSky) {
    build = [](Scene& s) {
        Quad(s, "near", {-1, 0, 5}, {1, 1, 0.1f}, Unlit({1, 0, 0, 1}));
        Quad(s, "far", {30, 0, 100}, {20, 20, 0.1f}, Unlit({1, 0, 0, 1}));
    };
    Picture clear = Frame();
    camera->fogStart = 10;
    camera->fogEnd = 60;
    Picture fogged = Again();
    EXPECT_TRUE(Near(clear.At(Screen({30, 0, 100})), {1, 0, 0, 1}, 0.01f));
    EXPECT_TRUE(Near(fogged.At(Screen({30, 0, 100})), kBackground, 0.01f)) << "past the fog's end";
    EXPECT_TRUE(Near(fogged.At(Screen({-1, 0, 5})), {1, 0, 0, 1}, 0.01f)) << "before its start";
}

// The low quality lights per vertex: the same colours on flat lit faces,
// textured and fogged ones as the full path draws, and no shadows even when
// they are asked for.
TEST_F(GLRendererTest, TheLowQualityPathDrawsTheSamePictureWithoutShadows) {
    Light::ambient = Color(0.2f, 0.2f, 0.2f, 1);
    build = [&](Scene& s) {
        camera->transform().SetPosition({0, 6, -6});
        camera->transform().LookAt({0, 0, 0});
        camera->fogStart = 8;
        camera->fogEnd = 30;
        auto ground = std::make_shared<Material>("ground");
        ground->color = Color(0.8f, 0.8f, 0.8f, 1);
        // One colour: the low path reads the nearest texel where the full one blends four.
        ground->SetTexture("_MainTex", Checker2x2({0.9f, 0.8f, 0.7f, 1}, {0.9f, 0.8f, 0.7f, 1}));
        GameObject* g = s.CreateObject("Ground");
        g->AddComponent<MeshFilter>()->mesh = PM::Plane({40, 40});
        g->AddComponent<MeshRenderer>()->sharedMaterials = {ground};
        auto wall = std::make_shared<Material>("wall");
        wall->color = Color(0.2f, 0.4f, 0.9f, 1);
        wall->SetFloat("_Glossiness", 0);
        Quad(s, "Blocker", {0, 2, 0}, {2, 0.2f, 2}, wall);
        Quad(s, "Sign", {-2.5f, 1, 1}, {1, 1, 0.1f}, Unlit({1, 0.5f, 0, 1}));
        GameObject* l = s.CreateObject("Sun");
        l->AddComponent<Light>();
        l->transform().SetEulerAngles({60, 20, 0});
    };
    gl->ApplyQuality(2);
    gl->shadows = false;  // compared with the full path's unshadowed picture
    Picture full = Frame();
    gl->ApplyQuality(0);
    EXPECT_TRUE(gl->simpleShading);
    gl->shadows = true;  // the simple path has no shadow map to read
    Picture low = Again();
    EXPECT_EQ(gl->lastStats().shadowDrawCalls, 0);
    const Vector3 spots[] = {{0, 2.1f, 0}, {-2.5f, 1, 0.9f}, {3, 0, 2}, {-3, 0, -1}, {0, 0, 14}, {5, 0, 25}};
    for (const Vector3& w : spots) {
        SCOPED_TRACE(testing::Message() << w.x << " " << w.y << " " << w.z);
        EXPECT_TRUE(Near(low.At(Screen(w)), full.At(Screen(w)), 0.06f))
            << Describe(low.At(Screen(w))) << " vs " << Describe(full.At(Screen(w)));
    }
    gl->ApplyQuality(2);
    EXPECT_FALSE(gl->simpleShading);
    Light::ambient = Color(0.35f, 0.37f, 0.42f, 1);
}

// Without multisampling a frame goes straight into the window and is shown
// when the next begins: the frame read back is always the last one drawn.
TEST_F(GLRendererTest, AFrameDrawnIntoTheWindowReadsBackUntilTheNextOne) {
    MeshRenderer* quad = nullptr;
    build = [&](Scene& s) { quad = Quad(s, "quad", {0, 0, 5}, {2, 2, 0.1f}, Unlit({1, 0, 0, 1})); };
    gl->ApplyQuality(0);
    ASSERT_EQ(gl->samples(), 1);
    Picture red = Frame();
    EXPECT_TRUE(Near(red.At(160, 120), {1, 0, 0, 1}, 0.01f)) << Describe(red.At(160, 120));
    EXPECT_TRUE(Near(Read(*gl).At(160, 120), {1, 0, 0, 1}, 0.01f)) << "read twice";
    quad->sharedMaterials = {Unlit({0, 1, 0, 1})};
    Picture green = Again();
    EXPECT_TRUE(Near(green.At(160, 120), {0, 1, 0, 1}, 0.01f)) << Describe(green.At(160, 120));
    EXPECT_TRUE(Near(green.At(5, 5), kBackground, 0.01f));
    gl->ApplyQuality(2);
    Picture high = Again();
    EXPECT_TRUE(Near(high.At(160, 120), {0, 1, 0, 1}, 0.01f)) << "back in the frame buffer";
}

// The low quality draws the scene at half the size and scales it up; the
// interface goes on at the full size: a one-pixel line stays one pixel.
TEST_F(GLRendererTest, TheLowQualityScalesTheSceneUpUnderAFullSizeInterface) {
    build = [&](Scene& s) {
        Quad(s, "quad", {0, 0, 5}, {2, 2, 0.1f}, Unlit({1, 0, 0, 1}));
        GameObject* c = s.CreateObject("Canvas");
        c->AddComponent<RectTransform>()->Stretch();
        c->AddComponent<Canvas>()->referenceResolution = {320, 240};
        GameObject* line = s.CreateObject("Line", c);
        auto* rt = line->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {41, 20};
        rt->sizeDelta = {1, 200};
        line->AddComponent<Image>()->color = Color(0, 1, 0, 1);
    };
    gl->ApplyQuality(0);
    EXPECT_LT(gl->renderScale, 1.0f);
    Picture p = Frame();
    ASSERT_EQ(p.width, 320);
    EXPECT_TRUE(Near(p.At(160, 120), {1, 0, 0, 1}, 0.02f)) << Describe(p.At(160, 120));
    EXPECT_TRUE(Near(p.At(Screen({0, 1.6f, 5})), kBackground, 0.02f)) << "above the quad";
    EXPECT_TRUE(Near(p.At(41, 120), {0, 1, 0, 1}, 0.01f)) << Describe(p.At(41, 120));
    EXPECT_TRUE(Near(p.At(40, 120), kBackground, 0.02f)) << Describe(p.At(40, 120));
    EXPECT_TRUE(Near(p.At(42, 120), kBackground, 0.02f)) << Describe(p.At(42, 120));
    // Each scene pixel is repeated, not blended into the next: across the
    // quad's edges the window's pixels go in equal pairs.
    int edges = 0;
    for (int x = 0; x + 1 < p.width; x += 2) {
        if (x >= 40 && x <= 42) continue;  // the interface's line
        SCOPED_TRACE(x);
        EXPECT_TRUE(Near(p.At(x, 120), p.At(x + 1, 120), 0.001f)) << Describe(p.At(x, 120)) << " " << Describe(p.At(x + 1, 120));
        if (x > 0 && !Near(p.At(x - 1, 120), p.At(x, 120), 0.01f)) ++edges;
    }
    EXPECT_EQ(edges, 2);
    gl->ApplyQuality(2);
    EXPECT_EQ(gl->renderScale, 1.0f);
}

// The low quality draws a mesh's cheaper stand-in where it has one.
TEST_F(GLRendererTest, TheLowQualityDrawsAMeshesSimpleStandIn) {
    build = [&](Scene& s) {
        MeshRenderer* r = Quad(s, "quad", {0, 0, 5}, {2, 2, 0.1f}, Unlit({1, 0, 0, 1}));
        r->GetComponent<MeshFilter>()->simpleMesh = PM::Box({1, 1, 0.1f}, {-1.6f, 0, 0});
    };
    const Vector3 full(0.5f, 0, 5), stand(-1.7f, 0, 5);
    gl->ApplyQuality(2);
    Picture high = Frame();
    EXPECT_TRUE(Near(high.At(Screen(full)), {1, 0, 0, 1}, 0.02f)) << Describe(high.At(Screen(full)));
    EXPECT_TRUE(Near(high.At(Screen(stand)), kBackground, 0.02f)) << Describe(high.At(Screen(stand)));
    gl->ApplyQuality(0);
    Picture low = Again();
    EXPECT_TRUE(Near(low.At(Screen(full)), kBackground, 0.02f)) << Describe(low.At(Screen(full)));
    EXPECT_TRUE(Near(low.At(Screen(stand)), {1, 0, 0, 1}, 0.02f)) << Describe(low.At(Screen(stand)));
    gl->ApplyQuality(2);
}

// A far stand-in is drawn at every quality once the camera is its distance
// off the mesh's box, and not nearer.
TEST_F(GLRendererTest, AFarStandInIsDrawnFromItsDistanceOnAtEveryQuality) {
    const Vector3 full(0.5f, 0, 5), simple(-1.7f, 0, 5), far(1.7f, 0, 5);
    struct Case {
        float farFrom;  // the camera is about 4.95 m off the quad's box
        int quality;
        Vector3 drawn;
    };
    for (const Case& c : {Case{10, 2, full}, Case{10, 0, simple}, Case{3, 2, far}, Case{3, 0, far}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.farFrom << " m at quality " << c.quality);
        build = [&](Scene& s) {
            MeshFilter* f = Quad(s, "quad", {0, 0, 5}, {2, 2, 0.1f}, Unlit({1, 0, 0, 1}))->GetComponent<MeshFilter>();
            f->simpleMesh = PM::Box({1, 1, 0.1f}, {-1.6f, 0, 0});
            f->farMesh = PM::Box({1, 1, 0.1f}, {1.6f, 0, 0});
            f->farFrom = c.farFrom;
        };
        gl->ApplyQuality(c.quality);
        Picture p = Frame();
        for (const Vector3& at : {full, simple, far}) {
            const Color want = at == c.drawn ? Color(1, 0, 0, 1) : kBackground;
            EXPECT_TRUE(Near(p.At(Screen(at)), want, 0.02f)) << at.x << ": " << Describe(p.At(Screen(at)));
        }
    }
    gl->ApplyQuality(2);
}

// What cannot show is not drawn: outside the view, past the draw distance,
// too small to see; a caster outside the view still throws its shadow in.
TEST_F(GLRendererTest, CullsWhatCannotShowButKeepsShadowsCastIntoView) {
    MeshRenderer* far = nullptr;
    build = [&](Scene& s) {
        camera->transform().SetPosition({0, 3, -6});
        camera->transform().LookAt({0, 0, 10});
        GameObject* g = s.CreateObject("Ground");
        g->AddComponent<MeshFilter>()->mesh = PM::Plane({20, 20});
        g->AddComponent<MeshRenderer>()->sharedMaterials = {std::make_shared<Material>("ground")};
        Quad(s, "Behind", {0, 2, -20}, {2, 2, 2}, Unlit(Color(1, 0, 0, 1)));
        Quad(s, "Speck", {0, 1, 300}, {0.05f, 0.05f, 0.05f}, Unlit(Color(1, 0, 0, 1)));
        far = Quad(s, "Far", {0, 15, 200}, {60, 30, 1}, Unlit(Color(1, 0, 0, 1)));
        // High above and behind the camera, in the sun's path to the ground.
        Quad(s, "Roof", {0, 9, -8}, {4, 0.2f, 4}, std::make_shared<Material>("roof"));
        GameObject* l = s.CreateObject("Sun");
        l->AddComponent<Light>();
        l->transform().SetEulerAngles({45, 0, 0});  // shines north and down
    };
    Picture p = Frame();
    const GLRenderer::Stats st = gl->lastStats();
    EXPECT_EQ(st.submitted, 5);
    EXPECT_EQ(st.culled, 3);  // behind, speck, roof (the far wall shows)
    EXPECT_GE(st.shadowDrawCalls, 1);  // the roof, out of view
    // The roof's shadow falls on the ground near the camera: darker than the far side.
    EXPECT_LT(Luma(p.At(Screen({0, 0, 1}))), Luma(p.At(Screen({0, 0, 6}))) - 0.2f);
    Color wall = p.At(Screen({0, 15, 200}));
    EXPECT_GT(wall.r, 0.9f);
    gl->drawDistance = 100;
    Picture q = Again();
    EXPECT_EQ(gl->lastStats().culled, 4);
    EXPECT_LT(q.At(Screen({0, 15, 200})).r, 0.5f);
    gl->drawDistance = 0;
    far->gameObject()->SetActive(false);
    Again();
    EXPECT_EQ(gl->lastStats().submitted, 4);
}

// The quality is chosen from the renderer's name, and each quality's
// multisampling is the count the driver really made: on the software
// rasteriser the medium quality has none, where asking for two gave four.
TEST_F(GLRendererTest, TheMachinesQualityAndTheSamplesMadeAreReadFromTheDriver) {
    struct Name {
        const char* renderer;
        bool software;
    } names[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"Software Rasterizer (swrast)", true},
                 {"Google SwiftShader", true}, {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, {"Mali-G78", false}};
    for (const Name& n : names) EXPECT_EQ(GLRenderer::IsSoftwareRenderer(n.renderer), n.software) << n.renderer;

    ASSERT_TRUE(gl->software()) << gl->description();
    std::string why;
    EXPECT_EQ(gl->MachineQuality(&why), 0);
    EXPECT_EQ(why, gl->description().substr(gl->description().find("llvmpipe")) + " is a software renderer");

    struct Quality {
        int quality, samples;
    } qualities[] = {{2, 4}, {1, 1}, {0, 1}};
    for (const Quality& q : qualities) {
        gl->ApplyQuality(q.quality);
        Frame();
        EXPECT_EQ(gl->samples(), q.samples) << "quality " << q.quality;
    }
    LogCapture log;
    gl->SetSamples(2);
    Again();
    EXPECT_EQ(gl->samples(), 4);  // llvmpipe rounds two up to four
    EXPECT_TRUE(log.Contains("asked for 2 samples a pixel, the driver made 4"));
}

// The first-run probe's frames: drawn at the asked quality and timed, never
// shown; the quality in force and the showing stay as they were.
TEST_F(GLRendererTest, FramesTimedForTheProbeLeaveTheShownFrameAndTheQuality) {
    build = [&](Scene& s) { Quad(s, "quad", {0, 0, 5}, {2, 2, 0.1f}, Unlit({1, 0, 0, 1})); };
    gl->ApplyQuality(0);
    Frame();
    const bool shown = gl->present;
    const double ms = gl->TimeFrames(*SceneManager::GetActiveScene(), 2, 3, 1000);
    EXPECT_GT(ms, 0.0);
    EXPECT_EQ(gl->samples(), 1);  // back at the low quality
    EXPECT_EQ(gl->present, shown);
    EXPECT_FALSE(gl->shadows);
    EXPECT_EQ(gl->TimeFrames(*SceneManager::GetActiveScene(), 2, 0, 1000), -1.0);
    NullRenderer none;
    EXPECT_LT(none.TimeFrames(*SceneManager::GetActiveScene(), 2, 3, 1000), 0.0);
}
