/*
 * Plays a rewarded video for one of three buttons and pays the matching reward when the ad service
 * reports it watched. Request notes the choice and m_started before playing;
 * RewardedVideoCompleted uses both up, then saves, refreshes the currency display and preloads the
 * next video. The listener lives from OnEnable to OnDisable, with m_subscribed keeping it single.
 */
#include "gameplay/RwWork.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "gameplay/CashCollector.h"
#include "gameplay/PauseWork.h"
#include "platform/AdService.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

void RwWork::OnEnable() {
    if (m_subscribed) return;
    m_listener = AdService::Instance().RewardedVideoWatched.AddListener([this] { RewardedVideoCompleted(); });
    m_subscribed = true;
}

void RwWork::OnDisable() {
    if (!m_subscribed) return;
    // Exists is asked first so that Instance is not called once the service is gone.
    if (AdService::Exists()) AdService::Instance().RewardedVideoWatched.RemoveListener(m_listener);
    m_subscribed = false;
}

void RwWork::Request(bool gem, bool reward, bool coins) {
    AdService& ads = AdService::Instance();
    if (!ads.IsRewardedVideoReady(kPlacement)) {
        // With no video ready the old choice is dropped and a load begins, so the player has to
        // press again.
        Gem = Reward = Coins = false;
        m_started = false;
        ads.PreloadRewardedVideo(kPlacement);
        return;
    }
    Gem = gem;
    Reward = reward;
    Coins = coins;
    m_started = true;
    ads.PlayRewardedVideo(kPlacement);
}

void RwWork::RWBtnGem() { Request(true, false, false); }
void RwWork::RWBtnReward() { Request(false, true, false); }
void RwWork::RWBtnCoins() { Request(false, false, true); }

void RwWork::RewardedVideoCompleted() {
    // Only a video this screen started pays, and only once.
    const bool ours = m_started;
    m_started = false;
    if (ours && Gem) {
        if (SaveData::Instance) SaveData::Instance->AddGems(VideoGems);
        if (GemScreen) {
            GemScreen->SetActive(true);
            StartSequence(EndGem());
        }
    } else if (ours && Reward && (!RewardBtn || RewardBtn->activeSelf())) {
        // The bonus is the reward as won; the counters only show it.
        GameManager& gm = GameManager::Instance();
        // Read before LevelReward is doubled. A reward of 600 pays 600 more and leaves 1200; the
        // doubling runs in 64 bits and stops at INT32_MAX.
        const int32_t bonus = gm.LevelReward;
        if (SaveData::Instance) SaveData::Instance->AddCoins(bonus);
        gm.LevelReward = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(bonus) * 2, INT32_MAX));
        if (RewardBtn) RewardBtn->SetActive(false);
        if (CC) CC->DoubleReward();
        if (CC1) CC1->DoubleReward();
    } else if (ours && Coins) {
        if (SaveData::Instance) SaveData::Instance->AddCoins(VideoCoins);
    }
    // From here on the steps run for any completion, including one that paid nothing.
    Gem = Reward = Coins = false;
    Varn_SaveLoad::SaveProgress();
    if (PW) PW->UpdateCurrency();
    AdService::Instance().PreloadRewardedVideo(kPlacement);
}

Sequence RwWork::EndGem() {
    co_await Wait(1.0);
    if (GemScreen) GemScreen->SetActive(false);
}
