// The workshops' close-ups in the garage: a look at one part holds the car
// still, turned as its view was laid out, and lets it turn on when left; a
// look at the whole car lets the turntable turn.
#include "garage/GarageFixture.h"

#include <cmath>

#include "garage/Turntable.h"

namespace {

class CloseUps : public GarageTest {
protected:
    Turntable* Table() const { return Find("Showroom/Turntable")->GetComponent<Turntable>(); }
    float Angle() const { return Table()->angle; }
    // Degrees between two angles, the short way round.
    static float Apart(float a, float b) {
        const float d = std::fmod(std::abs(a - b), 360.0f);
        return std::min(d, 360.0f - d);
    }
    void OpenCustomise() {
        Open();
        ASSERT_TRUE(Press("Canvas/MainPanel/CustomizeBtn"));
        Seconds(5);  // the turntable has turned away from where the views were laid out
        ASSERT_GT(Apart(Angle(), 0), 20.0f);
    }
};

TEST_F(CloseUps, TheRimCloseUpEasesTheCarToItsAngleHoldsItAndLetsItTurnWhenLeft) {
    OpenCustomise();
    const float before = Angle();
    ASSERT_TRUE(Press("**/CustomizePanel/PaintBtn"));
    ASSERT_TRUE(Press("**/Paint/Menu/RimPaint"));
    Seconds(0.2);
    EXPECT_GT(Apart(Angle(), 0), 1.0f) << "eased there, not jumped";
    EXPECT_LT(Apart(Angle(), 0), Apart(before, 0)) << "turned back towards the view's angle";
    Seconds(1);
    EXPECT_LT(Apart(Angle(), 0), 1e-3f);
    Seconds(3);
    EXPECT_LT(Apart(Angle(), 0), 1e-3f) << "the rim stays in the picture";
    ASSERT_TRUE(Press("**/Paint/Part/Back"));
    Seconds(1);
    const float moving = Angle();
    EXPECT_GT(Apart(moving, 0), 4.0f) << "turning again";
    Seconds(1);
    EXPECT_NEAR(Apart(Angle(), moving), Table()->degreesPerSecond, 0.5f);
}

// Which views hold the car: the ones of one part. The body and the underglow
// are looked at all round, as are the wheel and stance shops' home views.
TEST_F(CloseUps, EveryPartCloseUpHoldsTheCarAndTheWholeCarViewsLetItTurn) {
    struct Case {
        const char* shop;
        const char* part;  // empty: the shop's own opening is the view
        const char* back;
        bool holds;
    } cases[] = {
        {"PaintBtn", "**/Paint/Menu/FullBodyPaint", "**/Paint/Part/Back", false},
        {"PaintBtn", "**/Paint/Menu/HoodPaint", "**/Paint/Part/Back", true},
        {"PaintBtn", "**/Paint/Menu/RoofPaint", "**/Paint/Part/Back", true},
        {"PaintBtn", "**/Paint/Menu/RimPaint", "**/Paint/Part/Back", true},
        {"PaintBtn", "**/Paint/Menu/CalliperPaint", "**/Paint/Part/Back", true},
        {"VinylBtn", "**/VinylScreen/Menu/Camaflog", "**/VinylScreen/Part/BackBtn", true},
        {"Window", "", "**/windowTintScreen/Back", true},
        {"LEDBtn", "", "**/LEDScreen/BackBtn", false},
        {"RimSet", "", "**/WheelScreen/BackBtn", false},
        {"TuningStance", "", "**/TuningScreen/BackBtn", false},
    };
    OpenCustomise();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shop) + " " + c.part);
        ASSERT_TRUE(Press(std::string("**/CustomizePanel/") + c.shop));
        if (*c.part) {
            ASSERT_TRUE(Press(c.part));
        }
        Seconds(1);
        const float a = Angle();
        Seconds(2);
        EXPECT_EQ(Apart(Angle(), a) < 1e-3f, c.holds);
        if (c.holds) {
            EXPECT_LT(Apart(a, 0), 1e-3f);
        }
        // Back to the customise menu for the next.
        if (*c.back) {
            ASSERT_TRUE(Press(c.back));
        }
        Seconds(0.6);
        EXPECT_FALSE(Table()->held());
        SceneManager::GetActiveScene()->FindPath("Canvas/customizeScreen")->SetActive(true);
        for (const char* screen : {"Paint", "VinylScreen", "windowTintScreen", "LEDScreen", "WheelScreen", "TuningScreen"})
            if (GameObject* o = Find(std::string("**/") + screen)) o->SetActive(false);
        Seconds(2);
    }
}

}  // namespace
