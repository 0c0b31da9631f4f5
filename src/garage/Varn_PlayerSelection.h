#pragma once
// The garage: one car of the catalogue at a time on the turntable, its
// rating bars and records, the balances, the lock and the unlock buttons for
// a locked car, customise and upgrade for an owned one, and the mode panel
// that records the chosen car and mode and loads the map behind a loading
// screen. Every other garage and workshop screen reads `current`, `Players`
// and the shared not-enough dialog from here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "garage/PlayerAttributes.h"
#include "garage/Selection_Elements.h"
#include "progress/Scenes.h"

class AsyncOperation;
class Text;

class Varn_PlayerSelection : public Component {
public:
    Text* MainCoinsTxt = nullptr;
    Text* MainGemsTxt = nullptr;
    Text* CustomCoinsTxt = nullptr;
    Text* CustomGemsTxt = nullptr;
    Text* StoreCoins = nullptr;
    Text* StoreGems = nullptr;
    Text* StoreGemCoins = nullptr;
    Text* StoreGemGems = nullptr;
    GameObject* CoinsBuyBtn = nullptr;
    GameObject* GemsBuyBtn = nullptr;
    GameObject* RWBuyBtn = nullptr;
    GameObject* CustomizeBtn = nullptr;
    GameObject* UpgradeBtn = nullptr;
    GameObject* Lock = nullptr;
    GameObject* NotEnough = nullptr;
    std::string coins = "icon_coin";
    std::string gems = "icon_gem";
    GameObject* ModeScreen = nullptr;
    GameObject* BgTo = nullptr;
    GameObject* BgFrom = nullptr;
    Text* BestDrift = nullptr;
    Text* BestJump = nullptr;
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    Selection_Elements Selection_UI;
    std::vector<PlayerAttributes> Players;
    bool LoadingSequence = false;
    std::shared_ptr<AsyncOperation> async;
    int current = 0;

    // The material that the metallic finish paints with in the garage (the
    // metallic workshop's startClr when it sits on this object).
    Color MetallicBase{0.5f, 0.5f, 0.5f, 1.0f};

    void PopulateData();
    void GetPlayerInfo();
    // The rating bars of the car on show: its catalogue ratings with the
    // upgrades it has (the ratings a stock car would need to drive as it does).
    void ShowRatings();
    void UpdateCurrencyMain();
    void UpdateCurrencyCustom();
    void UpdateStoreCurrency();
    void UpdateStoreGemsCurrency();
    void PriceCal();
    void Previous();
    void Next();
    void BuyBtnCoins();
    void BuyBtnGems();
    void ModeSelection();
    void ModeSelectionback();
    void PlayLevelFreeMode();
    void PlayLevelTrafficMode();
    void PlayLevelCopMode();
    void PlayLevelRaceMode();
    void BackBtn();
    void ReadData(int index);
    // The not-enough dialog with the icon of the missing currency, for 1 s.
    void ShowNotEnough(const std::string& icon);
    Sequence DialogEnd();

    // base x 2^level in 32 bits, stopping at the largest value.
    static int32_t DoubledPrice(int32_t base, int32_t level);
    // The loading bar for a load's progress: full from 90 % on, where the
    // load only waits to swap the scenes in.
    static float LoadBarFill(float progress) { return progress >= 0.9f ? 1.0f : progress; }

protected:
    void Start() override;
    void Update() override;

private:
    void InitializeGame();
    void StartMode();
    Sequence LevelStart();
};
