#include "scenes/GameScenes.h"

#include "scenes/EngineDemoScene.h"
#include "scenes/GamePlayScene.h"
#include "scenes/ScriptBindings.h"
#include "scenes/ShellScenes.h"

void RegisterGameScenes() {
    RegisterEngineDemoScene();
    RegisterShellScenes();
    RegisterGamePlayScene();
    RegisterProgressScriptValues();
    RegisterAdScriptCommands();
}

std::string FirstSceneName() { return "Consent"; }

std::string TourScript() {
    return R"(# The built-in tour: a walk through the game, headless.
# A first start: the consent dialog asks, Yes passes on to the splash.
pref IsFirsttime 0
expect scene == Consent
frames 1
expect active Canvas/Consent/dialog
press Canvas/Consent/dialog/openPrivacyPolicy
expect-log "https://tarmac-game.example/privacy"
press Canvas/Consent/dialog/Yes
wait-until scene == SplashScreen within 1
wait-until GameManager.Initialized == true within 1
expect-log "SavedGame.json"
wait-until scene == MainMenu within 5
frames 1
expect inactive Canvas/HelpScreen
expect inactive Canvas/ExitDialogue
press Canvas/MainPanel/HelpBtn
expect active Canvas/HelpScreen
press Canvas/HelpScreen/CloseHelp
# The offer wall closes once its video was watched to the end.
press Canvas/MainPanel/OfferWallBtn
ad ready
press Canvas/OfferWall/ShowRewardedVideo
expect-log "Show Ad Called ----------> Sequence ID : 5 | Scene : Rewarded Video"
expect active AdVideo
ad watch
expect inactive Canvas/OfferWall
# Reset: the progress file before and after.
print-progress
set SaveData.Coins 2500
set SaveData.Level 4
press Canvas/MainPanel/ResetSaveData
expect SaveData.Coins == 0
expect SaveData.Level == 1
expect SaveData.CarsLock[0] == true
print-progress
)";
}
