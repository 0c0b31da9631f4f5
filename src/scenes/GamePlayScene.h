#pragma once
// The "GamePlay" scene: the open map, the player's cars, the level objects
// and the gameplay interface, wired to Varn_GameController and GamePlayWork
// on the object tagged "GameController". Built from the definitions of
// src/content by the map, HUD and level-content builders, which hook onto
// each other through the refs below.
#include <string>
#include <vector>

class GameObject;
class GamePlayWork;
class Scene;
class SceneBuild;
class Text;
class Varn_GameController;
class CarCatalog;
struct LevelDefs;
struct MapDef;

// What the level content hooks itself onto. Valid while the scene lives.
struct GamePlaySceneRefs {
    Scene* scene = nullptr;
    GameObject* controllerObject = nullptr;  // "GameController"
    Varn_GameController* controller = nullptr;
    GamePlayWork* work = nullptr;
    GameObject* canvas = nullptr;
    GameObject* hud = nullptr;
    GameObject* map = nullptr;                // ground and roads
    std::vector<GameObject*> levelObjects;    // "Level_N" at N - 1, hidden; nullptr for an absent level
    std::vector<GameObject*> spawnPoints;     // "Spawn_N" at N - 1; nullptr for an absent level
    std::vector<GameObject*> playerCars;      // "PlayerCar_I" at I, tagged "Player", with CarScript; nullptr for an absent car
    GameObject* levelStartPoints = nullptr;   // parent of the start zones
    GameObject* levelStartScreen = nullptr;
    GameObject* streetLights = nullptr;       // parent of the street lights
    GameObject* ramps = nullptr;
    GameObject* speedCams = nullptr;
    GameObject* otherElements = nullptr;
    GameObject* trafficSpawner = nullptr;     // carries the TrafficSystem
    Text* driftPopup = nullptr;
    Text* jumpPopup = nullptr;
    // What the speed traps and gem pickups show.
    GameObject* speedTrapScreen = nullptr;  // GamePlayWork's screen
    Text* speedTrapReward = nullptr;
    GameObject* tooSlow = nullptr;
    Text* tooSlowTitle = nullptr;
    GameObject* tooSlowIn = nullptr, *tooSlowOut = nullptr;
    GameObject* gemScreen = nullptr;
    // Where the prop being built goes: a level's object while its props are
    // built, else nullptr (the map group of the prop's kind).
    GameObject* propParent = nullptr;
    const MapDef* mapDef = nullptr;  // the map being built
};

struct GamePlaySceneOptions {
    // The definitions to build from: given, else read from a file of the
    // test's own, else the run's own from assets/.
    const LevelDefs* levels = nullptr;
    const CarCatalog* cars = nullptr;
    const MapDef* map = nullptr;
    std::string levelsPath, carsPath, mapPath;
    bool withLevelContent = true;
};

// Builds the scene into s and returns its refs.
GamePlaySceneRefs BuildGamePlayScene(Scene& s, const GamePlaySceneOptions& options = {});
// The same build as steps for a background load: the map, the scenery, the
// level objects, each car, the controllers and interface, the map's
// furniture, the level content, the way finding. *out (if given) gets the
// refs after the last step.
void PlanGamePlayScene(Scene& s, SceneBuild& build, const GamePlaySceneOptions& options, GamePlaySceneRefs* out);

// Registers "GamePlay", and the script command `teleport PATH` and the
// value `Car.Speed`.
void RegisterGamePlayScene();
