#pragma once
// A row of instruction messages shown one after another; acknowledging the
// last one completes one objective of the level the tutorial sits in.
#include <vector>

#include "engine/core/Component.h"

class GameTutorial : public Component {
public:
    std::vector<GameObject*> Instruction;
    GameObject* MsgPanel = nullptr;
    bool nextMsg = false;  // a message is on screen, waiting to be acknowledged
    int x = 0;             // the message expected next, 1-based

    static constexpr float kNextMessageDelay = 3.0f;

    // Called by the scene's events with the number of the message acknowledged.
    void ShowInstruction(int count);

protected:
    void Start() override;

private:
    Sequence ShowNextMsg(int count);
    void Show(GameObject* o, bool visible);
};
