#pragma once
// The gameplay scene's rewarded-video buttons: a gem, the double level
// reward or 1000 coins, each paid when the video is watched to the end. A
// reward is paid once, for the video this screen started: the choice is
// forgotten once paid, so a later video (another screen's, say) pays
// nothing here.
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

    static constexpr int kPlacement = 3;
    static constexpr int kCoins = 1000;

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
