// The main menu: progress on a direct start, panels, back key, buttons, reset.
#include "content/Strings.h"
#include "engine/input/InputBindings.h"
#include "progress/SaveDataJson.h"
#include "shell/ShellFixture.h"

namespace {

// Time starts frozen here, so the later value of 1 can only come from the menu's own start-up. The
// log is not cleared between the two openings, so the final count covers both: loading or creating
// progress again on the second would raise it to 2.
TEST_F(ShellTest, MenuStartedDirectlyLoadsProgressOnce) {
    Time::timeScale = 0;
    Open("MainMenu");
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_TRUE(std::filesystem::exists(Varn_SaveLoad::GetSavePath()));
    Open("MainMenu");
    EXPECT_EQ(log.Count("Successful --> "), 1);
}

TEST_F(ShellTest, MenuHidesItsPanelsAndTheButtonsOpenThem) {
    Open("MainMenu");
    // Active is false for a path that finds nothing as well as for a hidden object, so the
    // EXPECT_TRUE checks below are what show that the help and exit panels exist.
    for (const char* panel : {"Canvas/HelpScreen", "Canvas/ExitDialogue", "Canvas/OfferWall"})
        EXPECT_FALSE(Active(panel)) << panel;
    ASSERT_TRUE(Press("Canvas/MainPanel/HelpBtn"));
    EXPECT_TRUE(Active("Canvas/HelpScreen"));
    ASSERT_TRUE(Press("Canvas/HelpScreen/CloseHelp"));
    EXPECT_FALSE(Active("Canvas/HelpScreen"));
    ASSERT_TRUE(Press("Canvas/MainPanel/ExitBtn"));
    EXPECT_TRUE(Active("Canvas/ExitDialogue"));
    ASSERT_TRUE(Press("Canvas/ExitDialogue/CloseExit"));
    EXPECT_FALSE(Active("Canvas/ExitDialogue"));
    // Opening and closing the dialog must not ask to quit. The request is a flag that is only read
    // here, so the test carries on, reopens the dialog and presses its Exit button.
    EXPECT_FALSE(Application::quitRequested());
    ASSERT_TRUE(Press("Canvas/MainPanel/ExitBtn"));
    ASSERT_TRUE(Press("Canvas/ExitDialogue/Exit"));
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ShellTest, BackKeyOpensTheExitDialogOnlyOnAndroid) {
    // Each pass builds the menu anew, so a dialog opened in one pass cannot be seen in the next.
    for (RuntimePlatform p : {RuntimePlatform::LinuxPlayer, RuntimePlatform::Android}) {
        SCOPED_TRACE(p == RuntimePlatform::Android ? "Android" : "Linux");
        Application::SetPlatformForTesting(p);
        Open("MainMenu");
        // The key goes down after Open, which already runs a frame, and is held for one more.
        // Released late, it would still be down in the next pass's opening frame.
        Input::SetKey(KeyCode::Escape, true);
        Frames(1, kDt);
        Input::SetKey(KeyCode::Escape, false);
        EXPECT_EQ(Active("Canvas/ExitDialogue"), p == RuntimePlatform::Android);
    }
}

TEST_F(ShellTest, PlayLoadsTheNextSceneAndAnUnknownOneChangesNothing) {
    // The builder registered in SetUp reads `menu` each time the scene is built, so a changed
    // setting takes effect at the next Open and not in a menu already on screen.
    menu.NextScene = Scenes::SplashScreen;
    Open("MainMenu");
    ASSERT_TRUE(Press("Canvas/MainPanel/PlayBtn"));
    Frames(1, kDt);
    EXPECT_EQ(ActiveName(), "SplashScreen");

    menu.NextScene = Scenes::PlayerSelection;  // not registered in this test
    // Without this declaration the check in ScenesGone would fail the test for the error line that
    // the press provokes.
    ExpectError("no scene named \"PlayerSelection\"");
    Open("MainMenu");
    ASSERT_TRUE(Press("Canvas/MainPanel/PlayBtn"));
    Frames(1, kDt);
    EXPECT_EQ(ActiveName(), "MainMenu");
    EXPECT_TRUE(log.Contains("no scene named \"PlayerSelection\"", LogLevel::Error));
}

TEST_F(ShellTest, RateAndMoreGamesOpenTheirPagesOrAreNotShown) {
    Open("MainMenu");
    EXPECT_FALSE(Active("Canvas/MainPanel/ShowRateUs")) << "no page: a button that would do nothing";
    EXPECT_FALSE(Active("Canvas/MainPanel/MoreFunBtn"));
    // The links are set after the first menu was built without them, so a second Open is needed
    // before the buttons show. The fixture's URL opener only records the address in `opened`; no
    // browser starts.
    menu.RateUsLink = "https://example.test/rate";
    menu.MoreGamesLink = "https://example.test/more";
    Open("MainMenu");
    ASSERT_TRUE(Press("Canvas/MainPanel/ShowRateUs"));
    EXPECT_EQ(opened, "https://example.test/rate");
    ASSERT_TRUE(Press("Canvas/MainPanel/MoreFunBtn"));
    EXPECT_EQ(opened, "https://example.test/more");
    EXPECT_EQ(ActiveName(), "MainMenu");
}

TEST_F(ShellTest, ResetLeavesANewGameRecordInTheFile) {
    Open("MainMenu");
    // Every value set here differs from a new game's, and 123456 is distinctive enough to be
    // searched for in the raw file text. After the reset the record is read through
    // SaveData::Instance again, not through this reference.
    SaveData& s = *SaveData::Instance;
    s.Level = 9;
    s.Coins = 123456;
    s.Gems = 40;
    s.CarsLock[4] = true;
    s.CarData.assign(10, CarsData());
    Varn_SaveLoad::SaveProgress();
    const std::string path = Varn_SaveLoad::GetSavePath();
    ASSERT_NE(Slurp(path).find("123456"), std::string::npos);
    // Opening the menu in an empty data folder can log a new-game line too, so the log is emptied
    // to make the counts below belong to the reset alone.
    log.Clear();

    // Reset asks first; No keeps everything.
    ASSERT_TRUE(Press("Canvas/MainPanel/ResetSaveData"));
    EXPECT_TRUE(Active("Canvas/ConfirmationScreen"));
    ASSERT_TRUE(Press("Canvas/ConfirmationScreen/No"));
    EXPECT_FALSE(Active("Canvas/ConfirmationScreen"));
    EXPECT_EQ(SaveData::Instance->Coins, 123456);
    EXPECT_NE(Slurp(path).find("123456"), std::string::npos);
    EXPECT_EQ(log.Count("New Game Creation Successful"), 0);

    ASSERT_TRUE(Press("Canvas/MainPanel/ResetSaveData"));
    ASSERT_TRUE(Press("Canvas/ConfirmationScreen/Yes"));
    EXPECT_FALSE(Active("Canvas/ConfirmationScreen"));
    EXPECT_EQ(log.Count("New Game Creation Successful --> " + path), 1);
    SaveData onDisk;
    onDisk.Coins = -1;  // so a missing member would show
    std::string error;
    std::string text = Slurp(path);
    ASSERT_TRUE(SaveDataJson::Read(text, onDisk, &error)) << error;
    EXPECT_EQ(onDisk.Level, 1);
    EXPECT_EQ(onDisk.Coins, 0);
    EXPECT_EQ(onDisk.Gems, 0);
    // Compared with a default-constructed record, so the flag set for car 4 must be gone without
    // the test repeating the starting list.
    EXPECT_EQ(onDisk.CarsLock, SaveData().CarsLock);
    EXPECT_TRUE(onDisk.CarData.empty());
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_EQ(SaveData::Instance->hashOfSaveData, onDisk.hashOfSaveData);
    // The digest is worked out again from the record in memory. Matching the one read from disk
    // shows that memory and file hold the same new game.
    EXPECT_EQ(Varn_SaveLoad::HashGenerator(Varn_SaveLoad::SaveObjectJSON()), onDisk.hashOfSaveData);
    EXPECT_EQ(ActiveName(), "MainMenu");
}

}  // namespace

// The help lists the controls as bound when it opens, in the chosen language.
TEST_F(ShellTest, HelpListsTheControlsAsBoundNow) {
    // Bindings and language are shared beyond this scene, so the test starts from the defaults and
    // puts both back at the end.
    InputBindings::UseDefaults();
    Open("MainMenu");
    ASSERT_TRUE(Press("Canvas/MainPanel/HelpBtn"));
    const std::string left = TextAt("Canvas/HelpScreen/ControlsLeft");
    // rfind with position 0 matches only at the start of the text, so these two lines must come
    // first and in this order.
    EXPECT_EQ(left.rfind("Throttle: W, Right trigger\nBrake: S, Left trigger\n", 0), 0u) << left;
    EXPECT_NE(TextAt("Canvas/HelpScreen/ControlsRight").find("Respawn: R, X"), std::string::npos);
    EXPECT_NE(TextAt("Canvas/HelpScreen/ControlsNotes").find("arrow keys"), std::string::npos);

    ASSERT_TRUE(Press("Canvas/HelpScreen/CloseHelp"));
    // Throttle takes R, respawn's default key, and respawn gets W in exchange. The reopened help
    // must therefore show R for throttle and W for respawn, while the gamepad halves (right
    // trigger, X) stay as they were.
    InputBindings::SetKey(DriveAction::Throttle, InputBindings::DefaultKey(DriveAction::Respawn));
    Strings::SetLanguage("de");
    ASSERT_TRUE(Press("Canvas/MainPanel/HelpBtn"));
    EXPECT_EQ(TextAt("Canvas/HelpScreen/ControlsLeft").rfind("Gas: R, Rechter Trigger\n", 0), 0u)
        << TextAt("Canvas/HelpScreen/ControlsLeft");
    EXPECT_NE(TextAt("Canvas/HelpScreen/ControlsRight").find(": W, X"), std::string::npos)
        << "the key swapped onto respawn";
    Strings::SetLanguage("en");
    InputBindings::UseDefaults();
}
