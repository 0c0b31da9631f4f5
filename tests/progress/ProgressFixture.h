#pragma once
// Each progress test gets its own data folder, a fresh SaveData::Instance
// and a log capture; nothing touches a player's files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Helpers.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        dir = testsupport::MakeTempDir("progress");
        ASSERT_FALSE(dir.empty());
        Paths::SetDataDir(dir);
        Varn_SaveLoad::ResetForTesting();
        SaveData::Instance = std::make_unique<SaveData>();
        path = Varn_SaveLoad::GetSavePath();
        backup = path + ".bak";
    }
    void TearDown() override {
        FileUtil::SetWriteCallsForTesting({});
        FileUtil::ReleaseDataFolderForTesting();
        Varn_SaveLoad::ResetForTesting();
        Paths::SetDataDir("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Log::SetConsoleEnabled(true);
    }

    static std::string Slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void Spit(const std::string& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // A garage that has run: ten cars with fractional colours and upgrades.
    static SaveData Customised() {
        SaveData s;
        s.Level = 7;
        s.Coins = 15420;
        s.Gems = 35;
        s.CarsLock[3] = true;
        for (int k = 0; k < SaveData::kCarCount; ++k) {
            CarsData c;
            float f = 0.1f * static_cast<float>(k);
            c.FullBody = Color(f, 0.25f, 1.0f - f, 1.0f);
            c.Rim = Color(0.3f, 0.3f, 0.3f, 1.0f);
            c.WindowTint = Color(0, 0, 0, 0.45f);
            c.MetalBoolHood = k % 2 == 0;
            c.MetalHood = k;
            c.ChamberVal = -3.5f + f;
            c.SuspensionVal = 0.1f + f;
            c.EngineIndex = k;
            c.BestDrift = 1000 * k;
            s.CarData.push_back(c);
        }
        return s;
    }

    // The new-game record a reset leaves in memory and on disk.
    static void ExpectNewGame(const SaveData& s) {
        EXPECT_EQ(s.Level, 1);
        EXPECT_EQ(s.Coins, 0);
        EXPECT_EQ(s.Gems, 0);
        EXPECT_EQ(s.CarsLock, SaveData().CarsLock);
        EXPECT_TRUE(s.CarData.empty());
    }

    // Writes the customised record as the game would and forgets it in memory.
    void SaveCustomisedAndForget() {
        *SaveData::Instance = Customised();
        Varn_SaveLoad::SaveProgress();
        SaveData::Instance = std::make_unique<SaveData>();
        log.Clear();
    }

    // The kept copies of rejected files, oldest first.
    std::vector<std::string> RejectedCopies() const { return FileUtil::KeptCopies(path); }
    // What the newest kept copy holds ("?" when there is none).
    std::string LatestRejected() const {
        auto copies = RejectedCopies();
        return copies.empty() ? std::string("?") : Slurp(copies.back());
    }

    std::string dir, path, backup;
    LogCapture log;
};
