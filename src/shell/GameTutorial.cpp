/*
 * Steps the player through a row of messages. Start shows the first, ShowInstruction hides the one
 * acknowledged, and ShowNextMsg waits, then shows the next or reports the task complete after the
 * last. nextMsg and x gate every step, so an acknowledgement counts only for the message now on
 * screen.
 */
#include "shell/GameTutorial.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "progress/GameManager.h"

void GameTutorial::Show(GameObject* o, bool visible) {
    if (o) o->SetActive(visible);
}

void GameTutorial::Start() {
    if (Instruction.empty()) {
        Log::Error("GameTutorial: \"" + gameObject()->name + "\" has no instruction messages; the tutorial does not run");
        return;
    }
    Show(MsgPanel, true);
    Show(Instruction[0], true);
    nextMsg = true;
    x = x + 1;
}

void GameTutorial::ShowInstruction(int count) {
    // Out of order, or while a message fades out: ignored.
    if (!nextMsg || x != count) return;
    if (count < 1 || count > static_cast<int>(Instruction.size())) return;
    x = count + 1;
    Time::timeScale = 1;
    Show(MsgPanel, false);
    Show(Instruction[static_cast<size_t>(count - 1)], false);
    nextMsg = false;
    StartSequence(ShowNextMsg(count));
}

Sequence GameTutorial::ShowNextMsg(int count) {
    co_await Wait(kNextMessageDelay);
    if (count == static_cast<int>(Instruction.size())) {
        GameManager::Instance().TaskComplete();
    } else {
        Show(MsgPanel, true);
        // count is 1-based, so it is also the index of the following message: after message 1,
        // Instruction[1] appears.
        Show(Instruction[static_cast<size_t>(count)], true);
        nextMsg = true;
    }
}
