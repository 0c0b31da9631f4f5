// The mixer, offline: volumes, the pause mute, distance, panning, Doppler.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

#include <unistd.h>

#include <filesystem>

namespace {

// A steady tone, counting how fast it was asked to play.
class Tone : public AudioVoice {
public:
    // phase carries over between Render calls so the wave runs on across blocks. lastPitch lets a
    // test read the Doppler shift without analysing the sound.
    float hz = 440, phase = 0, lastPitch = 0;
    void Render(float* out, int frames, float pitch) override {
        lastPitch = pitch;
        for (int i = 0; i < frames; ++i) {
            // phase is in cycles: at pitch 1 it advances by 440 over one second of samples.
            phase = Synth::Wrap(phase + hz * pitch / AudioMixer::kSampleRate);
            // Adds to the buffer instead of overwriting it. The peak of 0.5 leaves room above the
            // 0.3 that the tests ask for.
            out[i] += 0.5f * Synth::Sine().At(phase);
        }
    }
};

// Peak absolute sample of each channel, not an average.
struct Levels {
    float left = 0, right = 0;
};
// Mixes twice (the gains glide over the first block) and measures the second.
Levels Mix(bool muted = false) {
    // 480 frames of interleaved stereo: left on even indexes, right on odd ones.
    std::vector<float> out(2 * 480);
    AudioMixer::Instance().Mix(out.data(), 480, muted);
    AudioMixer::Instance().Mix(out.data(), 480, muted);
    Levels l;
    for (int i = 0; i < 480; ++i) {
        l.left = std::max(l.left, std::abs(out[2 * i]));
        l.right = std::max(l.right, std::abs(out[2 * i + 1]));
    }
    return l;
}

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioListener::musicVolume = AudioListener::effectsVolume = AudioListener::volume = 1;
        AudioMixer::Instance().SetListener(Vector3(0), Vector3(0), Vector3(1, 0, 0));
        tone->Register();
    }
    void TearDown() override {
        tone->Unregister();
        AudioListener::musicVolume = AudioListener::effectsVolume = 1;
    }
    VoicePtr<Tone> tone;
};

TEST_F(AudioMixerTest, MusicAndEffectsVolumesScaleTheirOwnVoicesAndPauseMutes) {
    float full = Mix().left;
    ASSERT_GT(full, 0.3f);
    AudioListener::effectsVolume = 0.5f;
    EXPECT_NEAR(Mix().left, full * 0.5f, 0.02f);
    tone->music = true;  // now only the music volume counts
    for (int i = 0; i < 50; ++i) Mix();  // the music no longer ducked under the tone as an effect
    EXPECT_NEAR(Mix().left, full, 0.02f);
    AudioListener::musicVolume = 0;
    EXPECT_EQ(Mix().left, 0.0f);
    AudioListener::musicVolume = 1;
    EXPECT_EQ(Mix(true).left, 0.0f) << "paused";
    tone->pausable = false;  // the interface is heard over the pause
    EXPECT_GT(Mix(true).left, 0.3f);
}

TEST_F(AudioMixerTest, PlacedVoicesFadeWithDistancePanAndShiftWithMotion) {
    tone->spatialBlend = 1;
    tone->minDistance = 5;
    tone->maxDistance = 200;
    tone->position = Vector3(20, 0, 0);  // to the right, four times the near distance
    Levels right = Mix();
    EXPECT_GT(right.right, 2.0f * right.left);
    float nearLevel = std::max(right.left, right.right);
    tone->position = Vector3(-40, 0, 0);
    Levels left = Mix();
    EXPECT_GT(left.left, 2.0f * left.right);
    EXPECT_NEAR(std::max(left.left, left.right), nearLevel * 0.5f, nearLevel * 0.1f) << "inverse distance";
    tone->position = Vector3(0, 0, 250);
    EXPECT_EQ(Mix().left, 0.0f) << "out of range";

    // Doppler: 30 m/s towards the listener raises the pitch by c / (c - 30), away lowers it.
    tone->position = Vector3(0, 0, 50);
    tone->velocity = Vector3(0, 0, -30);
    Mix();
    EXPECT_NEAR(tone->lastPitch, 343.0f / 313.0f, 1e-3f);
    tone->velocity = Vector3(0, 0, 30);
    Mix();
    EXPECT_NEAR(tone->lastPitch, 343.0f / 373.0f, 1e-3f);
    // The listener driving towards a standing source hears it higher too.
    tone->velocity = Vector3(0);
    AudioMixer::Instance().SetListener(Vector3(0), Vector3(0, 0, 30), Vector3(1, 0, 0));
    Mix();
    EXPECT_NEAR(tone->lastPitch, 373.0f / 343.0f, 1e-3f);
}

TEST_F(AudioMixerTest, OnItsOwnThreadItPlaysOnThroughAStalledGameWhileVoicesComeAndGo) {
    AudioMixer& m = AudioMixer::Instance();
    m.Publish(false);
    m.SetThreaded(true);
    std::atomic<int> blocks{0}, silent{0};
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> out(2 * 512);
        while (!stop.load()) {
            m.Render(out.data(), 512);
            float peak = 0;
            for (float x : out) peak = std::max(peak, std::abs(x));
            if (peak < 0.05f) ++silent;
            ++blocks;
        }
    });
    // The game stalls: it posts nothing while the device plays two seconds.
    while (blocks.load() < 200) std::this_thread::yield();
    EXPECT_EQ(silent.load(), 0) << "a stalled game is not heard as a gap";
    // Voices made, moved and dropped while the device plays: the mixer
    // keeps each alive for as long as it may still be rendering it.
    for (int round = 0; round < 300; ++round) {
        std::vector<VoicePtr<Tone>> extra(round % 7 + 1);
        for (auto& v : extra) {
            v->gain = 0.01f;
            v->Register();
        }
        tone->position = Vector3(static_cast<float>(round % 11), 0, 0);
        m.Publish(false);
        if (round % 3 == 0) extra.front()->Unregister();
    }
    const int before = blocks.load();
    while (blocks.load() < before + 20) std::this_thread::yield();
    stop = true;
    audio.join();
    m.SetThreaded(false);
    EXPECT_EQ(m.voiceCount(), 1);
    EXPECT_GT(Mix().left, 0.3f) << "the tone still plays";
}

TEST_F(AudioMixerTest, MusicGivesWayUnderALoudEffectAndComesBack) {
    VoicePtr<Tone> bang;
    tone->music = true;
    bang->gain = 0;
    bang->Register();
    for (int i = 0; i < 60; ++i) Mix();  // 1.2 s: whatever played before has passed
    EXPECT_GT(AudioMixer::Instance().musicDuck(), 0.99f) << "no effect, no ducking";
    const float alone = Mix().left;
    bang->gain = 1;
    Mix();
    EXPECT_LT(AudioMixer::Instance().musicDuck(), 0.5f);
    bang->gain = 0;
    for (int i = 0; i < 60; ++i) Mix();  // 1.2 s
    EXPECT_GT(AudioMixer::Instance().musicDuck(), 0.95f);
    EXPECT_NEAR(Mix().left, alone, 0.02f);
    // A steady engine beside the music does not push it down.
    bang->gain = 1;
    bang->ducksMusic = false;
    Mix();
    EXPECT_GT(AudioMixer::Instance().musicDuck(), 0.99f);
    bang->Unregister();
}

TEST(AudioVolumePrefs, VolumesComeFromTheirPreferencesClampedAndDefaultToFull) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tarmac_volumes_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Paths::SetDataDir(dir.string());
    Prefs::Reload();
    // 0.2 is neither the default nor a stored value, so the 1.0 read below must have been set by
    // LoadVolumePrefs.
    AudioListener::musicVolume = AudioListener::effectsVolume = 0.2f;
    AudioListener::LoadVolumePrefs();
    EXPECT_FLOAT_EQ(AudioListener::musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(AudioListener::effectsVolume, 1.0f);
    Prefs::SetInt("MusicVolume", 40);
    // The preferences are percentages: 40 becomes 0.4, while 250 is clamped to 1 and, further
    // down, -3 to 0.
    Prefs::SetInt("EffectsVolume", 250);
    AudioListener::LoadVolumePrefs();
    EXPECT_FLOAT_EQ(AudioListener::musicVolume, 0.4f);
    EXPECT_FLOAT_EQ(AudioListener::effectsVolume, 1.0f);
    Prefs::Reload();
    Prefs::SetInt("MusicVolume", -3);
    AudioListener::LoadVolumePrefs();
    EXPECT_FLOAT_EQ(AudioListener::musicVolume, 0.0f);
    Paths::SetDataDir("");
    Prefs::Reload();
    fs::remove_all(dir);
    AudioListener::musicVolume = AudioListener::effectsVolume = 1;
}

TEST_F(EngineTest, ASourceSoundsItsClipFromThePlaceOfItsObjectAndStopsWhenDisabled) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "test_tone";
    for (int i = 0; i < 4800; ++i) clip->samples.push_back(0.5f * std::sin(i * 0.1f));
    AudioSource* src = nullptr;
    GameObject* o = nullptr;
    Load([&](Scene& s) {
        o = s.CreateObject("Speaker");
        src = o->AddComponent<AudioSource>();
        src->clip = clip;
        // Looped, so that the clip running out cannot be what silences a later mix.
        src->loop = true;
    });
    AudioMixer::Instance().SetListener(Vector3(0), Vector3(0), Vector3(1, 0, 0));
    src->Play();
    EXPECT_GT(Mix().left, 0.3f);
    src->spatialBlend = 1;
    o->transform().SetPosition(Vector3(500, 0, 0));
    // A frame is stepped so that the source can take up its object's new position before the mix.
    Frames(1);
    EXPECT_EQ(Mix().left, 0.0f) << "too far away";
    o->transform().SetPosition(Vector3(0, 0, 0));
    Frames(1);
    EXPECT_GT(Mix().left, 0.3f);
    o->SetActive(false);
    // No frame is stepped here: disabling the object silences the source at once.
    EXPECT_EQ(Mix().left, 0.0f);
}

}  // namespace
