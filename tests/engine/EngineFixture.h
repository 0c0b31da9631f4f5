#pragma once
// A fresh engine with one empty scene, stepped at a fixed frame time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

class EngineTest : public ::testing::Test {
protected:
    // Builds a scene named "Test" with `build`, loads it, returns it.
    Scene& Load(const std::function<void(Scene&)>& build) {
        SceneManager::Register("Test", build);
        SceneManager::LoadSceneNow("Test");
        return *SceneManager::GetActiveScene();
    }
    void Frames(int n, float dt = 1.0f / 60.0f) { engine.StepFrames(n, dt); }
    void TearDown() override {
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
    }
    Engine engine;
};
