#include "scenes/ShellScenes.h"

#include "content/Strings.h"
#include "platform/AdService.h"
#include "scenes/ConsentScene.h"
#include "scenes/GarageScene.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/ShellConfig.h"
#include "scenes/SplashScene.h"

void RegisterShellScenes() {
    RegisterConsentScene();
    RegisterSplashScene();
    RegisterMainMenuScene();
    RegisterGarageScene();
    RegisterLevelSelectionScene();
    // The service lives for the whole run, so its settings are read once here.
    AdService::Instance().Configure(LoadShellConfig().ads);
    // The video overlay is drawn by the service; its words come from here.
    AdService::Instance().SetTexts([] {
        return AdTexts{Strings::Get("ad.title"), Strings::Get("ad.countdown"), Strings::Get("ad.close")};
    });
}
