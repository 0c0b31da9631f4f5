/*
 * Hides the offer panel at start and after the video, and passes video requests to Varn_AdsManager
 * with the panel's SequenceID.
 */
#include "shell/Varn_OfferWall.h"

#include "shell/Varn_AdsManager.h"

void Varn_OfferWall::Start() {
    if (OfferWall) OfferWall->SetActive(false);
}

void Varn_OfferWall::ShowRewardedVideo() { Varn_AdsManager::ShowRewardedVideo(SequenceID, "Rewarded Video"); }

void Varn_OfferWall::RewardedVideoCompleted() {
    if (OfferWall) OfferWall->SetActive(false);
}
