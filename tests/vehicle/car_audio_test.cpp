// The car's synthesised sound, rendered offline: its pitch follows the
// engine's revs and falls at an upshift; tyres squeal only when they slide.
#include <cmath>
#include <vector>

#include "vehicle/VehicleFixture.h"
#include "platform/audio/CarAudio.h"
#include "platform/audio/SoundBank.h"
#include "platform/vehicle/VehicleCamera.h"
#include "engine/render/Render.h"

namespace {

constexpr int kRate = AudioMixer::kSampleRate;

// Fundamental of a periodic signal (Hz) by normalised autocorrelation: the
// first lag whose peak comes within 10 % of the best one (so a lag of two
// periods is not taken for one).
float Fundamental(const std::vector<float>& x, float loHz = 20.0f, float hiHz = 600.0f) {
    const int n = static_cast<int>(x.size());
    const int minLag = static_cast<int>(kRate / hiHz), maxLag = static_cast<int>(kRate / loHz);
    std::vector<float> r(maxLag + 2, 0.0f);
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double s = 0, e0 = 0, e1 = 0;
        for (int i = 0; i + lag < n; ++i) {
            s += x[i] * x[i + lag];
            e0 += x[i] * x[i];
            e1 += x[i + lag] * x[i + lag];
        }
        r[lag] = e0 > 0 && e1 > 0 ? static_cast<float>(s / std::sqrt(e0 * e1)) : 0.0f;
    }
    float best = 0;
    for (int lag = minLag + 1; lag <= maxLag; ++lag) best = std::max(best, r[lag]);
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
        if (r[lag] >= 0.9f * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            // Parabolic interpolation between the samples round the peak.
            float a = r[lag - 1], b = r[lag], c = r[lag + 1];
            float d = a - 2 * b + c;
            float off = d != 0 ? 0.5f * (a - c) / d : 0.0f;
            return kRate / (lag + off);
        }
    return 0;
}

std::vector<float> Render(AudioVoice& v, float seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate), 0.0f);
    for (size_t i = 0; i < out.size(); i += 480) v.RenderNow(out.data() + i, static_cast<int>(std::min<size_t>(480, out.size() - i)), 1.0f);
    return out;
}

float Rms(const std::vector<float>& x) {
    double s = 0;
    for (float v : x) s += v * v;
    return x.empty() ? 0.0f : static_cast<float>(std::sqrt(s / x.size()));
}

TEST(EngineSoundTest, FundamentalIsTheFiringFrequencyAndRisesWithRevsAtAnyLoad) {
    struct Case {
        float rpm, load;
    } cases[] = {{1200, 0.0f}, {3000, 1.0f}, {4500, 0.3f}, {6500, 1.0f}};
    float last = 0;
    for (const Case& c : cases) {
        EngineSound e;
        e.rpm = c.rpm;
        e.load = c.load;
        Render(e, 0.1f);  // settle
        float f = Fundamental(Render(e, 0.15f));
        float expect = c.rpm / 60.0f * 2.0f;  // four cylinders, four-stroke
        EXPECT_NEAR(f, expect, expect * 0.03f) << c.rpm << " rpm, load " << c.load;
        EXPECT_GT(f, last);
        last = f;
    }
}

TEST(EngineSoundTest, LoadBrightensTheSoundWithoutMovingItsPitch) {
    EngineSound idle, full;
    idle.rpm = full.rpm = 4000;
    idle.load = 0;
    full.load = 1;
    Render(idle, 0.1f);
    Render(full, 0.1f);
    auto a = Render(idle, 0.2f), b = Render(full, 0.2f);
    // Brightness: energy of the first difference against the signal's own.
    auto bright = [](const std::vector<float>& x) {
        double d = 0, e = 0;
        for (size_t i = 1; i < x.size(); ++i) {
            d += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
            e += x[i] * x[i];
        }
        return d / e;
    };
    EXPECT_GT(bright(b), 1.5 * bright(a));
    EXPECT_GT(Rms(b), Rms(a));
    EXPECT_NEAR(Fundamental(a), Fundamental(b), Fundamental(a) * 0.03f);
}

TEST(EngineSoundTest, FullThrottleIsAtLeastTwelveDecibelsLouderThanIdle) {
    EngineSound idle, full;
    idle.rpm = 900;
    full.rpm = 4000;
    full.load = 1;
    Render(idle, 0.1f);
    Render(full, 0.1f);
    const float db = 20.0f * std::log10(Rms(Render(full, 0.3f)) / Rms(Render(idle, 0.3f)));
    EXPECT_GE(db, 12.0f);
}

// A car driving past 10 m in front, from left to right: heard on the left
// first, then on the right.
TEST(EngineSoundTest, ACarPassingFromLeftToRightMovesFromTheLeftEarToTheRight) {
    AudioMixer& m = AudioMixer::Instance();
    m.SetListener(Vector3(0), Vector3(0), Vector3(1, 0, 0));
    VoicePtr<EngineSound> car;
    car->rpm = 3500;
    car->load = 0.6f;
    car->spatialBlend = 1;
    car->minDistance = 6;
    car->velocity = Vector3(30, 0, 0);
    car->Register();
    std::vector<float> out(2 * 480);
    double first[2] = {0, 0}, last[2] = {0, 0};
    const int blocks = 300;  // 3 s at 30 m/s: x from -45 to +45
    for (int b = 0; b < blocks; ++b) {
        car->position = Vector3(-45.0f + 0.3f * b, 0, 10);
        m.Mix(out.data(), 480);
        double* e = b < blocks / 4 ? first : b >= 3 * blocks / 4 ? last : nullptr;
        if (!e) continue;
        for (int i = 0; i < 480; ++i) {
            e[0] += out[2 * i] * out[2 * i];
            e[1] += out[2 * i + 1] * out[2 * i + 1];
        }
    }
    car->Unregister();
    EXPECT_GT(first[0], 3 * first[1]) << "left then";
    EXPECT_GT(last[1], 3 * last[0]) << "right now";
}

// The siren wails from its low pitch up to its high one and back within a
// period, and swells in and dies away when switched rather than clicking.
TEST(SirenSoundTest, WailsBetweenItsPitchesAndSwitchesWithoutAClick) {
    SirenSound siren;
    siren.on = true;
    std::vector<float> wail = Render(siren, siren.period);
    auto at = [&](float t) {
        const size_t from = static_cast<size_t>(t * kRate);
        return Fundamental(std::vector<float>(wail.begin() + from, wail.begin() + from + kRate / 50), 300, 2500);
    };
    EXPECT_NEAR(at(0.05f), siren.low, siren.low * 0.05f);
    EXPECT_NEAR(at(siren.period * 0.5f), siren.high, siren.high * 0.05f);
    EXPECT_NEAR(at(siren.period * 0.25f), 0.5f * (siren.low + siren.high), 0.1f * siren.high);

    auto ms = [](const std::vector<float>& x, float from, float length) {
        const size_t a = static_cast<size_t>(from * kRate), n = static_cast<size_t>(length * kRate);
        return Rms(std::vector<float>(x.begin() + a, x.begin() + a + n));
    };
    const float steady = ms(wail, 1.0f, 0.2f);
    ASSERT_GT(steady, 0.05f);
    siren.on = false;
    const std::vector<float> off = Render(siren, 0.3f);
    EXPECT_GT(ms(off, 0, 0.001f), 0.6f * steady) << "dies away, not cut";
    EXPECT_LT(ms(off, 0.2f, 0.05f), 0.01f * steady);
    siren.on = true;
    const std::vector<float> on = Render(siren, 0.2f);
    EXPECT_LT(ms(on, 0, 0.001f), 0.25f * steady) << "swells in, not switched";
    EXPECT_GT(ms(on, 0.15f, 0.05f), 0.8f * steady);
}

class CarAudioTest : public VehicleFixture {};

TEST_F(CarAudioTest, EnginePitchFollowsTheCarAndDropsAtTheFirstUpshift) {
    Ground();
    auto* car = Car();
    auto* audio = car->GetComponent<CarAudio>();
    ASSERT_NE(audio, nullptr) << "the factory gives every car its sound";
    car->SetAiInput(1, 0, 0, 0);
    // Drive, rendering the engine's voice alongside: 1/60 s of sound a frame.
    std::vector<float> pitch;  // per 50 ms window
    std::vector<int> gears;
    std::vector<float> window;
    int firstShift = -1;
    for (int f = 0; f < 60 * 8 && firstShift < 0; ++f) {
        Frames(1);
        audio->Sync();
        std::vector<float> chunk(kRate / 60, 0.0f);
        audio->engine().RenderNow(chunk.data(), static_cast<int>(chunk.size()), 1.0f);
        window.insert(window.end(), chunk.begin(), chunk.end());
        if (window.size() >= static_cast<size_t>(kRate / 20)) {
            pitch.push_back(Fundamental(window));
            gears.push_back(car->gear());
            window.clear();
            if (gears.size() >= 2 && gears.back() > gears[gears.size() - 2]) firstShift = static_cast<int>(gears.size()) - 1;
        }
    }
    ASSERT_GT(firstShift, 3) << "the car shifts up under full throttle";
    // In first gear the pitch climbs with the revs...
    EXPECT_GT(pitch[firstShift - 1], pitch[1] * 1.5f);
    // ...and the upshift drops it (the window after the shift has settled).
    const float before = pitch[firstShift - 1];
    const float after = pitch[std::min<int>(firstShift + 1, static_cast<int>(pitch.size()) - 1)];
    EXPECT_LT(after, before * 0.85f) << "before " << before << " Hz, after " << after << " Hz";
}

// In the top gear the note climbs as the car gathers speed: no drone.
TEST_F(CarAudioTest, InTheTopGearTheNoteRisesWithSpeed) {
    Ground();
    auto* car = Car();
    auto* audio = car->GetComponent<CarAudio>();
    VehicleSettings::Instance().AutomaticGear = false;  // held in the top gear from 110 km/h
    car->SetAiInput(1, 0, 0, 0);
    Frames(2);
    while (car->gear() < car->handling().gearCount) car->ShiftUp();
    car->body()->SetVelocity(car->transform().forward() * (110 / 3.6f));
    std::vector<float> window;
    std::vector<std::pair<float, std::vector<float>>> heard;  // km/h and 100 ms of sound in the top gear
    for (int f = 0; f < 60 * 6; ++f) {
        Frames(1);
        audio->Sync();
        std::vector<float> chunk(kRate / 60, 0.0f);
        audio->engine().RenderNow(chunk.data(), static_cast<int>(chunk.size()));
        window.insert(window.end(), chunk.begin(), chunk.end());
        if (window.size() < static_cast<size_t>(kRate / 10)) continue;
        if (car->gear() == car->handling().gearCount) heard.emplace_back(car->Speed, window);
        window.clear();
    }
    ASSERT_GE(heard.size(), 5u) << "the car holds its top gear";
    const float v0 = heard[1].first, f0 = Fundamental(heard[1].second);
    const float v1 = heard.back().first, f1 = Fundamental(heard.back().second);
    ASSERT_GT(v1, v0 + 15) << "and gathers speed in it";
    EXPECT_GT(f1, f0 * (1.0f + 0.5f * (v1 - v0) / v0)) << v0 << " km/h " << f0 << " Hz, " << v1 << " km/h " << f1 << " Hz";
}

// The player's own car from the chase camera: straight ahead, yet the
// stereo is wide, not the same sound in both ears (the wind past each ear).
TEST_F(CarAudioTest, TheFollowedCarSoundsWideFromTheChaseCamera) {
    Ground();
    auto* car = Car();
    GameObject* camObj = scene->CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>();
    camObj->AddComponent<VehicleCamera>()->SetTargetCar(car->gameObject());
    car->SetAiInput(1, 0, 0, 0);
    Frames(60 * 14);
    ASSERT_GT(car->Speed, 140.0f);
    AudioMixer& m = AudioMixer::Instance();
    std::vector<float> out(2 * 800);
    double ll = 0, rr = 0, lr = 0;
    for (int f = 0; f < 30; ++f) {
        Frames(1);
        m.FollowMainCamera(1.0f / 60.0f);
        m.Mix(out.data(), 800);
        for (int i = 0; f >= 5 && i < 800; ++i) {
            ll += out[2 * i] * out[2 * i];
            rr += out[2 * i + 1] * out[2 * i + 1];
            lr += out[2 * i] * out[2 * i + 1];
        }
    }
    ASSERT_GT(ll, 0.0);
    EXPECT_LT(lr / std::sqrt(ll * rr), 0.95) << "left and right are not one signal";
    EXPECT_NEAR(10 * std::log10(ll / rr), 0.0, 1.5) << "but balanced: the car is ahead";
}

TEST_F(CarAudioTest, TyresSquealInAHandbrakeSlideNotOnAStraight) {
    Ground();
    auto* car = Car();
    auto* audio = car->GetComponent<CarAudio>();
    car->SetAiInput(1, 0, 0, 0);
    Frames(60 * 5);
    audio->Sync();
    const float straight = audio->tyres().slip;
    car->SetAiInput(0.3f, 0, 1, 1);
    float sliding = 0;
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        audio->Sync();
        sliding = std::max(sliding, audio->tyres().slip);
    }
    EXPECT_LT(straight, 0.1f);
    EXPECT_GT(sliding, 0.5f);
}

TEST(SoundBankTest, EveryNamedClipIsMadeAudibleAndWithinRange) {
    for (const std::string& name : SoundBank::Names()) {
        auto s = SoundBank::Make(name);
        ASSERT_FALSE(s.empty()) << name;
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    EXPECT_TRUE(SoundBank::Make("no_such_sound").empty());
}

}  // namespace
