// The replay in the real game: level 1 won from the menus is watched with
// both cameras, paused, slowed, sped up and scrubbed every way, the car on
// each gate where it passed it; the progress file reads the same before and
// after. A lost run is watched too, and a new release replaces it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Helpers.h"

namespace {

// The progress file as each `print-progress` printed it, in order.
std::vector<std::string> PrintedProgress(const std::string& transcript) {
    std::vector<std::string> out;
    const std::string mark = "> print-progress\n";
    for (size_t at = transcript.find(mark); at != std::string::npos; at = transcript.find(mark, at + 1)) {
        const size_t from = at + mark.size();
        out.push_back(transcript.substr(from, transcript.find("\n> ", from) - from));
    }
    return out;
}

TEST(RunReplayScripts, AWonRunIsWatchedAndScrubbedAndAlongItsGatesNothingMoves) {
    const std::string data = testsupport::MakeTempDir("replay");
    ASSERT_FALSE(data.empty());
    std::string out;
    EXPECT_EQ(testsupport::RunTarmac(data, "--headless --script '" TARMAC_TEST_DATA_DIR "/replay/watch_level1.tarmac'", out), 0)
        << out;
    const std::vector<std::string> progress = PrintedProgress(out);
    ASSERT_EQ(progress.size(), 2u) << out;
    EXPECT_NE(progress[0].find("\"Coins\""), std::string::npos) << progress[0];
    EXPECT_EQ(progress[0], progress[1]) << "watching the replay changed the progress file";
    std::string lost;
    EXPECT_EQ(testsupport::RunTarmac(data, "--headless --script '" TARMAC_TEST_DATA_DIR "/replay/lost_run.tarmac'", lost), 0)
        << lost;
    std::filesystem::remove_all(data);
}

}  // namespace
