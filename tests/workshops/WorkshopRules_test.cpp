// Each workshop's own rules: what a preview shows, what a purchase writes
// and what Back puts back, at the edges the shops have.
#include "AllShopsFixture.h"
#include "platform/ProceduralTextures.h"

namespace {
namespace PT = ProceduralTextures;

// The two colours differ in red, green and blue, so a value taken from the wrong one fails a
// comparison. Both have alpha 1, which lets the vinyl and tint tests tell a kept or slider-made
// alpha from the picker's own.
const Color kRed{0.8f, 0.1f, 0.1f, 1};
const Color kBlue{0.1f, 0.2f, 0.9f, 1};

class Rules : public AllShopsTest {
protected:
    void SetUp() override {
        // The base setup goes first so that the record colours and coins below are the last values
        // written before a test starts.
        AllShopsTest::SetUp();
        Record().FullBody = Record().Hood = Record().Roof = kRed;
        Coins() = 100000;
    }
    // The caller passes the shop's own apply and confirm steps, and a closed confirmation counts
    // as a completed purchase. A failed ASSERT here leaves only this helper, so the test body
    // still runs on to its own checks.
    void Buy(const std::function<void()>& install, const std::function<void()>& yes) {
        install();
        yes();
        ASSERT_FALSE(confirmation->activeSelf()) << "bought";
    }
    // True only if shader value, texture and colour all match. Textures are compared by pointer,
    // so this relies on PT::Metallic giving the same object for the same index each time.
    bool Metallic(const char* slot, int index) {
        Material* m = Mat(slot);
        return m->GetFloat("_Metallic") == 1.0f && m->GetTexture("_MainTex") == PT::Metallic(index).get() &&
               m->color == metal->startClr;
    }
    // Colour is not part of this check, so tests that care about the paint compare it separately.
    bool Plain(const char* slot) {
        Material* m = Mat(slot);
        return m->GetFloat("_Metallic") == 0.0f && m->GetTexture("_MainTex") == PT::BodyPlain().get();
    }
};

TEST_F(Rules, BodyPaintTakesTheFullBodyFinishOffButHoodPaintDoesNot) {
    Record().MetalBoolFullBody = true;
    Record().MetalFullBody = 2;
    // The finish was written straight into the record, so the car has to catch up: opening the
    // shop, reading the data and going Back puts finish 2 on all three panels before any painting.
    metal->FullBodyMetal();
    metal->ReadData(0);
    metal->BackBtn();
    ASSERT_TRUE(Metallic("_Body", 2) && Metallic("_Hood", 2) && Metallic("_Roof", 2));

    // The hood: previewed plain, bought, the body finish stays in the record.
    paint->HoodPaint();
    picker->SetColor(kBlue);
    // The pick gets one frame to reach the material before it is checked.
    Frames(1);
    EXPECT_TRUE(Plain("_Hood"));
    EXPECT_EQ(Mat("_Hood")->color, kBlue);
    EXPECT_TRUE(Metallic("_Body", 2)) << "only the hood previews";
    Buy([&] { paint->InstallPaint(0); }, [&] { paint->Yes(); });
    // The record now holds a full-body finish and a blue hood side by side; buying hood paint must
    // not clear the finish flag.
    EXPECT_TRUE(Record().MetalBoolFullBody);
    EXPECT_EQ(Record().Hood, kBlue);

    // The body: all three panels plain in the picked colour, the finish gone.
    paint->FullBodyPaint();
    picker->SetColor(kBlue);
    Frames(1);
    for (const char* slot : {"_Body", "_Hood", "_Roof"}) {
        EXPECT_TRUE(Plain(slot)) << slot;
        EXPECT_EQ(Mat(slot)->color, kBlue) << slot;
    }
    Buy([&] { paint->InstallPaint(0); }, [&] { paint->Yes(); });
    // A body purchase clears the finish flag and writes its colour to the roof as well. The hood's
    // record is not checked here because the earlier purchase had already made it blue.
    EXPECT_FALSE(Record().MetalBoolFullBody);
    EXPECT_EQ(Record().FullBody, kBlue);
    EXPECT_EQ(Record().Roof, kBlue);
    EXPECT_EQ(Mat("_Body")->color, kBlue);
    EXPECT_TRUE(backBtn->activeSelf());
}

TEST_F(Rules, PaintActsOnTheFirstOpenPartAndApplyWithoutOneKeepsOldTexts) {
    // A marker text: if applying with no part open wrote a price, "old" would be gone.
    priceText->text = "old";
    paint->InstallPaint(0);
    EXPECT_TRUE(confirmation->activeSelf());
    EXPECT_EQ(priceText->text, "old");
    paint->Yes();
    EXPECT_EQ(Coins(), 100000) << "nothing selected, nothing paid";
    paint->No();
    // The two prices differ so that the text shown later, "600" and not "400", reveals which part
    // was charged for.
    paint->PriceRim = 600;
    paint->PriceCaliper = 400;
    paint->CalliperPaint();
    paint->RimPaint();  // opened second, but first in table order
    picker->SetColor(kBlue);
    Frames(1);
    EXPECT_EQ(Mat("_Wheels")->color, kBlue);
    EXPECT_NE(Mat("_Caliper")->color, kBlue);
    paint->InstallPaint(0);
    EXPECT_EQ(priceText->text, "600");
}

TEST_F(Rules, MetalArrowsStopAtTheEndsAndTheRoofFinishIsWritten) {
    metal->MetalRoofPrice = 1200;
    metal->RoofMetal();
    EXPECT_TRUE(costBtn->activeSelf() && applyBtn->activeSelf());
    EXPECT_TRUE(Plain("_Roof")) << "opening previews nothing";
    metal->ArrowDown();
    EXPECT_EQ(metal->Count, 0);
    // Nine presses from 0 would give 9, but the count stops at 7. The list moves 99 per step, so
    // it must rest at 693 and not at 891, and the 40 frames give it time to get there.
    for (int i = 0; i < 9; ++i) metal->ArrowUp();
    EXPECT_EQ(metal->Count, 7);
    Frames(40);
    EXPECT_NEAR(list->transform().localPosition().y, 7 * 99.0f, 1e-3f) << "the list stops with the count";
    while (metal->Count > 3) metal->ArrowDown();
    EXPECT_TRUE(Metallic("_Roof", 3));
    EXPECT_TRUE(Plain("_Body"));
    Buy([&] { metal->Install(); }, [&] { metal->Yes(); });
    EXPECT_TRUE(Record().MetalBoolRoof);
    EXPECT_EQ(Record().MetalRoof, 3);
    // A roof purchase sets the roof's flag alone; the full-body and hood flags stay as they were.
    EXPECT_FALSE(Record().MetalBoolFullBody || Record().MetalBoolHood);
    EXPECT_TRUE(Metallic("_Roof", 3));
    EXPECT_FALSE(metal->Roof);
}

TEST_F(Rules, MetalBackRestoresEachPanelAsTheRecordHasIt) {
    // No finish anywhere: back to plain and the saved colours.
    metal->FullBodyMetal();
    metal->ArrowUp();
    ASSERT_TRUE(Metallic("_Hood", 1));
    metal->BackBtn();
    for (const char* slot : {"_Body", "_Hood", "_Roof"}) EXPECT_TRUE(Plain(slot) && Mat(slot)->color == kRed) << slot;
    // A bought hood finish, then a roof preview: the roof goes back to
    // plain, not to a finish the car never bought.
    Record().MetalBoolHood = true;
    Record().MetalHood = 5;
    metal->RoofMetal();
    metal->ArrowUp();
    metal->BackBtn();
    EXPECT_TRUE(Plain("_Roof"));
    EXPECT_EQ(Mat("_Roof")->color, kRed);
}

TEST_F(Rules, AVinylCategoryReplacesTheOtherTwoAndKeepsTheStoredAlpha) {
    Record().SimpleVinyl = true;
    Record().SimpleIndex = 4;
    // The record holds simple decal 4, yet opening another category starts its preview at decal 0.
    vinyl->ClrfulVinyl();
    EXPECT_EQ(Mat("_vinyl")->GetTexture("_MainTex"), PT::Decal(PT::DecalStyle::Colorful, 0).get());
    EXPECT_EQ(Mat("_vinyl")->color.a, 255.0f) << "the shown decal's alpha as the files have it";
    for (int i = 0; i < 3; ++i) vinyl->ArrowUp();
    picker->SetColor(kBlue);
    Frames(1);
    EXPECT_EQ(Mat("_vinyl")->GetTexture("_MainTex"), PT::Decal(PT::DecalStyle::Colorful, 3).get());
    // Red, green and blue come from the picker while alpha stays with the material: kBlue has
    // alpha 1, so 255 shows that it was not copied.
    EXPECT_EQ(Mat("_vinyl")->color, Color(kBlue.r, kBlue.g, kBlue.b, 255.0f));
    Buy([&] { vinyl->Install(); }, [&] { vinyl->Yes(); });
    EXPECT_TRUE(Record().ColorfullVinyl);
    EXPECT_FALSE(Record().SimpleVinyl);
    EXPECT_FALSE(Record().CamaflogVinyl);
    EXPECT_EQ(Record().ColorfulIndex, 3);
    EXPECT_EQ(Record().ColorfulVinylColor, Color(kBlue.r, kBlue.g, kBlue.b, 255.0f));
    EXPECT_NE(FileText().find("255"), std::string::npos) << "saved as stored";
    EXPECT_FALSE(panel->GetChild(2)->activeSelf());
}

TEST_F(Rules, VinylArrowsAndBackOnACarWithoutVinyl) {
    vinyl->PlainVinyl();
    vinyl->ArrowDown();
    EXPECT_FALSE(down->activeSelf()) << "down at 0 only hides its arrow";
    // Seven presses reach decal 7 with the arrow still visible. The eighth leaves the count alone
    // and only hides the arrow.
    for (int i = 0; i < 7; ++i) vinyl->ArrowUp();
    EXPECT_EQ(vinyl->count, 7);
    EXPECT_TRUE(up->activeSelf()) << "the up arrow hides on the press after the last";
    vinyl->ArrowUp();
    EXPECT_EQ(vinyl->count, 7);
    EXPECT_FALSE(up->activeSelf());
    Frames(40);
    // Re-opening shows decal 0 and brings the list back with it.
    vinyl->Camaflog();
    EXPECT_EQ(vinyl->count, 0);
    EXPECT_EQ(Mat("_vinyl")->GetTexture("_MainTex"), PT::Decal(PT::DecalStyle::Camouflage, 0).get());
    Frames(40);
    EXPECT_NEAR(list->transform().localPosition().y, 0.0f, 1e-3f);
    vinyl->BackBtn();
    EXPECT_EQ(Mat("_vinyl")->color.a, 0.0f) << "no vinyl bought: clear";
    EXPECT_EQ(Mat("_vinyl")->GetTexture("_MainTex"), nullptr);
}

TEST_F(Rules, UnderglowShowsWhileOpenAndFollowsTheRecordAfterBack) {
    GameObject* light = car->Find("Model/Underglow");
    led->LEDBtn();
    EXPECT_TRUE(light->activeSelf());
    picker->SetColor(kBlue);
    Frames(1);
    EXPECT_EQ(Mat("_Shadow")->color, kBlue);
    led->BackBtn();
    EXPECT_FALSE(light->activeSelf()) << "no underglow bought";
    // The purchase is written into the record directly. The blue preview that follows must then
    // give way to the saved red, with the light left on.
    Record().LEDBool = true;
    Record().LED = kRed;
    led->LEDBtn();
    picker->SetColor(kBlue);
    Frames(1);
    led->BackBtn();
    EXPECT_TRUE(light->activeSelf());
    EXPECT_EQ(Mat("_Shadow")->color, kRed);
}

TEST_F(Rules, TintStartsFromTheRecordAndBackRestoresColourAndStrength) {
    Record().WindowTint = Color(0.2f, 0.2f, 0.3f, 0.6f);
    tint->Window();
    ExpectColor(picker->color(), Record().WindowTint);
    EXPECT_FLOAT_EQ(tint->slide->value(), 0.6f);
    picker->SetColor(kBlue);
    tint->slide->SetValue(0.9f);
    Frames(1);
    // The glass colour is put together from two controls: the picker gives red, green and blue,
    // and the slider's 0.9 replaces the picker's alpha of 1.
    ExpectColor(Mat("_Glass")->color, Color(kBlue.r, kBlue.g, kBlue.b, 0.9f));
    tint->Back();
    ExpectColor(Mat("_Glass")->color, Record().WindowTint);
}

TEST_F(Rules, WheelStepsAndBackToTheStockOrTheBoughtWheels) {
    auto* w = holder->GetComponent<WheelsWork>();
    auto mesh = [&] { return w->FL->mesh; };
    // Indexes go model first, then size. Entry 1 of the wheels table holds the meshes compared
    // with FL; BR is compared with entry 2 further down.
    auto model = [&](int m, int s) { return w->wheels[1].Wheelvariations[static_cast<size_t>(m)].WheelSizes[static_cast<size_t>(s)]; };
    // Starting at 1 makes a single press land on model 0, where this shop hides the down arrow at
    // once, while the up arrow needs one more press after model 3.
    wheels->CountWheelModel = 1;
    wheels->DownModel();
    EXPECT_EQ(wheels->CountWheelModel, 0);
    EXPECT_FALSE(down->activeSelf()) << "hidden as soon as model 0 is reached";
    for (int i = 0; i < 3; ++i) wheels->UpModel();
    ASSERT_EQ(wheels->CountWheelModel, 3);
    wheels->UpModel();
    EXPECT_EQ(wheels->CountWheelModel, 3);
    EXPECT_FALSE(up->activeSelf());
    EXPECT_EQ(mesh(), model(3, 2));
    EXPECT_EQ(Mat("_Wheels")->GetTexture("_MainTex"), PT::Rim(3).get());
    // The saved rim colour must come back even though no wheels have been bought.
    Record().Rim = kBlue;
    wheels->BackBtn();
    EXPECT_EQ(mesh(), model(0, 2)) << "no wheels bought: model 0 in size 2";
    EXPECT_EQ(Mat("_Wheels")->GetTexture("_BumpMap"), PT::RimNormalMap(0).get());
    EXPECT_EQ(Mat("_Wheels")->color, kBlue);
    // Bought model 1 size 3; a preview of model 3, then Back.
    Record().WheelModel = true;
    Record().wheelModelIndex = 1;
    Record().wheelSizeIndex = 3;
    wheels->BackBtn();
    EXPECT_EQ(mesh(), model(1, 3));
    EXPECT_EQ(Mat("_Wheels")->GetTexture("_MainTex"), PT::Rim(1).get());
    // Buying at model 2, size 0.
    wheels->CountWheelModel = 2;
    // Model 2 and size 0 both differ from the 1 and 3 already in the record, so a field that the
    // purchase failed to write would show.
    wheels->CountWheelSize = 0;
    Buy([&] { wheels->Install(); }, [&] { wheels->Yes(); });
    EXPECT_EQ(Record().wheelModelIndex, 2);
    EXPECT_EQ(Record().wheelSizeIndex, 0);
    EXPECT_EQ(w->BR->mesh, w->wheels[2].Wheelvariations[2].WheelSizes[0]);
    EXPECT_TRUE(customize->activeSelf());
    EXPECT_FALSE(screen->activeSelf());
}

TEST_F(Rules, StanceSlidersMoveBothWheelsOfAnAxleAndBackRestoresTheSavedOnes) {
    tuning->TuningStance();
    EXPECT_FLOAT_EQ(tuning->chamber->value(), 0.0f);
    EXPECT_FLOAT_EQ(tuning->suspension->value(), 0.1f);
    // Slider changes reach the wheels without a frame being run, unlike the colour picks in the
    // other tests.
    tuning->chamber->SetValue(-6);
    tuning->suspension->SetValue(0.2f);
    VehicleController* v = Vehicle();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v->wheel(i).camber, -6.0f) << i;
        EXPECT_FLOAT_EQ(v->wheel(i).suspensionDistance, 0.2f) << i;
    }
    tuning->Install();
    tuning->No();
    EXPECT_FLOAT_EQ(v->wheel(2).camber, -6.0f) << "No keeps the preview";
    tuning->BackBtn();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v->wheel(i).camber, 0.0f) << i;
        EXPECT_FLOAT_EQ(v->wheel(i).suspensionDistance, 0.1f) << i;
    }
    EXPECT_FLOAT_EQ(tuning->chamber->value(), -6.0f) << "the sliders stay until the next opening";
    // Opening again reloads the sliders from the record. Only the chamber is moved this time, so
    // the purchase must store 0.1 for the suspension and not the 0.2 previewed earlier.
    tuning->TuningStance();
    tuning->chamber->SetValue(-4);
    Buy([&] { tuning->Install(); }, [&] { tuning->Yes(); });
    EXPECT_FLOAT_EQ(Record().ChamberVal, -4.0f);
    EXPECT_FLOAT_EQ(Record().SuspensionVal, 0.1f);
    EXPECT_FLOAT_EQ(v->wheel(0).camber, -4.0f);
    EXPECT_FLOAT_EQ(v->wheel(3).camber, -4.0f);
}

}  // namespace
