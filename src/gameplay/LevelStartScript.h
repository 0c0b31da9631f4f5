#pragma once
// A level start zone on the open map. Driving in shows the level start
// screen and records which level the Start button would begin; driving out
// hides the screen and, 5 s later, drops the level-kind flags again, but
// only while they are still this zone's: a zone entered since (this one
// again, or another) owns them, and the level started from it keeps them.
#include <string>

#include "engine/core/Component.h"

class Text;

class LevelStartScript : public Component {
public:
    // The first zone that woke; later zones do not replace it.
    static LevelStartScript* Instance;

    GameObject* LevelStartScreen = nullptr;
    std::string header;       // sprite on child 0 of child 0 of the screen
    std::string reward;       // sprite on child 1
    std::string description;  // sprite on child 3
    int Level = 1;
    int Reward = 0;
    bool DriftLevel = false;
    float LevelDrift = 0;
    bool Stuntlevel = false;
    bool TimeTrial = false;
    // The start screen's line of the level's gold time and the player's best.
    Text* RecordText = nullptr;
    float GoldTime = 0;  // s; 0: the level has no medals

    // What the trigger hooks do for an object of the given tag.
    void Entered(GameObject* other);
    void Left(GameObject* other);
    void ShowRecord();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Sequence BoolFalse();
    SequenceHandle m_clear{};
    bool m_clearPending = false;
};
