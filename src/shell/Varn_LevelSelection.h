#pragma once
// The level selection screen: numbered level buttons ordered by their names,
// playable up to the highest unlocked level, and a loading screen whose bar
// follows the load of the gameplay scene.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "progress/Scenes.h"

class AsyncOperation;
class AudioSource;
class Button;
class Image;

class Varn_LevelSelection : public Component {
public:
    Scenes PreviousScene = Scenes::PlayerSelection;
    Scenes NextScene = Scenes::GamePlay;
    bool Locked = true;
    int PlayableLevels = 6;
    GameObject* LoadingScreen = nullptr;
    GameObject* LevelsPanel = nullptr;
    Image* FillBar = nullptr;
    AudioSource* ButtonClick = nullptr;
    bool LoadingSequence = false;
    std::vector<Button*> LevelButtons;
    std::shared_ptr<AsyncOperation> async;

    void PlayLevel(int level);
    void BackBtn();

protected:
    void Start() override;
    void Update() override;

private:
    void CacheButtons();
    void LevelsInit();
    Sequence LevelStart();
};
