// Cars on real physics: acceleration, drifting, jumps, stance, controls.
#include <cmath>
#include <cstdio>

#include "vehicle/VehicleFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/UI.h"
#include "platform/vehicle/Speedometer.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleTuning.h"

namespace {

// Drives simulated cars frame by frame and checks what their physics, gears, damage, camera,
// speedometer and design validation report. A typical test lays ground, builds a car through the
// fixture, lets it settle, sets an input, steps frames and then reads the car's state. An input
// stays in force until it is replaced, so one SetAiInput call can cover many frames; its four
// values are throttle, brake, steer and handbrake. Waiting loops are bounded by frame counts, 60
// to the second, so a car that never gets where it should fails a check instead of hanging the
// run. Vehicle settings, input axes and the time scale are global, not held by a car.
struct Rated {
    const char* name;
    float speed, handling, accel;
};
// The garage's ten cars.
const Rated kCars[] = {{"Sparrow", 40, 60, 45}, {"Kestrel", 50, 62, 52}, {"Mamba", 58, 70, 60},
                       {"Bison", 52, 45, 58},   {"Falcon", 62, 78, 66},  {"Vortex", 70, 66, 70},
                       {"Nova", 75, 80, 74},    {"Raptor", 82, 58, 84},  {"Phantom", 90, 84, 88},
                       {"Apex", 98, 88, 96}};

class VehicleTest : public VehicleFixture {
protected:
    // Frames of full throttle until the car passes `kmh`, or -1.
    int FramesTo(VehicleController* car, float kmh, int limit = 60 * 30) {
        // The throttle is still fully open when this returns, so a caller that wants anything else
        // must set a new input.
        car->SetAiInput(1, 0, 0, 0);
        // Counting starts at 1, so a car already at the speed gives 1 and never 0. That lets
        // callers take any result above 0 as success. The default limit of 1800 frames is 30
        // seconds.
        for (int f = 1; f <= limit; ++f) {
            Frames(1);
            if (car->Speed >= kmh) return f;
        }
        return -1;
    }
};

// Runs the cars one at a time and compares each with the earlier ones of strictly lower
// acceleration rating. The table isn't sorted by that rating, so comparing with the previous car
// alone would not do: the Bison (58) must beat the times of the cars rated 45 and 52, while the
// Mamba's 60 puts no demand on it.
TEST_F(VehicleTest, EveryCarReaches100OnFlatGroundQuickerWithMoreAcceleration) {
    Ground();
    std::vector<std::pair<float, float>> times;  // acceleration rating, seconds
    for (const Rated& r : kCars) {
        VehicleDesign design;
        design.name = r.name;
        design.speed = r.speed;
        design.handling = r.handling;
        design.acceleration = r.accel;
        // The fixture's count of cars picks the lane. It is read here before Car() raises it,
        // which is why the check on x below uses cars - 1: with a count of 3 the car is placed at
        // x = 24 and must still be within half a metre of 24 at the end.
        auto* car = Car(Vector3(static_cast<float>(cars) * 8.0f, 0.3f, 0), design);
        Frames(60);  // settle on the springs
        // The time only means something from a standing start, so a car still moving after the
        // settling second ends the test.
        ASSERT_LT(car->Speed, 1.0f) << r.name;
        int f = FramesTo(car, 100.0f);
        // Must come before the conversion to seconds, because a timeout is reported as -1 frames.
        ASSERT_GT(f, 0) << r.name << " never reached 100 km/h";
        float t = Seconds(f);
        std::printf("[ 0-100 ] %-8s accel %2.0f: %.2f s\n", r.name, r.accel, t);
        EXPECT_GT(t, 2.0f) << r.name;
        EXPECT_LT(t, 12.0f) << r.name;
        for (auto [accel, other] : times) {
            if (accel < r.accel) {
                EXPECT_LT(t, other) << r.name << " is slower than a car rated " << accel;
            }
        }
        times.emplace_back(r.accel, t);
        EXPECT_FALSE(car->IsDrifting) << r.name << " drifts while driving straight";
        EXPECT_NEAR(car->transform().position().x, static_cast<float>(cars - 1) * 8.0f, 0.5f) << r.name;
        // The car is removed once measured, so the next one does not share the ground with it.
        GameObject::Destroy(car->gameObject());
        Frames(1);
    }
}

TEST_F(VehicleTest, TopSpeedFollowsTheSpeedRating) {
    // The argument is half the side, so this ground reaches from -4000 to 4000. Starting at z =
    // -3800 leaves about 7.8 km ahead for 45 seconds at full throttle.
    Ground(4000.0f);
    float previous = 0;
    for (float rating : {40.0f, 70.0f, 98.0f}) {
        VehicleDesign design;
        design.speed = rating;
        design.acceleration = 80;
        auto* car = Car(Vector3(static_cast<float>(cars) * 10.0f, 0.3f, -3800.0f), design);
        car->SetAiInput(1, 0, 0, 0);
        Frames(60 * 45);
        float rated = car->handling().topSpeedKmh;
        std::printf("[ top   ] speed rating %2.0f: %.0f km/h (rated %.0f)\n", rating, car->Speed, rated);
        // The band is 8 percent either way, but the next check narrows the upper side to 1 km/h. A
        // car rated 200 would have to end between 184 and 201.
        EXPECT_NEAR(car->Speed, rated, rated * 0.08f) << rating;
        EXPECT_LE(car->Speed, rated + 1.0f) << "the limiter holds";
        // With previous at 0 the first car only has to pass 20 km/h; after that, each step up in
        // rating must bring more than 20 km/h over the car before.
        EXPECT_GT(car->Speed, previous + 20.0f) << rating;
        previous = car->Speed;
        GameObject::Destroy(car->gameObject());
        Frames(1);
    }
}

TEST_F(VehicleTest, HandbrakeTurnDriftsWhileStraightDrivingDoesNot) {
    Ground();
    auto* car = Car();
    Frames(30);
    car->SetAiInput(1, 0, 0, 0);
    bool driftedStraight = false;
    // Gives up after 6 seconds; the assertion after the loop tells a car that reached 80 from one
    // that ran out of time.
    for (int f = 0; f < 60 * 6 && car->Speed < 80; ++f) {
        Frames(1);
        // Collected over every frame, so a drift that starts and ends during the run still counts.
        driftedStraight |= car->IsDrifting;
    }
    ASSERT_GE(car->Speed, 80.0f);
    EXPECT_FALSE(driftedStraight);
    EXPECT_LT(car->rearSlipAngle(), 3.0f);
    // Light throttle, full steering and the handbrake together, which should break the rear loose.
    car->SetAiInput(0.3f, 0, 1, 1);
    bool drifted = false;
    float maxSlip = 0;
    // Stops at the first drifting frame or after a second and a half. maxSlip therefore covers
    // only the frames up to that point, and serves just the failure message.
    for (int f = 0; f < 90 && !drifted; ++f) {
        Frames(1);
        drifted |= car->IsDrifting;
        maxSlip = std::max(maxSlip, car->rearSlipAngle());
    }
    EXPECT_TRUE(drifted) << "largest rear slip " << maxSlip;
    // Brake straight: the slide ends once the car straightens and slows.
    car->SetAiInput(0, 1, 0, 0);
    for (int f = 0; f < 60 * 6 && car->Speed > 5.0f; ++f) Frames(1);
    EXPECT_LT(car->Speed, 5.0f);
    EXPECT_FALSE(car->IsDrifting);
}

// Runs the same manoeuvre twice, with index 0 for the car's own handling and index 1 for the drift
// profile, and compares the largest rear slip and the number of drifting frames.
TEST_F(VehicleTest, DriftProfileLetsTheRearSlideInATurnTheOwnHandlingHolds) {
    Ground();
    float slip[2] = {0, 0};
    int drifts[2] = {0, 0};
    for (int profile = 0; profile < 2; ++profile) {
        // Set before the car is built, so the profile is in force from its first frame.
        VehicleSettings::Instance().HandlingProfile = profile == 0 ? Handling::Custom : Handling::Drift;
        // The second run starts 200 m to the side of the first.
        auto* car = Car(Vector3(static_cast<float>(profile) * 200.0f, 0.3f, 0));
        Frames(30);
        car->SetAiInput(1, 0, 0, 0);
        for (int f = 0; f < 60 * 8 && car->Speed < 70; ++f) Frames(1);
        car->SetAiInput(0.8f, 0, 0.6f, 0);  // a steady turn on the power, no handbrake
        for (int f = 0; f < 120; ++f) {
            Frames(1);
            slip[profile] = std::max(slip[profile], car->rearSlipAngle());
            drifts[profile] += car->IsDrifting ? 1 : 0;
        }
        GameObject::Destroy(car->gameObject());
        Frames(1);
    }
    // The comparison is relative: if the car's own handling slips by 10, the drift profile must
    // slip by more than 15. The next check caps it, since a car that spins round would pass this
    // one easily.
    EXPECT_GT(slip[1], slip[0] * 1.5f) << "own " << slip[0] << " drift " << slip[1];
    EXPECT_LT(slip[1], 60.0f) << "a drift, not a spin";
    EXPECT_GT(drifts[1], drifts[0]);
}

TEST_F(VehicleTest, RampJumpLosesAllFourWheelsAndLands) {
    Ground();
    Ramp(60.0f, 10.0f, 2.2f);
    auto* car = Car();
    Frames(30);
    car->SetAiInput(1, 0, 0, 0);
    int airborne = 0, landedAfter = -1;
    bool wasAir = false;
    for (int f = 0; f < 60 * 12; ++f) {
        Frames(1);
        // On the run-up, once the car passes 95 km/h, the throttle drops to 0.3. Nothing opens it
        // again, so the car also jumps and lands on light throttle.
        if (car->transform().position().z < 55.0f && car->Speed > 95.0f) car->SetAiInput(0.3f, 0, 0, 0);
        // Counts every frame with all wheels up, including a bounce after the first landing. The
        // landing frame is recorded once, when the front left wheel touches after a flight; a
        // touch by another wheel alone does not set it.
        if (car->AllWheelsOffGround()) {
            ++airborne;
            wasAir = true;
        } else if (wasAir && landedAfter < 0 && car->FrontLeftWheel.HasGroundContact()) {
            landedAfter = f;
        }
        // Runs on for about a second after the landing, so the checks below see a car that has had
        // time to settle, not the moment of impact.
        if (landedAfter >= 0 && f > landedAfter + 60) break;
    }
    EXPECT_GT(airborne, 20) << "frames with every wheel in the air";
    ASSERT_GE(landedAfter, 0) << "never landed";
    EXPECT_TRUE(car->RearLeftWheel.HasGroundContact() && car->RearRightWheel.HasGroundContact());
    EXPECT_GT(car->transform().up().y, 0.9f) << "landed upright";
}

TEST_F(VehicleTest, CamberAndSuspensionSettersChangeBothWheelsOfTheAxle) {
    Ground();
    auto* car = Car();
    Frames(30);
    // Read before any setter runs, as these are the baselines for the rest length checks. Wheel 0
    // stands for the front axle and wheel 2 for the rear.
    float restFront = car->SuspensionRestLength(0), restRear = car->SuspensionRestLength(2);
    float rideBefore = car->transform().position().y;
    // Wheels a and b are the left and right wheel of the axle being changed: 0 and 1 in front, 2
    // and 3 at the rear.
    struct Case {
        bool front;
        int a, b, other;
    } cases[] = {{true, 0, 1, 2}, {false, 2, 3, 0}};
    for (const Case& c : cases) {
        GameObject* obj = car->gameObject();
        if (c.front)
            VehicleTuning::SetFrontCamber(obj, -8.0f);
        else
            VehicleTuning::SetRearCamber(obj, -8.0f);
        EXPECT_FLOAT_EQ(car->wheel(c.a).camber, -8.0f);
        EXPECT_FLOAT_EQ(car->wheel(c.b).camber, -8.0f);
        // The wheel models lean: tops inwards on both sides.
        Vector3 upA = car->wheel(c.a).visual->up(), upB = car->wheel(c.b).visual->up();
        // The car still faces along world z, so a wheel's lean shows in the x of its up vector,
        // with opposite signs left and right. Eight degrees gives about sin 8 = 0.139, clear of
        // the 0.1 limit. No frame runs after the setter, so the lean must show at once.
        EXPECT_GT(upA.x, 0.1f) << "left top leans right (inwards)";
        EXPECT_LT(upB.x, -0.1f) << "right top leans left (inwards)";
        if (c.front)
            VehicleTuning::SetFrontSuspensionDistance(obj, 0.3f);
        else
            VehicleTuning::SetRearSuspensionDistance(obj, 0.3f);
        EXPECT_FLOAT_EQ(car->wheel(c.a).suspensionDistance, 0.3f);
        EXPECT_FLOAT_EQ(car->wheel(c.b).suspensionDistance, 0.3f);
        // Each wheel is compared with its own axle's baseline, so the front change made in the
        // first round does not disturb the rear check in the second.
        EXPECT_NEAR(car->SuspensionRestLength(c.a), (c.front ? restFront : restRear) + 0.2f, 1e-4f);
        EXPECT_NEAR(car->SuspensionRestLength(c.b), (c.front ? restFront : restRear) + 0.2f, 1e-4f);
    }
    // The setters change the springs, but the body needs simulated time to rise on them. Half of
    // the added 0.2 is enough to pass, as the springs also carry the car's weight.
    Frames(90);
    EXPECT_GT(car->transform().position().y, rideBefore + 0.1f) << "longer springs lift the car";
    // Bad values are refused with a message, not applied.
    VehicleTuning::SetFrontCamber(nullptr, 3.0f);
    // NaN has to be caught explicitly, as it fails every ordinary range comparison. The front
    // wheels must keep the -8 from the first round; the call with no car before it only has to
    // return.
    VehicleTuning::SetFrontCamber(car->gameObject(), NAN);
    EXPECT_FLOAT_EQ(car->wheel(0).camber, -8.0f);
}

TEST_F(VehicleTest, KinematicShowCarStaysPutAndShowsItsStance) {
    // The garage's car on its turntable: no ground, placed by code.
    auto* car = Car(Vector3(0, 5, 0));
    // A kinematic body is not moved by forces or gravity, so the car must stay at height 5 with no
    // ground under it and full throttle applied.
    car->body()->isKinematic = true;
    car->SetAiInput(1, 0, 1, 0);
    Frames(30);
    // Turned before the stance is set, so the wheel models must follow both the new rotation and
    // the new stance.
    car->transform().SetEulerAngles(Vector3(0, 90, 0));
    VehicleTuning::SetFrontCamber(car->gameObject(), -10.0f);
    VehicleTuning::SetFrontSuspensionDistance(car->gameObject(), 0.25f);
    Frames(30);
    EXPECT_NEAR(car->transform().position().y, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(car->Speed, 0.0f);
    for (int i = 0; i < 4; ++i) {
        Vector3 p = car->wheel(i).visual->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        EXPECT_FALSE(car->wheel(i).HasGroundContact());
    }
    // The front wheels hang lower on the longer springs, and lean.
    EXPECT_LT(car->wheel(0).visual->position().y, car->wheel(2).visual->position().y - 0.1f);
    // Ten degrees of camber gives about sin 10 = 0.17. The absolute value is used because the sign
    // depends on the wheel's side and the direction of the turn.
    EXPECT_GT(std::abs(car->wheel(0).visual->up().z), 0.1f) << "turned 90 degrees, the lean is along world z";
    car->body()->isKinematic = false;  // let go: it falls and drives again
    // A second of free fall is about 4.9 m, so ending below 4 from a height of 5 is an easy mark
    // for a body that has been released.
    Frames(60);
    EXPECT_LT(car->transform().position().y, 4.0f);
}

TEST_F(VehicleTest, ControlsDisabledHoldTheCarStillUnderFullThrottle) {
    Ground();
    // Each round selects one of the two input sources, the values from SetAiInput or the Input
    // axes. Both ask for full throttle and steering, so the hold is tested whichever one the car
    // reads.
    for (bool external : {true, false}) {
        auto* car = Car(Vector3(static_cast<float>(cars) * 10.0f, 0.3f, 0));
        car->useExternalInput = external;
        car->ControlsEnabled = false;
        car->SetAiInput(1, 0, 1, 0);
        Input::SetAxis(DriveAxis::Throttle, 1);
        Input::SetAxis(DriveAxis::Steer, 1);
        Vector3 start = car->transform().position();
        Frames(60 * 3);
        EXPECT_LT(car->Speed, 0.5f);
        Vector3 d = car->transform().position() - start;
        // Height is left out, because the car is measured from the moment it is placed and still
        // has to sink onto its springs.
        EXPECT_LT(std::hypot(d.x, d.z), 0.1f);
        // The input is deliberately not set again: the car must pick up what was being asked for
        // all along.
        car->ControlsEnabled = true;
        Frames(60);
        EXPECT_GT(car->Speed, 10.0f) << "the same input drives once controls are back";
        // The axes belong to Input and outlive the car, so they are released before it is
        // destroyed.
        Input::SetAxis(DriveAxis::Throttle, 0);
        Input::SetAxis(DriveAxis::Steer, 0);
        GameObject::Destroy(car->gameObject());
        Frames(1);
    }
}

TEST_F(VehicleTest, ZeroTimeScaleFreezesTheCar) {
    Ground();
    auto* car = Car();
    car->SetAiInput(1, 0, 0, 0);
    Frames(60);
    Vector3 before = car->transform().position();
    float speed = car->Speed;
    // The step count tells a stopped simulation from one that steps on without moving the car.
    int64_t steps = PhysicsWorld::Find(scene)->stepCount();
    // Frames keep running at a time scale of 0, but no physics step may. That is why the position
    // below can be compared exactly.
    Time::timeScale = 0;
    Frames(120);
    EXPECT_EQ(PhysicsWorld::Find(scene)->stepCount(), steps);
    EXPECT_EQ(car->transform().position(), before);
    EXPECT_FLOAT_EQ(car->Speed, speed);
    // The scale is global, so it has to be restored; the car must then drive on from where it
    // froze, with the throttle still open.
    Time::timeScale = 1;
    Frames(10);
    EXPECT_GT(car->transform().position().z, before.z + 0.5f);
}

TEST_F(VehicleTest, ManualGearsFollowTheShiftButtonsAndReverseBacksUp) {
    Ground();
    VehicleSettings::Instance().AutomaticGear = false;
    auto* car = Car();
    // Makes the car read the Input buttons and axes instead of the values from SetAiInput.
    car->useExternalInput = false;
    Frames(30);
    EXPECT_EQ(car->gear(), 1);
    Input::PressButton(DriveButton::ShiftUp);
    Frames(1);
    EXPECT_EQ(car->gear(), 2);
    Input::PressButton(DriveButton::ShiftDown);
    Frames(1);
    // Each press gets a frame of its own so that it counts as a separate shift. The two downshifts
    // go from 2 to 1 and then straight to -1, which is reverse, with no neutral between.
    Input::PressButton(DriveButton::ShiftDown);
    Frames(1);
    EXPECT_EQ(car->gear(), -1);
    Input::SetAxis(DriveAxis::Brake, 1);  // in reverse the brake pedal drives backwards
    Frames(90);
    Input::SetAxis(DriveAxis::Brake, 0);
    EXPECT_LT(car->forwardSpeed(), -2.0f);
    EXPECT_GT(car->Speed, 0.0f) << "Speed is never negative";
}

TEST_F(VehicleTest, ImpactsDamageTheCarAndRepairClearsIt) {
    Ground();
    GameObject* wall = scene->CreateObject("Wall");
    wall->transform().SetPosition(Vector3(0, 1.5f, 40));
    // The wall is 1 m thick and centred on z = 40, so its near face is at 39.5, across the car's
    // path.
    wall->AddComponent<BoxCollider>()->size = Vector3(20, 3, 1);
    auto* car = Car();
    // Attached before the car sets off, so that the first impact is in the log.
    auto* log = car->gameObject()->AddComponent<EventLog>();
    car->SetAiInput(1, 0, 0, 0);
    Frames(60 * 5);
    EXPECT_GT(car->damage(), 0.0f);
    ASSERT_FALSE(log->lines.empty());
    // The wall was given no tag, hence the name in the entry.
    EXPECT_EQ(log->lines.front(), "hit Untagged");
    // The request is a flag that the car consumes: one frame must both clear the damage and reset
    // the flag, or the repair would run again.
    car->RepairRequested = true;
    Frames(1);
    EXPECT_FALSE(car->RepairRequested);
    EXPECT_FLOAT_EQ(car->damage(), 0.0f);
}

}  // namespace

namespace {

class VehicleCameraTest : public VehicleFixture {};

TEST_F(VehicleCameraTest, FollowsItsCarInEachViewAndCyclesWithTheButton) {
    Ground();
    auto* car = Car();
    GameObject* camObj = scene->CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<VehicleCamera>();
    cam->SetTargetCar(car->gameObject());
    car->SetAiInput(1, 0, 0, 0);
    Frames(120);
    // Horizontal distance only, so the height of the camera does not count. It is also unsigned
    // and does not tell in front from behind.
    auto behind = [&] {
        Vector3 d = car->transform().position() - camObj->transform().position();
        return std::hypot(d.x, d.z);
    };
    // The distance is taken from the car's origin, so the offset to the tail is added to the
    // follow distance.
    EXPECT_NEAR(behind(), cam->tailOffset + cam->FollowDistance, 1.5f) << "chase view";
    EXPECT_GT(glm::dot(camObj->transform().forward(), car->transform().forward()), 0.8f) << "looks ahead with the car";
    cam->FollowDistance = 3.0f;
    Frames(60);
    EXPECT_NEAR(behind(), cam->tailOffset + 3.0f, 1.5f);
    float distances[3];
    // Checks the view first, gives the camera 90 frames to settle, measures, and only then presses
    // the button. The third press comes in view 2 and must wrap round to 0, which the check after
    // the loop confirms.
    for (int v = 0; v < 3; ++v) {
        ASSERT_EQ(cam->view(), v);
        Frames(90);
        distances[v] = behind();
        Input::PressButton(DriveButton::Camera);
        Frames(1);
    }
    EXPECT_EQ(cam->view(), 0) << "far goes back to chase";
    EXPECT_LT(distances[0], distances[2]);
    // nearDistance may be signed, while behind() returns a plain length, so the two are compared
    // by size.
    EXPECT_NEAR(distances[1], std::abs(cam->nearDistance), 1.5f) << "near view, over the bonnet";
    EXPECT_NEAR(distances[2], cam->farDistance, 2.5f);
}

}  // namespace

namespace {

class VehicleDesignTest : public VehicleFixture {};

TEST_F(VehicleDesignTest, BadDesignsAreNamedAndTheCarStillBuilds) {
    // Each case spoils one field of an otherwise default design. The lambdas capture nothing,
    // which is what lets them be stored as plain function pointers.
    struct Case {
        void (*spoil)(VehicleDesign&);
        const char* message;
    } cases[] = {
        {[](VehicleDesign& s) { s.speed = 120; }, "speed: must be a rating 0..100"},
        {[](VehicleDesign& s) { s.handling = -1; }, "handling: must be a rating 0..100"},
        {[](VehicleDesign& s) { s.acceleration = NAN; }, "acceleration: must be a rating 0..100"},
        {[](VehicleDesign& s) { s.mass = 0; }, "mass: must be above 0"},
        {[](VehicleDesign& s) { s.wheelRadius = -0.3f; }, "wheelRadius: must be above 0"},
        {[](VehicleDesign& s) { s.suspensionDistance = 3; }, "suspensionDistance: must be 0..1"},
    };
    // The default design must be valid, or a message below could come from a field the case never
    // touched.
    EXPECT_EQ(VehicleDesign().Validate(), "");
    for (const Case& c : cases) {
        VehicleDesign design;
        c.spoil(design);
        EXPECT_EQ(design.Validate(), c.message);
        // A fresh capture for each case, so a message logged for an earlier design cannot satisfy
        // this check.
        LogCapture log;
        GameObject* car = BuildVehicle(*scene, design, "Broken");
        EXPECT_TRUE(log.Contains(std::string("BuildVehicle Broken: ") + c.message, LogLevel::Error)) << c.message;
        ASSERT_NE(car->GetComponent<VehicleController>(), nullptr);
        // This tells most in the case that sets mass to 0: the built car must carry the default
        // mass instead. The other cases leave mass at its default.
        EXPECT_EQ(car->GetComponent<VehicleController>()->design.mass, VehicleDesign().mass);
    }
}

}  // namespace

TEST_F(VehicleTest, ACarThatLeavesTheWorldIsPutBackWhereItLastStood) {
    LogCapture log;
    Ground(20.0f);  // a 40 m square: the car drives off its edge
    auto* car = Car();
    car->SetAiInput(1, 0, 0, 0);
    float lastGroundedZ = 0;
    bool back = false;
    for (int i = 0; i < 60 * 12 && !back; ++i) {
        Frames(1);
        // Recorded only while both left wheels touch, so the value stops changing once the front
        // goes over the edge at z = 20. The car must be put back within 1 m of it.
        if (car->RearLeftWheel.HasGroundContact() && car->FrontLeftWheel.HasGroundContact())
            lastGroundedZ = car->transform().position().z;
        // The warning is the signal that the car was put back, and the loop ends in the same
        // frame, before the car can drive off again.
        back = log.Count("left the world", LogLevel::Warning) > 0;
    }
    ASSERT_TRUE(back) << "the car never fell below the floor";
    Vector3 p = car->transform().position();
    EXPECT_NEAR(p.z, lastGroundedZ, 1.0f);
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.z, 20.5f);
    EXPECT_EQ(car->Speed, 0.0f);
    EXPECT_GT(car->transform().up().y, 0.8f);

    // A position that is no number (the solver blew up) is mended the same way.
    car->SetAiInput(0, 1, 0, 0);
    Frames(60);
    car->transform().SetPosition(Vector3(std::nanf(""), 0, 0));
    Frames(2);
    EXPECT_TRUE(std::isfinite(car->transform().position().x));
    // The capture covers the whole test, so the total of 2 is one warning for the fall and one for
    // the bad position. A higher count would mean that the car was put back more than once for one
    // of them.
    EXPECT_EQ(log.Count("left the world", LogLevel::Warning), 2);
}

TEST_F(VehicleTest, SpeedometerShowsTheCarsWholeSpeedAndGear) {
    Ground();
    VehicleSettings::Instance().AutomaticGear = false;
    VehicleController* car = Car();
    car->useExternalInput = false;
    VehicleController* shown = car;
    GameObject* dash = scene->CreateObject("Dash");
    auto* meter = dash->AddComponent<Speedometer>();
    meter->speedText = scene->CreateObject("Speed", dash)->AddComponent<Text>();
    meter->gearText = scene->CreateObject("Gear", dash)->AddComponent<Text>();
    // The meter asks for its car through this function, and shown is captured by reference, so the
    // test can take the car away and return it later. The variable must outlive the frames that
    // use it.
    meter->car = [&shown] { return shown; };

    Input::SetAxis(DriveAxis::Throttle, 1);
    Frames(120);
    Input::SetAxis(DriveAxis::Throttle, 0);
    Frames(1);
    ASSERT_GT(car->Speed, 10.0f);
    EXPECT_EQ(meter->speedText->text, std::to_string(std::lround(car->Speed)));
    EXPECT_EQ(meter->gearText->text, "1");

    // In miles the figure and the unit change at once, and back again.
    bool miles = true;
    meter->inMiles = [&miles] { return miles; };
    meter->unitText = scene->CreateObject("Unit", dash)->AddComponent<Text>();
    Frames(1);
    // Converted first and rounded after: 42.6 km/h is 26.47 mph and shows 26, whereas rounding to
    // 43 first would give 27.
    EXPECT_EQ(meter->speedText->text, std::to_string(std::lround(car->Speed * 0.621371f)));
    EXPECT_EQ(meter->unitText->text, "mph");
    miles = false;
    Frames(1);
    EXPECT_EQ(meter->speedText->text, std::to_string(std::lround(car->Speed)));
    EXPECT_EQ(meter->unitText->text, "km/h");

    // Stopped, then shifted down into reverse.
    car->Stop();
    // The car is in first gear, so a single shift down takes it to reverse, shown as a letter and
    // not as -1.
    Input::PressButton(DriveButton::ShiftDown);
    Frames(2);
    EXPECT_EQ(meter->speedText->text, "0");
    EXPECT_EQ(meter->gearText->text, "R");

    // No car (between spawns): blank, and back when there is one.
    shown = nullptr;
    // With no car the texts must be emptied; the last figures left standing would look like a live
    // reading.
    Frames(1);
    EXPECT_EQ(meter->speedText->text, "");
    EXPECT_EQ(meter->gearText->text, "");
    shown = car;
    Frames(1);
    EXPECT_EQ(meter->speedText->text, "0");
    EXPECT_EQ(meter->gearText->text, "R");
}

// The wheels read a box as exactly as a triangle mesh: same ride height, and
// a straight line with the wheel straight. (Bullet's general ray test stops
// within a tolerance of a box, and on a wide one the contacts jittered.)
TEST_F(VehicleTest, OnAWideBoxTheCarRidesAndRunsAsOnAMesh) {
    float height[2] = {0, 0};
    for (int box = 0; box < 2; ++box) {
        SCOPED_TRACE(box ? "box" : "mesh");
        SetUp();
        if (box) {
            GameObject* g = scene->CreateObject("Ground");
            // The box is 1 m thick, so lowering its centre by half a metre puts the top at y = 0.
            g->transform().SetLocalPosition({0, -0.5f, 0});
            g->AddComponent<BoxCollider>()->size = {1600, 1, 1600};
        } else {
            Ground();
        }
        VehicleController* car = Car(Vector3(0, 0.5f, -300));
        Frames(120);
        // Taken after two seconds at rest, before any throttle, so it is the pure ride height that
        // the two grounds are compared on.
        height[box] = car->transform().position().y;
        float maxRoll = 0;
        for (int i = 0; i < 20 * 60; ++i) {
            car->SetAiInput(0.6f, 0, 0, 0);
            Frames(1);
            // Euler angles can be reported from 0 to 360, so a slight lean the other way reads
            // just under 360. A reading of 359.98 becomes -0.02 and counts as 0.02, not as nearly
            // a full turn.
            float roll = car->transform().eulerAngles().z;
            maxRoll = std::max(maxRoll, std::fabs(roll > 180 ? roll - 360 : roll));
        }
        // From a start at -300 this means over 400 m driven. Without it, a car that hardly moved
        // would pass the straightness checks.
        EXPECT_GT(car->transform().position().z, 100.0f);
        EXPECT_LT(std::fabs(car->transform().position().x), 0.05f);
        EXPECT_LT(maxRoll, 0.05f);
        TearDown();
    }
    EXPECT_NEAR(height[0], height[1], 0.002f);
}

namespace {

class VehicleStopTest : public VehicleFixture {};

// Braking to a stop and letting go leaves the car standing; only the brake
// held on at a standstill engages reverse, and a reversing car let go rolls
// to a stop as it would forwards.
TEST_F(VehicleStopTest, AStoppedCarDoesNotRollAwayInReverseWhenTheBrakeIsReleased) {
    Ground();
    auto* car = Car();
    Frames(30);
    car->SetAiInput(1, 0, 0, 0);
    for (int f = 0; f < 60 * 6 && car->Speed < 40; ++f) Frames(1);
    ASSERT_GE(car->Speed, 40.0f);
    car->SetAiInput(0, 1, 0, 0);
    for (int f = 0; f < 60 * 6 && car->Speed > 0.5f; ++f) Frames(1);
    Frames(12);  // a fifth of a second on the brake at a standstill
    // Reverse needs the brake held for longer at a standstill, so after these 12 frames the car
    // must still be in first.
    EXPECT_EQ(car->gear(), 1) << "a stop is no reverse yet";
    car->SetAiInput(0, 0, 0, 0);
    Vector3 stopped = car->transform().position();
    // Three seconds with no pedal pressed: a car that had slipped into reverse would have time to
    // creep past the half metre allowed.
    Frames(60 * 3);
    EXPECT_LT(glm::length(car->transform().position() - stopped), 0.5f);
    EXPECT_LT(car->Speed, 1.0f);

    // On the brake a while: reverse, backing up; then let go.
    car->SetAiInput(0, 1, 0, 0);
    Frames(60 * 3);
    EXPECT_EQ(car->gear(), -1);
    EXPECT_LT(car->forwardSpeed(), -2.0f);
    car->SetAiInput(0, 0, 0, 0);
    int frames = 0;
    // The loop waits up to 20 seconds although the check allows only 5, so a failure can report
    // how long the car really rolled.
    for (; frames < 60 * 20 && car->Speed > 0.5f; ++frames) Frames(1);
    EXPECT_LT(frames, 60 * 5) << "rolled backwards for " << frames / 60.0f << " s";
}

}  // namespace
