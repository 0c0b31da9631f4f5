// The pause menu's settings page and the rewards during play, in the real
// gameplay scene: steering, gears and units; the rewarded-video buttons; the
// result panel's count-ups.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/core/Prefs.h"
#include "gameplay/CashCollector.h"
#include "gameplay/GamePlayFixture.h"
#include "gameplay/PauseWork.h"
#include "gameplay/RwWork.h"
#include "platform/AdService.h"

namespace {

// The page's parts are looked up afresh by path at each check; only `pw` is kept, and it stays
// null until OpenPage has run.
class PauseSettings : public GamePlayTest {
protected:
    // `beforePause` runs between the scene opening and the pause, so the figures it sets are in
    // place when the page first fills its texts. Prefs that the scene should start with have to be
    // set before this call.
    void OpenPage(const std::function<void()>& beforePause = nullptr) {
        Open();
        if (beforePause) beforePause();
        ASSERT_TRUE(Press("Canvas/HUD/PauseGame"));
        Frames(1);
        pw = Find("Canvas/PauseMenu/PauseWork")->GetComponent<PauseWork>();
        ASSERT_NE(pw, nullptr);
    }
    // `option` is a path below PauseWork, so "TotalDist/Unit" works as well as "KM". The object
    // and its Image must exist, since neither is checked for null.
    std::string Sprite(const std::string& option) {
        return Find("Canvas/PauseMenu/PauseWork/" + option)->GetComponent<Image>()->sprite;
    }
    std::string Text(const std::string& path) {
        // The type is written `::Text` because inside this class the plain name means the method.
        return Find("Canvas/PauseMenu/PauseWork/" + path)->GetComponent<::Text>()->text;
    }
    PauseWork* pw = nullptr;
};

// Kilometres keep float precision and miles go through double. 123456.7f is really 123456.703125:
// the kilometres round that to 123.4567, while the miles carry it on to 15 significant digits,
// 76.7124388104718. Whole results have no decimal point, so 0 is "0".
TEST(PauseWorkFigures, KilometresAndMilesAreWrittenAsThePageWritesThem) {
    struct Case {
        float metres;
        const char* km;
        const char* mi;
    } cases[] = {
        {1500, "1.5", "0.932056788356001"},
        {0, "0", "0"},
        {123456.7f, "123.4567", "76.7124388104718"},
        {10, "0.01", "0.00621371192237334"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(PauseWork::Kilometres(c.metres), c.km);
        EXPECT_EQ(PauseWork::Miles(c.metres), c.mi);
    }
}

TEST_F(PauseSettings, ThePageOpensOnTheRunsChoicesAndSwitchesUnitsAndGears) {
    OpenPage([&] {
        gm().TotalDistance = 1500;
        gm().TotalDrift = 250;
        gm().TotalJump = 40;
        save().Coins = 1234;
        save().Gems = 7;
    });
    EXPECT_EQ(Sprite("KM"), "Option_On");
    EXPECT_EQ(Sprite("MI"), "Option_Off");
    EXPECT_EQ(Sprite("AutoGear"), "Gear_On");
    EXPECT_EQ(Sprite("BtnCntrol"), "Option_On");
    EXPECT_EQ(Text("coins"), "1234");
    EXPECT_EQ(Text("Gems"), "7");
    EXPECT_EQ(Text("TotalDist"), "1.5");
    EXPECT_EQ(Text("DriftDist"), "0.25");
    // Gears start automatic, so the shift buttons are hidden until ManualGear is pressed below.
    EXPECT_FALSE(Active("Canvas/HUD/GearUp"));

    ASSERT_TRUE(Press("Canvas/PauseMenu/PauseWork/MI"));
    EXPECT_TRUE(gm().MI);
    EXPECT_FALSE(gm().KM);
    EXPECT_EQ(Text("TotalDist"), "0.932056788356001");
    EXPECT_EQ(Sprite("TotalDist/Unit"), "Unit_mi");
    EXPECT_EQ(Sprite("MI"), "Option_On");
    // The fallback of -1 is neither unit's value, so a key that was never written fails here
    // instead of passing as kilometres (0).
    EXPECT_EQ(Prefs::GetInt("SpeedUnits", -1), 1);
    ASSERT_TRUE(Press("Canvas/PauseMenu/PauseWork/KM"));
    EXPECT_EQ(Text("JumpDist"), "0.04");
    EXPECT_EQ(Sprite("JumpDist/Unit"), "Unit_km");
    EXPECT_EQ(Prefs::GetInt("SpeedUnits", -1), 0);

    ASSERT_TRUE(Press("Canvas/PauseMenu/PauseWork/ManualGear"));
    EXPECT_FALSE(VehicleSettings::Instance().AutomaticGear);
    EXPECT_TRUE(gm().Manual);
    EXPECT_FALSE(gm().Auto);
    // activeSelf reads the button's own switch, whatever the state of its parents while the menu
    // is up.
    EXPECT_TRUE(Find("Canvas/HUD/GearUp")->activeSelf());
    EXPECT_TRUE(Find("Canvas/HUD/GearDown")->activeSelf());
    ASSERT_TRUE(Press("Canvas/PauseMenu/PauseWork/AutoGear"));
    EXPECT_TRUE(VehicleSettings::Instance().AutomaticGear);
    EXPECT_FALSE(Find("Canvas/HUD/GearUp")->activeSelf());
    // Opened again later, the page shows the figures of then.
    ASSERT_TRUE(Press("Canvas/PauseMenu/Resume"));
    Frames(2);
    // Changed while the page is closed, so "3" and "99" can only come from a refresh on opening;
    // the page last showed 1.5 and 1234.
    gm().TotalDistance = 3000;
    save().Coins = 99;
    ASSERT_TRUE(Press("Canvas/HUD/PauseGame"));
    EXPECT_EQ(Text("TotalDist"), "3");
    EXPECT_EQ(Text("coins"), "99");
}

TEST_F(PauseSettings, TheSteeringFlagsAreNeverBothSetAndFollowThePrefs) {
    OpenPage();
    // Starting from the buttons, this order makes each of the six possible changes between the
    // three modes once, so a flag left over from any previous mode would show.
    const char* buttons[] = {"TiltCntrl", "SteeringCntrl", "BtnCntrol", "SteeringCntrl", "TiltCntrl", "BtnCntrol"};
    const struct {
        bool tilt, wheel;
        // 0 is buttons, 1 tilt and 2 wheel. The buttons have no flag of their own: that mode is
        // both flags false.
        int pref;
    } expected[] = {{true, false, 1}, {false, true, 2}, {false, false, 0}, {false, true, 2}, {true, false, 1}, {false, false, 0}};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        SCOPED_TRACE(buttons[i]);
        ASSERT_TRUE(Press(std::string("Canvas/PauseMenu/PauseWork/") + buttons[i]));
        const VehicleSettings& vs = VehicleSettings::Instance();
        EXPECT_FALSE(vs.SteerByTilt && vs.SteerByWheel);
        EXPECT_EQ(vs.SteerByTilt, expected[i].tilt);
        EXPECT_EQ(vs.SteerByWheel, expected[i].wheel);
        EXPECT_EQ(Prefs::GetInt("SteeringMode", -1), expected[i].pref);
    }
}

TEST_F(PauseSettings, StoredPrefsFromTheDesktopSettingsAreTheRunsChoices) {
    // Written before OpenPage, so the scene finds them when it opens; no button on the page is
    // pressed in this test.
    Prefs::SetInt("SteeringMode", 2);
    Prefs::SetInt("SpeedUnits", 1);
    OpenPage();
    EXPECT_TRUE(VehicleSettings::Instance().SteerByWheel);
    EXPECT_FALSE(VehicleSettings::Instance().SteerByTilt);
    EXPECT_TRUE(gm().MI);
    EXPECT_FALSE(gm().KM);
    EXPECT_EQ(Sprite("SteeringCntrl"), "Option_On");
    EXPECT_EQ(Sprite("BtnCntrol"), "Option_Off");
    EXPECT_EQ(Sprite("MI"), "Option_On");
}

TEST_F(PauseSettings, ManualGearsShiftWithTheKeysAndTheOnScreenButtons) {
    OpenPage();
    ASSERT_TRUE(Press("Canvas/PauseMenu/PauseWork/ManualGear"));
    ASSERT_TRUE(Press("Canvas/PauseMenu/Resume"));
    Frames(2);
    // The shifts below are checked as 1, 2, 1, 2, which holds only from first gear. Each gets half
    // a second of play to finish before the gear is read.
    ASSERT_EQ(car()->gear(), 1);
    Input::PressButton(DriveButton::ShiftUp);  // what the shift key and the pad's shoulder press
    Seconds(0.5);
    EXPECT_EQ(car()->gear(), 2);
    ASSERT_TRUE(Press("Canvas/HUD/GearDown"));
    Seconds(0.5);
    EXPECT_EQ(car()->gear(), 1);
    ASSERT_TRUE(Press("Canvas/HUD/GearUp"));
    Seconds(0.5);
    EXPECT_EQ(car()->gear(), 2);
}

// ------------------------------------------------------------ rewards

class Rewards : public GamePlayTest {
protected:
    // The pause menu is switched on directly, not through PauseGame, so its reward buttons can be
    // pressed without pausing the game.
    void SetUp() override {
        GamePlayTest::SetUp();
        AdService::Instance().SetReadyAtOnce();
        Open();
        rw = Find("Canvas")->GetComponent<RwWork>();
        ASSERT_NE(rw, nullptr);
        Find("Canvas/PauseMenu")->SetActive(true);
    }
    // The ad service is a singleton that outlives the test, so its default settings are put back
    // before the next test can meet a changed one.
    void TearDown() override {
        AdService::Instance().Configure(AdSettings{});
        GamePlayTest::TearDown();
    }
    // Ends the running video as fully watched, which is what earns a reward; CloseVideo is the way
    // to leave one early. The two frames let the payment and the screens follow before the caller
    // reads them.
    void Watch() {
        ASSERT_TRUE(AdService::Instance().FinishVideo());
        Frames(2);
    }
    // A level won as play wins it, up to its won dialog.
    void Win(int reward) {
        // The reward is set after ActivateLevel and before TaskComplete, so that the win pays
        // exactly the figure the test gave.
        gm().CurrentLevel = 2;
        gc->ActivateLevel();
        gm().LevelReward = reward;
        gm().TaskComplete();
        ASSERT_TRUE(Until([&] { return Active("Canvas/LevelComplete"); }, 5));
    }
    // The level result panel with a won level's reward, as the win
    // leaves it: the reward is in the balance already.
    void ShowResult(int reward) {
        gm().LevelReward = reward;
        save().AddCoins(reward);
        Find("Canvas/LevelComplete")->SetActive(true);
    }
    std::string TextOf(const std::string& path) { return Find(path)->GetComponent<Text>()->text; }
    RwWork* rw = nullptr;
};

TEST_F(Rewards, TheDoubleRewardDoublesOneWinOnceAndANewWinOffersItAgain) {
    save().Coins = 500;
    Win(1200);
    // The order matters: counters[0] runs the balance in CoinsCount, counters[1] the reward in
    // RewardCount.
    auto counters = Find("Canvas/LevelComplete/CashCollectors")->GetComponents<CashCollector>();
    ASSERT_EQ(counters.size(), 2u);
    ASSERT_TRUE(Until([&] { return !counters[0]->counting() && !counters[1]->counting(); }, 20));
    EXPECT_EQ(TextOf("Canvas/LevelComplete/RewardCount"), "1200");
    EXPECT_EQ(TextOf("Canvas/LevelComplete/CoinsCount"), "1700");
    EXPECT_EQ(save().Coins, 1700);  // paid by the win, once; the panel only shows it
    ASSERT_TRUE(Press("Canvas/LevelComplete/RWBtnReward"));
    EXPECT_TRUE(rw->Reward);
    Watch();
    // The doubling pays the win's reward a second time: 1200 becomes 2400 on the panel, but the
    // balance gains only the extra 1200, from 1700 to 2900.
    EXPECT_EQ(gm().LevelReward, 2400);
    EXPECT_EQ(save().Coins, 2900);
    EXPECT_FALSE(Active("Canvas/LevelComplete/RWBtnReward")) << "one doubling per win";
    // The balance counts on from before the bonus, the reward from 0.
    EXPECT_GE(counters[0]->cache, 1700);
    EXPECT_LT(counters[0]->cache, 1800);
    EXPECT_LT(counters[1]->cache, 100);
    ASSERT_TRUE(Until([&] { return !counters[0]->counting() && !counters[1]->counting(); }, 20));
    EXPECT_EQ(TextOf("Canvas/LevelComplete/CoinsCount"), "2900");
    EXPECT_EQ(TextOf("Canvas/LevelComplete/RewardCount"), "2400");
    // Later videos, and the panel shown again, pay nothing more.
    for (int i = 0; i < 2; ++i) {
        // Started through the service because the button is hidden by now. With no request
        // pending, the finished video has nothing to pay.
        AdService::Instance().PlayRewardedVideo(RwWork::kPlacement);
        Watch();
    }
    Find("Canvas/LevelComplete")->SetActive(false);
    Find("Canvas/LevelComplete")->SetActive(true);
    Seconds(1);
    EXPECT_EQ(save().Coins, 2900);
    // The next win offers the doubling again, and it doubles that win.
    ASSERT_TRUE(Press("Canvas/LevelComplete/NextLevel"));
    // The balance goes 2900 + 800 = 3700 with the win and 3700 + 800 = 4500 with its doubling, so
    // nothing of the earlier 1200 is paid again.
    Win(800);
    EXPECT_EQ(save().Coins, 3700);
    ASSERT_TRUE(Press("Canvas/LevelComplete/RWBtnReward"));
    Watch();
    EXPECT_EQ(save().Coins, 4500);
}

TEST_F(Rewards, ADisplayOnlyCountOf1203EndsAt1205) {
    ShowResult(1203);
    auto counters = Find("Canvas/LevelComplete/CashCollectors")->GetComponents<CashCollector>();
    // A count can stop a little past its figure, here 1205 for 1203, whereas 1200 and 2400 above
    // end exactly. Only the shown number is off; the balance is not counted up by this.
    ASSERT_TRUE(Until([&] { return !counters[1]->counting(); }, 20));
    EXPECT_EQ(TextOf("Canvas/LevelComplete/RewardCount"), "1205");
    EXPECT_EQ(counters[1]->cache, 1205);
}

TEST_F(Rewards, GemThenCoinsBeforeTheFirstVideoEndsPaysOnlyTheCoins) {
    const int coins = save().Coins, gems = save().Gems;
    ASSERT_TRUE(Press("Canvas/PauseMenu/PauseWork/RWBtnGem"));
    EXPECT_TRUE(rw->Gem);
    ASSERT_TRUE(AdService::Instance().CloseVideo());  // left early: it never ends
    Frames(2);
    ASSERT_TRUE(Press("Canvas/PauseMenu/PauseWork/RWBtnCoins"));
    EXPECT_TRUE(rw->Coins);
    // Only the latest request may stay pending. If the abandoned gem were still set, the one
    // finished video would pay both.
    EXPECT_FALSE(rw->Gem);
    Watch();
    EXPECT_EQ(save().Coins, coins + 1000);
    EXPECT_EQ(save().Gems, gems);
    EXPECT_EQ(TextOf("Canvas/PauseMenu/PauseWork/coins"), std::to_string(coins + 1000));
    // Cleared once paid, so another video cannot pay the same request again.
    EXPECT_FALSE(rw->Coins);
}

TEST_F(Rewards, AGemVideoPaysOneGemSavedAndNoVideoPaysNothing) {
    const int gems = save().Gems;
    ASSERT_TRUE(Press("Canvas/PauseMenu/PauseWork/RWBtnGem"));
    Watch();
    EXPECT_EQ(save().Gems, gems + 1);
    EXPECT_TRUE(Active("Canvas/GemScreen"));
    // The file has to exist right after the reward, without leaving the scene; its contents are
    // not read here.
    EXPECT_TRUE(std::ifstream(dir + "/SavedGame.json").good());
    // No video ready: the button only asks for one.
    AdService::Instance().SetUnavailable();
    ASSERT_TRUE(Press("Canvas/PauseMenu/PauseWork/RWBtnGem"));
    // No request may stay pending after a press that found no video, or a later video would pay
    // for it.
    EXPECT_FALSE(rw->Gem);
    EXPECT_FALSE(AdService::Instance().playing());
    EXPECT_EQ(save().Gems, gems + 1);
}

}  // namespace
