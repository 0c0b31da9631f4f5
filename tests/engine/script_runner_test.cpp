/*
 * Runs short text scripts through ScriptRunner against scenes built in code, and checks the
 * returned code and the transcript written to a string stream. The codes are 0 for a passed
 * script, 1 for a failed one and 2 for a file that cannot be read. The fixture's Run loads the
 * scene afresh for each script, while tests that prepare the scene by hand use a runner of their
 * own on the scene already loaded. Registered commands and values belong to ScriptRunner as a
 * whole and outlive a runner, so the tests that add them also clear them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "EngineFixture.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UI.h"

namespace {
class BarFill : public Component {
public:
    // Set by the scene builder right after the component is added; it must not be null once Start
    // has run, since the sequence writes through it.
    Image* bar = nullptr;
    void Start() override { StartSequence(Fill()); }
    Sequence Fill() {
        for (int i = 1; i <= 4; ++i) {
            // Waits before each step, so the bar stays at 0 for the first half second, reaches
            // 0.25 at 0.5 s and is full at 2 s.
            co_await Wait(0.5);
            bar->SetFillAmount(i / 4.0f);
        }
    }
};

class ScriptTest : public EngineTest {
protected:
    // A counter button and a bar that fills in four steps of 0.5 s.
    void SetUp() override {
        SceneManager::Register("EngineDemo", [](Scene& s) {
            auto* canvas = s.CreateObject("Canvas");
            auto* label = s.CreateObject("CountText", canvas)->AddComponent<Text>();
            label->text = "Clicks: 0";
            auto* btn = s.CreateObject("CountBtn", canvas)->AddComponent<Button>();
            // The count lives inside the listener, which is created anew with the scene, so each
            // load starts again from 0.
            btn->onClick.AddListener([label, n = 0]() mutable {
                label->text = "Clicks: " + std::to_string(++n);
                Log::Info("EngineDemo: clicked " + std::to_string(n) + " times");
            });
            // The image sits on a child of Bar, yet the scripts ask for the fill of Canvas/Bar, so
            // the runner has to find it below the object named.
            auto* fill = s.CreateObject("Fill", s.CreateObject("Bar", canvas))->AddComponent<Image>();
            fill->SetFillAmount(0);
            fill->gameObject()->AddComponent<BarFill>()->bar = fill;
        });
    }
    int Run(const std::string& text) {
        // Leaves only the latest script's output to search. Tests that call RunText themselves
        // skip this, and their output adds up.
        out.str("");
        ScriptRunner runner(engine, 60, out);
        // Loads the scene at once, so clicks and bar progress of an earlier script do not show in
        // the next.
        runner.startGame = [] { SceneManager::LoadSceneNow("EngineDemo"); };
        return runner.RunText(text, "t.txt");
    }
    std::ostringstream out;
};
}  // namespace

TEST_F(ScriptTest, PassingScriptEchoesCommandsAndLogsAndCountsThem) {
    // Five commands are counted: the press, the wait and three expects, without the comment and
    // the empty line. After 1.1 s the steps at 0.5 s and 1.0 s are done and the one at 1.5 s is
    // not, so the bar stands at 2 / 4 = 0.5.
    EXPECT_EQ(Run("# comment\n\npress **/CountBtn\nexpect text Canvas/CountText == \"Clicks: 1\"\n"
                  "wait 1.1\nexpect fill Canvas/Bar == 0.5\nexpect Time.timeScale == 1\n"),
              0)
        << out.str();
    // The log line must follow the echo of its command directly, so the transcript shows which
    // command caused it.
    EXPECT_NE(out.str().find("> press **/CountBtn\n[info] EngineDemo: clicked 1 times\n"), std::string::npos);
    EXPECT_NE(out.str().find("script passed: 5 commands\n"), std::string::npos);
}

TEST_F(ScriptTest, FailuresNameTheLineWhatWasExpectedAndWhatWasFound) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Unmet expectations, missing objects, unknown names and wrong arguments all end with code 1
    // and a message of their own. The wait-until row cannot succeed, as the bar needs 4 x 0.5 = 2
    // s to fill and is given 0.5 s.
    const Case cases[] = {
        {"expect text Canvas/CountText == \"Clicks: 9\"", "t.txt:1: expected text Canvas/CountText == \"Clicks: 9\", found \"Clicks: 0\""},
        {"frames 1\npress Canvas/Missing", "t.txt:2: no object at Canvas/Missing"},
        {"wait-until fill Canvas/Bar >= 1 within 0.5", "t.txt:1: waited 0.5 s: expected fill Canvas/Bar >= 1, found 0"},
        {"expect-log \"never said\"", "expected a log line containing \"never said\""},
        {"jump high", "unknown command jump"},
        {"teleport **/Spawn_1", "teleport: not available yet"},
        {"expect SaveData.Coins == 5", "SaveData.Coins: not available yet"},
        {"input steer 2", "steer takes -1..1"},
        {"stall 20000", "usage: stall MILLISECONDS (0..10000)"},
        {"expect text \"unclosed", "unclosed quote"},
        {"scene", "t.txt:1: usage: scene NAME"},
        {"key Escape sideways", "usage: key NAME down|up"},
        {"expect-no-log", "usage: expect-no-log TEXT"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Run(c.script), 1) << c.script;
        EXPECT_NE(out.str().find(c.message), std::string::npos) << c.script << "\n" << out.str();
        EXPECT_NE(out.str().find("script failed at t.txt:"), std::string::npos);
    }
}

TEST_F(ScriptTest, InactiveOrNotInteractableButtonsCannotBePressed) {
    EXPECT_EQ(Run("expect interactable Canvas/CountBtn\n"), 0);
    SceneManager::GetActiveScene()->FindPath("Canvas/CountBtn")->GetComponent<Button>()->interactable = false;
    // A runner without startGame, so it acts on the scene left by Run, with the button changed
    // above, and does not load a new one.
    ScriptRunner runner(engine, 60, out);
    EXPECT_EQ(runner.RunText("press Canvas/CountBtn", "t.txt"), 1);
    EXPECT_NE(out.str().find("is not interactable"), std::string::npos);
    SceneManager::GetActiveScene()->FindPath("Canvas/CountBtn")->SetActive(false);
    EXPECT_EQ(runner.RunText("expect inactive Canvas/CountBtn\npress Canvas/CountBtn", "t.txt"), 1);
    EXPECT_NE(out.str().find("t.txt:2: button Canvas/CountBtn is inactive"), std::string::npos);
}

TEST_F(ScriptTest, UnreadableFileExitsWithTwo) {
    ScriptRunner runner(engine, 60, out);
    EXPECT_EQ(runner.RunFile("/nonexistent/script.txt"), 2);
}

TEST_F(ScriptTest, RegisteredValuesCompareAsNumbersBooleansAndTexts) {
    // Called with the full name, prefix included. It either fills in the value and returns true,
    // or sets the error text and returns false.
    ScriptRunner::RegisterValues("Car.", [](const std::string& name, ScriptValue& v, std::string& err) {
        // Slightly off 42 on purpose: == between numbers has to allow a small difference.
        if (name == "Car.Speed") v = ScriptValue::Float(42.00001);
        else if (name == "Car.Owned") v = ScriptValue::Bool(true);
        else if (name == "Car.Name") v = ScriptValue::Text("Sparrow");
        else { err = "unknown value " + name; return false; }
        return true;
    });
    EXPECT_EQ(Run("expect Car.Speed == 42\nexpect Car.Speed > 41.5\nexpect Car.Owned == true\n"
                  "expect Car.Name == Sparrow\nexpect Car.Name != Kestrel"),
              0)
        << out.str();
    // A boolean is compared with true or false and does not equal the number 1.
    EXPECT_EQ(Run("expect Car.Owned == 1"), 1);
    ScriptRunner::ClearRegistrations();
}

TEST_F(ScriptTest, RegisteredCommandsAreCheckedLikeTheRunnersOwnAndClearedWithoutThem) {
    int height = 0;
    // Takes exactly one argument, the {1, 1} being the least and the most allowed. Returning false
    // without an error text makes the runner report the usage line.
    ScriptRunner::RegisterCommand({"jump", "jump HEIGHT", {1, 1}, [&](ScriptRunner&, const ScriptRunner::Args& a, std::string&) {
        if (a[0] != "high" && a[0] != "low") return false;
        height = a[0] == "high" ? 2 : 1;
        return true;
    }});
    EXPECT_EQ(Run("jump high"), 0) << out.str();
    EXPECT_EQ(height, 2);
    // Too few arguments, too many, and one the handler itself refuses: all three must give the
    // same usage message.
    for (const char* misuse : {"jump", "jump high twice", "jump sideways"}) {
        EXPECT_EQ(Run(misuse), 1) << misuse;
        EXPECT_NE(out.str().find("t.txt:1: usage: jump HEIGHT"), std::string::npos) << out.str();
    }
    // Also needed because the handler refers to the local height. The runner's own commands stay,
    // as the frames line below shows.
    ScriptRunner::ClearRegistrations();
    EXPECT_EQ(Run("jump high"), 1);
    EXPECT_NE(out.str().find("unknown command jump"), std::string::npos);
    EXPECT_EQ(Run("frames 1"), 0) << out.str();
}

namespace {
// Reads at its start what a press relies on, as the garage does.
class ReadyAtStart : public Component {
public:
    Text* label = nullptr;
    bool ready = false;
    void Start() override { ready = true; }
};
}  // namespace

TEST_F(ScriptTest, APressRightAfterALoadReachesTheSceneOnlyOnceItHasStarted) {
    SceneManager::Register("Second", [](Scene& s) {
        auto* canvas = s.CreateObject("Canvas");
        auto* label = s.CreateObject("State", canvas)->AddComponent<Text>();
        auto* probe = canvas->AddComponent<ReadyAtStart>();
        auto* btn = s.CreateObject("Probe", canvas)->AddComponent<Button>();
        btn->onClick.AddListener([label, probe] { label->text = probe->ready ? "after start" : "before start"; });
    });
    // Takes the place of the fixture's scene of that name, so the startGame in Run loads this one.
    SceneManager::Register("EngineDemo", [](Scene& s) {
        auto* btn = s.CreateObject("Go", s.CreateObject("Canvas"))->AddComponent<Button>();
        btn->onClick.AddListener([] { SceneManager::LoadScene("Second"); });
    });
    // Once Second is the active scene, the next command could still come before its components
    // have started. The label records what the click found, so a press let through too early would
    // read "before start".
    EXPECT_EQ(Run("press Canvas/Go\nwait-until scene == Second within 1\npress Canvas/Probe\n"
                  "expect text Canvas/State == \"after start\"\n"),
              0)
        << out.str();
}
