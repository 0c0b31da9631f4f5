#include "platform/vehicle/VehicleController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kBaseRestLength = 0.15f;  // rest length = this + suspension distance
constexpr float kReverseHold = 0.5f;      // s at a standstill on the brake before reverse
constexpr float kDriveEfficiency = 0.85f;

// Share of peak torque over the rev range (x = rpm / redline).
// How much of the turbo's boost is up at x = rpm / redline: none below
// half the redline, all of it from three quarters.
float TurboBoost(float x) { return std::clamp((x - 0.5f) / 0.25f, 0.0f, 1.0f); }

float TorqueCurve(float x) {
    static const float xs[] = {0.0f, 0.13f, 0.6f, 0.85f, 1.0f};
    static const float ys[] = {0.55f, 0.6f, 1.0f, 0.95f, 0.82f};
    if (x <= xs[0]) return ys[0];
    for (int i = 1; i < 5; ++i)
        if (x <= xs[i]) return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
    return ys[4];
}

bool IsFront(int i) { return i < 2; }
bool IsLeft(int i) { return i % 2 == 0; }
bool Driven(DriveType d, int i) { return d == DriveType::All || (d == DriveType::Front) == IsFront(i); }
}  // namespace

struct VehicleController::Impl {
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* chassis = nullptr;
    bool inAction = false;
    bool designApplied = false;
    bool warnedNoBody = false;
    // The physics step the wheel models were last posed after; -2 asks for
    // a pose at the next LateUpdate whatever the step.
    int64_t posedStep = -2;
};

VehicleController::VehicleController() : m(std::make_unique<Impl>()) {}

VehicleController::~VehicleController() {
    if (m->inAction && m_world) m_world->bullet().removeAction(m->vehicle.get());
}

VehicleWheel& VehicleController::wheel(int i) {
    switch (i) {
        case 0: return FrontLeftWheel;
        case 1: return FrontRightWheel;
        case 2: return RearLeftWheel;
        default: return RearRightWheel;
    }
}

const VehicleWheel& VehicleController::wheel(int i) const { return const_cast<VehicleController*>(this)->wheel(i); }

void VehicleController::ApplyDesign(const VehicleDesign& s) {
    std::string problem = s.Validate();
    if (!problem.empty()) {
        Log::Error("VehicleController on " + (gameObject() ? gameObject()->name : std::string("?")) + ": design " +
                   problem + "; keeping the previous car");
        if (m->designApplied) return;
        design = VehicleDesign();
    } else {
        design = s;
    }
    m->designApplied = true;
    m_profile = VehicleSettings::Instance().HandlingProfile;
    m_handling = VehicleHandling::From(design, m_profile);
    for (int i = 0; i < 4; ++i) {
        wheel(i).camber = design.camber;
        wheel(i).suspensionDistance = design.suspensionDistance;
    }
    if (m_body) {
        m_body->mass = design.mass;
        m_body->centerOfMass = Vector3(0, design.centerOfMassHeight, 0);
    }
    // New geometry: the wheels are rebuilt on the next step.
    if (m->vehicle) {
        if (m->inAction) m_world->bullet().removeAction(m->vehicle.get());
        m->inAction = false;
        m->vehicle.reset();
    }
    m_wheelsDirty = true;
}

void VehicleController::Awake() {
    m_body = GetComponent<Rigidbody>();
    if (!m_body) {
        m_body = gameObject()->AddComponent<Rigidbody>();
        m_body->neverSleep = true;
    }
    if (!m->designApplied) ApplyDesign(design);
    m_body->mass = design.mass;
    m_body->centerOfMass = Vector3(0, design.centerOfMassHeight, 0);
}

void VehicleController::OnEnable() {
    m_world = PhysicsWorld::Of(scene());
    m_world->AddStepListener(this);
    if (m->vehicle && !m->inAction) {
        m_world->bullet().addAction(m->vehicle.get());
        m->inAction = true;
    }
}

void VehicleController::OnDisable() {
    if (!m_world) return;
    m_world->RemoveStepListener(this);
    if (m->inAction) m_world->bullet().removeAction(m->vehicle.get());
    m->inAction = false;
    IsDrifting = false;
    for (int i = 0; i < 4; ++i) wheel(i).SetGroundContact(false);
}

void VehicleController::SetAiInput(float throttle, float brake, float steer, float handbrake) {
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    m_aiThrottle = Mathf::Clamp01(finite(throttle));
    m_aiBrake = Mathf::Clamp01(finite(brake));
    m_aiSteer = Mathf::Clamp(finite(steer), -1.0f, 1.0f);
    m_aiHandbrake = Mathf::Clamp01(finite(handbrake));
}

void VehicleController::ShiftUp() {
    if (m_gear == -1)
        m_gear = 1;
    else if (m_gear < m_handling.gearCount)
        ++m_gear;
    m_shiftTimer = m_handling.shiftTime;
}

void VehicleController::ShiftDown() {
    if (m_gear > 1)
        --m_gear;
    else if (m_gear == 1 && std::abs(m_forwardSpeed) < 1.0f)
        m_gear = -1;  // into reverse only when nearly stopped
    m_shiftTimer = m_handling.shiftTime;
}

Vector3 VehicleController::WheelLocalPoint(int i) const {
    // Connection point on the car object: wheel centre at road level at rest,
    // less the static sag, so the car's origin settles near the road.
    float restDefault = kBaseRestLength + design.suspensionDistance;
    float sag = 9.81f / (4.0f * m_handling.suspensionStiffness);
    float y = design.wheelRadius + std::max(0.02f, restDefault - sag);
    float x = (IsLeft(i) ? -0.5f : 0.5f) * design.track;
    float z = (IsFront(i) ? 0.5f : -0.5f) * design.wheelBase;
    return Vector3(x, y, z);
}

float VehicleController::RestLength(int i) const {
    return kBaseRestLength + Mathf::Clamp(wheel(i).suspensionDistance, 0.0f, 1.0f);
}

float VehicleController::SuspensionRestLength(int i) const {
    if (m->vehicle && i >= 0 && i < m->vehicle->getNumWheels())
        return m->vehicle->getWheelInfo(i).m_suspensionRestLength1;
    return RestLength(i);
}

void VehicleController::SetAxleCamber(bool front, float degrees) {
    if (!std::isfinite(degrees)) {
        Log::Error("VehicleController on " + gameObject()->name + ": camber must be a number");
        return;
    }
    degrees = Mathf::Clamp(degrees, -45.0f, 45.0f);
    for (int i = front ? 0 : 2, e = i + 2; i < e; ++i) wheel(i).camber = degrees;
    m_wheelsDirty = true;
    m->posedStep = -2;
    LateUpdate();  // the stance shows at once, even while the game is paused
}

void VehicleController::SetAxleSuspensionDistance(bool front, float distance) {
    if (!std::isfinite(distance)) {
        Log::Error("VehicleController on " + gameObject()->name + ": suspension distance must be a number");
        return;
    }
    distance = Mathf::Clamp(distance, 0.0f, 1.0f);
    for (int i = front ? 0 : 2, e = i + 2; i < e; ++i) wheel(i).suspensionDistance = distance;
    m_wheelsDirty = true;
    ConfigureWheels();
    m->posedStep = -2;
    LateUpdate();
}

bool VehicleController::EnsureVehicle() {
    if (!m_body || !m_world) return false;
    btRigidBody* b = m_body->bulletBody();
    if (!b) {
        if (!m->warnedNoBody && !m_body->isActiveAndEnabled()) {
            Log::Warning("VehicleController on " + gameObject()->name + ": its Rigidbody is disabled");
            m->warnedNoBody = true;
        }
        return false;
    }
    if (m->vehicle && m->chassis == b) return true;
    if (m->vehicle && m->inAction) m_world->bullet().removeAction(m->vehicle.get());
    m->inAction = false;
    m->chassis = b;
    m->vehicle = std::make_unique<btRaycastVehicle>(m->tuning, b, m_world->staticVehicleRaycaster());
    m->vehicle->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        Vector3 p = WheelLocalPoint(i) - m_body->centerOfMass;
        btWheelInfo& w = m->vehicle->addWheel(ToBt(p), btVector3(0, -1, 0), btVector3(-1, 0, 0), RestLength(i),
                                              design.wheelRadius, m->tuning, IsFront(i));
        // Hanging free until the first ray says otherwise (Bullet leaves it unset).
        w.m_raycastInfo.m_suspensionLength = RestLength(i);
        w.m_raycastInfo.m_isInContact = false;
    }
    m_wheelsDirty = true;
    ConfigureWheels();
    m_world->bullet().addAction(m->vehicle.get());
    m->inAction = true;
    return true;
}

void VehicleController::ConfigureWheels() {
    if (!m->vehicle || !m_wheelsDirty) return;
    const VehicleHandling& h = m_handling;
    for (int i = 0; i < m->vehicle->getNumWheels(); ++i) {
        btWheelInfo& w = m->vehicle->getWheelInfo(i);
        w.m_suspensionRestLength1 = RestLength(i);
        w.m_maxSuspensionTravelCm = RestLength(i) * 100.0f;
        w.m_suspensionStiffness = h.suspensionStiffness;
        w.m_wheelsDampingCompression = h.dampingCompression;
        w.m_wheelsDampingRelaxation = h.dampingRelaxation;
        w.m_rollInfluence = h.rollInfluence;
        w.m_maxSuspensionForce = design.mass * 9.81f * 6.0f;
        w.m_wheelsRadius = design.wheelRadius;
    }
    m_wheelsDirty = false;
}

void VehicleController::ReadInput(float& throttle, float& brake, float& steer, float& handbrake) {
    if (useExternalInput) {
        throttle = m_aiThrottle;
        brake = m_aiBrake;
        steer = m_aiSteer;
        handbrake = m_aiHandbrake;
    } else {
        throttle = Mathf::Clamp01(Input::GetAxis(DriveAxis::Throttle));
        brake = Mathf::Clamp01(Input::GetAxis(DriveAxis::Brake));
        steer = Mathf::Clamp(Input::GetAxis(DriveAxis::Steer), -1.0f, 1.0f);
        handbrake = Mathf::Clamp01(Input::GetAxis(DriveAxis::Handbrake));
    }
}

void VehicleController::UpdateGear(float dt, float throttle, float brake) {
    const VehicleHandling& h = m_handling;
    if (m_shiftTimer > 0) m_shiftTimer -= dt;
    if (!VehicleSettings::Instance().AutomaticGear) return;
    // Brake to reverse only once the car has stood on the brake a moment: a
    // stop is a stop, not the start of a reversing run.
    if (m_gear >= 1 && brake > 0.1f && throttle < 0.05f && std::abs(m_forwardSpeed) < 0.8f)
        m_reverseHold += dt;
    else
        m_reverseHold = 0;
    if (m_gear >= 1 && m_reverseHold > kReverseHold) {
        m_gear = -1;
        m_reverseHold = 0;
        return;
    }
    if (m_gear == -1) {
        if (throttle > 0.1f && m_forwardSpeed > -0.8f) m_gear = 1;
        return;
    }
    if (m_shiftTimer > 0) return;
    float wheelRpm = std::abs(m_forwardSpeed) / design.wheelRadius * 60.0f / (2.0f * kPi);
    if (m_gear < h.gearCount && m_rpm > 0.92f * h.redlineRpm) {
        ++m_gear;
        m_shiftTimer = m_handling.shiftTime;
    } else if (m_gear > 1) {
        float downRpm = wheelRpm * h.gearRatios[m_gear - 2] * h.finalDrive;
        if (m_rpm < 0.45f * h.redlineRpm && downRpm < 0.8f * h.redlineRpm) {
            --m_gear;
            m_shiftTimer = m_handling.shiftTime;
        }
    }
}

void VehicleController::SetUpgrades(const UpgradeLevels& levels) {
    design.upgrades = levels.Clamped();
    m_handling = VehicleHandling::From(design, m_profile);
    m_wheelsDirty = true;
    m_nitroCharge = 1;
    m_nitroBurning = false;
}

bool VehicleController::TriggerNitro() {
    if (m_handling.nitroShare <= 0 || m_nitroBurning || m_nitroCharge < kNitroMinCharge || !ControlsEnabled) return false;
    m_nitroBurning = true;
    return true;
}

void VehicleController::UpdateNitro(float dt, bool hold) {
    const VehicleHandling& h = m_handling;
    if (h.nitroShare <= 0) {
        m_nitroBurning = false;
        return;
    }
    // A boost burns the bottle down and stops with the car held; an idle
    // bottle fills again.
    if (m_nitroBurning && !hold) {
        m_nitroCharge -= dt / h.nitroSeconds;
        if (m_nitroCharge <= 0) {
            m_nitroCharge = 0;
            m_nitroBurning = false;
        }
    } else {
        m_nitroBurning = false;
        m_nitroCharge = std::min(1.0f, m_nitroCharge + dt / h.nitroRecharge);
    }
}

void VehicleController::Update() {
    KeepOnTheMap();
    if (ControlsEnabled && !useExternalInput && Input::GetButtonDown(DriveButton::Nitro)) TriggerNitro();
    if (!ControlsEnabled || useExternalInput || VehicleSettings::Instance().AutomaticGear) return;
    if (Input::GetButtonDown(DriveButton::ShiftUp)) ShiftUp();
    if (Input::GetButtonDown(DriveButton::ShiftDown)) ShiftDown();
}

void VehicleController::KeepOnTheMap() {
    Transform& t = transform();
    const Vector3 p = t.position();
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (finite && p.y >= fallFloor) {
        // Standing on all four wheels, upright: a place to come back to.
        if (t.up().y > 0.8f && FrontLeftWheel.HasGroundContact() &&
            FrontRightWheel.HasGroundContact() && RearLeftWheel.HasGroundContact() && RearRightWheel.HasGroundContact()) {
            m_safePosition = p;
            m_safeRotation = t.rotation();
            m_haveSafePose = true;
        }
        return;
    }
    // Off the edge of the world (or blown up by the solver): never lost for
    // good, back where it last stood, at rest.
    if (!m_haveSafePose) {
        m_safePosition = Vector3(0, 1, 0);
        m_safeRotation = Quaternion(1, 0, 0, 0);
    }
    Log::Warning("VehicleController: \"" + name() + "\" left the world; put back where it last stood");
    t.SetPosition(m_safePosition + Vector3(0, 0.3f, 0));
    t.SetRotation(m_safeRotation);
    Stop();
}

void VehicleController::PrePhysicsStep(float dt) {
    if (RepairRequested) {
        m_damage = 0;
        RepairRequested = false;
    }
    if (VehicleSettings::Instance().HandlingProfile != m_profile) {
        m_profile = VehicleSettings::Instance().HandlingProfile;
        m_handling = VehicleHandling::From(design, m_profile);
        m_wheelsDirty = true;
    }
    if (!EnsureVehicle()) {
        if (m->inAction) m_world->bullet().removeAction(m->vehicle.get());  // its body left the world
        m->inAction = false;
        return;
    }
    ConfigureWheels();
    btRaycastVehicle& v = *m->vehicle;
    // A kinematic car (a show car on a turntable) is placed, not driven:
    // Bullet's vehicle would divide by its zero inverse mass.
    if (m_body->isKinematic) {
        if (m->inAction) m_world->bullet().removeAction(&v);
        m->inAction = false;
        for (int i = 0; i < v.getNumWheels(); ++i) {
            v.getWheelInfo(i).m_raycastInfo.m_suspensionLength = RestLength(i);
            v.getWheelInfo(i).m_raycastInfo.m_isInContact = false;
            wheel(i).SetGroundContact(false);
        }
        Speed = 0;
        IsDrifting = false;
        return;
    }
    if (!m->inAction) {
        m_world->bullet().addAction(&v);
        m->inAction = true;
    }
    const VehicleHandling& h = m_handling;

    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
    const bool hold = !ControlsEnabled;
    if (!hold) ReadInput(throttle, brake, steer, handbrake);
    if (!useExternalInput) steer = FilterSteer(dt, steer);
    if (!hold) UpdateGear(dt, throttle, brake);

    // In reverse the pedals swap: brake drives backwards, throttle brakes.
    float drive = m_gear == -1 ? brake : throttle;
    float brakeIn = m_gear == -1 ? throttle : brake;
    if (m_shiftTimer > 0) drive = 0;
    float ratio = m_gear == -1 ? h.reverseRatio : h.gearRatios[std::clamp(m_gear, 1, h.gearCount) - 1];

    float wheelOmega = std::abs(m_forwardSpeed) / design.wheelRadius;
    float rpm = wheelOmega * ratio * h.finalDrive * 60.0f / (2.0f * kPi);
    m_rpm = std::clamp(rpm, h.idleRpm, h.redlineRpm);
    float health = 1.0f - 0.35f * (m_damage / 100.0f);
    UpdateNitro(dt, hold);
    const float x = m_rpm / h.redlineRpm;
    const float boost = 1.0f + h.turboShare * TurboBoost(x) + (m_nitroBurning ? h.nitroShare : 0.0f);
    float torque = h.peakTorqueNm * TorqueCurve(x) * boost * powerScale * health;
    float force = torque * ratio * h.finalDrive * kDriveEfficiency / design.wheelRadius * drive;
    float kmh = std::abs(m_forwardSpeed) * 3.6f;
    if (rpm >= h.redlineRpm || (m_gear > 0 && kmh >= h.topSpeedKmh * topSpeedScale) ||
        (m_gear == -1 && kmh >= 40.0f))
        force = 0;  // limiter
    if (m_gear == -1) force = -force;

    int driven = 0;
    for (int i = 0; i < 4; ++i) driven += Driven(design.drive, i) ? 1 : 0;
    const float weightPerWheel = design.mass * 9.81f * 0.25f;
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& w = v.getWheelInfo(i);
        float engine = Driven(design.drive, i) ? force / static_cast<float>(driven) : 0.0f;
        float brakeImpulse = 0;
        if (hold) {
            brakeImpulse = h.brakeForce * brakeScale * 0.5f * dt;  // firm, holds on a slope too
        } else {
            float share = IsFront(i) ? 0.3f : 0.2f;  // 60 % of the braking on the front
            brakeImpulse = h.brakeForce * brakeScale * share * brakeIn * dt;
            if (!IsFront(i) && handbrake > 0.01f) brakeImpulse += h.handbrakeForce * 0.5f * handbrake * dt;
        }
        // Bullet ignores the brake on a wheel that has engine force.
        if (brakeImpulse > 0 && (brakeIn > 0.05f || hold || (!IsFront(i) && handbrake > 0.01f))) engine = 0;
        if (engine == 0 && brakeImpulse == 0) {
            // Rolling resistance, engine braking through the driven wheels
            // (backwards as forwards), and a car all but stopped with no
            // pedal settles instead of creeping away.
            float resist = 0.015f;
            // Engine braking grows with the gear's ratio; reverse is the
            // lowest gear of all and a reversing car soon stops.
            if (Driven(design.drive, i) && m_shiftTimer <= 0) resist += m_gear == -1 ? 0.6f : 0.012f * ratio;
            if (std::abs(m_forwardSpeed) < 0.7f && drive < 0.05f && brakeIn < 0.05f && handbrake < 0.05f) resist = 0.5f;
            brakeImpulse = resist * weightPerWheel * dt;
        }
        if (m_slide) engine = 0;  // the assist carries the car through the slide
        v.applyEngineForce(engine, i);
        v.setBrake(brakeImpulse, i);
        float grip = (IsFront(i) ? h.frontGrip : h.rearGrip) * gripScale;
        if (!IsFront(i) && handbrake > 0.01f) grip *= 1.0f - (1.0f - h.handbrakeGrip) * handbrake;
        // In a held slide the assist steers the car; the tyres only skim.
        if (m_slide) grip *= IsFront(i) ? 0.6f : 0.3f;
        w.m_frictionSlip = grip;
    }

    // Steering narrows with speed so the car stays drivable flat out.
    float t = Mathf::Clamp01(kmh / 140.0f);
    float maxSteer = (h.maxSteerDeg + (h.minSteerDeg - h.maxSteerDeg) * t) * Mathf::Deg2Rad;
    float target = steer * maxSteer;
    if (m_slide) {
        // Countersteer help: the front wheels point along the car's travel,
        // the driver's steer on top of that.
        const btTransform& ct = m->chassis->getCenterOfMassTransform();
        btVector3 cv = m->chassis->getLinearVelocity();
        float beta = std::atan2(cv.dot(ct.getBasis().getColumn(0)), std::max(0.1f, cv.dot(ct.getBasis().getColumn(2))));
        float lock = (h.maxSteerDeg + 10.0f) * Mathf::Deg2Rad;
        target = std::clamp(beta + steer * 0.35f * maxSteer, -lock, lock);
    }
    float stepMax = h.steerRateDeg * Mathf::Deg2Rad * dt;
    m_steerRad += std::clamp(target - m_steerRad, -stepMax, stepMax);
    v.setSteeringValue(m_steerRad, 0);
    v.setSteeringValue(m_steerRad, 1);

    // Air: drag against the motion, downforce into the road.
    btRigidBody* b = m->chassis;
    btVector3 vel = b->getLinearVelocity();
    float sp = vel.length();
    if (sp > 0.1f) {
        btVector3 aero = -vel * (h.dragCoefficient * sp);
        btVector3 up = b->getWorldTransform().getBasis().getColumn(1);
        aero -= up * (h.downforceCoefficient * sp * sp);
        b->applyCentralForce(aero);
    }
    // Slide keeper: beyond the handling's slip limit the yaw eases back
    // towards the direction of travel. Bullet's tyres let go all at once, so
    // without it a slide turns into a spin; the handbrake still spins the car.
    SlideAssist(dt, hold ? 0.0f : throttle, hold ? 1.0f : brakeIn, steer, hold ? 0.0f : handbrake);
    if (h.maxSlipDeg > 0 && handbrake < 0.1f && !hold && !m_slide) {
        const btTransform& ct = b->getCenterOfMassTransform();
        btVector3 right = ct.getBasis().getColumn(0), up = ct.getBasis().getColumn(1), fwd = ct.getBasis().getColumn(2);
        float vz = vel.dot(fwd), vx = vel.dot(right);
        if (vz > 3.0f) {
            float beta = std::atan2(vx, vz);
            float limit = h.maxSlipDeg * Mathf::Deg2Rad;
            if (std::abs(beta) > limit) {
                float excess = beta > 0 ? beta - limit : beta + limit;
                float wantYaw = excess * 4.0f;
                btVector3 w = b->getAngularVelocity();
                float yaw = w.dot(up);
                if ((wantYaw - yaw) * excess > 0) {
                    b->setAngularVelocity(w + up * ((wantYaw - yaw) * std::min(1.0f, 8.0f * dt)));
                }
            }
        }
    }
    m_inThrottle = hold ? 0 : throttle;
    m_inBrake = hold ? 1 : brake;
}

void VehicleController::PostPhysicsStep(float dt) {
    if (!m->vehicle || !m->inAction || !isActiveAndEnabled()) return;
    btRaycastVehicle& v = *m->vehicle;
    btRigidBody* b = m->chassis;
    for (int i = 0; i < 4; ++i) wheel(i).SetGroundContact(v.getWheelInfo(i).m_raycastInfo.m_isInContact);
    const btTransform& t = b->getCenterOfMassTransform();
    btVector3 right = t.getBasis().getColumn(0);
    btVector3 fwd = t.getBasis().getColumn(2);
    btVector3 vel = b->getLinearVelocity();
    m_forwardSpeed = vel.dot(fwd);
    // Along the car's own plane: the suspension leaves the chassis a step's
    // worth of gravity moving upwards at rest, which is no speed of the car.
    btVector3 up = t.getBasis().getColumn(1);
    Speed = (vel - up * vel.dot(up)).length() * 3.6f;

    // Slip of the rear axle: the angle between where it points and where it goes.
    btVector3 rearLocal(0, 0, -0.5f * design.wheelBase - m_body->centerOfMass.z);
    btVector3 rel = t.getBasis() * rearLocal;
    btVector3 pv = b->getVelocityInLocalPoint(rel);
    float vx = pv.dot(right), vz = pv.dot(fwd);
    float planar = std::sqrt(vx * vx + vz * vz);
    m_rearSlipDeg = planar < 1.0f ? 0.0f : std::atan2(std::abs(vx), std::abs(vz)) * Mathf::Rad2Deg;
    bool rearGrounded = RearLeftWheel.HasGroundContact() || RearRightWheel.HasGroundContact();
    // Tyre slip: Bullet's skid info falls below 1 when a wheel's friction is
    // used up (locked, spinning or pushed sideways); the rear slip angle adds
    // the slide itself.
    const float sideways = planar < 3.0f ? 0.0f : Mathf::Clamp01((m_rearSlipDeg - 6.0f) / 24.0f);
    float slipMax = 0;
    for (int i = 0; i < 4; ++i) {
        const btWheelInfo& w = v.getWheelInfo(i);
        float s = 0;
        if (w.m_raycastInfo.m_isInContact && Speed > 8.0f) {
            s = Mathf::Clamp01((1.0f - w.m_skidInfo) * 1.5f);
            if (!IsFront(i)) s = std::max(s, sideways);
        }
        m_wheelSlip[i] = s;
        slipMax = std::max(slipMax, s);
    }
    m_tyreSlip = slipMax;
    bool natural = IsDrifting ? rearGrounded && Speed > kDriftExitSpeedKmh && m_rearSlipDeg > kDriftExitSlipDeg
                              : rearGrounded && Speed > kDriftEnterSpeedKmh && m_rearSlipDeg > kDriftEnterSlipDeg;
    if (m_slide || natural) {
        IsDrifting = true;
        m_driftHold = 0.3f;
    } else if (IsDrifting && m_driftHold > 0 && Speed > kDriftExitSpeedKmh) {
        m_driftHold -= dt;  // a dip in the slide is no end of the drift
    } else {
        IsDrifting = false;
    }
}

void VehicleController::OnCollisionEnter(Collision& collision) {
    float approach = std::abs(glm::dot(collision.relativeVelocity, collision.contact.normal));
    if (approach > 2.0f) m_hitThisStep = true;  // a held slide ends at a hit
    if (approach <= 3.0f) return;
    const float hurt = (approach - 3.0f) * 4.0f;
    m_damage = std::min(100.0f, m_damage + hurt);
    if (m_hits.size() >= kMaxHits) m_hits.erase(m_hits.begin());
    m_hits.push_back({collision.contact.point, collision.contact.normal, hurt});
}

void VehicleController::Stop() {
    m_slide = false;
    m_slideExpectValid = false;
    Speed = 0;
    m_forwardSpeed = 0;
    if (m_body) {
        m_body->SetVelocity(Vector3(0));
        m_body->SetAngularVelocity(Vector3(0));
    }
}

Vector3 VehicleController::WheelPosition(int i) const {
    if (!m->vehicle || i < 0 || i >= m->vehicle->getNumWheels())
        return transform().TransformPoint(WheelLocalPoint(std::clamp(i, 0, 3)) - Vector3(0, RestLength(std::clamp(i, 0, 3)), 0));
    m->vehicle->updateWheelTransform(i, false);
    return FromBt(m->vehicle->getWheelInfo(i).m_worldTransform.getOrigin());
}

namespace {
// Camber tilts the wheel about the car's length; the top leans inwards for
// negative angles on both sides.
Quaternion Cambered(const Quaternion& car, const Quaternion& base, float camberDeg) {
    Quaternion tilt = glm::angleAxis(camberDeg * Mathf::Deg2Rad, car * Vector3(0, 0, 1));
    return glm::normalize(tilt * base);
}
}  // namespace

Quaternion VehicleController::WheelRotation(int i) const {
    i = std::clamp(i, 0, 3);
    Quaternion car = transform().rotation();
    Quaternion base = car;
    if (m->vehicle && i < m->vehicle->getNumWheels()) {
        m->vehicle->updateWheelTransform(i, false);
        base = glm::normalize(FromBt(m->vehicle->getWheelInfo(i).m_worldTransform.getRotation()));
    }
    return Cambered(car, base, IsLeft(i) ? wheel(i).camber : -wheel(i).camber);
}

bool VehicleController::InDetailRange() const {
    const Camera* cam = Camera::main();
    if (!cam) return true;
    const Vector3 d = cam->transform().position() - transform().position();
    return glm::dot(d, d) < kDetailRange * kDetailRange;
}

void VehicleController::LateUpdate() {
    // The wheels only move with the physics: their models are posed once
    // per wheel after each step, not every frame, and only in view range
    // (children of the car, they ride along with it as they were).
    const int64_t step = m_world ? m_world->stepCount() : -1;
    if (m->vehicle && step == m->posedStep) return;
    if (!InDetailRange()) return;
    m->posedStep = step;
    const Quaternion car = transform().rotation();
    for (int i = 0; i < 4; ++i) {
        Transform* vis = wheel(i).visual;
        if (!vis) continue;
        const float camber = IsLeft(i) ? wheel(i).camber : -wheel(i).camber;
        if (m->vehicle && i < m->vehicle->getNumWheels()) {
            m->vehicle->updateWheelTransform(i, false);
            const btTransform& t = m->vehicle->getWheelInfo(i).m_worldTransform;
            vis->SetPosition(FromBt(t.getOrigin()));
            vis->SetRotation(Cambered(car, glm::normalize(FromBt(t.getRotation())), camber));
        } else {
            vis->SetPosition(WheelPosition(i));
            vis->SetRotation(WheelRotation(i));
        }
    }
}

// Keys and buttons give a steer of -1, 0 or 1: eased in and out, so a tap is
// a small correction and letting go centres the wheel smoothly.
float VehicleController::FilterSteer(float dt, float steer) {
    const float rise = 5.0f, centre = 8.0f;  // per second
    float rate = std::abs(steer) > std::abs(m_steerIn) && steer * m_steerIn >= 0 ? rise : centre;
    m_steerIn += std::clamp(steer - m_steerIn, -rate * dt, rate * dt);
    return m_steerIn;
}

void VehicleController::SlideAssist(float dt, float throttle, float brake, float steer, float handbrake) {
    btRigidBody* b = m->chassis;
    const btTransform& ct = b->getCenterOfMassTransform();
    const btVector3 right = ct.getBasis().getColumn(0), up = ct.getBasis().getColumn(1), fwd = ct.getBasis().getColumn(2);
    const btVector3 vel = b->getLinearVelocity();
    const float vx = vel.dot(right), vz = vel.dot(fwd);
    const float planar = std::sqrt(vx * vx + vz * vz);
    const float kmh = planar * 3.6f;
    const float beta = std::atan2(vx, std::max(0.1f, vz));  // + the car moves to the right of its nose
    const bool drift = m_profile == Handling::Drift;
    bool grounded = false;
    for (int i = 0; i < 4; ++i) grounded |= wheel(i).HasGroundContact();
    const bool hold = !ControlsEnabled;
    if (throttle > 0.6f)
        m_liftClock = 0;
    else
        m_liftClock += dt;
    const bool canSlide = slideAssist && !hold && m_gear >= 1 && grounded && vz > 5.0f;

    // Out of the slide the car goes where it points: no spin is left over
    // and the wheels come straight, so the grip coming back does not swing it.
    auto end = [&](bool settle) {
        m_slide = false;
        m_slideExpectValid = false;
        if (!settle) return;
        btVector3 w = b->getAngularVelocity();
        b->setAngularVelocity(w - up * w.dot(up));
        btVector3 f = vel - up * vel.dot(up);
        b->setLinearVelocity(fwd * f.length() + up * vel.dot(up));
        m_steerRad = 0;
    };
    const bool hit = m_hitThisStep;
    m_hitThisStep = false;

    if (!m_slide) {
        // Where the car was going when the handbrake came on: the line a
        // flick on a straight means to keep.
        const bool pulled = handbrake > 0.5f;
        if (pulled && !m_handbrakeWas) {
            btVector3 f = vel - up * vel.dot(up);
            m_lineRef = f.length() > 1.0f ? FromBt(f.normalized()) : FromBt(fwd);
        }
        m_handbrakeWas = pulled;
        if (!canSlide || kmh < 35.0f) return;
        float sign = 0;
        if ((m_rearSlipDeg > 12.0f && drift) || (m_rearSlipDeg > 8.0f && handbrake > 0.1f)) {
            sign = beta > 0 ? 1.0f : -1.0f;  // the rear let go: held from here
        } else if (handbrake > 0.5f && std::abs(steer) > 0.3f) {
            // A handbrake flick swings the tail out towards the steer.
            btVector3 w = b->getAngularVelocity();
            float yaw = w.dot(up), want = steer * 1.8f;
            if ((want - yaw) * steer > 0) b->setAngularVelocity(w + up * ((want - yaw) * std::min(1.0f, 6.0f * dt)));
            return;
        } else if (drift && m_liftClock < 0.35f && throttle < 0.1f && std::abs(steer) > 0.6f && kmh > 50.0f) {
            // Lifting off into a bend: the weight comes off the rear and it steps out.
            sign = steer > 0 ? -1.0f : 1.0f;
            btVector3 w = b->getAngularVelocity();
            b->setAngularVelocity(w + up * (steer > 0 ? 0.9f : -0.9f));
        } else {
            return;
        }
        m_slide = true;
        m_slideSign = sign;
        m_slideTime = 0;
        m_slideLowTime = 0;
        m_slideAngle = std::max(12.0f, std::abs(beta) * Mathf::Rad2Deg);
        m_slideExpectValid = false;
        btVector3 f0 = vel - up * vel.dot(up);
        m_slideSpeed = f0.length();
        m_slideDir = m_slideSpeed > 0.1f ? FromBt(f0 / m_slideSpeed) : FromBt(fwd);
        if (handbrake < 0.1f) m_lineRef = m_slideDir;
    }

    // Something else moved the car (a wall, a ramp, another car): the slide is over.
    btVector3 flat = vel - up * vel.dot(up);
    if (m_slideExpectValid && (flat - ToBt(m_slideExpected)).length() > 4.0f) return end(false);
    if (!canSlide || hit || m_slideSpeed * 3.6f < 20.0f) return end(false);

    m_slideTime += dt;
    // + steering into the turn, - against it.
    const float u = std::clamp(-steer * m_slideSign, -1.0f, 1.0f);
    const bool power = throttle > 0.2f || handbrake > 0.1f;
    float target = (drift ? 30.0f : 24.0f) + 10.0f * std::max(u, 0.0f) + 10.0f * handbrake;
    if (u < 0) target *= 1.0f + 0.6f * u;              // countersteer straightens the car
    if (!drift) target *= std::exp(-m_slideTime / 2.8f);  // the own handling lets the slide fade
    if (!power) target = 0;                              // off the power the car straightens
    if (brake > 0.3f) target = 0;
    const float rate = 40.0f * dt;
    m_slideAngle += std::clamp(target - m_slideAngle, -rate, rate);
    if (m_slideTime > 0.3f && std::abs(beta) * Mathf::Rad2Deg < 3.0f)
        m_slideLowTime += dt;
    else
        m_slideLowTime = 0;
    // Out once the car points where it goes (or has nearly, for a while).
    const float betaDeg = std::abs(beta) * Mathf::Rad2Deg;
    if (m_slideAngle < 2.0f && betaDeg < 2.0f) return end(true);
    if (m_slideLowTime > 0.4f) return end(betaDeg < 5.0f);

    // The line: straight on its own, curving into the turn, opening out
    // with countersteer.
    const float turn = 0.5f * std::max(u, 0.0f) + 0.45f * std::min(u, 0.0f);
    float chiRate = -m_slideSign * turn;
    // Line help: with the keys off the slide eases back to the line the
    // driver meant; steering into the turn chooses a new one.
    btVector3 ref = ToBt(m_lineRef);
    btVector3 cur = ToBt(m_slideDir);
    if (u > 0.3f && handbrake < 0.1f && m_slideTime > 0.6f) {
        m_lineRef = m_slideDir;  // (the flick's own steer is no new line)
    } else if (std::abs(u) < 0.05f) {
        float off = std::atan2(up.dot(cur.cross(ref)), cur.dot(ref));  // + the line lies to the right
        chiRate += std::clamp(off * 1.5f, -0.1f, 0.1f);
    }
    // Speed: the power holds it against the scrub of the slide; the brake sheds it.
    const float accel = throttle * (drift ? 1.6f : 1.2f) - 2.2f * (m_slideAngle / 30.0f) - 7.0f * brake;
    // (never faster than the slide came in: the assist holds, it does not drive)
    m_slideSpeed = std::max(0.0f, m_slideSpeed + std::min(0.0f, accel) * dt);
    // The travel is the assist's own, turned about the car's up by the
    // line's rate (+ to the right): the tyres' pull in the step is not kept.
    const float c = std::cos(chiRate * dt), sn = std::sin(chiRate * dt);
    btVector3 dir = cur;
    dir -= up * dir.dot(up);
    if (dir.length2() < 1e-6f) dir = fwd;
    dir.normalize();
    const btVector3 newDir = dir * c + up.cross(dir) * sn;
    m_slideDir = FromBt(newDir);
    btVector3 newFlat = newDir * m_slideSpeed;
    b->setLinearVelocity(newFlat + up * vel.dot(up));
    m_slideExpected = FromBt(newFlat);
    m_slideExpectValid = true;
    // Yaw: keep the held angle between the nose and the travel.
    const float betaWant = m_slideSign * m_slideAngle * Mathf::Deg2Rad;
    const float yawWant = chiRate + 5.0f * (beta - betaWant);
    btVector3 w = b->getAngularVelocity();
    b->setAngularVelocity(w + up * (yawWant - w.dot(up)));
}
