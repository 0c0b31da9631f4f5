// UI layout, batching, text and pointer handling, without a GPU.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/Font.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UIInput.h"

namespace {
// Exercises canvas layout, draw list building, text wrapping and pointer handling on the CPU
// alone, by comparing vertices, hit objects and event counts with numbers worked out by hand. A
// test that needs widgets puts a function in build and then calls Load, which makes the scene, its
// canvas and whatever build adds. From there it either has a draw list built and reads the
// vertices, or feeds input frames to the scene's UIInputModule and looks at what the widgets
// reported. Canvas coordinates have y up from the bottom and screen coordinates y down from the
// top, so many points are written as 720 minus the canvas y.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        // The function runs when the scene loads, not here, so a test can still set build after
        // SetUp. It captures this, so the scene has to be loaded while the fixture is alive.
        SceneManager::Register("UI", [this](Scene& s) {
            canvas = s.CreateObject("Canvas");
            canvas->AddComponent<RectTransform>()->Stretch();
            canvas->AddComponent<Canvas>();  // 1280 x 720 reference
            // Runs last because Rect falls back to canvas as the parent, which must exist by then.
            // Tests that need only the bare canvas leave build empty.
            if (build) build(s);
        });
    }
    void Load() { ASSERT_TRUE(SceneManager::LoadSceneNow("UI")); }
    Scene& scene() { return *SceneManager::GetActiveScene(); }

    // Places a rect by its lower left corner: pos is that corner relative to the parent's, in
    // canvas units with y up. A null parent means the canvas.
    GameObject* Rect(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* o = scene().CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        // With both anchors on one point the parent's size adds nothing, so sizeDelta is the
        // rect's full size.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    // One frame of pointer input at a screen pixel (origin top-left).
    void Pointer(Vector2 px, bool down) {
        // Both edges compare the new state with the previous frame's pointerDown, so they must be
        // worked out before it is overwritten. Two calls with down set give a press and then a
        // plain hold, which is how the tests drag.
        Input::pointerPressedThisFrame = down && !Input::pointerDown;
        Input::pointerReleasedThisFrame = !down && Input::pointerDown;
        Input::pointerDown = down;
        Input::pointerPosition = px;
        // The screen has the canvas's reference size, so one pixel is one canvas unit and only y
        // needs turning over.
        UIInputModule::Of(scene()).Process(1280, 720);
        Input::EndFrame();
    }
    Engine engine;
    GameObject* canvas = nullptr;
    // Usually captures the test's locals by reference, so the widget pointers it fills in are
    // usable only after Load.
    std::function<void(Scene&)> build;
};
}  // namespace

TEST_F(UITest, LayoutUsesTheScreensCanvasSizeAndLocalPosition) {
    Load();
    Canvas* c = canvas->GetComponent<Canvas>();
    // 2400 x 1080 phone, matching width and height halfway: wider canvas than the reference.
    Vector2 size = c->CanvasSize(2400, 1080);
    EXPECT_NEAR(size.x / size.y, 2400.0f / 1080.0f, 1e-3f);
    // The width ratio is 2400 / 1280 = 1.875 and the height ratio 1080 / 720 = 1.5. A scale
    // between the two gives a canvas between 1280 and 1600 units wide.
    EXPECT_GT(size.x, 1280);
    GameObject* o = scene().CreateObject("TopRight", canvas);
    auto* rt = o->AddComponent<RectTransform>();
    // Anchors and pivot at {1, 1} pin the rect's top right corner to the canvas's, so its far
    // edges must equal the canvas size at any resolution.
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->sizeDelta = {100, 50};
    RectTransform::Rect r = rt->CanvasRect(size);
    EXPECT_FLOAT_EQ(r.x + r.w, size.x);
    EXPECT_FLOAT_EQ(r.y + r.h, size.y);
    // Tweens move UI objects by their local position: the rect follows.
    o->transform().SetLocalPosition({-30, -20, 0});
    RectTransform::Rect moved = rt->CanvasRect(size);
    EXPECT_FLOAT_EQ(moved.x, r.x - 30);
    EXPECT_FLOAT_EQ(moved.y, r.y - 20);
    // The screen's top right pixel has y 0 but is the canvas's highest point, so this checks the
    // turned y axis along with the scale.
    Vector2 back = c->ScreenToCanvas({2400, 0}, 2400, 1080);
    EXPECT_NEAR(back.x, size.x, 1e-3f);
    EXPECT_NEAR(back.y, size.y, 1e-3f);
}

TEST_F(UITest, FillsBecomePartialQuadsAndFans) {
    Image *h = nullptr, *v = nullptr, *radial = nullptr;
    build = [&](Scene&) {
        h = Rect("H", nullptr, {0, 0}, {200, 20})->AddComponent<Image>();
        v = Rect("V", nullptr, {300, 0}, {20, 200})->AddComponent<Image>();
        radial = Rect("R", nullptr, {400, 0}, {100, 100})->AddComponent<Image>();
        for (Image* i : {h, v, radial}) i->type = Image::Type::Filled;
        v->fillMethod = Image::FillMethod::Vertical;
        radial->fillMethod = Image::FillMethod::Radial360;
    };
    Load();
    h->SetFillAmount(0.25f);
    v->SetFillAmount(0.5f);
    radial->SetFillAmount(0.5f);
    UIDrawList list;
    BuildUIDrawList(scene(), 1280, 720, list);
    // H: a quad 50 wide from the left edge; V: 100 tall from the bottom (screen y 620..720).
    ASSERT_GE(list.vertices.size(), 8u);
    // Each straight fill is one quad of four vertices: 0 to 3 are H, 4 to 7 are V, and the fan
    // follows from 8. Vertices 0 and 2 of a quad are opposite corners. H ends at 200 * 0.25 = 50,
    // and V covers 200 * 0.5 = 100 up from screen y 720, so it starts at 620.
    EXPECT_FLOAT_EQ(list.vertices[0].pos.x, 0);
    EXPECT_FLOAT_EQ(list.vertices[2].pos.x, 50);
    EXPECT_FLOAT_EQ(list.vertices[4].pos.y, 620);
    EXPECT_FLOAT_EQ(list.vertices[6].pos.y, 720);
    // The half radial fan stays on the right half of its square (clockwise from the top).
    for (size_t i = 8; i < list.vertices.size(); ++i) EXPECT_GE(list.vertices[i].pos.x, 450 - 1e-3f);
    h->SetFillAmount(0);
    BuildUIDrawList(scene(), 1280, 720, list);
    // V's left edge at x 300 now comes first. That also needs the list to start afresh on each
    // build, since leftover vertices of H would still have x 0 in front.
    EXPECT_FLOAT_EQ(list.vertices[0].pos.x, 300) << "an empty fill draws nothing";
}

TEST_F(UITest, TextUsesTheRealFontAndWraps) {
    ASSERT_NE(Font::Get(false), nullptr) << "DejaVu Sans from fonts-dejavu-core";
    ASSERT_NE(Font::Get(true), nullptr);
    const FontAtlas& atlas = Font::Get(false)->Atlas(32);
    EXPECT_GT(atlas.Measure("WWW"), atlas.Measure("iii"));  // proportional glyphs
    EXPECT_GT(atlas.Glyph('A').advance, 0);
    // The limit fits "three four" with one unit to spare but not "one two three", so the break
    // falls after "two", and the space at the break belongs to neither line.
    auto lines = WrapText("one two three four", 32, false, atlas.Measure("three four") + 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "one two");
    EXPECT_EQ(lines[1], "three four");
    EXPECT_EQ(WrapText("a\nb", 32, false, 0).size(), 2u);
    // Covers sequences of one, two and three bytes, each giving a single code point.
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x82\xAC"), (std::vector<unsigned>{'A', 0xE9, 0x20AC}));
    EXPECT_EQ(DecodeUtf8("\xC3"), std::vector<unsigned>{0xFFFD}) << "cut sequence";

    // Has to exist before the failing loads below, so that their errors are captured.
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/NoFont.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("/nonexistent/NoFont.ttf", LogLevel::Error));
    EXPECT_EQ(Font::Load(__FILE__), nullptr);  // a file, but no font
    EXPECT_TRUE(log.Contains("is not a TrueType font", LogLevel::Error));
}

// Polish, Danish and Russian letters have glyphs of their own with ink in
// the atlas, not the '?' stand-in, in both weights.
TEST_F(UITest, TheFontCoversLatinExtendedAndCyrillic) {
    for (bool bold : {false, true}) {
        ASSERT_NE(Font::Get(bold), nullptr);
        const FontAtlas& atlas = Font::Get(bold)->Atlas(28);
        const Texture& tex = *atlas.texture;
        // A missing letter gets this same quad, so a letter whose u0 differs from it has a place
        // of its own in the atlas.
        const GlyphQuad& unknown = atlas.Glyph('?');
        for (unsigned cp : DecodeUtf8("Łódź Ærø Привет ЁёЇї ŒœŠšŽž")) {
            if (cp == ' ') continue;
            SCOPED_TRACE(cp);
            ASSERT_TRUE(atlas.Has(cp));
            const GlyphQuad& g = atlas.Glyph(cp);
            EXPECT_NE(g.u0, unknown.u0);
            int x0 = static_cast<int>(g.u0 * tex.width), x1 = static_cast<int>(g.u1 * tex.width);
            // Texture v runs upwards while pixel rows run downwards, so v is turned over and v0,
            // the larger value, gives the upper row. In an atlas 512 high, v0 = 0.75 and v1 = 0.5
            // would give rows 128 to 256.
            int y0 = static_cast<int>((1 - g.v0) * tex.height), y1 = static_cast<int>((1 - g.v1) * tex.height);
            long ink = 0;
            // Pixels are four bytes each, and offset 3 is alpha, where the glyph's coverage lies.
            // The sum must exceed that of four fully opaque pixels, so a few faint stray ones
            // don't pass for a letter.
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) ink += tex.pixels[(static_cast<size_t>(y) * tex.width + x) * 4 + 3];
            EXPECT_GT(ink, 255 * 4) << "the glyph's rectangle in the atlas is empty";
        }
        EXPECT_FALSE(atlas.Has(0x4E2D)) << "no CJK in the atlas: such letters fall back to '?'";
        EXPECT_EQ(atlas.Glyph(0x4E2D).u0, unknown.u0);
    }
    // Wider letters measure wider in Cyrillic too.
    const FontAtlas& atlas = Font::Get(false)->Atlas(28);
    EXPECT_GT(atlas.Measure("ЖЖЖ"), atlas.Measure("ііі"));
}

TEST_F(UITest, RaycastFindsTheTopmostTarget) {
    GameObject *back = nullptr, *front = nullptr, *ghost = nullptr;
    build = [&](Scene&) {
        back = Rect("Back", nullptr, {100, 100}, {300, 300});
        back->AddComponent<Image>();
        front = Rect("Front", nullptr, {150, 150}, {100, 100});
        front->AddComponent<Image>();
        ghost = Rect("Ghost", nullptr, {150, 150}, {100, 100});
        // Ghost covers Front exactly and comes later in the hierarchy, so it would win the hit if
        // it were a target.
        ghost->AddComponent<Image>()->raycastTarget = false;
    };
    Load();
    // Screen y is from the top: canvas y 200 is screen y 520.
    EXPECT_EQ(UIRaycast(scene(), {200, 520}, 1280, 720), front);
    // Screen y 320 is canvas y 400, exactly Back's top edge (100 + 300), so a point on that edge
    // counts as inside.
    EXPECT_EQ(UIRaycast(scene(), {350, 320}, 1280, 720), back);
    front->SetActive(false);
    EXPECT_EQ(UIRaycast(scene(), {200, 520}, 1280, 720), back);
    // Only the stretched canvas lies under this point, and it has no graphic of its own, so
    // nothing is hit.
    EXPECT_EQ(UIRaycast(scene(), {900, 100}, 1280, 720), nullptr);
}

TEST_F(UITest, ButtonsClickOnReleaseOverThemselves) {
    Button* button = nullptr;
    int clicks = 0;
    build = [&](Scene&) {
        GameObject* o = Rect("Btn", nullptr, {100, 100}, {200, 80});
        o->AddComponent<Image>();
        button = o->AddComponent<Button>();
        button->onClick.AddListener([&] { ++clicks; });
        Rect("Label", o, {10, 10}, {100, 40})->AddComponent<Text>()->text = "Go";
    };
    Load();
    // In canvas units these are (150, 130), inside the button's 100 to 300 by 100 to 180, and
    // (700, 420), well outside it.
    Vector2 on{150, 720 - 130}, off{700, 300};
    Pointer(on, true);
    EXPECT_EQ(UIInputModule::Of(scene()).pressedObject(), button->gameObject());
    EXPECT_TRUE(UIInputModule::Of(scene()).pointerCaptured());
    Pointer(on, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), button->gameObject());
    // Pressed on the label (a child): the button clicks too.
    Pointer({130, 720 - 125}, true);
    Pointer({130, 720 - 125}, false);
    EXPECT_EQ(clicks, 2);
    // Dragged off before release: no click.
    Pointer(on, true);
    // The pointer was already down, so this frame is a drag and not a new press; the release that
    // follows is no longer over the button.
    Pointer(off, true);
    Pointer(off, false);
    EXPECT_EQ(clicks, 2);
    // Not interactable: nothing.
    button->interactable = false;
    Pointer(on, true);
    Pointer(on, false);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(UIInputModule::Of(scene()).pointerCaptured());
}

TEST_F(UITest, SlidersFollowTheDragAndHandlersGetPositions) {
    Slider* slider = nullptr;
    struct Pad : PointerHandler {
        std::vector<Vector2> seen;
        // Handlers get positions as fractions of their own rect, from 0 at the left or bottom to 1
        // at the right or top.
        void OnPointerDown(Vector2 n) override { seen.push_back(n); }
        void OnDrag(Vector2 n) override { seen.push_back(n); }
    }* pad = nullptr;
    std::vector<float> values;
    build = [&](Scene&) {
        slider = Rect("Slider", nullptr, {100, 100}, {440, 40})->AddComponent<Slider>();
        slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
        pad = Rect("Pad", nullptr, {600, 100}, {200, 100})->AddComponent<Pad>();
        pad->gameObject()->AddComponent<Image>();
    };
    Load();
    // The handle travels between half a handle (20 units) from each end.
    Pointer({100 + 20 + 100, 720 - 120}, true);
    // The handle's centre travels from x 120 to 520, which is 400 units, and the press at 220 is
    // 100 along: 100 / 400 = 0.25.
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // x 590 is also past the slider's rect, which ends at 540. The drag still reaches it because
    // the press began there.
    Pointer({100 + 440 + 50, 720 - 120}, true);  // past the end: clamped
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    Pointer({0, 0}, false);
    // One change for the press and one for the drag; the release far away at {0, 0} must not move
    // the slider.
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), slider->gameObject());

    Pointer({650, 720 - 175}, true);
    Pointer({750, 720 - 125}, true);
    // One call for the press and one for the drag. The pad spans x 600 to 800 and canvas y 100 to
    // 200, so (650, 175) becomes (0.25, 0.75) and (750, 125) becomes (0.75, 0.25).
    ASSERT_EQ(pad->seen.size(), 2u);
    EXPECT_NEAR(pad->seen[0].x, 0.25f, 1e-4f);
    EXPECT_NEAR(pad->seen[0].y, 0.75f, 1e-4f);
    EXPECT_NEAR(pad->seen[1].x, 0.75f, 1e-4f);
    EXPECT_NEAR(pad->seen[1].y, 0.25f, 1e-4f);
    Pointer({750, 720 - 125}, false);
}

TEST_F(UITest, DestroyedPressedWidgetIsForgotten) {
    GameObject* o = nullptr;
    build = [&](Scene&) {
        o = Rect("Btn", nullptr, {100, 100}, {200, 80});
        o->AddComponent<Image>();
        o->AddComponent<Button>();
    };
    Load();
    Pointer({150, 720 - 130}, true);
    GameObject::Destroy(o);
    // Runs a whole frame so that the destruction is carried out before the module is asked about
    // the widget it had pressed.
    engine.Step(1.0f / 60);
    EXPECT_EQ(UIInputModule::Of(scene()).pressedObject(), nullptr);
    Pointer({150, 720 - 130}, false);  // no use of the freed widget
}

TEST_F(UITest, ASecondFingerTapsAButtonWhileTheFirstHoldsOn) {
    int clicks = 0;
    build = [&](Scene&) {
        GameObject* o = Rect("Repair", nullptr, {1000, 100}, {200, 100});
        o->AddComponent<Image>();
        o->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    };
    Load();
    // Sets only the touch list and leaves the pointer fields alone, so each test step controls the
    // first finger and the others separately.
    auto frame = [&](std::vector<Touch> touches) {
        Input::touches = std::move(touches);
        UIInputModule::Of(scene()).Process(1280, 720);
    };
    Input::pointerDown = true;  // the first finger holds a pedal: it is the pointer
    Input::pointerPosition = {100, 600};
    // The last field marks this touch as the one that also drives the pointer. The other touches
    // leave it at its default and so have to be followed by their id.
    Touch pedal{1, {100, 600}, Touch::Phase::Stationary, true};
    frame({pedal, Touch{2, {1100, 570}, Touch::Phase::Began}});
    EXPECT_EQ(clicks, 0);
    // Moves 10 pixels but stays over the button, so the tap must survive a little sliding.
    frame({pedal, Touch{2, {1110, 572}, Touch::Phase::Moved}});
    frame({pedal, Touch{2, {1110, 572}, Touch::Phase::Ended}});
    EXPECT_EQ(clicks, 1);
    // Lifted off the button: no click.
    frame({pedal, Touch{3, {1100, 570}, Touch::Phase::Began}});
    frame({pedal, Touch{3, {300, 300}, Touch::Phase::Ended}});
    EXPECT_EQ(clicks, 1);
    // The pedal's finger lifts while another is on the button: that one is
    // now the only finger, still not the pointer, and its tap counts.
    frame({pedal, Touch{4, {1100, 570}, Touch::Phase::Began}});
    // From here on no touch is the pointer. Finger 4 must keep the press it began earlier and not
    // be taken for a new pointer.
    Input::pointerDown = false;
    frame({Touch{4, {1100, 570}, Touch::Phase::Stationary}});
    frame({Touch{4, {1100, 570}, Touch::Phase::Ended}});
    EXPECT_EQ(clicks, 2);
    // Input's state is static and outlives the fixture, so the pointer and touches set by hand
    // here must not reach the next test.
    Input::Reset();
}

TEST_F(UITest, ANestedCanvasWithItsOwnOrderDrawsOnTop) {
    GameObject *cover = nullptr, *button = nullptr;
    build = [&](Scene& s) {
        GameObject* overlay = s.CreateObject("Overlay", canvas);
        overlay->AddComponent<RectTransform>()->Stretch();
        // An order that differs from the outer canvas's gives the overlay a pass of its own, drawn
        // after the outer one. Hierarchy order alone would put Later on top.
        overlay->AddComponent<Canvas>()->sortingOrder = 100;
        cover = s.CreateObject("Cover", overlay);
        cover->AddComponent<RectTransform>()->Stretch();
        cover->AddComponent<Image>();
        button = Rect("Later", nullptr, {0, 0}, {200, 200});  // after the overlay in the hierarchy
        button->AddComponent<Image>();
    };
    Load();
    EXPECT_EQ(UIRaycast(scene(), {100, 620}, 1280, 720), cover);
    ASSERT_EQ(CanvasesInDrawOrder(scene()).size(), 2u);
    // The search starts at cover and finds the overlay's canvas first, not the outer one. With
    // equal orders the hierarchy decides again, so Later wins the same point.
    cover->GetComponentInParent<Canvas>()->sortingOrder = 0;  // same order: part of the outer pass
    EXPECT_EQ(CanvasesInDrawOrder(scene()).size(), 1u);
    EXPECT_EQ(UIRaycast(scene(), {100, 620}, 1280, 720), button);
}

TEST_F(UITest, TiledImagesRepeatTheirPicture) {
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 32;
    tex->pixels.assign(32 * 32 * 4, 255);
    Image* img = nullptr;
    build = [&](Scene&) {
        img = Rect("Tiles", nullptr, {0, 0}, {128, 64})->AddComponent<Image>();
        img->type = Image::Type::Tiled;
        // The image is given a plain pointer; the test's shared pointer keeps the picture alive
        // while lists are built.
        img->texture = tex.get();
    };
    Load();
    UIDrawList list;
    BuildUIDrawList(scene(), 1280, 720, list);
    // Tiling stays a single quad whose uv runs past 1, instead of one quad per tile: 128 / 32 = 4
    // repeats across and 64 / 32 = 2 up. Taking the larger v below leaves open which corner comes
    // first.
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(list.vertices[2].uv.x, 4.0f);
    EXPECT_FLOAT_EQ(std::max(list.vertices[0].uv.y, list.vertices[2].uv.y), 2.0f);
}

TEST_F(UITest, APictureKeepingItsProportionsIsFittedAndCentred) {
    auto tex = std::make_shared<Texture>();
    tex->width = 200;
    tex->height = 20;
    tex->pixels.assign(200 * 20 * 4, 255);
    Image* img = nullptr;
    build = [&](Scene&) {
        img = Rect("Line", nullptr, {0, 0}, {100, 100})->AddComponent<Image>();
        img->texture = tex.get();
        img->preserveAspect = true;
    };
    Load();
    UIDrawList list;
    BuildUIDrawList(scene(), 1280, 720, list);
    ASSERT_EQ(list.vertices.size(), 4u);
    // Collects the extent over all four vertices, so the check doesn't depend on their order.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : list.vertices) {
        x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
    }
    // 100 x 10 in the middle of the square at the bottom left (screen y 620..720).
    EXPECT_FLOAT_EQ(x0, 0);
    EXPECT_FLOAT_EQ(x1, 100);
    // The scale is the smaller of 100 / 200 and 100 / 20, so 0.5, which makes the picture 10 high.
    // The 90 units left over are split evenly: 620 + 45 = 665.
    EXPECT_FLOAT_EQ(y0, 665);
    EXPECT_FLOAT_EQ(y1, 675);
    img->preserveAspect = false;
    BuildUIDrawList(scene(), 1280, 720, list);
    EXPECT_TRUE(list.vertices[0].pos.y == 620 || list.vertices[0].pos.y == 720) << "stretched otherwise";
}
