// The purchase steps every workshop shares: exact price, one coin short
// with the timed notice, a second Yes, No, and what the file holds.
#include <functional>

#include "AllShopsFixture.h"

namespace {

// Each channel has its own value, so a swapped channel would fail the exact comparisons below. The
// tint row expects the same red, green and blue but takes its alpha from the slider, 0.25 instead
// of 1.
const Color kPicked{0.1f, 0.7f, 0.3f, 1};

// One row of the table both loops walk. `open` leaves an item selected and previewed, `install`
// asks the question, `yes` and `no` answer it, and `bought` looks for the purchase in a record.
// `bought` must be false for a fresh CarsData, since the one-coin-short test relies on that to
// show that nothing was sold.
struct Shop {
    const char* name;
    int32_t price;
    std::function<void()> open, install, yes, no;
    std::function<bool(const CarsData&)> bought;
};

// Runs the same steps on seven shops, so a rule tested here holds for each row. The rows differ
// only in how an item is chosen and where the record keeps it.
class PurchaseFlow : public AllShopsTest {
protected:
    // The lambdas capture `this` and read the workshop pointers when called, not when the table is
    // made. The prices are written out and later compared with the dialog's text, so a price
    // changed in the fixture has to change here too. Metal and wheels step once from their
    // starting choice, hence index 1; the wheel size is not touched and is expected at 2.
    void SetUp() override {
        AllShopsTest::SetUp();
        shops = {
            {"paint", 2000, [this] { paint->FullBodyPaint(); picker->SetColor(kPicked); }, [this] { paint->InstallPaint(0); },
             [this] { paint->Yes(); }, [this] { paint->No(); },
             [](const CarsData& r) { return r.FullBody == kPicked && r.Hood == kPicked && r.Roof == kPicked; }},
            {"metal", 3000, [this] { metal->FullBodyMetal(); metal->ArrowUp(); }, [this] { metal->Install(); },
             [this] { metal->Yes(); }, [this] { metal->No(); },
             [](const CarsData& r) { return r.MetalBoolFullBody && r.MetalFullBody == 1; }},
            {"vinyl", 2500, [this] { vinyl->ClrfulVinyl(); picker->SetColor(kPicked); }, [this] { vinyl->Install(); },
             [this] { vinyl->Yes(); }, [this] { vinyl->No(); },
             [](const CarsData& r) { return r.ColorfullVinyl && r.ColorfulVinylColor.g == kPicked.g; }},
            {"underglow", 3500, [this] { led->LEDBtn(); picker->SetColor(kPicked); }, [this] { led->Install(); },
             [this] { led->Yes(); }, [this] { led->No(); },
             [](const CarsData& r) { return r.LEDBool && r.LED == kPicked; }},
            {"tint", 1200, [this] { tint->Window(); picker->SetColor(kPicked); tint->slide->SetValue(0.25f); },
             [this] { tint->Install(0); }, [this] { tint->Yes(); }, [this] { tint->No(); },
             [](const CarsData& r) { return r.WindowTint == Color(kPicked.r, kPicked.g, kPicked.b, 0.25f); }},
            {"wheels", 2500, [this] { wheels->RimSet(); wheels->UpModel(); }, [this] { wheels->Install(); },
             [this] { wheels->Yes(); }, [this] { wheels->No(); },
             [](const CarsData& r) { return r.WheelModel && r.wheelModelIndex == 1 && r.wheelSizeIndex == 2; }},
            {"stance", 1000, [this] { tuning->TuningStance(); tuning->chamber->SetValue(-3); }, [this] { tuning->Install(); },
             [this] { tuning->Yes(); }, [this] { tuning->No(); },
             [](const CarsData& r) { return r.ChamberVal == -3.0f; }},
        };
    }

    std::vector<Shop> shops;
};

// All shops share one garage and one save, so each pass sets the coins at its start and clears the
// record at its end.
TEST_F(PurchaseFlow, TheExactPriceBuysOnceAndTheFileHoldsIt) {
    for (const Shop& shop : shops) {
        SCOPED_TRACE(shop.name);
        Coins() = shop.price;
        shop.open();
        Frames(1);  // one preview frame
        shop.install();
        ASSERT_TRUE(confirmation->activeInHierarchy());
        EXPECT_EQ(priceText->text, std::to_string(shop.price));
        // The bank text shows the balance before paying, which here equals the price: both read
        // 2000 for paint.
        EXPECT_EQ(bankTxt->text, std::to_string(shop.price));
        shop.yes();
        EXPECT_EQ(Coins(), 0) << "a balance equal to the price is enough";
        EXPECT_FALSE(confirmation->activeInHierarchy());
        EXPECT_TRUE(shop.bought(Record()));
        // No frame runs between Yes and this check, so Yes itself has to write the file.
        EXPECT_NE(FileText().find("\"Coins\": 0,"), std::string::npos);
        // A second Yes after the dialog closed (a double click) pays nothing.
        Coins() = 10 * shop.price;
        // With ten times the price in the bank (20000 for paint), a second payment could not fail
        // for lack of coins, so an unchanged balance shows that the closed dialog ignores Yes.
        shop.yes();
        EXPECT_EQ(Coins(), 10 * shop.price);
        Frames(40);  // let the flights finish
        // The next shop must not start with this one's purchase on the car.
        Record() = CarsData();
    }
}

// The refusal is followed by a successful purchase in the same pass, which shows that a failed Yes
// leaves the shop usable. For paint the balance goes 1999, still 1999 after two presses, then 2000
// and finally 0.
TEST_F(PurchaseFlow, OneCoinShortShowsTheNoticeForOneAndAHalfSecondsAndChangesNothing) {
    for (const Shop& shop : shops) {
        SCOPED_TRACE(shop.name);
        Coins() = shop.price - 1;
        shop.open();
        Frames(1);
        shop.install();
        shop.yes();
        shop.yes();  // a second press starts its own notice
        EXPECT_EQ(Coins(), shop.price - 1);
        EXPECT_FALSE(shop.bought(Record()));
        // This holds for later rows only because each pass deletes the file it made.
        EXPECT_FALSE(FileSaved());
        EXPECT_TRUE(notEnough->activeSelf());
        // The notice takes the place of these objects, which come back when it ends.
        for (GameObject* o : other) EXPECT_FALSE(o->activeSelf());
        EXPECT_TRUE(confirmation->activeSelf()) << "the dialog stays up";
        Frames(85);  // 1.42 s
        EXPECT_TRUE(notEnough->activeSelf());
        // Both presses fall in the same frame, so their notices run out together. At 60 frames a
        // second 1.5 s is 90 frames: 85 is just before the end and 95 just after.
        Frames(10);
        EXPECT_FALSE(notEnough->activeSelf());
        for (GameObject* o : other) EXPECT_TRUE(o->activeSelf());
        // No closes the dialog and keeps the selection: the next Apply and
        // Yes with the coins buy what was previewed.
        shop.no();
        EXPECT_FALSE(confirmation->activeSelf());
        Coins() = shop.price;
        // `open` is not called again, so this works only if No left the selection alone.
        shop.install();
        shop.yes();
        EXPECT_EQ(Coins(), 0);
        EXPECT_TRUE(shop.bought(Record()));
        Frames(40);
        Record() = CarsData();
        // Otherwise the next shop's FileSaved() check would find this purchase.
        std::filesystem::remove(Varn_SaveLoad::GetSavePath());
    }
}

TEST_F(PurchaseFlow, OpeningFliesTheCameraAndPlacesThePickerAtTheRecordsColour) {
    // Set before the shop opens, because the picker is placed at the record's colour on opening.
    Record().Hood = Color(0.2f, 0.3f, 0.9f, 1);
    paint->HoodPaint();
    EXPECT_FALSE(orbit->enabled());
    EXPECT_TRUE(pickerObj->activeSelf());
    EXPECT_EQ(pickerObj->transform().localPosition(), pickerSpot->transform().localPosition());
    ExpectColor(picker->color(), Record().Hood, "picker at the hood's colour");
    // Nothing has been picked yet, so there is no cost to show.
    EXPECT_EQ(costText->text, "0");
    // One frame more than the 30 that make half a second, so the flight has surely ended.
    Frames(31);  // 0.5 s
    EXPECT_NEAR(glm::length(camera->transform().localPosition() - closeUp->transform().localPosition()), 0, 1e-3f);
    paint->Back();
    EXPECT_TRUE(orbit->enabled()) << "the orbit control runs during the flight home";
    EXPECT_FALSE(pickerObj->activeSelf());
    Frames(31);
    EXPECT_NEAR(glm::length(camera->transform().localPosition() - home->transform().localPosition()), 0, 1e-3f);
}

// Tells three states apart: the preview that outlives No, the saved colour that returns with Back,
// and the frame after Back, in which the shop must no longer paint its preview.
TEST_F(PurchaseFlow, NoKeepsThePreviewAndBackRestoresTheRecord) {
    Record().FullBody = Record().Hood = Record().Roof = Color(0.8f, 0.1f, 0.1f, 1);
    Coins() = 5000;
    paint->FullBodyPaint();
    picker->SetColor(kPicked);
    Frames(1);
    paint->InstallPaint(0);
    paint->No();
    Frames(1);
    ExpectColor(Mat("_Body")->color, kPicked, "preview kept after No");
    EXPECT_TRUE(paint->ChangeClrFullBofy);
    // The colours are checked before another frame runs, so Back has to restore them at once.
    paint->Back();
    ExpectColor(Mat("_Body")->color, Record().FullBody, "saved colour back");
    ExpectColor(Mat("_Roof")->color, Record().Roof);
    Frames(1);
    ExpectColor(Mat("_Body")->color, Record().FullBody, "no preview once left");
    EXPECT_EQ(Coins(), 5000);
}

}  // namespace
