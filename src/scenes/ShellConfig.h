#pragma once
// The settings of the start-up screens and the ad service, from
// assets/shell.json: links, next scenes, waits, texts, ad timings. Read into
// plain structs and checked once; a bad field is logged as
// "shell.json: field: what is wrong" and keeps its default.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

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
    // What the first menu says once about the progress file; "{file}" names
    // the kept copy of a rejected one.
    std::string ProgressRestoredText =
        "Your progress file was damaged, so your progress was restored from its backup. The damaged file is kept as {file}.";
    std::string ProgressResetText =
        "Your progress file was damaged and no good backup was found, so a new game was started. The damaged file is kept as {file}.";
    std::string ProgressNotSavedText =
        "Another copy of the game is running with the same progress. Nothing you do in this copy will be saved.";
    // "{reason}": why (it names the file or folder).
    std::string ProgressCannotSaveText =
        "Your progress cannot be saved: {reason}. Nothing you do now will be saved.";
    int OfferWallSequenceID = 5;
    std::string OfferWallText;
    // Empty: the button is not shown (it would do nothing).
    std::string RateUsLink;
    std::string MoreGamesLink;
    std::string ResetConfirmText = "Delete all progress? Cars, coins, gems and levels start over.";
};

// One gem-to-coin pack of the garage store.
struct CoinsPackConfig {
    int32_t gems = 0;
    int32_t coins = 0;
};

struct GarageConfig {
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    bool LoadingSequence = false;
    int current = 0;  // the car shown first
    // What the store's four packs take and give.
    CoinsPackConfig packs[4] = {{50, 50000}, {70, 72000}, {100, 105000}, {150, 160000}};
    Color MetallicBase{0.55f, 0.56f, 0.6f, 1.0f};
    int32_t VideoGems = 1;  // what the free-gem video pays (the rewards' VideoGems)
};

// What the rewarded videos pay and what the help in play costs. One gem is
// worth one video: the coin video pays a gem's worth of coins.
struct RewardsConfig {
    int32_t VideoCoins = 1000;
    int32_t VideoGems = 1;
    int32_t AddTimeGems = 1;
    float AddTimeSeconds = 5;
    int32_t SkipGems = 1;
};

struct LevelSelectionConfig {
    Scenes PreviousScene = Scenes::PlayerSelection;
    Scenes NextScene = Scenes::GamePlay;
    bool Locked = true;
    int PlayableLevels = 13;
    bool LoadingSequence = false;
};

struct ShellConfig {
    ConsentConfig consent;
    SplashConfig splash;
    MainMenuConfig mainMenu;
    GarageConfig garage;
    LevelSelectionConfig levelSelection;
    AdSettings ads;
    RewardsConfig rewards;
};

// Never fails: what cannot be read keeps its default, with an error logged.
ShellConfig LoadShellConfig(const std::string& path);
ShellConfig LoadShellConfig();  // assets/shell.json
