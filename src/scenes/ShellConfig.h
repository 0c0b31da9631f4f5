#pragma once
// The settings of the start-up screens and the ad service, from
// assets/shell.json: links, next scenes, waits, texts, ad timings. Read into
// plain structs and checked once; a bad field is logged as
// "shell.json: field: what is wrong" and keeps its default.
#include <string>

#include "platform/AdService.h"
#include "progress/Scenes.h"

struct ConsentConfig {
    std::string PrivacyPolicyLink;
    std::string TermConditionsLink;
    std::string SplashScreen = "SplashScreen";
    std::string Title = "Before you drive";
    std::string Message;
    std::string YesLabel = "Yes";
    std::string NoLabel = "No";
    std::string PrivacyLabel = "Privacy Policy";
    std::string TermsLabel = "Terms & Conditions";
};

struct SplashConfig {
    Scenes NextScene = Scenes::MainMenu;
    float WaitTime = 3.0f;
    std::string Title = "TARMAC";
    std::string Subtitle;
};

struct MainMenuConfig {
    Scenes NextScene = Scenes::PlayerSelection;
    std::string Title = "TARMAC";
    std::string HelpText;
    std::string ExitText = "Leave the game?";
    int OfferWallSequenceID = 5;
    std::string OfferWallText;
};

struct ShellConfig {
    ConsentConfig consent;
    SplashConfig splash;
    MainMenuConfig mainMenu;
    AdSettings ads;
};

// Never fails: what cannot be read keeps its default, with an error logged.
ShellConfig LoadShellConfig(const std::string& path);
ShellConfig LoadShellConfig();  // assets/shell.json
