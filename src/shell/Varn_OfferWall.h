#pragma once
// A panel that offers a rewarded video and closes when it has been watched.
// It grants nothing itself; the scene opens it and connects
// RewardedVideoCompleted to the ad service's notification.
#include "engine/core/Component.h"

class Varn_OfferWall : public Component {
public:
    GameObject* OfferWall = nullptr;
    int SequenceID = 0;

    void ShowRewardedVideo();
    void RewardedVideoCompleted();

protected:
    void Start() override;
};
