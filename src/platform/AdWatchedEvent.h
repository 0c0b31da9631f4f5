#pragma once
// A scene event raised by the ad service's RewardedVideoWatched while its
// object is active: how a scene connects a handler (the offer wall's
// RewardedVideoCompleted, say) to the notification without code of its own.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class AdService;

class AdWatchedEvent : public Component {
public:
    Event<> onWatched;

    void OnEnable() override;
    void OnDisable() override;

private:
    AdService* m_service = nullptr;  // the one we subscribed to
    int m_listener = 0;
};
