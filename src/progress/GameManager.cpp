/*
 * Keeps the state shared between scenes and passes level events on to the level controller. Each
 * report looks the controller up again in the active scene, so no pointer outlives a scene change.
 * When the lookup fails, the reason is logged and the shared state stays as it was.
 */
#include "progress/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "progress/ILevelController.h"

GameManager& GameManager::Instance() {
    static GameManager instance;
    return instance;
}

// Assigns over the existing object, so references obtained from Instance() earlier remain valid.
void GameManager::ResetForTesting() { Instance() = GameManager(); }

ILevelController* GameManager::FindController(const char* operation) {
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene) {
        Log::Error(std::string("GameManager.") + operation + ": no scene is loaded, so there is no level controller");
        return nullptr;
    }
    GameObject* holder = scene->FindWithTag(kControllerTag);
    if (!holder) {
        Log::Error(std::string("GameManager.") + operation + ": scene \"" + scene->name() +
                   "\" has no active object tagged \"" + kControllerTag + "\"");
        return nullptr;
    }
    auto* controller = holder->GetComponent<ILevelController>();
    if (!controller)
        Log::Error(std::string("GameManager.") + operation + ": object \"" + holder->name + "\" tagged \"" +
                   kControllerTag + "\" has no level controller");
    return controller;
}

void GameManager::TaskComplete() {
    ILevelController* controller = FindController("TaskComplete");
    if (!controller) return;
    // The count stops at 0. It is lowered before the controller is called, so the controller sees
    // the new number.
    if (Objectives >= 1) --Objectives;
    controller->OnLevelCheck(0);
}

void GameManager::GameLoose(int reasonIndex) {
    ILevelController* controller = FindController("GameLoose");
    if (!controller) return;
    if (GameStatus != kLoose) {
        // Set before the call, so a further GameLoose made from inside OnLevelCheck takes the
        // warning branch. Just the first reason is reported.
        GameStatus = kLoose;
        controller->OnLevelCheck(reasonIndex);
    } else {
        Log::Warning("Game loose being called multiple times !");
    }
}

void GameManager::PauseTimer() {
    if (ILevelController* controller = FindController("PauseTimer")) controller->SetTimerPaused(true);
}

void GameManager::ResumeTimer() {
    if (ILevelController* controller = FindController("ResumeTimer")) controller->SetTimerPaused(false);
}
