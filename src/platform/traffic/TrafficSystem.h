#pragma once
// The open map's traffic: spawns computer-driven cars on the map's lanes and
// keeps them apart. It sits on the traffic spawner object; at Start it makes
// the child object "TrafficCarsContainer" and puts every traffic car under it.
// Hiding the container (or the spawner) takes the cars out of the simulation:
// their bodies leave the physics world and they stand still where they were;
// showing it again brings them back and they drive on.
//
// Spacing, every physics step: a car keeps a time gap (followTime) plus
// stopGap to the car ahead in its lane, and stops stopGap behind a car that
// stands; anything else in front of it in its path (the player's car, a car
// from another lane going its way) counts the same. Cars that reach the end
// of an open lane start again at its first point once that is clear; a car
// left on its roof or fallen off the map is put back on its lane.
//
// Far from every other car on the map (the player's, an opponent's) a
// traffic car leaves the physics and runs along its lane: no wheels, no
// body, no sound to work out, the same spacing. It is a car again, at the
// speed it had, well before anyone reaches it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/vehicle/VehicleDesign.h"

class AiVehicleController;
class Material;
class Mesh;
class Rigidbody;
class VehicleController;

class TrafficSystem : public Component {
public:
    static constexpr const char* kContainerName = "TrafficCarsContainer";
    static constexpr const char* kTrafficTag = "Traffic";

    // Configuration (set by the scene builder from the map's layout), read
    // when the cars are spawned.
    std::vector<TrafficLane> lanes;
    int carCount = 20;
    // The cars the traffic is made of, used in turn.
    std::vector<VehicleDesign> carDesigns{VehicleDesign{}};
    // Called for every car made, to dress it (body model, colours). Without
    // it the cars get a plain look of their own: a painted body and cabin,
    // tinted glass and wheels, colours taken in turn from `paints`.
    std::function<void(GameObject* car, int index)> onCarSpawned;
    std::vector<Color> paints{{0.75f, 0.1f, 0.1f, 1}, {0.92f, 0.92f, 0.9f, 1}, {0.1f, 0.2f, 0.55f, 1},
                              {0.15f, 0.15f, 0.17f, 1}, {0.85f, 0.65f, 0.1f, 1}, {0.55f, 0.57f, 0.6f, 1},
                              {0.1f, 0.4f, 0.2f, 1}};
    float spawnSpacing = 25.0f;  // m between cars placed on one lane
    float spawnHeight = 0.3f;    // m above the lane, to settle on the road
    float stopGap = 4.0f;        // m bumper to bumper behind a standing car
    float followTime = 1.2f;     // s of gap kept behind a moving car
    float comfortDecel = 3.0f;   // m/s² the cars plan to slow down with
    float carLength = 4.5f;      // m, centre to centre minus the gap
    float lookRange = 45.0f;     // m ahead it watches for other cars
    float pathHalfWidth = 1.6f;  // m either side of its heading it watches
    float resetAfter = 3.0f;     // s on its roof or fallen off before a car is put back
    // m from the nearest other car within which a traffic car is simulated
    // in full; beyond this and a margin it runs along its lane. 0: always.
    float simulateWithin = 160.0f;
    float railAccel = 2.5f;      // m/s² a car on its lane changes speed with
    // Share of carCount spawned (the player's traffic density setting).
    float density = 1.0f;

    // The traffic density setting: the pref "TrafficDensity", 0 (none) to 3
    // (heavy), 2 when unset; and the share of the map's cars it spawns.
    static constexpr const char* kDensityPref = "TrafficDensity";
    static int DensitySetting();
    static float DensityShare(int setting);

    struct Car {
        GameObject* object = nullptr;
        VehicleController* vehicle = nullptr;
        AiVehicleController* ai = nullptr;
        Rigidbody* body = nullptr;
        int lane = 0;
        int segment = 0;       // current segment of its lane
        float along = 0;       // m along its lane
        float limit = 0;       // km/h cap it was given in the last step
        float troubleTime = 0; // s on its roof or off the map
        bool onLane = false;   // out of the physics, running along its lane
        float laneKmh = 0;     // its speed there
        float lift = 0;        // m its body rides above the lane
    };
    const std::vector<Car>& cars() const { return m_cars; }
    GameObject* container() const { return m_container; }
    // The lanes the cars drive, as configured when they were spawned.
    const std::vector<TrafficLane>& activeLanes() const { return m_lanes; }
    // Spawns now if Start has not (tests, builders that want the cars at once).
    void SpawnAll();
    // An object is being freed: drop every pointer to it.
    void Forget(GameObject* object);

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    class Watch;
    bool SpawnCar(int index, int lane, float along);
    void UpdateLanePositions();
    void KeepSpacing();
    void Recycle(Car& car);
    void PutBack(Car& car, float along, int nextPoint);
    bool PlaceClear(const Car& car, const Vector3& at) const;
    void Rescue(Car& car);
    void Dress(GameObject* car, const VehicleDesign& design, int index);
    void RefreshOthers();
    float GapLimit(float gap, float aheadKmh) const;
    float SpeedOf(const Car& car) const;
    void ChooseSimulation();
    void LeavePhysics(Car& car);
    void ReturnToPhysics(Car& car);
    void RunAlongLane(Car& car, float dt);

    std::vector<Car> m_cars;
    std::vector<TrafficLane> m_lanes;
    GameObject* m_container = nullptr;
    bool m_spawned = false;
    // Other cars on the map (player, opponents), looked up now and then.
    std::vector<VehicleController*> m_others;
    int m_othersAge = 1 << 30;
    struct Pose {
        Vector3 pos, fwd, right;
        float kmh;
        bool live;
    };
    std::vector<Pose> m_poses;  // scratch of KeepSpacing
    struct Look {
        std::shared_ptr<Mesh> body, cabin, glass, wheel;
    };
    std::vector<Look> m_looks;  // per car design
    std::vector<std::shared_ptr<Material>> m_paints;
    std::shared_ptr<Material> m_glass, m_tyres;
};
