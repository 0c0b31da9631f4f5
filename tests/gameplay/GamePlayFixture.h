#pragma once
// The real "GamePlay" scene, built headless from assets/ and stepped with a
// fixed frame time. Each test gets its own data folder, fresh shared state
// and a log capture. Set the mode (GameManager flags, car, level) in
// Mode(...) before Open(); Open() builds the scene and runs its first frame,
// so both controllers have started.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/Helpers.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "gameplay/GamePlayWork.h"
#include "level/Varn_GameController.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"
#include "scenes/GamePlayScene.h"

class GamePlayTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        dir = testsupport::MakeTempDir("gameplay");
        ASSERT_FALSE(dir.empty());
        Paths::SetDataDir(dir);
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        VehicleSettings::Instance().Reset();
        AudioListener::pause = false;
        Input::Reset();
        // As if the garage had opened the scene: progress loaded, car 0.
        SaveData::Instance = std::make_unique<SaveData>();
        GameManager::Instance().Initialized = true;
        GameManager::Instance().CurrentPlayer = 0;
    }

    void TearDown() override {
        SceneManager::UnloadAll();
        declared.Check(log);
        SceneManager::ClearRegistry();
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        VehicleSettings::Instance().Reset();
        Input::Reset();  // a held pedal must not drive the next test's car
        Time::timeScale = 1;
        Paths::SetDataDir("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Log::SetConsoleEnabled(true);
    }

    GameManager& gm() { return GameManager::Instance(); }
    SaveData& save() { return *SaveData::Instance; }

    // Builds and loads the scene, then runs one frame (the scene start).
    void Open(GamePlaySceneOptions options = {}) {
        SceneManager::Register("GamePlay", [this, options](Scene& s) { refs = BuildGamePlayScene(s, options); });
        ASSERT_TRUE(SceneManager::LoadSceneNow("GamePlay"));
        scene = SceneManager::GetActiveScene();
        gc = refs.controller;
        gp = refs.work;
        Frames(1);
    }

    void Frames(int n, float dt = kDt) { engine.StepFrames(n, dt); }
    // Runs frames for about `seconds` of unscaled time.
    void Seconds(double seconds, float dt = kDt) {
        int n = static_cast<int>(seconds / dt + 0.5);
        Frames(n, dt);
    }
    // Runs frames until pred holds (at most maxSeconds of unscaled time).
    bool Until(const std::function<bool()>& pred, float maxSeconds = 30) { return engine.RunUntil(pred, maxSeconds, kDt); }

    GameObject* Find(const std::string& path) const { return scene->FindPath(path); }
    bool Active(const std::string& path) const {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    bool Press(const std::string& path) {
        GameObject* o = Find(path);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && b->Press();
    }
    bool Interactable(const std::string& path) const {
        GameObject* o = Find(path);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && b->IsInteractable();
    }
    VehicleController* car() const { return gp->PlayerVehicle(); }

    Engine engine;
    LogCapture log;
    testsupport::DeclaredErrors declared;
    // The test provokes error lines containing `text`; any other fails it.
    void ExpectError(std::string text) { declared.Expect(std::move(text)); }
    std::string dir;
    Scene* scene = nullptr;
    GamePlaySceneRefs refs;
    Varn_GameController* gc = nullptr;
    GamePlayWork* gp = nullptr;
};
