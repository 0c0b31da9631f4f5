// The sound of a busy road: 32 cars, each with its engine and tyres placed
// in the world, mixed into one 10 ms block (480 stereo frames at 48 kHz).
// Goal: under 1 ms on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "platform/audio/CarSounds.h"

static void BM_MixThirtyTwoCars(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    std::vector<VoicePtr<EngineSound>> engines;
    std::vector<VoicePtr<TyreSound>> tyres;
    AudioMixer::Instance().SetListener(Vector3(0), Vector3(0, 0, 20), Vector3(1, 0, 0));
    for (int i = 0; i < cars; ++i) {
        VoicePtr<EngineSound> e;
        e->rpm = 1500.0f + 150.0f * i;
        e->load = (i % 3) * 0.5f;
        e->spatialBlend = 1;
        e->minDistance = 6;
        e->maxDistance = 250;
        e->position = Vector3((i % 8) * 12.0f - 40.0f, 0, (i / 8) * 25.0f);  // all in earshot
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
    std::vector<float> out(2 * 480);
    for (auto _ : state) {
        AudioMixer::Instance().Mix(out.data(), 480);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::to_string(cars) + " cars, 10 ms block");
}
BENCHMARK(BM_MixThirtyTwoCars)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
