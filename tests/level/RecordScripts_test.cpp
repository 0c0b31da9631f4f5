// Records in the real game, from the menus: level 1 won twice, the second
// faster, then a new start reads the faster time and shows its medal; a
// start after the records and the ghost were damaged keeps the progress,
// sets both files aside and races the rival.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/FileUtil.h"
#include "support/Helpers.h"

namespace fs = std::filesystem;

namespace {

TEST(RecordScripts, TheFasterOfTwoWinsIsTheRecordAfterARestart) {
    const std::string data = testsupport::MakeTempDir("records");
    ASSERT_FALSE(data.empty());
    std::string first, second;
    auto run = [&](const char* script, std::string& transcript) {
        return testsupport::RunTarmac(data, std::string("--headless --script '" TARMAC_TEST_DATA_DIR "/records/") + script + "'",
                                      transcript);
    };
    EXPECT_EQ(run("win_level1_twice.tarmac", first), 0) << first;
    EXPECT_EQ(run("records_after_restart.tarmac", second), 0) << second;
    EXPECT_NE(first.find(": first record"), std::string::npos) << first;
    EXPECT_EQ(first.find(": new record"), first.rfind(": new record")) << "one new record, on the second win";

    // Both files damaged: the records cut short and their backup's digest
    // wrong, a bit of the ghost flipped.
    auto damage = [&](const std::string& name, const std::function<void(std::string&)>& how) {
        std::string bytes;
        ASSERT_TRUE(FileUtil::ReadFile(data + "/" + name, bytes, nullptr)) << name;
        how(bytes);
        std::ofstream(data + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
    };
    damage("Records.json", [](std::string& b) { b.resize(b.size() / 2); });
    damage("Records.json.bak", [](std::string& b) { b[b.find("\"digest\"") + 12] ^= 1; });
    damage("Ghost_1.ghost", [](std::string& b) { b[b.size() / 2] ^= 0x10; });
    std::string progress, third;
    ASSERT_TRUE(FileUtil::ReadFile(data + "/SavedGame.json", progress, nullptr));
    EXPECT_EQ(run("damaged_after_restart.tarmac", third), 0) << third;
    for (const char* name : {"Records.json", "Ghost_1.ghost"})
        EXPECT_FALSE(FileUtil::KeptCopies(data + "/" + name).empty()) << name << ": the damaged file is kept aside";
    std::string after;
    ASSERT_TRUE(FileUtil::ReadFile(data + "/SavedGame.json", after, nullptr));
    EXPECT_EQ(after, progress) << "progress untouched";
    fs::remove_all(data);
}

}  // namespace
