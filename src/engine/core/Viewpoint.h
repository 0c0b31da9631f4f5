#pragma once
// Where the player sees and hears the world from: the main camera's object.
// The cameras answer it once one exists; the audio mixer takes its listener
// from it without knowing cameras.
class GameObject;

namespace Viewpoint {
void SetFinder(GameObject* (*find)());
// nullptr while no finder is set or it finds no camera.
GameObject* Main();
}  // namespace Viewpoint
