/*
 * Runs sequences and delayed calls on components in a loaded scene, stepping whole frames and
 * reading what ran from the entries they leave behind. The frame counts work out at 60 frames a
 * second: a 1.0 s wait is still pending after 59 frames and over after the 60th. Each SequenceTest
 * case gets a new Timed component, and its event list grows through the test, so later
 * expectations include earlier entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"

namespace {
// Kept outside the component because it is read after the component is gone.
int g_resumedAfterOwnerGone = 0;

class Timed : public Component {
public:
    Sequence Counted() {
        co_await Wait(0.2);
        ++g_resumedAfterOwnerGone;
    }
    std::vector<std::string> events;
    Sequence GameWait(double s) {
        co_await Wait(s);
        events.push_back("game");
    }
    Sequence RealWait(double s) {
        co_await WaitRealtime(s);
        events.push_back("real");
    }
    Sequence Steps() {
        events.push_back("begin");
        co_await NextFrame();
        events.push_back("frame");
        co_await Child();
        events.push_back("after-child");
    }
    // Awaited by Steps and not started on its own; when it ends, Steps goes on in the same frame.
    Sequence Child() {
        co_await Wait(0.1);
        events.push_back("child");
    }
    // Deactivation ends a sequence only at its next co_await: the statement after SetActive still
    // runs, the one after NextFrame does not.
    Sequence HideSelf() {
        co_await NextFrame();
        gameObject()->SetActive(false);  // stops this very sequence
        events.push_back("still-running");
        co_await NextFrame();
        events.push_back("must-not-run");
    }
};

class SequenceTest : public EngineTest {
protected:
    Timed* t = nullptr;
    void SetUp() override {
        Load([&](Scene& s) { t = s.CreateObject("T")->AddComponent<Timed>(); });
    }
};
}  // namespace

TEST_F(SequenceTest, GameTimeStopsAtTimeScaleZeroRealTimeRunsOn) {
    Time::timeScale = 0;
    t->StartSequence(t->GameWait(1.0));
    t->StartSequence(t->RealWait(1.0));
    Frames(59);
    EXPECT_TRUE(t->events.empty());
    Frames(1);
    EXPECT_EQ(t->events, (std::vector<std::string>{"real"}));
    // The game wait keeps its full 1.0 s through these 600 frames, so it needs 60 more once time
    // runs again.
    Frames(600);
    EXPECT_EQ(t->events.size(), 1u);  // game time never moved
    Time::timeScale = 1;
    Frames(59);
    EXPECT_EQ(t->events.size(), 1u);
    Frames(1);
    EXPECT_EQ(t->events, (std::vector<std::string>{"real", "game"}));
}

TEST_F(SequenceTest, RunsToFirstWaitAtOnceResumesOnLaterFramesAndAwaitsChildren) {
    t->StartSequence(t->Steps());
    EXPECT_EQ(t->events, (std::vector<std::string>{"begin"}));
    Frames(1);
    EXPECT_EQ(t->events, (std::vector<std::string>{"begin", "frame"}));
    // 0.1 s is 6 frames, counted from the frame in which the child began.
    Frames(6);
    EXPECT_EQ(t->events, (std::vector<std::string>{"begin", "frame", "child", "after-child"}));
    EXPECT_EQ(t->RunningSequences(), 0);
}

TEST_F(SequenceTest, StopByHandleStopAllAndDeactivation) {
    auto h = t->StartSequence(t->GameWait(0.5));
    t->StartSequence(t->RealWait(0.5));
    t->StopSequence(h);
    // Twice the 0.5 s wait, so the stopped sequence would have left its entry by now.
    Frames(60);
    EXPECT_EQ(t->events, (std::vector<std::string>{"real"}));

    t->StartSequence(t->GameWait(0.5));
    t->StopAllSequences();
    Frames(60);
    EXPECT_EQ(t->events.size(), 1u);

    t->StartSequence(t->HideSelf());
    Frames(5);
    EXPECT_EQ(t->events, (std::vector<std::string>{"real", "still-running"}));
    EXPECT_EQ(t->RunningSequences(), 0);
}

TEST_F(SequenceTest, DestroyedOwnerAndUnloadedSceneEndTheirSequences) {
    g_resumedAfterOwnerGone = 0;
    t->StartSequence(t->Counted());
    GameObject::Destroy(t->gameObject());
    // Past the 0.2 s wait (12 frames), so a sequence that outlived its owner would have counted.
    Frames(30);
    SceneManager::Register("Other", [](Scene&) {});
    Load([&](Scene& s) { t = s.CreateObject("T")->AddComponent<Timed>(); });
    t->StartSequence(t->Counted());
    SceneManager::LoadSceneNow("Other");
    Frames(30);
    EXPECT_EQ(g_resumedAfterOwnerGone, 0);
}

namespace {
class Ticker : public Component {
public:
    std::vector<double> ticks;
    int once = 0;
};
}  // namespace

TEST_F(SequenceTest, RepeatedCallsRunInGameTimeFirstAtOnceUntilCancelled) {
    Ticker* k = nullptr;
    Load([&](Scene& s) { k = s.CreateObject("K")->AddComponent<Ticker>(); });
    Frames(1);
    k->InvokeRepeating([k] { k->ticks.push_back(Time::time); }, 0.0f, 1.0f);
    k->Invoke([k] { k->once++; }, 0.5f);
    Frames(1);  // first call at once, in the next frame's update
    ASSERT_EQ(k->ticks.size(), 1u);
    // This reaches frame 60 since the schedule: the second call is due 1 s after InvokeRepeating,
    // not 1 s after the first call ran in frame 1.
    Frames(59);
    EXPECT_EQ(k->ticks.size(), 2u);
    EXPECT_EQ(k->once, 1);

    Time::timeScale = 0;
    Frames(300);
    EXPECT_EQ(k->ticks.size(), 2u);
    Time::timeScale = 1;
    Frames(60);
    EXPECT_EQ(k->ticks.size(), 3u);

    k->CancelInvoke();
    EXPECT_FALSE(k->IsInvoking());
    Frames(300);
    EXPECT_EQ(k->ticks.size(), 3u);
    EXPECT_EQ(k->once, 1);
}
