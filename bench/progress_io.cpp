// Cost of keeping progress: a whole save and a whole load of a record with
// ten full car records, next to the floor a save cannot go below (one
// SHA-256 of the text and one durable write of the same bytes). The ratios
// printed at the end are the goals: save <= 1.25x floor, serialise+digest
// <= 4x one SHA-256, load < 100 us.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "progress/SaveData.h"
#include "progress/SaveDataJson.h"
#include "progress/Varn_SaveLoad.h"

namespace {

// Colours and values like a customised garage: fractional floats everywhere,
// so number formatting is exercised as in play.
SaveData FullRecord() {
    SaveData s;
    s.Level = 17;
    s.Coins = 1234567;
    s.Gems = 4321;
    for (int k = 0; k < SaveData::kCarCount; ++k) {
        s.CarsLock[static_cast<size_t>(k)] = k % 3 == 0;
        CarsData c;
        float f = 0.037f * static_cast<float>(k + 1);
        auto colour = [&](float base) { return Color(base, base * 0.5f + 0.013f, 1.0f - base, 0.7315f); };
        c.WheelModel = k % 2 == 1;
        c.wheelModelIndex = k;
        c.wheelSizeIndex = k % 4;
        c.FullBody = colour(f);
        c.Hood = colour(f + 0.1f);
        c.Roof = colour(f + 0.2f);
        c.Rim = colour(f + 0.3f);
        c.Calliper = colour(f + 0.4f);
        c.LED = colour(f + 0.5f);
        c.WindowTint = colour(f + 0.6f);
        c.LEDBool = true;
        c.MetalBoolFullBody = true;
        c.MetalFullBody = 3;
        c.SimpleVinyl = true;
        c.SimpleIndex = 7;
        c.SimpleVinylColor = colour(f + 0.05f);
        c.ColorfulVinylColor = colour(f + 0.15f);
        c.CamaflogVinylColor = colour(f + 0.25f);
        c.ChamberVal = -2.35f + f;
        c.SuspensionVal = 0.1f + f;
        c.EngineIndex = 10;
        c.TurboIndex = 9;
        c.TireIndex = 8;
        c.TransmissionIndex = 7;
        c.SuspensionIndex = 6;
        c.NitroIndex = 5;
        c.BestJump = 123 + k;
        c.BestDrift = 4567 + k;
        s.CarData.push_back(c);
    }
    return s;
}

double g_saveUs = 0, g_floorUs = 0;  // per save, from BM_SaveVersusFloor

struct Fixture {
    std::string dir;
    Fixture() {
        Log::SetConsoleEnabled(false);
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarmac-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::perror("mkdtemp");
        dir = tmpl;
        Paths::SetDataDir(dir);
        Varn_SaveLoad::ResetForTesting();
        SaveData::Instance = std::make_unique<SaveData>(FullRecord());
        Varn_SaveLoad::SaveProgress();
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string StampedText() const {
        std::string text;
        FileUtil::ReadFile(Varn_SaveLoad::GetSavePath(), text, nullptr);
        return text;
    }
};
Fixture& F() {
    static Fixture f;
    return f;
}

void BM_SaveProgress(benchmark::State& state) {
    F();
    for (auto _ : state) Varn_SaveLoad::SaveProgress();
}
BENCHMARK(BM_SaveProgress);

void BM_LoadProgress(benchmark::State& state) {
    F();
    for (auto _ : state) {
        SaveData::Instance = std::make_unique<SaveData>();
        Varn_SaveLoad::LoadProgress();
        benchmark::DoNotOptimize(SaveData::Instance->Coins);
    }
    if (SaveData::Instance->Coins != 1234567) state.SkipWithError("the load did not keep the record");
}
BENCHMARK(BM_LoadProgress);

// Floor: one SHA-256 of the file's text.
void BM_FloorSha256(benchmark::State& state) {
    std::string text = F().StampedText();
    for (auto _ : state) benchmark::DoNotOptimize(Varn_SaveLoad::HashGenerator(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FloorSha256);

// Floor: the durable write (temp file, fsync, rename, folder fsync).
void BM_FloorDurableWrite(benchmark::State& state) {
    std::string text = F().StampedText();
    std::string path = Varn_SaveLoad::GetSavePath();
    for (auto _ : state) FileUtil::WriteFileAtomic(path, text, nullptr);
}
BENCHMARK(BM_FloorDurableWrite);

// The save and its floor taken in turns, so drift in the disk's fsync
// latency during the run does not land on one side of the ratio.
void BM_SaveVersusFloor(benchmark::State& state) {
    F();
    std::string text = F().StampedText();
    std::string path = Varn_SaveLoad::GetSavePath();
    double saveNs = 0, floorNs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Varn_SaveLoad::SaveProgress();
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(Varn_SaveLoad::HashGenerator(text));
        FileUtil::WriteFileAtomic(path, text, nullptr);
        auto t2 = Clock::now();
        saveNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    auto n = static_cast<double>(state.iterations());
    g_saveUs = saveNs / 1000 / n;
    g_floorUs = floorNs / 1000 / n;
    state.counters["save_us"] = g_saveUs;
    state.counters["floor_us"] = g_floorUs;
    state.counters["ratio"] = floorNs > 0 ? saveNs / floorNs : 0;
}
BENCHMARK(BM_SaveVersusFloor);

// Save steps: text with an empty digest; that plus its digest and the splice.
void BM_SaveSerialise(benchmark::State& state) {
    F();
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataJson::Write(*SaveData::Instance, {}));
}
BENCHMARK(BM_SaveSerialise);

void BM_SaveSerialiseDigest(benchmark::State& state) {
    F();
    for (auto _ : state) {
        size_t pos = 0;
        std::string text = SaveDataJson::Write(*SaveData::Instance, {}, &pos);
        std::string digest = Varn_SaveLoad::HashGenerator(text);
        text.insert(pos, digest);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SaveSerialiseDigest);

// Load steps: read, parse and fill, verify (re-serialise and digest).
void BM_LoadRead(benchmark::State& state) {
    std::string path = Varn_SaveLoad::GetSavePath();
    F();
    for (auto _ : state) {
        std::string text;
        FileUtil::ReadFile(path, text, nullptr);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_LoadRead);

void BM_LoadParseFill(benchmark::State& state) {
    std::string text = F().StampedText();
    for (auto _ : state) {
        SaveData s;
        bool ok = SaveDataJson::Read(text, s, nullptr);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadParseFill);

void BM_LoadVerify(benchmark::State& state) {
    F();
    for (auto _ : state) {
        std::string text = SaveDataJson::Write(*SaveData::Instance, {});
        bool same = Varn_SaveLoad::HashGenerator(text) == SaveData::Instance->hashOfSaveData;
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(BM_LoadVerify);

// Prints the table as usual, then the goal ratios from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_ns[r.benchmark_name()] = r.GetAdjustedRealTime() * ToNs(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto t = [&](const char* name) { return m_ns.count(name) ? m_ns[name] : 0.0; };
        double save = t("BM_SaveProgress"), load = t("BM_LoadProgress"), sha = t("BM_FloorSha256"),
               write = t("BM_FloorDurableWrite"), ser = t("BM_SaveSerialise"), serDig = t("BM_SaveSerialiseDigest"),
               rd = t("BM_LoadRead"), parse = t("BM_LoadParseFill"), verify = t("BM_LoadVerify");
        if (sha <= 0 || write <= 0) return;
        // The save and the floor taken in turns is the fair ratio; batches run
        // apart see the disk's fsync latency drift.
        double saveInTurns = g_saveUs * 1000, floorInTurns = g_floorUs * 1000;
        if (saveInTurns <= 0) saveInTurns = save, floorInTurns = sha + write;
        std::printf("\nfile: %zu bytes, sha256 %.1f us, durable write %.1f us\n", F().StampedText().size(), sha / 1000,
                    write / 1000);
        std::printf("save / (sha256 + durable write)      = %.3f  (goal <= 1.25; save %.1f us, floor %.1f us, in turns)\n",
                    saveInTurns / floorInTurns, saveInTurns / 1000, floorInTurns / 1000);
        std::printf("  timed in separate batches           = %.3f\n", save / (sha + write));
        std::printf("  shares of the save: serialise %.1f%%, digest+splice %.1f%%, durable write and the rest %.1f%%\n",
                    100 * ser / saveInTurns, 100 * (serDig - ser) / saveInTurns, 100 * (saveInTurns - serDig) / saveInTurns);
        std::printf("(serialise + digest) / sha256         = %.2f  (goal <= 4; %.1f us)\n", serDig / sha, serDig / 1000);
        std::printf("load                                  = %.1f us  (goal < 100 us)\n", load / 1000);
        std::printf("  shares of the load: read %.1f%%, parse+fill %.1f%%, verify %.1f%%, the rest %.1f%%\n",
                    100 * rd / load, 100 * parse / load, 100 * verify / load,
                    100 * (load - rd - parse - verify) / load);
    }

private:
    static double ToNs(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            default: return 1;
        }
    }
    std::map<std::string, double> m_ns;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
