#pragma once
// What an outcome dialog tells the player, filled as it comes up: the coins
// the run paid (counted up from 0), the time left or taken, the run's best
// drift and best jump, and the balances. It only reads: nothing is paid here.
#include <string>

#include "engine/core/Component.h"

class GamePlayWork;
class Text;

class OutcomeSummary : public Component {
public:
    GamePlayWork* GP = nullptr;
    Text* Earned = nullptr;
    Text* TimeText = nullptr;
    Text* Bests = nullptr;
    Text* Balances = nullptr;
    Text* Record = nullptr;  // "New record!", the medal won, a gold's gems
    GameObject* RaceGhost = nullptr;  // shown when the run was kept as the level's new ghost
    // Captions in the player's language, set by the dialog's builder.
    std::string EarnedLabel, TimeLeftLabel, TimeTakenLabel, BestDriftLabel, BestJumpLabel, CoinsLabel, GemsLabel;
    float CountUpSeconds = 1.0f;  // real time: the game stands still behind the dialog

    int earned() const { return m_target; }
    int shownEarned() const { return m_shown; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void ShowEarned(int amount);
    int m_target = 0, m_shown = -1;
    float m_clock = 0;
};
