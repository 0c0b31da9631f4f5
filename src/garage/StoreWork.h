#pragma once
// The store panel's four packs that turn gems into coins. Sits beside the
// garage controller and uses its not-enough dialog and store labels.
#include <cstdint>

#include "engine/core/Component.h"

class StoreWork : public Component {
public:
    // What each pack takes and gives (the store's configuration).
    struct Pack {
        int32_t gems = 0;
        int32_t coins = 0;
    };
    Pack Packs[4] = {{50, 50000}, {70, 72000}, {100, 105000}, {150, 160000}};

    void CoinsPackOne();
    void CoinsPackTwo();
    void CoinsPackThree();
    void CoinsPackFour();

private:
    void Exchange(const Pack& pack);
};
