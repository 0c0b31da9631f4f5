// Checkpoint markers turn to face the player's car.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineFixture.h"
#include "gameplay/LookAtPlayer.h"
#include "platform/vehicle/VehicleController.h"

namespace {

class Marker : public EngineTest {};

// A marker straight ahead (+z) of the car must face it, turning away from +z.
TEST_F(Marker, SnapsWithIsCameraAndEasesByDampTimesFrameTime) {
    GameObject *car = nullptr, *snap = nullptr, *ease = nullptr;
    Load([&](Scene& s) {
        car = s.CreateObject("PlayerCar_0");
        car->tag = "Player";
        car->AddComponent<VehicleController>();
        car->transform().SetPosition(Vector3(100, 0, 0));
        snap = s.CreateObject("Snap");
        snap->AddComponent<LookAtPlayer>()->isCamera = true;
        ease = s.CreateObject("Ease");
        ease->AddComponent<LookAtPlayer>();
        car->transform().SetPosition(Vector3(100, 5, 0));  // height does not tilt the marker
    });
    Frames(1);  // finds the car
    Frames(1);  // first turn
    Vector3 f = snap->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    // Damp 2 at 60 fps: a thirtieth of the remaining 90 degrees.
    float angle = glm::degrees(std::acos(glm::clamp(ease->transform().forward().z, -1.0f, 1.0f)));
    EXPECT_NEAR(angle, 90.0f * (2.0f / 60.0f), 0.05f);
    // The car is hidden (another is chosen): the marker looks for a new one.
    car->SetActive(false);
    Frames(1);
    EXPECT_EQ(ease->GetComponent<LookAtPlayer>()->LookAtObject, nullptr);
}

// Traffic and opponents drive the same controller; the marker faces the
// player's car whatever comes first in the scene.
TEST_F(Marker, FacesThePlayersCarNotTrafficOrAnOpponent) {
    GameObject *player = nullptr, *marker = nullptr;
    Load([&](Scene& s) {
        marker = s.CreateObject("Marker");
        marker->AddComponent<LookAtPlayer>()->isCamera = true;
        GameObject* traffic = s.CreateObject("TrafficCar_0");
        traffic->AddComponent<VehicleController>();
        traffic->transform().SetPosition(Vector3(0, 0, 50));
        GameObject* enemy = s.CreateObject("EnemyCar_14");
        enemy->tag = "EnemyCar";
        enemy->AddComponent<VehicleController>();
        enemy->transform().SetPosition(Vector3(0, 0, -50));
        // The player's own car sits last in the scene, out to the west.
        player = s.CreateObject("PlayerCar_3");
        player->tag = "Player";
        player->AddComponent<VehicleController>();
        player->transform().SetPosition(Vector3(-80, 0, 0));
    });
    Frames(2);
    auto* look = marker->GetComponent<LookAtPlayer>();
    EXPECT_EQ(look->LookAtObject, player);
    EXPECT_NEAR(marker->transform().forward().x, -1.0f, 1e-4f);
    // No player car at all: nothing to face, rather than a stranger.
    player->SetActive(false);
    Frames(1);
    EXPECT_EQ(look->LookAtObject, nullptr);
}

}  // namespace
