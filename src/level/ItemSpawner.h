#pragma once
// One placement made when the scene starts with this level current: Item
// takes the world pose of SpawnPoint.
class GameObject;

class ItemSpawner {
public:
    GameObject* Item = nullptr;
    GameObject* SpawnPoint = nullptr;
};
