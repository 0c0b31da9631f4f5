/*
 * Checks when a requested scene takes over from the running one. Tests register build functions by
 * name, then load at once, at the end of the frame, or asynchronously through an operation that
 * reports progress. The old scene stays active until the swap, so GetActiveScene is read before
 * and after the frames stepped in between. A request for an unknown name must leave the active
 * scene in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Log.h"

TEST_F(EngineTest, LoadSceneSwapsAtTheEndOfTheFrame) {
    SceneManager::Register("A", [](Scene& s) { s.CreateObject("InA"); });
    SceneManager::Register("B", [](Scene& s) { s.CreateObject("InB"); });
    SceneManager::LoadSceneNow("A");
    SceneManager::LoadScene("B");
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    EXPECT_NE(SceneManager::GetActiveScene()->Find("InB"), nullptr);
}

TEST_F(EngineTest, AsyncLoadReportsProgressThenSwaps) {
    SceneManager::Register("A", [](Scene&) {});
    SceneManager::Register("B", [](Scene&) {});
    SceneManager::LoadSceneNow("A");
    auto op = SceneManager::LoadSceneAsync("B");
    // Below any real progress, so the first comparison passes even at 0.
    float last = -1;
    int frames = 0;
    // The limit of 100 turns a load that never ends into a failed check instead of a hang.
    while (!op->isDone() && frames < 100) {
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
        // Progress may stand still from one frame to the next but must not fall.
        EXPECT_GE(op->progress(), last);
        last = op->progress();
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_GT(frames, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
}

// A staged scene builds a step a frame behind the running one; the progress
// is the weight done; at once, every step runs in one go.
TEST_F(EngineTest, AStagedSceneBuildsAStepAFrameWhileTheOldOneRuns) {
    std::vector<std::string> ran;
    SceneManager::Register("A", [](Scene& s) { s.CreateObject("InA"); });
    SceneManager::RegisterStaged("B", [&ran](Scene& s, SceneBuild& build) {
        const std::pair<const char*, float> steps[] = {{"one", 1}, {"two", 3}, {"three", 4}};
        for (auto [name, weight] : steps)
            build.Step(name, weight, [&ran, &s, name = std::string(name)] {
                ran.push_back(name);
                s.CreateObject(name);
            });
    });
    SceneManager::LoadSceneNow("A");
    auto op = SceneManager::LoadSceneAsync("B");
    std::vector<float> seen;
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
        // Passes 0 to 4 see 0, 1, 2, 3 and 3 steps done; the last two frames go to the renderer's
        // share and the full bar.
        EXPECT_EQ(ran.size(), static_cast<size_t>(std::min(i, 3))) << "nothing before the first frame's end, one step a frame";
        Frames(1);
        seen.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    EXPECT_NE(SceneManager::GetActiveScene()->Find("three"), nullptr);
    EXPECT_EQ(ran, (std::vector<std::string>{"one", "two", "three"}));
    // Weights 1, 3, 4 and the renderer's share (a quarter of 8): 1/10, 4/10, 8/10, 1,
    // then the full bar for a frame before the swap.
    const std::vector<float> want = {0.1f, 0.4f, 0.8f, 1.0f, 1.0f};
    // The loop below indexes both vectors, so a difference in length has to stop the test here.
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5f) << i;

    ran.clear();
    ASSERT_TRUE(SceneManager::LoadSceneNow("B"));
    EXPECT_EQ(ran, (std::vector<std::string>{"one", "two", "three"})) << "all at once";
    // A plain load while a staged one builds drops the half-built scene.
    auto late = SceneManager::LoadSceneAsync("B");
    // Runs step "one" only, so B is partly built when A is requested.
    Frames(1);
    SceneManager::LoadScene("A");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    // As many frames as the whole staged load took above, so B would have appeared by now had its
    // build gone on.
    Frames(5);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    // A dropped operation is not marked done, so a caller cannot count on isDone alone to end a
    // wait.
    EXPECT_FALSE(late->isDone());
}

TEST_F(EngineTest, UnknownSceneLogsAnErrorAndChangesNothing) {
    LogCapture log;
    SceneManager::Register("A", [](Scene&) {});
    SceneManager::LoadSceneNow("A");
    SceneManager::LoadScene("Nowhere");
    // Even an unknown name gives an operation that can be read; the failure shows in failed().
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    Frames(10);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    EXPECT_TRUE(op->failed());
    // One error for each of the two requests, with no repeats over the ten frames.
    EXPECT_EQ(log.Count("no scene named \"Nowhere\"", LogLevel::Error), 2);
}
