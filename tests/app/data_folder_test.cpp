// The data folder from the command line, end to end: names that would mean
// the player's own folder, a second running copy, and what the first menu
// tells the player about a damaged progress file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Helpers.h"

namespace {
namespace fs = std::filesystem;

// Plays the game as a child process against a temporary folder made fresh for each test, and
// judges the run by its exit code, its printed output and the files left behind. A test first
// plants files, locks or a script in the folder, then starts the child through RunTarmac or a
// command line of its own. The script file has one fixed name, so a later Script call replaces the
// earlier script, and a run has to end before the next script is written.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test builds paths from
        // an empty folder name, which would point at the root.
        dir = testsupport::MakeTempDir("datadir");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Script(const std::string& text) {
        std::string path = dir + "/s.tarmac";
        // Binary mode keeps carriage returns as given, which one of the script cases relies on.
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // child reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Directory order is unspecified, so the names are sorted to make two listings comparable. It
    // holds names only; contents are compared with Slurp.
    std::vector<std::string> Listing() {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string Slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir;
    // Arguments for env: each -u removes a variable, so the child finds no display whatever the
    // machine running the tests has.
    const std::string headless = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
};
}  // namespace

TEST_F(DataFolder, FlagsThatWouldMisleadTheRunAreRefused) {
    const std::string script = Script("frames 1\n");
    struct Case {
        std::string command, message;
    };
    // The commands are spelled out because the data folder setting itself varies.
    // "TARMAC_DATA_DIR= " with nothing after the sign sets the variable to an empty value, which
    // is not the same as leaving it unset. The last row passes the folder itself as the script.
    const std::vector<Case> cases = {
        {"env " + headless + " '" TARMAC_BINARY "' --data-dir '' --script " + script, "--data-dir: the folder name is empty"},
        {"env " + headless + " TARMAC_DATA_DIR= '" TARMAC_BINARY "' --script " + script,
         "TARMAC_DATA_DIR is set but empty"},
        {"env " + headless + " '" TARMAC_BINARY "' --data-dir " + dir + " --fps nan --script " + script,
         "--fps: \"nan\" is not a finite number"},
        {"env " + headless + " '" TARMAC_BINARY "' --data-dir " + dir + " --script " + dir, "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string out;
        // Exit code 2 means the run was refused before it played; a script that starts and then
        // fails gives 1.
        EXPECT_EQ(testsupport::RunCommand(c.command, out), 2) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(DataFolder, ScriptsAndFoldersThatCannotBeUsedAreRefused) {
    const std::string fifo = dir + "/fifo.tarmac";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it would block
    const std::string big = dir + "/big.tarmac";
    // 5 << 20 is 5242880 bytes, above the 4194304 the reader accepts. The --tour row names this
    // file too, yet expects the complaint about the flags rather than the size.
    std::ofstream(big, std::ios::binary) << std::string(5u << 20, '#');
    // With progress in the folder, the row with no arguments must be refused, as the built-in tour
    // would reset it.
    std::ofstream(dir + "/SavedGame.json") << "a player's progress";
    // One path component of 300 characters is over the usual Linux limit of 255, while the whole
    // path stays far below the path limit, so the system's answer is "File name too long".
    const std::string longName = "/tmp/" + std::string(300, 'd');
    struct Case {
        std::string args, message;
    };
    const std::vector<Case> cases = {
        {"--script ''", "--script: the file name is empty"},
        {"--script /dev/zero", "it is not a regular file"},
        {"--script " + fifo, "it is not a regular file"},
        {"--script " + big, "file is larger than 4194304 bytes"},
        {"", "holds progress, and the built-in tour ends by resetting it; pass --tour"},
        {"--tour --script " + big, "--tour plays the built-in tour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(testsupport::RunTarmac(dir, c.args, out, headless), 2) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // None of the refused runs may have touched the progress.
    EXPECT_EQ(Slurp(dir + "/SavedGame.json"), "a player's progress");
    // A folder name longer than the system takes: named, never a crash.
    std::string out;
    // The script lies in the ordinary test folder, so only the data folder's name can be at fault.
    EXPECT_EQ(testsupport::RunTarmac(longName, "--script " + Script("frames 1\n"), out, headless), 2) << out;
    EXPECT_NE(out.find("the data folder " + longName + " cannot be opened: File name too long"), std::string::npos) << out;
}

TEST_F(DataFolder, APlantedLockNameLeavesTheGuardOn) {
    // A folder sits where the lock file belongs, so that file cannot be opened for locking. The
    // test then locks the data folder itself, and the child has to notice that lock.
    fs::create_directories(dir + "/tarmac.lock");
    const std::string script = Script("frames 1\n");
    // The first copy holds the folder; a second one is refused all the same.
    int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // LOCK_NB fails at once instead of waiting. The lock belongs to this open descriptor and goes
    // when it is closed, which frees the folder for the second run.
    ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
    std::string out;
    EXPECT_EQ(testsupport::RunTarmac(dir, "--script " + script, out, headless), 2) << out;
    EXPECT_NE(out.find("is in use by another running copy of the game"), std::string::npos) << out;
    ::close(folder);
    out.clear();
    EXPECT_EQ(testsupport::RunTarmac(dir, "--script " + script, out, headless), 0) << out;
    EXPECT_NE(out.find(dir + "/tarmac.lock is a folder, not the game's lock file"), std::string::npos) << out;
    EXPECT_EQ(out.find("without the guard"), std::string::npos) << out;
}

TEST_F(DataFolder, ScriptCountsThatDoNotFitAreRefused) {
    struct Case {
        std::string script, message;
        int code;
    };
    // 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, so a careless parse would play one
    // frame and pass. 1e9 is itself below 2147483647; it is refused because the limit applies
    // after the time is turned into frames. These rows expect 1, not 2, since the fault lies in a
    // script line, named by the ":1:".
    const std::vector<Case> cases = {
        {"frames 4294967297\n", ":1: usage: frames N (0 <= N <= 2147483647)", 1},
        {"wait 1e300\n", ":1: wait 1e300: longer than 2147483647 frames", 1},
        {"wait-until scene == MainMenu within 1e9\n", ":1: within 1e9: longer than 2147483647 frames", 1},
        {"frames 1\n\r\r\nframes 1\n", "script passed: 2 commands", 0},  // a line of carriage returns is blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string out;
        EXPECT_EQ(testsupport::RunTarmac(dir, "--script " + Script(c.script), out, headless), c.code) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(DataFolder, ASecondRunningCopyHeadlessRefusesAndWritesNothing) {
    // This test plays the first copy: it holds the folder's lock.
    int lock = ::open((dir + "/tarmac.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    std::ofstream(dir + "/SavedGame.json") << "the first copy's file";
    const std::string script = Script("pref IsFirsttime 1\nwait-until scene == MainMenu within 10\n");
    // Taken after the lock, the progress file and the script exist, so a difference can come only
    // from the child.
    const auto before = Listing();
    std::string out;
    EXPECT_EQ(testsupport::RunTarmac(dir, "--script " + script, out, headless), 2) << out;
    EXPECT_NE(out.find("is in use by another running copy of the game"), std::string::npos) << out;
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(Slurp(dir + "/SavedGame.json"), "the first copy's file");
    ::close(lock);
    // Once the first copy is gone, the folder is free again.
    out.clear();
    EXPECT_EQ(testsupport::RunTarmac(dir, "--script " + Script("frames 1\n"), out, headless), 0) << out;
}

TEST_F(DataFolder, TheFirstMenuSaysOnceWhatHappenedToTheProgress) {
    std::ofstream(dir + "/SavedGame.json.bak", std::ios::binary) << Slurp(TARMAC_TEST_DATA_DIR "/progress/SavedGame.json");
    std::ofstream(dir + "/SavedGame.json") << "{ damaged";
    // A failed expectation ends the script with exit code 1, so the zero checked below covers the
    // notice, the coins from the backup and the closing button together.
    const std::string script = Script(
        "pref IsFirsttime 1\n"
        "wait-until scene == MainMenu within 10\n"
        "frames 1\n"
        "expect active Canvas/ProgressNotice\n"
        "expect SaveData.Coins == 15420\n"
        "press Canvas/ProgressNotice/CloseNotice\n"
        "expect inactive Canvas/ProgressNotice\n");
    std::string out;
    EXPECT_EQ(testsupport::RunTarmac(dir, "--script " + script, out, headless), 0) << out;
    EXPECT_NE(out.find("restored the progress from the backup " + dir + "/SavedGame.json.bak"), std::string::npos) << out;
    EXPECT_EQ(out.find("Resetting your progress"), std::string::npos) << out;
    // The next start is a plain good load: no notice.
    out.clear();
    // This run starts from what the first one left: it passes only if the main progress file is
    // good again, with no notice left over.
    const std::string again = Script(
        "pref IsFirsttime 1\n"
        "wait-until scene == MainMenu within 10\n"
        "frames 1\n"
        "expect inactive Canvas/ProgressNotice\n"
        "expect-log \"Game Load Successful --> \"\n");
    EXPECT_EQ(testsupport::RunTarmac(dir, "--script " + again, out, headless), 0) << out;
}

TEST_F(DataFolder, AnUnreadableProgressFilePlaysTheBackupAndSaysNothingIsSaved) {
    // Reading a folder as a file fails outright, unlike the damaged text in the test before, which
    // can be read but not parsed.
    fs::create_directories(dir + "/SavedGame.json");  // a folder where the file should be
    std::ofstream(dir + "/SavedGame.json.bak", std::ios::binary) << Slurp(TARMAC_TEST_DATA_DIR "/progress/SavedGame.json");
    const std::string bak = Slurp(dir + "/SavedGame.json.bak");
    const std::string script = Script(
        "pref IsFirsttime 1\n"
        "wait-until scene == MainMenu within 10\n"
        "frames 1\n"
        "expect active Canvas/ProgressNotice\n"
        "expect SaveData.Coins == 15420\n");
    std::string out;
    EXPECT_EQ(testsupport::RunTarmac(dir, "--script " + script, out, headless), 0) << out;
    EXPECT_NE(out.find("playing the progress of the backup"), std::string::npos) << out;
    // The backup is played but not put in place of the unreadable entry: the folder stays and the
    // backup keeps its bytes.
    EXPECT_TRUE(fs::is_directory(dir + "/SavedGame.json"));
    EXPECT_EQ(Slurp(dir + "/SavedGame.json.bak"), bak);
}
