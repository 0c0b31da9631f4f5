#pragma once
// The objects of the "GamePlay" scene that its builders hook onto each other
// through: the world's builders fill in the map, props and way finding; the
// HUD and the level content read what those made.
#include <vector>

class GameObject;
class GamePlayWork;
class Scene;
class Text;
class Varn_GameController;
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
    Text* levelStartRecord = nullptr;  // the gold time and the best on the start screen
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
