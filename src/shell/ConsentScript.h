#pragma once
// The consent dialog of the very first screen. Shown at every start until the
// player accepts once; after that the screen passes straight on to the splash.
#include <string>

#include "engine/core/Component.h"

class ConsentScript : public Component {
public:
    std::string PrivacyPolicyLink;
    std::string TermConditionsLink;
    std::string SplashScreen = "SplashScreen";
    GameObject* dialog = nullptr;  // taken at start: the first child of this object

    // 1 once the player accepted; absent or 0 means never.
    static constexpr const char* kConsentKey = "IsFirsttime";
    // The stored answer: true only after an accepted dialog.
    static bool StoredConsent();

    void Yes();
    void No();
    void openPrivacyPolicy();
    void openTermPolicy();

protected:
    void Start() override;

private:
    void PassOn();
};
