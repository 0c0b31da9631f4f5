// Where the game looks for assets/: the way an installed game finds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Paths.h"
#include "support/Helpers.h"

namespace fs = std::filesystem;

TEST(Paths, AssetsAreFoundBesideTheProgramThenInTheDataFolder) {
    const std::string root = testsupport::MakeTempDir("paths");
    ASSERT_FALSE(root.empty());
    const std::string bin = root + "/bin/", share = root + "/share/tarmac", abs = root + "/usr/share/tarmac";
    fs::create_directories(bin);

    struct Case {
        const char* what;
        std::string env;
        // Which of the three folders exist on disk for this case.
        bool besideProgram, installData, absoluteData;
        std::string expected;
    };
    // Each row after the first takes away the place that won before, so the answer moves on to the
    // next in order. The environment's folder is never created, which shows that its value is used
    // without a check that it exists.
    const Case cases[] = {
        {"the environment wins", "/somewhere/else", true, true, true, "/somewhere/else"},
        {"beside the program", "", true, true, true, root + "/bin/assets"},
        {"share/tarmac beside bin/", "", false, true, true, share},
        {"the configured install folder", "", false, false, true, abs},
        {"nowhere", "", false, false, false, ""},
    };
    for (const Case& c : cases) {
        // Clears what the previous case made, so only the folders flagged in this row exist.
        fs::remove_all(bin + "assets");
        fs::remove_all(share);
        fs::remove_all(abs);
        if (c.besideProgram) fs::create_directories(bin + "assets");
        if (c.installData) fs::create_directories(share);
        if (c.absoluteData) fs::create_directories(abs);
        // The relative folder starts from bin, and the expected path has no "..", so the result
        // must come back resolved.
        EXPECT_EQ(Paths::FindAssetDir(c.env, bin, "../share/tarmac", abs), c.expected) << c.what;
    }
    fs::remove_all(root);
}

TEST(Paths, TheBuiltProgramsFindTheBuildsCopyOfAssets) {
    // Never the source tree: the copy beside the programs.
    unsetenv("TARMAC_ASSET_DIR");
    const fs::path dir = Paths::AssetDir();
    EXPECT_EQ(dir, fs::path(Paths::BaseDir()) / "assets");
    // A well-formed path could still point at nothing; a known file shows that the copy was made.
    EXPECT_TRUE(fs::exists(dir / "shell.json"));
}
