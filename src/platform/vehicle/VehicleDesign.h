#pragma once
// What a car is: catalogue ratings plus body and wheel geometry, filled by
// the scene builder from assets/, and the handling derived from it.
#include <string>

#include "engine/core/Math.h"
#include "platform/vehicle/VehicleSettings.h"

enum class DriveType { Front, Rear, All };

// What one level of each garage upgrade adds to a car: shares of the stock
// figure, set per car in the catalogue. Ten levels of everything make a
// clear but bounded gain, never a different car.
struct UpgradeGains {
    float engineTorque = 0.015f;  // engine: torque over the whole rev range
    float turboTorque = 0.02f;    // turbo: torque at high revs, from half the redline up
    float tireGrip = 0.01f;       // tires: grip of both axles
    float shiftTime = 0.05f;      // transmission: quicker gear changes
    float ratioSpread = 0.012f;   // transmission: lower first gear, taller top gear (and top speed)
    float suspensionStiffness = 0.03f;  // suspension: stiffer springs
    float suspensionRoll = 0.04f;       // suspension: less body roll
    float nitroTorque = 0.04f;    // nitro: extra torque while a boost burns
    float nitroSeconds = 3;       // one full boost (s), at any nitro level
    float nitroRecharge = 15;     // s for an empty bottle to fill again

    std::string Validate() const;
};

// The six levels bought in the garage, 0..kTop each.
struct UpgradeLevels {
    static constexpr int kTop = 10;
    int engine = 0, turbo = 0, tires = 0, transmission = 0, suspension = 0, nitro = 0;
    static UpgradeLevels Full() { return {kTop, kTop, kTop, kTop, kTop, kTop}; }
    UpgradeLevels Clamped() const;
};

struct VehicleDesign {
    std::string name = "Car";
    // Catalogue ratings, 0..100.
    float speed = 50, handling = 50, acceleration = 50;

    float mass = 1250;                       // kg
    Vector3 bodySize{1.8f, 0.8f, 4.2f};      // chassis box, full extents (m)
    float groundClearance = 0.3f;            // chassis bottom above the road at rest
    float centerOfMassHeight = 0.45f;        // above the road; low keeps it upright
    float wheelRadius = 0.34f;
    float wheelWidth = 0.24f;
    float wheelBase = 2.6f;                  // front to rear axle
    float track = 1.56f;                     // left to right wheel centres
    float suspensionDistance = 0.1f;         // travel, as the garage stance sets it
    float camber = 0;                        // degrees, negative tilts the tops inwards
    DriveType drive = DriveType::Rear;
    UpgradeGains gains;       // per level, from the catalogue
    UpgradeLevels upgrades;   // bought for this car

    // Plain validation: an empty string is fine, else "field: what is wrong".
    std::string Validate() const;
};

// Numbers the simulation runs on, derived from a design and the handling profile.
struct VehicleHandling {
    float topSpeedKmh = 200;
    float peakPowerW = 150000;
    float peakTorqueNm = 250;
    float idleRpm = 900, redlineRpm = 7000;
    float gearRatios[6] = {3.3f, 2.1f, 1.5f, 1.17f, 0.94f, 0.78f};
    int gearCount = 6;
    float reverseRatio = 3.2f;
    float finalDrive = 3.9f;
    float dragCoefficient = 0.4f;     // N per (m/s)^2
    float downforceCoefficient = 0.3f;
    float brakeForce = 12000;          // N, whole car
    float handbrakeForce = 9000;       // N, rear axle
    float maxSteerDeg = 34, minSteerDeg = 8;  // at rest, at speed
    float steerRateDeg = 180;          // how fast the wheels turn, deg/s
    float frontGrip = 1.3f, rearGrip = 1.3f;  // Bullet friction slip per axle
    float handbrakeGrip = 0.45f;       // rear grip factor with the handbrake full on
    float suspensionStiffness = 32;    // per unit mass
    float dampingCompression = 3.4f, dampingRelaxation = 4.6f;
    float rollInfluence = 0.12f;
    float shiftTime = 0.15f;           // s without drive while the clutch is out
    // Extra torque share the turbo adds at full boost (from 0.75 of the
    // redline; none below half of it).
    float turboShare = 0;
    // The nitro: extra torque share while a boost burns, how long one
    // lasts and how long an empty bottle takes to fill; 0 share: none fitted.
    float nitroShare = 0, nitroSeconds = 0, nitroRecharge = 0;
    // Slip angle past which the car's yaw is eased back towards its motion
    // (unless the handbrake is on), so a slide stays a drift, not a spin;
    // 0: off. The drift profile's loose rear needs it, the own handling not.
    float maxSlipDeg = 0.0f;

    static VehicleHandling From(const VehicleDesign& design, Handling profile);
};

// The garage's three ratings of a car with its upgrades: the ratings a stock
// car would need for the upgraded top speed, power and grip (0..100).
struct VehicleRatings {
    float speed = 0, handling = 0, acceleration = 0;
    static VehicleRatings Of(const VehicleDesign& design);
};
