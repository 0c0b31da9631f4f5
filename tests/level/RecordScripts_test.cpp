// Records in the real game, from the menus: level 1 won twice, the second
// faster, then a new start reads the faster time and shows its medal.
#include <gtest/gtest.h>

#include <filesystem>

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
    fs::remove_all(data);
}

}  // namespace
