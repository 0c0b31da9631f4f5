/*
 * Simulates rewarded videos: a placement is preloaded, turns ready after a set time, plays under
 * an overlay and ends either watched or closed early. Time enters through Tick, which the
 * constructor hooks to the frame start; it counts down loads, advances the video, rebuilds an
 * overlay lost with its scene and lastly raises the queued notifications. Finishing a video just
 * adds to that queue, so subscribers are called from Tick and not from the caller's handler. The
 * overlay belongs to the active scene, and the service's pointers to it are cleared when it goes.
 */
#include "platform/AdService.h"

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"

namespace {
std::unique_ptr<AdService>& Slot() {
    static std::unique_ptr<AdService> service;
    return service;
}

// Frame times summed in float fall a hair short of round durations.
constexpr float kTimeSlack = 1e-4f;

std::string P(int placement) { return std::to_string(placement); }

// Tells the service when the overlay's object goes, whoever destroys it.
class AdOverlayView : public Component {
public:
    // A scene change can destroy the overlay while the video still runs. The check for a service
    // comes first because Instance would create a new one after Shutdown.
    void OnDestroy() override {
        if (AdService::Exists()) AdService::Instance().OverlayDestroyed(gameObject());
    }
};

GameObject* MakeRect(Scene& s, const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos,
                     Vector2 size) {
    GameObject* o = s.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}
}  // namespace

AdService& AdService::Instance() {
    auto& slot = Slot();
    // The constructor is private, so std::make_unique could not reach it. After Shutdown the next
    // call builds a fresh service with default settings and no subscribers.
    if (!slot) slot.reset(new AdService());
    return *slot;
}

bool AdService::Exists() { return Slot() != nullptr; }

void AdService::Shutdown() { Slot().reset(); }

// The generator is seeded from m_settings, which works because m_settings is declared before m_rng
// in the class and is therefore initialised first. The hook captures this, so the destructor has
// to remove it.
AdService::AdService() : m_rng(m_settings.seed) {
    m_hook = Engine::AddFrameStartHook([this] { Tick(Time::unscaledDeltaTime); });
}

AdService::~AdService() {
    // A shown overlay stays with its scene; it checks for a service before calling back.
    Engine::RemoveFrameStartHook(m_hook);
}

void AdService::StartAds(bool userConsent) {
    ++m_startCount;
    // Each call is counted, but a repeat with the same consent changes nothing else. A changed
    // consent is stored and logged again.
    if (m_started && m_consent == userConsent) return;
    m_started = true;
    m_consent = userConsent;
    Log::Info(std::string("AdService: started, personalised ads ") + (userConsent ? "on (user consented)" : "off (no consent)"));
}

// Starts a simulated load that Tick counts down. With readyAtOnce no entry is made, since
// readiness then does not depend on the map. A failed load erases its entry, so the same placement
// can be preloaded again.
void AdService::PreloadRewardedVideo(int placement) {
    if (!m_settings.available) {
        Log::Info("AdService: no rewarded video available for placement " + P(placement));
        return;
    }
    if (m_settings.readyAtOnce) return;
    if (m_placements.count(placement)) return;  // loading or loaded already
    Placement& pl = m_placements[placement];
    pl.state = LoadState::Loading;
    pl.remaining = m_settings.loadSeconds;
}

bool AdService::IsLoading(int placement) const {
    auto it = m_placements.find(placement);
    return it != m_placements.end() && it->second.state == LoadState::Loading;
}

bool AdService::IsRewardedVideoReady(int placement) const {
    // While a video plays no placement counts as ready, even one that has finished loading; its
    // entry stays and counts again once the video ends.
    if (!m_settings.available || m_playing) return false;
    if (m_settings.readyAtOnce) return true;
    auto it = m_placements.find(placement);
    return it != m_placements.end() && it->second.state == LoadState::Ready;
}

void AdService::PlayRewardedVideo(int placement) {
    if (m_playing) {
        Log::Warning("AdService: a rewarded video is already playing; placement " + P(placement) + " is not shown");
        return;
    }
    if (!IsRewardedVideoReady(placement)) {
        Log::Warning("AdService: no rewarded video is ready for placement " + P(placement) + "; nothing is shown");
        return;
    }
    // The next video for this placement needs a new preload. With readyAtOnce there is no load to
    // use up.
    if (!m_settings.readyAtOnce) m_placements.erase(placement);  // a shown video is used up
    m_playing = true;
    m_playingPlacement = placement;
    m_played = 0;
    Log::Info("AdService: playing rewarded video, placement " + P(placement));
    // This may show nothing if the active scene is still loading. The video counts as playing all
    // the same, and Tick tries the overlay again each frame.
    ShowOverlay();
}

void AdService::Configure(const AdSettings& settings) {
    m_settings = settings;
    if (!std::isfinite(m_settings.loadSeconds) || m_settings.loadSeconds < 0) m_settings.loadSeconds = 0;
    if (!std::isfinite(m_settings.videoSeconds) || m_settings.videoSeconds < 0) m_settings.videoSeconds = 0;
    // The finite test runs before the clamp, so an infinite rate becomes 0 and not 1, while a
    // finite 3 is clamped to 1.
    if (!std::isfinite(m_settings.failureRate)) m_settings.failureRate = 0;
    m_settings.failureRate = Mathf::Clamp01(m_settings.failureRate);
    m_rng.seed(m_settings.seed);
    // Loads in flight are dropped because their remaining time came from the old settings.
    // Finished loads survive unless videos became unavailable. Erase returns the next iterator, so
    // the loop advances only on the branch that keeps the entry.
    for (auto it = m_placements.begin(); it != m_placements.end();)
        it = (!m_settings.available || it->second.state == LoadState::Loading) ? m_placements.erase(it) : std::next(it);
}

void AdService::SetReadyAtOnce() {
    AdSettings s = m_settings;
    s.available = true;
    s.readyAtOnce = true;
    s.failureRate = 0;
    Configure(s);
}

void AdService::SetUnavailable() {
    AdSettings s = m_settings;
    s.available = false;
    s.readyAtOnce = false;
    Configure(s);
}

bool AdService::FinishVideo() {
    if (!m_playing) return false;
    EndVideo(true);
    return true;
}

bool AdService::CloseVideo() {
    if (!m_playing) return false;
    EndVideo(false);
    return true;
}

bool AdService::DrawFailure() {
    // The rates 0 and 1 are answered without drawing a number, so they leave the random sequence
    // where it was.
    if (m_settings.failureRate <= 0) return false;
    if (m_settings.failureRate >= 1) return true;
    // mt19937 is the same sequence everywhere; the standard distributions are not.
    double u = static_cast<double>(m_rng()) / 4294967296.0;
    // The draw is a 32-bit number divided by 2^32, so u lies in [0, 1). With a rate of 0.25, a
    // draw of 1073741823 fails the load, while 1073741824 gives exactly 0.25 and succeeds.
    return u < m_settings.failureRate;
}

void AdService::Tick(float unscaledDt) {
    // Written as a negated test so that NaN becomes 0 as well as negative times; a NaN added to
    // m_played would keep the video from ever reaching its end.
    if (!(unscaledDt > 0)) unscaledDt = 0;
    for (auto it = m_placements.begin(); it != m_placements.end();) {
        Placement& pl = it->second;
        if (pl.state == LoadState::Loading) {
            pl.remaining -= unscaledDt;
            if (pl.remaining <= kTimeSlack) {
                if (DrawFailure()) {
                    Log::Info("AdService: no rewarded video to show for placement " + P(it->first) + " (load failed)");
                    it = m_placements.erase(it);
                    continue;
                }
                pl.state = LoadState::Ready;
                Log::Info("AdService: rewarded video ready, placement " + P(it->first));
            }
        }
        ++it;
    }
    if (m_playing) {
        m_played += unscaledDt;
        // With a 5 second video, a sum of 4.99995 already counts as finished, because the slack of
        // 0.0001 lifts it past 5.
        if (m_played + kTimeSlack >= m_settings.videoSeconds) {
            EndVideo(true);
        } else {
            if (!m_overlay) ShowOverlay();  // the scene changed under the video
            if (m_countdown) m_countdown->text = CountdownText();
        }
    }
    // Every subscriber gets every notification; one per watched video.
    while (m_pendingWatched > 0) {
        // The count drops before the handlers run, so a handler that ticks the service again
        // cannot deliver the same notification twice. A video finished inside a handler raises the
        // count and is delivered by this same loop.
        --m_pendingWatched;
        RewardedVideoWatched.Invoke();
    }
}

// The one way a video ends, reached from Tick, FinishVideo and CloseVideo. Just the watched case
// queues a notification, which goes out later in the same Tick or, for a call from elsewhere, in
// the next one.
void AdService::EndVideo(bool watched) {
    m_playing = false;
    HideOverlay();
    if (watched) {
        ++m_pendingWatched;
        Log::Info("AdService: rewarded video watched to the end, placement " + P(m_playingPlacement));
    } else {
        Log::Info("AdService: rewarded video closed early, placement " + P(m_playingPlacement) + "; no reward");
    }
}

std::string AdService::CountdownText() const {
    float left = m_settings.videoSeconds - m_played;
    // Rounded up, so 4.2 seconds left shows 5 and the display reaches 0 only when no time is left.
    int secs = static_cast<int>(std::ceil(left > 0 ? left : 0));
    std::string text = m_texts.countdown;
    const std::string mark = "{seconds}";
    if (size_t at = text.find(mark); at != std::string::npos) return text.replace(at, mark.size(), std::to_string(secs));
    return text + " " + std::to_string(secs);  // a text without the mark still counts down
}

void AdService::ShowOverlay() {
    Scene* scene = SceneManager::GetActiveScene();
    if (!scene || !scene->loaded() || m_overlay) return;  // a scene still building gets it next frame
    // Read before the countdown text below is built, since CountdownText uses m_texts. An overlay
    // rebuilt in a new scene asks for the words again.
    m_texts = m_textSource ? m_textSource() : AdTexts{};
    GameObject* root = scene->CreateObject(kOverlayName);
    root->AddComponent<RectTransform>()->Stretch();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;  // above every screen of the game
    root->AddComponent<Image>()->color = Color(0.02f, 0.02f, 0.03f, 1);
    root->AddComponent<AdOverlayView>();

    GameObject* title = MakeRect(*scene, "Title", root, {0.5f, 0.5f}, {0, 60}, {900, 80});
    auto* titleText = title->AddComponent<Text>();
    titleText->text = m_texts.title;
    titleText->fontSize = 48;
    titleText->bold = true;

    GameObject* count = MakeRect(*scene, "Countdown", root, {0.5f, 0.5f}, {0, -40}, {300, 80});
    m_countdown = count->AddComponent<Text>();
    m_countdown->fontSize = 40;
    m_countdown->text = CountdownText();

    GameObject* close = MakeRect(*scene, "CloseVideo", root, {1, 1}, {-60, -60}, {80, 80});
    close->AddComponent<Image>()->color = Color(0.3f, 0.3f, 0.32f, 1);
    close->AddComponent<Button>()->onClick.AddListener([] {
        // The button captures no service pointer, as the overlay can outlive the service; it looks
        // the service up at the click.
        if (AdService::Exists()) AdService::Instance().CloseVideo();
    });
    GameObject* label = MakeRect(*scene, "Label", close, {0.5f, 0.5f}, {0, 0}, {80, 80});
    auto* x = label->AddComponent<Text>();
    x->text = m_texts.close;
    // The label covers the whole button, so it must let the pointer through to it.
    x->raycastTarget = false;
    m_overlay = root;
}

void AdService::HideOverlay() {
    GameObject* o = m_overlay;
    // Cleared before the object is destroyed, so the OverlayDestroyed call that follows finds no
    // match and cannot touch an overlay shown in the meantime.
    m_overlay = nullptr;
    m_countdown = nullptr;
    if (!o) return;
    o->SetActive(false);  // gone from this frame's drawing already
    GameObject::Destroy(o);
}

void AdService::OverlayDestroyed(GameObject* overlay) {
    // A late call from an older overlay is ignored. For the current one just the pointers are
    // cleared: the video plays on with its elapsed time, and Tick builds a new overlay.
    if (overlay != m_overlay) return;
    m_overlay = nullptr;
    m_countdown = nullptr;
}
