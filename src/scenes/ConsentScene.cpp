/*
 * Builds the consent screen and registers its builder under the scene's name. When the callback
 * runs, it applies the language preference and hands the consent settings to the builder. The
 * links and splash setting go to a ConsentScript, whose methods answer the four buttons.
 */
#include "scenes/ConsentScene.h"

#include "content/Strings.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UI.h"
#include "scenes/ShellUI.h"
#include "shell/ConsentScript.h"

using namespace ShellUI;

void BuildConsentScene(Scene& s, const ConsentConfig& c) {
    const ui::Theme& t = ui::Theme::Get();
    GameObject* canvas = MakeCanvas(s, "Canvas", kBackground);
    GameObject* holder = ui::Layer(canvas, "Consent");
    auto* consent = holder->AddComponent<ConsentScript>();
    // Set only once AddComponent has returned, so code run inside that call cannot see these
    // values yet.
    consent->PrivacyPolicyLink = c.PrivacyPolicyLink;
    consent->TermConditionsLink = c.TermConditionsLink;
    consent->SplashScreen = c.SplashScreen;

    // The dialog is the first child of the script's object; shown only when asked.
    GameObject* dialog = ui::Panel(holder, "dialog", t.panel.Tint(kPanel).Sized({820, 520}));
    // Side padding of 30 leaves 820 - 2 * 30 = 760, the labels' width; the link row needs 340 + 40
    // + 340 = 720.
    ui::Stack* column = ui::Column(dialog, ui::StackStyle{}.Spaced(14).Padded(ui::Insets::Sides(30, 20)));
    ui::Label(column, "Title", c.Title, t.title.Sized({760, 60}));
    ui::Label(column, "Message", c.Message, t.label.Sized({760, 180}).Font(26, false));
    ui::Stack* links = column->Row(ui::StackStyle{}.Spaced(40));
    // Handlers capture the script pointer, not c, so a later click does not need the configuration
    // to outlive this call.
    ui::Button(links, "openPrivacyPolicy", c.PrivacyLabel, ButtonLook({340, 56}, kQuiet), [consent] { consent->openPrivacyPolicy(); });
    ui::Button(links, "openTermPolicy", c.TermsLabel, ButtonLook({340, 56}, kQuiet), [consent] { consent->openTermPolicy(); });
    column->Gap(10);
    ui::Stack* answer = column->Row(ui::StackStyle{}.Spaced(60));
    ui::Button(answer, "No", c.NoLabel, ButtonLook({240, 72}, kQuiet), [consent] { consent->No(); });
    ui::Button(answer, "Yes", c.YesLabel, ButtonLook({240, 72}, kAccent), [consent] { consent->Yes(); });
    ui::LayOut(canvas);
    dialog->SetActive(false);
}

void RegisterConsentScene() {
    // The first screen reads the language chosen last time (or set by a script's pref).
    SceneManager::Register(kConsentSceneName, [](Scene& s) {
        Strings::ApplyPref();
        // Loaded inside the callback, so the settings are read when the scene is built, not at
        // registration.
        BuildConsentScene(s, LoadShellConfig().consent);
    });
}
