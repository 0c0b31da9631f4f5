/*
 * Shows and sells the six upgrades of the garage's current car. The click methods pass a matching
 * pair of member pointers to Buy, which takes the coins, raises the saved level, doubles the price
 * in the garage's catalogue and redraws. Levels live in SaveData and prices in Players, both
 * indexed by playerSelection->current, so the two lists must stay in step.
 */
#include "garage/UpgradeWork.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "garage/Varn_PlayerSelection.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace {
void SetText(Text* t, long long v) {
    if (t) t->text = std::to_string(v);
}
GameObject* Panel(GameObject* screen) {
    // The size test protects GetChild(1); without a second child neither slide does anything.
    return screen && screen->children().size() >= 2 ? screen->GetChild(1) : nullptr;
}
}  // namespace

void UpgradeWork::UpdateClick() {
    if (GameObject* panel = Panel(UpgradeScreen); panel && BgTo)
        Tween::MoveLocal(panel, BgTo->transform().localPosition(), 0.5f);
}

void UpgradeWork::BackBtn() {
    if (GameObject* panel = Panel(UpgradeScreen); panel && BgFrom)
        Tween::MoveLocal(panel, BgFrom->transform().localPosition(), 0.5f);
}

void UpgradeWork::UpdateText() {
    const SaveData& save = *SaveData::Instance;
    SetText(CoinsText, save.Coins);
    SetText(GemsText, save.Gems);
    if (!playerSelection) return;
    const auto i = static_cast<size_t>(playerSelection->current);
    // A negative current becomes a huge size_t and is caught by the same test. The currency labels
    // above are already written by then.
    if (i >= playerSelection->Players.size() || i >= save.CarData.size()) return;
    const CarsData& d = save.CarData[i];
    const PlayerAttributes& p = playerSelection->Players[i];
    SetText(EngineLevel, d.EngineIndex);
    SetText(EnginePrice, p.EnginePrice);
    SetText(TurboLevel, d.TurboIndex);
    SetText(TurboPrice, p.TurboPrice);
    SetText(TireLevel, d.TireIndex);
    SetText(TirePrice, p.TirePrice);
    SetText(TransmissionLevel, d.TransmissionIndex);
    SetText(TransmissionPrice, p.TransPrice);
    SetText(SuspensionLevel, d.SuspensionIndex);
    SetText(SuspensionPrice, p.SuspensionPrice);
    SetText(NitroLevel, d.NitroIndex);
    SetText(NitroPrice, p.NitroPrice);
}

// The member pointers let one routine serve all six upgrades; level and price must belong to the
// same one.
void UpgradeWork::Buy(int32_t CarsData::*level, int32_t PlayerAttributes::*price) {
    if (!playerSelection) return;
    SaveData& save = *SaveData::Instance;
    const auto i = static_cast<size_t>(playerSelection->current);
    if (i >= playerSelection->Players.size() || i >= save.CarData.size()) return;
    CarsData& d = save.CarData[i];
    PlayerAttributes& p = playerSelection->Players[i];
    // Level 9 can still be raised to 10; at 10 nothing is charged.
    if (d.*level >= kMaxLevel) return;
    if (save.Coins < p.*price) return playerSelection->ShowNotEnough(playerSelection->coins);
    save.AddCoins(-static_cast<int64_t>(p.*price));
    d.*level += 1;
    Varn_SaveLoad::SaveProgress();
    // The new price is not saved: PriceCal works it out again from the base price and the saved
    // level. From 500, the next level costs 1000.
    p.*price = Varn_PlayerSelection::DoubledPrice(p.*price, 1);
    UpdateText();
    playerSelection->ShowRatings();
}

void UpgradeWork::EngineClick() { Buy(&CarsData::EngineIndex, &PlayerAttributes::EnginePrice); }
void UpgradeWork::TurboClick() { Buy(&CarsData::TurboIndex, &PlayerAttributes::TurboPrice); }
void UpgradeWork::TireClick() { Buy(&CarsData::TireIndex, &PlayerAttributes::TirePrice); }
void UpgradeWork::TransClick() { Buy(&CarsData::TransmissionIndex, &PlayerAttributes::TransPrice); }
void UpgradeWork::SusClick() { Buy(&CarsData::SuspensionIndex, &PlayerAttributes::SuspensionPrice); }
void UpgradeWork::NitroClick() { Buy(&CarsData::NitroIndex, &PlayerAttributes::NitroPrice); }
