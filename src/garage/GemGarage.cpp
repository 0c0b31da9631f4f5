/*
 * Offers two rewarded videos in the garage and pays when the ad service reports one watched. The
 * button methods set Gem or RWBtnBool to say what is being earned, and m_started to claim the
 * video. RewardedVideoCompleted takes the claim back before paying, while Update and OnDisable
 * drop it when the video ends unpaid or the screen goes away.
 */
#include "garage/GemGarage.h"

#include "engine/core/GameObject.h"
#include "garage/Varn_PlayerSelection.h"
#include "platform/AdService.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

void GemGarage::OnEnable() {
    m_listener = AdService::Instance().RewardedVideoWatched.AddListener([this] { RewardedVideoCompleted(); });
}

void GemGarage::OnDisable() {
    if (AdService::Exists()) AdService::Instance().RewardedVideoWatched.RemoveListener(m_listener);
    m_listener = 0;
    m_started = false;
}

void GemGarage::Update() {
    // A watched video's notification arrives before this frame's updates; a
    // video that ended without one was closed early and pays nothing, now or
    // when some other screen's video completes.
    if (m_started && !AdService::Instance().playing()) m_started = false;
}

void GemGarage::RWBtnGems() {
    AdService& ads = AdService::Instance();
    RWBtnBool = false;
    // The playing() test keeps this screen from claiming a video that is already running for
    // someone else.
    if (ads.IsRewardedVideoReady(kPlacement) && !ads.playing()) {
        Gem = true;
        m_started = true;
        ads.PlayRewardedVideo(kPlacement);
    } else {
        Gem = false;
        m_started = false;
        ads.PreloadRewardedVideo(kPlacement);
    }
}

void GemGarage::RWBtnCar() {
    AdService& ads = AdService::Instance();
    Gem = false;
    if (ads.IsRewardedVideoReady(kPlacement) && !ads.playing()) {
        RWBtnBool = true;
        m_started = true;
        ads.PlayRewardedVideo(kPlacement);
    } else {
        RWBtnBool = false;
        m_started = false;
        ads.PreloadRewardedVideo(kPlacement);
    }
}

void GemGarage::RewardedVideoCompleted() {
    // Only the video this screen started pays, and only once.
    if (!m_started) return;
    m_started = false;
    SaveData& save = *SaveData::Instance;
    if (Gem) {
        save.AddGems(VideoGems);
        Varn_SaveLoad::SaveProgress();
        if (GemScreen) GemScreen->SetActive(true);
        // The garage, workshop and store each have their own currency labels, so all of them are
        // rewritten.
        if (PS) {
            PS->UpdateCurrencyMain();
            PS->UpdateCurrencyCustom();
            PS->UpdateStoreCurrency();
            PS->UpdateStoreGemsCurrency();
        }
        AdService::Instance().PreloadRewardedVideo(kPlacement);
        StartSequence(GemEnd());
    } else if (RWBtnBool && PS && !PS->Players.empty()) {
        const auto i = static_cast<size_t>(PS->current);
        PlayerAttributes& car = PS->Players[i];
        // A car with RWCount 3 goes to 2, 1, then 0, and the last step sets its CarsLock entry,
        // where true means owned. The test above zero keeps a finished count from going negative.
        if (car.RWCount > 0) {
            car.RWCount -= 1;
            if (car.RWCount == 0) {
                save.CarsLock[i] = true;
                Varn_SaveLoad::SaveProgress();
            }
        }
        // Redraws the remaining count, or the owned state after the last step.
        PS->GetPlayerInfo();
    }
}

Sequence GemGarage::GemEnd() {
    co_await Wait(1.0);
    if (GemScreen) GemScreen->SetActive(false);
}
