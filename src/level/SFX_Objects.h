#pragma once
// The level flow's sounds: background music objects, the outcome clips and
// the countdown warning object.
#include <memory>
#include <vector>

class AudioClip;
class GameObject;

class SFX_Objects {
public:
    std::vector<GameObject*> BGMusicLoops;
    std::shared_ptr<AudioClip> LevelCompleteSFX;
    std::shared_ptr<AudioClip> LevelFailedSFX;
    GameObject* CountDown = nullptr;
};
