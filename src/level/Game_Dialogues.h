#pragma once
// The gameplay interface objects the level flow shows and hides.
class GameObject;
class Image;
class Text;

class Game_Dialogues {
public:
    GameObject* LevelComplete = nullptr;
    // The won dialog's double-reward offer: made again with every won dialog.
    GameObject* DoubleReward = nullptr;
    GameObject* FinalComplete = nullptr;
    GameObject* LevelFailed = nullptr;
    GameObject* ReasonObject = nullptr;
    Image* GameOverLogo = nullptr;
    Text* GameOverText = nullptr;
    GameObject* GameExit = nullptr;
    GameObject* PauseMenu = nullptr;
    GameObject* HelpScreen = nullptr;
    GameObject* LoadingScreen = nullptr;
    GameObject* Timer = nullptr;
    Text* Timer_txt = nullptr;
    Text* InstructionText = nullptr;
};
