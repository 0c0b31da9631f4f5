// A build folder copied elsewhere, the source tree out of reach, still runs:
// the game finds the assets beside itself, not where it was built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Helpers.h"

namespace fs = std::filesystem;

TEST(RelocatedBuild, ACopiedBuildFolderPlaysTheTour) {
    const std::string dir = testsupport::MakeTempDir("relocated");
    ASSERT_FALSE(dir.empty());
    const fs::path built = fs::path(TARMAC_BINARY).parent_path();
    fs::create_directories(dir + "/game");
    fs::copy_file(TARMAC_BINARY, dir + "/game/tarmac");
    fs::copy(built / "assets", dir + "/game/assets", fs::copy_options::recursive);

    std::string out;
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u TARMAC_ASSET_DIR ";
    int code = testsupport::RunCommand(env + "'" + dir + "/game/tarmac' --data-dir '" + dir + "/data'", out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("script passed"), std::string::npos) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;

    // Without its assets the game says where it looked.
    fs::remove_all(dir + "/game/assets");
    out.clear();
    testsupport::RunCommand(env + "'" + dir + "/game/tarmac' --data-dir '" + dir + "/data' --frames 1", out);
    EXPECT_NE(out.find("no assets folder: none next to the executable (" + dir + "/game/assets)"), std::string::npos)
        << out;
    fs::remove_all(dir);
}
