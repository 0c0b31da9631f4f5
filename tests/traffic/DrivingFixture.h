#pragma once
// A flat test ground on real physics, for computer-driven cars: one scene
// with a physics world and a large static slab, stepped at 60 frames/s.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "platform/vehicle/VehicleSettings.h"

class DrivingTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override { VehicleSettings::Instance().Reset(); }
    void TearDown() override {
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
        VehicleSettings::Instance().Reset();
    }

    // Builds the ground, then `build`, and loads the scene.
    Scene& Load(const std::function<void(Scene&)>& build) {
        SceneManager::Register("Driving", [build](Scene& s) {
            PhysicsWorld::Of(&s);
            GameObject* ground = s.CreateObject("Ground");
            auto* box = ground->AddComponent<BoxCollider>();
            box->size = Vector3(2000, 1, 2000);
            ground->transform().SetPosition(Vector3(0, -0.5f, 0));
            build(s);
        });
        SceneManager::LoadSceneNow("Driving");
        scene = SceneManager::GetActiveScene();
        return *scene;
    }
    static GameObject* Car(Scene& s, const char* name, Vector3 pos, float headingDeg, GameObject* parent = nullptr) {
        GameObject* car = BuildVehicle(s, VehicleDesign{}, name, parent);
        car->transform().SetPositionAndRotation(pos, Mathf::Euler(Vector3(0, headingDeg, 0)));
        return car;
    }
    void Seconds(float s) { engine.StepFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
    // Runs until pred holds, at most maxSeconds of game time; true if it held.
    bool Until(const std::function<bool()>& pred, float maxSeconds) { return engine.RunUntil(pred, maxSeconds, kDt); }
    static float FlatDistance(Vector3 a, Vector3 b) {
        a.y = b.y = 0;
        return glm::length(a - b);
    }

    Engine engine;
    Scene* scene = nullptr;
};
