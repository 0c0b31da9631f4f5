#pragma once
// The island behind the menus: the map and its scenery as the drive shows
// them, a sun and a sky, and the player's current car (with its look) at the
// map's menu spot, circled slowly by the scene's main camera (BackdropOrbit;
// a still picture at the low quality).
class GameObject;
class Scene;
struct CarCatalog;
struct LevelDefs;
struct MapDef;

// The car the menus show: the one last chosen when it is owned, else the
// first owned one, else the first of the catalogue.
int MenuCarIndex(const CarCatalog& cars);

// The sky and the camera at once, the island and the car under "Backdrop"
// over the next frames (the menu is up meanwhile); returns the camera's
// object ("Main Camera").
GameObject* BuildMenuBackdrop(Scene& s, const MapDef& map, const LevelDefs& levels, const CarCatalog& cars);
