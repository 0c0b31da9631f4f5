#pragma once
// The garage scene "PlayerSelection": a lit showroom with the catalogue's
// cars on a turntable under a free-orbit camera, and the garage's screens
// (main panel, customise menu, upgrades, store, gem offer, mode panel,
// loading screen), wired to Varn_PlayerSelection, UpgradeWork, GemGarage and
// StoreWork on the object "PlayerSelection".
#include "scenes/ShellConfig.h"

class CarCatalog;
class GemGarage;
class Scene;
class StoreWork;
class UpgradeWork;
class Varn_PlayerSelection;

struct GarageSceneRefs {
    Varn_PlayerSelection* selection = nullptr;
    UpgradeWork* upgrades = nullptr;
    GemGarage* offers = nullptr;
    StoreWork* store = nullptr;
    GameObject* customizeScreen = nullptr;  // the customisation menu
    GameObject* customizePanel = nullptr;   // its empty container for the workshops' buttons
    GameObject* canvas = nullptr;
    GameObject* turntable = nullptr;
};

GarageSceneRefs BuildGarageScene(Scene& s, const GarageConfig& config, const CarCatalog& cars);

// Registers "PlayerSelection" with the run's settings and catalogue.
void RegisterGarageScene();
