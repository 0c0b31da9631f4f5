// The consent screen and the splash: who sees the dialog, what each answer
// stores and tells the ad service, and how the splash hands over.
#include "shell/ShellFixture.h"
#include "shell/ConsentScript.h"

namespace {

// Drives the consent and splash scenes the way a player would and checks the stored answer, the ad
// service and the active scene. Open loads a scene and runs its first frame, Press clicks a widget
// by its path, and Frames steps the engine. Preferences and the ad service outlive a scene load,
// so a restart is imitated by hand with Prefs::Reload and, where the old consent could mislead,
// AdService::Shutdown.
TEST_F(ShellTest, FirstStartShowsTheDialogAndNoAsksAgainNextTime) {
    Open(kConsentSceneName);
    EXPECT_TRUE(Active("Canvas/Consent/dialog"));
    ASSERT_TRUE(Press("Canvas/Consent/dialog/No"));
    EXPECT_FALSE(Active("Canvas/Consent/dialog"));
    // The service starts after No as well; what the answer changes is the consent it is given.
    EXPECT_TRUE(AdService::Instance().started());
    EXPECT_FALSE(AdService::Instance().userConsent()) << "No is not consent";
    EXPECT_FALSE(Prefs::HasKey(ConsentScript::kConsentKey)) << "nothing stored";
    Frames(1, kDt);
    EXPECT_EQ(ActiveName(), "SplashScreen");

    // Next start: asked again.
    Prefs::Reload();
    Open(kConsentSceneName);
    EXPECT_TRUE(Active("Canvas/Consent/dialog"));
}

TEST_F(ShellTest, YesIsStoredAndTheDialogIsNeverShownAgain) {
    Open(kConsentSceneName);
    ASSERT_TRUE(Press("Canvas/Consent/dialog/Yes"));
    // The key is spelled out here, so renaming the stored preference fails this test.
    EXPECT_EQ(Prefs::GetInt("IsFirsttime"), 1);
    EXPECT_TRUE(AdService::Instance().userConsent());
    Frames(1, kDt);
    EXPECT_EQ(ActiveName(), "SplashScreen");

    // Without this, the consent checked below could be left over from the press on Yes instead of
    // coming from the preference.
    AdService::Shutdown();
    Prefs::Reload();
    // Open would run the first frame too, and the next check must see the dialog before any frame
    // has run.
    SceneManager::LoadSceneNow(kConsentSceneName);
    EXPECT_FALSE(Active("Canvas/Consent/dialog")) << "not even built visible";
    Frames(1, kDt);
    EXPECT_FALSE(Active("Canvas/Consent/dialog"));
    EXPECT_TRUE(AdService::Instance().userConsent()) << "the earlier answer holds";
    Frames(1, kDt);
    EXPECT_EQ(ActiveName(), "SplashScreen");
}

TEST_F(ShellTest, SplashStartsAdsWithTheStoredAnswer) {
    struct Case {
        int pref;  // -1: never stored
        bool consent;
    };
    // A missing key and a stored 0 both mean no consent; 1 means consent.
    for (Case c : {Case{-1, false}, Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.pref);
        AdService::Shutdown();
        if (c.pref < 0) Prefs::DeleteKey("IsFirsttime");
        else Prefs::SetInt("IsFirsttime", c.pref);
        // The service first gets the opposite answer: for pref 1 it starts with false, so the
        // expected true must come from the splash.
        AdService::Instance().StartAds(!c.consent);  // whatever came before
        Open("SplashScreen");
        EXPECT_EQ(AdService::Instance().userConsent(), c.consent);
    }
}

TEST_F(ShellTest, LinksOpenTheConfiguredPages) {
    Open(kConsentSceneName);
    ASSERT_TRUE(Press("Canvas/Consent/dialog/openPrivacyPolicy"));
    EXPECT_EQ(opened, "https://example.test/privacy");
    ASSERT_TRUE(Press("Canvas/Consent/dialog/openTermPolicy"));
    EXPECT_EQ(opened, "https://example.test/terms");
    EXPECT_EQ(ActiveName(), kConsentSceneName) << "the dialog stays";
    EXPECT_TRUE(Active("Canvas/Consent/dialog"));
}

TEST_F(ShellTest, ConsentLoadsTheConfiguredSplashScene) {
    // The builder reads these settings when the scene loads, so they are changed before Open.
    consent.SplashScreen = "MainMenu";
    Prefs::SetInt("IsFirsttime", 1);
    Open(kConsentSceneName);
    Frames(1, kDt);
    EXPECT_EQ(ActiveName(), "MainMenu");
}

TEST_F(ShellTest, SplashLoadsProgressOnceAndMovesOnAfterItsWait) {
    Time::timeScale = 0;  // left paused by an earlier scene
    Open("SplashScreen");
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(GameManager::Instance().Initialized);
    ASSERT_NE(SaveData::Instance, nullptr);
    EXPECT_TRUE(std::filesystem::exists(Varn_SaveLoad::GetSavePath()));
    EXPECT_EQ(log.Count("New Game Creation Successful --> " + Varn_SaveLoad::GetSavePath()), 1);

    // 3 s of game time: 180 frames from the one that started it.
    Frames(178, kDt);
    EXPECT_EQ(ActiveName(), "SplashScreen");
    Frames(2, kDt);
    EXPECT_EQ(ActiveName(), "MainMenu");
    Frames(1, kDt);
    EXPECT_EQ(log.Count("Successful --> "), 1) << "the menu does not load again";
}

TEST_F(ShellTest, SplashKeepsProgressAlreadyLoadedInThisRun) {
    Open("SplashScreen");
    // Set in memory and not saved, so a second load from the file would lose it.
    SaveData::Instance->Coins = 777;
    Open("SplashScreen");
    EXPECT_EQ(SaveData::Instance->Coins, 777);
    EXPECT_EQ(log.Count("New Game Creation Successful"), 1);
}

}  // namespace
