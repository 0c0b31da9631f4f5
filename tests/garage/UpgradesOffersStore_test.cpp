// The upgrade screen's doubling prices, the rewarded-video offers and the
// gem-to-coin packs of the garage.
#include <limits>

#include "garage/GarageFixture.h"

namespace {

// Plays the garage's money paths through its buttons and compares the live save, the record read
// back from disk and the labels on screen. Open() builds the scene, runs its first frame and sets
// ps, so a second Open() stands for leaving and coming back. Balances and the car to show go in
// before Open() where the first frame has to see them. A reward is looked for only after
// FinishVideo() and at least one frame.
constexpr int kBison = 3;

TEST_F(GarageTest, UpgradesCostTheBaseThenDoubleAndTheLevelIsKeptAcrossVisits) {
    const int32_t base = CarCatalog::Instance().Find(kBison)->upgradeBasePrice;
    const std::string first = std::to_string(base), fourth = std::to_string(8 * base);
    // A true entry in CarsLock means the car is owned, so this one can be upgraded.
    save().CarsLock[kBison] = true;
    // Seven times the base pays for exactly three levels, 1 + 2 + 4, leaving 6, 4 and then 0 times
    // the base; the fourth level costs 8 times.
    save().Coins = 7 * base;
    config.current = kBison;
    Open();
    ASSERT_TRUE(Press("Canvas/MainPanel/UpgradeBtn"));
    EXPECT_EQ(TextAt("**/EngineRow/EnginePrice"), first);
    const float stockBar = ps->Selection_UI.Acceleration_Bar->fillAmount();
    EXPECT_FLOAT_EQ(stockBar, CarCatalog::Instance().Find(kBison)->acceleration / 100.0f);
    for (int32_t left : {6 * base, 4 * base, 0}) {
        ASSERT_TRUE(Press("**/EngineRow/EngineClick"));
        EXPECT_EQ(save().Coins, left);
    }
    // The bars show the car with what it now has: more torque, quicker.
    EXPECT_GT(ps->Selection_UI.Acceleration_Bar->fillAmount(), stockBar + 0.01f);
    // An engine level moves the acceleration bar alone; the speed bar keeps the catalogue's
    // rating.
    EXPECT_FLOAT_EQ(ps->Selection_UI.Speed_Bar->fillAmount(), CarCatalog::Instance().Find(kBison)->speed / 100.0f);
    EXPECT_EQ(save().CarData[kBison].EngineIndex, 3);
    EXPECT_EQ(OnDisk().CarData[kBison].EngineIndex, 3);
    EXPECT_EQ(TextAt("**/EngineRow/EnginePrice"), fourth);
    EXPECT_EQ(TextAt("**/EngineRow/EngineLevel"), "3");
    EXPECT_EQ(TextAt("**/UpgradePanel/CoinsTextChip/CoinsText"), "0");
    EXPECT_EQ(TextAt("**/TurboRow/TurboPrice"), first) << "each upgrade has its own price";

    // Too few coins: the garage's notice with the coin icon.
    ASSERT_TRUE(Press("**/EngineRow/EngineClick"));
    EXPECT_TRUE(Active("Canvas/NotEnough"));
    EXPECT_EQ(NotEnoughIcon(), "icon_coin");
    EXPECT_EQ(save().CarData[kBison].EngineIndex, 3);

    // A new visit rebuilds the price from the saved level.
    Open();
    ps->UpgradeBtn->GetComponent<Button>()->Press();
    EXPECT_EQ(TextAt("**/EngineRow/EnginePrice"), fourth);
}

TEST_F(GarageTest, LevelTenIsTheLastAndAHugePriceStopsAtTheLargestValue) {
    save().CarData.assign(10, CarsData{});
    save().CarData[0].NitroIndex = 10;
    save().Coins = 100000000;
    Open();
    refs.upgrades->UpdateText();
    // Ten doublings make 1024 times the base, and the label still shows that at the last level.
    EXPECT_EQ(TextAt("**/NitroRow/NitroPrice"), std::to_string(CarCatalog::Instance().Find(0)->upgradeBasePrice * 1024));
    refs.upgrades->NitroClick();
    EXPECT_EQ(save().CarData[0].NitroIndex, 10);
    EXPECT_EQ(save().Coins, 100000000);

    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // A price is the base doubled once per level: 1000 at level 3 gives 8000. 1 << 30 doubled
    // would be one more than an int32_t holds, so it stops at kMax. A level below zero counts as
    // zero, so 700 stays 700.
    const struct {
        int32_t base, level, price;
    } prices[] = {{1000, 0, 1000}, {1000, 3, 8000}, {500, 10, 512000}, {1 << 30, 1, kMax}, {kMax, 10, kMax}, {700, -2, 700}};
    for (auto p : prices) EXPECT_EQ(Varn_PlayerSelection::DoubledPrice(p.base, p.level), p.price) << p.base << " " << p.level;
    // Doubling after a purchase saturates too.
    ps->Players[0].TurboPrice = 1 << 30;
    // The balance has to cover a price of 1 << 30, or the click would be refused and nothing
    // doubled.
    save().Coins = kMax;
    refs.upgrades->TurboClick();
    EXPECT_EQ(ps->Players[0].TurboPrice, kMax);
}

TEST_F(GarageTest, ThreeVideosUnlockACarAndLeavingRestoresTheCount) {
    constexpr int kFalcon = 4;
    config.current = kFalcon;
    Open();
    // Shows one video to its end. The two frames let the garage notice the completion before the
    // label or the lock is read.
    auto watch = [&] {
        ASSERT_TRUE(Press("Canvas/MainPanel/RWBtnCar"));
        ASSERT_TRUE(AdService::Instance().playing());
        AdService::Instance().FinishVideo();
        Frames(2, kDt);
    };
    watch();
    watch();
    EXPECT_EQ(TextAt("Canvas/MainPanel/RWBtnCar/Label"), "1");
    EXPECT_FALSE(save().CarsLock[kFalcon]);
    Open();  // leave and come back
    // The count belongs to the visit and is not saved: two of three videos were watched, yet the
    // label is back at 3 and three more are needed.
    EXPECT_EQ(TextAt("Canvas/MainPanel/RWBtnCar/Label"), "3");
    watch();
    watch();
    watch();
    EXPECT_TRUE(save().CarsLock[kFalcon]);
    EXPECT_TRUE(OnDisk().CarsLock[kFalcon]);
    EXPECT_FALSE(Active("Canvas/MainPanel/RWBtnCar"));
    EXPECT_TRUE(ps->Selection_UI.PlayBtn->interactable);
}

TEST_F(GarageTest, AVideoRewardIsPaidOnceAndOnlyForTheGaragesOwnVideo) {
    Open();
    AdService& ads = AdService::Instance();
    ASSERT_TRUE(Press("Canvas/MainPanel/RWBtnGems"));
    ads.FinishVideo();
    Frames(1, kDt);
    EXPECT_EQ(save().Gems, 1);
    EXPECT_TRUE(Active("Canvas/GemScreen"));
    EXPECT_EQ(OnDisk().Gems, 1);
    EXPECT_EQ(TextAt("Canvas/MainPanel/MainGemsTxtChip/MainGemsTxt"), "1");
    // The gem screen closes by itself; 1.1 s is enough for it to be gone.
    Seconds(1.1);
    EXPECT_FALSE(Active("Canvas/GemScreen"));

    // A later completion, for a video someone else showed, pays nothing.
    ads.PlayRewardedVideo(3);
    ads.FinishVideo();
    Frames(2, kDt);
    EXPECT_EQ(save().Gems, 1);

    // A video closed early pays nothing, then or at the next completion.
    ASSERT_TRUE(Press("Canvas/MainPanel/RWBtnGems"));
    // Closing must also drop the garage's pending offer, or the completion below, for another
    // video, would pay for it.
    ads.CloseVideo();
    Frames(2, kDt);
    ads.PlayRewardedVideo(3);
    ads.FinishVideo();
    Frames(2, kDt);
    EXPECT_EQ(save().Gems, 1);

    // No video ready: both offers only ask for one, and nothing is pending.
    ads.SetUnavailable();
    ASSERT_TRUE(Press("Canvas/MainPanel/RWBtnGems"));
    // A flag left set here would turn the next completed video, whoever showed it, into a reward.
    EXPECT_FALSE(refs.offers->Gem);
    EXPECT_FALSE(refs.offers->RWBtnBool);
    EXPECT_FALSE(ads.playing());

    // Two gem videos in a row: one gem each.
    ads.SetReadyAtOnce();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Press("Canvas/MainPanel/RWBtnGems"));
        ads.FinishVideo();
        Frames(1, kDt);
    }
    // One gem from the first video and two from this loop; the foreign, closed and unavailable
    // ones added none.
    EXPECT_EQ(save().Gems, 3);
}

TEST_F(GarageTest, TheFourPacksTurnExactlyTheirGemsIntoCoins) {
    const struct {
        const char* button;
        int32_t gems, coins;
    } packs[] = {{"CoinsPackOne", 50, 50000}, {"CoinsPackTwo", 70, 72000}, {"CoinsPackThree", 100, 105000},
                 {"CoinsPackFour", 150, 160000}};
    Open();
    Press("Canvas/MainPanel/StoreBtn");
    for (auto p : packs) {
        const std::string path = std::string("**/") + p.button;
        // One gem short: the gem icon, nothing changes.
        save().Gems = p.gems - 1;
        // Starting from 7 coins tells adding from overwriting: the first pack must end at 50007,
        // not 50000.
        save().Coins = 7;
        ASSERT_TRUE(Press(path));
        EXPECT_TRUE(Active("Canvas/NotEnough")) << p.button;
        EXPECT_EQ(NotEnoughIcon(), "icon_gem");
        EXPECT_EQ(save().Gems, p.gems - 1);
        EXPECT_EQ(save().Coins, 7);
        // Exactly enough.
        save().Gems = p.gems;
        ASSERT_TRUE(Press(path));
        EXPECT_EQ(save().Gems, 0) << p.button;
        EXPECT_EQ(save().Coins, 7 + p.coins) << p.button;
        EXPECT_EQ(OnDisk().Coins, 7 + p.coins);
        EXPECT_EQ(TextAt("**/StorePanel/StoreCoinsChip/StoreCoins"), std::to_string(7 + p.coins));
    }
}

}  // namespace
