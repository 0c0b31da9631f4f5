// The workshop panels as the garage shows them, played by the scenario that
// buys one item in each workshop; the file then holds every purchase.
#include <algorithm>
#include <sstream>
#include <vector>

#include "WorkshopFixture.h"
#include "engine/core/Application.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UINavigation.h"
#include "tools/ScriptBindings.h"
#include "scenes/WorkshopPanels.h"
#include "workshops/PaintWork.h"

namespace {

// Builds the garage's customise menu and workshop panels in a test scene, then drives them with
// script text as a player would. Setup registers the script values and the colour command before
// the scene is built, and each test then calls Play one or more times. The calls share one engine
// and one transcript, so a later script carries on from the screen the earlier one left open. The
// tests check the reloaded save record, the wiring and input checks, and which controls can be
// reached while a confirmation is up.
class Panels : public WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        // Registrations outlive a single runner, so they are emptied before this fixture adds its
        // own and again in TearDown, which keeps them out of other tests.
        ScriptRunner::ClearRegistrations();
        RegisterProgressScriptValues();
        RegisterColourScriptCommand();
        Build([this](Scene& s) {
            GameObject* canvas = s.FindPath("Canvas");
            canvas->AddComponent<Canvas>();
            // The garage's customisation menu and its row for the workshops.
            menu = s.CreateObject("customizeScreen", canvas);
            menu->AddComponent<RectTransform>()->Stretch();
            GameObject* row = s.CreateObject("CustomizePanel", menu);
            row->AddComponent<RectTransform>()->sizeDelta = {1100, 100};
            BuildWorkshopPanels(s, {selection, camera, canvas, menu, row}, WorkshopDefs());
        });
    }
    void TearDown() override {
        ScriptRunner::ClearRegistrations();
        WorkshopTest::TearDown();
    }
    // Returns the runner's result: the tests expect 0 when every line succeeds and 1 when a line
    // fails. Output is appended to out and never cleared between calls.
    int Play(const std::string& text) {
        ScriptRunner runner(engine, 60, out);
        return runner.RunText(text, "panels.tarmac");
    }
    static std::string Script() {
        // If the file can't be opened this yields an empty string, so the purchases would be
        // missing rather than the read reporting an error.
        std::ifstream in(TARMAC_TEST_DATA_DIR "/workshops/buy_one_in_each_workshop.tarmac");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    GameObject* menu = nullptr;
    std::ostringstream out;
};

TEST_F(Panels, OnePurchaseInEachWorkshopReachesTheFile) {
    // Exactly the sum the script spends: the balance must end at 0, so a changed price or a
    // skipped purchase shows up below.
    Coins() = 13900;
    ASSERT_EQ(Play(Script()), 0) << out.str();
    // What the file holds is what a new run loads.
    Varn_SaveLoad::ResetForTesting();
    Varn_SaveLoad::LoadProgress();
    ASSERT_TRUE(SaveData::Instance);
    const CarsData& r = SaveData::Instance->CarData[0];
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_NEAR(r.FullBody.b, 0.9f, 1e-4f);
    EXPECT_TRUE(r.MetalBoolHood);
    EXPECT_EQ(r.MetalHood, 2);
    EXPECT_TRUE(r.CamaflogVinyl && !r.SimpleVinyl && !r.ColorfullVinyl);
    // This alpha is stored as 255, while the window tint's alpha below is a fraction, 0.8.
    EXPECT_EQ(r.CamaflogVinylColor.a, 255.0f);
    EXPECT_TRUE(r.LEDBool);
    EXPECT_NEAR(r.LED.g, 1.0f, 1e-4f);
    EXPECT_NEAR(r.WindowTint.a, 0.8f, 1e-4f);
    EXPECT_TRUE(r.WheelModel);
    EXPECT_EQ(r.wheelModelIndex, 1);
    EXPECT_EQ(r.wheelSizeIndex, 3);
    EXPECT_FLOAT_EQ(r.ChamberVal, -5.0f);
    EXPECT_FLOAT_EQ(r.SuspensionVal, 0.06f);
}

TEST_F(Panels, EveryWorkshopIsWiredAndTheColourCommandChecksItsInput) {
    auto* paint = garage->GetComponent<PaintWork>();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->PriceFullBody, 2000);
    EXPECT_EQ(paint->CameraAngles.size(), 5u);
    EXPECT_TRUE(menu->activeSelf());
    for (const char* panel : {"Paint", "MetalPlatnig", "VinylScreen", "LEDScreen", "windowTintScreen", "TuningScreen",
                              "WheelScreen"})
        EXPECT_NE(SceneManager::GetActiveScene()->FindPath(std::string("**/") + panel), nullptr) << panel;
    EXPECT_EQ(Play("colour **/ColorPicker 0.5 0.5 0.5"), 1) << "the picker is hidden until a shop opens";
    // Both presses work and leave the rim paint open; the run fails at the colour line because its
    // red value of 2 is above 1. The next Play relies on that open picker.
    EXPECT_EQ(Play("press **/CustomizePanel/PaintBtn\npress **/Paint/Menu/RimPaint\ncolour **/ColorPicker 2 0 0"), 1);
    EXPECT_NE(out.str().find("is no number between 0 and 1"), std::string::npos);
    EXPECT_EQ(Play("colour **/ColorPicker 0.9 0.2 0.1\nframes 1"), 0) << out.str();
    EXPECT_NEAR(Mat("_Wheels")->color.r, 0.9f, 1e-3f) << "the rims preview the picked colour";
}

TEST_F(Panels, AnOpenConfirmationLeavesOnlyYesAndNoWithinReach) {
    Application::screenWidth = 1280;
    Application::screenHeight = 720;
    Coins() = 5000;
    // Sorting makes the comparison independent of the order in which navigation lists the
    // controls, so the expected names must be in alphabetical order too.
    auto reachable = [] {
        std::vector<std::string> names;
        for (Selectable* w : UINavigation::Of(*SceneManager::GetActiveScene()).Reachable()) names.push_back(w->gameObject()->name);
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> yesNo{"No", "Yes"};
    // The paint shop's picker stands beside the question; the stance shop's sliders too.
    ASSERT_EQ(Play("press **/CustomizePanel/PaintBtn\npress **/Paint/Menu/FullBodyPaint\nwait 0.6\n"
                   "press **/Paint/Part/InstallPaint\nframes 1"), 0) << out.str();
    EXPECT_EQ(reachable(), yesNo);
    ASSERT_EQ(Play("press **/Paint/ConfirmationScreen/No\nframes 1"), 0) << out.str();
    // More than two names means that controls other than Yes and No have returned.
    EXPECT_GT(reachable().size(), 2u) << "the shop is back within reach";
    ASSERT_EQ(Play("press **/Paint/Part/Back\nwait 0.6\npress **/Paint/Menu/BackBtn\n"
                   "press **/CustomizePanel/TuningStance\nwait 0.6\nslider **/TuningScreen/chamber -3\n"
                   "press **/TuningScreen/Install\nframes 1"), 0) << out.str();
    EXPECT_EQ(reachable(), yesNo);
}

}  // namespace
