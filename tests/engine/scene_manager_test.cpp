#include <gtest/gtest.h>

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
    float last = -1;
    int frames = 0;
    while (!op->isDone() && frames < 100) {
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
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

TEST_F(EngineTest, UnknownSceneLogsAnErrorAndChangesNothing) {
    LogCapture log;
    SceneManager::Register("A", [](Scene&) {});
    SceneManager::LoadSceneNow("A");
    SceneManager::LoadScene("Nowhere");
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    Frames(10);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(log.Count("no scene named \"Nowhere\"", LogLevel::Error), 2);
}
