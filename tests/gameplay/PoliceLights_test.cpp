// The cop levels' police car: the player's car wears the flashing light bar
// and sounds the siren while level 14 runs, the siren falls silent while
// the game stands still or the player has switched it off, and no other
// mode ever shows them; the way to the runaway is on screen.
#include "gameplay/GamePlayFixture.h"

#include "engine/core/Prefs.h"
#include "gameplay/PoliceLights.h"
#include "gameplay/RunawayPointer.h"

namespace {

class PoliceCar : public GamePlayTest {
protected:
    PoliceLights* Lights() const { return gp->player ? gp->player->GetComponent<PoliceLights>() : nullptr; }
};

TEST_F(PoliceCar, ThePlayersCarIsThePoliceCarOfTheHuntOnly) {
    gm().CopMode = true;
    Open();
    Seconds(4.2);  // the cop dialog closes, level 14 runs
    ASSERT_EQ(gm().CurrentLevel, 14);
    PoliceLights* lights = Lights();
    ASSERT_TRUE(lights);
    EXPECT_TRUE(lights->on());
    ASSERT_TRUE(lights->bar());
    EXPECT_TRUE(lights->bar()->activeInHierarchy());
    EXPECT_TRUE(lights->siren().registered());
    EXPECT_TRUE(lights->siren().on);
    // Red and blue take turns within a round of the flashing.
    bool red = false, blue = false, both = false;
    for (float t = 0; t < 0.7f; t += 0.01f) {
        const Vector2 f = PoliceLights::Flash(t);
        red |= f.x > 0, blue |= f.y > 0, both |= f.x > 0 && f.y > 0;
    }
    EXPECT_TRUE(red && blue && !both);
    // The way to the runaway shows.
    EXPECT_TRUE(Active("Canvas/HUD/RunawayPointer/Arrow"));

    Time::timeScale = 0;
    Frames(1);
    EXPECT_FALSE(lights->siren().on) << "paused";
    Time::timeScale = 1;
    Prefs::SetInt(SirenSound::kPref, 0);
    Frames(1);
    EXPECT_FALSE(lights->siren().on) << "switched off";
    EXPECT_TRUE(lights->bar()->activeInHierarchy()) << "the lights flash on";
    Prefs::SetInt(SirenSound::kPref, 1);
    Frames(1);
    EXPECT_TRUE(lights->siren().on);

    // The level closing takes the bar off the car.
    Find("Levels/Level_14")->SetActive(false);
    Frames(1);
    EXPECT_FALSE(lights->on());
    EXPECT_FALSE(lights->bar()->activeInHierarchy());
    EXPECT_FALSE(lights->siren().on);
}

// In the escape the interceptor is the police car: its bar and siren come
// and go with the level, the player's car wears none.
TEST_F(PoliceCar, TheInterceptorIsThePoliceCarOfTheEscape) {
    gm().CopMode = true;
    Open();
    GameObject* interceptor = Find("Levels/Level_15/EnemyCar_15");
    ASSERT_TRUE(interceptor);
    auto* lights = interceptor->GetComponent<PoliceLights>();
    ASSERT_TRUE(lights && lights->bar());
    EXPECT_FALSE(lights->siren().registered()) << "its level is closed";
    Seconds(4.2);  // past the cop dialog, which stands the game still
    Find("Levels/Level_15")->SetActive(true);
    Frames(1);
    EXPECT_TRUE(lights->bar()->activeInHierarchy());
    EXPECT_TRUE(lights->siren().registered());
    EXPECT_TRUE(lights->siren().on);
    EXPECT_GE(lights->siren().minDistance, 30.0f) << "heard from well behind";
    Find("Levels/Level_15")->SetActive(false);
    Frames(1);
    EXPECT_FALSE(lights->siren().registered());
}

TEST_F(PoliceCar, FreeAndRacePlayShowNone) {
    for (bool race : {false, true}) {
        SCOPED_TRACE(race ? "race" : "free");
        gm().RaceMode = race;
        Open();
        Seconds(4.2);
        PoliceLights* lights = Lights();
        EXPECT_TRUE(!lights || !lights->on());
        EXPECT_FALSE(Active("Canvas/HUD/RunawayPointer/Arrow"));
        SceneManager::UnloadAll();
    }
}

// The arrow over the car while it is in the open middle of the screen;
// else at that middle's edge, pointing the way to it.
TEST(RunawayPointerPlace, OverTheCarOrAtTheEdgePointingToIt) {
    const RectTransform::Rect free{400, 110, 480, 370};  // 400..880 across, 110..480 up
    struct Case {
        const char* what;
        Vector2 seen;
        bool inFront;
        Vector2 side;
        float ahead;
        Vector2 at;
        float angle;
        bool over;
    } cases[] = {
        {"in sight", {600, 300}, true, {0, 0}, 50, {600, 300}, 180, true},
        {"behind the map", {250, 295}, true, {-30, 0}, 40, {400, 295}, 90, false},
        {"off to the right", {2000, 295}, true, {60, 0}, 5, {880, 295}, -90, false},
        {"right behind", {640, 295}, false, {0, 0}, -40, {640, 110}, 180, false},
        {"behind on the left", {900, 295}, false, {-40, 0}, -40, {400, 175}, 116.57f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PointerPlace p = PlacePointer(c.seen, c.inFront, c.side, c.ahead, free);
        EXPECT_NEAR(p.at.x, c.at.x, 1.0f);
        EXPECT_NEAR(p.at.y, c.at.y, 1.0f);
        EXPECT_NEAR(std::remainder(p.angle - c.angle, 360.0f), 0.0f, 1.0f);
        EXPECT_EQ(p.over, c.over);
    }
}

}  // namespace
