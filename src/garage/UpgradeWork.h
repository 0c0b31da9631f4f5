#pragma once
// The upgrade screen: six performance upgrades of the shown car, each a
// level 0..10 saved in the car's record and a coin price that doubles with
// every level bought (in memory, on the garage's catalogue). The levels are
// a progression only: nothing reads them for driving.
#include <cstdint>

#include "engine/core/Component.h"

class Text;
class Varn_PlayerSelection;
struct PlayerAttributes;
class CarsData;

class UpgradeWork : public Component {
public:
    Varn_PlayerSelection* playerSelection = nullptr;
    GameObject* UpgradeScreen = nullptr;  // its second child is the sliding panel
    GameObject* BgTo = nullptr;
    GameObject* BgFrom = nullptr;
    Text* CoinsText = nullptr;
    Text* GemsText = nullptr;
    Text* EngineLevel = nullptr;
    Text* EnginePrice = nullptr;
    Text* TurboLevel = nullptr;
    Text* TurboPrice = nullptr;
    Text* TireLevel = nullptr;
    Text* TirePrice = nullptr;
    Text* TransmissionLevel = nullptr;
    Text* TransmissionPrice = nullptr;
    Text* SuspensionLevel = nullptr;
    Text* SuspensionPrice = nullptr;
    Text* NitroLevel = nullptr;
    Text* NitroPrice = nullptr;

    static constexpr int32_t kMaxLevel = 10;

    void UpdateClick();
    void BackBtn();
    void UpdateText();
    void EngineClick();
    void TurboClick();
    void TireClick();
    void TransClick();
    void SusClick();
    void NitroClick();

private:
    void Buy(int32_t CarsData::*level, int32_t PlayerAttributes::*price);
};
