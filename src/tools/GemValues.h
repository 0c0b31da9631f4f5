#pragma once
// What a gem is worth in coins at every place one is bought or spent: the
// store's packs, the cars sold for coins or gems, the rewarded videos (one
// video pays a gem or a gem's worth of coins) and the help in play. They
// must agree: each within the tolerance of the videos' rate, and a bigger
// pack never worse value than a smaller one.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CarCatalog;

// Where gems are bought and spent outside the car catalogue, as the shell's
// settings give them (assets/shell.json).
struct GemPriceList {
    struct Pack {
        int32_t gems = 0, coins = 0;
    };
    Pack packs[4];
    int32_t videoCoins = 0, videoGems = 1;  // one video pays either
    int32_t addTimeGems = 1, skipGems = 1;
    float addTimeSeconds = 5;
};

struct GemPrice {
    std::string place;
    int64_t gems = 0, coins = 0;
    std::string note;  // how the coins were found
    double CoinsPerGem() const { return gems > 0 ? static_cast<double>(coins) / static_cast<double>(gems) : 0.0; }
};

struct GemValues {
    double reference = 0;     // coins a gem is worth: the rewarded videos' rate
    double tolerance = 0.15;  // share either way a place may differ
    std::vector<GemPrice> prices;
    std::vector<std::string> faults;  // empty: they agree
    bool agree() const { return faults.empty(); }
};

GemValues BuildGemValues(const CarCatalog& cars, const GemPriceList& list);
void PrintGemValues(const GemValues& g, std::ostream& out);
