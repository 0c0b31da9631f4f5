/*
 * Trades gems for coins: each button hands its pack to Exchange, which either moves both balances
 * and saves, or changes nothing and shows the not-enough dialog.
 */
#include "garage/StoreWork.h"

#include "engine/core/GameObject.h"
#include "garage/Varn_PlayerSelection.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

void StoreWork::Exchange(const Pack& pack) {
    const int32_t gems = pack.gems, coins = pack.coins;
    auto* ps = GetComponent<Varn_PlayerSelection>();
    SaveData& save = *SaveData::Instance;
    // A balance equal to the price is enough: 50 gems buy the first pack and leave 0.
    if (save.Gems < gems) {
        if (ps) ps->ShowNotEnough(ps->gems);
        return;
    }
    save.AddGems(-static_cast<int64_t>(gems));
    save.AddCoins(coins);
    Varn_SaveLoad::SaveProgress();
    if (ps) ps->UpdateStoreCurrency();
}

void StoreWork::CoinsPackOne() { Exchange(Packs[0]); }
void StoreWork::CoinsPackTwo() { Exchange(Packs[1]); }
void StoreWork::CoinsPackThree() { Exchange(Packs[2]); }
void StoreWork::CoinsPackFour() { Exchange(Packs[3]); }
