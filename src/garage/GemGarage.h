#pragma once
// The garage's rewarded-video offers: one gem, or one step towards unlocking
// the car on show. A reward is paid once, for the video this screen started:
// a completion that arrives later, or for a video another screen started,
// pays nothing.
#include <cstdint>

#include "engine/core/Component.h"

class Varn_PlayerSelection;

class GemGarage : public Component {
public:
    GameObject* GemScreen = nullptr;
    Varn_PlayerSelection* PS = nullptr;
    bool Gem = false;
    bool RWBtnBool = false;
    int32_t VideoGems = 1;  // what the free-gem video pays

    static constexpr int kPlacement = 3;

    void RWBtnGems();
    void RWBtnCar();
    void RewardedVideoCompleted();
    Sequence GemEnd();

    // Whether a video this screen started is playing or being waited for.
    bool awaitingVideo() const { return m_started; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool m_started = false;
    int m_listener = 0;
};
