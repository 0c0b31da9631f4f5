#pragma once
// The main menu: play, help, the exit dialog and the progress reset. The help
// and exit panels are shown and closed by their own buttons in the scene; the
// menu only hides them at start and opens the exit dialog on the back key.
#include <string>

#include "engine/core/Component.h"
#include "progress/Scenes.h"

class Text;

class Varn_MainMenu : public Component {
public:
    Scenes NextScene = Scenes::PlayerSelection;
    GameObject* HelpScreen = nullptr;
    GameObject* ExitDialogue = nullptr;
    // Shown once when the progress was restored, reset or is not saved.
    GameObject* ProgressNotice = nullptr;
    Text* ProgressNoticeText = nullptr;
    std::string ProgressRestoredText, ProgressResetText, ProgressNotSavedText;  // "{file}": the kept copy
    std::string ProgressCannotSaveText;  // "{file}": the file left alone, "{reason}": why
    // Store and studio pages; empty when the game has none to open.
    std::string RateUsLink;
    std::string MoreGamesLink;

    void PlayBtn();
    void Exit();
    void ResetSaveData();
    void ShowRateUs();
    void MoreFunBtn();

protected:
    void Start() override;
    void Update() override;

private:
    void InitializeGame();
    void InitializeUI();
    void ShowProgressNotice();
};
