#include "platform/AdWatchedEvent.h"

#include "platform/AdService.h"

void AdWatchedEvent::OnEnable() {
    m_listener = AdService::Instance().RewardedVideoWatched.AddListener([this] { onWatched.Invoke(); });
}

void AdWatchedEvent::OnDisable() {
    // The service may be gone already at the end of a run.
    if (m_listener && AdService::Exists()) AdService::Instance().RewardedVideoWatched.RemoveListener(m_listener);
    m_listener = 0;
}
