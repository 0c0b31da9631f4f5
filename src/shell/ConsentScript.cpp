#include "shell/ConsentScript.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "platform/AdService.h"

bool ConsentScript::StoredConsent() { return Prefs::GetInt(kConsentKey, 0) == 1; }

void ConsentScript::Start() {
    dialog = gameObject()->GetChild(0);
    if (Prefs::GetInt(kConsentKey, 0) != 0) {
        No();  // accepted before: the dialog is never shown
        return;
    }
    if (!dialog) {
        // Nothing to ask with; better to go on than to hang on an empty screen.
        Log::Error("ConsentScript: object \"" + gameObject()->name + "\" has no child to show as the consent dialog");
        No();
        return;
    }
    dialog->SetActive(true);
}

void ConsentScript::Yes() {
    Prefs::SetInt(kConsentKey, 1);
    AdService::Instance().StartAds(true);
    PassOn();
}

void ConsentScript::No() {
    // Declining is not consenting; a player who accepted earlier and passes
    // through here keeps the answer they gave.
    AdService::Instance().StartAds(StoredConsent());
    PassOn();
}

void ConsentScript::PassOn() {
    if (dialog) dialog->SetActive(false);
    SceneManager::LoadScene(SplashScreen);
}

void ConsentScript::openPrivacyPolicy() { Application::OpenURL(PrivacyPolicyLink); }

void ConsentScript::openTermPolicy() { Application::OpenURL(TermConditionsLink); }
