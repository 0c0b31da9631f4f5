#pragma once
// The rewarded-video service, one per process. This is our substitute for an
// ad mediation SDK: a preload becomes ready after a simulated load, a video
// plays as a full-screen overlay in the active scene for a set time, and a
// video watched to the end raises RewardedVideoWatched once. Notifications
// are queued and delivered at the start of a frame, never inside the caller's
// own handler, because the subscribers change the UI and save progress.
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "engine/core/Event.h"

class GameObject;
class Text;

struct AdSettings {
    float loadSeconds = 1.0f;   // simulated load of a preload, real time
    float videoSeconds = 5.0f;  // how long a video plays before it counts as watched
    float failureRate = 0.0f;   // share of loads that find no video, 0..1
    uint32_t seed = 1;          // failures are drawn from this seed, so runs repeat
    bool available = true;      // false: no video ever loads
    bool readyAtOnce = false;   // every placement is loaded without waiting
};

// The overlay's words. The game gives them in the player's language (this
// layer reads no string table); `countdown` shows the seconds left where it
// says "{seconds}".
struct AdTexts {
    std::string title = "Rewarded video";
    std::string countdown = "{seconds}";
    std::string close = "X";
};

class AdService {
public:
    // The service, created on first use; it then exists for the whole run.
    static AdService& Instance();
    static bool Exists();
    // Drops the service (tests of callers that find none).
    static void Shutdown();

    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    void StartAds(bool userConsent);
    void PreloadRewardedVideo(int placement);
    bool IsRewardedVideoReady(int placement) const;
    void PlayRewardedVideo(int placement);

    // Raised once per video watched to the end, at the start of a frame.
    Event<> RewardedVideoWatched;

    // Settings (assets, tests, scripts). Changing them drops loads in flight
    // and restarts the failure draws from the seed.
    void Configure(const AdSettings& settings);
    const AdSettings& settings() const { return m_settings; }
    // "ad ready": every placement ready now, no failures.
    void SetReadyAtOnce();
    // "ad unavailable": nothing loads, loaded videos are gone.
    void SetUnavailable();

    // Where the overlay's words come from: asked each time a video starts,
    // so a language chosen meanwhile shows. Unset: the English above.
    void SetTexts(std::function<AdTexts()> source) { m_textSource = std::move(source); }

    // The playing video: finish it as watched, or close it early (the overlay's
    // close button). Both return false when no video plays.
    bool FinishVideo();
    bool CloseVideo();

    bool started() const { return m_started; }
    bool userConsent() const { return m_consent; }
    int startCount() const { return m_startCount; }
    bool playing() const { return m_playing; }
    int playingPlacement() const { return m_playingPlacement; }
    float playedSeconds() const { return m_played; }
    bool IsLoading(int placement) const;

    // Frame boundary: advances loads and the video, delivers notifications.
    void Tick(float unscaledDt);

    // The overlay's object is going away (its scene unloads, say).
    void OverlayDestroyed(GameObject* overlay);

    static constexpr const char* kOverlayName = "AdVideo";

    ~AdService();

private:
    AdService();

    enum class LoadState { Loading, Ready };
    struct Placement {
        LoadState state = LoadState::Loading;
        float remaining = 0;
    };

    bool DrawFailure();
    void ShowOverlay();
    void HideOverlay();
    void EndVideo(bool watched);
    std::string CountdownText() const;

    AdSettings m_settings;
    std::mt19937 m_rng;
    std::map<int, Placement> m_placements;
    bool m_started = false;
    bool m_consent = false;
    int m_startCount = 0;
    bool m_playing = false;
    int m_playingPlacement = 0;
    float m_played = 0;
    int m_pendingWatched = 0;
    GameObject* m_overlay = nullptr;
    Text* m_countdown = nullptr;
    std::function<AdTexts()> m_textSource;
    AdTexts m_texts;  // those of the video on show
    int m_hook = 0;
};
