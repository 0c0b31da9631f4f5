/*
 * Builds the splash scene: a title and subtitle in a column on a full-screen canvas, and a
 * separate object whose Varn_SplashScreen component is given the next scene and the wait.
 */
#include "scenes/SplashScene.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "scenes/ShellUI.h"
#include "shell/Varn_SplashScreen.h"

using namespace ShellUI;

void BuildSplashScene(Scene& s, const SplashConfig& c) {
    GameObject* canvas = MakeCanvas(s, "Canvas", kBackground);
    ui::Stack* words = ui::Column(canvas, ui::StackStyle{}.Spaced(10));
    ui::Label(words, "Title", c.Title, ui::Theme::Get().title.Sized({900, 140}).Font(96, true));
    ui::Label(words, "Subtitle", c.Subtitle, ui::Theme::Get().label.Sized({900, 60}).Font(28, false));
    ui::LayOut(canvas);

    auto* splash = s.CreateObject("SplashScreen")->AddComponent<Varn_SplashScreen>();
    splash->NextScene = c.NextScene;
    splash->WaitTime = c.WaitTime;
}

void RegisterSplashScene() {
    // The settings are loaded inside the builder, not at registration, so the texts follow the
    // language in force when the scene is built.
    SceneManager::Register(SceneName(Scenes::SplashScreen),
                           [](Scene& s) { BuildSplashScene(s, LoadShellConfig().splash); });
}
