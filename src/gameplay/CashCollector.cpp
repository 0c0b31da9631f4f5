/*
 * Runs the coin count-up of a result panel. Enabling it takes the reward from GameManager, picks a
 * start and an end value and starts a sequence that raises the shown number by Step until the end
 * is reached. DoubleReward restarts the count once the reward has been doubled. Both go through
 * StartCount, which stops a running count before starting another, and SaveData is only read here.
 */
#include "gameplay/CashCollector.h"

#include <algorithm>
#include <string>

#include "engine/ui/UI.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"

namespace {
void SetText(Text* t, int64_t v) {
    if (t) t->text = std::to_string(v);
}
int32_t Balance() { return SaveData::Instance ? SaveData::Instance->Coins : 0; }
int32_t Clamped(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

void CashCollector::OnEnable() {
    EndAmount = GameManager::Instance().LevelReward;
    if (LocalUpdate) {
        // The reward is in the balance already: count up to the balance.
        cacheEndAmount = Balance();
        SetText(Cash, Clamped(static_cast<int64_t>(cacheEndAmount) - EndAmount));
    } else {
        cacheEndAmount = EndAmount;
    }
    CollectCash();
    ShowBalances();
}

// Clearing the flag lets the next enable start a count without stopping the old handle.
void CashCollector::OnDisable() { m_counting = false; }

void CashCollector::CollectCash() {
    cache = LocalUpdate ? Clamped(static_cast<int64_t>(cacheEndAmount) - EndAmount) : 0;
    StartCount();
}

void CashCollector::StartCount() {
    // One count at a time: a bonus arriving mid-count takes over from it.
    if (m_counting) StopSequence(m_count);
    m_counting = true;
    m_count = StartSequence(Collect());
}

void CashCollector::DoubleReward() {
    EndAmount = GameManager::Instance().LevelReward;
    if (LocalUpdate) {
        // The bonus (the reward before doubling) is in the balance already.
        cacheEndAmount = Balance();
        // EndAmount is the doubled reward, so half of it is the bonus: with a balance of 1200 and
        // a doubled reward of 400, the count runs from 1000 to 1200.
        const int32_t before = Clamped(static_cast<int64_t>(cacheEndAmount) - EndAmount / 2);
        SetText(Cash, before);
        cache = before;
        StartCount();
    } else {
        cacheEndAmount = EndAmount;
        CollectCash();
    }
    ShowBalances();
}

Sequence CashCollector::Collect() {
    while (cache < cacheEndAmount) {
        cache = Clamped(static_cast<int64_t>(cache) + Step);
        SetText(Cash, cache);
        co_await WaitRealtime(Delay);
    }
    m_counting = false;
}

void CashCollector::ShowBalances() {
    SetText(coins, Balance());
    SetText(gems, SaveData::Instance ? SaveData::Instance->Gems : 0);
}
