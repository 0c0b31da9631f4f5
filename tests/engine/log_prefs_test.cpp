/*
 * Checks log capture, stored preferences and which addresses Application agrees to open. The
 * preference tests use a temporary data folder, write through Prefs and call Reload to drop the
 * values in memory, so that the next read comes from the file. LogCapture collects messages, which
 * is how a test sees errors that a call logs. The data folder, the write calls and the URL opener
 * are global, so the tests set them again when they are done.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"

namespace fs = std::filesystem;

namespace {
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and the tests of one run from
        // sharing a file.
        dir = fs::temp_directory_path() / ("tarmac_prefs_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Paths::SetDataDir(dir.string());
        // Has to follow SetDataDir, or values held from the earlier folder could still be read.
        Prefs::Reload();
    }
    void TearDown() override {
        Paths::SetDataDir("");
        Prefs::Reload();
        fs::remove_all(dir);
    }
    fs::path dir;
};
}  // namespace

TEST(LogTest, CaptureSeesLevelsAndStopsWhenGone) {
    auto* outer = new LogCapture;
    {
        LogCapture inner;
        Log::Info("hello world");
        Log::Warning("careful");
        Log::Error("broken");
        EXPECT_EQ(inner.Count("hello"), 1);
        EXPECT_TRUE(inner.Contains("careful", LogLevel::Warning));
        EXPECT_FALSE(inner.Contains("careful", LogLevel::Error));
        EXPECT_EQ(inner.Entries().size(), 3u);
    }
    Log::Info("after");
    // Three messages from the block plus this one. The inner capture neither hid messages from the
    // outer one nor stopped it by ending.
    EXPECT_EQ(outer->Entries().size(), 4u);
    delete outer;
}

TEST_F(PrefsTest, RoundTripThroughTheFile) {
    EXPECT_FALSE(Prefs::HasKey("IsFirsttime"));
    EXPECT_EQ(Prefs::GetInt("IsFirsttime", 7), 7);
    Prefs::SetInt("IsFirsttime", 1);
    Prefs::SetInt("Other", -5);
    Prefs::Reload();  // as a new run would
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
    EXPECT_EQ(Prefs::GetInt("Other"), -5);
    Prefs::DeleteKey("Other");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("Other"));
    // No temporary file may be left beside the real one after successful writes.
    EXPECT_FALSE(fs::exists(Prefs::FilePath() + ".tmp"));
}

TEST_F(PrefsTest, DamagedFileIsLoggedAndReadAsEmpty) {
    // Four kinds of damage: broken JSON, valid JSON that is not an object, text where an integer
    // is read, and a number too large for a 32-bit int.
    for (const char* content : {"{not json", "[1,2]", "{\"IsFirsttime\": \"yes\"}", "{\"IsFirsttime\": 99999999999}"}) {
        fs::create_directories(dir);
        std::ofstream(Prefs::FilePath()) << content;
        Prefs::Reload();
        // Created after Reload, so the error counted below comes from GetInt: the file is read at
        // the first access, not in Reload.
        LogCapture log;
        EXPECT_EQ(Prefs::GetInt("IsFirsttime", 0), 0) << content;
        EXPECT_GE(log.Count("Prefs:", LogLevel::Error), 1) << content;
        // The damaged file is kept aside under a name with its time.
        int kept = 0;
        for (auto& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            // rfind with position 0 is a prefix test; other files in the folder are passed over.
            if (name.rfind("prefs.json.rejected-", 0) != 0) continue;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text == content) ++kept;
        }
        // Rejected files of earlier rounds are still in the folder, so the match is by content,
        // and exactly one must hold this round's text.
        EXPECT_EQ(kept, 1) << content;
        Prefs::SetInt("IsFirsttime", 1);  // recovers by writing a good file
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
    }
}

TEST_F(PrefsTest, FailedWriteKeepsThePreviousFile) {
    Prefs::SetInt("IsFirsttime", 1);
    FileUtil::WriteCalls full;
    // Fails as a full disk would, before a single byte is written.
    full.write = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    FileUtil::SetWriteCallsForTesting(full);
    LogCapture log;
    Prefs::SetInt("IsFirsttime", 2);
    // The replacement is global, so it is lifted before anything else writes.
    FileUtil::SetWriteCallsForTesting({});
    EXPECT_TRUE(log.Contains("Prefs: cannot write", LogLevel::Error));
    Prefs::Reload();
    // Reload drops any 2 held in memory; reading 1 shows that the failed write left the old file
    // whole.
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
}

TEST(ApplicationTest, OpensOnlyWebAddresses) {
    std::string opened;
    // Records the address instead of opening a browser, so the test can see whether the opener was
    // reached.
    Application::SetUrlOpener([&](const std::string& u) {
        opened = u;
        return true;
    });
    LogCapture log;
    EXPECT_TRUE(Application::OpenURL("https://example.org/privacy"));
    EXPECT_EQ(opened, "https://example.org/privacy");
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "intent://x", ""}) {
        opened.clear();
        EXPECT_FALSE(Application::OpenURL(bad)) << bad;
        EXPECT_TRUE(opened.empty());
    }
    // Each of the four refused addresses logs one error.
    EXPECT_EQ(log.Count("only http and https", LogLevel::Error), 4);
    Application::SetUrlOpener(nullptr);
}
