/*
 * Builds the consent screen in code from a ConsentConfig and registers it with the SceneManager
 * under kConsentSceneName. A stretched holder object carries the ConsentScript, which gets the
 * links and the SplashScreen value; the dialog below it holds the texts and four buttons that only
 * forward their clicks to that script.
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
    GameObject* canvas = MakeCanvas(s, "Canvas", kBackground);
    GameObject* holder = MakeRect(s, "Consent", canvas, {0, 0}, {0, 0});
    holder->GetComponent<RectTransform>()->Stretch();
    auto* consent = holder->AddComponent<ConsentScript>();
    consent->PrivacyPolicyLink = c.PrivacyPolicyLink;
    consent->TermConditionsLink = c.TermConditionsLink;
    consent->SplashScreen = c.SplashScreen;

    // The dialog is the first child of the script's object; shown only when asked.
    GameObject* dialog = MakePanel(s, "dialog", holder, {0, 0}, {820, 520}, kPanel);
    MakeLabel(s, "Title", dialog, {0, 200}, {760, 60}, c.Title, 40, true);
    MakeLabel(s, "Message", dialog, {0, 70}, {760, 180}, c.Message, 26);
    // The click handlers capture just the component pointer and not c, which is a reference
    // borrowed for this call and may be gone by the time a button is pressed.
    MakeButton(s, "openPrivacyPolicy", dialog, {-190, -70}, {340, 56}, c.PrivacyLabel, kQuiet,
               [consent] { consent->openPrivacyPolicy(); });
    MakeButton(s, "openTermPolicy", dialog, {190, -70}, {340, 56}, c.TermsLabel, kQuiet,
               [consent] { consent->openTermPolicy(); });
    MakeButton(s, "No", dialog, {-150, -190}, {240, 72}, c.NoLabel, kQuiet, [consent] { consent->No(); });
    MakeButton(s, "Yes", dialog, {150, -190}, {240, 72}, c.YesLabel, kAccent, [consent] { consent->Yes(); });
    dialog->SetActive(false);
}

void RegisterConsentScene() {
    // The first screen reads the language chosen last time (or set by a script's pref).
    SceneManager::Register(kConsentSceneName, [](Scene& s) {
        Strings::ApplyPref();
        BuildConsentScene(s, LoadShellConfig().consent);
    });
}
