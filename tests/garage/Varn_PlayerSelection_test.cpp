// The garage: stepping through the catalogue, what a car on show offers,
// buying with coins and gems, the not-enough notice, the modes and the
// loading bar.
#include "garage/GarageFixture.h"

#include "content/CarModel.h"
#include "engine/render/Render.h"

namespace {

// Walks the selection screen from its first frame to the scenes it leaves for. Tests reach a car
// with Next and Previous, by setting ps->current and calling GetPlayerInfo() to show it, or
// through config.current, which must be set before Open(). Ownership and money are written into
// the save, changed by a press or a direct call, and for purchases also read back from disk.
// Simulated time is stepped with Frames and Seconds, so the notice, the sliding panel and the
// loading wait can be checked just before and after their moment.
TEST_F(GarageTest, ANewGameGetsTenRecordsWithTheFactoryColoursAndCarZeroOwned) {
    Open();
    ASSERT_EQ(save().CarData.size(), 10u);
    const CarCatalog& cars = CarCatalog::Instance();
    for (const CarDef& c : cars.cars) {
        const CarsData& d = save().CarData[static_cast<size_t>(c.index)];
        EXPECT_EQ(d.FullBody, c.color) << c.name;
        EXPECT_EQ(d.Roof, c.color) << c.name;
        EXPECT_EQ(d.Rim, c.rimColor) << c.name;
        EXPECT_EQ(d.Calliper, c.caliperColor) << c.name;
        EXPECT_FLOAT_EQ(d.SuspensionVal, 0.1f);
        EXPECT_FALSE(d.LEDBool);
    }
    EXPECT_EQ(OnDisk().CarData.size(), 10u) << "the records are saved";
    EXPECT_TRUE(Active("Table/PlayerCar_0") || Active("Showroom/Turntable/PlayerCar_0"));
    EXPECT_FALSE(Active("Showroom/Turntable/PlayerCar_1"));
    EXPECT_TRUE(ps->Selection_UI.PlayBtn->interactable);
    EXPECT_FALSE(Active("Canvas/MainPanel/Lock"));
    EXPECT_TRUE(Active("Canvas/MainPanel/CustomizeBtn"));
    EXPECT_TRUE(Active("Canvas/MainPanel/UpgradeBtn"));
    EXPECT_FALSE(Active("Canvas/MainPanel/BuyBtnCoins"));
}

TEST_F(GarageTest, TenRecordsAreNeverRebuilt) {
    // A full set of ten has to be there before Open(), because a new game without it gets factory
    // records on the first frame.
    save().CarData.assign(10, CarsData{});
    save().CarData[0].FullBody = Color(0, 1, 0, 1);
    Open();
    EXPECT_EQ(save().CarData[0].FullBody, Color(0, 1, 0, 1));
    // And the garage model shows the record, not its factory paint.
    const std::string prefix = CarModelPrefix(CarCatalog::Instance().Find(0)->type);
    // Material names begin with the prefix of the car's model type, so the filter picks the body
    // paint and passes over rims, glass and the rest.
    for (MeshRenderer* r : Find("Showroom/Turntable/PlayerCar_0")->GetComponentsInChildren<MeshRenderer>())
        for (Material* m : r->materials())
            if (m->name == prefix + "_Body") {
                EXPECT_EQ(m->color, Color(0, 1, 0, 1));
            }
}

TEST_F(GarageTest, SteppingStopsAtBothEndsAndShowsEachCarsRatings) {
    Open();
    EXPECT_FALSE(Active("Canvas/MainPanel/Previous"));
    EXPECT_TRUE(Active("Canvas/MainPanel/Next"));
    const CarCatalog& cars = CarCatalog::Instance();
    // Nine presses lead from car 0 to car 9. A failed press ends the test, since i and the car on
    // show would no longer agree.
    for (int i = 1; i < 10; ++i) {
        ASSERT_TRUE(Press("Canvas/MainPanel/Next"));
        EXPECT_EQ(ps->current, i);
        EXPECT_TRUE(Active("Showroom/Turntable/PlayerCar_" + std::to_string(i)));
        EXPECT_FALSE(Active("Showroom/Turntable/PlayerCar_" + std::to_string(i - 1)));
        EXPECT_FLOAT_EQ(ps->Selection_UI.Speed_Bar->fillAmount(), cars.Find(i)->speed / 100.0f);
        EXPECT_FLOAT_EQ(ps->Selection_UI.Acceleration_Bar->fillAmount(), cars.Find(i)->acceleration / 100.0f);
    }
    EXPECT_FALSE(Active("Canvas/MainPanel/Next")) << "no wrap-around";
    EXPECT_TRUE(Active("Canvas/MainPanel/Previous"));
    // The button is hidden at the last car, so the method is called directly: it has to stop at 9
    // by itself.
    ps->Next();
    EXPECT_EQ(ps->current, 9);
    ASSERT_TRUE(Press("Canvas/MainPanel/Previous"));
    EXPECT_EQ(ps->current, 8);
}

TEST_F(GarageTest, ALockedCarShowsItsLockAndOnlyItsWaysToUnlock) {
    // The three flags say which unlock buttons the car shows: car 3 sells for coins or gems, car 4
    // for videos alone, car 6 for gems or videos. coinLabel is read only where coins is true.
    struct Case {
        int car;
        bool coins, gems, videos;
        const char* coinLabel;
    } cases[] = {{1, true, false, false, "15000"}, {3, true, true, false, "45000"}, {4, false, false, true, ""},
                 {6, false, true, true, ""},       {8, false, true, false, ""}};
    Open();
    for (const Case& c : cases) {
        // Going straight to the car skips those between; GetPlayerInfo() then brings the lock, the
        // buttons and the labels in line with current.
        ps->current = c.car;
        ps->GetPlayerInfo();
        EXPECT_TRUE(Active("Canvas/MainPanel/Lock")) << c.car;
        EXPECT_FALSE(ps->Selection_UI.PlayBtn->interactable) << c.car;
        EXPECT_FALSE(Active("Canvas/MainPanel/CustomizeBtn")) << c.car;
        EXPECT_EQ(Active("Canvas/MainPanel/BuyBtnCoins"), c.coins) << c.car;
        EXPECT_EQ(Active("Canvas/MainPanel/BuyBtnGems"), c.gems) << c.car;
        EXPECT_EQ(Active("Canvas/MainPanel/RWBtnCar"), c.videos) << c.car;
        if (c.coins) {
            EXPECT_EQ(TextAt("Canvas/MainPanel/BuyBtnCoins/Label"), c.coinLabel);
        }
    }
    ps->current = 4;
    ps->GetPlayerInfo();
    EXPECT_EQ(TextAt("Canvas/MainPanel/RWBtnCar/Label"), "3");
    ps->current = 8;
    ps->GetPlayerInfo();
    EXPECT_EQ(TextAt("Canvas/MainPanel/BuyBtnGems/Label"), "225");
}

TEST_F(GarageTest, EveryWayToUnlockStaysInSightBesideDrive) {
    Open();
    const char* paths[] = {"Canvas/MainPanel/BuyBtnCoins", "Canvas/MainPanel/BuyBtnGems", "Canvas/MainPanel/RWBtnCar",
                           "Canvas/MainPanel/PlayBtn"};
    // Strict comparisons let edges touch: a button from 0 to 100 and one starting at 100 do not
    // overlap.
    auto overlap = [](const RectTransform::Rect& a, const RectTransform::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (int car = 0; car < 10; ++car) {
        ps->current = car;
        ps->GetPlayerInfo();
        Frames(1, kDt);
        std::vector<std::pair<std::string, RectTransform::Rect>> shown;
        for (const char* p : paths)
            if (Active(p)) shown.emplace_back(p, Find(p)->GetComponent<RectTransform>()->CanvasRect());
        // Only buttons on show are compared, as hidden ones may share a place. Starting j after i
        // takes each pair once, six at most for four buttons.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(overlap(shown[i].second, shown[j].second)) << "car " << car << ": " << shown[i].first << " and " << shown[j].first;
    }
}

TEST_F(GarageTest, BuyingWithExactlyThePriceLeavesNothingAndIsSaved) {
    // Both balances are exact prices: 15000 coins for car 1, and 45 gems for car 3 further down.
    save().Coins = 15000;
    save().Gems = 45;
    Open();
    ps->Next();
    ASSERT_TRUE(Press("Canvas/MainPanel/BuyBtnCoins"));
    EXPECT_EQ(save().Coins, 0);
    EXPECT_TRUE(save().CarsLock[1]);
    EXPECT_FALSE(Active("Canvas/MainPanel/Lock"));
    EXPECT_TRUE(ps->Selection_UI.PlayBtn->interactable);
    EXPECT_EQ(TextAt("Canvas/MainPanel/MainCoinsTxtChip/MainCoinsTxt"), "0");
    SaveData disk = OnDisk();
    EXPECT_EQ(disk.Coins, 0);
    EXPECT_TRUE(disk.CarsLock[1]);

    ps->current = 3;  // 45 gems or 45000 coins
    ps->GetPlayerInfo();
    ASSERT_TRUE(Press("Canvas/MainPanel/BuyBtnGems"));
    EXPECT_EQ(save().Gems, 0);
    EXPECT_TRUE(OnDisk().CarsLock[3]);
}

TEST_F(GarageTest, ARefusedPurchaseShowsTheMissingCurrencyForOneSecond) {
    // Each case is one short, 14999 of 15000 coins or 224 of 225 gems, with plenty of the other
    // currency, so the icon must follow the button pressed and not the smaller balance.
    struct Case {
        const char* button;
        int car;
        int32_t coins, gems;
        const char* icon;
    } cases[] = {{"BuyBtnCoins", 1, 14999, 1000, "icon_coin"}, {"BuyBtnGems", 8, 1000000, 224, "icon_gem"}};
    for (const Case& c : cases) {
        save().Coins = c.coins;
        save().Gems = c.gems;
        config.current = c.car;
        Open();
        ASSERT_TRUE(Press(std::string("Canvas/MainPanel/") + c.button));
        EXPECT_TRUE(Active("Canvas/NotEnough")) << c.button;
        EXPECT_EQ(NotEnoughIcon(), c.icon);
        EXPECT_EQ(save().Coins, c.coins);
        EXPECT_EQ(save().Gems, c.gems);
        EXPECT_FALSE(save().CarsLock[static_cast<size_t>(c.car)]);
        // 0.9 s and then 0.2 s more put the two checks on either side of the one-second mark.
        Seconds(0.9);
        EXPECT_TRUE(Active("Canvas/NotEnough"));
        Seconds(0.2);
        EXPECT_FALSE(Active("Canvas/NotEnough")) << "gone after 1 s";
    }
}

TEST_F(GarageTest, AModeRecordsTheCarAndItsFlagOnlyAndTheBarGoesFullAtNinetyPercent) {
    // True means owned; without it the car would be locked and PlayBtn could not be used.
    save().CarsLock[2] = true;
    // Both flags start set, so the test can tell the one that free mode clears from the one it
    // leaves.
    GameManager::Instance().TrafficMode = true;
    GameManager::Instance().CopMode = true;
    config.current = 2;
    config.LoadingSequence = true;
    Open();
    ASSERT_TRUE(Press("Canvas/MainPanel/PlayBtn"));
    EXPECT_TRUE(Active("Canvas/ModeScreen"));
    // Gives the mode panel time to slide to the height of BgTo before its position is compared and
    // its button pressed.
    Seconds(0.6);
    EXPECT_NEAR(Find("Canvas/ModeScreen/ModePanel")->transform().localPosition().y,
                Find("Canvas/ModeScreen/BgTo")->transform().localPosition().y, 1e-3f);
    ASSERT_TRUE(Press("Canvas/ModeScreen/ModePanel/PlayLevelFreeMode"));
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.CurrentPlayer, 2);
    EXPECT_FALSE(gm.TrafficMode);
    EXPECT_TRUE(gm.CopMode) << "free mode does not clear the cop flag";
    EXPECT_TRUE(Active("Canvas/LoadingScreen"));
    // Three seconds at 0, then the bar follows the load and is full from 90 %.
    Seconds(2.9);
    EXPECT_FLOAT_EQ(ps->Selection_UI.FillBar->value(), 0.0f);
    // Together with the 2.9 s before, this passes the three-second mark, where the load begins and
    // async is set.
    Seconds(0.2);
    ASSERT_TRUE(ps->async);
    bool sawPart = false;
    for (int i = 0; i < 20 && SceneManager::GetActiveScene()->name() == "PlayerSelection"; ++i) {
        const float bar = ps->Selection_UI.FillBar->value();
        sawPart |= bar > 0 && bar < 0.9f;
        Frames(1, kDt);
    }
    EXPECT_TRUE(sawPart) << "the bar follows the load";
    // From 90 % on the bar shows full.
    const std::pair<float, float> fills[] = {{0, 0}, {0.5f, 0.5f}, {0.89f, 0.89f}, {0.9f, 1}, {0.95f, 1}, {1, 1}};
    // The rule is checked by itself, since a real load may step over the edge: 0.89 is shown as it
    // is, 0.9 already as 1.
    for (auto [progress, fill] : fills) EXPECT_FLOAT_EQ(Varn_PlayerSelection::LoadBarFill(progress), fill) << progress;
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
}

TEST_F(GarageTest, BackLoadsThePreviousScene) {
    Open();
    ASSERT_TRUE(Press("Canvas/MainPanel/BackBtn"));
    Frames(1, kDt);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenu");
}

TEST_F(GarageTest, ACarWithABadLookIsShownLockedAndNotSold) {
    // The car is owned in the save, so the lock seen below can come only from Defective.
    save().CarsLock[5] = true;
    Open();
    ps->Players[5].Defective = true;  // as the catalogue marks it
    ps->current = 5;
    ps->GetPlayerInfo();
    EXPECT_TRUE(Active("Showroom/Turntable/PlayerCar_5"));
    EXPECT_TRUE(Active("Canvas/MainPanel/Lock"));
    EXPECT_FALSE(ps->Selection_UI.PlayBtn->interactable);
    EXPECT_FALSE(Active("Canvas/MainPanel/BuyBtnCoins"));
    EXPECT_FALSE(Active("Canvas/MainPanel/BuyBtnGems"));
    save().Coins = 1000000;
    // With the button hidden, the call goes straight to the method, which must refuse by itself
    // even though the coins would be enough.
    ps->BuyBtnCoins();
    EXPECT_EQ(save().Coins, 1000000);
}

}  // namespace
