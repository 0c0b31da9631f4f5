/*
 * Checks tweens, the image fill limit and audio playback by stepping frames and reading the
 * resulting values. Three controls of time matter: timeScale stops game time, real time runs on
 * regardless, and the audio pause holds a clip by itself. A second is 60 frames.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/audio/Audio.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"

TEST_F(EngineTest, TweensRunInGameTimeOrRealTimeAndEndAtTheirTarget) {
    GameObject *a = nullptr, *b = nullptr;
    Image* img = nullptr;
    Load([&](Scene& s) {
        a = s.CreateObject("A");
        b = s.CreateObject("B");
        img = s.CreateObject("Bar")->AddComponent<Image>();
        img->SetFillAmount(0);
    });
    bool done = false;
    Tween::MoveLocal(a, {10, 0, 0}, 1.0f, {.onComplete = [&] { done = true; }});
    Tween::MoveLocalY(b, 4.0f, 1.0f, {.realtime = true});
    Tween::Fill(img, 1.0f, 0.5f);
    Time::timeScale = 0;
    Frames(30);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);  // game time stands still
    // Half of the 1 s has passed in real time, so y is near half of 4; one frame is worth about
    // 0.07.
    EXPECT_NEAR(b->transform().localPosition().y, 2.0f, 0.1f);
    Time::timeScale = 1;
    Frames(61);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 10);
    EXPECT_FLOAT_EQ(b->transform().localPosition().y, 4);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(Tweener::Of(*a->scene()).IsTweening(a));
}

TEST_F(EngineTest, TweenOfADestroyedObjectIsDropped) {
    GameObject* a = nullptr;
    Load([&](Scene& s) { a = s.CreateObject("A"); });
    Tween::RotateLocal(a, {0, 90, 0}, 1.0f);
    GameObject::Destroy(a);
    Frames(90);  // ASan catches a tween writing into the freed object
    // The tweener is looked up through the scene, which is still there after the object is gone.
    EXPECT_EQ(Tweener::Of(*SceneManager::GetActiveScene()).count(), 0);
}

TEST_F(EngineTest, FillAmountStaysWithinZeroAndOne) {
    Scene s("T");
    auto* img = s.CreateObject("I")->AddComponent<Image>();
    img->SetFillAmount(1.7f);
    EXPECT_EQ(img->fillAmount(), 1.0f);
    img->SetFillAmount(-0.2f);
    EXPECT_EQ(img->fillAmount(), 0.0f);
}

TEST_F(EngineTest, AudioPlaysForItsClipLengthAndHoldsWhilePaused) {
    AudioSource* src = nullptr;
    Load([&](Scene& s) {
        src = s.CreateObject("FX")->AddComponent<AudioSource>();
        src->clip = std::make_shared<AudioClip>();
        src->clip->length = 0.5f;
    });
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    AudioListener::pause = true;
    // 1 s of pause is twice the clip length; a clip that ran on unheard would be over when the
    // pause ends.
    Frames(60);
    EXPECT_FALSE(src->isPlaying());
    AudioListener::pause = false;
    EXPECT_TRUE(src->isPlaying());
    Frames(31);
    EXPECT_FALSE(src->isPlaying());
    // Going on after a pause does not count as another play.
    EXPECT_EQ(src->playCount(), 1);
}
