#pragma once
// A drivable car on Bullet's raycast vehicle: a chassis Rigidbody with a
// collider on the car object and four suspension rays for the wheels, which
// see static geometry only (roads, ramps, kerbs). Driven by the player's
// Input, or from code (AI, autopilot) with useExternalInput and SetAiInput.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleDesign.h"

class btRaycastVehicle;
class Rigidbody;

class VehicleWheel {
public:
    // True while this wheel touches a surface in the current physics step.
    bool HasGroundContact() const { return m_groundContact; }
    void SetGroundContact(bool contact) { m_groundContact = contact; }  // the package (or a test) sets it

    // Stance, per wheel; VehicleTuning sets both wheels of an axle.
    float camber = 0;                 // degrees, negative tilts the top inwards
    float suspensionDistance = 0.1f;  // travel (m); the rest length grows with it
    // The wheel's model, placed every frame at the simulated wheel (optional).
    Transform* visual = nullptr;

private:
    bool m_groundContact = false;
};

class VehicleController : public Component, public PhysicsStepListener {
public:
    VehicleController();
    ~VehicleController() override;

    // --- what the game uses ------------------------------------------------
    // Current speed in km/h, never negative, refreshed every physics step.
    // Writing 0 (with the body's velocity zeroed) stops the car.
    float Speed = 0;
    // false: the car takes no driving input at all (player or code) and
    // holds itself still with its brakes.
    bool ControlsEnabled = true;
    // Set true to undo the body damage; the package clears it when done.
    bool RepairRequested = false;
    // True while the car slides sideways: the rear axle's slip angle is above
    // kDriftEnterSlipDeg at more than kDriftEnterSpeedKmh with a rear wheel on
    // the ground; it stays true until the slip drops below kDriftExitSlipDeg
    // or the speed below kDriftExitSpeedKmh, and through short dips (so one
    // slide is one drift). A held slide (sliding()) is a drift throughout.
    bool IsDrifting = false;
    VehicleWheel FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel;

    static constexpr float kDriftEnterSlipDeg = 12.0f;
    static constexpr float kDriftExitSlipDeg = 8.0f;
    static constexpr float kDriftEnterSpeedKmh = 20.0f;
    static constexpr float kDriftExitSpeedKmh = 15.0f;

    bool AllWheelsOffGround() const {
        return !FrontLeftWheel.HasGroundContact() && !FrontRightWheel.HasGroundContact() &&
               !RearLeftWheel.HasGroundContact() && !RearRightWheel.HasGroundContact();
    }

    // --- the package's own ----------------------------------------------------
    // The car; set before it joins the scene, or call ApplyDesign later.
    VehicleDesign design;
    void ApplyDesign(const VehicleDesign& s);
    // Factors on top of the car's handling (1 = as designed).
    float powerScale = 1, topSpeedScale = 1, gripScale = 1, brakeScale = 1;
    // The garage's upgrade levels of this car (its design's gains per level).
    void SetUpgrades(const UpgradeLevels& levels);
    // The nitro: a press starts a boost that burns the bottle down; it fills
    // again while idle. Refused with no nitro fitted, the bottle under a
    // quarter full, a boost burning or the controls held. The player's
    // Nitro button presses it.
    bool TriggerNitro();
    float nitroCharge() const { return m_nitroCharge; }  // 0..1
    bool nitroBurning() const { return m_nitroBurning; }
    static constexpr float kNitroMinCharge = 0.25f;

    // Driving from code: with useExternalInput the car reads these instead of
    // Input. throttle, brake, handbrake 0..1; steer -1 (left) .. 1 (right).
    bool useExternalInput = false;
    // The slide assist (held slides, see sliding()); off for AI cars, which
    // never mean to slide.
    bool slideAssist = true;
    void SetAiInput(float throttle, float brake, float steer, float handbrake);

    // Gears: -1 reverse, 1.. forward. With automatic gears (VehicleSettings)
    // the car shifts itself, and the brake held at a standstill for half a
    // second engages reverse.
    int gear() const { return m_gear; }

    // Within sight of the main camera (always, without one: tests, a
    // headless run): only then are its wheels posed and its smoke and skid
    // marks made; a car farther off is a few pixels on the screen.
    static constexpr float kDetailRange = 150.0f;
    bool InDetailRange() const;
    void ShiftUp();
    void ShiftDown();
    float rpm() const { return m_rpm; }

    // Body damage 0..100, raised by hard impacts, cleared by RepairRequested.
    float damage() const { return m_damage; }
    // A hard impact: where it struck (world), the way it pushed into the
    // body and the damage it did (before the cap at 100), for the body's look.
    struct BodyHit {
        Vector3 point{0, 0, 0}, push{0, 0, 0};
        float damage = 0;
    };
    // The hits since the last call, oldest first; the newest kMaxHits are kept.
    std::vector<BodyHit> TakeHits() { return std::exchange(m_hits, {}); }
    static constexpr size_t kMaxHits = 8;

    float forwardSpeed() const { return m_forwardSpeed; }  // m/s, negative backwards
    float rearSlipAngle() const { return m_rearSlipDeg; }  // degrees
    // A held slide: started by a handbrake flick, a slide of the rear or (in
    // the drift handling) a throttle lift into a bend at speed; the slide
    // assist keeps its angle while the throttle is held (the drift handling
    // holds it for as long as the power is on, the own handling lets it fade
    // in a few seconds) and the steering bends its line: into the turn
    // tighter, the other way out of it. Braking, a hit or leaving the ground
    // ends it.
    bool sliding() const { return m_slide; }
    float slideAngle() const { return m_slideAngle; }  // degrees, the angle held now
    float steerAngle() const { return m_steerRad * 57.29578f; }  // degrees, + right
    const VehicleHandling& handling() const { return m_handling; }
    // Inputs applied in the last step, after ControlsEnabled and gear logic.
    float appliedThrottle() const { return m_inThrottle; }
    float appliedBrake() const { return m_inBrake; }
    // The clutch is out for a gear change (no drive).
    bool shifting() const { return m_shiftTimer > 0; }
    // How hard the tyres slide, 0 gripping .. 1: sideways slip of the rear
    // and wheels skidding under brake or power (squeal, smoke, skid marks).
    float tyreSlip() const { return m_tyreSlip; }
    // Per wheel: touching the road and sliding, 0..1.
    float wheelSlip(int i) const { return m_wheelSlip[std::clamp(i, 0, 3)]; }

    // 0 front left, 1 front right, 2 rear left, 3 rear right.
    VehicleWheel& wheel(int i);
    const VehicleWheel& wheel(int i) const;
    void SetAxleCamber(bool front, float degrees);
    void SetAxleSuspensionDistance(bool front, float distance);
    // Rest length of the wheel's suspension as simulated (m).
    float SuspensionRestLength(int i) const;
    // The wheel's current pose as simulated (world), camber included.
    Vector3 WheelPosition(int i) const;
    Quaternion WheelRotation(int i) const;

    Rigidbody* body() const { return m_body; }
    // Zeroes Speed and the body's motion.
    void Stop();
    // A car below this height, or with a position that is no number, has
    // left the world: it is put back at rest where it last stood upright on
    // its four wheels.
    float fallFloor = -40.0f;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(Collision& collision) override;
    void PrePhysicsStep(float dt) override;
    void PostPhysicsStep(float dt) override;

private:
    struct Impl;
    bool EnsureVehicle();
    void KeepOnTheMap();
    void ConfigureWheels();
    void ReadInput(float& throttle, float& brake, float& steer, float& handbrake);
    void UpdateGear(float dt, float throttle, float brake);
    void UpdateNitro(float dt, bool hold);
    Vector3 WheelLocalPoint(int i) const;
    float RestLength(int i) const;

    std::unique_ptr<Impl> m;
    Rigidbody* m_body = nullptr;
    PhysicsWorld* m_world = nullptr;
    VehicleHandling m_handling;
    Handling m_profile = Handling::Custom;
    float m_aiThrottle = 0, m_aiBrake = 0, m_aiSteer = 0, m_aiHandbrake = 0;
    float m_inThrottle = 0, m_inBrake = 0;
    int m_gear = 1;
    float m_shiftTimer = 0;
    float m_rpm = 0;
    float m_damage = 0;
    std::vector<BodyHit> m_hits;
    float m_nitroCharge = 1;
    bool m_nitroBurning = false;
    float m_forwardSpeed = 0;
    float m_rearSlipDeg = 0;
    float m_tyreSlip = 0;
    float m_wheelSlip[4] = {0, 0, 0, 0};
    float m_steerRad = 0;
    bool m_wheelsDirty = true;
    bool m_haveSafePose = false;
    Vector3 m_safePosition{0, 0, 0};
    Quaternion m_safeRotation{1, 0, 0, 0};
    int m_pendingShift = 0;
    // Slide assist.
    void SlideAssist(float dt, float throttle, float brake, float steer, float handbrake);
    float FilterSteer(float dt, float steer);
    bool m_slide = false;
    float m_slideSign = 0;      // +1 turning left (the velocity right of the nose), -1 right
    float m_slideTime = 0;
    float m_slideAngle = 0;     // degrees, the angle the assist holds now
    float m_slideLowTime = 0;
    float m_liftClock = 10;     // seconds since the throttle was last well open
    float m_driftHold = 0;      // seconds a dip in the slip is bridged
    float m_steerIn = 0;        // the driver's steer after rate limiting
    Vector3 m_slideExpected{0, 0, 0};
    Vector3 m_slideDir{0, 0, 1};  // the travel the assist holds (flat, unit)
    float m_slideSpeed = 0;       // m/s
    Vector3 m_lineRef{0, 0, 1};   // the line the driver means: the travel before the flick
    bool m_handbrakeWas = false;
    bool m_slideExpectValid = false;
    bool m_hitThisStep = false;
    float m_reverseHold = 0;
};
