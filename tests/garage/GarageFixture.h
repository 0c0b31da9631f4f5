#pragma once
// The garage scene on a fresh engine: its own data folder, progress, shared
// state and ad service (videos ready at once), the shipped catalogue, and
// stand-ins for the scenes it loads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "content/CarCatalog.h"
#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "garage/GemGarage.h"
#include "garage/StoreWork.h"
#include "garage/UpgradeWork.h"
#include "garage/Varn_PlayerSelection.h"
#include "platform/AdService.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"
#include "progress/Varn_SaveLoad.h"
#include "scenes/GarageScene.h"
#include "support/Helpers.h"

class GarageTest : public EngineTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        dir = testsupport::MakeTempDir("garage");
        ASSERT_FALSE(dir.empty());
        Paths::SetDataDir(dir);
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        AdService::Shutdown();
        AdService::Instance().SetReadyAtOnce();
        // As the splash leaves it: a new game, loaded once.
        SaveData::Instance = std::make_unique<SaveData>();
        GameManager::Instance().Initialized = true;
        SceneManager::Register("PlayerSelection",
                               [this](Scene& s) { refs = BuildGarageScene(s, config, CarCatalog::Instance()); });
        // A stand-in built in ten steps, as the real one is built in several.
        SceneManager::RegisterStaged("GamePlay", [](Scene& s, SceneBuild& build) {
            for (int i = 0; i < 10; ++i) build.Step("piece", 1, [&s, i] { s.CreateObject("Map_" + std::to_string(i)); });
        });
        SceneManager::Register("MainMenu", [](Scene& s) { s.CreateObject("Menu"); });
        SceneManager::Register("LevelSelection", [](Scene& s) { s.CreateObject("Levels"); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        AdService::Shutdown();
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        Paths::SetDataDir("");
        Time::timeScale = 1;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Log::SetConsoleEnabled(true);
    }

    // Opens the garage and runs its first frame (its start).
    void Open() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("PlayerSelection"));
        Frames(1, kDt);
        ps = refs.selection;
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5), kDt); }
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
    // What the file says now.
    SaveData OnDisk() {
        std::ifstream in(Varn_SaveLoad::GetSavePath(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        SaveData d;
        d.Coins = -1;  // a record that did not read shows
        std::string error;
        EXPECT_TRUE(SaveDataJson::Read(ss.str(), d, &error)) << error;
        return d;
    }
    SaveData& save() { return *SaveData::Instance; }
    std::string NotEnoughIcon() const {
        return Find("Canvas/NotEnough")->GetChild(0)->GetComponent<Image>()->sprite;
    }

    std::string dir;
    GarageConfig config;
    GarageSceneRefs refs;
    Varn_PlayerSelection* ps = nullptr;
};
