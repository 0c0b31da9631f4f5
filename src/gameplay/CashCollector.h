#pragma once
// A coin count-up on a result panel. Display-only (LocalUpdate clear) it
// counts from 0 to the level's reward. With LocalUpdate it shows the coin
// balance counting up by the reward. Neither pays: the level controller
// pays the win and the double-reward video its bonus, before the counters
// show them, so a panel shown again pays nothing.
#include <cstdint>

#include "engine/core/Component.h"

class Text;

class CashCollector : public Component {
public:
    int32_t EndAmount = 0;
    Text* Cash = nullptr;
    float Delay = 0.01f;  // real seconds between two steps
    int32_t Step = 5;
    bool LocalUpdate = false;
    Text* coins = nullptr;
    Text* gems = nullptr;
    int32_t cache = 0;
    int32_t cacheEndAmount = 0;

    void CollectCash();
    void DoubleReward();
    bool counting() const { return m_counting; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence Collect();
    void StartCount();
    void ShowBalances();
    bool m_counting = false;
    SequenceHandle m_count{};
};
