// The rewarded-video facade and the main menu's offer wall.
#include <cmath>

#include "content/Strings.h"
#include "scenes/ShellScenes.h"
#include "shell/ShellFixture.h"
#include "shell/Varn_AdsManager.h"

namespace {

// Follows a rewarded video from the request to its end: the facade logs the request and hands the
// placement number to AdService, which plays it on an overlay, and the offer wall closes once its
// video was watched. SetReadyAtOnce comes before a request so that the video can play straight
// away. Closing or finishing a video is followed by a step of the engine, because the wall reacts
// at a frame boundary.
TEST_F(ShellTest, FacadeLogsTheRequestAndShowsThePlacement) {
    AdService::Instance().SetReadyAtOnce();
    // An empty scene will do, as the facade needs no menu around it.
    Load([](Scene&) {});
    Varn_AdsManager::ShowRewardedVideo(5, "Rewarded Video");
    EXPECT_EQ(log.Count("Show Ad Called ----------> Sequence ID : 5 | Scene : Rewarded Video", LogLevel::Info), 1);
    EXPECT_TRUE(AdService::Instance().playing());
    EXPECT_EQ(AdService::Instance().playingPlacement(), 5);
}

// The service draws the video's screen, the string table gives its words.
TEST_F(ShellTest, TheVideoScreenReadsInThePlayersLanguage) {
    RegisterShellScenes();
    AdService& ads = AdService::Instance();
    ads.SetReadyAtOnce();
    Load([](Scene&) {});
    // Looks the title up on each call, so no pointer from the first language's video is used for
    // the second.
    auto title = [&] { return Find(std::string(AdService::kOverlayName) + "/Title")->GetComponent<Text>()->text; };
    // English comes last, which leaves the shared string table in that language.
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        Strings::SetLanguage(language);
        ads.PlayRewardedVideo(3);
        ASSERT_TRUE(Active(AdService::kOverlayName));
        EXPECT_EQ(title(), Strings::Get("ad.title"));
        // Part seconds round up: a video of 4.2 s would start its countdown at 5.
        EXPECT_EQ(Find(std::string(AdService::kOverlayName) + "/Countdown")->GetComponent<Text>()->text,
                  Strings::Format("ad.countdown", {{"seconds", std::to_string(static_cast<int>(std::ceil(ads.settings().videoSeconds)))}}));
        if (std::string(language) == "de") {
            // Comparing with the table alone would also pass if German fell back to the English
            // words.
            EXPECT_NE(title(), "Rewarded video");
        }
        ads.CloseVideo();
        Frames(1, kDt);
    }
}

TEST_F(ShellTest, FacadeWithoutAServiceOnlyWarns) {
    AdService::Shutdown();
    Varn_AdsManager::ShowRewardedVideo(3, "Garage");
    EXPECT_TRUE(log.Contains("AdService instance not found", LogLevel::Warning));
    EXPECT_FALSE(log.Contains("Show Ad Called"));
    // Asked through Exists because Instance makes a service when there is none.
    EXPECT_FALSE(AdService::Exists()) << "the facade does not create one";
}

TEST_F(ShellTest, OfferWallClosesOnlyWhenItsVideoWasWatched) {
    menu.OfferWallSequenceID = 5;
    Open("MainMenu");
    AdService& ads = AdService::Instance();
    ads.SetReadyAtOnce();

    // Closed early: the wall stays open.
    ASSERT_TRUE(Press("Canvas/MainPanel/OfferWallBtn"));
    ASSERT_TRUE(Press("Canvas/OfferWall/ShowRewardedVideo"));
    EXPECT_EQ(ads.playingPlacement(), 5);
    ASSERT_TRUE(Active("AdVideo"));
    ASSERT_TRUE(Press("AdVideo/CloseVideo"));
    Frames(2, kDt);
    EXPECT_TRUE(Active("Canvas/OfferWall"));

    // Watched: it closes, and grants nothing.
    ASSERT_TRUE(Press("Canvas/OfferWall/ShowRewardedVideo"));
    ASSERT_TRUE(ads.FinishVideo());
    EXPECT_TRUE(Active("Canvas/OfferWall")) << "not before the frame boundary";
    Frames(1, kDt);
    EXPECT_FALSE(Active("Canvas/OfferWall"));
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_EQ(SaveData::Instance->Gems, 0);
    // Two requests went through the facade, the video closed early and the watched one.
    EXPECT_EQ(log.Count("Show Ad Called ----------> Sequence ID : 5 | Scene : Rewarded Video"), 2);

    // A video watched for someone else while the wall is shut leaves it shut.
    ads.PlayRewardedVideo(3);
    ads.FinishVideo();
    Frames(1, kDt);
    EXPECT_FALSE(Active("Canvas/OfferWall"));
}

}  // namespace
