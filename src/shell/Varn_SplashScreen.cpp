/*
 * Start clears any stopped time and paused audio, starts the ads with the stored consent, prepares
 * the progress, then leaves a sequence to wait and load NextScene.
 */
#include "shell/Varn_SplashScreen.h"

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "platform/AdService.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Records.h"
#include "progress/Varn_SaveLoad.h"
#include "shell/ConsentScript.h"

void Varn_SplashScreen::Start() {
    Time::timeScale = 1;
    AudioListener::pause = false;
    // The answer the player gave on the consent screen, not a blanket yes.
    AdService::Instance().StartAds(ConsentScript::StoredConsent());
    // Initialized outlives this scene, so a later visit keeps the progress in memory; loading
    // again would replace SaveData::Instance.
    if (!GameManager::Instance().Initialized) InitializeGame();
    StartSequence(StartGame());
}

void Varn_SplashScreen::InitializeGame() {
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    Records::Instance().Load();
    GameManager::Instance().Initialized = true;
}

Sequence Varn_SplashScreen::StartGame() {
    co_await Wait(WaitTime);
    SceneManager::LoadScene(SceneName(NextScene));
}
