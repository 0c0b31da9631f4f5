#pragma once
// The garage scene on a fresh engine (ScreenTest: its own data folder,
// preferences, progress, shared state and ad service), videos ready at once,
// the shipped catalogue, and stand-ins for the scenes it loads.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/CarCatalog.h"
#include "garage/GemGarage.h"
#include "garage/StoreWork.h"
#include "garage/UpgradeWork.h"
#include "garage/Varn_PlayerSelection.h"
#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"
#include "scenes/GarageScene.h"
#include "support/ScreenFixture.h"

class GarageTest : public ScreenTest {
protected:
    void SetUp() override {
        SetUpScreen("garage");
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

    // Opens the garage and runs its first frame (its start).
    void Open() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("PlayerSelection"));
        Frames(1, kDt);
        ps = refs.selection;
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5), kDt); }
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

    GarageConfig config;
    GarageSceneRefs refs;
    Varn_PlayerSelection* ps = nullptr;
};
