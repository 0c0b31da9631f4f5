#pragma once
// What the shared game state needs of the gameplay scene's level controller.
// The controller (on the object tagged "GameController") implements it, so
// the progress layer does not depend on the level layer.
class ILevelController {
public:
    virtual ~ILevelController() = default;
    virtual void OnLevelCheck(int reasonIndex) = 0;
    virtual void SetTimerPaused(bool paused) = 0;
};
