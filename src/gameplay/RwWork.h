#pragma once
// The gameplay scene's rewarded-video buttons: a gem, the double level
// reward or the coin video's coins, each paid when the video is watched to
// the end. A reward is paid once, for the video this screen started: the
// choice is forgotten once paid, so a later video (another screen's, say)
// pays nothing here. The double reward doubles one win once: its button
// goes with its video and comes back with the next won dialog.
#include <cstdint>

#include "engine/core/Component.h"

class CashCollector;
class PauseWork;

class RwWork : public Component {
public:
    bool Gem = false;
    bool Reward = false;
    bool Coins = false;
    PauseWork* PW = nullptr;
    CashCollector* CC = nullptr;
    CashCollector* CC1 = nullptr;
    GameObject* GemScreen = nullptr;
    GameObject* RewardBtn = nullptr;  // the won dialog's double-reward button
    int32_t VideoCoins = 1000;        // what the coin video pays (assets/shell.json)
    int32_t VideoGems = 1;            // what the gem video pays

    static constexpr int kPlacement = 3;

    void RWBtnGem();
    void RWBtnReward();
    void RWBtnCoins();
    void RewardedVideoCompleted();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Request(bool gem, bool reward, bool coins);
    Sequence EndGem();
    int m_listener = 0;
    bool m_subscribed = false;
    bool m_started = false;  // a video of ours is playing
};
