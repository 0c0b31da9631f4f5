// The sound of a busy road: 32 cars, each with its engine and tyres placed
// in the world, mixed into one 10 ms block (480 stereo frames at 48 kHz).
// Goal: under 1 ms on one core (on the audio thread, off the frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "platform/audio/CarSounds.h"

namespace {
// A busy road: every car's engine and tyres placed in the world, all in earshot.
struct Road {
    std::vector<VoicePtr<EngineSound>> engines;
    std::vector<VoicePtr<TyreSound>> tyres;
    explicit Road(int cars) {
        AudioMixer::Instance().SetListener(Vector3(0), Vector3(0, 0, 20), Vector3(1, 0, 0));
        for (int i = 0; i < cars; ++i) {
            VoicePtr<EngineSound> e;
            e->rpm = 1500.0f + 150.0f * i;
            e->load = (i % 3) * 0.5f;
            e->spatialBlend = 1;
            e->minDistance = 6;
            e->maxDistance = 250;
            e->position = Vector3((i % 8) * 12.0f - 40.0f, 0, (i / 8) * 25.0f);
            e->velocity = Vector3(0, 0, -15.0f + i);
            e->Register();
            VoicePtr<TyreSound> t;
            t->slip = (i % 4) * 0.3f;
            t->speedKmh = 40.0f + 3.0f * i;
            t->spatialBlend = 1;
            t->position = e->position;
            t->velocity = e->velocity;
            t->minDistance = 6;
            t->maxDistance = 250;
            t->Register();
            engines.push_back(std::move(e));
            tyres.push_back(std::move(t));
        }
    }
};
}  // namespace

static void BM_MixThirtyTwoCars(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    Road road(cars);
    std::vector<float> out(2 * 480);
    for (auto _ : state) {
        AudioMixer::Instance().Mix(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::to_string(cars) + " cars, 10 ms block");
}
BENCHMARK(BM_MixThirtyTwoCars)->Arg(32)->Unit(benchmark::kMicrosecond);

// What the main thread pays a frame for the sound: every car moved and
// revved, and its settings handed to the mixer (here applied at once, as
// without a device; with one they are copied into the queue instead).
// Goal: under 20 us for 32 cars.
static void BM_PublishThirtyTwoCars(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    Road road(cars);
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        for (int i = 0; i < cars; ++i) {
            road.engines[i]->rpm = 2000.0f + 1000.0f * std::sin(t + i);
            road.engines[i]->position.z += 0.3f;
            road.tyres[i]->position = road.engines[i]->position;
        }
        AudioMixer::Instance().Publish(false);
    }
    state.SetLabel(std::to_string(cars) + " cars, one frame");
}
BENCHMARK(BM_PublishThirtyTwoCars)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
