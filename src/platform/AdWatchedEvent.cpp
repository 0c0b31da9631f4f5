#include "platform/AdWatchedEvent.h"

#include "platform/AdService.h"

void AdWatchedEvent::OnEnable() {
    m_service = &AdService::Instance();
    m_listener = m_service->RewardedVideoWatched.AddListener([this] { onWatched.Invoke(); });
}

void AdWatchedEvent::OnDisable() {
    // The service may be gone already at the end of a run.
    if (m_listener && AdService::Exists() && &AdService::Instance() == m_service)
        m_service->RewardedVideoWatched.RemoveListener(m_listener);
    m_service = nullptr;
    m_listener = 0;
}
