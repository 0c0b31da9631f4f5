#pragma once
// Sits on the player's car: the odometer, drift and jump scoring with their
// pop-ups and coins, the best drift and jump of the car, and what bumping
// into things does (street lights fall, enemy cars fill the cop hit bar).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GamePlayWork;
class Text;
class VehicleController;

class CarScript : public Component {
public:
    Text* distance = nullptr;  // drift pop-up: length; child 0 rating, child 1 coins
    Text* JumpDist = nullptr;  // jump pop-up, laid out the same
    bool temp = true;
    Vector3 lastPos{0, 0, 0};
    Vector3 DriftPos{0, 0, 0};
    float meters = 0;
    float DriftMeters = 0;
    float TotalDrift = 0;
    // The longest drift and jump since the running level started (the
    // outcome dialogs show them); the level controller clears them.
    float RunBestDrift = 0, RunBestJump = 0;
    bool drifOn = false;
    GameObject* driftMeter = nullptr;
    GamePlayWork* GP = nullptr;
    float FillBarVal = 0;
    bool UpdateVal = true;
    bool Jump = false;
    float JumpVal = 0;
    int DriftReward = 0;
    int JumpReward = 0;
    Vector3 DistPos{0, 0, 0};
    bool hit = false;  // last wheel contact query

    // What a collision with `other` does (the collision hook forwards here).
    void HitObject(GameObject* other);

    // Ratings as shown on the pop-ups; empty where the text stays as it was.
    static std::string DriftRating(float meters);
    static std::string JumpRating(float meters);
    // Nearest integer, halves to even, kept inside the int32 range.
    static int32_t RoundToInt(float v);

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(Collision& collision) override;

private:
    void Odometer(const Vector3& pos, const VehicleController& car);
    void Drifting(const Vector3& pos);
    void DriftEnded();
    void JumpCheck(const Vector3& pos, const VehicleController& car);
    VehicleController* Car() const;
};
