/*
 * Plans the gameplay scene as named, weighted build steps that share one state record. The
 * definitions are picked first; ground and map, scenery, level objects, cars, controllers and
 * interface, wiring, level content and way finding follow. Later steps read pointers that earlier
 * ones stored, so the order has to hold; glyph drawing and the quality measurement close the list.
 * The scene can be built in one call that returns its refs, or handed to the scene manager as a
 * staged load. The script command and the car values registered at the end reach the running scene
 * through the tag on its controller object.
 */
#include "scenes/GamePlayScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/CarCatalog.h"
#include "content/CarModel.h"
#include "content/LevelDefs.h"
#include "content/MapDef.h"
#include "content/Strings.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Renderer.h"
#include "engine/ui/UIDraw.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Sprites.h"
#include "gameplay/CarScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/GhostRace.h"
#include "gameplay/RunReplay.h"
#include "garage/CarAppearance.h"
#include "garage/CarLook.h"
#include "level/Varn_GameController.h"
#include "platform/traffic/TrafficSystem.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "progress/GameManager.h"
#include "scenes/GamePlayHud.h"
#include "world/IndustryBuilder.h"
#include "scenes/LevelContentBuilder.h"
#include "world/MapBuilder.h"
#include "scenes/OutcomeIcons.h"
#include "world/SceneryBuilder.h"
#include "scenes/ShellConfig.h"
#include "world/TerrainBuilder.h"
#include "world/WayFindingBuilder.h"
#include "world/PropBuilders.h"

namespace {

// The level records the controller runs on, one per level number; an
// absent level keeps its slot empty, so the numbers stay in place.
void WireLevels(GamePlaySceneRefs& refs, const LevelDefs& levels) {
    Varn_GameController* gc = refs.controller;
    // Level numbers count from 1 and the lists from 0, so level n sits at index n - 1 here and in
    // refs.levelObjects, which must already hold one entry per slot. With 5 slots and no level 3,
    // five records are still pushed and the third keeps its defaults.
    for (int n = 1; n <= levels.slots; ++n) {
        Level_Data d;
        if (const LevelDef* l = levels.Find(n)) {
            d.LevelObject = refs.levelObjects[static_cast<size_t>(n - 1)];
            // Instruction keys count from 1 as well: the second instruction of level 3 is looked
            // up as level.3.instruction.2, with the definition's own text passed along as the
            // alternative.
            for (size_t k = 0; k < l->Instructions.size(); ++k)
                d.Objectives.push_back(Objectives_Info{
                    nullptr, Strings::Or("level." + std::to_string(n) + ".instruction." + std::to_string(k + 1), l->Instructions[k])});
            d.isTimeBased = l->isTimeBased;
            d.Minutes = l->Minutes;
            d.Seconds = l->Seconds;
            d.GiveReward = l->GiveReward;
            for (const RewardBandDef& b : l->RewardLevels) {
                Reward_Data band;
                band.MinTime = b.MinTime;
                band.MaxTime = b.MaxTime;
                for (const RewardItemDef& item : b.RewardInfo)
                    band.RewardInfo.push_back(Reward_Info{item.coins ? RewardTypes::Coins : RewardTypes::Other, item.amount});
                d.RewardLevels.push_back(band);
            }
            d.Kind = l->Kind;
            d.Next = l->Next;
            d.Reward = l->Reward;
            d.Medals = l->medals;
        }
        gc->Levels.push_back(std::move(d));
    }
    // An unknown scene name is only logged; the controller then keeps the PreviousScene it was
    // constructed with, and the build goes on.
    if (auto previous = SceneFromName(levels.PreviousScene))
        gc->PreviousScene = *previous;
    else
        Log::Error("levels.json: PreviousScene: \"" + levels.PreviousScene + "\" is not a scene of the game");
    gc->StoreURL = levels.StoreURL;
    gc->ReasonBased = levels.ReasonBased;
    gc->GameWinDelay = levels.GameWinDelay;
    gc->GameLooseDelay = levels.GameLooseDelay;
    gc->TimeWarning = levels.TimeWarning;
    if (GamePlayWork* gp = refs.work) {
        gp->FadeOutSeconds = levels.LevelStart.FadeOut;
        gp->FadeInSeconds = levels.LevelStart.FadeIn;
        gp->CountDownSeconds = levels.LevelStart.CountDown;
    }
    // The lost dialog shows each reason's icon: a name with no picture would
    // be a blank box, so it is named here.
    RegisterOutcomeIcons();
    // A state is added even when its picture is missing, so the controller's States keep the order
    // of the definitions. The check has to follow RegisterOutcomeIcons, or the icons registered
    // there could be reported as missing. An empty icon name is not reported.
    for (size_t i = 0; i < levels.States.size(); ++i) {
        const GameOverDef& g = levels.States[i];
        if (!g.Icon.empty() && !Sprites::Has(g.Icon))
            Log::Error("levels.json: States[" + std::to_string(i) + "].Icon: no picture named \"" + g.Icon + "\"");
        gc->States.push_back(GameOver{g.Icon, g.Reason});
    }
}

// The definitions given, else those of a file named in the options (its
// errors logged), else the run's own.
template <class Defs>
const Defs& Pick(const Defs* given, const std::string& path, std::unique_ptr<Defs>& loaded) {
    // The result refers to one of three owners: the caller's object, the shared instance or
    // loaded. Whoever calls this must keep loaded alive as long as the result is used. A given
    // object wins over a path, and load errors are logged without stopping the build.
    if (given) return *given;
    if (path.empty()) return Defs::Instance();
    loaded = std::make_unique<Defs>(Defs::Load(path));
    for (const std::string& e : loaded->errors) Log::Error(e);
    return *loaded;
}

}  // namespace

namespace {

// What the steps of one build share.
struct GamePlayBuild {
    // A copy, because the steps run after PlanGamePlayScene has returned. Definitions passed by
    // pointer are not copied, so the caller must keep them alive until the last step has run.
    GamePlaySceneOptions options;
    // These three stay empty unless a path was used; they own what was read from the files, and
    // the plain pointers below may point into them.
    std::unique_ptr<LevelDefs> ownLevels;
    std::unique_ptr<CarCatalog> ownCars;
    std::unique_ptr<MapDef> ownMap;
    const LevelDefs* levels = nullptr;
    const CarCatalog* cars = nullptr;
    const MapDef* map = nullptr;
    GamePlaySceneRefs refs;
    GameObject* camObj = nullptr;
    GameObject* music = nullptr;
    GameObject* countdownSfx = nullptr;
    std::vector<KeepClear> inUse;  // the levels' ground, kept flat and clear
    TerrainGrid terrain;
};

}  // namespace

void PlanGamePlayScene(Scene& s, SceneBuild& build, const GamePlaySceneOptions& options, GamePlaySceneRefs* out) {
    // Steps that need the shared state each hold a reference to it, so it lives as long as the
    // last of them. The scene is captured by plain reference and must outlive the build.
    auto b = std::make_shared<GamePlayBuild>();
    b->options = options;
    b->refs.scene = &s;
    // The weights are what each piece took on the desktop, in milliseconds,
    // coming from the garage (whose car models the cars here share).
    build.Step("definitions", 1, [b] {
        b->levels = &Pick(b->options.levels, b->options.levelsPath, b->ownLevels);
        b->cars = &Pick(b->options.cars, b->options.carsPath, b->ownCars);
        b->map = &Pick(b->options.map, b->options.mapPath, b->ownMap);
    });

    build.Step("map", 14, [b, &s] {
        const MapDef& map = *b->map;
        GamePlaySceneRefs& refs = b->refs;
        // Camera and light.
        GameObject* camObj = b->camObj = s.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        camObj->AddComponent<Camera>()->sky = true;
        auto* vcam = camObj->AddComponent<VehicleCamera>();
        vcam->FollowDistance = 2.0f;
        GameObject* sun = s.CreateObject("Sun");
        sun->transform().SetLocalEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();

        // The order matters: the ground the levels use is worked out first, the terrain is then
        // shaped with it, and the map is built from both.
        b->inUse = GroundInUse(map, *b->levels);
        b->terrain = ShapeTerrain(map, b->inUse);
        refs.map = BuildMap(s, map, &b->terrain, &b->inUse);
    });

    build.Step("scenery", 50, [b, &s] {
        BuildScenery(s, b->refs.map, *b->map, b->inUse, &b->terrain);
        BuildIndustry(s, b->refs.map, *b->map, *b->levels);
    });

    build.Step("level objects", 1, [b, &s] {
        const LevelDefs& levels = *b->levels;
        const MapDef& map = *b->map;
        GamePlaySceneRefs& refs = b->refs;
        refs.levelStartPoints = s.CreateObject("LevelStartPoints");
        refs.streetLights = s.CreateObject("StreetLights");
        refs.ramps = s.CreateObject("Ramps");
        refs.speedCams = s.CreateObject("SpeedCams");
        refs.otherElements = s.CreateObject("OtherElements");
        refs.trafficSpawner = s.CreateObject("TrafficSpawner");
        ConfigureTraffic(*refs.trafficSpawner->AddComponent<TrafficSystem>(), map);
        refs.trafficSpawner->SetActive(false);  // the controller shows it in traffic mode

        // Spawn points and level objects, one per level number; an absent level
        // has neither.
        GameObject* spawns = s.CreateObject("SpawnPoints");
        GameObject* levelRoot = s.CreateObject("Levels");
        for (int n = 1; n <= levels.slots; ++n) {
            const LevelDef* l = levels.Find(n);
            GameObject* sp = nullptr;
            GameObject* lo = nullptr;
            if (l) {
                sp = s.CreateObject("Spawn_" + std::to_string(n), spawns);
                sp->transform().SetLocalPosition(l->Spawn.position);
                sp->transform().SetLocalEulerAngles(l->Spawn.rotation);
                lo = s.CreateObject("Level_" + std::to_string(n), levelRoot);
                lo->SetActive(false);
            }
            // Pushed for absent levels too, as null, so that index n - 1 belongs to level n in
            // both lists. Code that reads them has to allow for the gaps.
            refs.spawnPoints.push_back(sp);
            refs.levelObjects.push_back(lo);
        }
        // The player's cars by catalogue index, all inactive until one is
        // spawned.
        refs.playerCars.assign(CarCatalog::kCarCount, nullptr);
    });

    // The cars, a step each; they wait at the map's garage parking.
    for (int i = 0; i < CarCatalog::kCarCount; ++i)
        build.Step("car " + std::to_string(i), 3, [b, &s, i] {
            // The entry is found by its index field, not by its place in the list. If the
            // catalogue has no car i, nothing is built and playerCars[i] stays null, while the
            // other cars keep their slots.
            for (const CarDef& c : b->cars->cars) {
                if (c.index != i) continue;
                GameObject* car = BuildVehicle(s, c.Design(), "PlayerCar_" + std::to_string(c.index));
                car->tag = "Player";
                CarModelParams model = c.ModelParams();
                model.light = true;  // seen from the chase camera: a lighter cut of the same body
                BuildCarModel(s, car, model);
                CarLook::Fit(car, car, c);
                car->transform().SetPosition(b->map->garageParking.position);
                car->transform().SetEulerAngles(b->map->garageParking.rotation);
                car->AddComponent<CarScript>();
                // Switched off only once the body, the look and CarScript are on it; GamePlayWork
                // receives the car through refs.playerCars in the wiring step.
                car->SetActive(false);
                b->refs.playerCars[static_cast<size_t>(c.index)] = car;
            }
        });

    build.Step("controllers and interface", 40, [b, &s] {
        const LevelDefs& levels = *b->levels;
        GamePlaySceneRefs& refs = b->refs;
        // Sounds.
        GameObject* sfx = s.CreateObject("SFXController");
        GameObject* countdownSfx = b->countdownSfx = s.CreateObject("CountDown", sfx);
        auto* cdSrc = countdownSfx->AddComponent<AudioSource>();
        cdSrc->clip = std::make_shared<AudioClip>();
        cdSrc->clip->name = "countdown_beep";
        cdSrc->loop = true;
        cdSrc->playOnAwake = true;
        // The beep loops and is set to play on awake, so its object is kept off for now; the
        // controller gets it as SFX_Elements.CountDown during wiring.
        countdownSfx->SetActive(false);
        GameObject* music = b->music = s.CreateObject("BGMusic", sfx);
        auto* musicSrc = music->AddComponent<AudioSource>();
        musicSrc->clip = std::make_shared<AudioClip>();
        musicSrc->clip->name = "bg_music";
        musicSrc->clip->length = 16;
        musicSrc->clip->music = true;
        musicSrc->loop = true;
        musicSrc->playOnAwake = true;

        // The controllers. The level controller's scene start runs first.
        GameObject* gcObj = s.CreateObject("GameController");
        // ActiveWork below finds the running scene's controller by this tag, so the teleport
        // command and the Car values depend on it.
        gcObj->tag = GameManager::kControllerTag;
        auto* gc = gcObj->AddComponent<Varn_GameController>();
        auto* gp = gcObj->AddComponent<GamePlayWork>();
        // The ghost of the best run: a model only, raced from the release.
        auto* ghost = gcObj->AddComponent<GhostRace>();
        ghost->GP = gp;
        ghost->GhostCar = s.CreateObject("GhostCar");
        ghost->GhostCar->SetActive(false);
        // The last run played back after its outcome.
        gcObj->AddComponent<RunReplay>()->Ghost = ghost;
        // The spawned car shows its record's look, as in the garage, metallic
        // parts in the garage's tint.
        GamePlayWork::appearanceRule = &CarAppearance::ApplyInGamePlay;
        const ShellConfig shell = LoadShellConfig();
        gp->startClr = shell.garage.MetallicBase;
        gp->AddTimeGems = shell.rewards.AddTimeGems;
        gp->AddTimeSeconds = shell.rewards.AddTimeSeconds;
        gp->SkipGems = shell.rewards.SkipGems;
        // Stored before the HUD is built, because BuildGamePlayHud is given refs and wires its
        // elements into these two components.
        refs.controllerObject = gcObj;
        refs.controller = gc;
        refs.work = gp;

        BuildGamePlayHud(s, refs, levels);
    });

    build.Step("wiring and map furniture", 2, [b, &s] {
        const LevelDefs& levels = *b->levels;
        const MapDef& map = *b->map;
        GamePlaySceneRefs& refs = b->refs;
        Varn_GameController* gc = refs.controller;
        GamePlayWork* gp = refs.work;
        gc->LevelStartPoints = refs.levelStartPoints;
        gc->TrafficSpawner = refs.trafficSpawner;
        gc->SFX_Elements.BGMusicLoops = {b->music};
        gc->SFX_Elements.CountDown = b->countdownSfx;
        gc->SFX_Elements.LevelCompleteSFX = std::make_shared<AudioClip>();
        gc->SFX_Elements.LevelCompleteSFX->name = "level_complete";
        gc->SFX_Elements.LevelFailedSFX = std::make_shared<AudioClip>();
        gc->SFX_Elements.LevelFailedSFX->name = "level_failed";
        // Reads refs.levelObjects by level number and appends to the controller's Levels and
        // States, so it must run once only, after the level objects step.
        WireLevels(refs, levels);

        // The car steps have run by now, so the lists are complete; null entries mark levels or
        // cars that the definitions lack.
        gp->spawnPoint = refs.spawnPoints;
        gp->LevelStartPoints = refs.levelStartPoints;
        gp->StreetLights = refs.streetLights;
        gp->PlayerCars = refs.playerCars;
        gp->cameraa = b->camObj;
        if (auto* replay = refs.controllerObject->GetComponent<RunReplay>()) replay->Camera = b->camObj;
        gp->OtherElements = refs.otherElements;
        gp->SpeedCams = refs.speedCams;
        gp->Ramps = refs.ramps;

        RegisterPropKinds();
        // Set just before the furniture is built and cleared again in the way finding step; it is
        // meant to be used only between the two.
        refs.mapDef = &map;
        BuildMapFurniture(s, refs, map);
    });

    build.Step("level content", 27, [b, &s] {
        if (b->options.withLevelContent) BuildLevelContent(s, b->refs, *b->levels);
    });

    build.Step("way finding", 1, [b, &s, out] {
        // The caller's refs are filled at the end of this step, not at the end of the build; the
        // two steps after it change no refs. The out pointer must stay valid until then.
        BuildWayFinding(s, b->refs, *b->map, *b->levels);
        b->refs.mapDef = nullptr;  // the map definitions may be the builder's own
        if (out) *out = b->refs;
    });

    // The count-down's big digits and the dialogs' texts first show in play:
    // their glyphs are drawn now, behind the loading screen, not in the
    // black frame of a level's start. Nothing to draw headless.
    build.Step("texts", 3, [&s] {
        Engine* engine = Engine::Instance();
        if (engine && !engine->renderer().headless())
            PrepareTextAtlases(s, static_cast<float>(Application::screenWidth), static_cast<float>(Application::screenHeight));
    });

    // A first run with no quality saved: a few frames of the map drawn behind
    // the loading screen, from where the drive starts, choose the quality.
    build.Step("quality probe", 4, [b, &s] {
        Engine* engine = Engine::Instance();
        if (!engine || engine->renderer().headless() || !Application::display.qualityChosen || !b->camObj) return;
        Renderer& renderer = engine->renderer();
        Transform& view = b->camObj->transform();
        // The probe borrows the main camera, so its place and turn are kept here and put back
        // below; otherwise the camera would stay at the probe's viewpoint.
        const Vector3 keptAt = view.position();
        const Quaternion keptTurn = view.rotation();
        const Vector3 car = b->map->garageParking.position;
        const float yaw = glm::radians(b->map->garageParking.rotation.y);
        // Six units behind the car and 2.5 above it. With a yaw of 0 the offset is (0, 2.5, -6);
        // with 90 degrees it is (-6, 2.5, 0). The yaw was converted to radians because sin and cos
        // expect them.
        view.SetPosition(car - Vector3(std::sin(yaw), 0, std::cos(yaw)) * 6.0f + Vector3(0, 2.5f, 0));
        view.LookAt(car + Vector3(0, 0.8f, 0));
        // The callback times a few frames at the quality the probe asks for; the renderer is told
        // to switch only when the probe returns true.
        if (Application::ProbeMachineQuality(
                [&](int quality, double stopAboveMs) { return renderer.TimeFrames(s, quality, 4, stopAboveMs); }))
            renderer.ApplyQuality(Application::display.quality);
        view.SetPosition(keptAt);
        view.SetRotation(keptTurn);
    });
}

// Runs all planned steps before returning, so the local refs that the way finding step writes to
// are still alive. The returned refs carry no map definitions, since mapDef was cleared before the
// copy.
GamePlaySceneRefs BuildGamePlayScene(Scene& s, const GamePlaySceneOptions& options) {
    GamePlaySceneRefs refs;
    SceneBuild build;
    PlanGamePlayScene(s, build, options, &refs);
    build.RunAll();
    return refs;
}

// ------------------------------------------------------------ registration

namespace {

// Goes from the active scene to the tagged controller object to its GamePlayWork. If a link is
// absent it returns null and sets the error text, so callers can simply return false.
GamePlayWork* ActiveWork(std::string& error) {
    Scene* s = SceneManager::GetActiveScene();
    GameObject* gc = s ? s->FindWithTag(GameManager::kControllerTag) : nullptr;
    GamePlayWork* gp = gc ? gc->GetComponent<GamePlayWork>() : nullptr;
    if (!gp) error = "the gameplay scene is not running";
    return gp;
}

}  // namespace

void RegisterGamePlayScene() {
    // Empty options mean the run's own definitions with level content, and a null out means nobody
    // receives the refs; the script command and values use ActiveWork instead.
    SceneManager::RegisterStaged(SceneName(Scenes::GamePlay),
                                 [](Scene& s, SceneBuild& build) { PlanGamePlayScene(s, build, {}, nullptr); });

    ScriptRunner::RegisterCommand({"teleport", "teleport PATH", {1, 1}, [](ScriptRunner&, const ScriptRunner::Args& args, std::string& error) {
        GamePlayWork* gp = ActiveWork(error);
        if (!gp) return false;
        if (!gp->player) {
            error = "no player car has been spawned";
            return false;
        }
        GameObject* target = SceneManager::GetActiveScene()->FindPath(args[0]);
        if (!target) {
            error = "no object at " + args[0];
            return false;
        }
        GameObject* car = gp->player;
        car->transform().SetPosition(target->transform().position());
        car->transform().SetRotation(target->transform().rotation());
        // The old motion would otherwise carry on from the new place, so both velocities are
        // cleared, and the vehicle controller's own Speed is set to 0 as well.
        if (auto* rb = car->GetComponent<Rigidbody>()) {
            rb->SetVelocity(Vector3(0));
            rb->SetAngularVelocity(Vector3(0));
        }
        if (auto* vc = car->GetComponent<VehicleController>()) vc->Speed = 0;
        // A teleport is no drive: no jump or drift is measured across it.
        if (auto* cs = car->GetComponent<CarScript>()) {
            const Vector3 p = car->transform().position();
            cs->Jump = false;
            cs->JumpVal = 0;
            cs->JumpReward = 0;
            // All three reference points move to the new place, so a distance measured from them
            // next starts at the target and not where the car was before.
            cs->lastPos = cs->DriftPos = cs->DistPos = p;
        }
        return true;
    }});

    ScriptRunner::RegisterValues("Car.", [](const std::string& name, ScriptValue& out, std::string& error) {
        static const char* const kNames[] = {"Car.Speed", "Car.Gear", "Car.X", "Car.Z", "Car.Heading", "Car.Damage"};
        // The name is checked before the scene, so a misspelt value gives its own message even
        // with no car about. The chain of tests at the end relies on this: a name not matched by
        // then can only be Car.Gear or Car.Speed.
        if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames)) {
            error = "unknown value " + name + " (the car offers Car.Speed, Car.Gear, Car.X, Car.Z, Car.Heading and Car.Damage)";
            return false;
        }
        GamePlayWork* gp = ActiveWork(error);
        if (!gp) return false;
        VehicleController* vc = gp->PlayerVehicle();
        if (!vc) {
            error = "no player car has been spawned";
            return false;
        }
        // Where the car is and which way it points (degrees from +Z towards
        // +X, -180..180), so a script can drive by sight as a player does.
        const Transform& t = vc->gameObject()->transform();
        // The heading is atan2(x, z) of this direction: facing +Z gives 0, facing +X gives 90 and
        // facing -X gives -90.
        const Vector3 ahead = t.forward();
        if (name == "Car.X") out = ScriptValue::Float(t.position().x);
        else if (name == "Car.Z") out = ScriptValue::Float(t.position().z);
        else if (name == "Car.Heading") out = ScriptValue::Float(std::atan2(ahead.x, ahead.z) * 180.0 / 3.14159265358979);
        else if (name == "Car.Damage") out = ScriptValue::Float(vc->damage());
        else out = name == "Car.Gear" ? ScriptValue::Int(vc->gear()) : ScriptValue::Float(vc->Speed);
        return true;
    });
}
