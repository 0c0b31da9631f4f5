// The platform controls the garage and gameplay call: screen fader, colour
// picker, free-orbit camera. Headless: the UI input module gets the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UIInput.h"
#include "platform/ColorPicker.h"
#include "platform/FreeOrbitCamera.h"
#include "platform/ScreenFader.h"

namespace {
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::Register("Controls", [this](Scene& s) {
            canvas = s.CreateObject("Canvas");
            canvas->AddComponent<RectTransform>()->Stretch();
            canvas->AddComponent<Canvas>();
            if (build) build(s);
        });
    }
    void Load() { ASSERT_TRUE(SceneManager::LoadSceneNow("Controls")); }
    Scene& scene() { return *SceneManager::GetActiveScene(); }
    // One frame with the pointer at a screen pixel; the UI sees it first.
    void Frame(Vector2 px, bool down) {
        engine.beginFrame = [this, px, down] {
            Input::pointerPressedThisFrame = down && !Input::pointerDown;
            Input::pointerReleasedThisFrame = !down && Input::pointerDown;
            Input::pointerDown = down;
            Input::pointerPosition = px;
            UIInputModule::Of(scene()).Process(1280, 720);
        };
        engine.Step(1.0f / 60);
        engine.beginFrame = nullptr;
    }
    Engine engine;
    GameObject* canvas = nullptr;
    std::function<void(Scene&)> build;
};
}  // namespace

TEST_F(ControlsTest, FaderCoversAndUncoversOverItsTimesEvenWhilePaused) {
    ScreenFader* fader = nullptr;
    build = [&](Scene& s) { fader = s.CreateObject("Fader")->AddComponent<ScreenFader>(); };
    Load();
    EXPECT_EQ(ScreenFader::Instance(), fader);
    EXPECT_FALSE(fader->cover()->gameObject()->activeInHierarchy()) << "clear at rest";
    Time::timeScale = 0;  // the fade runs on real time
    fader->FadeOut(1.0f);
    engine.StepFrames(30, 1.0f / 60);
    EXPECT_NEAR(fader->alpha(), 0.5f, 0.02f);
    engine.StepFrames(31, 1.0f / 60);
    EXPECT_FLOAT_EQ(fader->alpha(), 1.0f);
    EXPECT_FALSE(fader->fading());
    EXPECT_FLOAT_EQ(fader->cover()->color.a, 1.0f);
    // While it covers, clicks land on it and not on what is under it.
    EXPECT_EQ(UIRaycast(scene(), {640, 360}, 1280, 720), fader->cover()->gameObject());
    Time::timeScale = 1;
    fader->FadeIn(0.5f);
    engine.StepFrames(31, 1.0f / 60);
    EXPECT_FLOAT_EQ(fader->alpha(), 0.0f);
    EXPECT_EQ(UIRaycast(scene(), {640, 360}, 1280, 720), nullptr);
    fader->FadeOut(0);  // no time: at once
    EXPECT_FLOAT_EQ(fader->alpha(), 1.0f);
    GameObject::Destroy(fader->gameObject());
    engine.Step(1.0f / 60);
    EXPECT_EQ(ScreenFader::Instance(), nullptr);
}

TEST_F(ControlsTest, PickerReadsAndSetsFourFloats) {
    ColorPicker* picker = nullptr;
    build = [&](Scene& s) {
        GameObject* o = s.CreateObject("Picker", canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {100, 100};
        rt->sizeDelta = {400, 464};  // area 400 x 400 above a 48-high value row
        picker = o->AddComponent<ColorPicker>();
    };
    Load();
    const Color cases[] = {{0.25f, 0.5f, 0.75f, 0.4f}, {1, 0, 0, 1}, {0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 255.0f}};
    for (const Color& c : cases) {
        picker->SetColor(c);
        Color back = picker->color();
        EXPECT_EQ(back, c) << "what was set is read back exactly";
    }
    // Grey keeps the hue the picker had; so does black.
    picker->SetColor({0.2f, 0.6f, 0.2f, 1});
    float hue = picker->hue();
    picker->SetColor({0.3f, 0.3f, 0.3f, 1});
    EXPECT_FLOAT_EQ(picker->hue(), hue);

    std::vector<Color> changes;
    picker->onColorChanged.AddListener([&](Color c) { changes.push_back(c); });
    picker->SetColor({1, 1, 1, 0.6f});  // value 1, saturation 0
    // Press in the area at hue 1/3 (green), full saturation (the top).
    Frame({100 + 400 / 3.0f, 720 - (100 + 64 + 399)}, true);
    Frame({100 + 400 / 3.0f, 720 - (100 + 64 + 399)}, false);
    ASSERT_FALSE(changes.empty());
    Color g = picker->color();
    EXPECT_NEAR(g.r, 0, 0.02f);
    EXPECT_NEAR(g.g, 1, 0.01f);
    EXPECT_NEAR(g.b, 0, 0.02f);
    EXPECT_FLOAT_EQ(g.a, 0.6f) << "alpha is not the picker's to change";
    // The value slider darkens it.
    picker->valueSlider()->SetValue(0.5f);
    EXPECT_NEAR(picker->color().g, 0.5f, 0.01f);
    EXPECT_NEAR(picker->preview()->color.g, 0.5f, 0.01f);
}

TEST_F(ControlsTest, OrbitCameraDragsZoomsAndStaysOffWhenDisabled) {
    FreeOrbitCamera* orbit = nullptr;
    GameObject* car = nullptr;
    build = [&](Scene& s) {
        car = s.CreateObject("Car");
        car->transform().SetPosition({2, 0, 3});
        GameObject* cam = s.CreateObject("Camera");
        cam->AddComponent<Camera>();
        cam->transform().SetPosition(Vector3(2, 0.6f, 3) + Vector3(0, 0, -6));
        orbit = cam->AddComponent<FreeOrbitCamera>();
        orbit->target = car;
        orbit->minPitch = -10;
        GameObject* btn = s.CreateObject("Button", canvas);
        auto* rt = btn->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = {200, 200};
        btn->AddComponent<Image>();
        btn->AddComponent<Button>();
    };
    Load();
    Transform& t = orbit->transform();
    Vector3 start = t.position();
    // Drag right by 360 px: a quarter turn round the car, same distance, still facing it.
    Frame({640, 360}, true);
    Frame({1000, 360}, true);
    Frame({1000, 360}, false);
    EXPECT_NEAR(orbit->distance(), 6, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(start - orbit->Pivot()), glm::normalize(t.position() - orbit->Pivot())), 0, 1e-3f);
    EXPECT_NEAR(glm::dot(t.forward(), glm::normalize(orbit->Pivot() - t.position())), 1, 1e-4f);
    // Pitch stops at its limit however far the drag goes.
    Frame({640, 100}, true);
    Frame({640, 700}, true);
    Frame({640, 700}, false);
    float pitch = glm::degrees(std::asin((t.position().y - orbit->Pivot().y) / orbit->distance()));
    EXPECT_NEAR(pitch, orbit->maxPitch, 1e-2f);
    // The wheel zooms within the limits.
    Input::scrollDelta = 100;
    engine.beginFrame = [] { Input::scrollDelta = 100; };
    engine.Step(1.0f / 60);
    engine.beginFrame = nullptr;
    EXPECT_NEAR(orbit->distance(), orbit->minDistance, 1e-3f);
    // A drag that starts on a button belongs to the UI.
    Vector3 before = t.position();
    Frame({100, 620}, true);
    Frame({600, 620}, true);
    Frame({600, 620}, false);
    EXPECT_EQ(t.position(), before);
    // Disabled (a workshop flying the camera): drags do nothing.
    orbit->SetEnabled(false);
    Frame({640, 360}, true);
    Frame({900, 360}, true);
    Frame({900, 360}, false);
    EXPECT_EQ(t.position(), before);
    // Re-enabled mid-press: no jump from the stale press.
    Frame({100, 360}, true);
    orbit->SetEnabled(true);
    Frame({400, 360}, true);
    Frame({400, 360}, false);
    EXPECT_EQ(t.position(), before);
}
