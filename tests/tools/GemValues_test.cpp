// One value for a gem: the shipped prices agree, and a price planted out of
// line (a pack, a car's gem price, a bigger pack worth less) is named; the
// game's own check fails on a planted pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/CarCatalog.h"
#include "support/Helpers.h"
#include "tools/GemValues.h"

namespace {

CarDef GemCar(const char* name, int32_t coins, int32_t gems) {
    CarDef c;
    c.name = name;
    c.unlock.coins = coins;
    c.unlock.gems = gems;
    return c;
}

TEST(GemValues, TheShippedPricesAgreeAndAPriceOutOfLineIsNamed) {
    // The rates behind the cases: 100000 / 50 = 2000 coins a gem; 154000 / 150 = 1027, below the
    // third pack's 1050; 45000 / 30 = 1500 for the car; and 172000 / 150 = 1147, which is 14.7 %
    // above 1000 and so still within the 15 % allowed.
    struct Case {
        const char* what;
        int pack;            // -1: none changed
        GemPriceList::Pack to;  // the pack's new price
        int32_t carGems;     // the car's gem price
        const char* fault;   // empty: they agree
    } cases[] = {
        {"as shipped", -1, {}, 45, ""},
        {"a pack at twice the rate", 0, {50, 100000}, 45, "store pack one: 2000 coins a gem"},
        {"a bigger pack worth less", 3, {150, 154000}, 45, "store pack four (150 gems) gives 1027 coins a gem, less than"},
        {"a car cheap in gems", -1, {}, 30, "car Bison: 1500 coins a gem"},
        {"just within the tolerance", 3, {150, 172000}, 45, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As shipped in shell.json.
        GemPriceList shell;
        // Unchanged, the packs give 1000, 1029, 1050 and 1067 coins a gem, rising with size, so
        // each case breaks one rule at a time.
        const GemPriceList::Pack shipped[4] = {{50, 50000}, {70, 72000}, {100, 105000}, {150, 160000}};
        for (int i = 0; i < 4; ++i) shell.packs[i] = shipped[i];
        shell.videoCoins = 1000;
        if (c.pack >= 0) shell.packs[c.pack] = c.to;
        CarCatalog cars;
        cars.cars.push_back(GemCar("Bison", 45000, c.carGems));
        const GemValues g = BuildGemValues(cars, shell);
        // The reference must stay at 1000 even when a pack or the car is mispriced; otherwise a
        // wrong price would shift the measure it is judged by.
        EXPECT_EQ(g.reference, 1000.0);
        if (*c.fault == 0) {
            EXPECT_TRUE(g.agree()) << (g.faults.empty() ? "" : g.faults[0]);
        } else {
            ASSERT_FALSE(g.agree());
            bool named = false;
            // One bad price may raise several faults, so the expected text is looked for in all of
            // them, not just the first.
            for (const std::string& f : g.faults) named = named || f.find(c.fault) != std::string::npos;
            EXPECT_TRUE(named) << g.faults[0];
        }
    }
}

TEST(GemValues, ThePlantedPackMakesTheEconomyCheckFail) {
    namespace fs = std::filesystem;
    const std::string dir = testsupport::MakeTempDir("gems");
    ASSERT_FALSE(dir.empty());
    const std::string assets = dir + "/assets", data = dir + "/data";
    fs::create_directories(data);
    // The game reads a copy of the assets, so the shipped shell.json is never edited. The copy
    // creates its own target folder; only the data folder had to be made beforehand.
    fs::copy(TARMAC_ASSET_DIR, assets, fs::copy_options::recursive);
    std::ifstream in(assets + "/shell.json");
    auto doc = nlohmann::ordered_json::parse(in);
    // Index 3 is the pack of 150 gems, so 250000 / 150 gives the 1667 coins a gem expected in the
    // output.
    doc["Garage"]["CoinsPacks"][3]["coins"] = 250000;
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the game starts.
    std::ofstream(assets + "/shell.json") << doc.dump(2);
    std::string out;
    EXPECT_EQ(testsupport::RunTarmac(data, "--economy", out, "TARMAC_ASSET_DIR='" + assets + "'"), 1) << out;
    EXPECT_NE(out.find("DISAGREES: store pack four: 1667 coins a gem, not within 15 % of 1000"), std::string::npos) << out;
    EXPECT_NE(out.find("gems disagree"), std::string::npos);
    EXPECT_NE(out.find("every level passes"), std::string::npos) << "only the gems are wrong";
    fs::remove_all(dir);
}

}  // namespace
