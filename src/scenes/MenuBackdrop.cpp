#include "scenes/MenuBackdrop.h"

#include <cmath>
#include <string>

#include "content/CarCatalog.h"
#include "content/CarModel.h"
#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "garage/CarAppearance.h"
#include "garage/CarLook.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "scenes/ShellConfig.h"
#include "shell/BackdropOrbit.h"
#include "world/IndustryBuilder.h"
#include "world/MapBuilder.h"
#include "world/SceneryBuilder.h"
#include "world/TerrainBuilder.h"

int MenuCarIndex(const CarCatalog& cars) {
    const SaveData* save = SaveData::Instance.get();
    auto owned = [&](int i) {
        return save && i >= 0 && static_cast<size_t>(i) < save->CarsLock.size() && save->CarsLock[static_cast<size_t>(i)] &&
               cars.Find(i);
    };
    const int last = GameManager::Instance().CurrentPlayer;
    if (owned(last)) return last;
    for (int i = 0; i < CarCatalog::kCarCount; ++i)
        if (owned(i)) return i;
    return cars.cars.empty() ? 0 : cars.cars.front().index;
}

namespace {

// Lays the island in behind a menu that is already up, a piece a frame, so
// the menu opens as fast as it did on black: the sky first, then the
// ground, the scenery, the yards and the car. The orbit keeps no still
// picture until the last piece is in.
class BackdropBuild : public Component {
public:
    const MapDef* map = nullptr;
    const LevelDefs* levels = nullptr;
    const CarCatalog* cars = nullptr;
    BackdropOrbit* orbit = nullptr;

protected:
    void Start() override { StartSequence(Build()); }

private:
    Sequence Build() {
        Scene& s = *gameObject()->scene();
        GameObject* root = gameObject();
        co_await NextFrame();  // the menu's first frame is its own
        // The island as the drive builds it, so the menus show the same place.
        inUse = GroundInUse(*map, *levels);
        terrain = ShapeTerrain(*map, inUse);
        co_await NextFrame();
        ground = BuildMap(s, *map, &terrain, &inUse);
        ground->SetParent(root);
        co_await NextFrame();
        BuildScenery(s, ground, *map, inUse, &terrain);
        co_await NextFrame();
        BuildIndustry(s, ground, *map, *levels);
        co_await NextFrame();
        PlaceCar(s, root);
        orbit->ready = true;
    }

    // The car, held still on the ground there and leant with it.
    void PlaceCar(Scene& s, GameObject* root) {
        const MenuSpotDef& spot = map->menuSpot;
        const Vector3 at(spot.car.x, terrain.HeightAt(spot.car.x, spot.car.y) + 0.05f, spot.car.y);
        const float yaw = glm::radians(spot.heading), reach = 1.5f;
        const Vector3 ahead(std::sin(yaw), 0, std::cos(yaw)), right(ahead.z, 0, -ahead.x);
        auto rise = [&](Vector3 d) {
            const Vector3 a = at + d * reach, b = at - d * reach;
            return (terrain.HeightAt(a.x, a.z) - terrain.HeightAt(b.x, b.z)) / (2 * reach);
        };
        const float pitch = -glm::degrees(std::atan(rise(ahead))), roll = glm::degrees(std::atan(rise(right)));
        orbit->pivot = at + Vector3(0, spot.lookHeight, 0);
        const int index = MenuCarIndex(*cars);
        const CarDef* def = cars->Find(index);
        if (!def) return;
        GameObject* car = BuildVehicle(s, def->Design(), "PlayerCar_" + std::to_string(index), root);
        car->GetComponent<Rigidbody>()->isKinematic = true;
        car->GetComponent<VehicleController>()->ControlsEnabled = false;
        BuildCarModel(s, car, def->ModelParams());
        CarLook::Fit(car, car, *def);
        car->transform().SetPosition(at);
        car->transform().SetEulerAngles({pitch, spot.heading, roll});
        CarAppearance::ApplyInGamePlay(car, index, LoadShellConfig().garage.MetallicBase);
    }

    std::vector<KeepClear> inUse;
    TerrainGrid terrain;
    GameObject* ground = nullptr;
};

}  // namespace

GameObject* BuildMenuBackdrop(Scene& s, const MapDef& map, const LevelDefs& levels, const CarCatalog& cars) {
    const MenuSpotDef& spot = map.menuSpot;
    GameObject* root = s.CreateObject("Backdrop");
    GameObject* sun = s.CreateObject("Sun", root);
    sun->transform().SetLocalEulerAngles({40, -30, 0});
    sun->AddComponent<Light>();

    GameObject* camObj = s.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->sky = true;
    cam->fieldOfView = 45;
    cam->farClip = spot.reach;
    // Fading into the horizon well before the far edge, so nothing pops.
    cam->fogStart = spot.reach * 0.55f;
    cam->fogEnd = spot.reach;
    auto* orbit = camObj->AddComponent<BackdropOrbit>();
    orbit->camera = cam;
    orbit->pivot = Vector3(spot.car.x, spot.lookHeight, spot.car.y);  // on the ground once it is shaped
    orbit->distance = spot.distance;
    orbit->fit = spot.fit;
    orbit->height = spot.height - spot.lookHeight;
    orbit->degreesPerSecond = spot.degreesPerSecond;
    orbit->angle = spot.heading + spot.startAngle;
    orbit->ready = false;

    auto* build = root->AddComponent<BackdropBuild>();
    build->map = &map;
    build->levels = &levels;
    build->cars = &cars;
    build->orbit = orbit;
    return camObj;
}
