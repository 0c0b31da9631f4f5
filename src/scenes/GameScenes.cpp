/*
 * Registers the game's scenes, script commands and script values in one place, and supplies the
 * name of the starting scene and the text of the built-in tour. It also gives the save code its
 * limits, the number of level slots and the sizes of each car's look lists, taken from the current
 * definitions. The tour works through scene names and object paths, so it has to change together
 * with the scenes it walks through.
 */
#include "scenes/GameScenes.h"

#include "gameplay/Autopilot.h"
#include "progress/Varn_SaveLoad.h"
#include "tools/EngineDemoScene.h"
#include "content/CarCatalog.h"
#include "content/LevelDefs.h"
#include "scenes/GamePlayScene.h"
#include "tools/PrefsScriptValues.h"
#include "tools/RenderTestScene.h"
#include "tools/ScriptBindings.h"
#include "scenes/ShellScenes.h"

void RegisterGameScenes() {
    Autopilot::RegisterScriptCommand();
    RegisterEngineDemoScene();
    RegisterTestScenes();  // "RenderTest", "UITest": look checks for screenshots
    RegisterShellScenes();
    RegisterGamePlayScene();
    RegisterProgressScriptValues();
    // A stored level beyond the levels there are is checked on load.
    Varn_SaveLoad::SetLevelCount(LevelDefs::Instance().slots);
    // The callback reads the catalogue when it is called, not now. It returns the length of the
    // list a saved index points into, so three wheel models give 3, one past the last index 2. A
    // car past the end of the catalogue or an unknown member gives 0.
    Varn_SaveLoad::SetIndexLimits([](size_t car, std::string_view member) {
        const auto& cars = CarCatalog::Instance().cars;
        if (car >= cars.size()) return 0;
        const CarLookSets& look = cars[car].look;
        auto n = [](const auto& list) { return static_cast<int>(list.size()); };
        if (member == "wheelModelIndex") return n(look.wheelModels);
        if (member == "wheelSizeIndex") return n(look.wheelSizes);
        // The three metal parts choose from one list of finishes, so they share one limit.
        if (member == "MetalFullBody" || member == "MetalHood" || member == "MetalRoof") return n(look.metallics);
        if (member == "SimpleIndex") return n(look.simpleDecals);
        if (member == "ColorfulIndex") return n(look.colorfulDecals);
        if (member == "CamaflogIndex") return n(look.camouflageDecals);
        return 0;
    });
    RegisterAdScriptCommands();
    RegisterColourScriptCommand();
    RegisterPrefsScriptValues();
    RegisterSettingsScriptValues();
}

// The tour's first expectation is this scene, so the two have to change together.
std::string FirstSceneName() { return "Consent"; }

// The script is one running story in which later expectations rest on what earlier lines left
// behind. Winning level 1 raises SaveData.Level to 2 and brings the coins for the engine upgrade,
// whose price then goes from 25 to 50. From the Sparrow, car 0, four presses of Next reach car 4,
// which three watched videos unlock. CarsLock true means the car is owned. The reset at the end
// takes the coins back to 0 and the level to 1.
std::string TourScript() {
    // Waits are matched to the scenes: the 0.6 seconds after the upgrade panel's BackBtn outlast
    // the 0.5 seconds after which the garage hides that screen. Lines starting with # are remarks
    // inside the script text itself.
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
# Play leads to the garage: the owned Sparrow on the turntable, nothing to
# its left. Step through the cars: the Kestrel is locked and sold for coins.
press Canvas/MainPanel/PlayBtn
wait-until scene == PlayerSelection within 1
frames 1
expect active **/PlayerCar_0
expect inactive Canvas/MainPanel/Previous
expect interactable Canvas/MainPanel/PlayBtn
press Canvas/MainPanel/Next
expect active **/PlayerCar_1
expect active Canvas/MainPanel/Lock
expect text Canvas/MainPanel/BuyBtnCoins/Label == "15000"
expect not-interactable Canvas/MainPanel/PlayBtn
press Canvas/MainPanel/Next
press Canvas/MainPanel/Previous
print GameManager.CurrentPlayer
# Too few coins: the notice shows the coin for a second, nothing changes.
press Canvas/MainPanel/BuyBtnCoins
expect active Canvas/NotEnough
expect SaveData.CarsLock[1] == false
wait 1.1
expect inactive Canvas/NotEnough
# A video for a gem.
press Canvas/MainPanel/RWBtnGems
ad watch
expect SaveData.Gems == 1
expect active Canvas/GemScreen
print SaveData.Gems
# Back to the Sparrow, and off to the island in free mode.
press Canvas/MainPanel/Previous
press Canvas/MainPanel/PlayBtn
wait 0.6
press **/ModeScreen/ModePanel/PlayLevelFreeMode
expect active Canvas/LoadingScreen
wait-until scene == GamePlay within 2
frames 1
expect active PlayerCar_0
expect GameManager.TrafficMode == false
# Drive into level 1's start zone, start it, let the autopilot drive the
# checkpoint route, and win it.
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
# Back to the menu from the pause menu: the reward is in the file.
press **/HUD/PauseGame
expect Time.timeScale == 0
press **/PauseMenu/MainMenu
wait-until scene == MainMenu within 5
frames 1
print-progress
# Back in the garage with the reward: an engine upgrade for the Sparrow
# with the coins, and three videos unlock the Falcon.
press Canvas/MainPanel/PlayBtn
wait-until scene == PlayerSelection within 1
frames 1
print SaveData.Coins
press Canvas/MainPanel/UpgradeBtn
expect text **/EngineRow/EnginePrice == "25"
press **/EngineRow/EngineClick
expect SaveData.CarData[0].EngineIndex == 1
expect text **/EngineRow/EnginePrice == "50"
press **/UpgradePanel/BackBtn
wait 0.6
press Canvas/MainPanel/Next
press Canvas/MainPanel/Next
press Canvas/MainPanel/Next
press Canvas/MainPanel/Next
expect text Canvas/MainPanel/RWBtnCar/Label == "3"
press Canvas/MainPanel/RWBtnCar
ad watch
press Canvas/MainPanel/RWBtnCar
ad watch
press Canvas/MainPanel/RWBtnCar
ad watch
expect SaveData.CarsLock[4] == true
expect interactable Canvas/MainPanel/PlayBtn
print SaveData.CarsLock[4]
print-progress
# Back to the menu. Reset asks first; Yes starts a new game.
press Canvas/MainPanel/BackBtn
wait-until scene == MainMenu within 1
frames 1
press Canvas/MainPanel/ResetSaveData
expect active Canvas/ConfirmationScreen
expect SaveData.Level == 2
press **/ConfirmationScreen/Yes
expect SaveData.Coins == 0
expect SaveData.Level == 1
expect SaveData.CarsLock[0] == true
print-progress
)";
}
