// The rewarded-video facade and the main menu's offer wall.
#include "shell/ShellFixture.h"
#include "shell/Varn_AdsManager.h"

namespace {

TEST_F(ShellTest, FacadeLogsTheRequestAndShowsThePlacement) {
    AdService::Instance().SetReadyAtOnce();
    Load([](Scene&) {});
    Varn_AdsManager::ShowRewardedVideo(5, "Rewarded Video");
    EXPECT_EQ(log.Count("Show Ad Called ----------> Sequence ID : 5 | Scene : Rewarded Video", LogLevel::Info), 1);
    EXPECT_TRUE(AdService::Instance().playing());
    EXPECT_EQ(AdService::Instance().playingPlacement(), 5);
}

TEST_F(ShellTest, FacadeWithoutAServiceOnlyWarns) {
    AdService::Shutdown();
    Varn_AdsManager::ShowRewardedVideo(3, "Garage");
    EXPECT_TRUE(log.Contains("AdService instance not found", LogLevel::Warning));
    EXPECT_FALSE(log.Contains("Show Ad Called"));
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
    EXPECT_EQ(log.Count("Show Ad Called ----------> Sequence ID : 5 | Scene : Rewarded Video"), 2);

    // A video watched for someone else while the wall is shut leaves it shut.
    ads.PlayRewardedVideo(3);
    ads.FinishVideo();
    Frames(1, kDt);
    EXPECT_FALSE(Active("Canvas/OfferWall"));
}

}  // namespace
