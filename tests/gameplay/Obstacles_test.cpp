// The obstacles, traps and pickups in the real gameplay scene, with real
// physics: speed traps and their panels, gravity zones, rotators, arrow
// strips, the animated hurdles and the push barrier, and gem pickups.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Render.h"
#include "gameplay/GamePlayFixture.h"
#include "gameplay/GemScript.h"
#include "gameplay/HurdleCollision.h"
#include "gameplay/MoveMat.h"
#include "gameplay/ObjectRotator.h"
#include "gameplay/SpeedTrap.h"
#include "platform/SplineMesh.h"
#include "platform/audio/SoundBank.h"
#include "progress/SaveDataJson.h"

namespace {

class Obstacles : public GamePlayTest {
protected:
    void SetUp() override {
        GamePlayTest::SetUp();
        Open();
    }
    SpeedTrap* Trap(const std::string& name) {
        GameObject* o = Find("SpeedCams/" + name);
        return o ? o->GetComponent<SpeedTrap>() : nullptr;
    }
    Text* TextAt(const std::string& path) {
        GameObject* o = Find(path);
        return o ? o->GetComponent<Text>() : nullptr;
    }
    // Puts the car at a world pose, at rest.
    void Place(Vector3 at, float yaw) {
        GameObject* c = gp->player;
        c->transform().SetPosition(at);
        c->transform().SetEulerAngles({0, yaw, 0});
        c->GetComponent<Rigidbody>()->SetVelocity(Vector3(0));
        c->GetComponent<Rigidbody>()->SetAngularVelocity(Vector3(0));
    }
    Rigidbody* body() { return gp->player->GetComponent<Rigidbody>(); }
};

TEST_F(Obstacles, ASpeedTrapPassedAtItsSpeedStopsTheGameUntilTheRewardIsCollected) {
    SpeedTrap* trap = Trap("SpeedTrap_RingSouthWest");
    ASSERT_NE(trap, nullptr);
    trap->speed = 80;
    const int coins = save().Coins;
    car()->Speed = 80.0f;
    trap->Passed(*car());
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_TRUE(Active("Canvas/SpeedTrapScreen"));
    EXPECT_FALSE(Active("Canvas/HUD"));
    EXPECT_EQ(TextAt("Canvas/SpeedTrapScreen/RewardTxt")->text, "300");
    EXPECT_EQ(gm().LevelReward, 300);
    EXPECT_EQ(gm().speedtrap, trap->gameObject());
    EXPECT_FALSE(trap->GetComponent<MeshRenderer>()->enabled());
    Seconds(5);  // nothing moves on while the result is up
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(save().Coins, coins);
    ASSERT_TRUE(Press("Canvas/SpeedTrapScreen/GiveReward"));
    EXPECT_EQ(save().Coins, coins + 300);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_TRUE(Active("Canvas/HUD"));
    EXPECT_FALSE(trap->gameObject()->GetChild(0)->activeSelf());
    Seconds(3.2);
    EXPECT_TRUE(trap->GetComponent<MeshRenderer>()->enabled());
    // Not saved by collecting: the coins reach the file with the next save.
    EXPECT_FALSE(std::ifstream(dir + "/SavedGame.json").good());
}

// The loudest sample of the next 10 ms as a device would mix it now (muted
// while the game is paused, as the device does).
float Loudness() {
    std::vector<float> out(2 * 480);
    AudioMixer::Instance().Mix(out.data(), 480, AudioListener::pause);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
}

// The flash starts as the result screen pauses every other sound, and is
// heard through that pause to its end; the gem's chime plays when taken.
TEST_F(Obstacles, TheFlashSoundsThroughTheResultScreensPauseAndAGemChimes) {
    SoundBank::Install();
    SpeedTrap* trap = Trap("SpeedTrap_RingSouthWest");
    ASSERT_NE(trap, nullptr);
    AudioSource* flash = trap->GetComponent<AudioSource>();
    ASSERT_NE(flash, nullptr);
    trap->speed = 80;
    car()->Speed = 80.0f;
    trap->Passed(*car());
    ASSERT_TRUE(AudioListener::pause);
    EXPECT_EQ(flash->playCount(), 1);
    EXPECT_TRUE(flash->isPlaying());
    EXPECT_GT(Loudness(), 0.05f) << "heard while everything else is paused";
    for (int i = 0; i < 70; ++i) Loudness();  // 0.7 s more: the flash is over
    EXPECT_LT(Loudness(), 1e-4f) << "and then the pause is silent";
    Seconds(1);
    EXPECT_FALSE(flash->isPlaying());
    ASSERT_TRUE(Press("Canvas/SpeedTrapScreen/GiveReward"));

    GameObject* gem = Find("OtherElements/Gem_1");
    ASSERT_NE(gem, nullptr);
    AudioSource* chime = gem->GetComponent<AudioSource>();
    ASSERT_NE(chime, nullptr);
    Place(gem->transform().position() + Vector3(0, 0.3f, 0), 0);
    Frames(3);
    EXPECT_EQ(chime->playCount(), 1);
    EXPECT_TRUE(chime->isPlaying());
    Loudness();
    EXPECT_FALSE(chime->clip->samples.empty()) << "the mixer sounded it";
}

TEST_F(Obstacles, TooSlowShowsTheRequiredThenTheCapturedSpeedAndOverlappingPassesShareThePanel) {
    SpeedTrap* trap = Trap("SpeedTrap_RingSouthWest");
    ASSERT_NE(trap, nullptr);
    trap->speed = 80;
    Text* title = TextAt("Canvas/HUD/TooSlow/Title");
    ASSERT_NE(title, nullptr);
    car()->Speed = 79.9f;
    trap->Passed(*car());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Active("Canvas/SpeedTrapScreen"));
    EXPECT_TRUE(Active("Canvas/HUD/TooSlow"));
    EXPECT_EQ(title->text, "Too Slow! ");
    Seconds(0.5);
    trap->Passed(*car());  // a second pass while the first runs
    Seconds(0.6);          // 1.1 s: the first sequence's first message
    EXPECT_EQ(title->text, "Required Speed: 80");
    EXPECT_EQ(title->color, Color(0, 1, 0, 1));
    Seconds(0.5);  // 1.6 s: the second's, the same
    EXPECT_EQ(title->text, "Required Speed: 80");
    Seconds(0.5);  // 2.1 s: the first captures the speed, in red
    const std::string captured = "Capture Speed: " + std::to_string(static_cast<int>(std::nearbyint(car()->Speed)));
    EXPECT_EQ(title->text, captured);
    EXPECT_EQ(title->color, Color(1, 0, 0, 1));
    Seconds(0.5);  // 2.6 s: and the second
    EXPECT_EQ(title->text, captured);
    Seconds(0.5);  // 3.1 s: the first has hidden the panel
    EXPECT_FALSE(Active("Canvas/HUD/TooSlow"));
    Seconds(0.5);  // 3.6 s: the second is done too
    EXPECT_FALSE(Active("Canvas/HUD/TooSlow"));
    EXPECT_EQ(title->text, "Too Slow! ");
    EXPECT_EQ(title->color, Color(1, 1, 1, 1));
}

TEST_F(Obstacles, ATooSlowMessageCutShortByALevelStartLeavesTheScreen) {
    SpeedTrap* trap = Trap("SpeedTrap_RingSouthWest");
    trap->Passed(*car());
    Seconds(1.2);
    ASSERT_TRUE(Active("Canvas/HUD/TooSlow"));
    gp->SpeedCams->SetActive(false);  // as a level start does
    EXPECT_FALSE(Active("Canvas/HUD/TooSlow"));
    EXPECT_EQ(TextAt("Canvas/HUD/TooSlow/Title")->text, "Too Slow! ");
}

TEST_F(Obstacles, DrivingThroughATrapFastPaysAndSlowDoesNot) {
    gp->SpeedCams->SetActive(true);
    SpeedTrap* trap = Trap("SpeedTrap_RingSouthWest");
    // At rest in the trap: too slow.
    Place(trap->transform().position(), 90);
    Frames(3);
    EXPECT_TRUE(Active("Canvas/HUD/TooSlow"));
    EXPECT_EQ(Time::timeScale, 1.0f);
    // Through it at speed: the result screen.
    Seconds(4);
    Place(trap->transform().position() - Vector3(20, 0, 0), 90);
    Frames(2);
    body()->SetVelocity(Vector3(130 / 3.6f, 0, 0));
    ASSERT_TRUE(Until([&] { return Time::timeScale == 0.0f; }, 3));
    EXPECT_TRUE(Active("Canvas/SpeedTrapScreen"));
    EXPECT_GE(car()->Speed, 120.0f);
}

TEST_F(Obstacles, InAGravityZoneACarKeepsItsMomentumWithoutFallingAndFallsAfterIt) {
    // A zone of level 7, shown for the test.
    GameObject* level = Find("Levels/Level_7");
    ASSERT_NE(level, nullptr);
    level->SetActive(true);
    GameObject* zone = nullptr;
    for (GameObject* c : level->children())
        if (c->name.rfind("GravityZone", 0) == 0) zone = c;
    ASSERT_NE(zone, nullptr);
    const Vector3 centre = zone->transform().position();
    Place(centre + Vector3(0, 6, 0), zone->transform().eulerAngles().y);
    const Vector3 push = zone->transform().rotation() * Vector3(0, 0, 6);
    Frames(2);
    body()->SetVelocity(push);
    Frames(2);
    const float y0 = gp->player->transform().position().y;
    Seconds(1);
    EXPECT_FALSE(body()->useGravity);
    EXPECT_NEAR(gp->player->transform().position().y, y0, 0.05f);
    EXPECT_NEAR(glm::length(body()->velocity() - push), 0.0f, 0.2f);
    // Out of the zone's top: gravity again.
    Place(centre + Vector3(0, 20, 0), 0);
    Frames(2);
    EXPECT_TRUE(body()->useGravity);
    Seconds(0.5);
    EXPECT_LT(body()->velocity().y, -3.0f);
}

TEST_F(Obstacles, ARotatorTurnsAQuarterASecondAndWrapsAt360) {
    ObjectRotator* spin = Find("OtherElements/Gem_1/Spin")->GetComponent<ObjectRotator>();
    ASSERT_NE(spin, nullptr);
    spin->RotarSpeed = 90;
    spin->rotateDegree = 0;
    Seconds(1);
    EXPECT_NEAR(spin->rotateDegree, 90.0f, 0.01f);
    spin->rotateDegree = 359.0f;
    Frames(1);
    EXPECT_NEAR(spin->rotateDegree, 359.0f + 1.5f - 360.0f, 0.01f);
    EXPECT_GE(spin->rotateDegree, 0.0f);
    // Hidden and shown again it goes on from where it was.
    const float at = spin->rotateDegree;
    spin->gameObject()->SetActive(false);
    Seconds(1);
    spin->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_NEAR(spin->rotateDegree, at + 1.5f, 0.01f);
}

TEST_F(Obstacles, AnArrowStripFreezesOnceHoweverOftenItIsShown) {
    GameObject* level = Find("Levels/Level_11");
    ASSERT_NE(level, nullptr);
    level->SetActive(true);
    GameObject* strip = Find("Levels/Level_11/ArrowStrip_11_1/Strip");
    ASSERT_NE(strip, nullptr);
    MoveMat* move = strip->GetComponent<MoveMat>();
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->firstTime);
    Seconds(1);
    // Shown again before the freeze came due: still one freeze, on time.
    level->SetActive(false);
    level->SetActive(true);
    level->SetActive(false);
    level->SetActive(true);
    Seconds(3.2);
    EXPECT_TRUE(move->frozen());
    EXPECT_EQ(strip->GetComponent<SplineMeshGenerator>(), nullptr);
    EXPECT_EQ(strip->GetComponent<Spline>(), nullptr);
    ASSERT_FALSE(strip->children().empty());
    size_t segments = 0;
    for (GameObject* seg : strip->children()) {
        if (seg->destroyed()) continue;
        ++segments;
        EXPECT_EQ(seg->GetComponent<SplineMeshBender>(), nullptr);
        ASSERT_NE(seg->GetComponent<MeshFilter>()->mesh, nullptr);
        EXPECT_FALSE(seg->GetComponent<MeshFilter>()->mesh->vertices.empty());
    }
    EXPECT_EQ(segments, 1u);
    level->SetActive(false);
    level->SetActive(true);
    Seconds(4);
    EXPECT_EQ(strip->children().size(), segments);
    // The picture scrolls on.
    const Vector2 before = move->Mat->GetTextureOffset("_MainTex");
    Seconds(0.5);
    EXPECT_NE(move->Mat->GetTextureOffset("_MainTex"), before);
}

TEST_F(Obstacles, AHurdleMovesItsBarWhileTheCarIsInFrontAndStopsWhenItLeaves) {
    GameObject* level = Find("Levels/Level_5");
    level->SetActive(true);
    GameObject* hurdle = Find("Levels/Level_5/Hurdle_5_1");
    ASSERT_NE(hurdle, nullptr);
    Animator* anim = hurdle->GetComponent<Animator>();
    GameObject* bar = hurdle->Find("Bar");
    EXPECT_FALSE(anim->enabled());
    const Vector3 rest = bar->transform().localPosition();
    // In front of it: the bar shuttles.
    Place(hurdle->transform().TransformPoint({0, 0.5f, -15}), hurdle->transform().eulerAngles().y);
    Frames(3);
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(anim->GetBool("Point1"));
    EXPECT_FALSE(anim->GetBool("Point2"));
    Seconds(1);
    const Vector3 moved = bar->transform().localPosition();
    EXPECT_GT(glm::length(moved - rest), 1.0f);
    // Gone: it stops where it is.
    Place(hurdle->transform().TransformPoint({0, 0.5f, 60}), 0);
    Frames(3);
    EXPECT_FALSE(anim->enabled());
    const Vector3 stopped = bar->transform().localPosition();
    Seconds(1);
    EXPECT_EQ(bar->transform().localPosition(), stopped);
}

TEST_F(Obstacles, TheBarOfAHurdleIsSolid) {
    GameObject* level = Find("Levels/Level_5");
    level->SetActive(true);
    GameObject* hurdle = Find("Levels/Level_5/Hurdle_5_1");
    GameObject* bar = hurdle->Find("Bar");
    // Straight at the bar where it rests.
    const Vector3 target = bar->transform().position();
    Place(target - hurdle->transform().rotation() * Vector3(0, -0.5f, 12), hurdle->transform().eulerAngles().y);
    hurdle->GetComponent<Animator>()->SetEnabled(false);
    Frames(2);
    hurdle->GetComponent<Animator>()->SetEnabled(false);
    body()->SetVelocity(hurdle->transform().rotation() * Vector3(0, 0, 12));
    Seconds(2);
    // The car did not drive through it.
    const Vector3 local = hurdle->transform().InverseTransformPoint(gp->player->transform().position());
    EXPECT_LT(local.z, 0.0f);
}

TEST_F(Obstacles, APushBarrierThrowsTheCarAlongWorldX) {
    GameObject* level = Find("Levels/Level_9");
    level->SetActive(true);
    GameObject* barrier = nullptr;
    for (GameObject* c : level->children())
        if (c->GetComponent<HurdleCollision>()) barrier = c;
    ASSERT_NE(barrier, nullptr);
    const float force = barrier->GetComponent<HurdleCollision>()->force;
    ASSERT_NE(force, 0.0f);
    // Drive into it along world Z.
    const Vector3 at = barrier->transform().position();
    Place(at + Vector3(0, 0.5f, -10), 0);
    Frames(2);
    body()->SetVelocity({0, 0, 10});
    ASSERT_TRUE(Until([&] { return std::abs(body()->velocity().x) > 2.0f; }, 3));
    EXPECT_GT(body()->velocity().x * force, 0.0f);
}

TEST_F(Obstacles, AGemPickedUpIsSavedAtOnceAndGoneForTheScene) {
    GameObject* gem = Find("OtherElements/Gem_1");
    ASSERT_NE(gem, nullptr);
    const int gems = save().Gems;
    Place(gem->transform().position() + Vector3(0, 0.3f, 0), 0);
    Frames(3);
    EXPECT_EQ(save().Gems, gems + 1);
    EXPECT_TRUE(Active("Canvas/GemScreen"));
    std::ifstream in(dir + "/SavedGame.json");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    SaveData saved;
    ASSERT_TRUE(SaveDataJson::Read(ss.str(), saved, nullptr));
    EXPECT_EQ(saved.Gems, gems + 1);
    Seconds(1.1);
    EXPECT_FALSE(Active("Canvas/GemScreen"));
    EXPECT_FALSE(gem->activeSelf());
    // Driving there again gives nothing.
    Place(gem->transform().position() + Vector3(0, 0.3f, 0), 0);
    Frames(3);
    EXPECT_EQ(save().Gems, gems + 1);
}

}  // namespace
