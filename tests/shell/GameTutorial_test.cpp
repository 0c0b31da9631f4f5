// The tutorial's messages and the canvas adjuster.
#include <vector>

#include "progress/ILevelController.h"
#include "shell/GameTutorial.h"
#include "shell/ShellFixture.h"
#include "shell/UIAdjuster.h"

namespace {

// Checks the order and timing of the tutorial's messages, and which resolution UIAdjuster gives
// its canvases. RecordingController stands in for the level's controller and notes the reason
// index of each check it receives. TutorialTest puts it in a scene with a panel and three hidden
// messages, then runs one frame so that the tutorial starts; its test acknowledges messages
// through ShowInstruction and steps over the fades. The remaining tests build small scenes of
// their own.
class RecordingController : public Component, public ILevelController {
public:
    std::vector<int> checks;
    void OnLevelCheck(int reasonIndex) override { checks.push_back(reasonIndex); }
    void SetTimerPaused(bool) override {}
};

class TutorialTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Load([this](Scene& s) {
            GameObject* gc = s.CreateObject("GameController");
            gc->tag = "GameController";
            controller = gc->AddComponent<RecordingController>();
            panel = s.CreateObject("MsgPanel");
            panel->SetActive(false);
            for (int k = 1; k <= 3; ++k) {
                GameObject* m = s.CreateObject("Msg" + std::to_string(k));
                m->SetActive(false);
                messages.push_back(m);
            }
            // The fields can be filled after AddComponent because Start waits for the first frame,
            // which SetUp runs after the scene is built.
            tutorial = s.CreateObject("Tutorial")->AddComponent<GameTutorial>();
            tutorial->Instruction = messages;
            tutorial->MsgPanel = panel;
        });
        // With two objectives, completing the tutorial's single one must leave exactly 1.
        GameManager::Instance().Objectives = 2;
        Frames(1, kDt);
    }
    // Which messages are on screen, as "1", "2", ... joined.
    std::string Shown() const {
        // Two messages on screen at once would read "12", so an overlap fails the comparisons as
        // clearly as a missing message.
        std::string out;
        for (size_t k = 0; k < messages.size(); ++k)
            if (messages[k]->activeSelf()) out += std::to_string(k + 1);
        return out;
    }

    RecordingController* controller = nullptr;
    GameObject* panel = nullptr;
    std::vector<GameObject*> messages;
    GameTutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, ThreeMessagesInTurnCompleteOneObjective) {
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Shown(), "1");
    EXPECT_EQ(tutorial->x, 1);
    EXPECT_TRUE(tutorial->nextMsg);

    tutorial->ShowInstruction(2);  // out of order: ignored
    EXPECT_EQ(Shown(), "1");
    EXPECT_EQ(tutorial->x, 1);

    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        Time::timeScale = 0;  // a message may pause the game; acknowledging resumes it
        // Acknowledging hides the message and its panel at once; the next message follows after
        // the fade.
        tutorial->ShowInstruction(k);
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(Shown(), "");
        // In the last round this asks for message 4, which does not exist and must be ignored too.
        tutorial->ShowInstruction(k + 1);  // while fading out: ignored
        Frames(179, kDt);                  // just short of 3 s
        EXPECT_EQ(Shown(), "");
        // 181 frames since the acknowledgement, about 3.02 s, so the fade is over.
        Frames(2, kDt);
        // After the third message nothing is left to show; the controller's check comes instead,
        // and must not have come earlier.
        if (k < 3) {
            EXPECT_EQ(Shown(), std::to_string(k + 1));
            EXPECT_TRUE(panel->activeSelf());
            EXPECT_TRUE(controller->checks.empty());
        }
    }
    EXPECT_EQ(controller->checks, std::vector<int>{0});
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    tutorial->ShowInstruction(3);
    tutorial->ShowInstruction(4);
    // Five seconds, longer than a fade, so a second completion started by these late calls would
    // have shown up by now.
    Frames(300, kDt);
    EXPECT_EQ(controller->checks.size(), 1u) << "once per scene load";
}

TEST_F(ShellTest, TutorialWithoutMessagesSaysSoAndDoesNothing) {
    // The fixture fails a test for an error line it has not declared, so the expected one is
    // announced here.
    ExpectError("has no instruction messages; the tutorial does not run");
    Load([](Scene& s) { s.CreateObject("Tutorial")->AddComponent<GameTutorial>(); });
    Frames(1, kDt);
    auto* t = SceneManager::GetActiveScene()->FindObjectOfType<GameTutorial>();
    EXPECT_TRUE(log.Contains("GameTutorial: \"Tutorial\" has no instruction messages", LogLevel::Error));
    // Neither the first message's number nor 0 may reach into the empty list.
    t->ShowInstruction(1);
    t->ShowInstruction(0);
    EXPECT_EQ(t->x, 0);
}

TEST_F(ShellTest, LargeScreensTakeTheDisplayResolution) {
    struct Case {
        int w, h;
        Vector2 expected;
    };
    const Vector2 configured{1280, 720};
    // 2400x1079 is wider than 1920 but one row short of 1080 and keeps 1280x720, so width alone
    // does not switch the resolution.
    for (Case c : {Case{1920, 1080, {1920, 1080}}, Case{2400, 1079, configured}, Case{2560, 1440, {2560, 1440}},
                   Case{1280, 720, configured}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Application::screenWidth = c.w;
        Application::screenHeight = c.h;
        Canvas* a = nullptr;
        Canvas* b = nullptr;
        Load([&](Scene& s) {
            a = s.CreateObject("A")->AddComponent<Canvas>();
            b = s.CreateObject("B")->AddComponent<Canvas>();
            a->referenceResolution = b->referenceResolution = configured;
            // The null entry sits between the two canvases, so the check on b shows that the
            // adjuster carries on past it.
            s.CreateObject("Adjuster")->AddComponent<UIAdjuster>()->canvases = {a, nullptr, b};
        });
        Frames(1, kDt);
        EXPECT_EQ(a->referenceResolution.x, c.expected.x);
        EXPECT_EQ(a->referenceResolution.y, c.expected.y);
        EXPECT_EQ(b->referenceResolution.y, c.expected.y);
    }
    // The screen size is static and would carry over into later tests. The checks above are
    // EXPECTs, so a mismatch does not skip this.
    Application::screenWidth = 1280;
    Application::screenHeight = 720;
}

}  // namespace
