// Menus without a pointer: the focus moves between what a click could reach,
// stays inside a dialog, Escape presses the dialog's close button; and the
// keyboard-only and pad-only players get from the consent screen to a won
// level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UINavigation.h"
#include "scenes/ShellUI.h"
#include "support/Helpers.h"

namespace {
using namespace ShellUI;

// Works menus without a pointer: the fixture builds one scene with a main screen, a dialog and a
// HUD, sends keys through Input while stepping the engine, and asks Focused which widget shows the
// focus. Navigation, input and the scene registry are global, so SetUp prepares them and TearDown
// clears them again for the next test. The last test leaves this scene aside and runs the game
// binary with one script for the keyboard and one for the gamepad.
class MenuNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        // Keyboard mode is global; switched off here, it lets a test see the focus appear with its
        // first key.
        UINavigation::SetKeyboardMode(false);
        UINavigation::Install();
        SceneManager::Register("Menu", [this](Scene& s) { Build(s); });
        ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
        engine.Step(kDt);
    }
    void TearDown() override {
        UINavigation::Uninstall();
        UINavigation::SetKeyboardMode(false);
        SceneManager::UnloadAll();
        // The registered builder captures this fixture and must not outlive it.
        SceneManager::ClearRegistry();
        Input::Reset();
    }
    void Build(Scene& s) {
        GameObject* canvas = MakeCanvas(s, "Canvas", kBackground);
        GameObject* main = MakeRect(s, "Main", canvas, {0, 0}, {1280, 720});
        // Positions count from the centre with y growing upwards: Play at 100 lies above Left and
        // Right at -50, and Volume at -300 is lowest.
        MakeButton(s, "Play", main, {0, 100}, {300, 80}, "Play", kAccent, [this] { ++played; });
        MakeButton(s, "Left", main, {-200, -50}, {200, 80}, "L", kQuiet, nullptr);
        MakeButton(s, "Right", main, {200, -50}, {200, 80}, "R", kQuiet, nullptr);
        // It lies between the Left and Right row and the slider but cannot be pressed, so Down has
        // to pass over it to Volume.
        off = MakeButton(s, "Off", main, {0, -200}, {200, 80}, "Off", kQuiet, nullptr);
        off->interactable = false;
        auto* sliderObject = MakeRect(s, "Volume", main, {0, -300}, {400, 40});
        slider = sliderObject->AddComponent<Slider>();
        slider->maxValue = 100;
        slider->wholeNumbers = true;
        slider->SetValueWithoutNotify(50);
        dialog = MakePanel(s, "Dialog", canvas, {0, 0}, {700, 400}, kPanel);
        MakeButton(s, "Yes", dialog, {-150, -100}, {200, 70}, "Yes", kAccent, nullptr);
        // Pressing it hides the dialog, which is how a test sees that Escape reached this button.
        MakeButton(s, "CloseDialog", dialog, {150, -100}, {200, 70}, "Close", kQuiet, [this] { dialog->SetActive(false); });
        dialog->SetActive(false);
        // Beneath the HUD's mark the keys belong to the game.
        GameObject* hud = MakeRect(s, "HUD", canvas, {0, 0}, {1280, 720});
        hud->AddComponent<FocusIgnore>();
        // It stands higher than Play, so a first focus on Play also shows that the HUD was left
        // out.
        MakeButton(s, "Pause", hud, {560, 320}, {80, 60}, "II", kQuiet, nullptr);
    }
    // One frame with the key down and one with it up, so that the same key sent twice in a row
    // counts as two presses.
    void Key(KeyCode k) {
        Input::SetKey(k, true);
        engine.Step(kDt);
        Input::SetKey(k, false);
        engine.Step(kDt);
    }
    std::string Focused() {
        UINavigation* nav = UINavigation::Find(*SceneManager::GetActiveScene());
        // An empty name means there is no navigation or its focus is hidden; focused() is read
        // only once the focus is known to be visible.
        return nav && nav->focusVisible() ? nav->focused()->name : "";
    }
    static constexpr float kDt = 1.0f / 60.0f;
    Engine engine;
    Button* off = nullptr;
    Slider* slider = nullptr;
    GameObject* dialog = nullptr;
    int played = 0;
};

TEST_F(MenuNavigation, ArrowsMoveBetweenReachableWidgetsAndEnterPresses) {
    EXPECT_EQ(Focused(), "") << "no focus drawn before a key is used";
    // This key just reveals the focus; had it moved as well, the result would be Left.
    Key(KeyCode::Down);
    EXPECT_EQ(Focused(), "Play") << "the first key shows the focus on the top-left widget";
    struct Step {
        KeyCode key;
        // The second Right has nowhere to go and stays put. Up from Volume finds Left and Right
        // equally far to either side and takes Left.
        const char* expected;
    } steps[] = {{KeyCode::Down, "Left"},  {KeyCode::Right, "Right"}, {KeyCode::Right, "Right"},
                 {KeyCode::Down, "Volume"}, {KeyCode::Up, "Left"},     {KeyCode::Up, "Play"}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(Focused(), s.expected) << "after " << Input::KeyName(s.key);
    }
    Key(KeyCode::Return);
    // Exactly one press, although Key steps two frames.
    EXPECT_EQ(played, 1);

    // A focused slider moves by a tenth with Left and Right.
    Key(KeyCode::Down);
    Key(KeyCode::Down);
    ASSERT_EQ(Focused(), "Volume");
    Key(KeyCode::Right);
    // A tenth is 10 here: 50 becomes 60, and the two Left presses then bring it to 40.
    EXPECT_EQ(slider->value(), 60);
    Key(KeyCode::Left);
    Key(KeyCode::Left);
    EXPECT_EQ(slider->value(), 40);
}

TEST_F(MenuNavigation, ADialogKeepsTheFocusAndEscapePressesItsCloseButton) {
    Key(KeyCode::Down);
    Key(KeyCode::Down);
    // The focus is moved off the widgets it would start on, so its return after the dialog can be
    // told from a fresh start.
    Key(KeyCode::Right);
    ASSERT_EQ(Focused(), "Right");
    dialog->SetActive(true);
    engine.Step(kDt);
    EXPECT_EQ(Focused(), "Yes") << "a dialog that comes up takes the focus";
    // Moving between the dialog's own two buttons is allowed, so the checks rule out just widgets
    // behind it.
    for (KeyCode k : {KeyCode::Up, KeyCode::Left, KeyCode::Down}) {
        Key(k);
        EXPECT_NE(Focused(), "Play") << "the focus left the dialog";
        EXPECT_NE(Focused(), "Volume") << "the focus left the dialog";
    }
    // Key would release Escape before returning; here the key must still be held when GetKey is
    // asked, to show that the navigation consumed it.
    Input::SetKey(KeyCode::Escape, true);
    engine.Step(kDt);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "the game must not also act on that Escape";
    Input::SetKey(KeyCode::Escape, false);
    engine.Step(kDt);
    EXPECT_EQ(Focused(), "Right") << "back on the screen, the focus is where it was before the dialog";

    // A mouse press hides the focus.
    Input::pointerPressedThisFrame = true;
    engine.Step(kDt);
    EXPECT_EQ(Focused(), "");
}

// The real game, headless, from the consent screen to a won level.
TEST(MenuNavigationScripts, KeyboardOnlyAndGamepadOnlyPlayersWinALevel) {
    for (const char* file : {"keyboard_only.tarmac", "gamepad_only.tarmac"}) {
        SCOPED_TRACE(file);
        // Each player gets an empty data folder, so the second one also meets the consent screen.
        const std::string dir = testsupport::MakeTempDir("navigation");
        ASSERT_FALSE(dir.empty());
        std::string out;
        // The last argument goes to env, whose -u removes the display variables from the child's
        // environment.
        int code = testsupport::RunTarmac(dir, std::string("--headless --script '") + TARMAC_TEST_DATA_DIR + "/shell/" + file + "'",
                                          out, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
        EXPECT_EQ(code, 0) << out;
        EXPECT_NE(out.find("script passed"), std::string::npos) << out;
        EXPECT_EQ(out.find("press "), std::string::npos) << "no button pressed by its path";
        if (std::string(file) == "gamepad_only.tarmac") {
            // Shows that the run really had a pad connected.
            EXPECT_NE(out.find("Game controller connected: Virtual Controller"), std::string::npos) << out;
        }
        std::filesystem::remove_all(dir);
    }
}
}  // namespace
