#pragma once
// A game screen on a fresh engine: its own data folder, fresh preferences,
// progress, shared state and ad service, all put back afterwards; and the
// helpers that find and press what the screen built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
#include "progress/Varn_SaveLoad.h"
#include "support/Helpers.h"

class ScreenTest : public EngineTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    // `tag` names the data folder ("tarmac-<tag>-...").
    void SetUpScreen(const std::string& tag) {
        Log::SetConsoleEnabled(false);
        dir = testsupport::MakeTempDir(tag);
        ASSERT_FALSE(dir.empty());
        Paths::SetDataDir(dir);
        Prefs::Reload();
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        AdService::Shutdown();
    }
    void TearDown() override {
        EngineTest::TearDown();
        ScenesGone();
        AdService::Shutdown();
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
    // What a fixture checks once the scenes have unloaded (their last words
    // are in the log by then).
    virtual void ScenesGone() {}

    GameObject* Find(const std::string& path) const { return SceneManager::GetActiveScene()->FindPath(path); }
    bool Active(const std::string& path) const {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    bool Press(const std::string& path) {
        GameObject* o = Find(path);
        if (!o || !o->GetComponent<Button>()) {
            ADD_FAILURE() << "no button at " << path;
            return false;
        }
        return o->GetComponent<Button>()->Press();
    }
    std::string TextAt(const std::string& path) const {
        GameObject* o = Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }

    std::string dir;
};
