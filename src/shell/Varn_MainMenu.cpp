/*
 * Brings the game to a playable state when the menu scene starts, then serves the menu's buttons.
 * Start loads the progress only while GameManager is not yet marked initialised, and InitializeUI
 * follows because ShowProgressNotice reports what the loading found. ResetSaveData loads again
 * without showing a notice itself.
 */
#include "shell/Varn_MainMenu.h"

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

void Varn_MainMenu::Start() {
    // Both are static and outlast a scene change, so leaving a paused level would otherwise bring
    // the pause in here.
    Time::timeScale = 1;
    AudioListener::pause = false;
    if (!GameManager::Instance().Initialized) InitializeGame();
    InitializeUI();
}

void Varn_MainMenu::InitializeGame() {
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    GameManager::Instance().Initialized = true;
}

void Varn_MainMenu::InitializeUI() {
    if (HelpScreen) HelpScreen->SetActive(false);
    if (ExitDialogue) ExitDialogue->SetActive(false);
    ShowProgressNotice();
}

void Varn_MainMenu::ShowProgressNotice() {
    if (!ProgressNotice) return;
    const Varn_SaveLoad::Notice notice = Varn_SaveLoad::TakeNotice();
    std::string text;
    switch (notice.kind) {
        case Varn_SaveLoad::NoticeKind::None: break;
        case Varn_SaveLoad::NoticeKind::Restored: text = ProgressRestoredText; break;
        case Varn_SaveLoad::NoticeKind::Reset: text = ProgressResetText; break;
        case Varn_SaveLoad::NoticeKind::NotSaving: text = ProgressNotSavedText; break;
        case Varn_SaveLoad::NoticeKind::CannotSave: text = ProgressCannotSaveText; break;
    }
    // Only the first {file} and {reason} are filled in; the 6 and 8 are the lengths of those
    // marks.
    if (size_t at = text.find("{file}"); at != std::string::npos) text.replace(at, 6, notice.keptFile);
    if (size_t at = text.find("{reason}"); at != std::string::npos) text.replace(at, 8, notice.reason);
    if (ProgressNoticeText) ProgressNoticeText->text = text;
    // With no notice the text stays empty and the panel is hidden.
    ProgressNotice->SetActive(!text.empty());
}

void Varn_MainMenu::Update() {
    // Escape is the Android back key.
    if (Application::platform() == RuntimePlatform::Android && Input::GetKey(KeyCode::Escape) && ExitDialogue)
        ExitDialogue->SetActive(true);
}

void Varn_MainMenu::PlayBtn() { SceneManager::LoadScene(SceneName(NextScene)); }

void Varn_MainMenu::Exit() { Application::Quit(); }

void Varn_MainMenu::ResetSaveData() {
    // The old record goes before its file is deleted, and a fresh one stands ready before loading,
    // as in InitializeGame.
    SaveData::Instance.reset();
    Varn_SaveLoad::DeleteProgress();
    SaveData::Instance = std::make_unique<SaveData>();
    // Finds no file, says so and saves the new record.
    Varn_SaveLoad::LoadProgress();
}

void Varn_MainMenu::ShowRateUs() {
    if (!RateUsLink.empty()) Application::OpenURL(RateUsLink);
}

void Varn_MainMenu::MoreFunBtn() {
    if (!MoreGamesLink.empty()) Application::OpenURL(MoreGamesLink);
}
