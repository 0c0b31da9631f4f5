/*
 * Runs the garage's selection screen: it loads progress, shows one car at a time, sells cars for
 * coins or gems and starts the gameplay scene in the chosen mode. Players holds the catalogue
 * while SaveData holds records and ownership, matched by index, with current naming the car on
 * show. Start prepares both before anything is drawn; afterwards browsing and buying go through
 * GetPlayerInfo, which redraws the model, buttons, ratings and look. The mode buttons write the
 * choice to GameManager and start LevelStart, whose async operation Update follows on the loading
 * bar.
 */
#include "garage/Varn_PlayerSelection.h"

#include <limits>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "garage/CarAppearance.h"
#include "platform/AdService.h"
#include "platform/vehicle/VehicleController.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace {
// Same number as GemGarage::kPlacement, so the preload in Start readies the video its buttons ask
// for.
constexpr int kPlacement = 3;

void SetText(Text* t, long long v) {
    if (t) t->text = std::to_string(v);
}
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
// The label of an unlock button: its first child.
void Label(GameObject* button, long long v) {
    if (!button || button->children().empty()) return;
    if (auto* t = button->GetChild(0)->GetComponent<Text>()) t->text = std::to_string(v);
}
}  // namespace

// Doubles base once per level: 500 at level 3 gives 4000. A level of zero or less returns base
// unchanged.
int32_t Varn_PlayerSelection::DoubledPrice(int32_t base, int32_t level) {
    int64_t price = base;
    for (int32_t i = 0; i < level; ++i) {
        price *= 2;
        // The product is held in 64 bits and checked after each doubling, so 1500000000 becomes
        // 3000000000 without overflow and is returned as 2147483647. Leaving at once also keeps a
        // large level from overflowing the wider type.
        if (price >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(price);
}

// The order matters. Progress must be loaded before PopulateData can see which cars lack records,
// and the records must exist before GetPlayerInfo applies them and PriceCal reads their levels.
void Varn_PlayerSelection::Start() {
    // Time scale and audio pause are static, so values set by another scene would still hold here.
    Time::timeScale = 1;
    AudioListener::pause = false;
    if (Selection_UI.FillBar) Selection_UI.FillBar->SetValueWithoutNotify(0);
    Show(Selection_UI.LoadingScreen, false);
    // Coming back to the garage keeps the progress in memory; a second InitializeGame would
    // replace it with what was last saved.
    if (!GameManager::Instance().Initialized) InitializeGame();
    PopulateData();
    GetPlayerInfo();
    UpdateCurrencyMain();
    UpdateCurrencyCustom();
    PriceCal();
    AdService::Instance().PreloadRewardedVideo(kPlacement);
}

void Varn_PlayerSelection::InitializeGame() {
    // The assignment destroys any earlier SaveData, so no reference to the old one may be used
    // after this. LoadProgress comes next, with a fresh object in place.
    SaveData::Instance = std::make_unique<SaveData>();
    Varn_SaveLoad::LoadProgress();
    GameManager::Instance().Initialized = true;
}

void Varn_PlayerSelection::PopulateData() {
    SaveData& save = *SaveData::Instance;
    // Matched by index: the records there are kept (those past the
    // catalogue too, from a build with more cars), and only cars without
    // one get their factory record.
    if (save.CarData.size() >= Players.size()) return;
    // With 8 records and 10 cars this adds records 8 and 9. Each pass appends exactly one, even
    // for a car without a model, or every later record would belong to the wrong car.
    for (size_t k = save.CarData.size(); k < Players.size(); ++k) {
        const PlayerAttributes& p = Players[k];
        CarsData d;
        if (p.PlayerObject) {
            // The factory colours of the model become the car's saved colours.
            const std::pair<const char*, Color CarsData::*> slots[] = {
                {CarAppearance::kBody, &CarsData::FullBody},   {CarAppearance::kHood, &CarsData::Hood},
                {CarAppearance::kRoof, &CarsData::Roof},       {CarAppearance::kGlass, &CarsData::WindowTint},
                {CarAppearance::kWheels, &CarsData::Rim},      {CarAppearance::kCaliper, &CarsData::Calliper}};
            // Reads the colours before ReadData has put any record on these models. If several
            // materials match a slot, the last one found gives the colour; a slot with no match
            // keeps the CarsData default.
            for (MeshRenderer* r : p.PlayerObject->GetComponentsInChildren<MeshRenderer>(false))
                for (Material* m : r->materials())
                    for (const auto& [fragment, field] : slots)
                        if (m && CarAppearance::InSlot(*m, fragment)) d.*field = m->color;
        }
        save.CarData.push_back(d);
    }
    Varn_SaveLoad::SaveProgress();
}

// Fills the three bars from the catalogue ratings, or from VehicleRatings when the car has both a
// controller and a saved record. UpgradeWork calls it after a purchase so that the bars follow the
// new level.
void Varn_PlayerSelection::ShowRatings() {
    if (current < 0 || current >= static_cast<int>(Players.size())) return;
    const PlayerAttributes& car = Players[static_cast<size_t>(current)];
    float speed = static_cast<float>(car.Speed), handling = static_cast<float>(car.Handling),
          acceleration = static_cast<float>(car.Acceleration);
    // The car's own design with the levels it has been upgraded to.
    const SaveData* save = SaveData::Instance.get();
    VehicleController* vc = car.PlayerObject ? car.PlayerObject->GetComponentInChildren<VehicleController>(true) : nullptr;
    if (vc && save && static_cast<size_t>(current) < save->CarData.size()) {
        const CarsData& d = save->CarData[static_cast<size_t>(current)];
        // A copy, so trying the ratings and levels here leaves the vehicle's own design alone.
        VehicleDesign design = vc->design;
        design.speed = speed;
        design.handling = handling;
        design.acceleration = acceleration;
        // The list is positional: engine, turbo, tire, transmission, suspension, nitro must stay
        // in the order the design's upgrades expect.
        design.upgrades = {d.EngineIndex, d.TurboIndex, d.TireIndex, d.TransmissionIndex, d.SuspensionIndex, d.NitroIndex};
        const VehicleRatings r = VehicleRatings::Of(design);
        speed = r.speed;
        handling = r.handling;
        acceleration = r.acceleration;
    }
    // Ratings count to 100 and the bar takes a fraction, so 75 fills 0.75 of it.
    if (Selection_UI.Speed_Bar) Selection_UI.Speed_Bar->SetFillAmount(speed / 100.0f);
    if (Selection_UI.Handling_Bar) Selection_UI.Handling_Bar->SetFillAmount(handling / 100.0f);
    if (Selection_UI.Acceleration_Bar) Selection_UI.Acceleration_Bar->SetFillAmount(acceleration / 100.0f);
}

// Brings the whole screen in line with current. Call it after changing current or the ownership of
// a car, since the buttons, labels and look are not refreshed otherwise.
void Varn_PlayerSelection::GetPlayerInfo() {
    if (Players.empty()) return;
    // An index outside the catalogue falls back to the first car, so the lookups below stay in
    // range.
    if (current < 0 || current >= static_cast<int>(Players.size())) current = 0;
    for (size_t i = 0; i < Players.size(); ++i) Show(Players[i].PlayerObject, static_cast<int>(i) == current);
    PlayerAttributes& car = Players[static_cast<size_t>(current)];
    ShowRatings();

    const SaveData& save = *SaveData::Instance;
    // An index past the end of CarsLock counts as not owned.
    const bool owned = static_cast<size_t>(current) < save.CarsLock.size() && save.CarsLock[static_cast<size_t>(current)];
    // A car whose look the catalogue names as broken is shown but neither
    // driven nor sold.
    if (owned && !car.Defective) {
        car.Locked = false;
        if (Selection_UI.PlayBtn) Selection_UI.PlayBtn->interactable = true;
        Show(CustomizeBtn, true);
        Show(UpgradeBtn, true);
        Show(CoinsBuyBtn, false);
        Show(GemsBuyBtn, false);
        Show(RWBuyBtn, false);
        Show(Lock, false);
    } else {
        car.Locked = true;
        if (Selection_UI.PlayBtn) Selection_UI.PlayBtn->interactable = false;
        Show(CustomizeBtn, false);
        Show(UpgradeBtn, false);
        Show(Lock, true);
        // A defective car takes the locked branch even when owned, and this turns off all three
        // ways to buy it.
        const bool sold = !car.Defective;
        if (sold && car.CoinsBuy) {
            Show(CoinsBuyBtn, true);
            Label(CoinsBuyBtn, car.PriceCoins);
        }
        if (sold && car.GemsBuy) {
            Show(GemsBuyBtn, true);
            Label(GemsBuyBtn, car.PriceGems);
        }
        if (sold && car.RWBuy) {
            Show(RWBuyBtn, true);
            Label(RWBuyBtn, car.RWCount);
        }
        // The buttons are shared by all cars, so one left on by the previous car has to be hidden
        // when this car lacks that way to buy.
        if (!sold || !car.CoinsBuy) Show(CoinsBuyBtn, false);
        if (!sold || !car.GemsBuy) Show(GemsBuyBtn, false);
        if (!sold || !car.RWBuy) Show(RWBuyBtn, false);
    }
    // The first car has no previous and the last no next; with a single car both buttons go.
    Show(Selection_UI.PrevBtn, current != 0);
    Show(Selection_UI.NextBtn, current != static_cast<int>(Players.size()) - 1);
    UpdateCurrencyMain();
    // Done after the chosen model was switched on, because CarAppearance::Apply works on active
    // descendants.
    ReadData(current);
}

void Varn_PlayerSelection::UpdateCurrencyMain() {
    const SaveData& save = *SaveData::Instance;
    SetText(MainCoinsTxt, save.Coins);
    SetText(MainGemsTxt, save.Gems);
    // Without a record the two best-result labels keep their old text; the currency above is
    // written either way.
    if (current >= 0 && static_cast<size_t>(current) < save.CarData.size()) {
        SetText(BestDrift, save.CarData[static_cast<size_t>(current)].BestDrift);
        SetText(BestJump, save.CarData[static_cast<size_t>(current)].BestJump);
    }
}

void Varn_PlayerSelection::UpdateCurrencyCustom() {
    SetText(CustomCoinsTxt, SaveData::Instance->Coins);
    SetText(CustomGemsTxt, SaveData::Instance->Gems);
}

void Varn_PlayerSelection::UpdateStoreCurrency() {
    SetText(StoreCoins, SaveData::Instance->Coins);
    SetText(StoreGems, SaveData::Instance->Gems);
}

void Varn_PlayerSelection::UpdateStoreGemsCurrency() {
    SetText(StoreGemCoins, SaveData::Instance->Coins);
    SetText(StoreGemGems, SaveData::Instance->Gems);
}

// Turns the catalogue's base prices into the prices of the next level, in place. Run it once per
// fresh catalogue: 500 at level 2 becomes 2000, and a second run would make it 8000.
void Varn_PlayerSelection::PriceCal() {
    const SaveData& save = *SaveData::Instance;
    for (size_t i = 0; i < Players.size() && i < save.CarData.size(); ++i) {
        PlayerAttributes& p = Players[i];
        const CarsData& d = save.CarData[i];
        p.EnginePrice = DoubledPrice(p.EnginePrice, d.EngineIndex);
        p.TurboPrice = DoubledPrice(p.TurboPrice, d.TurboIndex);
        p.TirePrice = DoubledPrice(p.TirePrice, d.TireIndex);
        p.TransPrice = DoubledPrice(p.TransPrice, d.TransmissionIndex);
        p.SuspensionPrice = DoubledPrice(p.SuspensionPrice, d.SuspensionIndex);
        p.NitroPrice = DoubledPrice(p.NitroPrice, d.NitroIndex);
    }
}

void Varn_PlayerSelection::Previous() {
    if (current <= 0) return;  // the button is hidden at the first car
    --current;
    GetPlayerInfo();
}

void Varn_PlayerSelection::Next() {
    // The size is cast to int before subtracting, so an empty list gives -1 and returns here
    // instead of wrapping to a huge number.
    if (current >= static_cast<int>(Players.size()) - 1) return;
    ++current;
    GetPlayerInfo();
}

// Shared by the car purchases and UpgradeWork; icon names the sprite of the currency that is
// short. The dialog closes itself through DialogEnd after Wait(1.0).
void Varn_PlayerSelection::ShowNotEnough(const std::string& icon) {
    if (!NotEnough) return;
    NotEnough->SetActive(true);
    if (!NotEnough->children().empty())
        if (auto* img = NotEnough->GetChild(0)->GetComponent<Image>()) img->sprite = icon;
    StartSequence(DialogEnd());
}

Sequence Varn_PlayerSelection::DialogEnd() {
    co_await Wait(1.0);
    Show(NotEnough, false);
}

void Varn_PlayerSelection::BuyBtnCoins() {
    if (Players.empty()) return;
    PlayerAttributes& car = Players[static_cast<size_t>(current)];
    if (car.Defective) return;
    SaveData& save = *SaveData::Instance;
    // Having exactly the price is enough. On a shortfall the dialog opens and neither coins nor
    // ownership change.
    if (save.Coins < car.PriceCoins) return ShowNotEnough(coins);
    save.AddCoins(-static_cast<int64_t>(car.PriceCoins));
    // Ownership is set before GetPlayerInfo so that the redraw finds the car owned, and before
    // SaveProgress so that the payment and the car are saved together.
    save.CarsLock[static_cast<size_t>(current)] = true;
    GetPlayerInfo();
    Varn_SaveLoad::SaveProgress();
    UpdateCurrencyCustom();
    UpdateCurrencyMain();
}

void Varn_PlayerSelection::BuyBtnGems() {
    if (Players.empty()) return;
    PlayerAttributes& car = Players[static_cast<size_t>(current)];
    if (car.Defective) return;
    SaveData& save = *SaveData::Instance;
    // Follows the same steps as the coin purchase, with the gem balance and the gem icon.
    if (save.Gems < car.PriceGems) return ShowNotEnough(gems);
    save.AddGems(-static_cast<int64_t>(car.PriceGems));
    save.CarsLock[static_cast<size_t>(current)] = true;
    GetPlayerInfo();
    Varn_SaveLoad::SaveProgress();
    UpdateCurrencyCustom();
    UpdateCurrencyMain();
}

// Slides the mode screen's first child to the local position of BgTo; ModeSelectionback sends it
// to BgFrom. A missing marker or an empty screen leaves everything where it is.
void Varn_PlayerSelection::ModeSelection() {
    if (ModeScreen && !ModeScreen->children().empty() && BgTo)
        Tween::MoveLocal(ModeScreen->GetChild(0), BgTo->transform().localPosition(), 0.5f);
}

void Varn_PlayerSelection::ModeSelectionback() {
    if (ModeScreen && !ModeScreen->children().empty() && BgFrom)
        Tween::MoveLocal(ModeScreen->GetChild(0), BgFrom->transform().localPosition(), 0.5f);
}

// Common end of the four mode buttons. They write their choice to GameManager first, so it is in
// place before the scene load begins.
void Varn_PlayerSelection::StartMode() {
    Show(Selection_UI.LoadingScreen, true);
    StartSequence(LevelStart());
}

void Varn_PlayerSelection::PlayLevelFreeMode() {
    if (async) return;  // already loading
    GameManager::Instance().CurrentPlayer = current;
    GameManager::Instance().TrafficMode = false;
    StartMode();
}

void Varn_PlayerSelection::PlayLevelTrafficMode() {
    if (async) return;
    GameManager::Instance().CurrentPlayer = current;
    GameManager::Instance().TrafficMode = true;
    StartMode();
}

void Varn_PlayerSelection::PlayLevelCopMode() {
    if (async) return;
    GameManager::Instance().CurrentPlayer = current;
    GameManager::Instance().CopMode = true;
    StartMode();
}

void Varn_PlayerSelection::PlayLevelRaceMode() {
    if (async) return;
    GameManager::Instance().CurrentPlayer = current;
    GameManager::Instance().RaceMode = true;
    StartMode();
}

Sequence Varn_PlayerSelection::LevelStart() {
    // With LoadingSequence set, the loading screen stays up for Wait(3.0) before the load starts;
    // async is not assigned until then, so the bar does not move during the wait.
    if (LoadingSequence) co_await Wait(3.0);
    async = SceneManager::LoadSceneAsync(SceneName(NextScene));
    // A named awaiter: GCC 12 can destroy a temporary in a co_await twice.
    WaitUntil loaded([this] { return async && async->isDone(); });
    co_await loaded;
}

void Varn_PlayerSelection::BackBtn() { SceneManager::LoadScene(SceneName(PreviousScene)); }

void Varn_PlayerSelection::ReadData(int index) {
    if (index < 0 || static_cast<size_t>(index) >= Players.size()) return;
    const SaveData& save = *SaveData::Instance;
    if (static_cast<size_t>(index) >= save.CarData.size()) return;
    GameObject* model = Players[static_cast<size_t>(current)].PlayerObject;
    if (!model) return;
    // The model's first child is the drivable car; a model without children passes null for it.
    GameObject* drivable = model->children().empty() ? nullptr : model->GetChild(0);
    CarAppearance::Apply(model, drivable, save.CarData[static_cast<size_t>(index)], MetallicBase);
}

void Varn_PlayerSelection::Update() {
    // async is empty until LevelStart begins the load, and from then on its progress sets the bar
    // each frame.
    if (async) {
        if (Selection_UI.FillBar) Selection_UI.FillBar->SetValueWithoutNotify(LoadBarFill(async->progress()));
    }
    // Escape quits on Android alone; on other platforms this line does nothing.
    if (Application::platform() == RuntimePlatform::Android && Input::GetKey(KeyCode::Escape)) Application::Quit();
}
