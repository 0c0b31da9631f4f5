// The scenario language's fingers and tilt: points found from the widgets on
// any screen, taps that click only what is really under them, held fingers
// on the pedals beside a tap, and the accelerometer steering in tilt mode.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/TouchDriveButton.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIInput.h"

namespace {

class TouchScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputDevices::Reset();
        Input::Reset();
        // As a headless run: devices, then the UI's pointer and fingers.
        engine.beginFrame = [] {
            InputDevices::BeginFrame();
            if (Scene* s = SceneManager::GetActiveScene())
                UIInputModule::Of(*s).Process(static_cast<float>(Application::screenWidth),
                                              static_cast<float>(Application::screenHeight));
        };
        SceneManager::Register("Touch", [this](Scene& s) { Build(s); });
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
        InputDevices::Reset();
        Input::Reset();
        Application::screenWidth = 1280;
        Application::screenHeight = 720;
    }

    // A 1280x720 canvas: Play in the top right corner, Hidden under a cover,
    // a gas pedal in the bottom right corner.
    void Build(Scene& s) {
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>()->Stretch();
        auto widget = [&](const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
            GameObject* o = s.CreateObject(name, canvas);
            auto* rt = o->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = anchor;
            rt->anchoredPosition = pos;
            rt->sizeDelta = size;
            o->AddComponent<Image>();
            return o;
        };
        widget("Play", {1, 1}, {-120, -60}, {200, 80})->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        widget("Hidden", {0.5f, 0.5f}, {0, 0}, {200, 80})->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        widget("Cover", {0.5f, 0.5f}, {0, 0}, {300, 120});
        widget("Later", {0, 1}, {100, -100}, {100, 100})->SetActive(false);
        gas = widget("Gas", {1, 0}, {-100, 100}, {150, 150})->AddComponent<TouchDriveButton>();
        gas->axis = DriveAxis::Throttle;
        gas->value = 1;
    }
    int Run(const std::string& text) {
        out.str("");
        ScriptRunner runner(engine, 60, out);
        runner.startGame = [] { SceneManager::LoadSceneNow("Touch"); };
        return runner.RunText(text, "t.txt");
    }

    Engine engine;
    std::ostringstream out;
    int clicks = 0;
    TouchDriveButton* gas = nullptr;
};

// The same script taps the same button on a wide phone, a tall one and the
// desktop window: the point comes from where the UI lays the widget out.
TEST_F(TouchScriptTest, ATapFindsTheWidgetOnAnyScreenAndClicksIt) {
    const Vector2 screens[] = {{1280, 720}, {2400, 1080}, {1080, 2400}};
    for (Vector2 screen : screens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        Application::screenWidth = static_cast<int>(screen.x);
        Application::screenHeight = static_cast<int>(screen.y);
        clicks = 0;
        EXPECT_EQ(Run("tap Canvas/Play\ntap Canvas/Play 0.1 0.9\nframes 1"), 0) << out.str();
        EXPECT_EQ(clicks, 2);
        EXPECT_TRUE(Input::touches.empty()) << "a tap lifts its finger";
        EXPECT_FALSE(Input::pointerDown);
    }
    // By raw pixels: 1280x720, Play spans 1060..1260 across and 20..100 down.
    Application::screenWidth = 1280;
    Application::screenHeight = 720;
    clicks = 0;
    EXPECT_EQ(Run("tap 1100 50\ntap 600 50"), 0) << out.str();
    EXPECT_EQ(clicks, 1);
}

TEST_F(TouchScriptTest, MisplacedFingersFailNamingWhatIsWrong) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"tap Canvas/Hidden", "Canvas/Hidden at (640, 360) is covered by Canvas/Cover"},
        {"tap Canvas/Nothing", "no object at Canvas/Nothing"},
        {"tap 1280 10", "(1280, 10) is off the 1280x720 screen"},
        {"tap Canvas/Play 1.5 0", "is not a place on the widget"},
        {"touch 11 down Canvas/Gas", "the finger is a number from 1 to 10"},
        {"touch 1 up", "touch 1 up: that finger is not on the screen"},
        {"touch 1 move 10 10", "touch 1 move: that finger is not on the screen"},
        {"touch 1 down Canvas/Gas\ntouch 1 down Canvas/Gas", "t.txt:2: touch 1 down: that finger is already on the screen"},
        {"touch 1 sideways", "usage: touch FINGER"},
        {"tilt 1.5", "tilt takes -1..1"},
        {"tap Canvas/Later", "Canvas/Later is inactive: no finger can reach it"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script), 1) << c.script;
        EXPECT_NE(out.str().find(c.message), std::string::npos) << c.script << "\n" << out.str();
        InputDevices::Reset();
        Input::Reset();
    }
    EXPECT_EQ(clicks, 0);
}

// One finger holds the gas (it is also SDL's mouse); another taps a button
// meanwhile; the gas finger lifts and the car coasts.
TEST_F(TouchScriptTest, AHeldFingerDrivesWhileAnotherTaps) {
    Application::screenWidth = 2400;
    Application::screenHeight = 1080;
    EXPECT_EQ(Run("touch 1 down Canvas/Gas\nframes 2\ntap Canvas/Play\nframes 1"), 0) << out.str();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(gas->isPressed()) << "the gas stays held through the tap";
    EXPECT_TRUE(Input::pointerDown);
    Input::Reset();
    EXPECT_EQ(Run("touch 1 down Canvas/Gas\nframes 2\ntouch 2 down Canvas/Play\ntouch 1 up\nframes 2\n"
                  "touch 2 up\nframes 1"),
              0)
        << out.str();
    EXPECT_EQ(clicks, 2) << "the second finger's tap counts after the first has lifted";
    EXPECT_FALSE(gas->isPressed());
    EXPECT_FALSE(Input::pointerDown);
}

TEST_F(TouchScriptTest, TiltSteersOnlyInTiltMode) {
    struct Case {
        SteerMode mode;
        const char* tilt;
        float steer;
    };
    const Case cases[] = {{SteerMode::Buttons, "0.5", 0.0f}, {SteerMode::Tilt, "0", 0.0f},
                          {SteerMode::Tilt, "-1", -1.0f}, {SteerMode::Tilt, "1", 1.0f}};
    for (const Case& c : cases) {
        InputDevices::steerMode = c.mode;
        EXPECT_EQ(Run(std::string("tilt ") + c.tilt), 0) << out.str();
        InputDevices::BeginFrame();  // this frame's steering, as the car reads it
        EXPECT_FLOAT_EQ(Input::GetAxis(DriveAxis::Steer), c.steer) << c.tilt;
    }
    InputDevices::steerMode = SteerMode::Tilt;
    EXPECT_EQ(Run("tilt 0.3"), 0);
    InputDevices::BeginFrame();
    EXPECT_GT(Input::GetAxis(DriveAxis::Steer), 0.2f) << "part way tipped, part way steered";
    EXPECT_LT(Input::GetAxis(DriveAxis::Steer), 1.0f);
}
}  // namespace
