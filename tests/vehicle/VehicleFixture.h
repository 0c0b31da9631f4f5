/*
 * Adds numbered, player-tagged cars to the physics scene and resets the shared vehicle settings
 * before and after each test, so that one test's gearbox or steering choice does not carry over
 * into the next.
 */
#pragma once
// Cars from the factory on the physics test scene, driven from code.
#include "physics/PhysicsFixture.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "platform/vehicle/VehicleSettings.h"

class VehicleFixture : public PhysicsTest {
protected:
    void SetUp() override {
        VehicleSettings::Instance().Reset();
        PhysicsTest::SetUp();
    }
    void TearDown() override {
        PhysicsTest::TearDown();
        VehicleSettings::Instance().Reset();
        Input::Reset();
    }
    VehicleController* Car(const Vector3& at = Vector3(0, 0.3f, 0), VehicleDesign design = VehicleDesign()) {
        GameObject* car = BuildVehicle(*scene, design, "Car" + std::to_string(++cars));
        car->tag = "Player";
        car->transform().SetPosition(at);
        auto* vc = car->GetComponent<VehicleController>();
        // Keeps the player's keys off the car, so it moves only on SetAiInput.
        vc->useExternalInput = true;
        return vc;
    }
    int cars = 0;
};
