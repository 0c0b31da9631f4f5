// The substitute ad service: loads, plays, and raises RewardedVideoWatched
// once per video watched to the end, at a frame boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/UI.h"
#include "platform/AdService.h"
#include "platform/AdWatchedEvent.h"

namespace {
// Steps the engine in fixed frames of 1/60 s and checks the ad service from outside: what it
// reports, what it logs and when listeners hear of a watched video. A video goes from preload to
// ready, then to playing under an overlay in the active scene, and ends finished or closed. The
// fixture starts each test with a new service, an empty scene and one listener that adds to
// watched. Since the event arrives at a frame boundary, tests run a frame before they read that
// count.
constexpr float kDt = 1.0f / 60.0f;

// Writes "update" into a shared trace each frame.
class UpdateTrace : public Component {
public:
    // Must be set before the first frame runs, because Update writes through it without a null
    // check.
    std::vector<std::string>* trace = nullptr;
    void Update() override { trace->push_back("update"); }
};

class AdServiceTest : public EngineTest {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        // Shut down before Instance is taken, so that settings, listeners and the start count of
        // an earlier test do not carry over.
        AdService::Shutdown();
        ads = &AdService::Instance();
        AdSettings s;
        s.loadSeconds = 0.5f;
        s.videoSeconds = 2.0f;
        ads->Configure(s);
        Load([](Scene&) {});
        // The lambda holds the fixture's this, so the service has to be shut down before the
        // fixture is destroyed; TearDown does that.
        listener = ads->RewardedVideoWatched.AddListener([this] { ++watched; });
    }
    void TearDown() override {
        // The scene is torn down while the service still exists, and the service goes after it.
        EngineTest::TearDown();
        AdService::Shutdown();
        Log::SetConsoleEnabled(true);
    }
    // Preloads and runs frames until ready; returns how many frames that took.
    int LoadVideo(int placement) {
        ads->PreloadRewardedVideo(placement);
        // The cap of 1000 frames ends the loop when a load never succeeds. With the fixture's 0.5
        // s load the result is 30, and with no load time it is 1.
        int frames = 0;
        while (!ads->IsRewardedVideoReady(placement) && frames < 1000) {
            Frames(1, kDt);
            ++frames;
        }
        return frames;
    }
    GameObject* Overlay() { return SceneManager::GetActiveScene()->FindPath(AdService::kOverlayName); }

    AdService* ads = nullptr;
    int listener = 0;
    int watched = 0;
    // As a member it exists before SetUp runs, so messages from the whole test can be searched
    // even with the console off.
    LogCapture log;
};

TEST_F(AdServiceTest, PreloadBecomesReadyAfterTheSimulatedLoad) {
    EXPECT_FALSE(ads->IsRewardedVideoReady(3));
    ads->PreloadRewardedVideo(3);
    EXPECT_TRUE(ads->IsLoading(3));
    EXPECT_FALSE(ads->IsRewardedVideoReady(3));
    // 29 frames make 0.483 s; the thirtieth reaches 0.5 s.
    Frames(29, kDt);  // just short of 0.5 s
    EXPECT_FALSE(ads->IsRewardedVideoReady(3));
    Frames(1, kDt);
    EXPECT_TRUE(ads->IsRewardedVideoReady(3));
    EXPECT_FALSE(ads->IsRewardedVideoReady(5)) << "placements load separately";
    EXPECT_TRUE(log.Contains("AdService: rewarded video ready, placement 3"));
}

TEST_F(AdServiceTest, WatchedVideoRaisesOnceAtTheStartOfTheNextFrame) {
    int second = 0;
    ads->RewardedVideoWatched.AddListener([&] { ++second; });
    LoadVideo(3);
    ads->PlayRewardedVideo(3);
    ASSERT_TRUE(ads->playing());
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_TRUE(Overlay()->activeInHierarchy());
    EXPECT_FALSE(ads->IsRewardedVideoReady(3)) << "a shown video is used up";

    Frames(119, kDt);  // 2 s less one frame
    EXPECT_TRUE(ads->playing());
    EXPECT_EQ(watched, 0);
    // Frame 120 completes the 2 s, and both the end of playing and the notification show after
    // that single frame.
    Frames(1, kDt);
    EXPECT_FALSE(ads->playing());
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(second, 1) << "every subscriber hears every notification";
    // As many frames again as the video lasted, to show that the event does not repeat.
    Frames(120, kDt);
    EXPECT_EQ(watched, 1) << "one notification per video";
    EXPECT_EQ(Overlay(), nullptr);
}

// The overlay's words come from the game, asked afresh for every video.
TEST_F(AdServiceTest, TheOverlaySaysWhatTheGameGivesIt) {
    // A missing object or Text gives a marker with the path in it, so a failed comparison names
    // what was absent instead of crashing on null.
    auto text = [&](const std::string& path) {
        GameObject* o = SceneManager::GetActiveScene()->FindPath(std::string(AdService::kOverlayName) + "/" + path);
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<no text at " + path + ">";
    };
    ads->SetReadyAtOnce();
    ads->PlayRewardedVideo(3);
    EXPECT_EQ(text("Title"), "Rewarded video") << "none given: English";
    EXPECT_EQ(text("Countdown"), "2");
    ads->CloseVideo();
    Frames(1, kDt);

    int asked = 0;
    AdTexts words{"Video mit Belohnung", "Belohnung in {seconds}", "Zu"};
    // The provider returns words by reference to the local, so assigning to words later changes
    // the next video's texts without another SetTexts.
    ads->SetTexts([&] {
        ++asked;
        return words;
    });
    ads->PlayRewardedVideo(3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text("Title"), "Video mit Belohnung");
    EXPECT_EQ(text("Countdown"), "Belohnung in 2");
    EXPECT_EQ(text("CloseVideo/Label"), "Zu");
    // 61 frames are 1.017 s, leaving 0.983 s, which shows as 1 because the countdown rounds up.
    // Sixty frames would land right on the change from 2 to 1.
    Frames(61, kDt);
    EXPECT_EQ(text("Countdown"), "Belohnung in 1") << "counting down in the same words";
    EXPECT_EQ(asked, 1) << "asked once a video";
    ads->CloseVideo();
    Frames(1, kDt);
    words = {"Видео с наградой", "Награда через", "X"};  // a text without the seconds' mark
    ads->PlayRewardedVideo(3);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(text("Title"), "Видео с наградой") << "a language chosen since shows";
    // Without the {seconds} mark the number is put after the text, with a space between.
    EXPECT_EQ(text("Countdown"), "Награда через 2");
}

TEST_F(AdServiceTest, FinishedVideoIsDeliveredBetweenFramesNotInsideTheCaller) {
    std::vector<std::string> trace;
    SceneManager::GetActiveScene()->CreateObject("Trace")->AddComponent<UpdateTrace>()->trace = &trace;
    ads->RewardedVideoWatched.AddListener([&] { trace.push_back("watched"); });
    ads->SetReadyAtOnce();
    ads->PlayRewardedVideo(3);
    // Lets the component and the video run one ordinary frame; the trace is then cleared so that
    // only entries made from FinishVideo onwards count.
    Frames(1, kDt);
    trace.clear();
    ASSERT_TRUE(ads->FinishVideo());
    EXPECT_TRUE(trace.empty()) << "not raised inside FinishVideo";
    EXPECT_EQ(watched, 0);
    Frames(1, kDt);
    EXPECT_EQ(trace, (std::vector<std::string>{"watched", "update"})) << "before the frame's own work";
}

TEST_F(AdServiceTest, ClosedVideoRaisesNothing) {
    // Closed by the service call and by the overlay's own close button.
    for (bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "close button" : "CloseVideo");
        ads->SetReadyAtOnce();
        ads->PlayRewardedVideo(3);
        // Half a second into a 2 s video, so it is closed well before its end.
        Frames(30, kDt);
        if (byButton) {
            // The overlay's name is spelled out here, so this path has to change along with
            // kOverlayName.
            GameObject* close = SceneManager::GetActiveScene()->FindPath("AdVideo/CloseVideo");
            ASSERT_NE(close, nullptr);
            ASSERT_TRUE(close->GetComponent<Button>()->Press());
        } else {
            ASSERT_TRUE(ads->CloseVideo());
        }
        EXPECT_FALSE(ads->playing());
        // 5 s is far more than the 1.5 s that were left, so a video still counting down unseen
        // would have raised the event by now.
        Frames(300, kDt);
        EXPECT_EQ(watched, 0);
        EXPECT_EQ(Overlay(), nullptr);
    }
    EXPECT_FALSE(ads->CloseVideo()) << "nothing to close";
    EXPECT_FALSE(ads->FinishVideo());
}

TEST_F(AdServiceTest, InstantVideosAndUnavailableVideos) {
    AdSettings instant;
    instant.loadSeconds = 0;
    instant.videoSeconds = 0;
    ads->Configure(instant);
    // Even a load of no length becomes ready in a frame, not inside the preload call: one frame,
    // not zero.
    EXPECT_EQ(LoadVideo(3), 1);
    ads->PlayRewardedVideo(3);
    Frames(1, kDt);
    EXPECT_EQ(watched, 1);

    ads->SetUnavailable();
    ads->PreloadRewardedVideo(3);
    Frames(60, kDt);
    EXPECT_FALSE(ads->IsRewardedVideoReady(3));
    ads->PlayRewardedVideo(3);
    EXPECT_FALSE(ads->playing());
    Frames(60, kDt);
    // Still the 1 from the instant video; the refused play added nothing.
    EXPECT_EQ(watched, 1);
    EXPECT_TRUE(log.Contains("no rewarded video is ready for placement 3", LogLevel::Warning));

    ads->SetReadyAtOnce();
    EXPECT_TRUE(ads->IsRewardedVideoReady(3)) << "ready at once, no preload needed";
    ads->PlayRewardedVideo(3);
    EXPECT_FALSE(ads->IsRewardedVideoReady(3)) << "not while a video plays";
    ads->PlayRewardedVideo(3);  // refused, the first keeps playing
    EXPECT_TRUE(log.Contains("already playing", LogLevel::Warning));
    ASSERT_TRUE(ads->FinishVideo());
    Frames(1, kDt);
    // One more than before, although play was called twice: the refused call left no second video
    // queued.
    EXPECT_EQ(watched, 2);
}

TEST_F(AdServiceTest, LoadFailuresFollowTheRateAndRepeatWithTheSeed) {
    auto outcomes = [&](float rate, uint32_t seed) {
        AdSettings s;
        s.loadSeconds = 0;
        s.failureRate = rate;
        s.seed = seed;
        // Configure has to restart the random sequence from the seed, or the second run with seed
        // 7 would carry on where the first stopped and differ.
        ads->Configure(s);
        std::string out;
        for (int k = 0; k < 200; ++k) {
            ads->PreloadRewardedVideo(3);
            Frames(1, kDt);
            bool ready = ads->IsRewardedVideoReady(3);
            out += ready ? 'R' : 'F';
            // Playing uses the loaded video up, so the next preload is a new draw. Closing it
            // instead of finishing it keeps watched at 0.
            if (ready) {
                ads->PlayRewardedVideo(3);
                ads->CloseVideo();
            }
        }
        return out;
    };
    std::string a = outcomes(0.3f, 7);
    EXPECT_EQ(a, outcomes(0.3f, 7)) << "the same seed, the same failures";
    EXPECT_NE(a, outcomes(0.3f, 8));
    auto fails = std::count(a.begin(), a.end(), 'F');
    // At a rate of 0.3, 200 loads should fail about 60 times; the bounds leave 30 on either side
    // for chance.
    EXPECT_GT(fails, 30);
    EXPECT_LT(fails, 90);
    EXPECT_EQ(outcomes(0.0f, 7), std::string(200, 'R'));
    EXPECT_EQ(outcomes(1.0f, 7), std::string(200, 'F'));
    EXPECT_EQ(watched, 0);
}

TEST_F(AdServiceTest, VideoOutlivesASceneChange) {
    SceneManager::Register("Other", [](Scene&) {});
    ads->SetReadyAtOnce();
    ads->PlayRewardedVideo(3);
    SceneManager::LoadScene("Other");
    // LoadScene does not promise the new scene on return, so frames run before its name is
    // checked.
    Frames(2, kDt);
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Other");
    ASSERT_TRUE(ads->playing());
    ASSERT_NE(Overlay(), nullptr) << "the overlay follows into the new scene";
    // 120 frames are a full video length by themselves, whatever the frames around the scene
    // change added.
    Frames(120, kDt);
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(AdServiceTest, StartAdsRecordsTheConsentAndIsHarmlessTwice) {
    EXPECT_FALSE(ads->started());
    ads->StartAds(false);
    ads->StartAds(false);
    EXPECT_TRUE(ads->started());
    EXPECT_FALSE(ads->userConsent());
    ads->StartAds(true);
    EXPECT_TRUE(ads->userConsent());
    EXPECT_EQ(ads->startCount(), 3);
    // The first false and the later true are logged; the repeated false only raises the start
    // count, hence 2 messages for 3 calls.
    EXPECT_EQ(log.Count("AdService: started"), 2) << "logged when the answer changes";
}

TEST_F(AdServiceTest, WatchedEventListensOnlyWhileItsObjectIsActive) {
    GameObject* panel = SceneManager::GetActiveScene()->CreateObject("Panel");
    int heard = 0;
    panel->AddComponent<AdWatchedEvent>()->onWatched.AddListener([&] { ++heard; });
    ads->SetReadyAtOnce();
    for (bool active : {true, false, true}) {
        // Set before the video is played and left alone until the frame that delivers the event.
        // The panel hears the first and third videos, while the fixture's own listener hears all
        // 3.
        panel->SetActive(active);
        ads->PlayRewardedVideo(3);
        ads->FinishVideo();
        Frames(1, kDt);
    }
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(watched, 3);
}
}  // namespace
