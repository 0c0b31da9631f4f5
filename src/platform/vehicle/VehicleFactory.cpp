/*
 * Assembles a car out of engine parts: BuildVehicle checks the design, creates the object with its
 * physics, controller, audio and effects, then hangs the wheel pivots under it. BuildWheelPivots
 * needs only a parent object and a design, so it also serves an object without a controller. Both
 * place parts relative to the car's origin at road level.
 */
#include "platform/vehicle/VehicleFactory.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "platform/audio/CarAudio.h"
#include "platform/vehicle/CarEffects.h"
#include "platform/vehicle/VehicleController.h"

GameObject* BuildVehicle(Scene& scene, const VehicleDesign& given, const std::string& name, GameObject* parent) {
    VehicleDesign design = given;
    std::string problem = design.Validate();
    if (!problem.empty()) {
        Log::Error("BuildVehicle " + name + ": " + problem + "; using a default car");
        design = VehicleDesign();
        // The default design replaces every value of the rejected one, so the given name is put
        // back.
        design.name = given.name;
    }
    GameObject* car = scene.CreateObject(name, parent);
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = design.mass;
    rb->centerOfMass = Vector3(0, design.centerOfMassHeight, 0);
    rb->neverSleep = true;
    rb->angularDrag = 0.1f;
    auto* box = car->AddComponent<BoxCollider>();
    box->size = design.bodySize;
    // The centre is half a body height above the clearance, so the box's underside sits at
    // groundClearance: 0.2 with a height of 1.0 gives 0.7.
    box->center = Vector3(0, design.groundClearance + design.bodySize.y * 0.5f, 0);
    box->friction = 0.4f;
    auto* vc = car->AddComponent<VehicleController>();
    vc->ApplyDesign(design);
    car->AddComponent<CarAudio>();
    car->AddComponent<CarEffects>();
    const std::array<GameObject*, 4> pivots = BuildWheelPivots(scene, car, design);
    // The order of the pivots must match the controller's wheel indices.
    for (int i = 0; i < 4; ++i) vc->wheel(i).visual = &pivots[static_cast<size_t>(i)]->transform();
    return car;
}

std::array<GameObject*, 4> BuildWheelPivots(Scene& scene, GameObject* car, const VehicleDesign& design) {
    GameObject* wheels = scene.CreateObject("Wheels", car);
    static const char* names[4] = {"FL", "FR", "RL", "RR"};
    std::array<GameObject*, 4> out{};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = scene.CreateObject(names[i], wheels);
        // Even indices go left and the first two go forward, which must agree with the names:
        // index 2, "RL", lands at -track/2, -wheelBase/2.
        w->transform().SetLocalPosition(Vector3((i % 2 == 0 ? -0.5f : 0.5f) * design.track, design.wheelRadius,
                                                (i < 2 ? 0.5f : -0.5f) * design.wheelBase));
        out[static_cast<size_t>(i)] = w;
    }
    return out;
}
