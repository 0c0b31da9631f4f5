// The scenario words for progress, shared state and ads, through the runner.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/script/ScriptRunner.h"
#include "platform/AdService.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "tools/ScriptBindings.h"

namespace {

// Runs short scripts against the live game singletons, then checks the exit code, the transcript
// or the C++ state they leave behind. The script registrations, GameManager, AdService and
// SaveData::Instance are all global, so SetUp and TearDown both reset them to keep one test's
// values out of the next. The words must be registered and the progress record must exist before a
// script names them.
class ScriptBindingsTest : public EngineTest {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        ScriptRunner::ClearRegistrations();
        RegisterProgressScriptValues();
        RegisterAdScriptCommands();
        GameManager::ResetForTesting();
        AdService::Shutdown();
        SaveData::Instance = std::make_unique<SaveData>();
        // Gives the record ten default cars, so the indices the scripts use (0, 2 and 3) exist.
        SaveData::Instance->CarData.assign(10, CarsData());
        Load([](Scene&) {});
    }
    void TearDown() override {
        EngineTest::TearDown();
        ScriptRunner::ClearRegistrations();
        SaveData::Instance.reset();
        GameManager::ResetForTesting();
        AdService::Shutdown();
        Log::SetConsoleEnabled(true);
    }
    // Runs a script; returns its exit code and keeps the transcript.
    int Run(const std::string& text) {
        // Empties the transcript of the previous call, so a search in it can only match the latest
        // script. The runner is new for each call, but the engine and the singletons carry over,
        // which lets a test split one scenario over several calls.
        out.str("");
        ScriptRunner runner(engine, 60, out);
        return runner.RunText(text, "t");
    }
    std::ostringstream out;
};

// The script checks the defaults before it changes anything, and its last line reads a set value
// back through the script.
TEST_F(ScriptBindingsTest, ValuesReadAndSetInMemory) {
    EXPECT_EQ(Run("expect SaveData.Level == 1\n"
                  "expect SaveData.CarsLock[0] == true\n"
                  "expect SaveData.CarsLock[9] == false\n"
                  "expect SaveData.CarData[2].SuspensionVal == 0.1\n"
                  "expect SaveData.CarData[2].FullBody.a == 0\n"
                  "expect SaveData.CarData[2].FullBody == \"(0, 0, 0, 0)\"\n"
                  "expect GameManager.CurrentPlayer == 1\n"
                  "expect GameManager.KM == true\n"
                  "expect GameManager.GameStatus == \"\"\n"
                  "expect GameManager.speedtrap == none\n"
                  "set SaveData.Coins 2147483647\n"
                  "set SaveData.CarsLock[3] true\n"
                  "set SaveData.CarData[3].EngineIndex 4\n"
                  "set SaveData.CarData[3].Rim.g 0.5\n"
                  "set SaveData.CarData[3].ChamberVal -2.5\n"
                  "set GameManager.CopMode true\n"
                  "set GameManager.CurrentLevel 14\n"
                  "set GameManager.LevelDrift 250\n"
                  "set GameManager.GameStatus Loose\n"
                  "expect SaveData.Coins == 2147483647\n"),
              0)
        << out.str();
    // Reading the fields directly proves that the sets reached the real objects, not just the
    // script's view of them.
    const SaveData& s = *SaveData::Instance;
    EXPECT_EQ(s.Coins, 2147483647);
    EXPECT_TRUE(s.CarsLock[3]);
    EXPECT_EQ(s.CarData[3].EngineIndex, 4);
    // Exact comparison works here because 0.5 and -2.5 have exact binary float forms.
    EXPECT_EQ(s.CarData[3].Rim.g, 0.5f);
    EXPECT_EQ(s.CarData[3].ChamberVal, -2.5f);
    const GameManager& gm = GameManager::Instance();
    EXPECT_TRUE(gm.CopMode);
    EXPECT_EQ(gm.CurrentLevel, 14);
    EXPECT_EQ(gm.LevelDrift, 250.0f);
    EXPECT_EQ(gm.GameStatus, "Loose");
}

TEST_F(ScriptBindingsTest, BadNamesAndValuesFailWithWhatIsWrong) {
    // A script line that must fail, and a fragment its transcript must contain.
    struct Case {
        const char* line;
        const char* says;
    };
    // The elements spell out Case because a loop over a bare braced list can't deduce their type.
    for (Case c : {
             // One above the largest 32-bit int, which the test above sets successfully.
             Case{"set SaveData.Coins 2147483648", "whole number from -2147483648 to 2147483647"},
             Case{"set SaveData.Coins 12abc", "whole number"},
             Case{"set SaveData.CarsLock[1] yes", "true or false"},
             Case{"expect SaveData.CarsLock[10] == true", "index 10 is out of range, CarsLock has 10 entries"},
             Case{"expect SaveData.CarsLock == true", "needs an index"},
             Case{"expect SaveData.CarData[0].Paint == 1", "no member Paint"},
             Case{"expect SaveData.CarData[0].Rim.x == 1", "channels r, g, b and a"},
             Case{"set SaveData.CarData[0].Rim 1", "set one channel"},
             Case{"set SaveData.CarData[0].ChamberVal nan", "finite number"},
             Case{"expect SaveData.Money == 1", "SaveData has no value Money"},
             Case{"expect GameManager.Lives == 1", "GameManager has no member Lives"},
             Case{"set GameManager.speedtrap x", "cannot be set"},
             Case{"ad watch", "no video is playing"},
             Case{"ad close", "no video is playing"},
             Case{"ad skip", "usage: ad ready|unavailable|watch|close"},
         }) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(std::string(c.line) + "\n"), 1);
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    }
    // Comes after the loop because the SaveData cases need a record to get as far as their own
    // errors.
    SaveData::Instance.reset();
    EXPECT_EQ(Run("expect SaveData.Coins == 0\n"), 1);
    EXPECT_NE(out.str().find("no progress record yet"), std::string::npos) << out.str();
}

TEST_F(ScriptBindingsTest, AdCommandsDriveTheService) {
    int watched = 0;
    // The lambda holds a reference to a local, so the event must not fire after this test returns.
    AdService::Instance().RewardedVideoWatched.AddListener([&] { ++watched; });
    ASSERT_EQ(Run("ad ready\n"), 0) << out.str();
    EXPECT_TRUE(AdService::Instance().IsRewardedVideoReady(3));
    AdService::Instance().PlayRewardedVideo(3);
    ASSERT_EQ(Run("expect active AdVideo\nad close\nexpect inactive AdVideo\n"), 0) << out.str();
    // Closing the video early earns no reward, so the count reaches 1 only through the later
    // watch.
    EXPECT_EQ(watched, 0);
    AdService::Instance().PlayRewardedVideo(3);
    ASSERT_EQ(Run("ad watch\n"), 0) << out.str();
    EXPECT_EQ(watched, 1) << "delivered by the frame the command runs";
    ASSERT_EQ(Run("ad unavailable\n"), 0);
    EXPECT_FALSE(AdService::Instance().IsRewardedVideoReady(3));
}

}  // namespace
