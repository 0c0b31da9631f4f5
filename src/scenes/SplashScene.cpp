/*
 * Builds the title, the subtitle and the component that is given the next scene and the waiting
 * time.
 */
#include "scenes/SplashScene.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "scenes/ShellUI.h"
#include "shell/Varn_SplashScreen.h"

using namespace ShellUI;

void BuildSplashScene(Scene& s, const SplashConfig& c) {
    GameObject* canvas = MakeCanvas(s, "Canvas", kBackground);
    MakeLabel(s, "Title", canvas, {0, 40}, {900, 140}, c.Title, 96, true);
    MakeLabel(s, "Subtitle", canvas, {0, -70}, {900, 60}, c.Subtitle, 28);

    auto* splash = s.CreateObject("SplashScreen")->AddComponent<Varn_SplashScreen>();
    splash->NextScene = c.NextScene;
    splash->WaitTime = c.WaitTime;
}

void RegisterSplashScene() {
    // The config is loaded inside the callback, so each build of the scene reads it afresh, in the
    // language chosen by then.
    SceneManager::Register(SceneName(Scenes::SplashScreen),
                           [](Scene& s) { BuildSplashScene(s, LoadShellConfig().splash); });
}
