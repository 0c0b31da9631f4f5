#pragma once
// The start-up screens on a fresh engine (ScreenTest: their own data folder,
// fresh preferences, progress, shared state and ad service), scenes built
// from test settings, and a log capture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "progress/SaveData.h"
#include "scenes/ConsentScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SplashScene.h"
#include "support/ScreenFixture.h"

class ShellTest : public ScreenTest {
protected:
    void SetUp() override {
        SetUpScreen("shell");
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
    void ScenesGone() override {
        declared.Check(log);
        Application::SetUrlOpener(nullptr);
    }

    // Loads a scene and runs its first frame (Start).
    Scene& Open(const std::string& name) {
        SceneManager::LoadSceneNow(name);
        Frames(1, kDt);
        return *SceneManager::GetActiveScene();
    }
    std::string ActiveName() const { return SceneManager::GetActiveScene()->name(); }
    static std::string Slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string opened;
    ConsentConfig consent;
    SplashConfig splash;
    MainMenuConfig menu;
    LogCapture log;
    testsupport::DeclaredErrors declared;
    // The test provokes error lines containing `text`; any other fails it.
    void ExpectError(std::string text) { declared.Expect(std::move(text)); }
};
