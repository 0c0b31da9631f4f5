#pragma once
// Small scenes for the gameplay triggers and scoring: a GameController
// object with a GamePlayWork and a level controller double that records the
// reports, a player car without physics, and the bars and counters the
// components fill. Hooks are called directly; the full scene has its own
// tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UI.h"
#include "gameplay/GamePlayWork.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/GameManager.h"
#include "progress/ILevelController.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

// Stands in for Varn_GameController: remembers each OnLevelCheck.
class RecordingController : public Component, public ILevelController {
public:
    std::vector<int> checks;
    void OnLevelCheck(int reasonIndex) override { checks.push_back(reasonIndex); }
    void SetTimerPaused(bool) override {}
};

class PlainSceneTest : public EngineTest {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("tarmac_gameplay_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Paths::SetDataDir(dataDir.string());
        Varn_SaveLoad::ResetForTesting();
        GameManager::ResetForTesting();
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->CarData.resize(SaveData::kCarCount);
        GameManager::Instance().CurrentPlayer = 0;
    }
    void TearDown() override {
        EngineTest::TearDown();
        Paths::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }

    // A bar whose child 0 carries the fill image.
    static GameObject* Bar(Scene& s, const std::string& name, GameObject* parent = nullptr) {
        GameObject* bar = s.CreateObject(name, parent);
        GameObject* fill = s.CreateObject("Fill", bar);
        fill->AddComponent<Image>()->SetFillAmount(0);
        return bar;
    }
    static Image* FillOf(GameObject* bar) { return bar->GetChild(0)->GetComponent<Image>(); }
    // A text with two text children (rating / coins, or count / total).
    static Text* TextWithChildren(Scene& s, const std::string& name) {
        GameObject* o = s.CreateObject(name);
        auto* t = o->AddComponent<Text>();
        s.CreateObject("Child0", o)->AddComponent<Text>();
        s.CreateObject("Child1", o)->AddComponent<Text>();
        return t;
    }
    static std::string TextOf(GameObject* o) { return o->GetComponent<Text>()->text; }

    // The scene: controller object, player car, bars. `extra` adds more.
    Scene& Build(const std::function<void(Scene&)>& extra = {}) {
        Load([&](Scene& s) {
            GameObject* gc = s.CreateObject("GameController");
            gc->tag = "GameController";
            controller = gc->AddComponent<RecordingController>();
            gp = gc->AddComponent<GamePlayWork>();
            gp->SetEnabled(false);  // only its fields are used here
            car = s.CreateObject("PlayerCar_0");
            car->tag = "Player";
            vehicle = car->AddComponent<VehicleController>();
            vehicle->SetEnabled(false);  // its state is set by hand here, not simulated
            gp->player = car;
            gp->driftMeter = Bar(s, "driftMeter");
            gp->CopBar = Bar(s, "CopBar");
            counter = TextWithChildren(s, "CheckPoints");
            gp->CheckPoints = counter;
            if (extra) extra(s);
        });
        // The vehicle gives its car a body; here the tests move it by hand.
        if (auto* body = car->GetComponent<Rigidbody>()) body->isKinematic = true;
        return *SceneManager::GetActiveScene();
    }

    std::filesystem::path dataDir;
    RecordingController* controller = nullptr;
    GamePlayWork* gp = nullptr;
    GameObject* car = nullptr;
    VehicleController* vehicle = nullptr;
    Text* counter = nullptr;
};
