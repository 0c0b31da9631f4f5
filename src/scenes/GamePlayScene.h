#pragma once
// The "GamePlay" scene: the open map, the player's cars, the level objects
// and the gameplay interface, wired to Varn_GameController and GamePlayWork
// on the object tagged "GameController". Levels and cars come from
// assets/levels.json and assets/cars.json; the level content (start zones,
// routes, opponents) is added by BuildLevelContent through the refs below.
#include <string>
#include <vector>

class GameObject;
class GamePlayWork;
class Scene;
class Text;
class Varn_GameController;
struct CarsConfig;
struct LevelsConfig;

// What the level content hooks itself onto. Valid while the scene lives;
// `levels` and `cars` only during the build.
struct GamePlaySceneRefs {
    Scene* scene = nullptr;
    GameObject* controllerObject = nullptr;  // "GameController"
    Varn_GameController* controller = nullptr;
    GamePlayWork* work = nullptr;
    GameObject* canvas = nullptr;
    GameObject* hud = nullptr;
    GameObject* map = nullptr;                // ground and roads
    std::vector<GameObject*> levelObjects;    // "Level_N" at N - 1, hidden
    std::vector<GameObject*> spawnPoints;     // "Spawn_N" at N - 1
    std::vector<GameObject*> playerCars;      // "PlayerCar_I", tagged "Player", with CarScript
    GameObject* levelStartPoints = nullptr;   // parent of the start zones
    GameObject* levelStartScreen = nullptr;
    GameObject* streetLights = nullptr;       // parent of the street lights
    GameObject* ramps = nullptr;
    GameObject* speedCams = nullptr;
    GameObject* otherElements = nullptr;
    GameObject* trafficSpawner = nullptr;     // carries the TrafficSystem
    Text* driftPopup = nullptr;
    Text* jumpPopup = nullptr;
    const LevelsConfig* levels = nullptr;
    const CarsConfig* cars = nullptr;
};

struct GamePlaySceneOptions {
    std::string levelsPath;  // empty: assets/levels.json
    std::string carsPath;    // empty: assets/cars.json
    bool withLevelContent = true;
};

// Builds the scene into s and returns its refs.
GamePlaySceneRefs BuildGamePlayScene(Scene& s, const GamePlaySceneOptions& options = {});

// Registers "GamePlay", and the script command `teleport PATH` and the
// value `Car.Speed`.
void RegisterGamePlayScene();
