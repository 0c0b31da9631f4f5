#include "scenes/GameScenes.h"

#include "progress/Varn_SaveLoad.h"
#include "scenes/EngineDemoScene.h"
#include "content/CarCatalog.h"
#include "content/LevelDefs.h"
#include "scenes/GamePlayScene.h"
#include "scenes/PrefsScriptValues.h"
#include "scenes/RenderTestScene.h"
#include "scenes/ScriptBindings.h"
#include "scenes/ShellScenes.h"

void RegisterGameScenes() {
    RegisterEngineDemoScene();
    RegisterTestScenes();  // "RenderTest", "UITest": look checks for screenshots
    RegisterShellScenes();
    RegisterGamePlayScene();
    RegisterProgressScriptValues();
    // A stored level beyond the levels there are is checked on load.
    Varn_SaveLoad::SetLevelCount(LevelDefs::Instance().slots);
    Varn_SaveLoad::SetIndexLimits([](size_t car, std::string_view member) {
        const auto& cars = CarCatalog::Instance().cars;
        if (car >= cars.size()) return 0;
        const CarLookSets& look = cars[car].look;
        auto n = [](const auto& list) { return static_cast<int>(list.size()); };
        if (member == "wheelModelIndex") return n(look.wheelModels);
        if (member == "wheelSizeIndex") return n(look.wheelSizes);
        if (member == "MetalFullBody" || member == "MetalHood" || member == "MetalRoof") return n(look.metallics);
        if (member == "SimpleIndex") return n(look.simpleDecals);
        if (member == "ColorfulIndex") return n(look.colorfulDecals);
        if (member == "CamaflogIndex") return n(look.camouflageDecals);
        return 0;
    });
    RegisterAdScriptCommands();
    RegisterPrefsScriptValues();
    RegisterSettingsScriptValues();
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
# The progress file before a drive.
print-progress
# Play leads onto the open map (with car 0): drive into level 1's start
# zone, start it, let the autopilot drive the checkpoint route, and win it.
set GameManager.CurrentPlayer 0
press Canvas/MainPanel/PlayBtn
wait-until scene == GamePlay within 1
frames 1
expect active PlayerCar_0
teleport **/LevelStart_1
wait-until active **/LevelStartScreen within 2
expect GameManager.CurrentLevel == 1
press **/LevelStartScreen/StartBtn
wait 5.8
autopilot route
wait-until active **/LevelComplete within 120
autopilot off
expect SaveData.Level == 2
expect SaveData.Coins >= 500
wait-until Time.timeScale == 0 within 4
press **/LevelComplete/NextLevel
expect active LevelStartPoints
# Level 2 is a drift level: the zone says so before it starts.
teleport **/LevelStart_2
wait-until active **/LevelStartScreen within 2
expect GameManager.DriftLevel == true
press **/LevelStartScreen/StartBtn
wait 5.8
expect active **/driftMeter
# Back to the menu from the pause menu: the reward is in the file.
press **/HUD/PauseGame
expect Time.timeScale == 0
press **/PauseMenu/MainMenu
wait-until scene == MainMenu within 5
frames 1
print-progress
# Reset: a new game replaces the won level and its coins.
press Canvas/MainPanel/ResetSaveData
expect SaveData.Coins == 0
expect SaveData.Level == 1
expect SaveData.CarsLock[0] == true
print-progress
)";
}
