/*
 * Exercises the log capture, the preferences file, the opening of web addresses and the choice of
 * graphics quality. The preference tests run in a data folder of their own, and Prefs::Reload
 * stands in for a restart by making the next access read the disk again. Failures come from bad
 * content written to the file or from single system calls swapped through FileUtil, and are
 * checked by the lines a LogCapture collected. Prefs, the display settings, the URL opener and the
 * write calls are shared by the whole process, so a test that changes them puts them back.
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
// The folder name joins the process id and the test name, so test processes running side by side
// do not share a preferences file.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarmac_prefs_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left; a missing folder is
        // no error here. The folder is not created again, so a test that writes the file by hand
        // must create it first.
        fs::remove_all(dir);
        Paths::SetDataDir(dir.string());
        // Has to follow SetDataDir: it drops the values held from the folder used before, so the
        // next access reads this one.
        Prefs::Reload();
    }
    void TearDown() override {
        // The path is changed and the values in memory are dropped before the folder goes, so
        // nothing set here carries over into the next test.
        Paths::SetDataDir("");
        Prefs::Reload();
        fs::remove_all(dir);
    }
    fs::path dir;
};
}  // namespace

// Captures may overlap, and each collects for itself: the inner one gets three lines, the outer
// one those three and the line logged afterwards, which makes four. That last line is logged with
// the inner capture already destroyed, so it also shows that logging no longer reaches for it.
TEST(LogTest, CaptureSeesLevelsAndStopsWhenGone) {
    auto* outer = new LogCapture;
    {
        LogCapture inner;
        Log::Info("hello world");
        Log::Warning("careful");
        Log::Error("broken");
        EXPECT_EQ(inner.Count("hello"), 1);
        EXPECT_TRUE(inner.Contains("careful", LogLevel::Warning));
        // The text alone does not match: "careful" was logged as a warning, so asking for it as an
        // error finds nothing.
        EXPECT_FALSE(inner.Contains("careful", LogLevel::Error));
        EXPECT_EQ(inner.Entries().size(), 3u);
    }
    Log::Info("after");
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
    // The deletion must reach the file too; without the reload after it, the check would only see
    // the values in memory.
    Prefs::DeleteKey("Other");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("Other"));
    // Neither the two sets nor the delete may leave a temporary file beside the real one.
    EXPECT_FALSE(fs::exists(Prefs::FilePath() + ".tmp"));
}

TEST_F(PrefsTest, DamagedFileIsLoggedAndReadAsEmpty) {
    // Four kinds of damage: broken syntax, an array where an object is needed, a text where an
    // integer is needed, and an integer above the 32-bit limit of 2147483647.
    for (const char* content : {"{not json", "[1,2]", "{\"IsFirsttime\": \"yes\"}", "{\"IsFirsttime\": 99999999999}"}) {
        fs::create_directories(dir);
        std::ofstream(Prefs::FilePath()) << content;
        // Only drops the values in memory. The file is read at the GetInt below, which is why a
        // capture created after this line still sees the error.
        Prefs::Reload();
        LogCapture log;
        EXPECT_EQ(Prefs::GetInt("IsFirsttime", 0), 0) << content;
        EXPECT_GE(log.Count("Prefs:", LogLevel::Error), 1) << content;
        // The damaged file is kept aside under a name with its time.
        int kept = 0;
        for (auto& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            // rfind with position 0 can match only at the start of the name, so this tests for the
            // prefix.
            if (name.rfind("prefs.json.rejected-", 0) != 0) continue;
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Copies from earlier rounds are still in the folder, so only those with this round's
            // content count.
            if (text == content) ++kept;
        }
        EXPECT_EQ(kept, 1) << content;
        Prefs::SetInt("IsFirsttime", 1);  // recovers by writing a good file
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
    }
}

TEST_F(PrefsTest, OneBadValueCostsOnlyItsKey) {
    fs::create_directories(dir);
    // 1e999 is too large even for a double, and the text inside Name contains a closing brace and
    // bracket. The reader has to get past both without losing its place, or EffectsVolume behind
    // them would fall back to 100.
    std::ofstream(Prefs::FilePath()) << "{\"MusicVolume\": 40, \"TrafficDensity\": 1e999, \"Name\": {\"a\": [1, \"}\"]}, \"EffectsVolume\": 70}";
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("MusicVolume", 100), 40);
    EXPECT_EQ(Prefs::GetInt("EffectsVolume", 100), 70);
    EXPECT_EQ(Prefs::GetInt("TrafficDensity", 2), 2);
    // An object is not a value Prefs can hold, so its key counts as absent.
    EXPECT_FALSE(Prefs::HasKey("Name"));
    EXPECT_TRUE(log.Contains("\"TrafficDensity\" is not a 32-bit integer; ignored", LogLevel::Error));
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsKeptUntilASettingChanges) {
    // Valid JSON padded with 2 x 1048576 = 2097152 spaces, so its size is the only thing wrong
    // with it.
    const std::string big = "{\"MusicVolume\": 40" + std::string(2u << 20, ' ') + "}";
    struct Case {
        const char* what;
        bool folder;
        bool linkFailsFirst;  // no copy at the start: it is made before the first write
    };
    for (const Case c : {Case{"too big", false, false}, Case{"too big, no copy at first", false, true},
                         Case{"a folder", true, false}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string path = Prefs::FilePath();
        if (c.folder)
            fs::create_directories(path);
        else
            std::ofstream(path) << big;
        int links = 0;
        FileUtil::WriteCalls calls;
        // The kept copy is made with link(), so failing its first call leaves the start without
        // one. Calls are counted only in the linkFailsFirst case, because && stops before the
        // increment otherwise; from the second call on the real link() runs.
        calls.link = [&](const char* a, const char* b) {
            if (c.linkFailsFirst && links++ == 0) {
                errno = EPERM;
                return -1;
            }
            return ::link(a, b);
        };
        // Must be in place before the first GetInt, since reading the file already tries to make
        // the copy.
        FileUtil::SetWriteCallsForTesting(calls);
        Prefs::Reload();
        LogCapture log;
        EXPECT_EQ(Prefs::GetInt("MusicVolume", 100), 100);  // the defaults are played
        EXPECT_TRUE(log.Contains("playing with the default settings", LogLevel::Error));
        // Falling back to the defaults must not touch the file: before any setting changes it
        // still has its full size.
        if (!c.folder) {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()).size(), big.size());
        }
        // This write replaces the oversized file, so a copy must exist by now. In the second case
        // the link is tried again here and succeeds.
        Prefs::SetInt("EffectsVolume", 30);  // the player's change
        // Comes before the assertions because the hook refers to locals of this round and must not
        // outlive them, even if an ASSERT returns early.
        FileUtil::SetWriteCallsForTesting({});
        const auto kept = FileUtil::KeptCopies(path);
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(path));  // never replaced, and said so
            EXPECT_TRUE(log.Contains("the setting is not saved", LogLevel::Error));
            continue;
        }
        // Exactly one copy: the write must not add a second one where the start already made it.
        // An ASSERT, because kept[0] is read next.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(fs::file_size(kept[0]), big.size());
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("EffectsVolume"), 30);
    }
}

TEST_F(PrefsTest, FailedWriteKeepsThePreviousFile) {
    Prefs::SetInt("IsFirsttime", 1);
    FileUtil::WriteCalls full;
    // Fails each write as a full disk does, with -1 and ENOSPC, so no byte of the new value is
    // stored.
    full.write = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    FileUtil::SetWriteCallsForTesting(full);
    LogCapture log;
    Prefs::SetInt("IsFirsttime", 2);
    FileUtil::SetWriteCallsForTesting({});
    EXPECT_TRUE(log.Contains("Prefs: cannot write", LogLevel::Error));
    // Makes the check below read the file, which must still hold the 1 from before the failed
    // write.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
}

TEST(ApplicationTest, OpensOnlyWebAddresses) {
    std::string opened;
    Application::SetUrlOpener([&](const std::string& u) {
        opened = u;
        return true;
    });
    LogCapture log;
    EXPECT_TRUE(Application::OpenURL("https://example.org/privacy"));
    EXPECT_EQ(opened, "https://example.org/privacy");
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "intent://x", ""}) {
        // Still holds the address accepted above or is already empty; clearing it makes an
        // unwanted call of the opener show.
        opened.clear();
        EXPECT_FALSE(Application::OpenURL(bad)) << bad;
        EXPECT_TRUE(opened.empty());
    }
    // One error for each of the four refused addresses, and none for the accepted one.
    EXPECT_EQ(log.Count("only http and https", LogLevel::Error), 4);
    // The opener writes to a local of this test, so it has to be removed before the function
    // returns.
    Application::SetUrlOpener(nullptr);
}

// A first run takes the quality the machine draws smoothly and keeps it
// unsaved; a quality the player saved wins over it, also at the next start.
TEST_F(PrefsTest, TheQualityIsChosenForTheMachineUnlessThePlayerSetOne) {
    // The machine's choice is Low in each row, so only the saved value differs: none, a valid
    // High, and 7, which lies outside the range and is treated as if nothing had been saved.
    struct Case {
        int saved;  // -1: none in the preferences
        int quality;
        bool chosen;
        const char* log;
    } cases[] = {
        {-1, DisplaySettings::kLow, true, "graphics quality Low, chosen for this machine: llvmpipe is a software renderer"},
        {DisplaySettings::kHigh, DisplaySettings::kHigh, false, "graphics quality High, as the player set it (Low would be chosen"},
        {7, DisplaySettings::kLow, true, "GraphicsQuality = 7 is outside 0 to 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Prefs::DeleteAll();
        if (c.saved >= 0) Prefs::SetInt("GraphicsQuality", c.saved);
        LogCapture log;
        // Loading comes first, because SetMachineQuality gives way to a saved quality and so has
        // to know whether there is one.
        Application::LoadDisplayPrefs();
        Application::SetMachineQuality(DisplaySettings::kLow, "llvmpipe is a software renderer");
        EXPECT_EQ(Application::display.quality, c.quality);
        EXPECT_EQ(Application::display.qualityChosen, c.chosen);
        EXPECT_TRUE(log.Contains(c.log));
    }
    // Another setting saved keeps the chosen quality unsaved; the player's own is saved.
    Prefs::DeleteAll();
    Application::LoadDisplayPrefs();
    DisplaySettings d = Application::display;
    d.vsync = false;
    Application::SetDisplay(d);
    EXPECT_FALSE(Prefs::HasKey("GraphicsQuality"));
    // The flag decides whether SetDisplay stores the quality. While it was true, saving vsync left
    // the key out; cleared, it marks Medium as the player's own.
    d.qualityChosen = false;
    d.quality = DisplaySettings::kMedium;
    Application::SetDisplay(d);
    EXPECT_EQ(Prefs::GetInt("GraphicsQuality", -1), DisplaySettings::kMedium);
    Application::Reset();
}

// The measured first run: the highest quality whose frames leave room for
// 60 frames a second is taken, the lowest when none does; Medium is drawn
// first, then High where it held and Low where it did not. A saved quality is never measured over, the probe
// runs once a run, and where nothing can be drawn the choice by the
// renderer's name stays.
TEST_F(PrefsTest, AFirstRunTakesTheHighestQualityItsMeasuredFramesHold) {
    // In the first row Medium takes 12.0 ms and holds, so High is drawn too; its 47.0 ms is too
    // slow and Medium stays, hence asked is {1, 2}. In the third, Medium misses with 19.0 ms, so
    // Low is drawn instead and asked is {1, 0}.
    struct Case {
        int saved;               // -1: none in the preferences
        double ms[3];            // what a frame takes at Low, Medium, High (negative: cannot draw)
        bool probed;
        int quality;             // in force afterwards
        std::vector<int> asked;  // the qualities drawn, in order
        const char* log;
    } cases[] = {
        {-1, {5.5, 12.0, 47.0}, true, DisplaySettings::kMedium, {1, 2},
         "graphics quality Medium, chosen for this machine: measured on the map, a frame drawn at Medium 12.0 ms, High 47.0 ms"},
        {-1, {2.0, 3.0, 4.0}, true, DisplaySettings::kHigh, {1, 2}, "graphics quality High, chosen for this machine: measured"},
        {-1, {6.0, 19.0, 47.0}, true, DisplaySettings::kLow, {1, 0}, "graphics quality Low, chosen for this machine: measured on the map, a frame drawn at Medium 19.0 ms, Low 6.0 ms"},
        {-1, {20.0, 40.0, 90.0}, true, DisplaySettings::kLow, {1, 0}, "Medium 40.0 ms, Low 20.0 ms"},
        {-1, {5.0, -1, 47.0}, false, DisplaySettings::kLow, {1},
         "the quality probe could not draw a frame at Medium; keeping Low, chosen by the renderer's name"},
        {DisplaySettings::kHigh, {5.5, 12.0, 47.0}, false, DisplaySettings::kHigh, {}, "as the player set it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // Makes each row a new run; otherwise the probe, which works once a run, would refuse from
        // the second row on.
        Application::Reset();
        Prefs::DeleteAll();
        if (c.saved >= 0) Prefs::SetInt("GraphicsQuality", c.saved);
        Application::LoadDisplayPrefs();
        LogCapture log;
        Application::SetMachineQuality(DisplaySettings::kLow, "llvmpipe is a software renderer");
        std::vector<int> asked;
        auto timer = [&](int quality, double stopAboveMs) {
            // The limit at which the timer may give up lies above the budget, so a frame cut short
            // there has already missed it.
            EXPECT_GT(stopAboveMs, Application::kProbeBudgetMs);
            asked.push_back(quality);
            return c.ms[quality];
        };
        EXPECT_EQ(Application::ProbeMachineQuality(timer), c.probed);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(Application::display.quality, c.quality);
        EXPECT_EQ(Application::display.qualityChosen, c.saved < 0);
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_FALSE(c.saved < 0 && Prefs::HasKey("GraphicsQuality"));  // a measured choice stays unsaved
        // Once a run: a second load of the map draws nothing more.
        asked.clear();
        EXPECT_FALSE(Application::ProbeMachineQuality(timer));
        EXPECT_TRUE(asked.empty());
    }
    Application::Reset();
}
