#pragma once
// One car of the garage's catalogue as the garage works with it: the
// catalogue's ratings, prices and unlock ways, the model shown, and the six
// upgrade prices, which the garage doubles in memory as levels are known or
// bought (rebuilt from the catalogue on every entry to the garage).
#include <cstdint>
#include <string>

class GameObject;

struct PlayerAttributes {
    std::string Name;
    std::string Info;
    GameObject* PlayerObject = nullptr;  // the model; its first child is the drivable car
    int Speed = 0;
    int Handling = 0;
    int Acceleration = 0;
    bool Locked = true;
    int LevelRequired = 0;
    int32_t PriceCoins = 0;
    int32_t PriceGems = 0;
    int32_t RWCount = 0;
    bool GemsBuy = false;
    bool RWBuy = false;
    bool CoinsBuy = false;
    int RWDone = 0;
    int32_t EnginePrice = 0;
    int32_t TurboPrice = 0;
    int32_t TirePrice = 0;
    int32_t TransPrice = 0;
    int32_t SuspensionPrice = 0;
    int32_t NitroPrice = 0;
    // The catalogue names a fault in this car's look: it is shown, locked
    // and not sold.
    bool Defective = false;
};
