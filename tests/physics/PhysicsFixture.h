#pragma once
// A scene with real physics: flat road and an optional ramp, stepped at 60
// frames a second.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// Counts the events an object receives, with the other side's tag.
class EventLog : public Component {
public:
    std::vector<std::string> lines;
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        lines.push_back("enter " + other.gameObject()->tag);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { lines.push_back("exit " + other.gameObject()->tag); }
    void OnCollisionEnter(Collision& c) override {
        lines.push_back("hit " + c.gameObject->tag);
        lastImpactSpeed = glm::length(c.relativeVelocity);
    }
    float lastImpactSpeed = 0;
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::Register("Physics", [](Scene&) {});
        SceneManager::LoadSceneNow("Physics");
        scene = SceneManager::GetActiveScene();
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        SceneManager::ClearRegistry();
    }
    void Frames(int n) { engine.StepFrames(n, 1.0f / 60.0f); }
    float Seconds(int frames) const { return static_cast<float>(frames) / 60.0f; }

    // A flat square of road, `half` metres each way, as one triangle mesh.
    GameObject* Ground(float half = 2000.0f) {
        GameObject* g = scene->CreateObject("Ground");
        auto* mc = g->AddComponent<MeshCollider>();
        mc->SetTriangles({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}}, {0, 2, 1, 0, 3, 2});
        return g;
    }
    // A wedge rising along +z from z0 over `length` to `height`.
    GameObject* Ramp(float z0, float length, float height, float width = 10.0f) {
        GameObject* r = scene->CreateObject("Ramp");
        auto* mc = r->AddComponent<MeshCollider>();
        float w = width * 0.5f, z1 = z0 + length;
        mc->SetTriangles({{-w, 0, z0}, {w, 0, z0}, {-w, height, z1}, {w, height, z1}, {-w, 0, z1}, {w, 0, z1}},
                         {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5});
        return r;
    }
    Engine engine;
    Scene* scene = nullptr;
};
