#pragma once
// The start-up screens on a fresh engine: their own data folder, fresh
// preferences, progress, shared state and ad service, scenes built from
// test settings, and a log capture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Helpers.h"
#include "engine/EngineFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "platform/AdService.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"
#include "scenes/ConsentScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"

class ShellTest : public EngineTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        dir = testsupport::MakeTempDir("shell");
        ASSERT_FALSE(dir.empty());
        Paths::SetDataDir(dir);
        Prefs::Reload();
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        AdService::Shutdown();
        Application::SetUrlOpener([this](const std::string& url) {
            opened = url;
            return true;
        });
        consent.PrivacyPolicyLink = "https://example.test/privacy";
        consent.TermConditionsLink = "https://example.test/terms";
        splash.WaitTime = 3.0f;
        SceneManager::Register(kConsentSceneName, [this](Scene& s) { BuildConsentScene(s, consent); });
        SceneManager::Register("SplashScreen", [this](Scene& s) { BuildSplashScene(s, splash); });
        SceneManager::Register("MainMenu", [this](Scene& s) { BuildMainMenuScene(s, menu); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        declared.Check(log);
        AdService::Shutdown();
        Application::SetUrlOpener(nullptr);
        Application::ClearPlatformOverride();
        Input::Reset();
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        Paths::SetDataDir("");
        Prefs::Reload();
        Time::timeScale = 1;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Log::SetConsoleEnabled(true);
    }

    // Loads a scene and runs its first frame (Start).
    Scene& Open(const std::string& name) {
        SceneManager::LoadSceneNow(name);
        Frames(1, kDt);
        return *SceneManager::GetActiveScene();
    }
    std::string ActiveName() const { return SceneManager::GetActiveScene()->name(); }
    GameObject* Find(const std::string& path) const { return SceneManager::GetActiveScene()->FindPath(path); }
    bool Press(const std::string& path) {
        GameObject* o = Find(path);
        if (!o || !o->GetComponent<Button>()) {
            ADD_FAILURE() << "no button at " << path;
            return false;
        }
        return o->GetComponent<Button>()->Press();
    }
    bool Active(const std::string& path) const {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    static std::string Slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string dir;
    std::string opened;
    ConsentConfig consent;
    SplashConfig splash;
    MainMenuConfig menu;
    LogCapture log;
    testsupport::DeclaredErrors declared;
    // The test provokes error lines containing `text`; any other fails it.
    void ExpectError(std::string text) { declared.Expect(std::move(text)); }
};
